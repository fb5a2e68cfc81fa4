// A large value in the Data page's cell editor: a BLOB's hex view shows its first lines
// before the rest of the value is read (counted in pages the connection reads), the rest
// comes once, when the view scrolls there or the value is saved, as the value is then; a
// large text shows its start and cannot be written back by mistake. Plain and keyed files.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <sqlite3.h>

#include "controls/chrome/ActionBar.h"
#include "controls/popover/HexDump.h"
#include "controls/popover/HexView.h"
#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "tests/mainwindow/DataTestSupport.h"

namespace large_value_edit_test {

constexpr int kBlobBytes = 4000000;
constexpr int kPartBytes = 64 << 10;

// t(id, b, s): row 1 a 4 MB BLOB that is no picture, row 2 a text of some 3 MB in three
// scripts with a NUL inside.
const char* const kRows =
    "CREATE TABLE t(id INTEGER PRIMARY KEY, b BLOB, s TEXT);"
    "INSERT INTO t VALUES (1, randomblob(4000000), 'short'),"
    " (2, x'0102', replace(hex(zeroblob(200000)), '00', 'نص 中文 x') || char(0) || 'the end');";

struct LargeFixture : DataFixture {
    // The file made by the sqlite3 tool, or by the layer with a key.
    explicit LargeFixture(bool keyed) {
        if (!keyed) {
            open(kRows);
        } else {
            path = f.file(QStringLiteral("keyed.db"));
            const DatabaseKey key{QStringLiteral("a key"), false, QString()};
            {
                SQLite3CipherDatabase make(path);
                make.SetEncryptionKey(key);
                EXPECT_TRUE(make.CreateDatabaseFile());
                make.SQLExecute(QString::fromUtf8(kRows));
                EXPECT_FALSE(make.Error()) << make.ErrorMessage().toStdString();
            }
            auto db = std::make_unique<SQLite3CipherDatabase>(path);
            db->SetEncryptionKey(key);
            EXPECT_TRUE(db->Connect());
            w = f.show(std::move(db));
        }
        EXPECT_TRUE(show(QStringLiteral("t")));
        // Update closes the editor without going on to the next cell.
        if (pop()->goToNextRecord()) pop()->ActionCanvas()->CustomButtonPressed(QStringLiteral("GoToNextRecord"));
        QApplication::processEvents();  // the grid painted, its rows read
    }
    PopOverControl* pop() const { return w->EditCellPopControl(); }
    // A right click on a cell, as the grid raises it.
    void edit(qint64 row, qint64 column) {
        grid()->CellClick(row, column, grid()->columns()[size_t(column)].type, page().DataListBox_GetRowID(row),
                          page().DataListBox_GetTableName(), false, true);
    }
    // A value as the window's own connection reads it now.
    QByteArray value(const QString& sql) const {
        auto rs = w->db->SQLSelect(sql);
        return rs && !rs->AfterLastRow() ? rs->IdxField(1).NativeValue() : QByteArray();
    }
    // Pages the connection read from the file since the last call.
    long long pagesRead() const {
        long long current = 0, high = 0;
        w->db->Local()->DatabaseStatus(SQLITE_DBSTATUS_CACHE_MISS, current, high, true);
        return current;
    }
    // Saves the editor's value to a file through its button; answers the file's bytes.
    QByteArray saveToFile() {
        const QString out = f.file(QStringLiteral("saved.bin"));
        QFile::remove(out);
        f.ui.fileAnswers.push_back(out);
        pop()->ActionCanvas()->CustomButtonPressed(QStringLiteral("SaveToFile"));
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool asked(const QString& start) const {
        for (const auto& q : f.ui.asked)
            if (q.text.startsWith(start)) return true;
        return false;
    }
};

TEST(LargeValueEdit, AHugeBlobsHexShowsItsFirstLinesBeforeTheRestIsRead) {
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "plain");
        LargeFixture d(keyed);
        const QByteArray whole = d.value(QStringLiteral("SELECT b FROM t WHERE id = 1"));
        ASSERT_EQ(whole.size(), kBlobBytes);
        d.pagesRead();
        const long long changes = d.w->db->Local()->TotalChanges();
        d.edit(0, 2);
        PopOverControl* pop = d.pop();
        ASSERT_TRUE(pop->isVisible());
        ASSERT_EQ(pop->mode(), PopOverControl::Mode::Hex);
        HexView* hex = pop->HexField();
        QApplication::processEvents();  // painted
        EXPECT_LT(d.pagesRead(), 200) << "a 4 MB value is some 1,000 pages";
        EXPECT_EQ(hex->bytes().size(), kPartBytes);
        EXPECT_EQ(hex->lineCount(), kBlobBytes / 8) << "the lines of the whole value";
        EXPECT_EQ(hex->lineText(0), HexDump::line(whole, 0, 8));
        // Scrolled to its end: the rest is read, once.
        hex->scrollToLine(hex->lineCount() - 1);
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        EXPECT_EQ(hex->bytes(), whole);
        EXPECT_EQ(hex->lineText(hex->lineCount() - 1), HexDump::line(whole, kBlobBytes / 8 - 1, 8));
        EXPECT_EQ(hex->firstVisibleLine(), hex->verticalScrollBar()->maximum()) << "the view kept its place";
        EXPECT_EQ(d.saveToFile(), whole) << "saved whole, not read again";
        pop->UpdateButton()->click();
        EXPECT_EQ(d.w->db->Local()->TotalChanges(), changes) << "an unchanged value is not written";
        EXPECT_EQ(d.value(QStringLiteral("SELECT b FROM t WHERE id = 1")), whole);
    }
}

// What another program does to the value while the editor shows its first part: the rest
// is read as the value is then (a new size, new bytes), and never written back; a row that
// went is said so, and nothing is saved.
TEST(LargeValueEdit, AValueChangedWhileShownIsReadAsItIsNow) {
    LargeFixture d(false);
    d.edit(0, 2);
    ASSERT_EQ(d.pop()->mode(), PopOverControl::Mode::Hex);
    ASSERT_EQ(d.pop()->HexField()->bytes().size(), kPartBytes);
    d.tool("UPDATE t SET b = CAST(randomblob(3000000) || x'abcdef' AS BLOB) WHERE id = 1;");
    const QByteArray now = d.value(QStringLiteral("SELECT b FROM t WHERE id = 1"));
    ASSERT_EQ(now.size(), 3000003);
    EXPECT_EQ(d.saveToFile(), now);
    EXPECT_EQ(d.pop()->HexField()->bytes(), now);
    EXPECT_EQ(d.pop()->HexField()->lineCount(), (3000003 + 7) / 8);
    d.pop()->UpdateButton()->click();
    EXPECT_EQ(d.value(QStringLiteral("SELECT b FROM t WHERE id = 1")), now);

    d.edit(0, 2);
    ASSERT_EQ(d.pop()->HexField()->bytes().size(), kPartBytes);
    d.tool("DELETE FROM t WHERE id = 1;");
    EXPECT_TRUE(d.saveToFile().isEmpty()) << "nothing saved";
    EXPECT_TRUE(d.asked(QStringLiteral("The value could not be read again")));
    HexView* hex = d.pop()->HexField();
    hex->scrollToLine(hex->lineCount() - 1);
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    EXPECT_EQ(hex->bytes().size(), kPartBytes) << "the part stays; nothing else shows";
    d.pop()->UpdateButton()->click();
    EXPECT_EQ(d.toolNumber(QStringLiteral("SELECT count(*) FROM t;")), 1);
}

// A text too large for the field shows its start read-only; Update leaves it as it is,
// Save To File writes all of it, Set to NULL still works.
TEST(LargeValueEdit, AHugeTextShowsItsStartAndIsNotWrittenBackByMistake) {
    LargeFixture d(false);
    const QByteArray whole = d.value(QStringLiteral("SELECT s FROM t WHERE id = 2"));
    ASSERT_GT(whole.size(), 2000000);
    d.pagesRead();
    d.edit(1, 3);
    PopOverControl* pop = d.pop();
    ASSERT_TRUE(pop->isVisible());
    ASSERT_EQ(pop->mode(), PopOverControl::Mode::Text);
    EXPECT_LT(d.pagesRead(), 200);
    EXPECT_TRUE(pop->DataField()->isReadOnly());
    const QString shown = pop->DataField()->toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("نص 中文 xنص 中文 x")));
    EXPECT_LT(shown.size(), 20000);
    EXPECT_TRUE(shown.contains(QStringLiteral("%1 bytes").arg(whole.size())));
    EXPECT_EQ(d.saveToFile(), whole);
    const long long changes = d.w->db->Local()->TotalChanges();
    pop->UpdateButton()->click();
    EXPECT_EQ(d.w->db->Local()->TotalChanges(), changes);
    EXPECT_EQ(d.value(QStringLiteral("SELECT s FROM t WHERE id = 2")), whole);
    // Changed to a BLOB meanwhile: the text is not read as one.
    d.edit(1, 3);
    d.tool("UPDATE t SET s = CAST(s AS BLOB) WHERE id = 2;");
    EXPECT_TRUE(d.saveToFile().isEmpty());
    EXPECT_TRUE(d.asked(QStringLiteral("The value could not be read again")));
    pop->UpdateButton()->click();
    EXPECT_EQ(d.tool("SELECT typeof(s) FROM t WHERE id = 2;"), QStringList{"blob"});
    d.tool("UPDATE t SET s = CAST(s AS TEXT) WHERE id = 2;");
    // Set to NULL from the action menu, then Update: written.
    d.edit(1, 3);
    d.f.ui.popupAnswers.push_back(QStringLiteral("Set to NULL"));
    pop->ActionCanvas()->ActionButtonAction();
    pop->UpdateButton()->click();
    EXPECT_EQ(d.tool("SELECT typeof(s) FROM t WHERE id = 2;"), QStringList{"null"});
}

// A value up to a megabyte comes over whole, as before: the field edits it.
TEST(LargeValueEdit, ASmallerValueIsEditedWhole) {
    LargeFixture d(false);
    d.tool("UPDATE t SET s = replace(hex(zeroblob(50000)), '00', 'ab') WHERE id = 2;");
    d.show(QStringLiteral("t"));
    d.edit(1, 3);
    PopOverControl* pop = d.pop();
    ASSERT_EQ(pop->mode(), PopOverControl::Mode::Text);
    EXPECT_FALSE(pop->DataField()->isReadOnly());
    EXPECT_EQ(pop->DataField()->toPlainText().size(), 100000);
}

}  // namespace large_value_edit_test
