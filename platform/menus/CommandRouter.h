#pragma once
// Routes a chosen menu item to the code that handles it, and runs the enabling pass.
//
// Handlers are registered by item name (ignoring case) at three levels: a control, a
// window, the application. A choice is looked up in that order: the controls of the
// context from the focused one outwards, then the context's window, then the
// application; after them come the item's own Action event and the default action of its
// role (the platform's quit). The first one found runs; its Boolean result is only
// reported back. A family's handler receives the chosen member's index; an ordinary
// item's handler receives -1 when it takes an argument at all.
//
// A handler may come with an availability test: while it answers false the handler's item
// is disabled, so a command whose window does not exist yet is never offered.
//
// The enabling pass, run before a menu opens and before a shortcut is matched:
//  1. every item is enabled exactly when its auto-enable flag is on;
//  2. the application's enablers, then the window's, then the controls' from the
//     outermost to the focused one, each in registration order, enable or disable items;
//  3. a command whose name reaches no available handler, no Action and no role action is
//     disabled, so an enabled command always does something;
//  4. a submenu none of whose visible entries is enabled (or that has none) is disabled,
//     so it shows greyed instead of opening onto nothing but greyed entries. The menus of
//     the bar itself stay as the pass left them.
//
// Registrations of a control or window end when that QObject is destroyed. Handlers and
// enablers run on the event-loop thread and may register, unregister or destroy things:
// the router copies what it calls before calling it. Exceptions from handlers pass on.

#include <QKeyCombination>
#include <QObject>
#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/Text.h"
#include "platform/menus/MenuItem.h"

class MenuBar;

class CommandRouter {
public:
    using Handler = std::function<bool(qint64 index)>;
    using Availability = std::function<bool()>;
    using Enabler = std::function<void(MenuBar&)>;

    enum class Level { None, Control, Window, Application, ItemAction, RoleAction };

    // Where a choice comes from: the window in front and its focused control with the
    // control's ancestors below the window, focused one first.
    struct Context {
        QObject* window = nullptr;
        std::vector<QObject*> controls;
    };

    CommandRouter();
    ~CommandRouter();
    CommandRouter(const CommandRouter&) = delete;
    CommandRouter& operator=(const CommandRouter&) = delete;

    // A handler may take the index (qint64) or nothing; it returns bool.
    template <typename F>
    void addApplicationHandler(const QString& name, F&& handler, Availability available = {}) {
        addHandler(nullptr, name, makeHandler(std::forward<F>(handler)), std::move(available));
    }
    template <typename F>
    void addWindowHandler(QObject* window, const QString& name, F&& handler, Availability available = {}) {
        addHandler(checkOwner(window), name, makeHandler(std::forward<F>(handler)), std::move(available));
    }
    template <typename F>
    void addControlHandler(QObject* control, const QString& name, F&& handler, Availability available = {}) {
        addHandler(checkOwner(control), name, makeHandler(std::forward<F>(handler)), std::move(available));
    }
    void addApplicationEnabler(Enabler enabler);
    void addWindowEnabler(QObject* window, Enabler enabler);
    void addControlEnabler(QObject* control, Enabler enabler);
    // Drops every registration of one control or window (also done when it is destroyed).
    void removeOwner(QObject* owner);

    // The default action of a role, run when nothing else takes such an item.
    void setRoleAction(MenuItem::Role role, std::function<bool()> action);

    // Which level would take the item in this context.
    Level find(const MenuItem& item, const Context& context) const;
    // Whether a handler is registered under the name at the level of this owner (null for
    // the application).
    bool hasHandler(QObject* owner, QStringView name) const;

    // Runs what takes the item; the taker's result, or none when nothing takes it.
    std::optional<bool> dispatch(const MenuItem& item, const Context& context);

    void runEnablingPass(MenuBar& bar, const Context& context);

    // A key pressed in the context: when it types the shortcut of a visible command, runs
    // the enabling pass, then runs the command if it is still there and enabled in enabled
    // menus. True when a command ran; false leaves the key to its widget.
    bool dispatchShortcut(MenuBar& bar, QKeyCombination key, const Context& context);

private:
    struct Entry {
        Handler handler;
        Availability available;
    };
    struct Table {
        std::map<QString, Entry, Text::LessIgnoreCase> handlers;
        std::vector<Enabler> enablers;
        QMetaObject::Connection destroyed;
    };

    template <typename F>
    static Handler makeHandler(F&& f) {
        if constexpr (std::is_invocable_r_v<bool, F, qint64>)
            return Handler(std::forward<F>(f));
        else
            return [g = std::forward<F>(f)](qint64) mutable { return bool(g()); };
    }
    static QObject* checkOwner(QObject* owner);
    void addHandler(QObject* owner, const QString& name, Handler handler, Availability available);
    Table& tableOf(QObject* owner);
    // The registrations of a control or window, or null when it has none.
    const Table* ownerTable(QObject* owner) const;
    const Entry* findEntry(QStringView name, const Context& context, Level* level) const;
    bool reachable(const MenuItem& item, const Context& context) const;
    static void disableIdleSubmenus(MenuItem& menu);

    Table mApplication;
    std::map<QObject*, Table> mOwners;
    std::map<MenuItem::Role, std::function<bool()>> mRoleActions;
};
