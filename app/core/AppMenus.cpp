// The menus whose entries come from data: File > Open Recent (favourites), the Script menu
// with its Edit Script submenu (the scripts folder) and Database > Encoding (the encodings
// table). The builders only make entries; choosing one is handled by the entry itself
// (Open Recent) or by the main window (scripts, encodings).

#include "app/core/App.h"

#include "app/menus/AppMenuBar.h"
#include "app/menus/AppMenuItems.h"
#include "app/menus/RecentMenuItem.h"
#include "app/prefs/Pref.h"
#include "app/prefs/ScriptFolder.h"
#include "platform/Exceptions.h"
#include "platform/TextEncoding.h"
#include "platform/menus/MenuBar.h"

namespace {
void removeFrom(MenuItem& menu, int first) {
    for (int i = menu.count() - 1; i >= first; --i) menu.remove(i);
}
}  // namespace

void App::BuildRecentMenu() {
    const auto recent = menuItem("FileOpenRecent");
    removeFrom(*recent, 0);

    QStringList names, paths, ids;
    Pref::GetFavoritesDatabases(names, paths, ids);
    for (qsizetype i = 0; i < paths.size() && i < ids.size(); ++i) {
        auto entry = std::make_shared<RecentMenuItem>(RecentMenuItem::kDatabase, paths[i], ids[i]);
        entry->setCaption(CaptionOf(paths[i]));
        recent->append(entry);
    }

    QStringList labels, descriptions, serverIds;
    Pref::GetFavoritesServer(labels, descriptions, serverIds);
    if (labels.isEmpty()) return;
    recent->append(std::make_shared<MenuItem>(QStringLiteral("FileOpenRecentSeparator"), QStringLiteral("-")));
    for (qsizetype i = 0; i < labels.size() && i < descriptions.size() && i < serverIds.size(); ++i) {
        auto entry = std::make_shared<RecentMenuItem>(RecentMenuItem::kServer, descriptions[i], serverIds[i]);
        entry->setCaption(CaptionOf(labels[i]));
        recent->append(entry);
    }
}

void App::BuildScriptsMenu() {
    ScriptCounter = 0;
    const auto scriptMenu = menuItem("ScriptMenu");
    const auto editMenu = menuItem("ScriptEdit");
    const auto separator = menuItem("ScriptSeparator");
    removeFrom(*editMenu, 0);
    removeFrom(*scriptMenu, 3);  // New Script..., Edit Script and the separator stay
    separator->setVisible(false);

    const QStringList names = ScriptFolder::Names();
    for (const QString& name : names) {
        // Both lists come from one list of names, so the n-th entries name one script.
        const std::shared_ptr<MenuItem> edit = ScriptEditItem::create(mBar);
        const std::shared_ptr<MenuItem> run = ScriptItem::create(mBar);
        for (MenuItem* entry : {edit.get(), run.get()}) {
            entry->setAutoEnable(true);
            entry->setVisible(true);
            entry->setCaption(CaptionOf(name));
        }
    }
    ScriptCounter = names.size();
    if (ScriptCounter >= 1) separator->setVisible(true);
}

void App::LoadEncodings() {
    const QList<TextEncoding>& encodings = TextEncoding::all();
    for (qsizetype i = 0; i < encodings.size(); ++i) {
        const TextEncoding& encoding = encodings[i];
        std::shared_ptr<MenuItem> entry =
            i == 0 ? mBar->lookup(u"EncodingItem", 0) : std::shared_ptr<MenuItem>(EncodingItem::create(mBar));
        if (!entry) throwNilObject("EncodingItem");
        const QString name = encoding.ianaName();
        entry->setCaption(CaptionOf(name));
        entry->setTag(encoding.code());
        entry->setChecked(name.toUpper() == QLatin1String("UTF-8"));
    }
}
