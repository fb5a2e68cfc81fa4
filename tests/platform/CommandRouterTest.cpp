// The command router without widgets: plain QObjects stand for the window and controls.

#include <gtest/gtest.h>

#include <QObject>

#include "platform/Exceptions.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/MenuBar.h"

namespace {

// Appends an item whose name doubles as its second constructor argument. The item is returned so
// that a test can go on to change it.
std::shared_ptr<MenuItem> add(MenuItem& parent, const QString& name, const QString& shortcut = QString()) {
    auto m = std::make_shared<MenuItem>(name, name);
    m->setShortcut(shortcut);
    parent.append(m);
    return m;
}

// A small menu bar shared by the tests: EditMenu holds EditCopy, a separator, Close, the submenu
// Tools with Run, and ScriptItem. No handler is registered here, so each test decides which
// commands something takes.
struct Fixture : ::testing::Test {
    std::shared_ptr<MenuBar> bar = std::make_shared<MenuBar>();
    std::shared_ptr<MenuItem> edit;
    std::shared_ptr<MenuItem> tools;
    CommandRouter router;
    QObject window;
    QObject outer;    // a control holding the focused one
    QObject focused;
    // The second part lists the controls from the focused one outwards. Dispatch asks them in this
    // order, so swapping the two would change who answers first.
    CommandRouter::Context ctx{&window, {&focused, &outer}};
    QStringList log;

    void SetUp() override {
        edit = std::make_shared<MenuItem>("EditMenu", "Edit");
        bar->append(edit);
        add(*edit, "EditCopy", "Ctrl+C");
        // The caption "-" is what makes this item a separator; its name is there so that a test
        // can look it up.
        add(*edit, "EditSep")->setCaption("-");
        add(*edit, "Close", "Ctrl+W");
        tools = std::make_shared<MenuItem>("Tools", "Tools");
        tools->setSubmenu(true);
        edit->append(tools);
        add(*tools, "Run", "Ctrl+R");
        // An index makes the item a member of a family: several items share the name ScriptItem
        // and are told apart by their index.
        auto member = add(*edit, "ScriptItem");
        member->setIndex(0);
    }
    // For names known to be in the bar: the result of the lookup is dereferenced without a check.
    MenuItem& at(const char* name) { return *bar->lookup(QString::fromLatin1(name)); }
};

}  // namespace

TEST_F(Fixture, FocusedControlThenWindowThenApplication) {
    // Registered from the outermost level to the innermost, the reverse of the expected order, so
    // the result cannot come from the order of registration.
    router.addApplicationHandler("EditCopy", [&] { log << "app"; return true; });
    // Written in lower case on purpose: a handler's name matches the item's name without regard to
    // case.
    router.addWindowHandler(&window, "editcopy", [&] { log << "window"; return true; });
    router.addControlHandler(&outer, "EditCopy", [&] { log << "outer"; return true; });
    // Answers false, yet the command counts as taken: the outer control, the window and the
    // application are not asked after it.
    router.addControlHandler(&focused, "EditCopy", [&] { log << "focused"; return false; });

    EXPECT_EQ(router.dispatch(at("EditCopy"), ctx), std::optional<bool>(false));
    // find names the level that would take the command without running it, so the log holds
    // "focused" once.
    EXPECT_EQ(router.find(at("EditCopy"), ctx), CommandRouter::Level::Control);
    // The next three calls take away one level at a time, and each time the next one outwards has
    // to answer.
    router.dispatch(at("EditCopy"), {&window, {&outer}});
    router.dispatch(at("EditCopy"), {&window, {}});
    router.dispatch(at("EditCopy"), {nullptr, {}});
    EXPECT_EQ(log, QStringList({"focused", "outer", "window", "app"}));
}

TEST_F(Fixture, AFamilyHandlerReceivesTheMembersIndex) {
    std::vector<qint64> got;
    // The handler is registered once under the family's name and learns from its argument which
    // member was chosen.
    router.addWindowHandler(&window, "ScriptItem", [&](qint64 i) { got.push_back(i); return true; });
    router.addWindowHandler(&window, "Close", [&](qint64 i) { got.push_back(i); return true; });
    auto second = std::make_shared<MenuItem>("ScriptItem", "two");
    // The bar already holds ScriptItem with index 0, so the installed clone becomes index 1. That
    // is the first value in the expected list.
    bar->installClone(second);
    router.dispatch(*second, ctx);
    router.dispatch(*bar->lookup(u"ScriptItem", 0), ctx);
    // An item without an index hands over -1, so a handler can tell it from the family member 0.
    router.dispatch(at("Close"), ctx);
    EXPECT_EQ(got, std::vector<qint64>({1, 0, -1}));
}

TEST_F(Fixture, ItemActionThenRoleActionWhenNoHandlerTakesIt) {
    auto quit = std::make_shared<QuitMenuItem>();
    quit->setName("FileQuit");
    edit->append(quit);
    // nullopt says that nothing took the command, which differs from a handler that took it and
    // answered false.
    EXPECT_EQ(router.dispatch(*quit, ctx), std::nullopt);
    EXPECT_EQ(router.find(*quit, ctx), CommandRouter::Level::None);

    // The sources are added from the weakest to the strongest. After each step the newest one has
    // to win: role action, then the item's own action, then a registered handler.
    router.setRoleAction(MenuItem::Role::Quit, [&] { log << "quit"; return true; });
    EXPECT_EQ(router.find(*quit, ctx), CommandRouter::Level::RoleAction);
    quit->Action = [&] { log << "own"; return true; };
    EXPECT_EQ(router.find(*quit, ctx), CommandRouter::Level::ItemAction);
    router.dispatch(*quit, ctx);
    router.addApplicationHandler("FileQuit", [&] { log << "handler"; return true; });
    router.dispatch(*quit, ctx);
    // "quit" is missing because the role action was found but not run: by the first dispatch after
    // it was set, the item had an action of its own.
    EXPECT_EQ(log, QStringList({"own", "handler"}));
}

TEST_F(Fixture, RegistrationsEndWithTheirOwner) {
    auto control = std::make_unique<QObject>();
    router.addControlHandler(control.get(), "EditCopy", [&] { log << "control"; return true; });
    router.addControlEnabler(control.get(), [&](MenuBar&) { log << "enabler"; });
    EXPECT_TRUE(router.hasHandler(control.get(), u"EditCopy"));
    // Kept as a plain address to ask about after the control is deleted; the test itself does not
    // dereference it.
    QObject* gone = control.get();
    control.reset();
    EXPECT_FALSE(router.hasHandler(gone, u"EditCopy"));
    // The window has no handler either, so nullopt shows that the deleted control's handler was
    // not run from some other level.
    EXPECT_EQ(router.dispatch(at("EditCopy"), {&window, {}}), std::nullopt);
    // Registrations end with their owner, so one without an owner is refused with an exception at
    // once.
    EXPECT_THROW(router.addWindowHandler(nullptr, "X", [] { return true; }), NilObjectException);
}

TEST_F(Fixture, AnExceptionInAHandlerPassesOn) {
    // dispatch must not turn the exception into an answer: a false or a nullopt would hide from
    // the caller that the command failed.
    router.addApplicationHandler("Close", []() -> bool { throw OutOfBoundsException("boom"); });
    EXPECT_THROW(router.dispatch(at("Close"), ctx), OutOfBoundsException);
}

TEST_F(Fixture, AHandlerMayRemoveItsOwnRegistrationWhileRunning) {
    auto control = std::make_unique<QObject>();
    router.addControlHandler(control.get(), "Close", [&] {
        // Deleting the control ends the registration that holds this very lambda. The next line
        // still uses its captures, so the router has to keep the function alive until the call
        // returns.
        control.reset();
        log << "closed";
        return true;
    });
    // The control in the context is gone when the handler returns, and the handler's answer must
    // still reach the caller.
    EXPECT_EQ(router.dispatch(at("Close"), {&window, {control.get()}}), std::optional<bool>(true));
    EXPECT_EQ(log, QStringList({"closed"}));
}

TEST_F(Fixture, EnablingPassRunsLevelsInOrderAndDisablesWhatNothingTakes) {
    // Only EditCopy and Run get a handler. In this pass an item that nothing takes ends disabled,
    // whatever auto-enable gave it.
    router.addApplicationHandler("EditCopy", [] { return true; });
    router.addApplicationHandler("Run", [] { return true; });
    router.addApplicationEnabler([&](MenuBar& b) {
        log << "app";
        b.lookup(u"EditCopy")->setEnabled(false);
    });
    router.addWindowEnabler(&window, [&](MenuBar& b) {
        log << "window";
        b.lookup(u"EditCopy")->setEnabled(true);
    });
    router.addControlEnabler(&focused, [&](MenuBar& b) {
        log << "focused";
        b.lookup(u"Run")->setEnabled(false);
    });
    router.addControlEnabler(&outer, [&](MenuBar&) { log << "outer"; });

    // Without auto-enable the pass starts this item as disabled, and it would take an enabler to
    // change that.
    at("Close").setAutoEnable(false);
    at("Run").setEnabled(true);
    router.runEnablingPass(*bar, ctx);
    // The enablers run from the application inwards, the reverse of dispatch. A later one
    // overrides an earlier one, so the focused control has the last word.
    EXPECT_EQ(log, QStringList({"app", "window", "outer", "focused"}));
    EXPECT_TRUE(at("EditCopy").isEnabled());  // the window had the later say
    EXPECT_FALSE(at("Run").isEnabled());      // the focused control had the last
    EXPECT_FALSE(at("Close").isEnabled());    // auto-enable off and nobody enabled it
    EXPECT_FALSE(at("ScriptItem").isEnabled());  // enabled by auto-enable, but no handler
    // Menus and separators keep what auto-enable gave them; a submenu whose entries are all
    // disabled is disabled.
    EXPECT_FALSE(at("Tools").isEnabled());
    EXPECT_TRUE(at("EditSep").isEnabled());
    EXPECT_TRUE(edit->isEnabled());
}

TEST_F(Fixture, ASubmenuIsEnabledOnlyWithAnEnabledVisibleEntry) {
    auto inner = std::make_shared<MenuItem>("Inner", "Inner");
    inner->setSubmenu(true);
    tools->append(inner);
    add(*inner, "Deep");
    auto empty = std::make_shared<MenuItem>("Empty", "Empty");
    empty->setSubmenu(true);
    edit->append(empty);
    // A separator is visible and stays enabled, but it must not count as an entry that keeps Tools
    // enabled: in "every entry disabled" it is all that is left.
    add(*tools, "ToolsSep")->setCaption("-");
    // Deep and Run need handlers, or the pass would disable them whatever the case's enabler asks
    // for.
    router.addApplicationHandler("Deep", [] { return true; });
    router.addApplicationHandler("Run", [] { return true; });

    // The first three flags are set on the entries, the last two are expected of the submenus. In
    // the third case Deep enables Inner, and Inner in turn enables Tools, so the pass has to
    // settle the inner submenu before the outer one.
    const struct {
        const char* name;
        bool run, runVisible, deep;
        bool tools, inner;
    } cases[] = {
        {"all enabled", true, true, true, true, true},
        {"one entry enabled", true, true, false, true, false},
        {"only a nested submenu's entry", false, true, true, true, true},
        {"every entry disabled", false, true, false, false, false},
        {"the enabled entry hidden", true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        at("Run").setVisible(c.runVisible);
        // Drops the enabler of the case before, so exactly one window enabler runs in each round.
        router.removeOwner(&window);
        router.addWindowEnabler(&window, [&c](MenuBar& b) {
            b.lookup(u"Run")->setEnabled(c.run);
            b.lookup(u"Deep")->setEnabled(c.deep);
        });
        router.runEnablingPass(*bar, ctx);
        EXPECT_EQ(at("Tools").isEnabled(), c.tools);
        EXPECT_EQ(at("Inner").isEnabled(), c.inner);
        EXPECT_FALSE(at("Empty").isEnabled());  // a submenu with no entry at all
        EXPECT_TRUE(edit->isEnabled());          // a menu of the bar stays as it was
    }
    // An enabler that disables a submenu with enabled entries keeps the last word.
    router.addApplicationEnabler([](MenuBar& b) { b.lookup(u"Tools")->setEnabled(false); });
    // The window enabler of the last case is still registered and enables Run. With Run visible
    // again Tools would count as enabled, so only the new enabler can be the reason that it is
    // not.
    at("Run").setVisible(true);
    router.runEnablingPass(*bar, ctx);
    EXPECT_FALSE(at("Tools").isEnabled());
}

TEST_F(Fixture, AnUnavailableHandlerKeepsItsItemDisabled) {
    bool windowExists = false;
    // The third argument tells whether the handler is available at the moment. It is asked again
    // in each pass, so flipping windowExists is enough and nothing is registered anew.
    router.addApplicationHandler("Close", [] { return true; }, [&] { return windowExists; });
    // Asks for the item outright, which shows that an enabler cannot override an unavailable
    // handler.
    router.addApplicationEnabler([](MenuBar& b) { b.lookup(u"Close")->setEnabled(true); });
    router.runEnablingPass(*bar, ctx);
    EXPECT_FALSE(at("Close").isEnabled());
    windowExists = true;
    router.runEnablingPass(*bar, ctx);
    EXPECT_TRUE(at("Close").isEnabled());
}

TEST_F(Fixture, ShortcutRunsThePassFirstThenTheEnabledCommand) {
    int passes = 0;
    bool allowRun = false;
    // Counts the passes and sets Run from allowRun, so the state before the key and the state
    // after the pass can be made to differ.
    router.addApplicationEnabler([&](MenuBar& b) {
        ++passes;
        b.lookup(u"Run")->setEnabled(allowRun);
    });
    router.addWindowHandler(&window, "Run", [&] { log << "run"; return true; });
    const QKeyCombination ctrlR(Qt::ControlModifier, Qt::Key_R);

    // Disabled after the pass: dropped, and the key is left to the widget.
    at("Run").setEnabled(true);
    // The stale enabled state set above must not count: the pass runs first and its result
    // decides.
    EXPECT_FALSE(router.dispatchShortcut(*bar, ctrlR, ctx));
    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(log.isEmpty());

    // Enabled by the pass although it was disabled before the key.
    allowRun = true;
    at("Run").setEnabled(false);
    EXPECT_TRUE(router.dispatchShortcut(*bar, ctrlR, ctx));
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(log, QStringList({"run"}));

    // A key that no item carries runs no pass.
    EXPECT_FALSE(router.dispatchShortcut(*bar, QKeyCombination(Qt::ControlModifier, Qt::Key_Q), ctx));
    EXPECT_EQ(passes, 2);
}

TEST_F(Fixture, ShortcutInADisabledSubmenuIsDropped) {
    router.addApplicationHandler("Run", [&] { log << "run"; return true; });
    // Run itself stays enabled and has a handler; the disabled submenu above it is enough to drop
    // the key.
    router.addApplicationEnabler([](MenuBar& b) { b.lookup(u"Tools")->setEnabled(false); });
    EXPECT_FALSE(router.dispatchShortcut(*bar, QKeyCombination(Qt::ControlModifier, Qt::Key_R), ctx));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(Fixture, ShortcutUsesTheItemThePassLeft) {
    // The pass replaces the item that carries the shortcut, as the menus rebuilt by an
    // enabling step do; the replacement is what runs.
    router.addApplicationEnabler([&](MenuBar& b) {
        auto old = b.lookup(u"Close");
        auto fresh = std::make_shared<MenuItem>("CloseAll", "Close All");
        fresh->setShortcut("Ctrl+W");
        // The replacement goes in before the old item is closed, since the old item's parent and
        // position are what place it.
        old->parent()->insert(old->parent()->indexOf(old.get()), fresh);
        old->close();
    });
    // Close has no handler at all. If the router kept the item it found before the pass, nothing
    // would run and the log would stay empty.
    router.addApplicationHandler("CloseAll", [&] { log << "all"; return true; });
    EXPECT_TRUE(router.dispatchShortcut(*bar, QKeyCombination(Qt::ControlModifier, Qt::Key_W), ctx));
    EXPECT_EQ(log, QStringList({"all"}));
}
