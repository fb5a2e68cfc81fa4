// WSettings on real connections: what it reads, which statements Change sends (seen through
// the connection's trace), what it refuses, and settings it cannot read.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/chrome/PushButtonFixed.h"
#include "maintenance/WSettings.h"
#include "schema/DatabaseExtensions.h"
#include "tests/support/MaintenanceTestSupport.h"

namespace {

// Drives the settings window against real SQLite connections and checks the statements that reach
// the engine. file() gives a connected database, building WSettings reads the current values into
// the controls, and the test edits the controls and clicks Change. Statements arrive in mSent
// through the trace, and message boxes are recorded by mFixture.ui. Building the window reads
// settings with statements of its own, so the trace is started, or mSent cleared, after the window
// exists; otherwise those reads would be taken for changes.
class Settings : public ::testing::Test {
protected:
    // A plain file with the settings the script gives, opened through the layer and traced.
    std::unique_ptr<SQLite3Database> file(const QByteArray& script = QByteArray()) {
        // The counter gives each call a file of its own, settings1.db, then settings2.db, so a
        // setting that one case stores in its file cannot be what the next case reads.
        const QString path = mFixture.path(QStringLiteral("settings%1.db").arg(++mFiles));
        EXPECT_TRUE(MaintenanceFixture::sqlite3(path, "CREATE TABLE t(a);" + script));
        auto db = std::make_unique<SQLite3Database>(path);
        EXPECT_TRUE(db->Connect());
        return db;
    }
    void trace(Database& db) {
        // The callback holds the fixture and appends to its list without clearing it. A test that
        // compares the list in several rounds has to empty it between them.
        db.Trace = [this](const QString& sql) { mSent << sql; };
        db.SetTraceEnabled(true);
    }

    MaintenanceFixture mFixture;
    QStringList mSent;
    int mFiles = 0;
};

}  // namespace

TEST_F(Settings, ChangeWithoutChangesSendsNothingAndCloses) {
    auto db = file("PRAGMA application_id = 23130;");  // 0x5A5A
    WSettings w(db.get());
    EXPECT_EQ(w.windowTitle(), "Database Settings");
    // The field shows the id in hexadecimal without a prefix: 23130 is 5*4096 + 10*256 + 5*16 +
    // 10, hence 5A5A.
    EXPECT_EQ(w.ApplicationIDField->text(), "5A5A");
    EXPECT_EQ(w.CacheSizeField->text(), "-2000");
    EXPECT_EQ(w.JournalModePopup->currentText(), "DELETE");
    EXPECT_EQ(w.AutoVacuumPopup->currentText(), "NONE");
    trace(*db);
    w.show();
    w.ChangeButton->click();
    EXPECT_TRUE(mSent.isEmpty()) << mSent.join(" | ").toStdString();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Settings, EachChangedSettingSendsItsStatement) {
    // An id is read as hexadecimal with or without the prefix, so 12 and 0x12 both send 18, and
    // ffffffff sets all 32 bits and is sent as the signed value -1. The id "0" equals what a new
    // file holds and sends nothing. A cache size of 2500.9 is cut to 2500, while abc, 0 and -50
    // send nothing and the window still closes as accepted.
    const struct {
        const char* name;
        std::function<void(WSettings&)> change;
        QStringList statements;  // sent, then the commit
    } cases[] = {
        {"auto vacuum", [](WSettings& w) { w.AutoVacuumPopup->setCurrentText("INCREMENT"); }, {"PRAGMA auto_vacuum=2;"}},
        {"automatic index", [](WSettings& w) { w.AutomaticIndexPopup->setCurrentText("OFF"); },
         {"PRAGMA automatic_index=0;"}},
        {"journal mode", [](WSettings& w) { w.JournalModePopup->setCurrentText("WAL"); }, {"PRAGMA journal_mode=WAL;"}},
        {"recursive triggers", [](WSettings& w) { w.RecursiveTriggerPopup->setCurrentText("ON"); },
         {"PRAGMA recursive_triggers=1;"}},
        {"cache size", [](WSettings& w) { w.CacheSizeField->setText("4000"); }, {"PRAGMA cache_size=4000;"}},
        {"cache size truncated", [](WSettings& w) { w.CacheSizeField->setText("2500.9"); }, {"PRAGMA cache_size=2500;"}},
        {"cache size not a number", [](WSettings& w) { w.CacheSizeField->setText("abc"); }, {}},
        {"cache size zero", [](WSettings& w) { w.CacheSizeField->setText("0"); }, {}},
        {"cache size negative", [](WSettings& w) { w.CacheSizeField->setText("-50"); }, {}},
        {"application id 0x12", [](WSettings& w) { w.ApplicationIDField->setText("0x12"); }, {"PRAGMA application_id=18;"}},
        {"application id 0X12", [](WSettings& w) { w.ApplicationIDField->setText("0X12"); }, {"PRAGMA application_id=18;"}},
        {"application id 12", [](WSettings& w) { w.ApplicationIDField->setText("12"); }, {"PRAGMA application_id=18;"}},
        {"application id FFFFFFFF", [](WSettings& w) { w.ApplicationIDField->setText("ffffffff"); },
         {"PRAGMA application_id=-1;"}},
        {"application id as read", [](WSettings& w) { w.ApplicationIDField->setText("0"); }, {}},
    };
    for (const auto& c : cases) {
        auto db = file();
        WSettings w(db.get());
        c.change(w);
        // The list still holds the statements of the case before.
        mSent.clear();
        trace(*db);
        w.ChangeButton->click();
        // The whole list is compared, so a case also fails when Change sends a setting that was
        // not touched.
        EXPECT_EQ(mSent, c.statements) << c.name;
        EXPECT_EQ(w.result(), QDialog::Accepted) << c.name;
    }
}

// The engine counts a cache size of 0 and up in pages and a negative one in KiB: the word
// beside the field says which, for the value read and for what is typed, and the field shows
// the engine's own value.
TEST_F(Settings, TheCacheSizeSaysWhatItCountsAndKeepsTheEnginesValue) {
    const struct {
        const char* name;
        const char* set;    // run on the connection before the window reads it
        const char* typed;  // typed into the field afterwards, when not null
        const char* shown;
        const char* unit;
    } cases[] = {
        {"the engine's default, in KiB", "", nullptr, "-2000", "KiB"},
        {"a count of pages", "PRAGMA cache_size = 500;", nullptr, "500", "pages"},
        {"pages typed", "", "64000", "64000", "pages"},
        {"KiB typed", "PRAGMA cache_size = 500;", "-64", "-64", "KiB"},
        {"no number typed", "", "abc", "abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto db = file();
        // The cache size belongs to the connection and is not kept in the file, so it has to be
        // set on this very connection and not in the script that file() runs with the sqlite3
        // tool.
        db->SQLExecute(QString::fromLatin1(c.set));
        WSettings w(db.get());
        EXPECT_EQ(w.CacheSizeField->text(), DatabaseExtensions::SQLString(*db, "PRAGMA cache_size;"));
        if (c.typed) w.CacheSizeField->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(w.CacheSizeField->text(), c.shown);
        // The unit follows the sign of the text in the field at that moment: 64000 gives pages,
        // -64 gives KiB even though 500 pages were read before, and abc gives no unit.
        EXPECT_EQ(w.CacheSizeUnitLabel->text(), c.unit);
    }
}

TEST_F(Settings, TheJournalModeChangesOnTheFileAndAnInMemoryDatabaseReadsMemory) {
    auto db = file();
    const QString path = db->DatabaseFile();
    {
        WSettings w(db.get());
        w.JournalModePopup->setCurrentText("WAL");
        w.ChangeButton->click();
    }
    // WAL is recorded in the database file itself, so after this connection is closed a separate
    // sqlite3 process still reports it. A setting of the connection alone would not show there.
    db->Close();
    const auto out = MaintenanceFixture::run("sqlite3", {path, "PRAGMA journal_mode;"});
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->trimmed(), "wal");

    // Without a path the connection is an in-memory database, whose journal mode is "memory". The
    // popup shows the mode in capitals, while savedJournalMode keeps the engine's spelling.
    SQLite3Database memory;
    ASSERT_TRUE(memory.Connect());
    WSettings m(&memory);
    EXPECT_EQ(m.JournalModePopup->currentText(), "MEMORY");
    EXPECT_EQ(m.savedJournalMode, "memory");
}

TEST_F(Settings, AnApplicationIdThatIsNotHexIsRefusedBeforeAnythingIsSent) {
    // These are letters outside the hexadecimal digits, no text at all, nine digits where 32 bits
    // hold eight, a prefix without digits, and a space between digits.
    for (const char* text : {"xyz", "", "123456789", "0x", "12 34"}) {
        auto db = file();
        WSettings w(db.get());
        w.show();
        // This change is valid on its own. That it is not sent either shows that the id is checked
        // before the first statement goes out, so a refusal never leaves half of the settings
        // changed.
        w.AutoVacuumPopup->setCurrentText("FULL");
        w.ApplicationIDField->setText(QString::fromLatin1(text));
        mSent.clear();
        trace(*db);
        mFixture.ui.asked.clear();
        w.ChangeButton->click();
        EXPECT_TRUE(mSent.isEmpty()) << text;
        EXPECT_TRUE(w.isVisible()) << text;
        const auto boxes = mFixture.ui.askedOf(QStringLiteral("message"));
        ASSERT_EQ(boxes.size(), 1u) << text;
        EXPECT_EQ(boxes[0].text, "The application id must be a 32-bit hexadecimal number.");
    }
}

TEST_F(Settings, AFailingStatementIsReportedAndTheOthersAreStillSent) {
    auto db = file();
    WSettings w(db.get());
    // Another program reading the file: WAL needs it alone, so choosing it fails.
    SQLite3Database reader(db->DatabaseFile());
    ASSERT_TRUE(reader.Connect());
    // BEGIN alone takes no lock; the SELECT after it takes the read lock, and the open transaction
    // keeps it. Without the SELECT the change to WAL would not be blocked.
    reader.SQLExecute("BEGIN; SELECT count(*) FROM t;");
    ASSERT_TRUE(reader.InTransaction());
    w.JournalModePopup->setCurrentText("WAL");
    w.RecursiveTriggerPopup->setCurrentText("ON");
    trace(*db);
    w.ChangeButton->click();
    EXPECT_TRUE(mSent.contains("PRAGMA recursive_triggers=1;"));
    const auto boxes = mFixture.ui.askedOf(QStringLiteral("message"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The following settings could not be changed:");
    // The detail starts with the statement that failed, and more text follows on the next line.
    // The window closes all the same, since the other setting was sent.
    EXPECT_TRUE(boxes[0].detail.startsWith("PRAGMA journal_mode=WAL;\n")) << boxes[0].detail.toStdString();
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// A transaction the user opened on the connection (a BEGIN on the SQL page): the journal
// mode cannot change inside it and the connection's settings would not follow its
// ROLLBACK, so Change sends nothing, names the transaction and keeps the window open; with
// nothing changed it closes as ever.
TEST_F(Settings, InsideTheUsersTransactionChangeSendsNothingAndSaysWhy) {
    auto db = file();
    // The uncommitted row is the witness: a count of 1 at the end together with a transaction that
    // is still open shows that Change neither rolled back nor committed.
    db->SQLExecute("BEGIN; INSERT INTO t VALUES (1);");
    {
        WSettings w(db.get());
        w.show();
        // One setting of each kind: the application id is stored in the file and would be undone
        // by a ROLLBACK, while recursive triggers belong to the connection and would stay on.
        w.ApplicationIDField->setText("12");
        w.RecursiveTriggerPopup->setCurrentText("ON");
        trace(*db);
        w.ChangeButton->click();
        EXPECT_TRUE(mSent.isEmpty()) << mSent.join(" | ").toStdString();
        EXPECT_TRUE(w.isVisible());
        const auto boxes = mFixture.ui.askedOf(QStringLiteral("message"));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith("A transaction is open on this database")) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains("then change the settings again")) << boxes[0].text.toStdString();
    }
    {
        // A new window reads the values again. Nothing was sent by the first one, so nothing
        // differs here, and Change may close in spite of the open transaction.
        WSettings w(db.get());
        w.show();
        w.ChangeButton->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(db->InTransaction()) << "neither committed nor rolled back";
    EXPECT_EQ(DatabaseExtensions::SQLString(*db, "SELECT count(*) FROM t;"), "1");
}

TEST_F(Settings, SettingsThatCannotBeReadCannotBeChanged) {
    SQLite3Database closed;  // never connected: every read fails
    WSettings w(&closed);
    for (QComboBox* popup : {w.AutomaticIndexPopup, w.JournalModePopup, w.AutoVacuumPopup, w.RecursiveTriggerPopup})
        EXPECT_FALSE(popup->isEnabled());
    EXPECT_EQ(w.CacheSizeField->text(), "N/A");
    EXPECT_TRUE(w.CacheSizeField->isReadOnly());
    EXPECT_EQ(w.CacheSizeUnitLabel->text(), "");
    EXPECT_EQ(w.ApplicationIDField->text(), "");
    EXPECT_TRUE(w.ApplicationIDField->isReadOnly());
    // A setting that could not be read is marked by -1 for a number and by an empty string for the
    // journal mode.
    EXPECT_EQ(w.savedCacheSize, -1);
    EXPECT_EQ(w.savedAutoVacuum, -1);
    EXPECT_EQ(w.savedJournalMode, "");
    trace(closed);
    // The id field is empty here, a text that is refused with a message when the id was read. No
    // box appears, so a setting that could not be read is left out of the check as well as out of
    // the sending.
    w.ChangeButton->click();
    EXPECT_TRUE(mSent.isEmpty());
    EXPECT_TRUE(mFixture.ui.askedOf(QStringLiteral("message")).empty());
}

TEST_F(Settings, EscapeCancelsReturnChangesAndTheLinkOpensTheMagicPage) {
    auto db = file();
    {
        WSettings w(db.get());
        w.show();
        w.AutoVacuumPopup->setCurrentText("FULL");
        trace(*db);
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_TRUE(mSent.isEmpty());
    }
    {
        WSettings w(db.get());
        w.show();
        w.AutoVacuumPopup->setCurrentText("FULL");
        // The trace is still on from the block above, so the reads of this second window are
        // already in the list.
        mSent.clear();
        QTest::keyClick(&w, Qt::Key_Return);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(mSent, QStringList({"PRAGMA auto_vacuum=1;"}));
        QUrl opened;
        // Replacing the opener keeps the click from starting a browser and hands the address to
        // the test.
        w.OpenURL = [&opened](const QUrl& url) { opened = url; };
        QTest::mouseClick(w.MagicFileLink, Qt::LeftButton);
        EXPECT_EQ(opened, WSettings::MagicPage());
        EXPECT_EQ(opened.path(), "/src/artifact");
        EXPECT_EQ(opened.query(), "ci=trunk&filename=magic.txt");
    }
}

TEST_F(Settings, TheMenuAndTheToolbarOpenTheWindowOnTheWindowsConnection) {
    ASSERT_TRUE(MaintenanceFixture::sqlite3(mFixture.path("menu.db"), "CREATE TABLE t(a);"));
    WDatabase* w = mFixture.showPlain(mFixture.path("menu.db"));
    EXPECT_TRUE(w->DatabaseSettings_Action());
    const auto dialogs = mFixture.ui.askedOf(QStringLiteral("dialog"));
    ASSERT_EQ(dialogs.size(), 1u);
    // The dialog is recorded by the test's UI service, and its entry carries the name WSettings to
    // tell which window was asked for.
    EXPECT_EQ(dialogs[0].text, "WSettings");
    w->close();
}
