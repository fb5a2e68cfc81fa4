#pragma once
// The menu items whose instances the program adds at run time, one class per numbered
// family of the application menu bar: EncodingItem (Database > Encoding), EditTableItem
// (Database > Edit Table), ScriptItem (the Script menu) and ScriptEditItem (Script > Edit
// Script).
//
// create() makes a new member of the family: it gives the item the placeholder's settings
// (name and caption the family name, auto-enable on, index 0, visible, no shortcut, no
// check mark, no tag) and hands it to the bar's installClone, which gives it the family's
// next index and shows it after the family's other members. The caller then sets its
// caption and tag; to place it elsewhere it clones it, closes it and appends the clone,
// which keeps the index.
//
// The bar is the application's (AppMenuBar::instance()) unless one is given. An
// EditTableItem remembers the bar it belongs to in `owner`.

#include <memory>

#include "platform/menus/MenuItem.h"

class MenuBar;

class NumberedFamilyItem : public MenuItem {
protected:
    struct Token {};
    NumberedFamilyItem(Token, const QString& family);
    // Hands a new member to the bar (the application's when null).
    static void install(const std::shared_ptr<MenuItem>& item, std::shared_ptr<MenuBar> bar);
    template <typename T>
    static std::shared_ptr<T> createIn(std::shared_ptr<MenuBar> bar) {
        auto item = std::make_shared<T>(Token{});
        install(item, std::move(bar));
        return item;
    }
};

class EncodingItem : public NumberedFamilyItem {
public:
    explicit EncodingItem(Token t) : NumberedFamilyItem(t, QStringLiteral("EncodingItem")) {}
    static std::shared_ptr<EncodingItem> create(std::shared_ptr<MenuBar> bar = nullptr);
};

class ScriptItem : public NumberedFamilyItem {
public:
    explicit ScriptItem(Token t) : NumberedFamilyItem(t, QStringLiteral("ScriptItem")) {}
    static std::shared_ptr<ScriptItem> create(std::shared_ptr<MenuBar> bar = nullptr);
};

class ScriptEditItem : public NumberedFamilyItem {
public:
    explicit ScriptEditItem(Token t) : NumberedFamilyItem(t, QStringLiteral("ScriptEditItem")) {}
    static std::shared_ptr<ScriptEditItem> create(std::shared_ptr<MenuBar> bar = nullptr);
};

// A table of the main window's Edit Table menu.
class EditTableItem : public NumberedFamilyItem {
public:
    explicit EditTableItem(Token t) : NumberedFamilyItem(t, QStringLiteral("EditTableItem")) {}
    // Uses the bar handed in by Install, else the application's.
    static std::shared_ptr<EditTableItem> create(std::shared_ptr<MenuBar> bar = nullptr);

    // Hands the item its menu bar; throws TypeMismatchException for an object that is no
    // menu bar (owner then keeps what it held).
    void Install(const std::shared_ptr<MenuItem>& object);

    std::shared_ptr<MenuBar> owner;
};
