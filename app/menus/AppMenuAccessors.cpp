/*
 * Turns menu item names into typed item pointers. The macro lines define one accessor each, and
 * these go through lookup, which asks the shared bar by name, and then typed, which rejects a null
 * or wrongly classed item. EncodingItem calls typed directly because it searches by name and
 * index. The first accessor called may also build the bar, since instance() builds on demand.
 */
#include "app/menus/AppMenuAccessors.h"

#include "app/menus/AppMenuBar.h"
#include "platform/Exceptions.h"

namespace {

template <typename T>
std::shared_ptr<T> typed(std::shared_ptr<MenuItem> item, QLatin1String name) {
    if (!item) throw NilObjectException(QStringLiteral("No menu item %1.").arg(name));
    // A cast of null also gives null, so the null test has to come first to keep the two
    // exceptions apart.
    std::shared_ptr<T> cast = std::dynamic_pointer_cast<T>(item);
    if (!cast) throw TypeMismatchException(QStringLiteral("The menu item %1 is of another class.").arg(name));
    return cast;
}

template <typename T>
std::shared_ptr<T> lookup(QLatin1String name) {
    return typed<T>(AppMenuBar::instance()->lookup(QString(name)), name);
}

}  // namespace

// #Name makes the identifier itself the search key, so it must equal a name in kRows; a mismatch
// shows only when the accessor is called. Type must fit the class newItem picks for that row:
// FileQuit is a QuitItem row, hence QuitMenuItem.
#define TB_APP_MENU_ACCESSOR(Type, Name) \
    std::shared_ptr<Type> AppMenu::Name() { return lookup<Type>(QLatin1String(#Name)); }

TB_APP_MENU_ACCESSOR(MenuItem, FileNew)
TB_APP_MENU_ACCESSOR(MenuItem, NewSQLite3Database)
TB_APP_MENU_ACCESSOR(MenuItem, NewInMemoryDatabase)
TB_APP_MENU_ACCESSOR(MenuItem, NewEncryptedDatabase)
TB_APP_MENU_ACCESSOR(MenuItem, FileOpen)
TB_APP_MENU_ACCESSOR(MenuItem, FileOpenPath)
TB_APP_MENU_ACCESSOR(MenuItem, FileOpenSpecial)
TB_APP_MENU_ACCESSOR(MenuItem, FileOpenRecent)
TB_APP_MENU_ACCESSOR(MenuItem, FileConnect)
TB_APP_MENU_ACCESSOR(MenuItem, FileClose)
TB_APP_MENU_ACCESSOR(QuitMenuItem, FileQuit)
TB_APP_MENU_ACCESSOR(MenuItem, EditUndo)
TB_APP_MENU_ACCESSOR(MenuItem, EditRedo)
TB_APP_MENU_ACCESSOR(MenuItem, EditCut)
TB_APP_MENU_ACCESSOR(MenuItem, EditCopy)
TB_APP_MENU_ACCESSOR(MenuItem, EditPaste)
TB_APP_MENU_ACCESSOR(MenuItem, EditClear)
TB_APP_MENU_ACCESSOR(MenuItem, EditSelectAll)
TB_APP_MENU_ACCESSOR(PrefsMenuItem, EditPreferences)
TB_APP_MENU_ACCESSOR(MenuItem, DatabaseEncoding)
TB_APP_MENU_ACCESSOR(MenuItem, DatabaseEditTable)
TB_APP_MENU_ACCESSOR(MenuItem, ScriptMenu)
TB_APP_MENU_ACCESSOR(MenuItem, ScriptNew)
TB_APP_MENU_ACCESSOR(MenuItem, ScriptEdit)
TB_APP_MENU_ACCESSOR(MenuItem, ScriptSeparator)
TB_APP_MENU_ACCESSOR(MenuItem, WindowMenu)
TB_APP_MENU_ACCESSOR(MenuItem, WindowMinimize)
TB_APP_MENU_ACCESSOR(MenuItem, WindowZoom)
TB_APP_MENU_ACCESSOR(MenuItem, WindowWizard)
TB_APP_MENU_ACCESSOR(MenuItem, WindowBringAllToFront)
TB_APP_MENU_ACCESSOR(MenuItem, HelpFeedback)
TB_APP_MENU_ACCESSOR(MenuItem, HelpTabloriaNews)
TB_APP_MENU_ACCESSOR(MenuItem, HelpTabloria)
TB_APP_MENU_ACCESSOR(MenuItem, HelpSQLite)
TB_APP_MENU_ACCESSOR(MenuItem, HelpScript)
TB_APP_MENU_ACCESSOR(MenuItem, HelpOpenPluginsFolder)
TB_APP_MENU_ACCESSOR(MenuItem, HelpOpenScriptsFolder)
TB_APP_MENU_ACCESSOR(AppleMenuItem, HelpAboutTabloria)
#undef TB_APP_MENU_ACCESSOR

std::shared_ptr<MenuItem> AppMenu::EncodingItem(qint64 index) {
    // A freshly built bar holds index 0 only, the placeholder row.
    return typed<MenuItem>(AppMenuBar::instance()->lookup(u"EncodingItem", index), QLatin1String("EncodingItem"));
}
