// What reaches the window's log: what the user runs, never the reads the window makes only
// to show something (a table's rows on the Data page, its sort, the rest of a result and a
// far row on the SQL page, the schema tree and an object's details), nor those of the
// windows opened over it (the record editor, the filter window, the designers, the print
// preview).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <functional>

#include "controls/grid/InfiniteListBox.h"
#include "designers/WIndex.h"
#include "designers/WTable.h"
#include "designers/WTrigger.h"
#include "designers/WView.h"
#include "mainwindow/pages/data/WFilter.h"
#include "mainwindow/pages/design/DesignPage.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "maintenance/WAttachments.h"
#include "maintenance/WSettings.h"
#include "platform/db/RecordSet.h"
#include "printing/WPrint.h"
#include "printing/WPrintPreview.h"
#include "records/RecordModel.h"
#include "records/WRecordEditor.h"
#include "report/preview/PrintPreview.h"
#include "scripting/WExtrasEditor.h"
#include "transfer/WExport.h"
#include "controls/chrome/PushButtonFixed.h"
#include "schema/DatabaseExtensions.h"
#include "platform/db/SQLite3Database.h"
#include "tests/mainwindow/DataTestSupport.h"
#include "tests/support/PreviewSettle.h"

namespace log_feeds_test {

constexpr qint64 kRows = 20000;

const QString kSchema = QStringLiteral(
    "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER);"
    "CREATE TABLE u(b);"
    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1)"
    " INSERT INTO t SELECT i, 'item ' || i, i %% 10 FROM c;")
                            .arg(kRows)
                            .replace(QStringLiteral("%%"), QStringLiteral("%"));

void fillAll(DataFixture& d) {
    for (int i = 0; i < 100000 && d.page().filling(); ++i) d.page().fillSlice();
}

// The grid painted where it stands: its cells are read as a person sees them.
void paintAt(DataFixture& d, qint64 top) {
    d.grid()->SetScrollbarValues(-1, top);
    d.grid()->grab();
}

// The tree selects t (TABLES' first row), then u, then t again; t is read to its end, sorted
// and painted at its top and bottom.
TEST(MainWindowLogFeeds, ATableSelectedOnTheDataPageLogsNoneOfItsReads) {
    DataFixture d;
    d.open(kSchema);
    const QString before = MainWindowFixture::logText(d.w);
    for (int row : {1, 2, 1}) {
        d.tree()->setListIndex(row);
        paintAt(d, 0);
        fillAll(d);
    }
    ASSERT_TRUE(d.query());
    ASSERT_EQ(d.query()->Name, "t");
    ASSERT_EQ(d.grid()->RowCount(), kRows);
    paintAt(d, kRows - 30);
    d.grid()->SortBy("name", false);
    fillAll(d);
    paintAt(d, kRows / 2);
    EXPECT_EQ(d.text(0, 0), "9999") << "the rows are shown";
    const QString added = MainWindowFixture::logText(d.w).mid(before.size());
    EXPECT_EQ(added, "") << added.left(2000).toStdString();
}

// The look for a startup note once the window shows, the schema tree made again after a
// change, and a table's details on the Design page.
TEST(MainWindowLogFeeds, TheSchemaTreeDetailsAndStartupNoteLogNoneOfTheirReads) {
    DataFixture d;
    d.open(kSchema);
    QApplication::processEvents();  // the startup note is looked for from a timer
    const QString before = MainWindowFixture::logText(d.w);
    EXPECT_FALSE(before.contains("sqlite_master")) << before.toStdString();
    d.w->DoPanelDesign();
    d.w->StructModifiedCallback(1);
    d.w->DesignListbox()->setListIndex(1);
    d.w->DesignListbox()->setListIndex(2);
    const QString added = MainWindowFixture::logText(d.w).mid(before.size());
    EXPECT_EQ(added, "") << added.left(2000).toStdString();
}

// The text the user ran is logged once; reading the rest of its result and a far jump
// behind the kept rows (the query run again) add nothing.
TEST(MainWindowLogFeeds, TheSQLPageLogsTheUsersTextOnceAndNotItsReadsOfTheResult) {
    DataFixture d;
    d.open(kSchema);
    d.w->DoPanelSQL();
    SQLPage& page = d.w->sqlPage();
    const QString text = QStringLiteral("SELECT * FROM t WHERE qty >= 0");
    page.setEditorText(text);
    d.w->SQLExecuteButton()->click();
    ASSERT_TRUE(page.mSQLQuery);
    page.mSQLQuery->rs->SetWindowBytes(64 * 1024);
    for (int i = 0; i < 100000 && page.filling(); ++i) page.fillSlice();
    ASSERT_EQ(d.w->SQLListBox()->RowCount(), kRows);
    QString cell;
    Color colour;
    qint64 dx = 0, dy = 0;
    QImage picture;
    page.SQLListBox_GetData(kRows / 4, 1, 92, cell, colour, dx, dy, picture);
    for (int i = 0; i < 100000 && page.walking(); ++i) page.walkSlice();
    page.SQLListBox_GetData(kRows / 4, 1, 92, cell, colour, dx, dy, picture);
    EXPECT_EQ(cell, QStringLiteral("item %1").arg(kRows / 4 + 1)) << "the far row was reached";
    const QString log = MainWindowFixture::logText(d.w);
    EXPECT_EQ(log.count(text), 1) << log.right(2000).toStdString();
    EXPECT_EQ(log.count(QStringLiteral("FROM t")), 1) << log.right(2000).toStdString();
}

// ---- the windows opened over the main window ----------------------------------------------

const QString kWindowsSchema = QStringLiteral(
    "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER);"
    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300)"
    " INSERT INTO t SELECT i, 'item ' || i, i FROM c;"
    "CREATE TABLE u(x);"
    "CREATE VIEW v AS SELECT name FROM t;"
    "CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);"
    "INSERT INTO tabloria_extras VALUES ('counts', 'SELECT count(*) FROM t;', 'SQL');");

// The next window the program runs modally is handed to look, then closed unsaved.
template <typename Window>
void answerWith(DataFixture& d, std::function<void(Window&)> look) {
    d.f.ui.dialogAnswers.push_back([look](QDialog* dialog) {
        auto* window = dynamic_cast<Window*>(dialog);
        EXPECT_NE(window, nullptr) << "another window was run";
        if (window) look(*window);
        return int(QDialog::Rejected);
    });
}

// Each window opened as the user opens it, looked through and left without saving.
TEST(MainWindowLogFeeds, WindowsOpenedOverTheMainWindowLogNoneOfTheirReads) {
    DataFixture d;
    d.open(kWindowsSchema);
    Wiring::WireWindows();  // the program's record editor, designers and print window
    QApplication::processEvents();
    ASSERT_TRUE(d.show("t"));
    const struct {
        const char* window;
        std::function<void()> walk;
    } kCases[] = {
        {"record editor on a new row, stepped through the rows",
         [&] {
             answerWith<WRecordEditor>(d, [](WRecordEditor& e) {
                 for (const char* step : {"F", "N", "N", "L", "P"}) e.RecordActionBar_CustomButtonPressed(step);
                 e.CancelButton_Action();
             });
             d.page().DataActionBar_AddButtonPressed();
         }},
        {"record editor on the first row (Edit Record)",
         [&] {
             answerWith<WRecordEditor>(d, [](WRecordEditor& e) { e.CancelButton_Action(); });
             MainWindowHooks::instance().RecordEditor(*d.w, "t", "-1");
         }},
        {"query filter window",
         [&] {
             answerWith<WFilter>(d, [](WFilter& f) { f.CancelButton_Action(); });
             d.page().DataFiltersActionBar_AddButtonPressed();
         }},
        {"table designer, a column removed (the copy's preview)",
         [&] {
             answerWith<WTable>(d, [](WTable& t) {
                 t.TableListbox()->selectRow(2);
                 t.TableActionBar_RemoveButtonPressed();
                 EXPECT_FALSE(t.previewText().isEmpty());
                 t.CancelButton_Action();
             });
             d.w->designPage().DoModifyStruct("t", 1, QString());
         }},
        {"index designer",
         [&] {
             answerWith<WIndex>(d, [](WIndex& i) {
                 i.TablePopup->setCurrentText("u");
                 i.TablePopup->setCurrentText("t");
                 i.CancelButton_Action();
             });
             d.w->designPage().DoDesignActionButton(3);
         }},
        {"trigger designer",
         [&] {
             answerWith<WTrigger>(d, [](WTrigger& t) {
                 t.TablePopup->setCurrentText("u");
                 t.CancelButton_Action();
             });
             d.w->designPage().DoDesignActionButton(4);
         }},
        {"view designer on v",
         [&] {
             answerWith<WView>(d, [](WView& v) { v.CancelButton_Action(); });
             d.w->designPage().DoModifyStruct("v", 2, QString());
         }},
        {"saved SQL editor",
         [&] {
             answerWith<WExtrasEditor>(d, [](WExtrasEditor& e) { e.CancelButton_Action(); });
             d.w->designPage().DoModifyStruct("counts", 6, "1");
         }},
        {"database settings",
         [&] {
             answerWith<WSettings>(d, [](WSettings& s) { s.CancelButton_Action(); });
             MainWindowHooks::instance().RunMaintenanceCommand(*d.w, "DatabaseSettings");
         }},
        {"attachments",
         [&] {
             answerWith<WAttachments>(d, [](WAttachments& a) { a.reject(); });
             MainWindowHooks::instance().RunMaintenanceCommand(*d.w, "DatabaseAttachments");
         }},
        {"print window and its preview, pages turned",
         [&] {
             answerWith<WPrint>(d, [&d](WPrint& print) {
                 for (int row = 0; row < print.TablesListbox->rowCount(); ++row)
                     if (print.TablesListbox->item(row, 0)->text() == "t") print.TablesListbox->selectRow(row);
                 answerWith<WPrintPreview>(d, [](WPrintPreview& preview) {
                     preview.show();
                     settlePreview(preview.ReportPreview);
                     preview.ReportPreview->GoTo_LastPage();
                     preview.ReportPreview->GoTo_FirstPage();
                     settlePreview(preview.ReportPreview);
                     preview.close();
                 });
                 print.DoPrint();
             });
             d.w->FilePrint_Action();
         }},
    };
    for (const auto& c : kCases) {
        const std::size_t asked = d.f.ui.askedOf("dialog").size();
        const QString before = MainWindowFixture::logText(d.w);
        c.walk();
        EXPECT_GT(d.f.ui.askedOf("dialog").size(), asked) << c.window << ": the window was opened";
        const QString added = MainWindowFixture::logText(d.w).mid(before.size());
        EXPECT_TRUE(added.isEmpty()) << c.window << " logged:\n" << added.left(2000).toStdString();
    }
}

// What the user confirms in those windows is logged as before: a new row, a table's change.
TEST(MainWindowLogFeeds, WhatTheUserSavesInTheWindowsIsLogged) {
    DataFixture d;
    d.open(kWindowsSchema);
    Wiring::WireWindows();
    QApplication::processEvents();
    ASSERT_TRUE(d.show("t"));
    d.f.ui.dialogAnswers.push_back([](QDialog* dialog) {
        auto* e = dynamic_cast<WRecordEditor*>(dialog);
        if (!e) return 0;
        e->model().setText(1, "typed");
        e->SaveButton_Action();
        return int(QDialog::Accepted);
    });
    d.page().DataActionBar_AddButtonPressed();
    QString log = MainWindowFixture::logText(d.w);
    EXPECT_TRUE(log.contains("INSERT INTO \"t\"")) << log.toStdString();
    EXPECT_FALSE(log.contains("last_insert_rowid")) << log.toStdString();

    d.f.ui.dialogAnswers.push_back([](QDialog* dialog) {
        auto* t = dynamic_cast<WTable*>(dialog);
        if (!t) return 0;
        t->TableListbox()->selectRow(2);
        t->TableActionBar_RemoveButtonPressed();
        t->SaveButton_Action();
        return int(QDialog::Accepted);
    });
    d.w->designPage().DoModifyStruct("t", 1, QString());
    log = MainWindowFixture::logText(d.w);
    EXPECT_EQ(d.toolNumber("SELECT count(*) FROM pragma_table_info('t');"), 2);
    EXPECT_TRUE(log.contains("DROP TABLE \"t\"")) << log.toStdString();
    EXPECT_FALSE(log.contains("PRAGMA foreign_keys;")) << log.toStdString();
}

// What the user confirms over the main window is logged (the copy of a table, the ATTACH of
// a keyed file); what the commands and windows read or set for themselves to get there is
// not (the table's statement, its columns, the key setting, the temporary objects and the
// sorts' store looked at before a keyed file is attached, the export window's table list).
TEST(MainWindowLogFeeds, CommandsOverTheWindowLogWhatTheUserConfirmsNotTheirOwnReads) {
    DataFixture d;
    d.open(kWindowsSchema);
    d.w->db->SQLExecute("PRAGMA foreign_keys = ON;");
    Wiring::WireWindows();
    QApplication::processEvents();
    ASSERT_TRUE(d.show("t"));
    const QString keyed = d.f.file("keyed.db");
    {
        SQLite3Database made(keyed);
        made.SetEncryptionKey(DatabaseKey{"k3y", false, QString()});
        ASSERT_TRUE(made.CreateDatabaseFile());
        made.SQLExecute("CREATE TABLE s(v);");
    }
    const struct {
        const char* what;
        std::function<void()> run;
        QStringList logged;   // each is in what the command added to the log
        QStringList unlogged; // none is
    } cases[] = {
        {"Duplicate Table",
         [&] {
             d.f.answerPrompt(QStringLiteral("t_copy"));
             d.w->designPage().DuplicateTable("t");
             EXPECT_EQ(d.toolNumber("SELECT count(*) FROM t_copy;"), 300);
         },
         {"CREATE TABLE \"t_copy\"", "INSERT INTO \"t_copy\""},
         {"sqlite_master", "pragma_table_list", "table_xinfo", "pragma_index_list", "foreign_keys"}},
        {"Database > Attachments, a keyed file attached",
         [&] {
             d.f.ui.dialogAnswers.push_back([&keyed](QDialog* dialog) {
                 auto* window = dynamic_cast<WAttachments*>(dialog);
                 if (!window) return 0;
                 window->ChosenFile = keyed;
                 window->NameField->setText("k");
                 window->KeyField->setText("k3y");
                 window->AttachButton->click();
                 return 0;
             });
             MainWindowHooks::instance().RunMaintenanceCommand(*d.w, "DatabaseAttachments");
             EXPECT_TRUE(d.f.ui.askedOf("message").empty()) << d.f.ui.askedOf("message").front().text.toStdString();
             EXPECT_EQ(DatabaseExtensions::SQLString(*d.w->db, "SELECT count(*) FROM pragma_database_list WHERE name = 'k';"),
                       "1");
         },
         {"ATTACH DATABASE"},
         {"temp.sqlite_master", "temp_store", "k3y"}},
        {"the export window of the Data page",
         [&] {
             d.page().DataActionBar_CustomButtonPressed("ExportRecordSet");
             const QList<WExport*> windows = d.w->findChildren<WExport*>();
             ASSERT_EQ(windows.size(), 1);
             EXPECT_GT(windows[0]->TablePopup->count(), 0) << "the table list was read";
             windows[0]->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
         {},
         {"sqlite_master", "SELECT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = MainWindowFixture::logText(d.w);
        c.run();
        const QString added = MainWindowFixture::logText(d.w).mid(before.size());
        for (const QString& text : c.logged) EXPECT_TRUE(added.contains(text)) << text.toStdString() << " in:\n" << added.toStdString();
        for (const QString& text : c.unlogged)
            EXPECT_FALSE(added.contains(text, Qt::CaseInsensitive)) << text.toStdString() << " in:\n" << added.toStdString();
    }
}

}  // namespace log_feeds_test
