// File > Print as the program wires it: each main window opens the print window within
// itself, on its own database.

#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include "platform/menus/CommandRouter.h"
#include "platform/menus/MenuBar.h"
#include "printing/WPrint.h"
#include "tests/support/MainWindowTestSupport.h"

namespace {

// The rows (first column) of the print window, read while it is shown.
QStringList rowsOf(const WPrint* w) {
    // Copies the texts out, so the result stays usable after the window and its items are gone.
    QStringList rows;
    for (int row = 0; row < w->TablesListbox->rowCount(); ++row) rows << w->TablesListbox->item(row, 0)->text();
    return rows;
}

}  // namespace

TEST(PrintWindowCommand, EachMainWindowPrintsItsOwnDatabase) {
    MainWindowFixture f;
    // The lambda is called on the spot: WireWindows() runs first, then the hook is read back and
    // assigned, so the command goes through the program's own wiring.
    MainWindowHooks::instance().ShowPrintWindow = [] {
        Wiring::WireWindows();
        return MainWindowHooks::instance().ShowPrintWindow;
    }();
    ASSERT_TRUE(MainWindowFixture::plainFile(f.file("first.sqlite")));
    {
        // The inner scope ends this connection before a main window opens the file. The table name
        // holds angle brackets to show that the list gives it as plain text.
        SQLite3Database other(f.file("second.sqlite"));
        ASSERT_TRUE(other.CreateDatabaseFile());
        other.SQLExecute("CREATE TABLE \"x<y>\"(a);");
        ASSERT_FALSE(other.Error());
    }
    WDatabase* first = f.showFile(f.file("first.sqlite"));
    WDatabase* second = f.showFile(f.file("second.sqlite"));

    // Filled in while the dialog is up, because the print window is closed by the time the checks
    // run.
    struct Seen {
        QWidget* parent = nullptr;
        Database* db = nullptr;
        QStringList rows;
    };
    std::vector<Seen> seen;
    auto record = [&seen](QDialog* d) {
        auto* w = qobject_cast<WPrint*>(d);
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a lambda that returns int.
        EXPECT_NE(w, nullptr);
        if (w) seen.push_back({w->parentWidget(), w->db, rowsOf(w)});
        return int(QDialog::Rejected);
    };
    // One answer is queued for each dialog the two dispatches below open.
    f.ui.dialogAnswers.push_back(record);
    f.ui.dialogAnswers.push_back(record);
    CommandRouter::Context context;
    // The window opened last goes first, so seen[0] belongs to second and seen[1] to first.
    context.window = second;
    ASSERT_TRUE(second->menuBarModel()->lookup(u"FilePrint"));
    EXPECT_EQ(AppCommandRouter().dispatch(*second->menuBarModel()->lookup(u"FilePrint"), context), true);
    context.window = first;
    EXPECT_EQ(AppCommandRouter().dispatch(*first->menuBarModel()->lookup(u"FilePrint"), context), true);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].parent, second);
    EXPECT_EQ(seen[0].db, second->GetDatabase());
    EXPECT_EQ(seen[0].rows, QStringList({"Internals", "x<y>"}));
    EXPECT_EQ(seen[1].parent, first);
    EXPECT_EQ(seen[1].db, first->GetDatabase());
    EXPECT_EQ(seen[1].rows, QStringList({"Internals", "t", "u", "w"}));
    // Closed each time: no window holds a connection afterwards.
    EXPECT_EQ(WPrint::existing(), nullptr);

    // Ctrl+P in the window in front.
    f.ui.dialogAnswers.push_back(record);
    // The print before this one was for the first window, so a command that stuck to the last used
    // window would show the wrong parent.
    second->activateWindow();
    QTest::keyClick(second->DBPagePanel()->currentWidget(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].parent, second);
    EXPECT_EQ(seen[2].rows, QStringList({"Internals", "x<y>"}));
}
