/*
 * Drives the index, trigger and view designer windows over a real SQLite file, with no user
 * present. A test sets the widgets as a user would, calls SaveButton_Action itself, and then
 * compares the window's result and preview with what sqlite_master holds. TestUiService collects
 * the messages the windows raise, and askedOf reads them back in order. It is created before the
 * window because a constructor can already report a problem, as with a locked file or an oversized
 * view.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "designers/DesignerKit.h"
#include "designers/WIndex.h"
#include "designers/WTrigger.h"
#include "designers/WView.h"
#include "editors/SQLiteEditField.h"
#include "tests/support/TestUiService.h"
#include "tests/designers/DesignerFixture.h"

namespace {
// The row must exist, since item() gives null past the end of the list. The tests with several
// columns therefore assert the count first. Changing the check state makes the list signal the
// change, so no separate refresh follows a tick.
void tick(QListWidget* list, int row, bool on = true) { list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }
QString preview(SQLiteEditField* field) { return field->text(); }
}  // namespace

TEST(WIndex, SaveFollowsTheChoicesAndTheDraggedOrder) {
    DesignerFile f("CREATE TABLE b(x); CREATE TABLE a(p, q, r);");
    TestUiService ui;
    WIndex w(*f.db);
    // Table b was created first, so finding "a" selected shows that the popup does not follow
    // creation order.
    EXPECT_EQ(w.TablePopup->currentText(), "a");
    ASSERT_EQ(w.FieldsListBox->count(), 3);
    EXPECT_FALSE(w.SaveButton->isEnabled());
    EXPECT_TRUE(preview(w.PreviewSQL).isEmpty());

    w.NameField->setText("ia");
    tick(w.FieldsListBox, 0);
    EXPECT_TRUE(w.SaveButton->isEnabled());
    EXPECT_EQ(preview(w.PreviewSQL), R"(CREATE INDEX "ia" ON "a" ("p");)");
    // Clearing the name alone must turn off both the button and the preview. The tick on p stays,
    // which is why the later preview lists "p" as well as "r".
    w.NameField->clear();
    EXPECT_FALSE(w.SaveButton->isEnabled());
    EXPECT_TRUE(preview(w.PreviewSQL).isEmpty());
    w.NameField->setText("ia");
    tick(w.FieldsListBox, 2);
    w.UniqueCheckBox->setChecked(true);
    EXPECT_EQ(preview(w.PreviewSQL), R"(CREATE UNIQUE INDEX "ia" ON "a" ("p","r");)");

    // A row moved as a drag moves it: the preview follows at once.
    w.FieldsListBox->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0);
    EXPECT_EQ(preview(w.PreviewSQL), R"(CREATE UNIQUE INDEX "ia" ON "a" ("r","p");)");

    w.SaveButton_Action();
    EXPECT_TRUE(w.result);
    EXPECT_EQ(w.Name, "ia");
    // SQLite stores the statement without its closing semicolon, so this text is one character
    // shorter than the preview.
    EXPECT_EQ(f.sqlOf("ia"), R"(CREATE UNIQUE INDEX "ia" ON "a" ("r","p"))");

    // Another table clears every tick.
    w.TablePopup->setCurrentIndex(1);
    // Entry 1 is table b, whose one column is x. The name "ia" is still filled in, so only the
    // missing tick can be what disables Save.
    EXPECT_EQ(w.FieldsListBox->count(), 1);
    EXPECT_FALSE(w.SaveButton->isEnabled());
}

TEST(WIndex, ARefusedStatementShowsTheEngineMessageAndKeepsTheWindow) {
    DesignerFile f("CREATE TABLE a(p); CREATE INDEX taken ON a(p);");
    TestUiService ui;
    WIndex w(*f.db);
    w.NameField->setText("taken");
    tick(w.FieldsListBox, 0);
    w.SaveButton_Action();
    EXPECT_FALSE(w.result);
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_EQ(ui.askedOf("message")[0].text, "index taken already exists");
}

TEST(WIndex, TablesHeldByAnotherProgramAreSaidToBeUnreadable) {
    DesignerFile f("CREATE TABLE a(p);");
    // A second connection stands for another program: its exclusive transaction keeps every
    // other reader out of the file.
    SQLite3Database other(f.db->DatabaseFile());
    ASSERT_TRUE(other.Connect());
    other.SQLExecute("BEGIN EXCLUSIVE; INSERT INTO a VALUES (1);");
    ASSERT_FALSE(other.Error());
    {
        // This recorder lives only in the inner block. The one created after the rollback starts
        // empty, so its check for no messages cannot be upset by the one raised here.
        TestUiService ui;
        WIndex w(*f.db);
        EXPECT_EQ(w.TablePopup->count(), 0);
        EXPECT_FALSE(w.SaveButton->isEnabled());
        const auto asked = ui.askedOf("message");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, WIndex::TablesUnreadableText());
        EXPECT_EQ(asked[0].request.explanation, "database is locked");
    }
    // The lock has to go before the next window is built, because the table list is read during
    // construction.
    other.Rollback();
    TestUiService ui;
    WIndex w(*f.db);
    EXPECT_EQ(w.TablePopup->currentText(), "a");
    EXPECT_TRUE(ui.askedOf("message").empty());
}

TEST(WTrigger, ANewWindowAndTheUpdateOfColumns) {
    DesignerFile f("CREATE TABLE t(a, b, c); CREATE TABLE log(x); CREATE VIEW v AS SELECT * FROM t;");
    TestUiService ui;
    WTrigger w(*f.db);
    EXPECT_EQ(w.TablePopup->itemText(0), "log");
    EXPECT_EQ(w.TablePopup->itemText(1), "t");
    // The view sits at index 3 although there are only two tables, so one entry stands between the
    // tables and the views.
    EXPECT_EQ(w.TablePopup->itemText(3), "v");
    EXPECT_EQ(w.WhenPopup->currentText(), "After");
    EXPECT_EQ(w.DbEventPopup->currentText(), "INSERT");
    EXPECT_EQ(w.TriggerActionField->text(), "BEGIN\n-- write your trigger action here\nEND;");
    EXPECT_FALSE(w.SaveButton->isEnabled());

    w.NameField->setText("n");
    EXPECT_TRUE(w.SaveButton->isEnabled());
    w.TablePopup->setCurrentIndex(1);
    w.DbEventPopup->setCurrentIndex(3);
    ASSERT_EQ(w.FieldsListBox->count(), 3);
    // Event 3 is UPDATE OF, which needs at least one column. A name and an action are no longer
    // enough until a field is ticked.
    EXPECT_FALSE(w.SaveButton->isEnabled());
    tick(w.FieldsListBox, 0);
    tick(w.FieldsListBox, 2);
    EXPECT_EQ(preview(w.PreviewSQL),
              "CREATE TRIGGER \"n\" AFTER UPDATE OF \"a\",\"c\" ON \"t\" \nBEGIN\n-- write your trigger action here\nEND;");
    w.TriggerActionField->setText(QString());
    w.DoPreviewSQL();
    EXPECT_FALSE(w.SaveButton->isEnabled()) << "an empty action cannot be saved";
}

TEST(WTrigger, AnActionWithANoteLineSavesAndRuns) {
    DesignerFile f("CREATE TABLE t(a); CREATE TABLE log(x);");
    TestUiService ui;
    WTrigger w(*f.db);
    w.TablePopup->setCurrentText("t");
    w.NameField->setText("keep");
    // The line break after the note matters: if the lines were joined, the SQL comment would
    // swallow the INSERT and the END.
    w.TriggerActionField->setText("BEGIN\n-- write your trigger action here\nINSERT INTO log VALUES (new.a);\nEND;");
    w.DoPreviewSQL();
    w.SaveButton_Action();
    ASSERT_TRUE(w.result) << (ui.asked.empty() ? "" : ui.asked[0].text.toStdString());
    f.run("INSERT INTO t VALUES (7);");
    EXPECT_EQ(f.column("SELECT x FROM log;"), QStringList{"7"});
}

TEST(WView, NewViewChecksItsFieldsThenCreates) {
    DesignerFile f("CREATE TABLE t(x);");
    TestUiService ui;
    WView w(*f.db, QString());
    w.SaveButton_Action();
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_EQ(ui.askedOf("message")[0].text, "View cannot be created because the name field cannot be empty.");
    w.NameField->setText("v\"1");
    w.SaveButton_Action();
    // Messages pile up over the life of the recorder, so the second refusal is entry 1.
    EXPECT_EQ(ui.askedOf("message")[1].text, "View cannot be created because the sql query field cannot be empty.");
    // As a view body this would carry a second statement. The save must be refused and table t
    // must still be there afterwards.
    w.ViewSQLField->setText("SELECT x FROM t; DROP TABLE t");
    w.SaveButton_Action();
    EXPECT_FALSE(w.result);
    EXPECT_EQ(f.column("SELECT count(*) FROM sqlite_master WHERE name='t';"), QStringList{"1"});
    w.ViewSQLField->setText("SELECT x FROM t");
    w.SaveButton_Action();
    EXPECT_TRUE(w.result);
    EXPECT_EQ(w.Name, "v\"1");
    EXPECT_EQ(f.sqlOf("v\"1"), "CREATE VIEW \"v\"\"1\" AS SELECT x FROM t");
}

TEST(WView, ChangingAViewKeepsItsHeadAndItsTabs) {
    DesignerFile f("CREATE TABLE t(x, y); CREATE VIEW v(a, b) AS SELECT x, y FROM t;"
                   "CREATE VIEW name AS SELECT 'other';"
                   "CREATE VIEW tabbed AS SELECT '\t' AS c;");
    TestUiService ui;
    {
        WView w(*f.db, "v");
        EXPECT_TRUE(w.NameField->isReadOnly());
        EXPECT_EQ(w.ViewSQLField->text(), "SELECT x, y FROM t");
        w.ViewSQLField->setText("SELECT y, x FROM t");
        w.SaveButton_Action();
        EXPECT_TRUE(w.result);
        // Only the clause after AS is replaced. The head keeps its unquoted name and its column
        // list (a, b) as they were written.
        EXPECT_EQ(f.sqlOf("v"), "CREATE VIEW v(a, b) AS SELECT y, x FROM t");
    }
    {
        // A view named "name" loads its own statement, not another view's.
        WView w(*f.db, "name");
        EXPECT_EQ(w.ViewSQLField->text(), "SELECT 'other'");
    }
    {
        WView w(*f.db, "tabbed");
        EXPECT_EQ(w.ViewSQLField->text(), "SELECT '\t' AS c");
        w.SaveButton_Action();
        EXPECT_TRUE(w.result);
        // Hex 09 is the tab character. Saving the unchanged text must not turn it into blanks,
        // which would read as 20.
        EXPECT_EQ(f.column("SELECT hex(c) FROM tabbed;"), QStringList{"09"});
    }
}

TEST(WView, AFailingChangeLeavesTheOldViewByteForByte) {
    // The line break and the two blanks after AS are there on purpose: a view that was merely
    // rebuilt from its parts could lose them, and the comparison with `before` would show it.
    DesignerFile f("CREATE TABLE t(x); CREATE VIEW v AS\n  SELECT x FROM t;");
    const QString before = f.sqlOf("v");
    TestUiService ui;
    WView w(*f.db, "v");
    w.ViewSQLField->setText("SELECT x FROM t WHERE");
    w.SaveButton_Action();
    EXPECT_FALSE(w.result);
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_EQ(ui.askedOf("message")[0].text, "incomplete input");
    EXPECT_EQ(f.sqlOf("v"), before);
}

// Regression: a view's statement was read whole into the designer whatever its length (a
// document costs many times its text). Past the editor's paste limits it is not shown, a
// message says which and why, and no other statement can be saved over it from there.
TEST(WView, AStatementPastTheEditorsLimitsIsNotShownAndCannotBeReplaced) {
    DesignerFile f("CREATE TABLE t(x);");
    // The 150,000 note lines are valid SQL, so the engine accepts the view while its text goes
    // well past the 100,000-line limit.
    f.db->SQLExecute(QStringLiteral("CREATE VIEW v AS SELECT x FROM t %1;").arg(QStringLiteral("-- line\n").repeated(150000)));
    ASSERT_FALSE(f.db->Error()) << f.db->ErrorMessage().toStdString();
    TestUiService ui;
    WView w(*f.db, "v");
    EXPECT_EQ(w.ViewSQLField->text(), QString());
    // With the field left empty, an enabled Save would let a short new statement replace a long
    // one the user never saw.
    EXPECT_FALSE(w.SaveButton->isEnabled());
    const auto said = ui.askedOf("message");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].text, QStringLiteral("The statement of view \u201Cv\u201D was not opened."));
    EXPECT_EQ(said[0].detail, QStringLiteral("It holds more than 100,000 lines."));
}
