/*
 * Implements the menu tree: properties whose setters report real changes, and child lists kept in
 * step with the parent pointers. Setters end in propertiesChanged, while append, close, removeAll
 * and removal by pointer all lead to insert or remove(int). Both paths find the bar by climbing
 * the parents, and without a bar nothing is reported. clone writes the fields directly and so
 * reports nothing.
 */
#include "platform/menus/MenuItem.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "platform/menus/MenuBar.h"

MenuItem::MenuItem() = default;

MenuItem::MenuItem(QString name, QString caption) : mName(std::move(name)), mCaption(std::move(caption)) {}

MenuItem::MenuItem(Role role) : mRole(role) {}

MenuItem::~MenuItem() {
    // Others may still hold a child by shared_ptr; its plain parent pointer must not outlive this
    // item.
    for (const auto& c : mChildren) c->mParent = nullptr;
}

// ---- properties --------------------------------------------------------------------------

namespace {
// The result tells a setter whether there is anything to report.
template <typename T>
bool assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

void MenuItem::setName(const QString& name) {
    if (assign(mName, name)) propertiesChanged();
}
void MenuItem::setCaption(const QString& caption) {
    if (assign(mCaption, caption)) propertiesChanged();
}
void MenuItem::setShortcut(const QString& shortcut) {
    if (assign(mShortcut, shortcut)) propertiesChanged();
}
void MenuItem::setAutoEnable(bool on) {
    if (assign(mAutoEnable, on)) propertiesChanged();
}
void MenuItem::setEnabled(bool on) {
    if (assign(mEnabled, on)) propertiesChanged();
}
void MenuItem::setChecked(bool on) {
    if (assign(mChecked, on)) propertiesChanged();
}
void MenuItem::setVisible(bool on) {
    if (assign(mVisible, on)) propertiesChanged();
}
void MenuItem::setTag(const QVariant& tag) {
    // QVariant compares 1 and 1.0 equal; a change of type is still a change.
    if (mTag.metaType() == tag.metaType() && mTag == tag) return;
    mTag = tag;
    propertiesChanged();
}
void MenuItem::setIndex(qint64 index) {
    // Every negative index is stored as -1, so setIndex(-5) on an ordinary item changes and
    // reports nothing.
    if (!assign(mIndex, index < 0 ? qint64(-1) : index)) return;
    // The family record is updated before the report, so a listener asking nextFamilyIndex already
    // gets the new number.
    if (MenuBar* bar = menuBar(); bar && mIndex >= 0) bar->noteAttached(*this);
    propertiesChanged();
}
void MenuItem::setSubmenu(bool on) {
    if (assign(mSubmenu, on)) propertiesChanged();
}

bool MenuItem::isCommand() const {
    // Children are tested as well as the flag, because setSubmenu(false) can clear the flag while
    // children remain.
    if (isSeparator() || mSubmenu || !mChildren.empty()) return false;
    // The direct children of a bar are menus, never commands.
    return !(mParent && dynamic_cast<const MenuBar*>(mParent));
}

void MenuItem::propertiesChanged() {
    if (MenuBar* bar = menuBar()) bar->notify({MenuBar::Change::Kind::Properties, this});
}

// ---- tree ----------------------------------------------------------------------------------

MenuBar* MenuItem::menuBar() const {
    const MenuItem* top = this;
    while (top->mParent) top = top->mParent;
    // A detached tree has an ordinary item at its root, for which the cast gives null. Called on a
    // bar, this returns the bar itself.
    return dynamic_cast<MenuBar*>(const_cast<MenuItem*>(top));
}

std::shared_ptr<MenuItem> MenuItem::item(int pos) const {
    if (pos < 0 || pos >= count()) throwOutOfBounds(pos, count());
    return mChildren[static_cast<size_t>(pos)];
}

int MenuItem::indexOf(const MenuItem* child) const {
    for (size_t i = 0; i < mChildren.size(); ++i)
        if (mChildren[i].get() == child) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<MenuItem> MenuItem::child(QStringView name) const {
    for (const auto& c : mChildren)
        if (Text::equalsIgnoreCase(c->mName, name)) return c;
    return nullptr;
}

// A false from fn passes up through every level and ends the whole walk. fn must not add or remove
// children in a list being walked, as that would invalidate the loop's iterators.
bool MenuItem::forEachDescendant(const std::function<bool(MenuItem&)>& fn) const {
    for (const auto& c : mChildren) {
        if (!fn(*c)) return false;
        if (!c->forEachDescendant(fn)) return false;
    }
    return true;
}

std::shared_ptr<MenuItem> MenuItem::find(QStringView name) const {
    for (const auto& c : mChildren) {
        // An item is tested before its own subtree, so a menu wins over an entry of the same name
        // inside it.
        if (Text::equalsIgnoreCase(c->mName, name)) return c;
        if (auto hit = c->find(name)) return hit;
    }
    return nullptr;
}

std::shared_ptr<MenuItem> MenuItem::find(QStringView name, qint64 index) const {
    for (const auto& c : mChildren) {
        // The index is compared as it stands, so -1 finds an ordinary item of that name.
        if (c->mIndex == index && Text::equalsIgnoreCase(c->mName, name)) return c;
        if (auto hit = c->find(name, index)) return hit;
    }
    return nullptr;
}

void MenuItem::append(std::shared_ptr<MenuItem> child) {
    insert(count(), std::move(child));
}

void MenuItem::insert(int pos, std::shared_ptr<MenuItem> child) {
    if (!child) throwNilObject("menu item");
    // Climbs from this item to the root. A child found on that path would close a loop, and
    // menuBar() would then climb forever.
    for (const MenuItem* a = this; a; a = a->mParent)
        if (a == child.get()) throw InvalidArgumentException(QStringLiteral("A menu item cannot hold itself."));
    // Must come before the clamp, since the child may already sit in this very item: moving the
    // first of three children to position 3 leaves two, so the position becomes 2, the end.
    child->close();
    pos = std::clamp(pos, 0, count());
    child->mParent = this;
    mChildren.insert(mChildren.begin() + pos, child);
    // Holding a child makes an item a submenu for good (a bar is one from the start).
    const bool becameSubmenu = !mSubmenu;
    mSubmenu = true;
    if (MenuBar* bar = menuBar()) {
        // The family record comes first, then the submenu report, then the child, so a listener
        // learns that the item is a submenu before it hears of the child.
        bar->noteAttached(*child);
        if (becameSubmenu) bar->notify({MenuBar::Change::Kind::Properties, this});
        bar->notify({MenuBar::Change::Kind::ChildInserted, this, child.get(), pos});
    }
}

void MenuItem::remove(int pos) {
    if (pos < 0 || pos >= count()) throwOutOfBounds(pos, count());
    // Keeps the child alive while its removal is reported.
    std::shared_ptr<MenuItem> gone = mChildren[static_cast<size_t>(pos)];
    mChildren.erase(mChildren.begin() + pos);
    // The parent link is cut before the report, so a listener finds no bar through the removed
    // child; the bar is looked up from this item instead.
    MenuBar* bar = menuBar();
    gone->mParent = nullptr;
    if (bar) bar->notify({MenuBar::Change::Kind::ChildRemoved, this, gone.get(), pos});
}

bool MenuItem::remove(const MenuItem* child) {
    const int pos = indexOf(child);
    if (pos < 0) return false;
    remove(pos);
    return true;
}

// Works from the end, so three children are reported as removed at 2, 1 and 0 and the others keep
// their positions.
void MenuItem::removeAll() {
    while (!mChildren.empty()) remove(count() - 1);
}

// The parent may hold the last shared_ptr, so the item can be destroyed by the time this returns.
void MenuItem::close() {
    if (mParent) mParent->remove(this);
}

// Writes the fields without the setters, so nothing is reported. mSubmenu has to be copied because
// clone does not use insert, which would set it, and because an emptied submenu must stay one.
void MenuItem::copyPropertiesFrom(const MenuItem& o) {
    mName = o.mName;
    mCaption = o.mCaption;
    mShortcut = o.mShortcut;
    mTag = o.mTag;
    mIndex = o.mIndex;
    mRole = o.mRole;
    mAutoEnable = o.mAutoEnable;
    mEnabled = o.mEnabled;
    mChecked = o.mChecked;
    mVisible = o.mVisible;
    mSubmenu = o.mSubmenu;
}

std::shared_ptr<MenuItem> MenuItem::newOfSameClass() const {
    return std::make_shared<MenuItem>();
}

std::shared_ptr<MenuItem> MenuItem::clone() const {
    std::shared_ptr<MenuItem> copy = newOfSameClass();
    copy->copyPropertiesFrom(*this);
    for (const auto& c : mChildren) {
        std::shared_ptr<MenuItem> cc = c->clone();
        // Linked by hand because insert would record families and send reports. Pushing back in
        // turn keeps the display order.
        cc->mParent = copy.get();
        copy->mChildren.push_back(std::move(cc));
    }
    return copy;
}
