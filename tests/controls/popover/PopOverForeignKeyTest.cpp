// The foreign-key chooser: a description shown and read back, ticking and unticking,
// choosing another table, and a database without tables.

#include "PopOverTestSupport.h"

#include "platform/db/SQLite3Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

using namespace PopOverTest;

namespace {

// Drives the editor's foreign-key mode over a database with two tables, parent(id, code) and
// other(x, y). A description is one string of parts split by "|": table, column, on update, on
// delete, option. fkCell puts it into a record, the host shows the record, the lists are filled
// from the database the record points at, and GetFKValue joins the chosen rows into a string
// again. Reading the lists has to come before DoUpdate or DoCancel, since both reset the chooser.
class PopOverForeignKey : public ::testing::Test {
protected:
    // Fatal assertions, because the tests name these tables and columns: when one fails in SetUp,
    // GoogleTest skips the test body.
    void SetUp() override {
        ASSERT_TRUE(mDb.Connect());
        mDb.SQLExecute("CREATE TABLE parent (id INTEGER PRIMARY KEY, code TEXT); CREATE TABLE other (x, y);");
        ASSERT_FALSE(mDb.Error());
    }
    // The row id is cleared so that the bar shows the user data instead of "rowid: 12". The record
    // holds a plain pointer to the database and does not own it.
    CellDataPtr fkCell(const QString& keyText) {
        auto d = textCell(keyText, CellData::kTagForeignKey);
        d->foreignKeyPopOver = true;
        d->db = &mDb;
        d->rowID.clear();
        d->userData = "Foreign Key";
        d->buttonLabel = "Save";
        return d;
    }
    // Declared before the host, so it is destroyed after it and the editor does not outlive the
    // database its records point at.
    SQLite3Database mDb;
    PopOverHost mHost;
};

// A row gives the description, the text expected in each of the five lists, and the string read
// back. "other|y" has two parts: the missing ones show as the headings and NONE, and come back
// empty as "other|y|||".
TEST_F(PopOverForeignKey, DescriptionsReadBack) {
    const struct {
        const char* keyText;
        const char* table;
        const char* column;
        const char* onUpdate;
        const char* onDelete;
        const char* option;
        // The normal form: headings, NONE and NO ACTION become empty parts, known names take the
        // spelling of the lists, and a sixth part is dropped. A table or column the database lacks
        // is kept as written.
        const char* readBack;
    } cases[] = {
        {"parent|id|CASCADE||", "parent", "id", "CASCADE", "On Delete", "NONE", "parent|id|CASCADE||"},
        {"parent|id|cascade|restrict|", "parent", "id", "CASCADE", "RESTRICT", "NONE", "parent|id|CASCADE|RESTRICT|"},
        {"parent|id|NO ACTION|NO ACTION|", "parent", "id", "NO ACTION", "NO ACTION", "NONE", "parent|id|||"},
        {"other|y", "other", "y", "On Update", "On Delete", "NONE", "other|y|||"},
        {"parent|code|||DEFERRABLE INITIALLY DEFERRED|ignored", "parent", "code", "On Update", "On Delete",
         "DEFERRABLE INITIALLY DEFERRED", "parent|code|||DEFERRABLE INITIALLY DEFERRED"},
        {"missing|col|SET NULL||DEFERRABLE", "missing", "col", "SET NULL", "On Delete", "DEFERRABLE",
         "missing|col|SET NULL||DEFERRABLE"},
        {"parent|nocol|||", "parent", "nocol", "On Update", "On Delete", "NONE", "parent|nocol|||"},
        {"PARENT|ID|||", "parent", "id", "On Update", "On Delete", "NONE", "parent|id|||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyText);
        auto d = fkCell(QString::fromUtf8(c.keyText));
        mHost.show(d);
        EXPECT_TRUE(mHost.pop->FKEnableCheckBox()->isChecked());
        EXPECT_EQ(mHost.pop->FKTablePopup()->currentText(), c.table);
        EXPECT_EQ(mHost.pop->FKColumnPopup()->currentText(), c.column);
        EXPECT_EQ(mHost.pop->FKOnUpdatePopup()->currentText(), c.onUpdate);
        EXPECT_EQ(mHost.pop->FKOnDeletePopup()->currentText(), c.onDelete);
        EXPECT_EQ(mHost.pop->FKOptionsPopup()->currentText(), c.option);
        EXPECT_EQ(mHost.pop->GetFKValue(), c.readBack);
        mHost.pop->DoUpdate();
        EXPECT_EQ(d->newValue, c.readBack);
        // The strings are compared, not the user's actions: "other|y" counts as changed although
        // nobody touched a list, while "parent|id|CASCADE||" does not.
        EXPECT_EQ(d->changed, QString::fromUtf8(c.keyText) != QString::fromUtf8(c.readBack));
        // The commit unticks the box, which clears and disables the lists.
        EXPECT_FALSE(mHost.pop->FKEnableCheckBox()->isChecked());
        EXPECT_EQ(mHost.pop->FKTablePopup()->currentIndex(), -1);
        EXPECT_FALSE(mHost.pop->FKTablePopup()->isEnabled());
    }
}

TEST_F(PopOverForeignKey, AnEmptyDescriptionLeavesTheBoxUnticked) {
    auto d = fkCell("");
    mHost.show(d);
    EXPECT_FALSE(mHost.pop->FKEnableCheckBox()->isChecked());
    for (QComboBox* c : {mHost.pop->FKTablePopup(), mHost.pop->FKColumnPopup(), mHost.pop->FKOnUpdatePopup(),
                         mHost.pop->FKOnDeletePopup(), mHost.pop->FKOptionsPopup()}) {
        EXPECT_EQ(c->currentIndex(), -1);
        EXPECT_FALSE(c->isEnabled());
    }
    EXPECT_EQ(mHost.pop->GetFKValue(), "");
    // Ticking by hand selects the first table, its first column, the headings and NONE.
    mHost.pop->FKEnableCheckBox()->click();
    // "other" leads the list although parent was created first, so the list does not follow the
    // order of creation.
    EXPECT_EQ(mHost.pop->GetFKValue(), "other|x|||");
    mHost.pop->DoUpdate();
    EXPECT_TRUE(d->changed);
}

// Ticking again brings back the record's own description, not the first table as it does for an
// empty one.
TEST_F(PopOverForeignKey, UntickingAndTickingAgain) {
    mHost.show(fkCell("parent|code|SET DEFAULT||"));
    mHost.pop->FKEnableCheckBox()->click();
    EXPECT_EQ(mHost.pop->GetFKValue(), "");
    EXPECT_FALSE(mHost.pop->FKColumnPopup()->isEnabled());
    mHost.pop->FKEnableCheckBox()->click();
    EXPECT_EQ(mHost.pop->GetFKValue(), "parent|code|SET DEFAULT||");
}

TEST_F(PopOverForeignKey, ChoosingAnotherTableSelectsItsFirstColumn) {
    mHost.show(fkCell("parent|code|||"));
    mHost.pop->FKTablePopup()->setCurrentText("other");
    // Both tables have two columns, so 2 also shows that the list was refilled; appending would
    // give 4.
    EXPECT_EQ(mHost.pop->FKColumnPopup()->count(), 2);
    EXPECT_EQ(mHost.pop->GetFKValue(), "other|x|||");
}

TEST_F(PopOverForeignKey, ADatabaseWithoutTables) {
    SQLite3Database empty;
    ASSERT_TRUE(empty.Connect());
    auto d = fkCell("");
    d->db = &empty;
    mHost.show(d);
    mHost.pop->FKEnableCheckBox()->click();
    EXPECT_EQ(mHost.pop->FKTablePopup()->count(), 0);
    EXPECT_EQ(mHost.pop->FKColumnPopup()->currentIndex(), -1);
    // A ticked box with nothing to choose still gives the four separators, which differs from the
    // empty string of an unticked box.
    EXPECT_EQ(mHost.pop->GetFKValue(), "||||");
}

TEST_F(PopOverForeignKey, CancelResetsTheChooserWhileItHoldsTheRecord) {
    mHost.show(fkCell("parent|id|||"));
    mHost.pop->DoCancel();
    EXPECT_FALSE(mHost.pop->FKEnableCheckBox()->isChecked());
    EXPECT_EQ(mHost.pop->FKTablePopup()->currentIndex(), -1);
    // The next showing starts from its own description.
    mHost.show(fkCell("other|y|||"));
    EXPECT_EQ(mHost.pop->GetFKValue(), "other|y|||");
}

}  // namespace
