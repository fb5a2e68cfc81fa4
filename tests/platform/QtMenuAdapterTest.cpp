// The Qt adapter offscreen: the mirrored widget tree, the pass before a menu shows, and
// shortcuts driven by QTest key events.

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include "platform/menus/MenuBar.h"
#include "platform/menus/QtMenuAdapter.h"

namespace {

// The result is needed only by callers that go on using the item: SetUp drops most of them, and
// `at()` still finds those items by name, since the parent they were appended to keeps them alive.
// The shortcut is set before the append, so an item joining a tree that is already mirrored
// arrives complete.
std::shared_ptr<MenuItem> addItem(MenuItem& parent, const QString& name, const QString& caption,
                              const QString& shortcut = QString()) {
    auto m = std::make_shared<MenuItem>(name, caption);
    m->setShortcut(shortcut);
    parent.append(m);
    return m;
}

// A widget that takes focus and records the keys that reach it.
class KeySink : public QWidget {
public:
    using QWidget::QWidget;
    QList<int> keys;
    // When true, a key is still recorded in `keys` but its event is then ignored, so Qt offers it
    // to the parent widgets as well.
    bool ignoreKeys = false;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const int k = e->key();
        // QTest sends a press of the modifier itself ahead of the key, so a Ctrl+O click would
        // otherwise record Key_Control and then Key_O; the tests compare against Key_O alone.
        if (k != Qt::Key_Control && k != Qt::Key_Shift) keys << k;
        // A key event reaches the widget already accepted, so it ends here unless it is ignored
        // explicitly.
        if (ignoreKeys) e->ignore();
    }
};

// Reads the rows in order, with "-" for a separator. Visibility is not looked at, so a hidden
// action still has its place in the list.
QStringList texts(const QWidget* w) {
    QStringList out;
    for (QAction* a : w->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// A window with a small menu model, one focusable control and a count of the enabling passes. The
// order of the members matters: they are destroyed from last to first, so the window and its
// children go while the router and the bar still exist.
struct AdapterTest : ::testing::Test {
    std::shared_ptr<MenuBar> bar = std::make_shared<MenuBar>();
    CommandRouter router;
    QMainWindow window;
    KeySink* sink = nullptr;
    QtMenuAdapter* adapter = nullptr;
    QStringList log;
    int passes = 0;

    // The whole tree is built before the adapter exists, so these items are mirrored when the
    // adapter is constructed; FollowsChangesOfTheModel covers those added afterwards. The counting
    // enabler is in place before the window shows, so `passes` starts at 0 and grows by one with
    // each pass.
    void SetUp() override {
        auto file = addItem(*bar, "FileMenu", "&File");
        auto fileNew = addItem(*file, "FileNew", "New");
        addItem(*fileNew, "NewDb", "Database...", "Ctrl+N");
        addItem(*file, "FileOpen", "Open", "Ctrl+O");
        addItem(*file, "FileSep", "-");
        auto quit = std::make_shared<QuitMenuItem>();
        quit->setName("FileQuit");
        quit->setCaption("E&xit");
        file->append(quit);
        auto edit = addItem(*bar, "EditMenu", "&Edit");
        addItem(*edit, "EditCopy", "&Copy", "Ctrl+C");
        addItem(*edit, "Bigger", "Increase", "Ctrl++");
        addItem(*edit, "Smaller", "Decrease", "Ctrl+-");

        sink = new KeySink(&window);
        sink->setFocusPolicy(Qt::StrongFocus);
        window.setCentralWidget(sink);
        adapter = new QtMenuAdapter(bar, router, &window);
        router.addApplicationEnabler([this](MenuBar&) { ++passes; });
        window.resize(400, 300);
        window.show();
        sink->setFocus();
    }

    // The result of the lookup is not checked, so the name must be that of an item in the bar at
    // the time of the call.
    MenuItem& at(const char* name) { return *bar->lookup(QString::fromLatin1(name)); }
    // Registers a handler that logs the command's name and returns true: for the given window when
    // there is an owner, for the whole application otherwise.
    void handle(const char* name, QObject* owner = nullptr) {
        const QString n = QString::fromLatin1(name);
        auto fn = [this, n] { log << n; return true; };
        if (owner)
            router.addWindowHandler(owner, n, fn);
        else
            router.addApplicationHandler(n, fn);
    }
};

}  // namespace

TEST_F(AdapterTest, MirrorsTheModel) {
    QMenuBar* mb = adapter->menuBar();
    EXPECT_EQ(window.menuBar(), mb);
    EXPECT_EQ(texts(mb), QStringList({"&File", "&Edit"}));
    QMenu* file = adapter->menuFor(&at("FileMenu"));
    ASSERT_TRUE(file);
    EXPECT_EQ(texts(file), QStringList({"New", "Open", "-", "E&xit"}));
    QMenu* fileNew = adapter->menuFor(&at("FileNew"));
    ASSERT_TRUE(fileNew);
    EXPECT_EQ(adapter->actionFor(&at("FileNew"))->menu(), fileNew);
    QAction* newDb = adapter->actionFor(&at("NewDb"));
    EXPECT_EQ(newDb->shortcut(), QKeySequence("Ctrl+N"));
    // With this context Qt fires a shortcut only while a widget that carries the action has the
    // focus. A key typed in the sink therefore does not trigger the action through Qt, which would
    // skip the enabling pass.
    EXPECT_EQ(newDb->shortcutContext(), Qt::WidgetShortcut);
    // In "Ctrl++" the first plus separates and the second is the key itself.
    EXPECT_EQ(adapter->actionFor(&at("Bigger"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    EXPECT_EQ(adapter->actionFor(&at("FileQuit"))->menuRole(), QAction::QuitRole);
    EXPECT_EQ(adapter->actionFor(&at("FileOpen"))->menuRole(), QAction::NoRole);
}

TEST_F(AdapterTest, FollowsChangesOfTheModel) {
    QMenu* file = adapter->menuFor(&at("FileMenu"));
    at("FileOpen").setCaption("Open...");
    at("FileOpen").setEnabled(false);
    at("FileOpen").setChecked(true);
    QAction* open = adapter->actionFor(&at("FileOpen"));
    EXPECT_EQ(open->text(), "Open...");
    EXPECT_FALSE(open->isEnabled());
    EXPECT_TRUE(open->isChecked());
    at("FileOpen").setChecked(false);
    // An unchecked item is not left checkable, so no empty check box shows beside it.
    EXPECT_FALSE(open->isCheckable());
    at("FileSep").setVisible(false);
    EXPECT_FALSE(adapter->actionFor(&at("FileSep"))->isVisible());

    at("FileMenu").insert(1, std::make_shared<MenuItem>("FileClose", "Close"));
    EXPECT_EQ(texts(file), QStringList({"New", "Close", "Open...", "-", "E&xit"}));
    at("FileNew").close();
    EXPECT_EQ(texts(file), QStringList({"Close", "Open...", "-", "E&xit"}));
    // The disabled state set above outlives the insertion and the removal of its neighbours.
    EXPECT_FALSE(adapter->actionFor(&at("FileOpen"))->isEnabled());

    // A plain item that gains a child becomes a submenu.
    addItem(at("FileOpen"), "OpenRecent1", "a.sqlite");
    QMenu* openMenu = adapter->menuFor(&at("FileOpen"));
    ASSERT_TRUE(openMenu);
    EXPECT_EQ(texts(openMenu), QStringList({"a.sqlite"}));
    EXPECT_EQ(texts(file), QStringList({"Close", "Open...", "-", "E&xit"}));

    // A new menu of the bar, and a family member placed by the bar.
    auto script = addItem(*bar, "ScriptMenu", "Script");
    auto placeholder = addItem(*script, "ScriptItem", "ScriptItem");
    placeholder->setIndex(0);
    auto member = std::make_shared<MenuItem>("ScriptItem", "Hello");
    // The clone has no parent of its own when it is handed over; it carries the placeholder's name
    // and ends up right after it in ScriptMenu, and the mirrored menu gains the row.
    bar->installClone(member);
    EXPECT_EQ(texts(adapter->menuBar()), QStringList({"&File", "&Edit", "Script"}));
    EXPECT_EQ(texts(adapter->menuFor(script.get())), QStringList({"ScriptItem", "Hello"}));
}

TEST_F(AdapterTest, TwoWindowsMirrorOneModel) {
    QMainWindow other;
    auto* second = new QtMenuAdapter(bar, router, &other);
    at("EditCopy").setCaption("Copy &All");
    EXPECT_EQ(second->actionFor(&at("EditCopy"))->text(), "Copy &All");
    EXPECT_EQ(adapter->actionFor(&at("EditCopy"))->text(), "Copy &All");
}

TEST_F(AdapterTest, TheEnablingPassRunsBeforeAMenuShows) {
    handle("FileOpen");
    router.addApplicationEnabler([](MenuBar& b) { b.lookup(u"FileOpen")->setEnabled(false); });
    QMenu* file = adapter->menuFor(&at("FileMenu"));
    // Registering an enabler changes nothing by itself: the item stays enabled until a pass runs.
    EXPECT_TRUE(adapter->actionFor(&at("FileOpen"))->isEnabled());
    file->popup(QPoint(10, 10));
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(adapter->actionFor(&at("FileOpen"))->isEnabled());
    // The Copy item has no handler: the pass disabled it.
    EXPECT_FALSE(adapter->actionFor(&at("EditCopy"))->isEnabled());
    file->hide();
}

TEST_F(AdapterTest, AChosenActionReachesTheFocusedControlFirst) {
    handle("EditCopy");
    router.addControlHandler(sink, "EditCopy", [this] { log << "sink"; return true; });
    adapter->actionFor(&at("EditCopy"))->trigger();
    handle("FileOpen", &window);
    adapter->actionFor(&at("FileOpen"))->trigger();
    // One entry for each trigger: the sink's handler returned true, so the application's handler
    // for EditCopy did not run, while FileOpen, which the sink does not handle, went on to the
    // window's.
    EXPECT_EQ(log, QStringList({"sink", "FileOpen"}));
}

TEST_F(AdapterTest, TriggeringKeepsTheModelsCheckMark) {
    handle("FileOpen");
    at("FileOpen").setChecked(true);
    QAction* open = adapter->actionFor(&at("FileOpen"));
    open->trigger();  // Qt would uncheck a checkable action
    EXPECT_TRUE(open->isChecked());
}

TEST_F(AdapterTest, ShortcutsRunTheirCommandAfterThePass) {
    handle("NewDb");
    handle("Bigger", &window);
    handle("Smaller", &window);
    QTest::keyClick(sink, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(sink, Qt::Key_Plus, Qt::ControlModifier);
    // On many keyboards plus is typed with Shift, so Ctrl+Shift+Plus has to find the Ctrl++ item
    // too.
    QTest::keyClick(sink, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(sink, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(log, QStringList({"NewDb", "Bigger", "Bigger", "Smaller"}));
    // Four clicks make four passes: the presses of Ctrl and Shift that come with them start none.
    EXPECT_EQ(passes, 4);
    EXPECT_TRUE(sink->keys.isEmpty());  // the keys were eaten
}

TEST_F(AdapterTest, ADisabledShortcutIsDroppedAndTheKeyGoesOn) {
    handle("FileOpen");
    bool allow = false;
    router.addApplicationEnabler([&](MenuBar& b) { b.lookup(u"FileOpen")->setEnabled(allow); });
    // Enabled in the model before the key: the pass still has the say.
    at("FileOpen").setEnabled(true);
    QTest::keyClick(sink, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(sink->keys, QList<int>({Qt::Key_O}));
    allow = true;
    // The reverse of the first half: the model says disabled before the key, the pass enables the
    // item, and the command runs.
    at("FileOpen").setEnabled(false);
    QTest::keyClick(sink, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(log, QStringList({"FileOpen"}));
}

TEST_F(AdapterTest, AnIgnoredKeyIsOfferedOncePerPress) {
    // The sink ignores the key, so Qt hands it to the sink's parents too.
    sink->ignoreKeys = true;
    QTest::keyClick(sink, Qt::Key_C, Qt::ControlModifier);  // Copy has no handler
    EXPECT_EQ(passes, 1);
    // The same key again is a new press and gets its own pass, so telling presses apart by key and
    // modifiers alone would not be enough.
    QTest::keyClick(sink, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(passes, 2);
}

TEST_F(AdapterTest, ALineEditKeepsItsOwnKeysWhenNoHandlerTakesThem) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    auto* edit = new QLineEdit(holder);
    layout->addWidget(edit);
    // The main window disposes of its former central widget, the sink, so `sink` must not be used
    // from here on.
    window.setCentralWidget(holder);
    edit->setText("abc");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);  // no item carries Ctrl+A
    EXPECT_EQ(edit->selectedText(), "abc");
    edit->deselect();
    router.addControlHandler(edit, "EditCopy", [&] { log << "copy"; return true; });
    // A line edit has its own use for Ctrl+C, yet the handler registered for it comes first.
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(log, QStringList({"copy"}));
}

TEST_F(AdapterTest, KeysOfAnotherWindowAreNotOurs) {
    // The handler is the application's, so only the window the key was typed in keeps the command
    // from running.
    handle("NewDb");
    KeySink otherWindow;
    otherWindow.show();
    QTest::keyClick(&otherWindow, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(otherWindow.keys, QList<int>({Qt::Key_N}));
}

TEST_F(AdapterTest, AdapterAndRegistrationsGoWithTheWindow) {
    auto win = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(win.get());
    layout->addWidget(new QWidget);
    auto* a = new QtMenuAdapter(bar, router, win.get());
    // A plain widget has no menu bar slot as QMainWindow does, so the adapter puts its bar into
    // the window's layout.
    EXPECT_EQ(layout->menuBar(), a->menuBar());
    router.addWindowHandler(win.get(), "FileOpen", [] { return true; });
    // The bar and the router belong to the fixture and live on; an adapter still listening to the
    // model would be reached by the changes below after its deletion.
    win.reset();
    // The model goes on changing without the dead adapter.
    at("FileOpen").setCaption("x");
    addItem(at("FileMenu"), "More", "More");
    EXPECT_EQ(router.find(at("FileOpen"), {nullptr, {}}), CommandRouter::Level::None);
}

// A window that stays open when asked to close (a run's window asks what to do, Keep Open).
class StaysOpen : public QWidget {
public:
    StaysOpen() : QWidget(nullptr, Qt::Window) {}
    int asked = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++asked;
        // Ignoring the close event is what keeps a widget open in Qt; the count shows that it was
        // asked all the same.
        event->ignore();
    }
};

// File > Exit asks every window of its own to close, and the dialogs over a window close after
// it: over a window that stays open (a run's, whose progress window closed on its own would
// stop the run) they all stay up; over one that closes, or over none, they close.
TEST(QuitApplication, ClosesTheDialogsOverAWindowOnlyAfterTheWindow) {
    constexpr int kDialogs = 9;  // whatever the order the windows are listed in
    {
        StaysOpen running;
        running.show();
        // Declared after `running`, so the dialogs are deleted first and leave their parent's list
        // of children; the other way round the parent would delete them and the pointers would do
        // so again.
        std::vector<std::unique_ptr<QDialog>> over;
        for (int i = 0; i < kDialogs; ++i) {
            over.push_back(std::make_unique<QDialog>(&running));
            over.back()->show();
        }
        // The result is true even though a window refused to close.
        EXPECT_TRUE(QtMenuAdapter::quitApplication());
        EXPECT_EQ(running.asked, 1);
        EXPECT_TRUE(running.isVisible());
        for (const auto& dialog : over) EXPECT_TRUE(dialog->isVisible());
    }
    QWidget closes(nullptr, Qt::Window);
    closes.show();
    // On the stack after its parent, so it is destroyed before it and the parent never deletes it.
    QDialog overIt(&closes);
    QDialog overNone;
    overIt.show();
    overNone.show();
    QtMenuAdapter::quitApplication();
    EXPECT_FALSE(closes.isVisible());
    EXPECT_FALSE(overIt.isVisible());
    EXPECT_FALSE(overNone.isVisible());
}
