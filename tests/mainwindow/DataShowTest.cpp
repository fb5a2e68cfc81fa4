// The Data page's tree and showing an object: sections, the grid's columns and rows, the
// query's text, the status line, sorting by the headers, no selection, and the cells.

#include <gtest/gtest.h>

#include "app/prefs/Pref.h"
#include "tests/mainwindow/DataTestSupport.h"

namespace {

// Drives the Data page in a main window and checks what it hands to the grid, the query field, the
// filter header, the status line and the action bars. The tests let the sqlite3 tool build a
// database from a script, open it, and mostly show an object by name before reading cells back.
// Where rows are compared in bulk, the expected ones come from the tool reading the same file, so
// the page is measured against a second reader. open() has to come first, because the window and
// its controls are reached through what it returns.
const char* const kShowSchema =
    "CREATE TABLE people(id INTEGER PRIMARY KEY, name TEXT, b INTEGER, photo BLOB);"
    "INSERT INTO people VALUES (1, 'ann', 3, x'0102'), (2, NULL, 1, NULL), (3, 'cy', 2, x'03');"
    "CREATE TABLE seq(id INTEGER PRIMARY KEY AUTOINCREMENT, v);"
    "INSERT INTO seq(v) VALUES (1);"
    "CREATE VIEW one AS SELECT 'x' AS only;"
    "CREATE VIEW names AS SELECT name, b FROM people;";

// Joins each item's name and kind tag, so a table reads "people/1" and a view "one/2". A section
// that does not exist gives an empty list just as an empty section does, so a test that cares must
// check GetSection itself.
QStringList sectionItems(SourceList* tree, const char* section) {
    QStringList out;
    if (const auto s = tree->GetSection(section))
        for (const auto& child : s->Children) out << child->Name + u'/' + child->Tag.toString();
    return out;
}

TEST(DataShow, TheTreeListsTablesSystemTablesAndViewsInThreeSections) {
    DataFixture d;
    d.open(kShowSchema);
    EXPECT_EQ(sectionItems(d.tree(), "TABLES"), QStringList({"people/1", "seq/1"}));
    // The AUTOINCREMENT column of seq makes the engine create sqlite_sequence, which is listed
    // with kind 9 apart from the user's tables.
    EXPECT_EQ(sectionItems(d.tree(), "SYSTEM"), QStringList({"sqlite_sequence/9"}));
    // The script creates one before names, so this order shows that the items are sorted by name.
    EXPECT_EQ(sectionItems(d.tree(), "VIEWS"), QStringList({"names/2", "one/2"}));
    EXPECT_TRUE(d.tree()->GetSection("TABLES")->Expanded());
    EXPECT_FALSE(d.tree()->GetSection("SYSTEM")->Expanded());
    EXPECT_FALSE(d.tree()->GetSection("VIEWS")->Expanded());

    DataFixture empty;
    empty.open("CREATE TABLE t(a);");
    EXPECT_TRUE(empty.tree()->GetSection("VIEWS")) << "a section without items is there all the same";
    EXPECT_TRUE(sectionItems(empty.tree(), "VIEWS").isEmpty());
}

TEST(DataShow, ATableFillsTheGridItsQueryAndTheStatusLine) {
    DataFixture d;
    d.open(kShowSchema);
    ASSERT_TRUE(d.show("people"));
    EXPECT_EQ(d.grid()->RowCount(), d.toolNumber("SELECT count(*) FROM people;"));
    // Column 0 is the rowid that the page puts in front; id, name, b and photo follow as 1 to 4,
    // which is why name is looked up at 2 and b at 3.
    EXPECT_EQ(d.grid()->ColumnCount(), 5) << "the rowid and four columns";
    EXPECT_EQ(d.grid()->ColumnName(0), "rowid");
    EXPECT_EQ(d.grid()->ColumnName(2), "name");
    EXPECT_EQ(d.sql(), "SELECT rowid, * FROM \"people\" ORDER BY rowid;");
    // The field shows the full query for the reader, while the query that runs fetches row ids
    // alone. Both need the same ORDER BY, or the grid's rows would not match the text above them.
    EXPECT_EQ(d.query()->runSql, "SELECT rowid FROM \"people\" ORDER BY rowid;") << "only the row ids are read";
    // The time between the two checked ends differs from run to run, so only the start and the end
    // of the message are compared.
    EXPECT_TRUE(d.status().startsWith("3 rows and 5 columns in ")) << d.status().toStdString();
    EXPECT_TRUE(d.status().endsWith(" seconds"));
    EXPECT_EQ(d.w->DataHeader()->Title, "FILTERS FOR people");
    EXPECT_TRUE(d.w->DataFiltersActionBar()->AddButtonEnabled);
    ActionBar* bar = d.w->DataActionBar();
    EXPECT_TRUE(bar->AddButtonEnabled);
    EXPECT_FALSE(bar->RemoveButtonEnabled);
    ASSERT_EQ(bar->customButtons.size(), 3u);
    EXPECT_FALSE(bar->customButtons[0]->enabled);
    EXPECT_TRUE(bar->customButtons[1]->enabled);
    EXPECT_TRUE(bar->customButtons[2]->enabled);

    // Each row as the tool reads it.
    const QStringList rows = d.tool("SELECT id, ifnull(name, 'NULL'), b FROM people ORDER BY rowid;");
    // The rowid in column 0 can be compared with id because an INTEGER PRIMARY KEY is an alias of
    // the rowid. The ifnull in the tool's query gives the word the page shows for NULL, so the
    // second row reads "2|NULL|1" on both sides.
    for (int r = 0; r < rows.size(); ++r)
        EXPECT_EQ(d.text(r, 0) + u'|' + d.text(r, 2) + u'|' + d.text(r, 3), rows[r]);
}

TEST(DataShow, SingularFormsAndViewsWithoutRowid) {
    DataFixture d;
    d.open(kShowSchema);
    ASSERT_TRUE(d.show("one", 2));
    EXPECT_TRUE(d.status().startsWith("1 row and 1 column in ")) << d.status().toStdString();
    EXPECT_EQ(d.sql(), "SELECT * FROM \"one\";");
    EXPECT_EQ(d.text(0, 0), "x") << "a view's first column is its own";
    // A view has no row to address, so both the row id and the table name come back empty.
    EXPECT_EQ(d.page().DataListBox_GetRowID(0), "");
    EXPECT_EQ(d.page().DataListBox_GetTableName(), "");
    EXPECT_FALSE(d.w->DataActionBar()->AddButtonEnabled) << "no new rows in a view";

    ASSERT_TRUE(d.show("seq"));
    // The delete runs on the window's own connection, and the table is then shown again so that
    // the count is read anew. With no rows left, the columns are still counted: rowid, id and v
    // make 3.
    d.w->db->SQLExecute("DELETE FROM seq;");
    ASSERT_TRUE(d.show("seq"));
    EXPECT_TRUE(d.status().startsWith("0 rows and 3 columns in ")) << d.status().toStdString();
}

TEST(DataShow, SortingTwiceGivesDescendingAndKeepsTheFilters) {
    DataFixture d;
    d.open(kShowSchema);
    ASSERT_TRUE(d.show("people"));
    // Ids 1, 2 and 3 hold 3, 1 and 2 in b, so ascending order puts id 2 first, which neither rowid
    // order nor descending order would do.
    d.grid()->SortBy("b", true);
    EXPECT_EQ(d.query()->SortBy, " ORDER BY \"b\" ASC");
    // The two spaces belong to the expected text, since the sort clause brings a leading space of
    // its own.
    EXPECT_EQ(d.sql(), "SELECT rowid, * FROM \"people\"  ORDER BY \"b\" ASC;");
    EXPECT_EQ(d.text(0, 0), "2");
    d.grid()->SortBy("b", false);
    EXPECT_EQ(d.query()->SortBy, " ORDER BY \"b\" DESC");
    const QStringList order = d.tool("SELECT id FROM people ORDER BY \"b\" DESC;");
    for (int r = 0; r < order.size(); ++r) EXPECT_EQ(d.text(r, 0), order[r]);
    EXPECT_EQ(d.w->DataHeader()->Title, "FILTERS FOR people") << "a sort does not reset the panel";
}

TEST(DataShow, NoSelectionEmptiesThePanel) {
    DataFixture d;
    d.open(kShowSchema);
    ASSERT_TRUE(d.show("people"));
    d.page().DataSourceListbox_NoSelection();
    EXPECT_FALSE(d.query());
    EXPECT_EQ(d.grid()->RowCount(), 0);
    EXPECT_EQ(d.sql(), "");
    EXPECT_EQ(d.w->DataHeader()->Title, "FILTERS");
    EXPECT_EQ(d.status(), "");
    EXPECT_FALSE(d.w->DataFiltersActionBar()->AddButtonEnabled);
    for (const auto& button : d.w->DataActionBar()->customButtons) EXPECT_FALSE(button->enabled);
    // The header can still ask for a sort when no query exists; it must neither fail nor create
    // one.
    d.grid()->SortBy("b", true);  // nothing shown: nothing happens
    EXPECT_FALSE(d.query());
}

TEST(DataShow, AFailedQueryShowsQueryErrorAndLeavesNoQuery) {
    DataFixture d;
    d.open(kShowSchema);
    EXPECT_FALSE(d.show("missing"));
    EXPECT_FALSE(d.query());
    // Stops the test here when nothing was reported, because back() on an empty list is undefined.
    ASSERT_FALSE(d.f.ui.asked.empty());
    EXPECT_EQ(d.f.ui.asked.back().text, "Query error.");
}

TEST(DataShow, CellsShowRedNullTheBlobIconAndTextCutAfter512) {
    DataFixture d;
    // The precision of %c repeats the character, so the texts are 600, 512 and 511 long: one over
    // the limit, one exactly on it and one just below.
    d.open(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, s TEXT, b BLOB);"
                          "INSERT INTO t VALUES (7, NULL, NULL), (8, printf('%.600c', 'a'), x'00ff'),"
                          " (9, printf('%.512c', 'b'), NULL), (10, printf('%.511c', 'c'), NULL);"));
    ASSERT_TRUE(d.show("t"));
    // With the rowid in column 0 and id in column 1, the text is column 2 and the blob column 3.
    const DataFixture::Cell null = d.cell(0, 2);
    EXPECT_EQ(null.text, "NULL");
    EXPECT_EQ(null.colour, Color(0xFF, 0x00, 0x00));
    EXPECT_FALSE(null.isPicture);
    EXPECT_EQ(d.text(0, 3), "NULL") << "a NULL in a BLOB column is NULL, not the icon";
    const DataFixture::Cell blob = d.cell(1, 3);
    EXPECT_TRUE(blob.isPicture);
    EXPECT_FALSE(blob.picture.isNull());
    EXPECT_EQ(blob.dy, 3);
    EXPECT_EQ(blob.dx, 0);
    EXPECT_EQ(blob.text, "");
    EXPECT_EQ(d.text(1, 2), QString(512, u'a') + "...");
    EXPECT_EQ(d.text(2, 2), QString(512, u'b')) << "not cut, so no dots";
    EXPECT_EQ(d.text(3, 2), QString(511, u'c'));
    EXPECT_EQ(d.text(0, 0), "7");
    d.page().DataSourceListbox_NoSelection();
    EXPECT_EQ(d.text(0, 0), "") << "nothing shown: empty cells";
    EXPECT_EQ(d.status(), "") << "and no message";
}

TEST(DataShow, TheInlineEditingPreferenceDecidesTheGridsStartAndTheButtonFlipsIt) {
    // Only the exact text "1" turns inline editing on; "yes" stands for any other stored value and
    // counts as off.
    for (const char* stored : {"1", "0", "yes"}) {
        SCOPED_TRACE(stored);
        DataFixture d;
        // The preference is stored before the window opens, because it decides the state the grid
        // starts in.
        Pref::Set("ENABLE_INLINE_EDIT", QString::fromLatin1(stored));
        d.open(kShowSchema);
        const bool on = QLatin1String(stored) == QLatin1String("1");
        EXPECT_EQ(d.grid()->PopOverEnabled, on);
        d.page().DataActionBar_CustomButtonPressed("ManagePopover");
        EXPECT_EQ(d.grid()->PopOverEnabled, !on);
        EXPECT_EQ(d.status(), on ? "In-place cell editing off" : "In-place cell editing on");
        // The button writes back "0" or "1" whatever was stored before, so "yes" becomes "1" after
        // the first press.
        EXPECT_EQ(Pref::Get("ENABLE_INLINE_EDIT").toString(), on ? "0" : "1");
        d.page().DataActionBar_CustomButtonPressed("ManagePopover");
        EXPECT_EQ(d.grid()->PopOverEnabled, on);
        EXPECT_EQ(d.status(), on ? "In-place cell editing on" : "In-place cell editing off");
    }
}

TEST(DataShow, WindowsOfOtherFoldersNameTheirHookWhenItIsUnset) {
    DataFixture d;
    d.open(kShowSchema);
    ASSERT_TRUE(d.show("people"));
    // The fixture leaves these hooks unset, and the exception has to carry the hook's name so that
    // the missing connection can be found.
    EXPECT_TRUE(ThrowsUnsetHook([&] { d.page().DataActionBar_AddButtonPressed(); }, "RecordEditor"));
    EXPECT_TRUE(ThrowsUnsetHook([&] { d.page().DataActionBar_CustomButtonPressed("ExportRecordSet"); }, "ShowExport"));
}

}  // namespace

// Unsorted, a table shows its rows in rowid order, also where the engine would rather walk
// a smaller index (which holds every rowid, in the index's order).
TEST(DataShow, UnsortedRowsComeInRowidOrderBesideAnIndex) {
    DataFixture d;
    // The 61 rows have ids 100 to 160. For id 100, qty is 3700 % 11 = 4, and the value 0 first
    // appears at id 110, so the index starts far from the lowest id. The 200-character note makes
    // the table much bigger than its index, which makes the index tempting to walk.
    d.open("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, note TEXT);"
           "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 160)"
           " INSERT INTO t SELECT i, 'item ' || i, (i * 37) % 11, printf('%.200c', 'x') FROM n;"
           "CREATE INDEX t_qty ON t(qty);");
    // Guards the test's own premise: the index begins with 110, 121 and 132, the table with 100,
    // 101 and 102. If both orders agreed, the comparison below would prove nothing.
    ASSERT_NE(d.tool("SELECT group_concat(id) FROM (SELECT id FROM t INDEXED BY t_qty ORDER BY qty LIMIT 3);"),
              d.tool("SELECT group_concat(id) FROM (SELECT id FROM t ORDER BY rowid LIMIT 3);"))
        << "the index's order differs from the rowid order";
    ASSERT_TRUE(d.show("t"));
    const QStringList ids = d.tool("SELECT id FROM t ORDER BY rowid;");
    ASSERT_EQ(d.grid()->RowCount(), ids.size());
    QStringList shown;
    for (qint64 r = 0; r < d.grid()->RowCount(); ++r) shown << d.text(r, 0);
    EXPECT_EQ(shown, ids);
}

// A cell shows its value by its storage class, whatever its column's declared type: a
// BLOB in an untyped or TEXT column is the BLOB icon, text in a BLOB column is text.
TEST(DataShow, CellsShowByTheValuesStorageClass) {
    DataFixture d;
    // Both rows hold the same bytes in the first two columns, x'41' being 'A' and x'4142' being
    // 'AB', so only the storage class tells them apart. Neither TEXT nor BLOB affinity converts
    // these values on insert.
    d.open("CREATE TABLE u(plain, t TEXT, b BLOB);"
           "INSERT INTO u VALUES (x'41', x'4142', 'words'), ('A', 'AB', x'00');");
    ASSERT_TRUE(d.show("u"));
    const DataFixture::Cell blobInPlain = d.cell(0, 1), blobInText = d.cell(0, 2), textInBlob = d.cell(0, 3);
    EXPECT_TRUE(blobInPlain.isPicture) << blobInPlain.text.toStdString();
    EXPECT_TRUE(blobInText.isPicture) << blobInText.text.toStdString();
    EXPECT_FALSE(textInBlob.isPicture);
    EXPECT_EQ(textInBlob.text, "words");
    EXPECT_EQ(d.text(1, 1), "A");
    EXPECT_TRUE(d.cell(1, 3).isPicture);
}
