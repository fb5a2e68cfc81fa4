// The foreign-key chooser: a description shown and read back, ticking and unticking,
// choosing another table, and a database without tables.

#include "PopOverTestSupport.h"

#include "platform/db/SQLite3Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

using namespace PopOverTest;

namespace {

class PopOverForeignKey : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.Connect());
        db.SQLExecute("CREATE TABLE parent (id INTEGER PRIMARY KEY, code TEXT); CREATE TABLE other (x, y);");
        ASSERT_FALSE(db.Error());
    }
    CellDataPtr fkCell(const QString& keyText) {
        auto d = textCell(keyText, CellData::kTagForeignKey);
        d->foreignKeyPopOver = true;
        d->db = &db;
        d->rowID.clear();
        d->userData = "Foreign Key";
        d->buttonLabel = "Save";
        return d;
    }
    SQLite3Database db;
    PopOverHost h;
};

TEST_F(PopOverForeignKey, DescriptionsReadBack) {
    const struct {
        const char* keyText;
        const char* table;
        const char* column;
        const char* onUpdate;
        const char* onDelete;
        const char* option;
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
        h.show(d);
        EXPECT_TRUE(h.pop->FKEnableCheckBox()->isChecked());
        EXPECT_EQ(h.pop->FKTablePopup()->currentText(), c.table);
        EXPECT_EQ(h.pop->FKColumnPopup()->currentText(), c.column);
        EXPECT_EQ(h.pop->FKOnUpdatePopup()->currentText(), c.onUpdate);
        EXPECT_EQ(h.pop->FKOnDeletePopup()->currentText(), c.onDelete);
        EXPECT_EQ(h.pop->FKOptionsPopup()->currentText(), c.option);
        EXPECT_EQ(h.pop->GetFKValue(), c.readBack);
        h.pop->DoUpdate();
        EXPECT_EQ(d->newValue, c.readBack);
        EXPECT_EQ(d->changed, QString::fromUtf8(c.keyText) != QString::fromUtf8(c.readBack));
        // The commit unticks the box, which clears and disables the lists.
        EXPECT_FALSE(h.pop->FKEnableCheckBox()->isChecked());
        EXPECT_EQ(h.pop->FKTablePopup()->currentIndex(), -1);
        EXPECT_FALSE(h.pop->FKTablePopup()->isEnabled());
    }
}

TEST_F(PopOverForeignKey, AnEmptyDescriptionLeavesTheBoxUnticked) {
    auto d = fkCell("");
    h.show(d);
    EXPECT_FALSE(h.pop->FKEnableCheckBox()->isChecked());
    for (QComboBox* c : {h.pop->FKTablePopup(), h.pop->FKColumnPopup(), h.pop->FKOnUpdatePopup(),
                         h.pop->FKOnDeletePopup(), h.pop->FKOptionsPopup()}) {
        EXPECT_EQ(c->currentIndex(), -1);
        EXPECT_FALSE(c->isEnabled());
    }
    EXPECT_EQ(h.pop->GetFKValue(), "");
    // Ticking by hand selects the first table, its first column, the headings and NONE.
    h.pop->FKEnableCheckBox()->click();
    EXPECT_EQ(h.pop->GetFKValue(), "other|x|||");
    h.pop->DoUpdate();
    EXPECT_TRUE(d->changed);
}

TEST_F(PopOverForeignKey, UntickingAndTickingAgain) {
    h.show(fkCell("parent|code|SET DEFAULT||"));
    h.pop->FKEnableCheckBox()->click();
    EXPECT_EQ(h.pop->GetFKValue(), "");
    EXPECT_FALSE(h.pop->FKColumnPopup()->isEnabled());
    h.pop->FKEnableCheckBox()->click();
    EXPECT_EQ(h.pop->GetFKValue(), "parent|code|SET DEFAULT||");
}

TEST_F(PopOverForeignKey, ChoosingAnotherTableSelectsItsFirstColumn) {
    h.show(fkCell("parent|code|||"));
    h.pop->FKTablePopup()->setCurrentText("other");
    EXPECT_EQ(h.pop->FKColumnPopup()->count(), 2);
    EXPECT_EQ(h.pop->GetFKValue(), "other|x|||");
}

TEST_F(PopOverForeignKey, ADatabaseWithoutTables) {
    SQLite3Database empty;
    ASSERT_TRUE(empty.Connect());
    auto d = fkCell("");
    d->db = &empty;
    h.show(d);
    h.pop->FKEnableCheckBox()->click();
    EXPECT_EQ(h.pop->FKTablePopup()->count(), 0);
    EXPECT_EQ(h.pop->FKColumnPopup()->currentIndex(), -1);
    EXPECT_EQ(h.pop->GetFKValue(), "||||");
}

TEST_F(PopOverForeignKey, CancelResetsTheChooserWhileItHoldsTheRecord) {
    h.show(fkCell("parent|id|||"));
    h.pop->DoCancel();
    EXPECT_FALSE(h.pop->FKEnableCheckBox()->isChecked());
    EXPECT_EQ(h.pop->FKTablePopup()->currentIndex(), -1);
    // The next showing starts from its own description.
    h.show(fkCell("other|y|||"));
    EXPECT_EQ(h.pop->GetFKValue(), "other|y|||");
}

}  // namespace
