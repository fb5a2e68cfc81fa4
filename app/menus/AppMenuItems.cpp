/*
 * Builds menu items with their family's starting settings and passes them to a menu bar's
 * installClone; the public create() functions differ only in the class they make, except that
 * EditTableItem settles its owner first.
 */
#include "app/menus/AppMenuItems.h"

#include "app/menus/AppMenuBar.h"
#include "platform/Exceptions.h"

NumberedFamilyItem::NumberedFamilyItem(Token, const QString& family) {
    setName(family);
    setAutoEnable(true);
    setIndex(0);
    setCaption(family);
    setVisible(true);
    setShortcut(QString());
}

void NumberedFamilyItem::install(const std::shared_ptr<MenuItem>& item, std::shared_ptr<MenuBar> bar) {
    if (!bar) bar = AppMenuBar::instance();
    bar->installClone(item);
}

std::shared_ptr<EncodingItem> EncodingItem::create(std::shared_ptr<MenuBar> bar) {
    return createIn<EncodingItem>(std::move(bar));
}

std::shared_ptr<ScriptItem> ScriptItem::create(std::shared_ptr<MenuBar> bar) {
    return createIn<ScriptItem>(std::move(bar));
}

std::shared_ptr<ScriptEditItem> ScriptEditItem::create(std::shared_ptr<MenuBar> bar) {
    return createIn<ScriptEditItem>(std::move(bar));
}

std::shared_ptr<EditTableItem> EditTableItem::create(std::shared_ptr<MenuBar> bar) {
    // The owner is decided before the item is installed, so the bar it remembers is the one it is
    // handed to: the bar given, or the application's for null.
    auto item = std::make_shared<EditTableItem>(Token{});
    if (bar) item->Install(bar);
    if (!item->owner) item->owner = AppMenuBar::instance();
    install(item, item->owner);
    return item;
}

void EditTableItem::Install(const std::shared_ptr<MenuItem>& object) {
    auto bar = std::dynamic_pointer_cast<MenuBar>(object);
    if (!bar) throw TypeMismatchException(QStringLiteral("Expected a menu bar."));
    owner = std::move(bar);
}
