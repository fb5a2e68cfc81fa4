// Filters of the Data page: the filter editor writes a row of the helper database's filter
// table with the value apart from the SQL, the panel's query binds it, and the grid then
// holds the rows the sqlite3 tool counts for the same condition.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "mainwindow/pages/data/FilterRows.h"
#include "mainwindow/pages/data/WFilter.h"
#include "schema/DatabaseExtensions.h"
#include "tests/mainwindow/DataTestSupport.h"

namespace {

// Drives the Data page's filters from the editor to the grid and compares the outcome with counts
// and rows that the sqlite3 tool gives for the same file. answerFilter queues what the next editor
// will be told, and addFilter queues it and then presses Add, so an answer has to be in place
// before the action that opens an editor. The first test calls FilterRows alone, without a
// database. The rows here are near misses: '500' beside '50%' and 'axb' beside 'a_b' match as well
// once a wildcard in the value is not escaped, which changes the count.
const char* const kFilterSchema =
    "CREATE TABLE t(name TEXT, n INTEGER);"
    "INSERT INTO t VALUES ('it''s here', 1), ('it is', 2), ('50%', 3), ('500', 4), ('a_b', 5), ('axb', 6),"
    " ('A_B', 7), (NULL, 8), ('back\\slash', 9);"
    "CREATE TABLE \"value\"(\"order\" INTEGER, x);"
    "INSERT INTO \"value\" VALUES (5, 'a'), (5, 'b'), (6, 'c');"
    "CREATE TABLE \"sql\"(v INTEGER);"
    "INSERT INTO \"sql\" VALUES (1), (2);"
    "CREATE TABLE \"o'brien\"(v INTEGER);"
    "INSERT INTO \"o'brien\" VALUES (1), (2);"
    "CREATE TABLE seq(id INTEGER PRIMARY KEY AUTOINCREMENT);"
    "INSERT INTO seq DEFAULT VALUES;";

// Answers the next filter editor: the column, the condition's caption and the value.
void answerFilter(DataFixture& d, const QString& column, const QString& condition, const QString& value,
                  QStringList* shown = nullptr) {
    // The answer runs later, when a dialog opens, so the strings are captured by value. Only the
    // pointer of shown is copied: the caller's list must still exist by then. A dialog that is no
    // WFilter is answered with 0.
    d.f.ui.dialogAnswers.push_back([=](QDialog* dialog) {
        auto* editor = dynamic_cast<WFilter*>(dialog);
        if (!editor) return 0;
        // Read before anything is set, so shown holds what the editor opened with: its defaults,
        // or the stored filter.
        if (shown)
            *shown = {editor->ColumnsButton->currentText(), editor->ConditionlButton->currentText(),
                      editor->ValueField->text()};
        // An empty column or condition keeps the editor's own choice. The value has no such test:
        // an empty one clears the field.
        if (!column.isEmpty()) editor->ColumnsButton->setCurrentText(column);
        if (!condition.isEmpty()) editor->ConditionlButton->setCurrentText(condition);
        editor->ValueField->setText(value);
        // The click runs the editor's handler before it returns, so result() below already holds
        // the outcome.
        editor->AddFilterButton->click();
        return int(editor->result());
    });
}

void addFilter(DataFixture& d, const QString& column, const QString& condition, const QString& value) {
    answerFilter(d, column, condition, value);
    d.page().DataFiltersActionBar_AddButtonPressed();
}

// ConditionSql makes the statement's text from column, operator and pattern and never sees the
// value; BoundValue puts the value into the pattern. With '%$%' and 50%, the percent sign typed is
// escaped to 50\% and the pattern's own are added around it: %50\%%.
TEST(DataFilters, FilterRowsBindTheirValueAndEscapeLikePatterns) {
    const struct {
        const char* op;
        // The $ marks the value's place. The quotes around it are not part of what is bound: it's
        // is bound as it stands, and only the display text quotes it and doubles its apostrophe.
        // The value a$b shows that a $ inside the value is left alone.
        const char* pattern;
        const char* value;
        const char* sql;
        const char* bound;    // nullptr: nothing bound
        const char* display;
    } cases[] = {
        {"=", "'$'", "it's", "\"c\" = ?", "it's", "\"c\" = 'it''s'"},
        {">=", "'$'", "10", "\"c\" >= ?", "10", "\"c\" >= '10'"},
        {"LIKE", "'%$%'", "50%", "\"c\" LIKE ? ESCAPE '\\'", "%50\\%%", "\"c\" LIKE '%50\\%%' ESCAPE '\\'"},
        {"LIKE", "'$%'", "a_b", "\"c\" LIKE ? ESCAPE '\\'", "a\\_b%", "\"c\" LIKE 'a\\_b%' ESCAPE '\\'"},
        {"LIKE", "'%$'", "x\\y", "\"c\" LIKE ? ESCAPE '\\'", "%x\\\\y", "\"c\" LIKE '%x\\\\y' ESCAPE '\\'"},
        {"ISNULL", "", "ignored", "\"c\" ISNULL ", nullptr, "\"c\" ISNULL "},
        {"<>", "'$'", "a$b", "\"c\" <> ?", "a$b", "\"c\" <> 'a$b'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        FilterRows::Filter f;
        f.column = "c";
        f.conditiontag = c.op;
        f.sqlpattern = c.pattern;
        f.value = QString::fromUtf8(c.value);
        f.sql = FilterRows::ConditionSql(f.column, f.conditiontag, f.sqlpattern);
        EXPECT_EQ(f.sql, QString::fromUtf8(c.sql));
        const auto bound = FilterRows::BoundValue(f);
        if (c.bound) {
            // Stops the test here when nothing is bound, since the next line dereferences the
            // result.
            ASSERT_TRUE(bound);
            EXPECT_EQ(QString::fromUtf8(bound->bytes()), QString::fromUtf8(c.bound));
        } else {
            EXPECT_FALSE(bound);
        }
        EXPECT_EQ(FilterRows::DisplayCondition(f), QString::fromUtf8(c.display));
    }
    // A double quote inside a column name is doubled, so the name cannot end its own quoting.
    EXPECT_EQ(FilterRows::ConditionSql("a\"b", "=", "'$'"), "\"a\"\"b\" = ?");
}

// Each case gets a fixture of its own, so that no filter of an earlier case narrows the rows. For
// a_b the count is 2, 'a_b' and 'A_B', because LIKE ignores the case of ASCII letters; with the
// underscore unescaped 'axb' would make it 3.
TEST(DataFilters, FilteredRowsAreTheToolsRows) {
    const struct {
        const char* table;
        const char* column;
        const char* condition;
        const char* value;
        const char* toolWhere;  // the same condition, written for the tool
    } cases[] = {
        {"t", "name", "contains", "it's", "name LIKE '%it''s%'"},
        {"t", "name", "contains", "50%", "name LIKE '%50\\%%' ESCAPE '\\'"},
        {"t", "name", "contains", "a_b", "name LIKE '%a\\_b%' ESCAPE '\\'"},
        {"t", "name", "begins with", "back\\", "name LIKE 'back\\\\%' ESCAPE '\\'"},
        {"t", "name", "is NULL", "left in the field", "name ISNULL"},
        {"t", "n", "is greater than or equal to", "7", "n >= 7"},
        {"value", "order", "is", "5", "\"order\" = 5"},
        {"o'brien", "v", "is not", "1", "v <> 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.condition + " " + c.value);
        DataFixture d;
        d.open(kFilterSchema);
        const QString table = QString::fromUtf8(c.table);
        ASSERT_TRUE(d.show(table));
        addFilter(d, QString::fromUtf8(c.column), QString::fromUtf8(c.condition), QString::fromUtf8(c.value));
        ASSERT_TRUE(d.query()) << d.status().toStdString();
        const qint64 expected = d.toolNumber(QStringLiteral("SELECT count(*) FROM %1 WHERE %2;")
                                                 .arg(DatabaseExtensions::SQLiteEscape(table), QString::fromUtf8(c.toolWhere)));
        // A real count is not negative, so this keeps a failed count from passing as an expected
        // value.
        EXPECT_GE(expected, 0);
        EXPECT_EQ(d.grid()->RowCount(), expected);
        EXPECT_EQ(d.filters()->rowCount(), 1);
        // Values of one character are left out of the check, since a 5 or a 1 may stand in the
        // statement for another reason. The text typed for "is NULL" is checked too, though
        // nothing is bound there.
        EXPECT_FALSE(d.query()->runSql.contains(QString::fromUtf8(c.value)) && QString::fromUtf8(c.value).size() > 1)
            << "the value is bound, not written into the statement: " << d.query()->runSql.toStdString();
    }
}

TEST(DataFilters, TwoFiltersAreJoinedByAndInTheirOrderAndTheSortStays) {
    DataFixture d;
    d.open(kFilterSchema);
    ASSERT_TRUE(d.show("t"));
    d.grid()->SortBy("n", false);
    addFilter(d, "n", "is greater than", "2");
    addFilter(d, "name", "begins with", "a");
    ASSERT_TRUE(d.query());
    EXPECT_EQ(d.query()->SortBy, " ORDER BY \"n\" DESC") << "the sort stays";
    // This is the text for display, with the values written in. The quoted '2' still compares as a
    // number, because the column's INTEGER affinity converts it.
    EXPECT_EQ(d.sql(), "SELECT rowid, * FROM \"t\" WHERE \"n\" > '2' AND \"name\" LIKE 'a%' ESCAPE '\\'  ORDER BY \"n\" DESC;");
    // The rows were inserted with n from 1 to 9, so rowid equals n and the expected order is 7, 6,
    // 5. 'A_B' is among them, as LIKE ignores case.
    const QStringList rows = d.tool("SELECT rowid FROM t WHERE n > 2 AND name LIKE 'a%' ORDER BY n DESC;");
    ASSERT_EQ(d.grid()->RowCount(), rows.size());
    for (int r = 0; r < rows.size(); ++r) EXPECT_EQ(d.text(r, 0), rows[r]);
    ASSERT_EQ(d.filters()->rowCount(), 2);
    EXPECT_LT(d.page().filterIdOfRow(0), d.page().filterIdOfRow(1)) << "the new filter is the last row";
}

TEST(DataFilters, EditingRemovingAndCancellingFilters) {
    DataFixture d;
    d.open(kFilterSchema);
    ASSERT_TRUE(d.show("t"));
    addFilter(d, "n", "is less than", "3");
    ASSERT_EQ(d.grid()->RowCount(), 2);

    // Cancel changes nothing and runs no query.
    DataQuery* before = d.query();
    d.f.ui.dialogAnswers.push_back([](QDialog* dialog) {
        auto* editor = dynamic_cast<WFilter*>(dialog);
        if (editor) editor->CancelButton->click();
        return 0;
    });
    d.page().DataFiltersActionBar_AddButtonPressed();
    EXPECT_EQ(d.query(), before);
    EXPECT_EQ(d.filters()->rowCount(), 1);

    // A double click opens the stored filter; Apply changes it in place.
    d.filters()->selectRow(0);
    QStringList shown;
    // Empty column and condition keep the stored "n is less than"; only the value goes from 3 to
    // 5, so the grid grows from two rows to four.
    answerFilter(d, QString(), QString(), "5", &shown);
    d.page().DataFiltersListbox_DoubleClick();
    EXPECT_EQ(shown, QStringList({"n", "is less than", "3"}));
    EXPECT_EQ(d.grid()->RowCount(), d.toolNumber("SELECT count(*) FROM t WHERE n < 5;"));
    ASSERT_EQ(d.filters()->rowCount(), 1);

    // Remove asks nothing.
    d.filters()->selectRow(0);
    EXPECT_TRUE(d.w->DataFiltersActionBar()->RemoveButtonEnabled);
    d.page().DataFiltersActionBar_RemoveButtonPressed();
    EXPECT_EQ(d.filters()->rowCount(), 0);
    EXPECT_EQ(d.grid()->RowCount(), d.toolNumber("SELECT count(*) FROM t;"));
    // Counts the helper database's filter rows for all tables, so the filter is gone from storage
    // and not just from the panel. IdxField counts columns from 1.
    EXPECT_EQ(d.w->dbm->SQLSelect("SELECT count(*) FROM filter;")->IdxField(1).IntegerValue(), 0);
}

// The filter on t stays stored while the table sql is shown. If its name were taken for anything
// but a table's name, the filter of t could turn up here or the two rows be narrowed.
TEST(DataFilters, ATableNamedSqlGetsExactlyItsOwnFilters) {
    DataFixture d;
    d.open(kFilterSchema);
    ASSERT_TRUE(d.show("t"));
    addFilter(d, "n", "is", "1");
    ASSERT_TRUE(d.show("sql"));
    EXPECT_EQ(d.filters()->rowCount(), 0);
    EXPECT_EQ(d.grid()->RowCount(), 2);
    addFilter(d, "v", "is", "2");
    EXPECT_EQ(d.grid()->RowCount(), 1);
    EXPECT_EQ(d.filters()->rowCount(), 1);
}

TEST(DataFilters, NoFilterIsAddedWithoutATableOrOnASystemTable) {
    DataFixture d;
    d.open(kFilterSchema);
    d.page().DataFiltersActionBar_AddButtonPressed();
    EXPECT_EQ(d.status(), "You must select a table or a view before add a new filter.");
    // The table sqlite_sequence exists because seq in the schema uses AUTOINCREMENT.
    ASSERT_TRUE(d.show("sqlite_sequence", 9));
    EXPECT_FALSE(d.w->DataFiltersActionBar()->AddButtonEnabled);
    const int beeps = d.f.beeps;
    // The handler is called directly, past the disabled button, so it has to refuse by itself,
    // which it does with one beep.
    d.page().DataFiltersActionBar_AddButtonPressed();
    EXPECT_EQ(d.f.beeps, beeps + 1);
    // Covers both presses, the one without a table and the one on the system table.
    EXPECT_TRUE(d.f.ui.asked.empty()) << "no editor opened";
}

// An empty value is still a value: "is" binds it and matches nothing, since '' does not convert to
// a number and a rowid is an integer. A NULL test has no place for a value, so the text typed is
// dropped before the row is stored.
TEST(DataFilters, TheEditorStartsAtRowidIsAndNullTestsIgnoreTheValue) {
    DataFixture d;
    d.open(kFilterSchema);
    ASSERT_TRUE(d.show("t"));
    QStringList shown;
    answerFilter(d, QString(), QString(), QString(), &shown);
    d.page().DataFiltersActionBar_AddButtonPressed();
    EXPECT_EQ(shown, QStringList({"rowid", "is", ""}));
    auto stored = FilterRows::ForTable(*d.w->dbm, "t");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].sql, "\"rowid\" = ?");
    EXPECT_EQ(stored[0].value, "");
    EXPECT_EQ(d.grid()->RowCount(), 0) << "rowid = '' holds no row";

    addFilter(d, "name", "is NOT NULL", "typed anyway");
    stored = FilterRows::ForTable(*d.w->dbm, "t");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].value, "");
    EXPECT_EQ(stored[1].sql, "\"name\" NOT NULL ");
}

}  // namespace
