#pragma once
// The root of a menu tree: its children are the menus shown in the bar.
//
// Listeners: every change below the bar is reported synchronously, after it is made, as
// one Change: a property of an item changed, or a child was inserted at or removed from a
// position. A removed child is still alive while its report runs.
//
// Numbered families: the bar keeps, per family name, the menu that last received a member
// and the next free index. Indexes only grow, so an index once given never names another
// member later; installClone makes a new item the next member and shows it after the
// family's other members.
//
// Shortcuts: findByShortcut looks at the commands that can be seen (the item and all its
// menus visible); whether such a command may run is for the enabling pass to say.

#include "platform/menus/MenuItem.h"

#include <QKeyCombination>
#include <map>

#include "platform/Text.h"

class MenuBar : public MenuItem {
public:
    MenuBar();
    ~MenuBar() override;

    struct Change {
        enum class Kind { Properties, ChildInserted, ChildRemoved };
        Kind kind;
        MenuItem* item;            // the changed item, or the parent of the child
        MenuItem* child = nullptr; // the inserted or removed child
        int position = -1;         // its position in the parent
    };
    using Listener = std::function<void(const Change&)>;
    int addListener(Listener listener);
    void removeListener(int id);

    // The first item of that name at any depth (ignoring case), or the family member with
    // that index; null when the bar holds none.
    std::shared_ptr<MenuItem> lookup(QStringView name) const { return find(name); }
    std::shared_ptr<MenuItem> lookup(QStringView name, qint64 index) const { return find(name, index); }

    // Makes item (not yet in a menu) a further member of the family of its name: gives it
    // the family's next index and appends it to the menu that holds the family. Throws
    // InvalidArgumentException when the item already hangs somewhere or the bar knows no
    // family of that name.
    void installClone(const std::shared_ptr<MenuItem>& item);
    // The next index the family would give, or -1 for an unknown family.
    qint64 nextFamilyIndex(QStringView name) const;

    // The first visible command whose shortcut the key combination types, or null.
    std::shared_ptr<MenuItem> findByShortcut(QKeyCombination key) const;

protected:
    std::shared_ptr<MenuItem> newOfSameClass() const override { return std::make_shared<MenuBar>(); }

private:
    friend class MenuItem;
    void notify(const Change& change);
    void noteAttached(MenuItem& item);

    struct Family {
        std::weak_ptr<MenuItem> menu;
        qint64 next = 0;
    };
    std::map<QString, Family, Text::LessIgnoreCase> mFamilies;
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> mListeners;
    int mNextListenerId = 1;
};
