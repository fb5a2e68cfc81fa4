// A number edited in a cell stays a number: in a column without a declared type, a value
// that held an integer or a real and is typed over with a number is written as a number,
// bound as such and in no text encoding, whatever Database > Encoding says; text stays
// text in the chosen encoding. Both the Data page and the SQL page's editable result write
// through the cell editor's Update; the sqlite3 tool reads back typeof() and the value.

#include <gtest/gtest.h>

#include <QPushButton>

#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/TextEncoding.h"
#include "tests/mainwindow/DataTestSupport.h"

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
