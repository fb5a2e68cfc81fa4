// From the editor to the database: a cell of a real database file is shown as a grid owner
// shows it (origin and row key from the query's result), edited through the field, the
// menu or a file, committed, and written back by the owner's update callback; the table is
// read back with quote() and typeof().

#include "PopOverTestSupport.h"

#include "tests/support/TestUiService.h"
#include "platform/db/SQLite3Database.h"
#include "schema/CellWriteBack.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace PopOverTest;

namespace {

// Runs edits through the whole path to a database file. cellOfRowOne selects row 1 and builds a
// record with the column's origin and the row's key; editAndCommit shows it, lets the test act as
// the user and clicks Update; the callback hands the record's edit to CellWriteBack::WriteCell;
// and readBack queries the table again. Results are thus judged by what SQLite stored, not by the
// editor's state. Every test starts with its own directory and database, but the cases within one
// test share the row and see what earlier cases wrote.
class PopOverWriteBack : public ::testing::Test {
protected:
    void SetUp() override {
        mDb = std::make_unique<SQLite3Database>(mDir.file("edit.sqlite"));
        ASSERT_TRUE(mDb->CreateDatabaseFile());
        // anyv has no declared type, so SQLite stores a value there in the class it arrives in,
        // while num and r turn text that looks like a number into one. Row 2 is there to show
        // whether a write strayed from row 1.
        mDb->SQLExecute(R"sql(
            CREATE TABLE t (id INTEGER PRIMARY KEY, txt TEXT, num INTEGER, r REAL, anyv, b BLOB);
            INSERT INTO t VALUES (1, 'one', 1, 1.5, 'a', x'01'), (2, 'two', 2, 2.5, 'b', x'02');
        )sql");
        ASSERT_FALSE(mDb->Error()) << mDb->ErrorMessage().toStdString();
    }

    // The record the data grid makes for column `column` of row 1, as its owner fills it.
    CellDataPtr cellOfRowOne(const QString& column, qint64 tag) {
        auto rs = mDb->SQLSelect(QStringLiteral("SELECT * FROM t WHERE id = 1;"));
        EXPECT_TRUE(rs && !rs->AfterLastRow());
        // EXPECT does not stop the function, so a missing row has to leave here, before the result
        // is read.
        if (!rs || rs->AfterLastRow()) return nullptr;
        // Counts from 0 like ColumnOriginName, while IdxField counts from 1, hence the index + 1
        // further down.
        int index = -1;
        for (int j = 0; j < rs->ColumnCount(); ++j)
            if (rs->ColumnOriginName(j) == column) index = j;
        // Finds the schema, table and column behind the result column, and what is needed to
        // identify its row.
        const CellWriteBack::ResultKey key = CellWriteBack::FindResultKey(*mDb, *rs, index);
        EXPECT_TRUE(key.ok) << key.message.toStdString();
        auto d = std::make_shared<CellData>();
        d->tag = tag;
        d->listBoxTag = CellData::kDataGrid;
        d->db = mDb.get();
        d->schemaName = key.schema;
        d->tableName = key.table;
        d->columnName = key.column;
        // Has to be read while the result still stands on row 1, because the key's values come
        // from that row.
        d->key = CellWriteBack::ReadRowKey(*rs, key);
        d->rowID = QStringLiteral("1");
        // By the value's storage class, as the grid owners fill it.
        const DatabaseField value = rs->IdxField(index + 1);
        d->valueKind = value.Kind();
        d->isNULL = value.IsNull();
        // Bytes travel in currentBlob and everything else as text in currentValue.
        if (value.Kind() == SqlKind::Blob) d->currentBlob = value.NativeValue();
        else d->currentValue = value.StringValue();
        return d;
    }

    // quote(c) and typeof(c) of row 1, joined by a blank.
    QString readBack(const QString& column) {
        // quote() tells the text '42' from the integer 42, which would look alike as plain
        // strings. One arg() call fills both places of %1.
        auto rs = mDb->SQLSelect(QStringLiteral("SELECT quote(\"%1\"), typeof(\"%1\") FROM t WHERE id = 1;").arg(column));
        if (!rs || rs->AfterLastRow()) return QStringLiteral("<no row>");
        return rs->IdxField(1).StringValue() + u' ' + rs->IdxField(2).StringValue();
    }

    // A snapshot of the whole table as one string, so that a single comparison notices a change in
    // any cell. The fixed row order keeps two snapshots comparable.
    QString everything() {
        QString all;
        auto rows = mDb->SQLSelect(QStringLiteral("SELECT quote(id), quote(txt), quote(num), quote(r), quote(anyv), "
                                                 "quote(b) FROM t ORDER BY id;"));
        for (; rows && !rows->AfterLastRow(); rows->MoveNext())
            for (int c = 1; c <= rows->FieldCount(); ++c) all += rows->IdxField(c).StringValue() + u'|';
        return all;
    }

    // Shows the record, lets `edit` act as the user, commits with the Update button; the
    // update callback writes a changed value back as a grid owner does.
    CellWriteBack::WriteOutcome editAndCommit(const CellDataPtr& d, const std::function<void(PopOverHost&)>& edit) {
        // The callback writes into this function's outcome while click() is still running, so the
        // result is complete when the click returns.
        PopOverHost h;
        CellWriteBack::WriteOutcome outcome;
        // Stays in place if the callback never runs, which a failing test then shows instead of an
        // empty message.
        outcome.message = QStringLiteral("<no commit>");
        h.pop->ShowPopOverAtMouseClick(
            d, 400, 300,
            [&](const CellDataPtr& committed) {
                // The owner's part of the bargain: the callback also comes for an unchanged value,
                // and it is the owner who skips the write. Such a commit counts as not ok here.
                outcome = committed->changed ? CellWriteBack::WriteCell(*mDb, committed->toEdit())
                                             : CellWriteBack::WriteOutcome{false, QStringLiteral("<unchanged>"), {}};
            },
            nullptr, nullptr);
        edit(h);
        h.pop->UpdateButton()->click();
        return outcome;
    }

    // Declared before the database, so the connection is closed before the directory goes away.
    TestSupport::TempDir mDir;
    std::unique_ptr<SQLite3Database> mDb;
};

// Replaces the field's whole text at once, so it makes no difference what was selected or where
// the caret stood.
void type(PopOverHost& h, const char* text) { h.pop->DataField()->setPlainText(QString::fromUtf8(text)); }

// For a numeric column, text that reads as a number is stored as one and other text stays text.
// With Force No Quote the text is an SQL expression: "2024-12" is stored as 2012, without it as
// the text '2024-12'.
TEST_F(PopOverWriteBack, EditedValuesReachTheTable) {
    const struct {
        const char* name;
        const char* column;
        // Says how the editor treats the cell, separately from the column's declared type.
        qint64 tag;
        std::vector<const char*> menu;  // choices from the action menu, before typing
        const char* typed;              // nullptr: the field is left as the menu leaves it
        const char* expected;           // quote(c) typeof(c)
    } cases[] = {
        {"text with a quote", "txt", CellData::kTagOther, {}, "O'Brien", "'O''Brien' text"},
        {"integer in a numeric column", "num", CellData::kTagNumeric, {}, "42", "42 integer"},
        {"real in a numeric column", "r", CellData::kTagNumeric, {}, "4.5", "4.5 real"},
        {"a function with Force No Quote", "anyv", CellData::kTagOther, {"Force No Quote"}, "abs(-3)", "3 integer"},
        {"a function without it is text", "anyv", CellData::kTagOther, {}, "abs(-3)", "'abs(-3)' text"},
        {"Set to NULL", "txt", CellData::kTagOther, {"Set to NULL"}, nullptr, "NULL null"},
        {"Set to NULL on a numeric column", "num", CellData::kTagNumeric, {"Set to NULL"}, nullptr, "NULL null"},
        {"typed over after Set to NULL", "txt", CellData::kTagOther, {"Set to NULL"}, "NULL", "'NULL' text"},
        {"a month typed into a numeric column stays that text", "num", CellData::kTagNumeric, {}, "2024-12",
         "'2024-12' text"},
        {"a word typed into a numeric column is text, not a column", "num", CellData::kTagNumeric, {}, "abc",
         "'abc' text"},
        {"a number with blanks around it", "num", CellData::kTagNumeric, {}, " 7 ", "7 integer"},
        {"Force No Quote evaluates the text", "num", CellData::kTagNumeric, {"Force No Quote"}, "2024-12",
         "2012 integer"},
    };
    // The cases build on one another, as the row is not reset. Each must therefore differ from
    // what the column holds by then, or the commit would report "<unchanged>" and fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestUiService ui;
        for (const char* choice : c.menu) ui.popupAnswers.push_back(QString::fromUtf8(choice));
        auto d = cellOfRowOne(QString::fromLatin1(c.column), c.tag);
        ASSERT_TRUE(d);
        const auto outcome = editAndCommit(d, [&](PopOverHost& h) {
            // One press per queued answer.
            for (std::size_t i = 0; i < c.menu.size(); ++i) h.pressActionButton();
            // Typing comes after the menu: that is how the case "typed over after Set to NULL"
            // shows that new text ends the NULL state, even when the text is the word NULL.
            if (c.typed) type(h, c.typed);
        });
        EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
        EXPECT_EQ(readBack(QString::fromLatin1(c.column)), QString::fromUtf8(c.expected));
    }
}

TEST_F(PopOverWriteBack, ExpressionsThatAreNotOneValueChangeNothing) {
    // Taken once for all three texts, since none of them may change anything.
    const QString before = everything();
    // Each would reach past a single value: the first comments out the rest of the statement, the
    // second starts another one, and the third closes a parenthesis early to do the same.
    for (const char* typed : {"1 --", "1; DELETE FROM t", "1); DELETE FROM t; SELECT (1"}) {
        SCOPED_TRACE(typed);
        TestUiService ui;
        ui.popupAnswers.push_back(QStringLiteral("Force No Quote"));
        auto d = cellOfRowOne(QStringLiteral("anyv"), CellData::kTagOther);
        const auto outcome = editAndCommit(d, [&](PopOverHost& h) {
            h.pressActionButton();
            type(h, typed);
        });
        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.message.isEmpty());
        EXPECT_EQ(everything(), before);
    }
}

// Shows that opening a cell and pressing Update at once is not taken for an edit.
TEST_F(PopOverWriteBack, AnUntouchedValueIsNotWritten) {
    TestUiService ui;
    const auto outcome = editAndCommit(cellOfRowOne(QStringLiteral("txt"), CellData::kTagOther), [](PopOverHost&) {});
    EXPECT_EQ(outcome.message, "<unchanged>");
    EXPECT_EQ(readBack(QStringLiteral("txt")), "'one' text");
}

TEST_F(PopOverWriteBack, APictureLoadedFromAFileAndABlobSetToNull) {
    const QString png = TestSupport::dataPath(TABLORIA_TEST_DATA, QStringLiteral("picture.png"));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    {
        // The block ends the life of this service before the next step creates its own.
        TestUiService ui;
        // Stands for the file the user picks in the open dialog.
        ui.fileAnswers.push_back(png);
        const auto outcome = editAndCommit(cellOfRowOne(QStringLiteral("b"), CellData::kTagBlob),
                                           [](PopOverHost& h) { h.pressCustom(QStringLiteral("LoadFromFile")); });
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        auto rs = mDb->SQLSelect(QStringLiteral("SELECT b, typeof(b) FROM t WHERE id = 1;"));
        ASSERT_TRUE(rs && !rs->AfterLastRow());
        // Compared as raw bytes, the whole file against the whole cell.
        EXPECT_EQ(rs->IdxField(1).NativeValue(), bytes);
        EXPECT_EQ(rs->IdxField(2).StringValue(), "blob");
    }
    {
        // Now a picture: the editor opens in picture mode; the menu empties it.
        TestUiService ui;
        ui.popupAnswers.push_back(QStringLiteral("Set BLOB to NULL"));
        // Read again from the table, so the editor starts from the stored picture and not from the
        // record used for loading.
        auto d = cellOfRowOne(QStringLiteral("b"), CellData::kTagBlob);
        const auto outcome = editAndCommit(d, [](PopOverHost& h) {
            EXPECT_EQ(h.pop->mode(), PopOverControl::Mode::Picture);
            h.pressActionButton();
        });
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        EXPECT_EQ(readBack(QStringLiteral("b")), "NULL null");
    }
    // Row 2 was never touched.
    auto rs = mDb->SQLSelect(QStringLiteral("SELECT quote(b) FROM t WHERE id = 2;"));
    EXPECT_EQ(rs->IdxField(1).StringValue(), "X'02'");
}

// A file loaded into a cell goes in byte for byte, by its content: a picture into an untyped
// column holding text becomes a BLOB, not text cut at its first NUL; the value then reads
// back equal with Save To File.
TEST_F(PopOverWriteBack, AFileIsStoredByItsContentByteForByte) {
    const QString png = TestSupport::dataPath(TABLORIA_TEST_DATA, QStringLiteral("picture.png"));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray picture = file.readAll();
    const QString textFile = mDir.file("note.txt");
    {
        // The block closes the file, so its contents are on disk before a case loads it.
        QFile out(textFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // A two-byte UTF-8 letter and two kinds of line end: a change of encoding or of line ends
        // on the way would show up as different bytes.
        out.write("caf\xc3\xa9\r\nsecond line\n");
    }
    const struct {
        const char* name;
        const char* column;
        qint64 tag;
        QString file;
        const char* type;  // typeof() afterwards
        // The mode after loading, before the commit. It follows the loaded content and the column:
        // the same text file opens as text in a TEXT column and as a dump in a BLOB column.
        PopOverControl::Mode mode;
    } cases[] = {
        {"a picture into an untyped column", "anyv", CellData::kTagOther, png, "blob", PopOverControl::Mode::Picture},
        {"text into a TEXT column", "txt", CellData::kTagOther, textFile, "text", PopOverControl::Mode::Text},
        {"a picture into a TEXT column", "txt", CellData::kTagOther, png, "blob", PopOverControl::Mode::Picture},
        {"a picture into an INTEGER column", "num", CellData::kTagNumeric, png, "blob", PopOverControl::Mode::Picture},
        {"text into a BLOB column", "b", CellData::kTagBlob, textFile, "blob", PopOverControl::Mode::Hex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestUiService ui;
        ui.fileAnswers.push_back(c.file);
        const QString saved = mDir.file(QStringLiteral("saved.bin"));
        // The second answer serves SaveToFile. Answers are used in order, so loading has to come
        // first.
        ui.fileAnswers.push_back(saved);
        auto d = cellOfRowOne(QString::fromLatin1(c.column), c.tag);
        const auto outcome = editAndCommit(d, [&](PopOverHost& h) {
            h.pressCustom(QStringLiteral("LoadFromFile"));
            EXPECT_EQ(h.pop->mode(), c.mode);
            h.pressCustom(QStringLiteral("SaveToFile"));
        });
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        QFile in(c.file), back(saved);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && back.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        EXPECT_EQ(back.readAll(), bytes) << "Save To File gives the loaded bytes";
        // CAST to BLOB gives the stored bytes of a text value as well, so one comparison serves
        // both storage classes. typeof() looks at the value without the cast.
        auto rs = mDb->SQLSelect(QStringLiteral("SELECT CAST(\"%1\" AS BLOB), typeof(\"%1\") FROM t WHERE id = 1;")
                                    .arg(QString::fromLatin1(c.column)));
        ASSERT_TRUE(rs && !rs->AfterLastRow());
        EXPECT_EQ(rs->IdxField(1).NativeValue(), bytes);
        EXPECT_EQ(rs->IdxField(2).StringValue(), c.type);
    }
}

// A value is shown by its own storage class: a BLOB in an untyped column is bytes (x'41'
// is not the text "A"), text in a BLOB column is text; written back unchanged in kind.
TEST_F(PopOverWriteBack, AValueIsEditedByItsStorageClass) {
    // 0x41 is the code of the letter A, so a BLOB taken for text would look like a plausible
    // value. SQLite does not convert text stored in a BLOB column, so 'words' stays text.
    mDb->SQLExecute(QStringLiteral("UPDATE t SET anyv = x'41', b = 'words' WHERE id = 1;"));
    {
        TestUiService ui;
        auto d = cellOfRowOne(QStringLiteral("anyv"), CellData::kTagOther);
        // This item belongs to the two-item BLOB menu. The record is tagged kTagOther, so it is
        // the value's kind that must pick the menu.
        ui.popupAnswers.push_back(QStringLiteral("Set BLOB to NULL"));
        const auto outcome = editAndCommit(d, [](PopOverHost& h) {
            EXPECT_EQ(h.pop->mode(), PopOverControl::Mode::Hex);
            EXPECT_TRUE(h.pop->HexField()->lineText(0).startsWith("000000: 41 ")) << h.pop->HexField()->lineText(0).toStdString();
            h.pressActionButton();
        });
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        EXPECT_EQ(readBack(QStringLiteral("anyv")), "NULL null");
    }
    {
        TestUiService ui;
        auto d = cellOfRowOne(QStringLiteral("b"), CellData::kTagBlob);
        const auto outcome = editAndCommit(d, [](PopOverHost& h) {
            EXPECT_EQ(h.pop->mode(), PopOverControl::Mode::Text);
            EXPECT_EQ(h.pop->DataField()->toPlainText(), "words");
            // The tag is kTagBlob, yet the typed value must be stored as text, the kind the cell
            // held before.
            type(h, "other words");
        });
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        EXPECT_EQ(readBack(QStringLiteral("b")), "'other words' text");
    }
}

// After Load From File the panel shows what was loaded: its picture, or its dump, and
// its size on the bar.
TEST_F(PopOverWriteBack, ALoadedBlobShowsItsPictureOrDumpAndSize) {
    // The cell starts as one byte, shown as a dump. Loading the picture and then the plain file
    // into the same open panel switches its mode twice, and each switch must hide the control used
    // before.
    const QString png = TestSupport::dataPath(TABLORIA_TEST_DATA, QStringLiteral("picture.png"));
    const QString plain = mDir.file("plain.bin");
    {
        QFile out(plain);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The length is given because the data begins with a NUL, where a plain C string would
        // end.
        out.write(QByteArray("\x00\x01zz", 4));
    }
    TestUiService ui;
    ui.fileAnswers.push_back(png);
    ui.fileAnswers.push_back(plain);
    auto d = cellOfRowOne(QStringLiteral("b"), CellData::kTagBlob);
    const auto outcome = editAndCommit(d, [&](PopOverHost& h) {
        ASSERT_EQ(h.pop->mode(), PopOverControl::Mode::Hex);
        h.pressCustom(QStringLiteral("LoadFromFile"));
        EXPECT_EQ(h.pop->mode(), PopOverControl::Mode::Picture);
        EXPECT_TRUE(h.pop->BLOBCanvas()->isVisible());
        EXPECT_FALSE(h.pop->DataField()->isVisible());
        // Only the end is compared, with the size taken from the file itself; the full label is
        // checked below for the four-byte file.
        EXPECT_TRUE(h.pop->ActionCanvas()->mLabel.endsWith(QStringLiteral(", %1 bytes").arg(QFileInfo(png).size())))
            << h.pop->ActionCanvas()->mLabel.toStdString();
        h.pressCustom(QStringLiteral("LoadFromFile"));
        EXPECT_EQ(h.pop->mode(), PopOverControl::Mode::Hex);
        EXPECT_TRUE(h.pop->HexField()->isVisible());
        EXPECT_FALSE(h.pop->DataField()->isVisible());
        EXPECT_TRUE(h.pop->HexField()->lineText(0).startsWith("000000: 00 01 7A 7A")) << h.pop->HexField()->lineText(0).toStdString();
        EXPECT_EQ(h.pop->ActionCanvas()->mLabel, "rowid: 1, 4 bytes");
    });
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    // The second load replaced the first: 7A is the letter z, so these are the four bytes of the
    // plain file.
    EXPECT_EQ(readBack(QStringLiteral("b")), "X'00017A7A' blob");
}

}  // namespace

// A value the owner could not write (another connection holds the write lock) is not
// thrown away: the owner says so through the record, and the editor shows again on its
// cell with the typed value; Update again writes it once the lock is gone, Cancel leaves
// the cell as it was.
TEST_F(PopOverWriteBack, ARefusedWriteKeepsTheEditorOpenWithTheTypedValue) {
    // A locked write then fails at once instead of waiting for the other connection, which this
    // same thread would have to release.
    mDb->SetBusyTimeout(0);
    // A second connection to the same file, needed because a connection is not held up by its own
    // lock.
    SQLite3Database other(mDir.file("edit.sqlite"));
    ASSERT_TRUE(other.Connect());
    // Both rounds use the same row, so the first one puts 'one' back before the second begins.
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "Update again" : "Cancel");
        TestUiService ui;
        PopOverHost h;
        auto d = cellOfRowOne(QStringLiteral("txt"), CellData::kTagOther);
        ASSERT_TRUE(d);
        std::vector<CellWriteBack::WriteOutcome> outcomes;
        int cancels = 0;
        h.pop->ShowPopOverAtMouseClick(
            d, 400, 300,
            [&](const CellDataPtr& committed) {
                outcomes.push_back(CellWriteBack::WriteCell(*mDb, committed->toEdit()));
                // Set before the callback returns, as this is how the editor learns that it has to
                // stay open.
                committed->refused = !outcomes.back().ok;
            },
            [&](qint64) { ++cancels; }, nullptr);
        // BEGIN IMMEDIATE takes the write lock right away and holds it until the ROLLBACK. It
        // comes after the cell was read and shown, as when another program steps in during an
        // edit.
        other.SQLExecute("BEGIN IMMEDIATE; UPDATE t SET num = 9 WHERE id = 2;");
        ASSERT_FALSE(other.Error()) << other.ErrorMessage().toStdString();
        type(h, "typed");
        h.pop->UpdateButton()->click();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_FALSE(outcomes[0].ok);
        EXPECT_TRUE(outcomes[0].message.contains(QStringLiteral("locked"))) << outcomes[0].message.toStdString();
        ASSERT_TRUE(h.pop->isVisible()) << "the editor stays";
        EXPECT_EQ(h.pop->cellData(), d);
        EXPECT_EQ(h.pop->DataField()->toPlainText(), "typed");
        // The refused commit must not count the typed text as saved, or a second Update would have
        // nothing to write.
        EXPECT_TRUE(h.pop->holdsChange());
        // Frees the lock and undoes the change to row 2; the retry can succeed only after this.
        other.SQLExecute("ROLLBACK;");
        EXPECT_EQ(readBack(QStringLiteral("txt")), "'one' text");
        if (retry) {
            h.pop->UpdateButton()->click();
            ASSERT_EQ(outcomes.size(), 2u);
            EXPECT_TRUE(outcomes[1].ok) << outcomes[1].message.toStdString();
            EXPECT_FALSE(h.pop->isVisible());
            EXPECT_EQ(readBack(QStringLiteral("txt")), "'typed' text");
            // Restores the value the Cancel round expects to find.
            mDb->SQLExecute("UPDATE t SET txt = 'one' WHERE id = 1;");
        } else {
            h.pop->CancelButton()->click();
            EXPECT_EQ(cancels, 1);
            EXPECT_FALSE(h.pop->isVisible());
            // Cancel must not try the write again, although the lock is gone by now and it would
            // succeed.
            EXPECT_EQ(outcomes.size(), 1u);
            EXPECT_EQ(readBack(QStringLiteral("txt")), "'one' text");
        }
    }
}
