// The window's accessors of the items of its menu bar: each looks its item up by name in the
// whole bar (submenus included), anew on every call, and returns it typed as its class. The
// four numbered families take the index of the wanted member.

#include "mainwindow/WDatabase.h"

#include "platform/menus/MenuBar.h"

namespace {

template <typename T>
std::shared_ptr<T> typed(const std::shared_ptr<MenuItem>& item, const QString& name) {
    if (!item) throw NilObjectException(QStringLiteral("No menu item %1.").arg(name));
    std::shared_ptr<T> cast = std::dynamic_pointer_cast<T>(item);
    if (!cast) throw TypeMismatchException(QStringLiteral("The menu item %1 is of another class.").arg(name));
    return cast;
}

}  // namespace

std::shared_ptr<MenuItem> WDatabase::menuItem(const QString& name) const {
    const std::shared_ptr<MenuBar> bar = menuBarModel();
    if (!bar) throwNilObject("menu bar");
    return typed<MenuItem>(bar->lookup(name), name);
}

std::shared_ptr<MenuItem> WDatabase::familyMember(const QString& family, qint64 index) const {
    const std::shared_ptr<MenuBar> bar = menuBarModel();
    if (!bar) throwNilObject("menu bar");
    return typed<MenuItem>(bar->lookup(family, index), family);
}

#define TB_DEFINE_MENU_ITEM(name, type)                                       \
    std::shared_ptr<type> WDatabase::name() const {                           \
        const QString item = QStringLiteral(#name);                           \
        return typed<type>(menuItem(item), item);                             \
    }
TB_MAIN_WINDOW_MENU_ITEMS(TB_DEFINE_MENU_ITEM)
#undef TB_DEFINE_MENU_ITEM

std::shared_ptr<MenuItem> WDatabase::EncodingItem(qint64 index) const {
    return familyMember(QStringLiteral("EncodingItem"), index);
}
std::shared_ptr<MenuItem> WDatabase::EditTableItem(qint64 index) const {
    return familyMember(QStringLiteral("EditTableItem"), index);
}
std::shared_ptr<MenuItem> WDatabase::ScriptEditItem(qint64 index) const {
    return familyMember(QStringLiteral("ScriptEditItem"), index);
}
std::shared_ptr<MenuItem> WDatabase::ScriptItem(qint64 index) const {
    return familyMember(QStringLiteral("ScriptItem"), index);
}
