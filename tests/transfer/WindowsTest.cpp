// The export and import windows driven as a user drives them: presets, the table choice,
// the suggested file name, Export and Import through the file choosers and message boxes
// of the test's UiService, and the trace resumed once whichever way the window goes.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <unistd.h>

#include "editors/SQLiteEditField.h"
#include "tests/support/TestUiService.h"
#include "tests/transfer/TransferTestSupport.h"
#include "transfer/RowDropTable.h"
#include "transfer/WExport.h"
#include "transfer/WImport.h"
#include "schema/DatabaseExtensions.h"

using namespace TransferTest;

namespace {

// A row dragged as the mouse does it: the press on the row from, then the drop on the row
// onto (-1: below the last row). The drag between the two runs in the platform's own loop,
// which the offscreen platform has not got, so the drop is handed to the list as that loop
// hands it over.
void dragRow(QTableWidget& list, int from, int onto) {
    // The callers hold a plain QTableWidget, while dropAt belongs to RowDropTable. A failed ASSERT
    // leaves only this helper, so the calling test runs on and fails at its own checks of the row
    // order.
    auto* table = dynamic_cast<RowDropTable*>(&list);
    ASSERT_NE(table, nullptr);
    QWidget* viewport = list.viewport();
    const int lastColumn = list.columnCount() - 1;  // the text, not a tick or an arrow
    // visualRect gives viewport coordinates, which is why the mouse events go to the viewport and
    // not to the list. The window must be shown first, so that the rows have been laid out.
    const auto centre = [&](int row) { return list.visualRect(list.model()->index(row, lastColumn)).center(); };
    // dropAt takes nothing but a point, so the row to be moved has to be known from this press.
    // The release keeps the button from staying down for the next drag.
    QTest::mousePress(viewport, Qt::LeftButton, {}, centre(from));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(from));
    // Two row heights under the last centre is past the last row's lower edge. With three rows 30
    // high that centre is near 75 and the point near 135; the ASSERT below makes sure the viewport
    // reaches that far.
    const QPoint below = centre(list.rowCount() - 1) + QPoint(0, 2 * list.rowHeight(0));
    const QPoint at = onto >= 0 ? centre(onto) : below;
    ASSERT_LT(at.y(), viewport->height());
    table->dropAt(at);
}

// Reads one column from top to bottom, without the blanks around each text. Each cell must hold an
// item, since item() returns null for an empty cell and is used here unchecked.
QStringList column(const QTableWidget& list, int c) {
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row) texts << list.item(row, c)->text().trimmed();
    return texts;
}

// Gives each test a small database of its own, an open connection to it and a TestUiService that
// supplies the answers a user would give. Answers are queued before the action that asks for them,
// and the questions asked pile up in mUi for the whole test. The members are destroyed in reverse
// order, so the connection goes before the folder that holds its file.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPath = mDir.file("inventory.sqlite");
        // The data are picked for quoting: one table has a quote in its name and one value has
        // quotes inside. The view is there to be told apart from the two tables.
        ASSERT_TRUE(sqlite3(mPath, "CREATE TABLE items(id INTEGER, name TEXT);"
                                  "INSERT INTO items VALUES (1, 'bolt'), (2, 'nut \"m4\"');"
                                  "CREATE TABLE \"Odd\"\"name\"(x); CREATE VIEW v AS SELECT 1;"));
        mDb = open(mPath);
    }
    WExport::Setup exportSetup(const QString& table = {}, const QString& query = {}) {
        // The last member counts the calls that resume the trace. It captures the fixture, so a
        // window made from this setup must not outlive the test.
        return {mDb.get(), TextEncoding::utf8(), "inventory.sqlite", table, query, {}, [this] { ++mResumed; }};
    }

    TestSupport::TempDir mDir;
    QString mPath;
    std::unique_ptr<SQLite3Database> mDb;
    TestUiService mUi;
    // Adds up over all windows of a test: three windows that are each finished once leave 3.
    int mResumed = 0;
};

TEST_F(WindowsTest, ExportOpensOnTheFirstTableWithCsvPresetsAndSuggestsTheFileName) {
    WExport w(exportSetup(), nullptr);
    // Odd"name was created after items yet comes first, as an upper-case O sorts before a
    // lower-case i in byte order.
    EXPECT_EQ(w.TablePopup->currentText(), "Odd\"name");
    // The quote inside the name is doubled, which is how SQL writes it within a quoted identifier.
    EXPECT_EQ(w.QuerySQL->text(), "SELECT * FROM \"Odd\"\"name\";");
    // Two rows for two tables: the view v gets no row in this list.
    EXPECT_EQ(w.TablesListbox->rowCount(), 2);
    EXPECT_EQ(w.TablesListbox->item(1, 0)->checkState(), Qt::Checked);
    // A dump restores the whole database unless the user leaves something out.
    for (QCheckBox* box : {w.CheckCreateTables, w.CheckData, w.CheckViews, w.CheckIndexes, w.CheckTriggers})
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    struct Case {
        int format;
        QString separator, wrap, escape, extension;
    };
    // CSV comes last because the window opens on it: a combo box sends no change signal when set
    // to the index it already has, so as the first case it would test no switch. It also leaves
    // CSV chosen for the file name checked further down.
    for (const Case& c : QList<Case>{{WExport::kTab, "\\t", "", "", ".tab"},
                                     {WExport::kSQL, "\\t", "", "", ".sql"},
                                     {WExport::kCustom, ";", "", "", ".txt"},
                                     {WExport::kCSV, ",", "\"", "\"", ".csv"}}) {
        w.FormatPopup->setCurrentIndex(c.format);
        // The field shows a tab as the two characters backslash and t, not as a tab character.
        EXPECT_EQ(w.SeparatorField->text(), c.separator);
        EXPECT_EQ(w.WrapField->text(), c.wrap);
        EXPECT_EQ(w.EscapeField->text(), c.escape);
        EXPECT_EQ(w.ComputeExtension(), c.extension);
        // The window has not been shown, so isVisible() would be false for every child.
        // isVisibleTo asks whether the list would appear once the window does.
        EXPECT_EQ(w.TablesListbox->isVisibleTo(&w), c.format == WExport::kSQL);
    }
    // Action 2 takes the ticks away; the next test uses it to leave no table for a dump.
    w.TablesListbox_ContextualMenuAction(2);
    EXPECT_EQ(w.TablesListbox->item(0, 0)->checkState(), Qt::Unchecked);
    mUi.fileAnswers.push_back(QString());  // the save dialog cancelled: nothing happens
    w.ExportButton_Action();
    ASSERT_EQ(mUi.askedOf("save").size(), 1u);
    // The suggestion is the database's name, inventory.sqlite, with its suffix replaced by that of
    // the current format, CSV after the loop.
    EXPECT_EQ(mUi.askedOf("save")[0].detail, "inventory.csv");
    EXPECT_EQ(mResumed, 0);

    // The table is found whatever its case and shown as the database spells it. A query handed
    // over takes the place of the generated SELECT *.
    WExport named(exportSetup("ITEMS", "SELECT name FROM items;"), nullptr);
    EXPECT_EQ(named.TablePopup->currentText(), "items");
    EXPECT_EQ(named.QuerySQL->text(), "SELECT name FROM items;");
}

TEST_F(WindowsTest, ExportWritesTheFileOrTheClipboardAndResumesTheTraceOnce) {
    const QString out = mDir.file("items.csv");
    {
        WExport w(exportSetup("items"), nullptr);
        w.show();
        mUi.fileAnswers.push_back(out);
        w.ExportButton_Action();
        // CSV wraps each field, names and numbers included, and doubles a quote inside: nut "m4"
        // becomes "nut ""m4""". The raw bytes are compared, so the LF line ends count too.
        EXPECT_EQ(readFile(out), QByteArray("\"id\",\"name\"\n\"1\",\"bolt\"\n\"2\",\"nut \"\"m4\"\"\"\n"));
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(mResumed, 1);
        // The export has already closed the window and resumed the trace; closing it again must
        // not resume it a second time.
        w.close();
        EXPECT_EQ(mResumed, 1);
    }
    {
        WExport w(exportSetup("items"), nullptr);
        w.FormatPopup->setCurrentIndex(WExport::kTab);
        // Index 4 is CR LF, seen as \r\n in the clipboard text below.
        w.NewLinePopup->setCurrentIndex(4);
        w.ExportToClipboard->setChecked(true);
        w.ExportButton_Action();
        // The tab format has no wrap set, so plain values stay bare, but the value with quotes in
        // it is still wrapped and its quotes doubled. Otherwise it could not be read back
        // unchanged.
        EXPECT_EQ(QApplication::clipboard()->text(), "id\tname\r\n1\tbolt\r\n2\t\"nut \"\"m4\"\"\"\r\n");
    }
    {
        // A failing query: the engine's message, no file, the window back.
        WExport w(exportSetup("items"), nullptr);
        w.show();
        w.QuerySQL->setText("SELECT * FROM nowhere;");
        const QString none = mDir.file("none.csv");
        mUi.fileAnswers.push_back(none);
        w.ExportButton_Action();
        EXPECT_FALSE(QFile::exists(none));
        EXPECT_TRUE(w.isVisible());
        ASSERT_FALSE(mUi.askedOf("message").empty());
        EXPECT_TRUE(mUi.askedOf("message").back().text.contains("no such table"));
        // No table ticked for a dump: said so, the window stays.
        w.FormatPopup->setCurrentIndex(WExport::kSQL);
        w.TablesListbox_ContextualMenuAction(2);
        w.ExportToClipboard->setChecked(true);
        // Called directly, since the button's handler does not hand the status to the test. With
        // the clipboard ticked no file is asked for, so no answer is queued.
        EXPECT_EQ(w.DoExportAction().status, TransferResult::Failed);
        EXPECT_TRUE(w.isVisible());
        w.CancelButton_Action();
    }
    // One for each of the three windows: the shown one that exported, the one never shown, and the
    // one that failed twice and was then cancelled.
    EXPECT_EQ(mResumed, 3);
}

// Export onto the database being exported, by its name, through a link or a hard link, in
// both formats: refused with a message that says so, the database byte for byte, the window
// back.
TEST_F(WindowsTest, ExportOntoTheOpenDatabaseIsRefused) {
    const QString link = mDir.file("link.csv");
    const QString hard = mDir.file("hard.sql");
    ASSERT_TRUE(QFile::link(mPath, link));
    // A symbolic link can be resolved to the database's path, but a hard link is an equal second
    // name for the same file. Its path says nothing about the database; only the file's identity
    // does.
    ASSERT_EQ(::link(QFile::encodeName(mPath).constData(), QFile::encodeName(hard).constData()), 0);
    // Read while the connection is open, so whatever opening did to the file is already part of
    // the bytes compared.
    const QByteArray before = readFile(mPath);
    const struct {
        const char* name;
        QString target;
        int format;
    } cases[] = {
        {"the database", mPath, WExport::kCSV},
        {"a link to it", link, WExport::kCSV},
        {"a hard link, as SQL", hard, WExport::kSQL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the boxes of the case before, so that exactly one message can be demanded of this
        // one.
        mUi.asked.clear();
        WExport w(exportSetup("items"), nullptr);
        w.show();
        w.FormatPopup->setCurrentIndex(c.format);
        mUi.fileAnswers.push_back(c.target);
        w.ExportButton_Action();
        EXPECT_TRUE(w.isVisible());
        const auto told = mUi.askedOf("message");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].text.contains("is (or leads to) a database this program has open"))
            << told[0].text.toStdString();
        EXPECT_EQ(readFile(mPath), before);
        w.CancelButton_Action();
    }
}

TEST_F(WindowsTest, DraggedTableRowsSetTheDumpOrderAndTakeTheirTicksAlong) {
    // Done before the window is made, so that it lists all three tables. Odd"name needs a row as
    // well: without one the dump has no INSERT for it and the order check at the end would compare
    // with -1.
    ASSERT_TRUE(sqlite3(mPath, "CREATE TABLE zeta(z); INSERT INTO zeta VALUES (3); INSERT INTO \"Odd\"\"name\" VALUES (7);"));
    WExport w(exportSetup(), nullptr);
    // The list appears only in the SQL format, and dragRow needs it laid out, hence the format and
    // show() before any drag.
    w.FormatPopup->setCurrentIndex(WExport::kSQL);
    w.show();
    QTableWidget& list = *w.TablesListbox;
    ASSERT_EQ(column(list, 1), (QStringList{"Odd\"name", "items", "zeta"}));
    list.item(1, 0)->setCheckState(Qt::Unchecked);  // items: left out of the dump

    struct Case {
        int from, onto;
        QStringList names;
        QList<Qt::CheckState> ticks;
    };
    // Each case starts from the order the one before left. A row dropped on another takes that
    // row's place: 2 onto 0 moves zeta to the top, 0 onto 2 moves it back to the end, 1 onto 1
    // changes nothing, and -1 sends the first row to the end. The missing tick must stay with
    // items throughout.
    for (const Case& c : QList<Case>{
             {2, 0, {"zeta", "Odd\"name", "items"}, {Qt::Checked, Qt::Checked, Qt::Unchecked}},
             {0, 2, {"Odd\"name", "items", "zeta"}, {Qt::Checked, Qt::Unchecked, Qt::Checked}},
             {1, 1, {"Odd\"name", "items", "zeta"}, {Qt::Checked, Qt::Unchecked, Qt::Checked}},
             {0, -1, {"items", "zeta", "Odd\"name"}, {Qt::Unchecked, Qt::Checked, Qt::Checked}},
         }) {
        SCOPED_TRACE(testing::Message() << c.from << " onto " << c.onto);
        const QString dragged = list.item(c.from, 1)->text();
        dragRow(list, c.from, c.onto);
        EXPECT_EQ(column(list, 1), c.names);
        QList<Qt::CheckState> ticks;
        for (int row = 0; row < list.rowCount(); ++row) ticks << list.item(row, 0)->checkState();
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(list.item(list.currentRow(), 1)->text(), dragged);  // still chosen at its new place
    }

    w.ExportToClipboard->setChecked(true);
    w.ExportButton_Action();
    ASSERT_FALSE(w.isVisible());  // done
    const QString dump = QApplication::clipboard()->text();
    // indexOf gives -1 for a text that is absent. That is why the ASSERT_GE lines come before the
    // comparisons: a missing zeta would otherwise count as coming first.
    const auto at = [&](const QString& text) { return dump.indexOf(text); };
    EXPECT_EQ(at("CREATE TABLE items"), -1);
    ASSERT_GE(at("CREATE TABLE zeta"), 0);
    EXPECT_LT(at("CREATE TABLE zeta"), at("CREATE TABLE \"Odd\"\"name\""));
    ASSERT_GE(at("INSERT INTO \"zeta\""), 0);
    EXPECT_LT(at("INSERT INTO \"zeta\""), at("INSERT INTO \"Odd\"\"name\""));
    EXPECT_EQ(at("INSERT INTO \"items\""), -1);
}

// Adds import windows on the same database, and a record of the changes they report.
class ImportWindowTest : public WindowsTest {
protected:
    // Each call writes the same data.csv anew, so a window from an earlier call must be done with
    // its file before the next is set up.
    WImport::Setup importSetup(const QByteArray& contents) {
        const QString file = mDir.file("data.csv");
        writeFile(file, contents);
        return {mDb.get(), file, TextEncoding::utf8(), [this] { ++mResumed; }, [this](int kind) { mModified << kind; }};
    }
    // Hides the free function of the same name inside this class, so the body needs the :: to
    // reach it.
    static QStringList column(const WImport& w, int c) { return ::column(*w.MapListbox, c); }
    // After an import: one new box saying report (a done import always says what it did).
    void expectReport(size_t boxesBefore, const QString& report) {
        const auto messages = mUi.askedOf("message");
        if (report.isEmpty()) {
            EXPECT_EQ(messages.size(), boxesBefore);
        } else {
            ASSERT_EQ(messages.size(), boxesBefore + 1);
            EXPECT_EQ(messages.back().text, report);
        }
    }
    QList<int> mModified;
};

TEST_F(ImportWindowTest, TheMapPairsFileColumnsWithTableColumns) {
    WImport w(importSetup("a,b,c\n1,\"x\ny\",3\n"), nullptr);
    // Without a target table there is nothing to pair, so the map stays empty although the file is
    // there.
    EXPECT_EQ(w.MapListbox->rowCount(), 0);
    EXPECT_EQ(w.EncodingPopup->currentText(), "UTF-8");
    EXPECT_EQ(w.SeparatorField->text(), ",");
    EXPECT_EQ(w.WrapField->text(), "\"");
    EXPECT_EQ(w.EscapeField->text(), "");

    w.TablesPopup->setEditText("fresh");
    // Column 0 shows a sample from the first data line and column 2 the target name. While the
    // first row counts as data, a new table gets numbered names.
    EXPECT_EQ(column(w, 0), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(column(w, 2), (QStringList{"column1", "column2", "column3"}));
    w.FirstRowCheck->setChecked(true);
    // The header has moved from the samples to the names, and the next record is the sample. Its
    // quoted field spans two lines; the map shows it without the line break.
    EXPECT_EQ(column(w, 0), (QStringList{"1", "xy", "3"}));
    EXPECT_EQ(column(w, 2), (QStringList{"a", "b", "c"}));

    w.TablesPopup->setEditText("items");  // an existing table of two columns
    EXPECT_EQ(column(w, 2), (QStringList{"id", "name", ""}));
    // The file has three columns and items only two, so the third has no target and is left out.
    EXPECT_FALSE(w.takesPart(2));

    const int before = w.refreshes;
    w.FormatPopup->setCurrentIndex(WImport::kTab);
    // A preset may fill several fields, yet the preview must be read again just once.
    EXPECT_EQ(w.refreshes, before + 1);
    EXPECT_EQ(w.SeparatorField->text(), "\\t");
    EXPECT_EQ(w.WrapField->text(), "\"");  // what the export without a wrap quotes, read back
    w.FormatPopup->setCurrentIndex(WImport::kCSV);

    w.MapListbox_CellClick(0, 1);
    EXPECT_FALSE(w.takesPart(0));
    w.MapListbox_CellClick(0, 1);
    EXPECT_TRUE(w.takesPart(0));
    w.show();
    dragRow(*w.MapListbox, 1, 0);  // a drop swaps the target names, the rows stay
    EXPECT_EQ(column(w, 0), (QStringList{"1", "xy", "3"}));
    EXPECT_EQ(column(w, 2), (QStringList{"name", "id", ""}));
    w.RegExSearchField->setText("x");
    // A change in the search field pairs the map afresh: the names are back in the table's order
    // and the swap is gone.
    EXPECT_EQ(column(w, 2), (QStringList{"id", "name", ""}));
}

TEST_F(ImportWindowTest, ImportAddsTheRowsAndANewTableOrComesBackWithTheError) {
    {
        WImport w(importSetup("name,qty\nwasher,5\nnut,NULL\n"), nullptr);
        w.show();
        w.FirstRowCheck->setChecked(true);
        w.TablesPopup->setEditText("stock");
        w.ImportButton_Action();
        EXPECT_FALSE(w.isVisible());
        // The bare word NULL in the file arrives as a real NULL, not as text.
        EXPECT_EQ(rows(*mDb, "SELECT name, qty FROM stock;"), (QList<QStringList>{{"washer", "5"}, {"nut", "<null>"}}));
        EXPECT_EQ(mModified, QList<int>{1});
        EXPECT_EQ(mResumed, 1);
    }
    {
        WImport w(importSetup("a,b\n1,2\n3,4\n5,6\n7,\"x\n"), nullptr);
        w.show();
        w.FirstRowCheck->setChecked(true);
        w.TablesPopup->setEditText("broken");
        w.ImportButton_Action();
        EXPECT_TRUE(w.isVisible());
        ASSERT_FALSE(mUi.askedOf("message").empty());
        EXPECT_TRUE(mUi.askedOf("message").back().text.startsWith("Error in Line 5 (field number: 2)"));
        // Three good rows come before the bad one, yet neither they nor the new table may remain
        // after the failure.
        EXPECT_FALSE(DatabaseExtensions::TableExists(*mDb, "broken"));
        w.TablesPopup->setEditText("");
        w.ImportButton_Action();
        EXPECT_EQ(mUi.askedOf("message").back().text, "Please specify a valid table name where to import data.");
        w.CancelButton_Action();
    }
    EXPECT_EQ(mResumed, 2);
}

// The map has a row for every column of the file, however long its first data line is, and
// the lines of another width are listed after the import.
TEST_F(ImportWindowTest, ARaggedFileKeepsEveryColumnAndReportsItsShortAndLongLines) {
    const struct {
        const char* table;
        QByteArray file;
        bool headers;
        QStringList targets;
        QList<QStringList> rows;
        QString report;
    } cases[] = {
        {"ragged", "a,b,c\n1,2\n3,4,5,6\n7,8,9\n", true, {"a", "b", "c"},
         {{"1", "2", "", ""}, {"3", "4", "5", "6"}, {"7", "8", "9", ""}},
         "Imported 3 rows into ragged.\n\n"
         "Lines with fewer than 3 fields (the missing fields were left empty): 2.\n"
         "Lines with more than 3 fields (the extra fields went into the added column column4): 3."},
        // Longer than its header: every field lands, in columns named as unnamed ones are.
        {"longer", "a,b\n3,4,5,6\n", true, {"a", "b"}, {{"3", "4", "5", "6"}},
         "Imported 1 row into longer.\n\n"
         "Lines with more than 2 fields (the extra fields went into the added columns column3, column4): 2."},
        {"trailing", "x,y,z\n1,2,", false, {"column1", "column2", "column3"}, {{"x", "y", "z"}, {"1", "2", ""}},
         "Imported 2 rows into trailing."},
        {"headerless", "1,2\n3,4,5\n", false, {"column1", "column2", "column3"}, {{"1", "2", ""}, {"3", "4", "5"}},
         "Imported 2 rows into headerless.\n\n"
         "Lines with fewer than 3 fields (the missing fields were left empty): 1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        WImport w(importSetup(c.file), nullptr);
        w.show();
        w.FirstRowCheck->setChecked(c.headers);
        w.TablesPopup->setEditText(QString::fromLatin1(c.table));
        // Checked before the import: the map covers the expected columns, while those added for
        // extra fields, such as column4, are created by the import itself.
        EXPECT_EQ(column(w, 2), c.targets);
        const size_t before = mUi.askedOf("message").size();
        w.ImportButton_Action();
        EXPECT_FALSE(w.isVisible());
        // SELECT * brings in the added columns too. Missing fields must be empty texts, which
        // rows() keeps apart from NULL.
        EXPECT_EQ(rows(*mDb, QStringLiteral("SELECT * FROM \"%1\";").arg(QLatin1String(c.table))), c.rows);
        expectReport(before, c.report);
    }
}

TEST_F(ImportWindowTest, LongRecordsWideHeadersStrayQuotesBlankLinesAndAHeaderAloneImport) {
    QByteArray wide;
    for (int i = 1; i <= 1500; ++i) wide += (i > 1 ? "," : "") + QByteArray("c") + QByteArray::number(i);
    const QByteArray long20k(20 * 1024, 'x');
    // In wide the data line is 1499 commas and a word, so only c1500 is filled; joined with the
    // table's one row, the column list counts 1500. In stray a quote inside a bare field is text,
    // and "abc"def loses just its opening quote. In blank the empty line is a record with one
    // empty field, one short of two.
    const struct {
        const char* table;
        QByteArray file;
        QString check;               // a query on the new table
        QList<QStringList> result;
        QString report;
    } cases[] = {
        {"long", "a,b\n\"" + long20k + "\",1\n", "SELECT length(a), b FROM long;", {{"20480", "1"}},
         "Imported 1 row into long."},
        {"wide", wide + "\n" + QByteArray(1499, ',') + "last\n",
         "SELECT count(*), max(c1500) FROM pragma_table_info('wide'), wide;", {{"1500", "last"}},
         "Imported 1 row into wide."},
        {"stray", "name,height\nbob,5'10\"\n\"abc\"def,1\n", "SELECT name, height FROM stray;",
         {{"bob", "5'10\""}, {"abc\"def", "1"}},
         "Imported 2 rows into stray.\n\nLines with a quote read as text: 2, 3."},
        {"blank", "a,b\n\n1,2\n", "SELECT a, b FROM blank;", {{"", ""}, {"1", "2"}},
         "Imported 2 rows into blank.\n\nLines with fewer than 2 fields (the missing fields were left empty): 2."},
        {"alone", "a,b\n", "SELECT group_concat(name), (SELECT count(*) FROM alone) FROM pragma_table_info('alone');",
         {{"a,b", "0"}}, "Imported 0 rows into alone."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        WImport w(importSetup(c.file), nullptr);
        w.show();
        w.FirstRowCheck->setChecked(true);
        // Counted before the table name is set, since that makes the window read the file for its
        // preview. The same count then serves for the report after the import.
        const size_t before = mUi.askedOf("message").size();
        w.TablesPopup->setEditText(QString::fromLatin1(c.table));
        EXPECT_EQ(mUi.askedOf("message").size(), before) << "the preview reads the file without a complaint";
        w.ImportButton_Action();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(rows(*mDb, c.check), c.result);
        expectReport(before, c.report);
    }
}

}  // namespace
