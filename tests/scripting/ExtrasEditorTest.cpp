// The note and saved-SQL windows on a real SQLite file: texts kept byte-exact with bound
// values, kinds, refusals and a row that vanished while its window was open.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "controls/chrome/PushButtonFixed.h"
#include "tests/support/TestUiService.h"
#include "platform/db/SQLite3Database.h"
#include "scripting/WNote.h"
#include "scripting/WSQL.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives each test a database with an empty tabloria_extras table, a UI service that records the
// messages shown, and a count of beeps. dir comes before db because db's initializer takes its
// path from it.
struct Extras : ::testing::Test {
    TestSupport::TempDir dir;
    SQLite3Database db{dir.file("e.sqlite")};
    TestUiService ui;
    int beeps = 0;

    void SetUp() override {
        ASSERT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute("CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);");
    }
    template <class W>
    void quiet(W& w) {
        // Swaps the window's beep for a counter. The callback points at this fixture, so the
        // window must not outlive it; the tests keep their windows local.
        w.Beep = [this] { ++beeps; };
    }
    // Reads a row directly, without going through a window. An empty list means that the query
    // failed or no such row exists, which is how tests check that nothing was written.
    QStringList row(qlonglong id) {
        auto rs = db.SQLSelect("SELECT name, value, kind FROM tabloria_extras WHERE rowid=?", {SqlValue(id)});
        if (!rs || rs->AfterLastRow()) return {};
        return {rs->IdxField(1).StringValue(), rs->IdxField(2).StringValue(), rs->IdxField(3).StringValue()};
    }
};

// The apostrophe, tabs, inner quotes and final line feed would be damaged by unescaped SQL or by
// trimming.
const QString kName = QStringLiteral("O'Brien's note");
const QString kText = QStringLiteral("first\n\tindented\n\t\ttwice\t'quoted'\n");

TEST_F(Extras, ANoteComesBackByteExact) {
    {
        // An empty rowid opens a window for a new note. Saving it inserts the table's first row,
        // which is read back as rowid 1.
        WNote note(&db, "");
        quiet(note);
        note.NameField->setText(kName);
        note.setValueText(kText);
        note.StartupCheckbox->setChecked(true);
        note.SaveButton_Action();
        EXPECT_TRUE(note.result);
        EXPECT_EQ(note.Name, kName);
    }
    EXPECT_EQ(row(1), QStringList({kName, kText, "StartupNote"}));
    WNote again(&db, "1");
    EXPECT_EQ(again.NameField->text(), kName);
    EXPECT_EQ(again.valueText(), kText);
    EXPECT_TRUE(again.StartupCheckbox->isChecked());
    again.StartupCheckbox->setChecked(false);
    // Three blanks are not an empty name: the save is accepted and the blanks are stored
    // unchanged.
    again.NameField->setText("   ");
    again.SaveButton_Action();
    EXPECT_TRUE(again.result);
    // Clearing the startup box turns the kind from StartupNote to Note in the same row.
    EXPECT_EQ(row(1), QStringList({"   ", kText, "Note"}));
    EXPECT_EQ(beeps, 0);
}

TEST_F(Extras, EmptyFieldsAreRefusedAndNothingIsWritten) {
    const struct {
        QString name, text, message;
    } cases[] = {
        {"", "x", "Note cannot be created because the name field cannot be empty."},
        {"n", "", "Note cannot be created because the note text cannot be empty."},
    };
    for (const auto& c : cases) {
        WNote note(&db, "");
        quiet(note);
        note.NameField->setText(c.name);
        note.setValueText(c.text);
        note.SaveButton_Action();
        EXPECT_FALSE(note.result);
        // back() on an empty container is undefined, so the test stops here if no message was
        // shown.
        ASSERT_FALSE(ui.asked.empty());
        EXPECT_EQ(ui.asked.back().text, c.message);
    }
    // One beep for each of the two refused saves.
    EXPECT_EQ(beeps, 2);
    EXPECT_TRUE(row(1).isEmpty());
}

TEST_F(Extras, SavingAVanishedRowIsReportedAndTheWindowKeepsItsText) {
    db.SQLExecute("INSERT INTO tabloria_extras VALUES ('gone', 'text', 'Note')");
    WNote note(&db, "1");
    quiet(note);
    // The row goes away after the window has read it, so the save finds nothing to update and must
    // report that instead of claiming success.
    db.SQLExecute("DELETE FROM tabloria_extras");
    note.setValueText("changed");
    note.SaveButton_Action();
    EXPECT_FALSE(note.result);
    EXPECT_EQ(note.valueText(), "changed");
    EXPECT_EQ(beeps, 1);
    ASSERT_FALSE(ui.asked.empty());
    EXPECT_TRUE(ui.asked.back().text.contains("no longer exists"));
}

TEST_F(Extras, AMissingTableGivesTheDatabasesMessageAndASecondSaveCanSucceed) {
    db.SQLExecute("DROP TABLE tabloria_extras");
    WSQL sql(&db, "");
    quiet(sql);
    sql.NameField->setText("q");
    sql.setValueText("SELECT 1;\nSELECT 2;");
    sql.SaveButton_Action();
    EXPECT_FALSE(sql.result);
    EXPECT_TRUE(ui.asked.back().text.contains("no such table"));
    db.SQLExecute("CREATE TABLE tabloria_extras (name TEXT, value TEXT, kind TEXT);");
    // The same window saves again once the table exists: a failed save keeps the fields and leaves
    // the window usable.
    sql.SaveButton_Action();
    EXPECT_TRUE(sql.result);
    EXPECT_EQ(row(1), QStringList({"q", "SELECT 1;\nSELECT 2;", "SQL"}));
}

TEST_F(Extras, EditingSavedSQLKeepsItsKind) {
    // Both rows have the same name, so a save that looked the row up by name would change the
    // first as well. The altered kind in row 2 shows that an edit does not reset it to SQL.
    db.SQLExecute("INSERT INTO tabloria_extras VALUES ('a', 'SELECT 1', 'SQL'), ('a', 'SELECT 2', 'SQL')");
    db.SQLExecute("UPDATE tabloria_extras SET kind='Other' WHERE rowid=2");
    WSQL sql(&db, "2");
    EXPECT_EQ(sql.windowTitle(), "SQL Creator");
    EXPECT_EQ(sql.NameField->text(), "a");
    EXPECT_EQ(sql.valueText(), "SELECT 2");
    sql.NameField->setText("b");
    sql.SaveButton_Action();
    EXPECT_TRUE(sql.result);
    EXPECT_EQ(row(2), QStringList({"b", "SELECT 2", "Other"}));
    EXPECT_EQ(row(1), QStringList({"a", "SELECT 1", "SQL"}));
}

TEST_F(Extras, ARowidThatIsNoNumberOpensEmpty) {
    db.SQLExecute("INSERT INTO tabloria_extras VALUES ('a', 'b', 'Note')");
    // Taken as SQL, this text would match the existing row; as it is no number, the fields stay
    // empty.
    WNote note(&db, "1 OR 1=1");
    EXPECT_EQ(note.NameField->text(), "");
    EXPECT_EQ(note.valueText(), "");
}

}  // namespace

// Regression: the note and saved-SQL windows read a row's value whole into their editor
// whatever its size. Past the editor's paste limits the value is not read into it: the
// window is not to be shown (TellRefusal says which and why) and cannot save over the row.
TEST_F(Extras, ANoteOrQueryPastTheLimitsIsNotOpenedAndCannotBeSavedOver) {
    // hex(zeroblob(n)) gives n pairs "00", and each pair is replaced by two characters. 150,000
    // pairs become as many lines, past the limit of 100,000. 17,000,000 pairs become 34,000,000
    // bytes, past 32 MiB, which is 33,554,432.
    db.SQLExecute("INSERT INTO tabloria_extras VALUES ('big', replace(hex(zeroblob(150000)), '00', 'x' || char(10)), "
                  "'Note'), ('huge', replace(hex(zeroblob(17000000)), '00', 'xy'), 'SQL'), ('fine', 'SELECT 1;', 'SQL');");
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    const struct {
        const char* rowid;
        QString what, why;
    } cases[] = {
        {"1", QStringLiteral("The note \u201Cbig\u201D"), QStringLiteral("It holds more than 100,000 lines.")},
        {"2", QStringLiteral("The saved query \u201Chuge\u201D"), QStringLiteral("It is larger than 32 MiB.")},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the count of one message below belongs to this window.
        ui.asked.clear();
        // A saved-SQL window is opened on the note row too: the message takes its wording from the
        // row's kind, not from the window's class.
        WSQL window(&db, c.rowid);
        EXPECT_TRUE(window.valueText().isEmpty()) << c.rowid;
        EXPECT_FALSE(window.SaveButton->isEnabled()) << c.rowid;
        EXPECT_TRUE(window.TellRefusal(nullptr)) << c.rowid;
        const auto said = ui.askedOf("message");
        ASSERT_EQ(said.size(), 1u) << c.rowid;
        EXPECT_EQ(said[0].text, c.what + QStringLiteral(" was not opened.")) << c.rowid;
        EXPECT_EQ(said[0].detail, c.why) << c.rowid;
    }
    WNote note(&db, "1");
    EXPECT_TRUE(note.valueText().isEmpty());
    EXPECT_FALSE(note.SaveButton->isEnabled());
    // A row within the limits is the counterpart: no refusal, the whole text, and saving enabled.
    WSQL fine(&db, "3");
    EXPECT_FALSE(fine.TellRefusal(nullptr));
    EXPECT_EQ(fine.valueText(), QStringLiteral("SELECT 1;"));
    EXPECT_TRUE(fine.SaveButton->isEnabled());
}

// Regression: a note or saved query of 600,000 tabs in 60,000 rows was not opened ("It holds
// more than 500,000 tabs."), although its window's field keeps a row's tabs in its run: the
// bound on tab items was asked of every tab. Each opens whole, saves back byte-exact, and
// reopens; one line of 500,001 tabs, which would be tab items, is still refused.
TEST_F(Extras, ANoteOrQueryOfManyTabsInRowsOpensAndSavesBack) {
    // Each row has 10 tabs, so 60,000 rows make 600,000 tabs, over the 500,000 bound, while the
    // line count stays under 100,000.
    const QString rows = QStringLiteral("c\td\tc\td\tc\td\tc\td\tc\td\te\n").repeated(60000);
    // One tab past the bound, with no line break.
    const QString line = QString(500001, u'\t');
    db.SQLExecute("INSERT INTO tabloria_extras VALUES ('rows', ?, 'Note'), ('query', ?, 'SQL'), ('line', ?, 'Note');",
                  {SqlValue(rows), SqlValue(QStringLiteral("SELECT '") + rows + u'\''), SqlValue(line)});
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    {
        WNote note(&db, "1");
        quiet(note);
        EXPECT_FALSE(note.TellRefusal(nullptr));
        EXPECT_EQ(note.valueText(), rows);
        note.SaveButton_Action();
        EXPECT_TRUE(note.result);
        WSQL query(&db, "2");
        quiet(query);
        EXPECT_FALSE(query.TellRefusal(nullptr));
        EXPECT_EQ(query.valueText(), QStringLiteral("SELECT '") + rows + u'\'');
        query.SaveButton_Action();
        EXPECT_TRUE(query.result);
    }
    EXPECT_EQ(row(1), QStringList({"rows", rows, "Note"}));
    EXPECT_EQ(row(2), QStringList({"query", QStringLiteral("SELECT '") + rows + u'\'', "SQL"}));
    // Read through a new window, so the text comes from the saved row and not from the first
    // window's editor.
    EXPECT_EQ(WNote(&db, "1").valueText(), rows);
    WNote tooLong(&db, "3");
    EXPECT_TRUE(tooLong.TellRefusal(nullptr));
    const auto said = ui.askedOf("message");
    // Messages are not cleared in this test, so a count of one also shows that the windows opened
    // before this one reported nothing.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].detail, QStringLiteral("It holds more than 500,000 tabs."));
    EXPECT_EQ(beeps, 0);
}
