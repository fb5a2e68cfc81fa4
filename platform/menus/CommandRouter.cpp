/*
 * Keeps one table of handlers and enablers for the application and one for each registered
 * QObject, and picks from them what a menu choice runs. findEntry does the lookup for find,
 * dispatch and reachable, so the three agree on the nearest handler. runEnablingPass resets,
 * adjusts and then narrows the enabled flags of a bar; dispatchShortcut runs it before
 * dispatching.
 */
#include "platform/menus/CommandRouter.h"

#include "platform/Exceptions.h"
#include "platform/menus/MenuBar.h"

#include <algorithm>

CommandRouter::CommandRouter() = default;

CommandRouter::~CommandRouter() {
    // The connections capture this, so an owner that outlives the router would otherwise call
    // removeOwner on a dead object.
    for (auto& [owner, table] : mOwners) QObject::disconnect(table.destroyed);
}

// tableOf reads null as the application, so a null window or control must stop here or it would
// register application-wide.
QObject* CommandRouter::checkOwner(QObject* owner) {
    if (!owner) throwNilObject("menu handler owner");
    return owner;
}

CommandRouter::Table& CommandRouter::tableOf(QObject* owner) {
    if (!owner) return mApplication;
    auto [it, added] = mOwners.try_emplace(owner);
    // Connected only for a new table, so an owner has one connection however often it registers.
    if (added)
        it->second.destroyed = QObject::connect(owner, &QObject::destroyed, [this, owner] { removeOwner(owner); });
    return it->second;
}

void CommandRouter::addHandler(QObject* owner, const QString& name, Handler handler, Availability available) {
    if (!handler) throwNilObject("menu handler");
    // Registering a name again for the same owner replaces the handler and its availability test
    // together.
    tableOf(owner).handlers[name] = Entry{std::move(handler), std::move(available)};
}

void CommandRouter::addApplicationEnabler(Enabler enabler) {
    if (enabler) mApplication.enablers.push_back(std::move(enabler));
}

void CommandRouter::addWindowEnabler(QObject* window, Enabler enabler) {
    if (enabler) tableOf(checkOwner(window)).enablers.push_back(std::move(enabler));
}

void CommandRouter::addControlEnabler(QObject* control, Enabler enabler) {
    if (enabler) tableOf(checkOwner(control)).enablers.push_back(std::move(enabler));
}

void CommandRouter::removeOwner(QObject* owner) {
    const auto it = mOwners.find(owner);
    if (it == mOwners.end()) return;
    QObject::disconnect(it->second.destroyed);
    mOwners.erase(it);
}

// An empty action erases the entry, so a plain count() tells whether a role has an action.
void CommandRouter::setRoleAction(MenuItem::Role role, std::function<bool()> action) {
    if (action)
        mRoleActions[role] = std::move(action);
    else
        mRoleActions.erase(role);
}

const CommandRouter::Table* CommandRouter::ownerTable(QObject* owner) const {
    const auto it = owner ? mOwners.find(owner) : mOwners.end();
    return it == mOwners.end() ? nullptr : &it->second;
}

bool CommandRouter::hasHandler(QObject* owner, QStringView name) const {
    const Table* table = owner ? ownerTable(owner) : &mApplication;
    return table && table->handlers.count(name.toString()) > 0;
}

// Writes level only on a hit, so find can start from None. The result points into a table and
// lasts only as long as that registration.
const CommandRouter::Entry* CommandRouter::findEntry(QStringView name, const Context& context, Level* level) const {
    const QString key = name.toString();
    auto look = [&](const Table& table, Level at) -> const Entry* {
        const auto it = table.handlers.find(key);
        if (it == table.handlers.end()) return nullptr;
        if (level) *level = at;
        return &it->second;
    };
    for (QObject* control : context.controls)
        if (const Table* table = ownerTable(control))
            if (const Entry* e = look(*table, Level::Control)) return e;
    if (const Table* table = ownerTable(context.window))
        if (const Entry* e = look(*table, Level::Window)) return e;
    return look(mApplication, Level::Application);
}

// Availability is not asked: a level is reported even while the handler's test answers false.
CommandRouter::Level CommandRouter::find(const MenuItem& item, const Context& context) const {
    Level level = Level::None;
    if (findEntry(item.name(), context, &level)) return level;
    if (item.Action) return Level::ItemAction;
    if (mRoleActions.count(item.role())) return Level::RoleAction;
    return Level::None;
}

std::optional<bool> CommandRouter::dispatch(const MenuItem& item, const Context& context) {
    // Copies, because a handler may close the window that registered it.
    const qint64 index = item.index();
    // The nearest entry settles the choice: a handler that returns false does not pass the item on
    // to its Action.
    if (const Entry* e = findEntry(item.name(), context, nullptr)) {
        const Handler handler = e->handler;
        return handler(index);
    }
    if (item.Action) {
        const std::function<bool()> action = item.Action;
        return action();
    }
    const auto role = mRoleActions.find(item.role());
    if (role != mRoleActions.end()) {
        const std::function<bool()> action = role->second;
        return action();
    }
    return std::nullopt;
}

bool CommandRouter::reachable(const MenuItem& item, const Context& context) const {
    // The nearest handler decides alone, as in dispatch. If its test answers false, neither an
    // application handler of that name nor an Action makes the item reachable.
    if (const Entry* e = findEntry(item.name(), context, nullptr)) return !e->available || e->available();
    return item.Action || mRoleActions.count(item.role()) > 0;
}

void CommandRouter::runEnablingPass(MenuBar& bar, const Context& context) {
    bar.forEachDescendant([](MenuItem& m) {
        m.setEnabled(m.autoEnable());
        return true;
    });

    // The list is gathered before any enabler runs, so one that drops its owner cannot disturb the
    // loop. One added meanwhile waits for the next pass.
    std::vector<Enabler> enablers = mApplication.enablers;
    auto collect = [&](QObject* owner) {
        if (const Table* table = ownerTable(owner))
            enablers.insert(enablers.end(), table->enablers.begin(), table->enablers.end());
    };
    collect(context.window);
    // The focused control comes first in controls, so the reverse walk gives its enablers the last
    // word: {edit, panel} runs panel, then edit.
    for (auto c = context.controls.rbegin(); c != context.controls.rend(); ++c) collect(*c);
    for (const Enabler& enabler : enablers) enabler(bar);

    // Enablers may have rebuilt parts of the tree; walk what is there now.
    std::vector<std::shared_ptr<MenuItem>> commands;
    bar.forEachDescendant([&](MenuItem& m) {
        // Collected first and tested after the walk, because availability tests and change
        // listeners are outside code that may alter the tree. The shared_ptr keeps each item alive
        // until its turn.
        if (m.isCommand() && m.isEnabled()) commands.push_back(m.shared_from_this());
        return true;
    });
    // Only turns items off, so a command that an enabler disabled stays disabled although it has a
    // handler.
    for (const auto& m : commands)
        if (!reachable(*m, context)) m->setEnabled(false);

    // Comes last because a submenu is judged by the flags the steps above leave.
    for (const auto& menu : bar.children()) disableIdleSubmenus(*menu);
}

void CommandRouter::disableIdleSubmenus(MenuItem& menu) {
    // Inner submenus first: a submenu whose only entry is an idle submenu is idle too.
    for (const auto& child : menu.children()) {
        if (!child->isSubmenu()) continue;
        disableIdleSubmenus(*child);
        if (!child->isEnabled()) continue;
        const auto& entries = child->children();
        // none_of is true for an empty list, so a submenu without entries is idle too. A separator
        // and one disabled command also make it idle.
        const bool idle = std::none_of(entries.begin(), entries.end(), [](const std::shared_ptr<MenuItem>& e) {
            return !e->isSeparator() && e->isVisible() && e->isEnabled();
        });
        if (idle) child->setEnabled(false);
    }
}

namespace {
// Stops at the item without a parent, so the bar's own flags are not consulted.
bool enabledUpToBar(const MenuItem& item) {
    for (const MenuItem* m = &item; m && m->parent(); m = m->parent())
        if (!m->isEnabled() || !m->isVisible()) return false;
    return true;
}
}  // namespace

bool CommandRouter::dispatchShortcut(MenuBar& bar, QKeyCombination key, const Context& context) {
    // A key that matches no visible command leaves here, so ordinary typing does not run the
    // enablers.
    if (!bar.findByShortcut(key)) return false;
    runEnablingPass(bar, context);
    // The pass may have replaced items: match again on what it left.
    const std::shared_ptr<MenuItem> item = bar.findByShortcut(key);
    if (!item || !enabledUpToBar(*item)) return false;
    // The result is dropped: the key counts as used even when the handler returns false. The local
    // shared_ptr keeps the item alive if the handler takes it out of its menu.
    dispatch(*item, context);
    return true;
}
