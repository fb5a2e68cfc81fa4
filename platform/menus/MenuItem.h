#pragma once
// One entry of a menu tree: a menu title, a submenu, a command or a separator.
//
// The tree is a plain model with no widgets: a MenuBar (the root, itself a MenuItem) owns
// its menus by shared_ptr, each item owns its children the same way and observes its
// parent through a plain pointer that the parent clears when it lets the child go.
//
// Invariants:
//  - an item has at most one parent; adding it elsewhere first takes it out of its parent;
//  - an item never holds itself or one of its ancestors (adding one throws);
//  - every change of a property or of the children of an item that hangs in a MenuBar is
//    reported to that bar's listeners (the Qt adapter mirrors the tree from these reports);
//    a setter that stores the value already held reports nothing.
//
// Numbered families: items that share one name and are told apart by index (>= 0) are the
// members of one family; an index of -1 marks an ordinary item. See MenuBar::installClone.
//
// Captions: "&" before a letter marks its mnemonic, "&&" is a literal "&"; the caption "-"
// makes the item a separator. Shortcuts are portable key texts such as "Ctrl+N".

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class MenuBar;

class MenuItem : public std::enable_shared_from_this<MenuItem> {
public:
    // The platform kinds of menu item that some systems move to an application menu.
    enum class Role { None, Quit, Preferences, About };

    MenuItem();
    explicit MenuItem(QString name, QString caption = QString());
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    // ---- properties ----------------------------------------------------------------------
    const QString& name() const { return mName; }
    void setName(const QString& name);
    const QString& caption() const { return mCaption; }
    void setCaption(const QString& caption);
    const QString& shortcut() const { return mShortcut; }
    void setShortcut(const QString& shortcut);
    bool autoEnable() const { return mAutoEnable; }
    void setAutoEnable(bool on);
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool on);
    bool isChecked() const { return mChecked; }
    void setChecked(bool on);
    bool isVisible() const { return mVisible; }
    void setVisible(bool on);
    const QVariant& tag() const { return mTag; }
    void setTag(const QVariant& tag);
    qint64 index() const { return mIndex; }
    void setIndex(qint64 index);
    Role role() const { return mRole; }

    bool isSeparator() const { return mCaption == QLatin1String("-"); }
    bool isFamilyMember() const { return mIndex >= 0; }
    // A submenu opens its children; an item stays one once it has held a child, so an
    // emptied submenu (Open Recent before it is filled) still shows as a submenu.
    bool isSubmenu() const { return mSubmenu; }
    void setSubmenu(bool on);
    // A command: neither separator nor menu nor submenu.
    bool isCommand() const;

    // The item's own action, run when no registered handler takes the item.
    std::function<bool()> Action;

    // ---- tree ----------------------------------------------------------------------------
    MenuItem* parent() const { return mParent; }
    // The bar this item hangs in, or null.
    MenuBar* menuBar() const;
    int count() const { return static_cast<int>(mChildren.size()); }
    const std::vector<std::shared_ptr<MenuItem>>& children() const { return mChildren; }
    // The child at pos; throws OutOfBoundsException outside 0..count()-1.
    std::shared_ptr<MenuItem> item(int pos) const;
    // Position of a direct child, or -1.
    int indexOf(const MenuItem* child) const;
    // The direct child of that name (ignoring case), or null.
    std::shared_ptr<MenuItem> child(QStringView name) const;
    // The first item of that name at any depth below this one, in display order, or null;
    // the second form picks the family member with that index.
    std::shared_ptr<MenuItem> find(QStringView name) const;
    std::shared_ptr<MenuItem> find(QStringView name, qint64 index) const;

    void append(std::shared_ptr<MenuItem> child);
    void addMenu(std::shared_ptr<MenuItem> child) { append(std::move(child)); }
    // Inserts at pos (clamped to 0..count()).
    void insert(int pos, std::shared_ptr<MenuItem> child);
    // Removes the child at pos; throws OutOfBoundsException outside 0..count()-1.
    void remove(int pos);
    // Removes a direct child; false when it is none.
    bool remove(const MenuItem* child);
    void removeAll();
    // Takes the item out of its parent (no-op without one).
    void close();

    // A copy of the item and its subtree: every property but the parent and the Action
    // event, and the same class for the role items.
    std::shared_ptr<MenuItem> clone() const;

    // Depth-first walk below this item in display order; stops early when fn returns false.
    bool forEachDescendant(const std::function<bool(MenuItem&)>& fn) const;

protected:
    explicit MenuItem(Role role);
    // An empty item of the same class, the start of clone().
    virtual std::shared_ptr<MenuItem> newOfSameClass() const;

private:
    friend class MenuBar;
    void propertiesChanged();
    void copyPropertiesFrom(const MenuItem& other);

    QString mName;
    QString mCaption;
    QString mShortcut;
    QVariant mTag;
    qint64 mIndex = -1;
    Role mRole = Role::None;
    bool mAutoEnable = true;
    bool mEnabled = true;
    bool mChecked = false;
    bool mVisible = true;
    bool mSubmenu = false;
    MenuItem* mParent = nullptr;
    std::vector<std::shared_ptr<MenuItem>> mChildren;
};

// The platform's Quit, Preferences and About items.
class QuitMenuItem : public MenuItem {
public:
    QuitMenuItem() : MenuItem(Role::Quit) {}

protected:
    std::shared_ptr<MenuItem> newOfSameClass() const override { return std::make_shared<QuitMenuItem>(); }
};

class PrefsMenuItem : public MenuItem {
public:
    PrefsMenuItem() : MenuItem(Role::Preferences) {}

protected:
    std::shared_ptr<MenuItem> newOfSameClass() const override { return std::make_shared<PrefsMenuItem>(); }
};

class AppleMenuItem : public MenuItem {
public:
    AppleMenuItem() : MenuItem(Role::About) {}

protected:
    std::shared_ptr<MenuItem> newOfSameClass() const override { return std::make_shared<AppleMenuItem>(); }
};
