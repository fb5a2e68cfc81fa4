// A number edited in a cell stays a number: in a column without a declared type, a value
// that held an integer or a real and is typed over with a number is written as a number,
// bound as such and in no text encoding, whatever Database > Encoding says; text stays
// text in the chosen encoding. Both the Data page and the SQL page's editable result write
// through the cell editor's Update; the sqlite3 tool reads back typeof() and the value.

#include <gtest/gtest.h>

#include <QPushButton>
#include <iterator>
#include <tuple>

#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/TextEncoding.h"
#include "tests/mainwindow/DataTestSupport.h"
#include "tests/support/TypedDigits.h"

namespace number_edit {

struct Case {
    const char* name;
    const char* stored;  // SQL for the value before the edit; "%T" is text in the encoding
    const char* storedText;
    const char* typed;
    const char* type;    // typeof(a) afterwards
    const char* value;   // quote(a) for a number, the text (decoded) for text
};

const Case kCases[] = {
    {"integer to integer", "42", nullptr, "43", "integer", "43"},
    {"integer to real", "42", nullptr, "43.5", "real", "43.5"},
    {"real to integer", "2.5", nullptr, "7", "integer", "7"},
    {"real to real", "2.5", nullptr, "-1.25e3", "real", "-1250.0"},
    {"integer to text", "42", nullptr, "abc", "text", "abc"},
    {"text that reads as a number stays text", "%T", "43", "44", "text", "44"},
};

const int kEncodings[] = {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Latin1};

enum class Page { Data, SQL };

QString storedValue(const Case& c, const TextEncoding& encoding) {
    if (!c.storedText) return QString::fromLatin1(c.stored);
    return QStringLiteral("CAST(X'%1' AS TEXT)")
        .arg(QString::fromLatin1(encoding.fromUnicode(QString::fromUtf8(c.storedText)).toHex()));
}

// Opens the editor on row `row`'s column a through the page's own click, types, presses Update.
void editThroughPage(DataFixture& d, Page page, qint64 row, const QString& typed) {
    InfiniteListBox* grid = nullptr;
    if (page == Page::Data) {
        ASSERT_TRUE(d.show("t"));
        grid = d.grid();
    } else {
        d.w->DoPanelSQL();
        d.w->sqlPage().setEditorText(QStringLiteral("SELECT id, a FROM t ORDER BY id"));
        d.w->SQLExecuteButton()->click();
        grid = d.w->SQLListBox();
    }
    qint64 column = -1;
    for (qint64 j = 0; j < grid->ColumnCount(); ++j)
        if (grid->ColumnName(j) == "a") column = j;
    ASSERT_GE(column, 0);
    grid->CellClick(row, column, grid->columns()[size_t(column)].type, grid->GetRowID(row), grid->GetTableName(),
                    false, true);
    PopOverControl* pop = d.w->EditCellPopControl();
    ASSERT_TRUE(pop->isVisible());
    pop->DataField()->setPlainText(typed);
    pop->UpdateButton()->click();
    d.w->CheckHidePopOver();
}

}  // namespace number_edit

TEST(NumberEdit, ANumberEditedToANumberIsWrittenAsANumberInEveryEncoding) {
    for (number_edit::Page page : {number_edit::Page::Data, number_edit::Page::SQL}) {
        for (int code : number_edit::kEncodings) {
            const TextEncoding encoding = TextEncoding::fromCode(code);
            // One row a case, all in one file and window.
            QStringList rows;
            for (const number_edit::Case& c : number_edit::kCases)
                rows << QStringLiteral("(%1, %2)").arg(rows.size() + 1).arg(number_edit::storedValue(c, encoding));
            DataFixture d;
            MainWindowHooks::instance().RecordEditor = [](WDatabase&, const QString&, const QString&) { return false; };
            d.open(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, a); INSERT INTO t VALUES %1;")
                       .arg(rows.join(QStringLiteral(", "))));
            d.w->mCurrentEncoding = encoding;
            qint64 row = 0;
            for (const number_edit::Case& c : number_edit::kCases) {
                SCOPED_TRACE(std::string(page == number_edit::Page::Data ? "Data page, " : "SQL page, ") +
                             encoding.ianaName().toStdString() + ", " + c.name);
                number_edit::editThroughPage(d, page, row, QString::fromUtf8(c.typed));
                if (HasFatalFailure()) return;
                ++row;
                const QStringList out =
                    d.tool(QStringLiteral("SELECT typeof(a), quote(a), hex(a) FROM t WHERE id = %1;").arg(row));
                ASSERT_EQ(out.size(), 1);
                const QStringList fields = out.first().split(u'|');
                ASSERT_EQ(fields.size(), 3);
                EXPECT_EQ(fields[0], QLatin1String(c.type));
                if (QLatin1String(c.type) == QLatin1String("text")) {
                    EXPECT_EQ(encoding.toUnicode(QByteArray::fromHex(fields[2].toLatin1())), QString::fromUtf8(c.value))
                        << "bytes " << fields[2].toStdString();
                } else {
                    EXPECT_EQ(fields[1], QLatin1String(c.value));
                }
                if (QLatin1String(c.type) == QLatin1String("integer")) {
                    EXPECT_EQ(d.toolNumber(QStringLiteral("SELECT id FROM t WHERE a = %1;").arg(c.value)), row)
                        << "the row is found by the number";
                }
            }
            EXPECT_TRUE(d.f.ui.askedOf("message").empty());
        }
    }
}

namespace empty_cell {

// A column of the table and what each typed value becomes in it (typeof|quote).
struct Column {
    const char* name;
    const char* declared;  // nullptr: no declared type
    const char* asInteger;  // "5" typed
    const char* asReal;     // "-2.5" typed
    const char* asWord;     // "abc" typed
};

const Column kColumns[] = {
    {"none", nullptr, "integer|5", "real|-2.5", "text|'abc'"},
    {"int", "INTEGER", "integer|5", "real|-2.5", "text|'abc'"},
    {"real", "REAL", "real|5.0", "real|-2.5", "text|'abc'"},
    {"text", "TEXT", "text|'5'", "text|'-2.5'", "text|'abc'"},
    {"num", "NUMERIC", "integer|5", "real|-2.5", "text|'abc'"},
    {"any", "ANY", "integer|5", "real|-2.5", "text|'abc'"},
    {"varchar", "VARCHAR(8)", "text|'5'", "text|'-2.5'", "text|'abc'"},
    {"floating", "FLOATING POINT", "integer|5", "real|-2.5", "text|'abc'"},
    {"blank", "  ", "integer|5", "real|-2.5", "text|'abc'"},
    // A NULL in a BLOB column is edited as bytes: nothing is typed, the cell stays NULL.
    {"blob", "BLOB", nullptr, nullptr, nullptr},
};
const char* const kTyped[] = {"5", "-2.5", "abc"};

// A STRICT table's ANY column keeps what it is given, as an untyped column does.
const Column kStrictColumns[] = {
    {"any", "ANY", "integer|5", "real|-2.5", "text|'abc'"},
    {"text", "TEXT", "text|'5'", "text|'-2.5'", "text|'abc'"},
};

QString createTable(const QString& table, const Column* columns, size_t count, const QString& tail) {
    QStringList defs{QStringLiteral("id INTEGER PRIMARY KEY")};
    for (size_t i = 0; i < count; ++i)
        defs << (columns[i].declared ? QStringLiteral("\"%1\" %2").arg(columns[i].name, columns[i].declared)
                                     : QStringLiteral("\"%1\"").arg(columns[i].name));
    return QStringLiteral("CREATE TABLE %1(%2)%3; INSERT INTO %1(id) VALUES (1), (2), (3);")
        .arg(table, defs.join(QStringLiteral(", ")), tail);
}

// Opens the editor on an empty cell through the page's own click, types, presses Update;
// with no text to type, checks that the cell opens as bytes and cancels.
void typeIntoCell(DataFixture& d, number_edit::Page page, const QString& table, qint64 row, const QString& column,
                  const char* typed) {
    InfiniteListBox* grid = nullptr;
    if (page == number_edit::Page::Data) {
        ASSERT_TRUE(d.show(table));
        grid = d.grid();
    } else {
        d.w->DoPanelSQL();
        d.w->sqlPage().setEditorText(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table));
        d.w->SQLExecuteButton()->click();
        grid = d.w->SQLListBox();
    }
    qint64 j = -1;
    for (qint64 k = 0; k < grid->ColumnCount(); ++k)
        if (grid->ColumnName(k) == column) j = k;
    ASSERT_GE(j, 0);
    grid->CellClick(row, j, grid->columns()[size_t(j)].type, grid->GetRowID(row), grid->GetTableName(), false, true);
    PopOverControl* pop = d.w->EditCellPopControl();
    ASSERT_TRUE(pop->isVisible());
    if (!typed) {
        EXPECT_FALSE(pop->DataField()->isEnabled()) << "a NULL in a BLOB column opens as bytes";
        pop->CancelButton()->click();
        d.w->CheckHidePopOver();
        return;
    }
    ASSERT_TRUE(pop->DataField()->isEnabled());
    pop->DataField()->setPlainText(QString::fromLatin1(typed));
    pop->UpdateButton()->click();
    d.w->CheckHidePopOver();
}

}  // namespace empty_cell

// A number typed into an empty (NULL) cell is written as the column takes it: as a number
// in a column without a declared type (or ANY in a STRICT table), as it is where the cell held
// a number; text stays text, and a TEXT column keeps its affinity. In UTF-8 and both UTF-16
// databases, on the Data page and the SQL page; the sqlite3 tool reads back typeof() and quote().
TEST(NumberEdit, ANumberTypedIntoAnEmptyCellIsWrittenAsItsColumnTakesIt) {
    using namespace empty_cell;
    for (number_edit::Page page : {number_edit::Page::Data, number_edit::Page::SQL}) {
        for (const char* encoding : {"UTF-8", "UTF-16le", "UTF-16be"}) {
            DataFixture d;
            MainWindowHooks::instance().RecordEditor = [](WDatabase&, const QString&, const QString&) { return false; };
            d.open(QStringLiteral("PRAGMA encoding = '%1'; ").arg(QLatin1String(encoding)) +
                   createTable(QStringLiteral("t"), kColumns, std::size(kColumns), QString()) +
                   createTable(QStringLiteral("s"), kStrictColumns, std::size(kStrictColumns), QStringLiteral(" STRICT")));
            ASSERT_EQ(d.tool(QStringLiteral("PRAGMA encoding;")), QStringList{QLatin1String(encoding)});
            for (const auto& [table, columns, count] :
                 {std::tuple{QStringLiteral("t"), kColumns, std::size(kColumns)},
                  std::tuple{QStringLiteral("s"), kStrictColumns, std::size(kStrictColumns)}}) {
                for (size_t c = 0; c < count; ++c) {
                    const Column& column = columns[c];
                    const char* const expected[] = {column.asInteger, column.asReal, column.asWord};
                    // The SQL page knows a column's kind from the values of its result, where a
                    // NULL has none: only the Data page opens a NULL of a BLOB column as bytes.
                    if (!column.asInteger && page == number_edit::Page::SQL) continue;
                    for (qint64 row = 0; row < qint64(std::size(kTyped)); ++row) {
                        SCOPED_TRACE(std::string(page == number_edit::Page::Data ? "Data page, " : "SQL page, ") +
                                     encoding + ", " + table.toStdString() + "." + column.name + " " +
                                     (column.declared ? column.declared : "(no type)") + ", typed " + kTyped[row]);
                        typeIntoCell(d, page, table, row, QLatin1String(column.name), expected[row] ? kTyped[row] : nullptr);
                        if (HasFatalFailure()) return;
                        EXPECT_EQ(d.tool(QStringLiteral("SELECT typeof(\"%1\") || '|' || quote(\"%1\") FROM %2 WHERE id = %3;")
                                             .arg(QLatin1String(column.name), table)
                                             .arg(row + 1)),
                                  QStringList{QLatin1String(expected[row] ? expected[row] : "null|NULL")});
                    }
                }
            }
            EXPECT_TRUE(d.f.ui.askedOf("message").empty());
            // The write-back's look at the column is its own, not the user's statement.
            const QString log = MainWindowFixture::logText(d.w);
            EXPECT_TRUE(log.contains("UPDATE")) << log.toStdString();
            EXPECT_FALSE(log.contains("pragma_table_xinfo")) << log.toStdString();
        }
    }
}

// Digits typed into an empty cell through the cell editor, or over the number 5 in a BLOB
// column, stay the text typed in a column that keeps what it is given (no declared type, BLOB,
// ANY in a STRICT table) unless they are the number written exactly so ("007", a 20-digit
// integer, "1.0" stay text; "42", "-2.5" are numbers); INTEGER and TEXT columns store what
// their affinity makes of them. On the Data page and the SQL page (the Data page opens a NULL
// of a BLOB column as bytes); the sqlite3 tool reads back typeof() and quote().
TEST(NumberEdit, TypedDigitsStayAsTypedUnlessTheyAreTheNumberWrittenExactlySo) {
    using namespace empty_cell;
    const qint64 rows = qint64(std::size(TypedDigits::kCases));
    for (number_edit::Page page : {number_edit::Page::Data, number_edit::Page::SQL}) {
        DataFixture d;
        MainWindowHooks::instance().RecordEditor = [](WDatabase&, const QString&, const QString&) { return false; };
        d.open(QStringLiteral("CREATE TABLE k(id INTEGER PRIMARY KEY, u, i INTEGER, x TEXT, b BLOB, n BLOB);"
                              "CREATE TABLE s(id INTEGER PRIMARY KEY, a ANY) STRICT;"
                              "INSERT INTO k(id, n) SELECT value, 5 FROM generate_series(1, %1);"
                              "INSERT INTO s(id) SELECT value FROM generate_series(1, %1);")
                   .arg(rows));
        for (qint64 row = 0; row < rows; ++row) {
            const TypedDigits::Case& c = TypedDigits::kCases[row];
            for (const auto& [table, column, expected] :
                 {std::tuple{"k", "u", QString::fromLatin1(c.keeps)}, std::tuple{"s", "a", QString::fromLatin1(c.keeps)},
                  std::tuple{"k", "i", QString::fromLatin1(c.integer)}, std::tuple{"k", "x", TypedDigits::inText(c)},
                  std::tuple{"k", "b", QString::fromLatin1(c.keeps)}, std::tuple{"k", "n", QString::fromLatin1(c.keeps)}}) {
                if (page == number_edit::Page::Data && QLatin1String(column) == "b") continue;
                SCOPED_TRACE(std::string(page == number_edit::Page::Data ? "Data page, " : "SQL page, ") + "typed \"" +
                             c.typed + "\" into " + table + "." + column);
                typeIntoCell(d, page, QLatin1String(table), row, QLatin1String(column), c.typed);
                if (HasFatalFailure()) return;
                EXPECT_EQ(d.tool(QStringLiteral("SELECT typeof(%1) || '|' || quote(%1) FROM %2 WHERE id = %3;")
                                     .arg(QLatin1String(column), QLatin1String(table))
                                     .arg(row + 1)),
                          QStringList{expected});
            }
        }
        EXPECT_TRUE(d.f.ui.askedOf("message").empty());
    }
}
