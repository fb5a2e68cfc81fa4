/*
 * Adds to the item tree what belongs to its root: change listeners, the record of numbered
 * families and the shortcut search. MenuItem calls notify after a change, and noteAttached when a
 * subtree is inserted or an index is set. noteAttached fills the family record that installClone
 * and nextFamilyIndex read.
 */
#include "platform/menus/MenuBar.h"

#include "platform/Exceptions.h"
#include "platform/menus/MenuShortcut.h"

MenuBar::MenuBar() {
    mSubmenu = true;
}

MenuBar::~MenuBar() = default;

int MenuBar::addListener(Listener listener) {
    const int id = mNextListenerId++;
    mListeners.push_back({id, std::move(listener)});
    return id;
}

void MenuBar::removeListener(int id) {
    std::erase_if(mListeners, [id](const Entry& e) { return e.id == id; });
}

void MenuBar::notify(const Change& change) {
    // A listener may add or remove listeners while it runs.
    const std::vector<Entry> listeners = mListeners;
    for (const Entry& e : listeners) {
        // Skips a listener that an earlier one removed during this report; one added meanwhile
        // hears only later changes.
        const bool stillThere =
            std::any_of(mListeners.begin(), mListeners.end(), [&](const Entry& x) { return x.id == e.id; });
        if (stillThere) e.listener(change);
    }
}

void MenuBar::noteAttached(MenuItem& item) {
    auto note = [this](MenuItem& m) {
        if (m.mIndex < 0 || !m.mParent) return true;
        Family& family = mFamilies[m.mName];
        family.menu = m.mParent->weak_from_this();
        // max keeps the counter from falling: after index 7 it is 8, and attaching member 3 leaves
        // it at 8.
        family.next = std::max(family.next, m.mIndex + 1);
        return true;
    };
    note(item);
    item.forEachDescendant(note);
}

qint64 MenuBar::nextFamilyIndex(QStringView name) const {
    const auto it = mFamilies.find(name.toString());
    return it == mFamilies.end() ? -1 : it->second.next;
}

void MenuBar::installClone(const std::shared_ptr<MenuItem>& item) {
    if (!item) throwNilObject("menu item");
    if (item->parent()) throw InvalidArgumentException(QStringLiteral("The menu item already belongs to a menu."));
    const auto it = mFamilies.find(item->name());
    if (it == mFamilies.end())
        throw InvalidArgumentException(QStringLiteral("No menu item family named %1.").arg(item->name()));
    std::shared_ptr<MenuItem> menu = it->second.menu.lock();
    if (!menu || menu->menuBar() != this)
        throw InvalidArgumentException(QStringLiteral("The menu of the family %1 is gone.").arg(item->name()));
    // Set before insert, whose noteAttached then moves the counter on: with next at 4 the item
    // gets 4 and next becomes 5.
    item->mIndex = it->second.next;
    // After the family's last member when it has one, so members stay together.
    int pos = menu->count();
    // Searches from the end, so the first match is the last member; without one the item goes to
    // the end of the menu.
    for (int i = menu->count() - 1; i >= 0; --i) {
        const MenuItem& m = *menu->children()[static_cast<size_t>(i)];
        if (m.isFamilyMember() && Text::equalsIgnoreCase(m.name(), item->name())) {
            pos = i + 1;
            break;
        }
    }
    menu->insert(pos, item);
}

namespace {
bool visibleUpToBar(const MenuItem& item) {
    for (const MenuItem* m = &item; m && m->parent(); m = m->parent())
        if (!m->isVisible()) return false;
    return true;
}
}  // namespace

std::shared_ptr<MenuItem> MenuBar::findByShortcut(QKeyCombination key) const {
    std::shared_ptr<MenuItem> hit;
    // Returning true continues the walk and false ends it at the first hit. Disabled commands
    // match too.
    forEachDescendant([&](MenuItem& m) {
        if (m.shortcut().isEmpty() || !m.isCommand()) return true;
        if (!MenuShortcut::matches(m.shortcut(), key) || !visibleUpToBar(m)) return true;
        hit = m.shared_from_this();
        return false;
    });
    return hit;
}
