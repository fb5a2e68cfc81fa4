// Cells edited under a chosen encoding (Database > Encoding) are written back in it: the
// bytes of what the user did not change stay, and a text the encoding cannot hold is refused
// with a message. The sqlite3 tool makes the values and reads back hex(c).

#include <gtest/gtest.h>

#include <QPushButton>

#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "mainwindow/MainWindowHooks.h"
#include "platform/TextEncoding.h"
#include "tests/mainwindow/DataTestSupport.h"

namespace encoded_edit {

struct Case {
    const char* name;
    int encoding;         // the code chosen under Database > Encoding
    const char* stored;   // the value's bytes, stored as text
    const char* shown;    // what the editor shows (UTF-8 here)
    const char* typed;    // appended by the user
    const char* written;  // hex(c) afterwards; the stored bytes when refused
    bool refused;
};

const Case kCases[] = {
    {"Latin-1", TextEncoding::Latin1, "4BF66C6E", "Köln", "-X", "4BF66C6E2D58", false},
    {"Windows-1252", TextEncoding::Windows1252, "803130", "€10", "-X", "8031302D58", false},
    {"UTF-16 without a mark", TextEncoding::Utf16, "4B00F6006C006E00", "Köln", "-X", "4B00F6006C006E002D005800", false},
    {"UTF-16 big endian with its mark", TextEncoding::Utf16, "FEFF004B00F6006C006E", "Köln", "-X",
     "FEFF004B00F6006C006E002D0058", false},
    {"UTF-16 little endian with its mark", TextEncoding::Utf16, "FFFE4B00F600", "Kö", "-X", "FFFE4B00F6002D005800",
     false},
    {"UTF-16LE", TextEncoding::Utf16LE, "4B00F600", "Kö", "-X", "4B00F6002D005800", false},
    {"UTF-8 text viewed as Latin-1", TextEncoding::Latin1, "4BC3B66C6E", "KÃ¶ln", "-X", "4BC3B66C6E2D58", false},
    {"a character Latin-1 lacks", TextEncoding::Latin1, "4BF66C6E", "Köln", "€", "4BF66C6E", true},
    {"bytes Windows-1252 cannot read", TextEncoding::Windows1252, "4B8166", "K\xEF\xBF\xBD" "f", "-X", "4B8166", true},
    {"bytes UTF-8 cannot read", TextEncoding::Utf8, "4BF66C6E", "K\xEF\xBF\xBD" "ln", "-X", "4BF66C6E", true},
};

void openEditor(DataFixture& d, qint64 row, qint64 column) {
    d.grid()->CellClick(row, column, d.grid()->columns()[size_t(column)].type, d.page().DataListBox_GetRowID(row),
                        d.page().DataListBox_GetTableName(), false, true);
}

}  // namespace encoded_edit

using namespace encoded_edit;

TEST(EncodedEdit, TheCellEditorWritesTextBackInTheChosenEncoding) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        DataFixture d;
        // Update goes on past the one row, which asks the record editor for a new row: none.
        MainWindowHooks::instance().RecordEditor = [](WDatabase&, const QString&, const QString&) { return false; };
        d.open(QStringLiteral("CREATE TABLE e(id INTEGER PRIMARY KEY, c TEXT);"
                              "INSERT INTO e VALUES (1, CAST(X'%1' AS TEXT));")
                   .arg(QLatin1String(c.stored)));
        d.w->mCurrentEncoding = TextEncoding::fromCode(c.encoding);
        ASSERT_TRUE(d.show("e"));
        qint64 column = -1;
        for (qint64 j = 0; j < d.grid()->ColumnCount(); ++j)
            if (d.grid()->ColumnName(j) == "c") column = j;
        ASSERT_GE(column, 0);
        openEditor(d, 0, column);
        PopOverControl* pop = d.w->EditCellPopControl();
        ASSERT_TRUE(pop->isVisible());
        EXPECT_EQ(pop->DataField()->toPlainText(), QString::fromUtf8(c.shown));
        pop->DataField()->setPlainText(QString::fromUtf8(c.shown) + QString::fromUtf8(c.typed));
        pop->UpdateButton()->click();
        d.w->CheckHidePopOver();
        EXPECT_EQ(d.tool("SELECT hex(c), typeof(c) FROM e;"), QStringList({QLatin1String(c.written) + "|text"}));
        const auto messages = d.f.ui.askedOf("message");
        if (c.refused) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].text.startsWith("The new value cannot be written in " +
                                                     TextEncoding::fromCode(c.encoding).ianaName()))
                << messages[0].text.toStdString();
        } else {
            EXPECT_TRUE(messages.empty()) << messages[0].text.toStdString();
            EXPECT_EQ(d.text(0, column), QString::fromUtf8(c.shown) + QString::fromUtf8(c.typed))
                << "the grid shows the text as typed";
        }
    }
}
