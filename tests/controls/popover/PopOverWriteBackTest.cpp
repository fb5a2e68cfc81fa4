// From the editor to the database: a cell of a real database file is shown as a grid owner
// shows it (origin and row key from the query's result), edited through the field, the
// menu or a file, committed, and written back by the owner's update callback; the table is
// read back with quote() and typeof().

#include "PopOverTestSupport.h"

#include "platform/UiService.h"
#include "platform/db/SQLite3Database.h"
#include "schema/CellWriteBack.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace PopOverTest;

namespace {

class PopOverWriteBack : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<SQLite3Database>(dir.file("edit.sqlite"));
        ASSERT_TRUE(db->CreateDatabaseFile());
        db->SQLExecute(R"sql(
            CREATE TABLE t (id INTEGER PRIMARY KEY, txt TEXT, num INTEGER, r REAL, anyv, b BLOB);
            INSERT INTO t VALUES (1, 'one', 1, 1.5, 'a', x'01'), (2, 'two', 2, 2.5, 'b', x'02');
        )sql");
        ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    }

    // The record the data grid makes for column `column` of row 1, as its owner fills it.
    CellDataPtr cellOfRowOne(const QString& column, qint64 tag) {
        auto rs = db->SQLSelect(QStringLiteral("SELECT * FROM t WHERE id = 1;"));
        EXPECT_TRUE(rs && !rs->AfterLastRow());
        if (!rs || rs->AfterLastRow()) return nullptr;
        int index = -1;
        for (int j = 0; j < rs->ColumnCount(); ++j)
            if (rs->ColumnOriginName(j) == column) index = j;
        const CellWriteBack::ResultKey key = CellWriteBack::FindResultKey(*db, *rs, index);
        EXPECT_TRUE(key.ok) << key.message.toStdString();
        auto d = std::make_shared<CellData>();
        d->tag = tag;
        d->listBoxTag = CellData::kDataGrid;
        d->db = db.get();
        d->schemaName = key.schema;
        d->tableName = key.table;
        d->columnName = key.column;
        d->key = CellWriteBack::ReadRowKey(*rs, key);
        d->rowID = QStringLiteral("1");
        if (tag == CellData::kTagBlob) d->currentBlob = rs->IdxField(index + 1).NativeValue();
        else d->currentValue = rs->IdxField(index + 1).StringValue();
        return d;
    }

    // quote(c) and typeof(c) of row 1, joined by a blank.
    QString readBack(const QString& column) {
        auto rs = db->SQLSelect(QStringLiteral("SELECT quote(\"%1\"), typeof(\"%1\") FROM t WHERE id = 1;").arg(column));
        if (!rs || rs->AfterLastRow()) return QStringLiteral("<no row>");
        return rs->IdxField(1).StringValue() + u' ' + rs->IdxField(2).StringValue();
    }

    QString everything() {
        QString all;
        auto rows = db->SQLSelect(QStringLiteral("SELECT quote(id), quote(txt), quote(num), quote(r), quote(anyv), "
                                                 "quote(b) FROM t ORDER BY id;"));
        for (; rows && !rows->AfterLastRow(); rows->MoveNext())
            for (int c = 1; c <= rows->FieldCount(); ++c) all += rows->IdxField(c).StringValue() + u'|';
        return all;
    }

    // Shows the record, lets `edit` act as the user, commits with the Update button; the
    // update callback writes a changed value back as a grid owner does.
    CellWriteBack::WriteOutcome editAndCommit(const CellDataPtr& d, const std::function<void(Host&)>& edit) {
        Host h;
        CellWriteBack::WriteOutcome outcome;
        outcome.message = QStringLiteral("<no commit>");
        h.pop->ShowPopOverAtMouseClick(
            d, 400, 300,
            [&](const CellDataPtr& committed) {
                outcome = committed->changed ? CellWriteBack::WriteCell(*db, committed->toEdit())
                                             : CellWriteBack::WriteOutcome{false, QStringLiteral("<unchanged>"), {}};
            },
            nullptr, nullptr);
        edit(h);
        h.pop->UpdateButton()->click();
        return outcome;
    }

    TestSupport::TempDir dir;
    std::unique_ptr<SQLite3Database> db;
};

void type(Host& h, const char* text) { h.pop->DataField()->setPlainText(QString::fromUtf8(text)); }

TEST_F(PopOverWriteBack, EditedValuesReachTheTable) {
    const struct {
        const char* name;
        const char* column;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestUiService ui;
        for (const char* choice : c.menu) ui.popupAnswers.push_back(QString::fromUtf8(choice));
        auto d = cellOfRowOne(QString::fromLatin1(c.column), c.tag);
        ASSERT_TRUE(d);
        const auto outcome = editAndCommit(d, [&](Host& h) {
            for (std::size_t i = 0; i < c.menu.size(); ++i) h.pressActionButton();
            if (c.typed) type(h, c.typed);
        });
        EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
        EXPECT_EQ(readBack(QString::fromLatin1(c.column)), QString::fromUtf8(c.expected));
    }
}

TEST_F(PopOverWriteBack, ExpressionsThatAreNotOneValueChangeNothing) {
    const QString before = everything();
    for (const char* typed : {"1 --", "1; DELETE FROM t", "1); DELETE FROM t; SELECT (1"}) {
        SCOPED_TRACE(typed);
        TestUiService ui;
        ui.popupAnswers.push_back(QStringLiteral("Force No Quote"));
        auto d = cellOfRowOne(QStringLiteral("anyv"), CellData::kTagOther);
        const auto outcome = editAndCommit(d, [&](Host& h) {
            h.pressActionButton();
            type(h, typed);
        });
        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.message.isEmpty());
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(PopOverWriteBack, AnUntouchedValueIsNotWritten) {
    TestUiService ui;
    const auto outcome = editAndCommit(cellOfRowOne(QStringLiteral("txt"), CellData::kTagOther), [](Host&) {});
    EXPECT_EQ(outcome.message, "<unchanged>");
    EXPECT_EQ(readBack(QStringLiteral("txt")), "'one' text");
}

TEST_F(PopOverWriteBack, APictureLoadedFromAFileAndABlobSetToNull) {
    const QString png = TestSupport::dataPath(TABLORIA_TEST_DATA, QStringLiteral("picture.png"));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    {
        TestUiService ui;
        ui.fileAnswers.push_back(png);
        const auto outcome = editAndCommit(cellOfRowOne(QStringLiteral("b"), CellData::kTagBlob),
                                           [](Host& h) { h.pressCustom(QStringLiteral("LoadFromFile")); });
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        auto rs = db->SQLSelect(QStringLiteral("SELECT b, typeof(b) FROM t WHERE id = 1;"));
        ASSERT_TRUE(rs && !rs->AfterLastRow());
        EXPECT_EQ(rs->IdxField(1).NativeValue(), bytes);
        EXPECT_EQ(rs->IdxField(2).StringValue(), "blob");
    }
    {
        // Now a picture: the editor opens in picture mode; the menu empties it.
        TestUiService ui;
        ui.popupAnswers.push_back(QStringLiteral("Set BLOB to NULL"));
        auto d = cellOfRowOne(QStringLiteral("b"), CellData::kTagBlob);
        const auto outcome = editAndCommit(d, [](Host& h) {
            EXPECT_EQ(h.pop->mode(), PopOverControl::Mode::Picture);
            h.pressActionButton();
        });
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        EXPECT_EQ(readBack(QStringLiteral("b")), "NULL null");
    }
    // Row 2 was never touched.
    auto rs = db->SQLSelect(QStringLiteral("SELECT quote(b) FROM t WHERE id = 2;"));
    EXPECT_EQ(rs->IdxField(1).StringValue(), "X'02'");
}

}  // namespace
