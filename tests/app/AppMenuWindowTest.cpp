// The application menu bar on a main window, offscreen, driven by QTest key events.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/menus/AppMenuBar.h"
#include "app/menus/MainToolbar.h"
#include "platform/menus/MenuShortcut.h"
#include "platform/menus/QtMenuAdapter.h"

namespace {

// The focused control of the test windows; records the keys that reach it.
class KeySink : public QWidget {
public:
    explicit KeySink(QWidget* parent = nullptr) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() != Qt::Key_Control && e->key() != Qt::Key_Shift) keys << e->key();
    }
};

QStringList titles(const QMenuBar* bar) {
    QStringList out;
    for (QAction* a : bar->actions()) out << a->text();
    return out;
}

}  // namespace

TEST(AppMenuWindow, AMainWindowShowsTheBarAndRunsACommandByItsShortcut) {
    QMainWindow window;
    window.addToolBar(new MainToolbar(&window));
    auto* sink = new KeySink(&window);
    window.setCentralWidget(sink);
    QtMenuAdapter* adapter = InstallAppMenuBar(&window);
    int dataShown = 0;
    AppCommandRouter().addWindowHandler(&window, "GoToData", [&] {
        ++dataShown;
        return true;
    });
    window.resize(800, 500);
    window.show();
    sink->setFocus();

    EXPECT_EQ(window.menuBar(), adapter->menuBar());
    EXPECT_EQ(titles(window.menuBar()), QStringList({"&File", "&Edit", "Database", "GoTo", "Script", "Window", "Help"}));
    QTest::keyClick(sink, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(dataShown, 1);
    EXPECT_TRUE(sink->keys.isEmpty());

    // Close has no handler here: the key is dropped as a command and left to the control.
    QTest::keyClick(sink, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(sink->keys, QList<int>({Qt::Key_W}));
}

TEST(AppMenuWindow, EveryShortcutOfTheBarReachesItsItem) {
    const auto bar = AppMenuBar::create();
    CommandRouter router;
    QMainWindow window;
    auto* sink = new KeySink(&window);
    window.setCentralWidget(sink);
    new QtMenuAdapter(bar, router, &window);
    window.show();
    sink->setFocus();

    QString ran;
    int count = 0;
    bar->forEachDescendant([&](MenuItem& m) {
        if (m.shortcut().isEmpty()) return true;
        router.addApplicationHandler(m.name(), [&ran, name = m.name()] {
            ran = name;
            return true;
        });
        return true;
    });
    bar->forEachDescendant([&](MenuItem& m) {
        if (m.shortcut().isEmpty()) return true;
        const auto key = MenuShortcut::parse(m.shortcut());
        EXPECT_TRUE(key) << m.shortcut().toStdString();
        if (!key) return true;
        ran.clear();
        QTest::keyClick(sink, key->key(), key->keyboardModifiers());
        EXPECT_EQ(ran, m.name()) << m.shortcut().toStdString();
        ++count;
        return true;
    });
    EXPECT_EQ(count, 31);

    // "+" typed with Shift, and the keypad's "+" and "-".
    for (const auto mods : {Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::KeypadModifier}) {
        ran.clear();
        QTest::keyClick(sink, Qt::Key_Plus, mods);
        EXPECT_EQ(ran, "CellSizeIncrease");
    }
    ran.clear();
    QTest::keyClick(sink, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(ran, "CellSizeDecrease");
    EXPECT_TRUE(sink->keys.isEmpty());
}

TEST(AppMenuWindow, OpeningAMenuRunsTheApplicationsEnablingFirst) {
    const auto bar = AppMenuBar::create();
    CommandRouter router;
    QMainWindow window;
    auto* adapter = new QtMenuAdapter(bar, router, &window);
    window.show();
    QMenu* file = adapter->menuFor(bar->lookup(u"FileMenu").get());
    ASSERT_TRUE(file);
    file->popup(QPoint(0, 0));
    // Nothing is registered here: no command is offered, so no submenu has an entry to
    // choose and each shows disabled; the menu itself still opens.
    EXPECT_FALSE(adapter->actionFor(bar->lookup(u"FileOpen").get())->isEnabled());
    EXPECT_FALSE(adapter->actionFor(bar->lookup(u"FileOpenRecent").get())->isEnabled());
    EXPECT_FALSE(adapter->actionFor(bar->lookup(u"FileNew").get())->isEnabled());
    EXPECT_TRUE(file->isVisible());
    file->hide();
}
