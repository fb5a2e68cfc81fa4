// Encryption add, change and remove on real files: afterwards the file opens only with the
// new key (or plain) and holds what it held; a failure forced at the export or at the check
// keeps the old file byte for byte, and so do Escape and a change of the file meanwhile; no
// temporary file remains, not even after a second program was killed in the middle of a
// change; the log never shows a key.

#include <gtest/gtest.h>

#include "app/dialogs/WChoosePassword.h"
#include "controls/chrome/FooterCanvas.h"
#include "schema/DatabaseExtensions.h"
#include "tests/support/MaintenanceTestSupport.h"
#include "tests/support/SqliteTool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <mutex>
#include <optional>

#include "app/util/TemporaryFiles.h"
#include "maintenance/EncryptionCopy.h"
#include "platform/lua/LuaScript.h"

namespace {

const QByteArray kContent = R"sql(
PRAGMA user_version = 7;
PRAGMA application_id = 99;
CREATE TABLE counted(id INTEGER PRIMARY KEY AUTOINCREMENT, note TEXT, data BLOB);
INSERT INTO counted(note, data) VALUES ('one', X'0102'), ('two', NULL), ('three', X'FF');
DELETE FROM counted WHERE id = 3;
CREATE INDEX counted_note ON counted(note);
CREATE VIEW notes AS SELECT note FROM counted;
)sql";

const QString kOldKey = QStringLiteral("old-Key'1");
const QString kNewKey = QStringLiteral("new-Key'2");

struct Opening {
    DatabaseKey key;
    bool sqlcipher = false;
};

class Encrypt : public ::testing::Test {
protected:
    // Runs sql on the copy an rc4 to AES128 change has just made.
    static void changeCopy(const QString& copy, const char* sql) {
        SQLite3Database db(copy);
        db.SetEncryptionKey({kNewKey, false, "aes128"});
        ASSERT_TRUE(db.Connect()) << db.ErrorMessage().toStdString();
        db.SQLExecute(sql);
        EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        db.Close();
    }
    // A file with the content, as opening (a key, a class of connection) describes it.
    QString makeFile(const QString& name, const Opening& how, int compatibility = 0) {
        const QString path = mFixture.path(name);
        if (how.key.isEmpty()) {
            EXPECT_TRUE(MaintenanceFixture::sqlite3(path, kContent));
            return path;
        }
        std::unique_ptr<SQLiteConnection> db;
        if (how.sqlcipher) {
            auto c = std::make_unique<SQLite3CipherDatabase>(path);
            c->SetCipherCompatibility(compatibility);
            db = std::move(c);
        } else {
            db = std::make_unique<SQLite3Database>(path);
        }
        db->SetEncryptionKey(how.key);
        EXPECT_TRUE(db->CreateDatabaseFile());
        db->SQLExecute(QString::fromUtf8(kContent));
        EXPECT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
        return path;
    }
    RecordingWindow* window(const QString& path, const Opening& how, const QString& label, int compatibility = 0) {
        std::unique_ptr<SQLiteConnection> db;
        if (how.sqlcipher) {
            auto c = std::make_unique<SQLite3CipherDatabase>(path);
            c->SetCipherCompatibility(compatibility);
            db = std::move(c);
        } else {
            db = std::make_unique<SQLite3Database>(path);
        }
        db->SetEncryptionKey(how.key);
        EXPECT_TRUE(db->Connect());
        return mFixture.showRecording(std::move(db), how.key.key, how.key.hex, label);
    }
    // Answers the key window: cipher row, the key twice, the hex box, OK.
    void answerKey(const QString& cipher, const QString& key, bool hex, QStringList* rows = nullptr) {
        mFixture.ui.dialogAnswers.push_back([=](QDialog* d) {
            auto* w = dynamic_cast<WChoosePassword*>(d);
            if (!w) return int(QDialog::Rejected);
            if (rows)
                for (int i = 0; i < w->AlgorithmMenu->count(); ++i) *rows << w->AlgorithmMenu->itemText(i);
            w->AlgorithmMenu->setCurrentText(cipher);
            w->HexCheckBox->setChecked(hex);
            w->Pass1Field->setText(key);
            w->Pass2Field->setText(key);
            w->OKButton->click();
            return w->result();
        });
    }
    static QString status(WDatabase* w) { return w->FooterField()->mMessage; }
    static bool statusIsError(WDatabase* w) {
        FooterCanvas probe;
        probe.SetError(QStringLiteral("probe"));
        return w->FooterField()->mIcon == probe.mIcon;
    }
    // Runs a command of the Encryption menu as the menu runs it.
    static bool run(WDatabase* w, const QString& command) {
        if (command == QLatin1String("EncryptionAdd")) return w->EncryptionAdd_Action();
        if (command == QLatin1String("EncryptionChange")) return w->EncryptionChange_Action();
        return w->EncryptionRemove_Action();
    }

    MaintenanceFixture mFixture;
};

}  // namespace

TEST_F(Encrypt, AddChangeAndRemoveLeaveAFileThatOpensOnlyWithTheNewKey) {
    const struct {
        const char* name;
        Opening before;
        int compatibility;  // of the file before
        const char* command;
        QString cipher;     // the row chosen in the key window
        QString key;
        bool hex;
        Opening after;
        QString title;      // after the file's name
        const char* word;
    } cases[] = {
        {"add a legacy cipher", {}, 0, "EncryptionAdd", "AES256", kNewKey, false,
         {{kNewKey, false, "aes256"}, false}, " (AES256)", "added"},
        {"add SQLCipher with a raw hex key", {}, 0, "EncryptionAdd", "SQLCipher", QString(64, u'C'), true,
         {{QString(64, u'C'), true, ""}, true}, " (SQLCipher 4)", "added"},
        {"change a legacy key", {{kOldKey, false, "aes256"}, false}, 0, "EncryptionChange", "RC4", kNewKey, false,
         {{kNewKey, false, "rc4"}, false}, " (RC4)", "changed"},
        {"change an SQLCipher 3 key", {{kOldKey, false, ""}, true}, 3, "EncryptionChange", "SQLCipher", kNewKey, false,
         {{kNewKey, false, ""}, true}, " (SQLCipher 4)", "changed"},
        {"remove a legacy key", {{kOldKey, true, "aes128"}, false}, 0, "EncryptionRemove", "", "", false, {}, "",
         "removed"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("db%1.sqlite").arg(n++);
        Opening before = c.before;
        if (before.key.hex) before.key.key = QStringLiteral("0a1b2c3d");  // a hex key of the old file
        const QString path = makeFile(name, before, c.compatibility);
        const QString expected = MaintenanceFixture::contents(path, before.key, before.sqlcipher, c.compatibility);
        ASSERT_NE(expected, "<unreadable>");
        RecordingWindow* w = window(path, before, QString(), c.compatibility);
        if (QLatin1String(c.command) == QLatin1String("EncryptionRemove")) mFixture.ui.buttonAnswers.push_back(0);  // "Yes"
        else answerKey(c.cipher, c.key, c.hex);
        ASSERT_TRUE(run(w, QString::fromLatin1(c.command)));

        EXPECT_EQ(status(w), QStringLiteral("Database encryption successfully %1.").arg(c.word));
        EXPECT_EQ(MaintenanceFixture::contents(path, c.after.key, c.after.sqlcipher), expected);
        EXPECT_EQ(MaintenanceFixture::contents(path, before.key, before.sqlcipher, c.compatibility), "<unreadable>");
        if (c.after.key.isEmpty()) {
            // Plain again: the sqlite3 tool reads it.
            const auto out = MaintenanceFixture::run("sqlite3", {path, "SELECT count(*) FROM counted;"});
            ASSERT_TRUE(out.has_value());
            EXPECT_EQ(out->trimmed(), "2");
        }
        EXPECT_EQ(mFixture.files(), QStringList({name}));  // no temporary file, no journal
        EXPECT_EQ(w->windowTitle(), name + c.title);
        EXPECT_EQ(w->mKey, c.key);
        EXPECT_EQ(w->mHexKey, c.hex);
        EXPECT_EQ(w->mDetails, c.title.mid(2).chopped(c.title.isEmpty() ? 0 : 1));
        EXPECT_EQ(w->db->IsSQLCipher(), c.after.sqlcipher);
        // The window's new connection reads the file and is traced.
        w->db->SQLSelect("SELECT note FROM counted WHERE id = 2;");
        EXPECT_FALSE(w->db->Error()) << w->db->ErrorMessage().toStdString();
        const QString log = MaintenanceFixture::logText(w);
        EXPECT_TRUE(log.contains("SELECT note FROM counted WHERE id = 2;")) << log.toStdString();
        for (const QString& key : {kOldKey, kNewKey, QString(64, u'C'), QStringLiteral("0a1b2c3d")})
            EXPECT_FALSE(log.contains(key)) << log.toStdString();
        w->close();
        QFile::remove(path);
    }
}

// The re-keyed file is the same database: a table with neither an INTEGER PRIMARY KEY nor
// an index keeps the rowids of the rows that were left, and the full-text index over it
// still finds them.
TEST_F(Encrypt, AnAddedKeyKeepsEveryRowid) {
    const QString path = mFixture.path("docs.sqlite");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(
        path, "CREATE TABLE docs(body); INSERT INTO docs VALUES ('alpha'), ('beta'), ('gamma'), ('delta');"
              "DELETE FROM docs WHERE body = 'beta';"
              "CREATE VIRTUAL TABLE docs_index USING fts5(body, content='docs');"
              "INSERT INTO docs_index(docs_index) VALUES ('rebuild');"));
    const QByteArray rows = "SELECT rowid, body FROM docs ORDER BY rowid;";
    const QByteArray search = "SELECT rowid, body FROM docs_index WHERE docs_index MATCH 'delta';";
    ASSERT_EQ(MaintenanceFixture::run("sqlite3", {path}, rows + search).value_or(""), "1|alpha\n3|gamma\n4|delta\n4|delta\n");
    RecordingWindow* w = window(path, {}, QString());
    answerKey("SQLCipher", kNewKey, false);
    ASSERT_TRUE(run(w, QStringLiteral("EncryptionAdd")));
    EXPECT_EQ(status(w), QStringLiteral("Database encryption successfully added."));
    for (const QByteArray& sql : {rows, search}) {
        const auto rs = w->db->SQLSelect(QString::fromUtf8(sql));
        ASSERT_TRUE(rs) << w->db->ErrorMessage().toStdString();
        QStringList got;
        for (; !rs->AfterLastRow(); rs->MoveNext())
            got << rs->IdxField(1).StringValue() + u'|' + rs->IdxField(2).StringValue();
        EXPECT_EQ(got, sql == rows ? QStringList({"1|alpha", "3|gamma", "4|delta"}) : QStringList({"4|delta"}));
    }
    w->close();
}

TEST_F(Encrypt, ALegacyKeyAddedToAnUnkeyedSQLCipherConnectionExportsThroughAPlainOne) {
    // The exporter follows the chosen cipher (a plain connection for a legacy one) while the
    // window's connection is of the SQLCipher class: only an exporter of that class takes
    // the source's cipher compatibility.
    const Opening before{{}, true};
    const QString path = makeFile("unkeyed.db", before);
    const QString expected = MaintenanceFixture::contents(path, before.key, before.sqlcipher);
    ASSERT_NE(expected, "<unreadable>");
    RecordingWindow* w = window(path, before, QString(), 3);
    answerKey("AES256", kNewKey, false);
    ASSERT_TRUE(run(w, QStringLiteral("EncryptionAdd")));
    EXPECT_EQ(status(w), QStringLiteral("Database encryption successfully added."));
    EXPECT_FALSE(statusIsError(w));
    EXPECT_EQ(MaintenanceFixture::contents(path, {kNewKey, false, "aes256"}, false), expected);
    EXPECT_EQ(MaintenanceFixture::contents(path, {}, false), "<unreadable>");
    EXPECT_EQ(mFixture.files(), QStringList({"unkeyed.db"}));
    EXPECT_FALSE(w->db->IsSQLCipher());
    w->close();
}

TEST_F(Encrypt, TheKeyWindowOffersTheCiphersOfTheTask) {
    const QString plain = makeFile("plain.db", {});
    const QString legacy = makeFile("legacy.db", {{kOldKey, false, "aes256"}, false});
    const QString cipher = makeFile("cipher.db", {{kOldKey, false, ""}, true});
    const struct {
        QString path;
        Opening how;
        const char* command;
        QStringList rows;
    } cases[] = {
        {plain, {}, "EncryptionAdd", {"AES128", "AES256", "RC4", "", "SQLCipher"}},
        {legacy, {{kOldKey, false, "aes256"}, false}, "EncryptionChange", {"AES128", "AES256", "RC4"}},
        {cipher, {{kOldKey, false, ""}, true}, "EncryptionChange", {"SQLCipher"}},
    };
    for (const auto& c : cases) {
        RecordingWindow* w = window(c.path, c.how, QString());
        const QByteArray before = MaintenanceFixture::bytes(c.path);
        QStringList rows;
        mFixture.ui.dialogAnswers.push_back([&rows](QDialog* d) {
            auto* k = dynamic_cast<WChoosePassword*>(d);
            for (int i = 0; k && i < k->AlgorithmMenu->count(); ++i) rows << k->AlgorithmMenu->itemText(i);
            return int(QDialog::Rejected);  // Cancel: nothing happens
        });
        EXPECT_TRUE(run(w, QString::fromLatin1(c.command)));
        EXPECT_EQ(rows, c.rows) << c.command;
        EXPECT_EQ(status(w), "");
        w->close();
        EXPECT_EQ(MaintenanceFixture::bytes(c.path), before);
    }
}

TEST_F(Encrypt, AFailureAtTheExportOrTheCheckKeepsTheOldFileByteForByte) {
    const struct {
        const char* name;
        std::function<void()> arm;
        const char* stage;
    } cases[] = {
        {"export",
         [] {
             Encryption::Seams::instance().beforeExport = [](SQLiteConnection& exporter) {
                 exporter.DetachDatabase(QStringLiteral("encrypted"));  // the export finds no target
             };
         },
         "An error occurred while exporting the database: "},
        {"check",
         [] {
             Encryption::Seams::instance().beforeCheck = [](const QString& copy) {
                 QFile file(copy);
                 ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                 file.seek(4096 + 100);  // inside the second page
                 file.write(QByteArray(64, '\x5A'));
             };
         },
         "An error occurred while checking the new database file: "},
        // The last page holds the index or the last table: every b-tree is read, not one.
        {"check of the last page",
         [] {
             Encryption::Seams::instance().beforeCheck = [](const QString& copy) {
                 QFile file(copy);
                 ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                 file.seek(file.size() - 4096 + 100);
                 file.write(QByteArray(64, '\x5A'));
             };
         },
         "An error occurred while checking the new database file: "},
        {"check of the rows",
         [] {
             Encryption::Seams::instance().beforeCheck = [](const QString& copy) {
                 changeCopy(copy, "DELETE FROM counted WHERE id = 2;");
             };
         },
         "An error occurred while checking the new database file: the table counted does not hold its 2 rows."},
        {"check of the header",
         [] {
             Encryption::Seams::instance().beforeCheck = [](const QString& copy) {
                 changeCopy(copy, "PRAGMA user_version = 8;");
             };
         },
         "An error occurred while checking the new database file: its user version or application id differs."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Encryption::Seams::instance() = Encryption::Seams{};
        c.arm();
        const QString name = QStringLiteral("%1.db").arg(c.name);
        const QString path = makeFile(name, {{kOldKey, false, "rc4"}, false});
        const QByteArray before = MaintenanceFixture::bytes(path);
        RecordingWindow* w = window(path, {{kOldKey, false, "rc4"}, false}, "RC4");
        const QString title = w->windowTitle();
        answerKey("AES128", kNewKey, false);
        ASSERT_TRUE(run(w, "EncryptionChange"));
        EXPECT_TRUE(status(w).startsWith(QLatin1String(c.stage))) << status(w).toStdString();
        EXPECT_TRUE(statusIsError(w));
        EXPECT_EQ(mFixture.files(), QStringList({name}));
        EXPECT_EQ(w->mKey, kOldKey);
        EXPECT_EQ(w->windowTitle(), title);
        // The window goes on with its old connection.
        const auto rs = w->db->SQLSelect("SELECT count(*) FROM counted;");
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->IdxField(1).IntegerValue(), 2);
        w->close();
        EXPECT_EQ(MaintenanceFixture::bytes(path), before);
        QFile::remove(path);
    }
}

// A failure is shown in the message window, as every other operation shows its own, and
// says the file is unchanged; the status line keeps it too. Another program's lock on the
// file is the failure a user meets.
TEST_F(Encrypt, AFailureIsShownInAMessageThatSaysTheFileIsUnchanged) {
    const struct {
        const char* name;
        bool locked;
        std::function<void()> arm;
        const char* said;
    } cases[] = {
        {"another program holds the file locked", true, [] {}, "database is locked"},
        {"the export finds no target", false,
         [] {
             Encryption::Seams::instance().beforeExport = [](SQLiteConnection& exporter) {
                 exporter.DetachDatabase(QStringLiteral("encrypted"));
             };
         },
         "An error occurred while exporting the database: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Encryption::Seams::instance() = Encryption::Seams{};
        c.arm();
        const QString name = QStringLiteral("failing-%1.db").arg(&c - cases);
        const QString path = makeFile(name, {});
        const QString before = SqliteTool::dump(path);
        RecordingWindow* w = window(path, {}, QString());
        std::optional<SqliteTool::OtherProgram> other;
        // Held past the read's wait for the lock (LockWaits::kMilliseconds).
        if (c.locked) other.emplace(path, "BEGIN EXCLUSIVE;\nSELECT 'held';\n.shell sleep 6\nCOMMIT;\n");
        answerKey("AES256", kNewKey, false);
        const std::size_t shown = mFixture.ui.askedOf(QStringLiteral("message")).size();
        ASSERT_TRUE(run(w, "EncryptionAdd"));
        const auto messages = mFixture.ui.askedOf(QStringLiteral("message"));
        ASSERT_EQ(messages.size(), shown + 1) << status(w).toStdString();
        EXPECT_TRUE(messages.back().text.contains(QLatin1String(c.said))) << messages.back().text.toStdString();
        EXPECT_EQ(messages.back().detail, "The database file is unchanged.");
        EXPECT_EQ(status(w), messages.back().text);
        EXPECT_TRUE(statusIsError(w));
        EXPECT_EQ(w->mKey, "");
        other.reset();
        MainWindowFixture::closeAll();
        EXPECT_EQ(mFixture.files(), QStringList({name}));
        EXPECT_EQ(SqliteTool::dump(path), before);
        QFile::remove(path);
    }
    Encryption::Seams::instance() = Encryption::Seams{};
}

TEST_F(Encrypt, HeaderValuesJournalModeAndExtensionsSurviveTheChange) {
    const QString path = makeFile("wal.db", {});
    ASSERT_TRUE(MaintenanceFixture::sqlite3(path, "PRAGMA journal_mode = WAL;"));
    QDir().mkpath(mFixture.home.extensions());
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/extensions/libhalf.so",
                            mFixture.home.extensions() + "/libhalf.so"));
    RecordingWindow* w = window(path, {}, QString());
    answerKey("SQLCipher", kNewKey, false);
    ASSERT_TRUE(run(w, "EncryptionAdd"));
    ASSERT_EQ(status(w), "Database encryption successfully added.");
    EXPECT_EQ(DatabaseExtensions::SQLString(*w->db, "PRAGMA journal_mode;"), "wal");
    EXPECT_EQ(DatabaseExtensions::SQLString(*w->db, "PRAGMA user_version;"), "7");
    EXPECT_EQ(DatabaseExtensions::SQLString(*w->db, "PRAGMA application_id;"), "99");
    EXPECT_EQ(DatabaseExtensions::SQLString(*w->db, "SELECT half(9);"), "4.5");
    EXPECT_EQ(DatabaseExtensions::SQLString(*w->db, "SELECT seq FROM sqlite_sequence;"), "3");
    w->close();
}

TEST_F(Encrypt, AttachmentsOfTheOldConnectionLeaveTheList) {
    const QString path = makeFile("main.db", {});
    const QString other = makeFile("other.db", {});
    RecordingWindow* w = window(path, {}, QString());
    SQLiteConnection* db = w->db->Local();
    ASSERT_TRUE(db->AttachDatabase(other, "o", DatabaseKey{}));
    w->dbm->SQLExecute("INSERT INTO attachments (path, name) VALUES (?, 'o');", {SqlValue(other)});
    answerKey("AES256", kNewKey, false);
    ASSERT_TRUE(run(w, "EncryptionAdd"));
    EXPECT_EQ(DatabaseExtensions::SQLString(*w->dbm, "SELECT count(*) FROM attachments;"), "0");
    EXPECT_EQ(DatabaseExtensions::SQLString(*w->db, "SELECT count(*) FROM pragma_database_list;"), "1");
    w->close();
}

TEST_F(Encrypt, NoMeansNothingAndAnInMemoryDatabaseHasNoFileToEncrypt) {
    const QString path = makeFile("legacy.db", {{kOldKey, false, "aes256"}, false});
    const QByteArray before = MaintenanceFixture::bytes(path);
    RecordingWindow* w = window(path, {{kOldKey, false, "aes256"}, false}, "AES256");
    mFixture.ui.buttonAnswers.push_back(1);  // "No"
    ASSERT_TRUE(run(w, "EncryptionRemove"));
    const auto questions = mFixture.ui.askedOf(QStringLiteral("message"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Remove encryption.");
    EXPECT_EQ(questions[0].detail, "Are you sure you want to remove encryption from the database legacy.db?");
    EXPECT_EQ(status(w), "");
    EXPECT_EQ(w->mKey, kOldKey);
    w->close();
    EXPECT_EQ(MaintenanceFixture::bytes(path), before);

    auto memory = std::make_unique<SQLite3Database>();
    ASSERT_TRUE(memory->Connect());
    RecordingWindow* m = mFixture.showRecording(std::move(memory));
    EXPECT_TRUE(m->EncryptionAdd_Action());
    EXPECT_EQ(status(m), "Encryption: a database in memory has no file to encrypt.");
    EXPECT_TRUE(mFixture.ui.askedOf(QStringLiteral("dialog")).empty());
    m->close();
}

TEST_F(Encrypt, ADatabaseOpenedThroughALinkIsReplacedWhereItLies) {
    const QString real = makeFile("real.db", {});
    const QString link = mFixture.path("link.db");
    ASSERT_TRUE(QFile::link(real, link));
    const QString expected = MaintenanceFixture::contents(real);
    RecordingWindow* w = window(link, {}, QString());
    answerKey("AES128", kNewKey, false);
    ASSERT_TRUE(run(w, "EncryptionAdd"));
    EXPECT_EQ(status(w), "Database encryption successfully added.");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(MaintenanceFixture::contents(real, {kNewKey, false, "aes128"}), expected);
    EXPECT_EQ(mFixture.files(), QStringList({"link.db", "real.db"}));
    w->close();
}

namespace {

// How each action of the tests below finds its file and answers its question.
struct ActionCase {
    const char* action;
    Opening before;
    const char* command;
    const char* cipher;  // the row chosen in the key window
};
const ActionCase kActions[] = {
    {"add", {}, "EncryptionAdd", "SQLCipher"},
    {"change", {{kOldKey, false, "aes256"}, false}, "EncryptionChange", "AES128"},
    {"remove", {{kOldKey, false, "aes256"}, false}, "EncryptionRemove", ""},
};
const ActionCase& actionCase(const QString& action) {
    for (const ActionCase& c : kActions)
        if (action == QLatin1String(c.action)) return c;
    return kActions[0];
}

}  // namespace

// The child of the crash test below: the change of the file it is given, stopped for good
// before the check of the new file, where the parent kills it.
TEST_F(Encrypt, CrashChildStopsBeforeTheCheck) {
    const QString path = qEnvironmentVariable("TABLORIA_CRASH_CHILD_FILE");
    if (path.isEmpty()) GTEST_SKIP() << "run as a child by AKilledChangeLeavesNothingOnceTheFileIsOpenedOrTheProgramStarts";
    const ActionCase& c = actionCase(qEnvironmentVariable("TABLORIA_CRASH_CHILD_ACTION"));
    Encryption::Seams::instance().beforeCheck = [this](const QString&) { mFixture.stopForGood("CRASH-CHILD-STOPPED"); };
    RecordingWindow* w = window(path, c.before, QString());
    if (QLatin1String(c.command) == QLatin1String("EncryptionRemove")) mFixture.ui.buttonAnswers.push_back(0);  // "Yes"
    else answerKey(c.cipher, kNewKey, false);
    run(w, c.command);
    ADD_FAILURE() << "the change was not stopped";
}

// A second program killed (SIGKILL) in the middle of a change leaves the database as it was
// and its new copy beside it: keyed for Add and Change, plaintext for Remove. The copy goes
// when that database is next opened, and at the next start whichever file is opened then.
TEST_F(Encrypt, AKilledChangeLeavesNothingOnceTheFileIsOpenedOrTheProgramStarts) {
    enum class Then { OpenedAgain, NextStart };
    for (const Then then : {Then::OpenedAgain, Then::NextStart}) {
        for (const ActionCase& c : kActions) {
            SCOPED_TRACE(std::string(c.action) + (then == Then::NextStart ? ", next start" : ", opened again"));
            const bool remove = QLatin1String(c.action) == QLatin1String("remove");
            const QString name = QStringLiteral("crash-%1.db").arg(QLatin1String(c.action));
            const QString path = makeFile(name, c.before);
            const QByteArray before = MaintenanceFixture::bytes(path);
            const QString childHome = mFixture.killedChild(QStringLiteral("Encrypt.CrashChildStopsBeforeTheCheck"),
                                                    {{QStringLiteral("TABLORIA_CRASH_CHILD_FILE"), path},
                                                     {QStringLiteral("TABLORIA_CRASH_CHILD_ACTION"), c.action}},
                                                    "CRASH-CHILD-STOPPED");
            ASSERT_FALSE(childHome.isEmpty());

            // The copy is left under a name that says what it is.
            QStringList left = mFixture.files();
            left.removeAll(name);
            ASSERT_FALSE(left.isEmpty());
            for (const QString& file : std::as_const(left))
                EXPECT_TRUE(Utils::IsTemporaryOf(file, name)) << file.toStdString();
            const auto plainRows =
                MaintenanceFixture::run("sqlite3", {mFixture.path(left.first()), "SELECT count(*) FROM counted;"});
            EXPECT_EQ(plainRows.value_or("<unreadable>").trimmed(), remove ? "2" : "<unreadable>");
            EXPECT_EQ(MaintenanceFixture::bytes(path), before);

            if (then == Then::OpenedAgain) {
                // Opening the database again takes what the crash left away (the key prompt of a
                // keyed file is dismissed: the cleaning comes first).
                if (!c.before.key.isEmpty()) mFixture.ui.dialogAnswers.push_back([](QDialog*) { return int(QDialog::Rejected); });
                QString error;
                mFixture.app.OpenDatabase(path, error);
                MainWindowFixture::closeAll();
            } else {
                MaintenanceFixture::sweepAtStartOf(childHome);  // with the killed one's per-user folder
                EXPECT_FALSE(QFileInfo::exists(childHome + "/.local/share/Tabloria/Temporaries"));
            }
            EXPECT_EQ(mFixture.files(), QStringList({name}));
            EXPECT_EQ(MaintenanceFixture::bytes(path), before);
            QFile::remove(path);
        }
    }
}

// The rows of each table are counted row by row, before the export and in the copy: the
// engine calls the progress handler throughout, so the window's events go through the
// counts of a large table too (counted in one step, a table of millions of rows held the
// window for seconds).
TEST_F(Encrypt, TheRowCountsStepSoTheWindowAnswersThroughThem) {
    constexpr int kRows = 200000;
    const struct {
        const char* name;
        const char* table;
    } cases[] = {
        {"a table without an index", "CREATE TABLE t(id INTEGER PRIMARY KEY, note TEXT);"},
        {"a table with an index", "CREATE TABLE t(id INTEGER PRIMARY KEY, note TEXT); CREATE INDEX t_note ON t(note);"},
        {"a table without rowid", "CREATE TABLE t(id INTEGER PRIMARY KEY, note TEXT) WITHOUT ROWID;"},
        {"a table named after a function", "CREATE TABLE t(id INTEGER PRIMARY KEY, note TEXT);"
                                           "CREATE TABLE \"count(*)\"(x); INSERT INTO \"count(*)\" VALUES (1), (2);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = mFixture.path(QStringLiteral("counted-%1.db").arg(&c - cases));
        ASSERT_TRUE(MaintenanceFixture::sqlite3(
            path, QByteArray(c.table) + QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                        "WHERE i < %1) INSERT INTO t SELECT i, 'note ' || i FROM n;")
                                            .arg(kRows)
                                            .toUtf8()));
        SQLite3Database db(path);
        ASSERT_TRUE(db.Connect());
        long long calls = 0;
        db.SetProgressHandler(1000, [&calls] {
            ++calls;
            return false;
        });
        Encryption::RekeyedCopy::Snapshot s;
        QString why;
        ASSERT_TRUE(Encryption::RekeyedCopy::takeSnapshot(db, s, why)) << why.toStdString();
        db.SetProgressHandler(0, nullptr);
        EXPECT_GE(calls, kRows / 1000) << "the count of t ran in one step";
        const QHash<QString, qint64> counts(s.rowCounts.begin(), s.rowCounts.end());
        EXPECT_EQ(counts.value("t"), kRows);
        if (s.rowCounts.size() > 1) {
            EXPECT_EQ(counts.value("count(*)"), 2);
        }
    }
}

// Escape while the copy is exported or checked: the change stops, the database is byte for
// byte as it was, no copy is left and none is still noted, and the window goes on with its
// connection and key.
TEST_F(Encrypt, EscapeWhileTheCopyIsMadeOrCheckedLeavesTheFileWholeAndNoCopy) {
    // A quick tap, released before the work looks at the keys again.
    const auto pressEscapeSoon = [] { QTimer::singleShot(0, [] { MaintenanceFixture::tapEscape(); }); };
    const struct {
        const char* stage;
        std::function<void()> arm;
    } cases[] = {
        {"export", [&] { Encryption::Seams::instance().beforeExport = [&](SQLiteConnection&) { pressEscapeSoon(); }; }},
        {"check", [&] { Encryption::Seams::instance().beforeCheck = [&](const QString&) { pressEscapeSoon(); }; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        Encryption::Seams::instance() = Encryption::Seams{};
        c.arm();
        const QString name = QStringLiteral("escape-%1.db").arg(QLatin1String(c.stage));
        const Opening how{{kOldKey, false, "aes256"}, false};
        const QString path = makeFile(name, how);
        const QByteArray before = MaintenanceFixture::bytes(path);
        RecordingWindow* w = window(path, how, "AES256");
        answerKey("RC4", kNewKey, false);
        ASSERT_TRUE(run(w, "EncryptionChange"));
        EXPECT_EQ(status(w), "The encryption change was stopped. The database is as it was.");
        EXPECT_FALSE(statusIsError(w));
        EXPECT_EQ(mFixture.files(), QStringList({name}));
        EXPECT_FALSE(QFileInfo::exists(mFixture.home.home() + "/.local/share/Tabloria/Temporaries"));
        EXPECT_EQ(w->mKey, kOldKey);
        EXPECT_EQ(DatabaseExtensions::SQLString(*w->db, "SELECT count(*) FROM counted;"), "2");
        w->close();
        EXPECT_EQ(MaintenanceFixture::bytes(path), before);
        QFile::remove(path);
    }
}

// Events run while the copy is made. A commit another program makes meanwhile is not in the
// copy, and a window that opens the file meanwhile would be left on the replaced file: in
// either case the database is not replaced, and the commit stays.
TEST_F(Encrypt, WhatHappensToTheFileMeanwhileKeepsItFromBeingReplaced) {
    const struct {
        const char* name;
        std::function<void(const QString& path)> meanwhile;
        const char* rows;  // in the file afterwards
        const char* said;
    } cases[] = {
        {"another program commits",
         [](const QString& path) {
             ASSERT_TRUE(MaintenanceFixture::sqlite3(path, "INSERT INTO counted(note) VALUES ('meanwhile');"));
         },
         "3", "the database was changed while it was copied"},
        {"another window opens it", [this](const QString& path) { mFixture.showPlain(path); }, "2",
         "the file is open in another window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("meanwhile-%1.db").arg(&c - cases);
        const QString path = makeFile(name, {});
        RecordingWindow* w = window(path, {}, QString());
        Encryption::Seams::instance().beforeCheck = [&](const QString&) { c.meanwhile(path); };
        answerKey("AES256", kNewKey, false);
        ASSERT_TRUE(run(w, "EncryptionAdd"));
        EXPECT_TRUE(status(w).contains(QLatin1String(c.said))) << status(w).toStdString();
        EXPECT_TRUE(statusIsError(w));
        EXPECT_EQ(mFixture.files(), QStringList({name}));
        EXPECT_EQ(w->mKey, "");
        MainWindowFixture::closeAll();
        const auto rows = MaintenanceFixture::run("sqlite3", {path, "SELECT count(*) FROM counted;"});
        EXPECT_EQ(rows.value_or("<unreadable>").trimmed(), c.rows);
        QFile::remove(path);
    }
}

// The window's script engine and its script editors follow the window to the reopened file:
// they read and write the new connection, and a record set made before the change is the old
// connection's, closed, not freed memory.
TEST_F(Encrypt, ScriptsFollowTheWindowToItsReopenedFile) {
    const QString path = makeFile("scripted.sqlite", {});
    RecordingWindow* w = window(path, {}, QString());
    LuaScript* lua = w->Lua();
    QStringList printed;
    lua->ConsoleOutput = [&printed](const QString& text) { printed << text.trimmed(); };
    auto script = [&](const char* source) {
        printed.clear();
        EXPECT_TRUE(lua->LoadScript(QString::fromUtf8(source), QStringLiteral("t"))) << lua->GetLastErrorMessage().toStdString();
        return printed.join(u'|');
    };
    EXPECT_EQ(script("held = Database:SQLSelect('SELECT note FROM counted ORDER BY id')\nprint(held:Value(1))"), "one");

    answerKey("AES256", kNewKey, false);
    ASSERT_TRUE(run(w, QStringLiteral("EncryptionAdd")));
    EXPECT_EQ(status(w), QStringLiteral("Database encryption successfully added."));

    EXPECT_EQ(script("print(Database:SQLSelect('SELECT count(*) FROM counted'):Value(1))"), "2");
    EXPECT_EQ(script("print(Database:SQLExecute(\"INSERT INTO counted(note) VALUES ('after')\"))"), "true");
    EXPECT_TRUE(MaintenanceFixture::contents(path, {kNewKey, false, "aes256"}).contains(QByteArray("after").toHex()));
    // The old record set answers from its closed connection; the script goes on.
    script("pcall(function() held:MoveNext() end)\nprint('still here')");
    EXPECT_EQ(printed.join(u'|'), "still here");
    w->close();
}

// The engine derives a key in one call that nothing divides (0.1 s and more, more on a
// loaded machine): the steps in which it does run on threads of their own, so the window
// keeps answering through Add, Change and Remove.
TEST_F(Encrypt, NoKeyIsDerivedOnTheWindowsThread) {
    const struct {
        const char* command;
        Opening before;
        const char* label;
        QString cipher;  // the key window's row
    } kCases[] = {
        {"EncryptionAdd", {}, "", "AES128"},
        {"EncryptionChange", {{kOldKey, false, ""}, true}, "SQLCipher 4", "SQLCipher"},
        {"EncryptionRemove", {{kOldKey, false, "aes256"}, false}, "AES256", QString()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.command);
        QStringList steps;
        std::mutex guard;
        Encryption::Seams::instance().keyStep = [&](const char* step) {
            const bool onWindowsThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            const std::lock_guard<std::mutex> lock(guard);
            steps << QString::fromLatin1(step) + (onWindowsThread ? QStringLiteral(" on the window's thread") : QString());
        };
        const QString path = makeFile(QStringLiteral("derived-%1.db").arg(QLatin1String(c.command)), c.before);
        RecordingWindow* w = window(path, c.before, QString::fromLatin1(c.label));
        if (c.cipher.isEmpty()) mFixture.ui.buttonAnswers.push_back(0);  // Yes, remove it
        else answerKey(c.cipher, kNewKey, false);
        ASSERT_TRUE(run(w, QString::fromLatin1(c.command)));
        EXPECT_TRUE(status(w).startsWith(QLatin1String("Database encryption successfully"))) << status(w).toStdString();
        EXPECT_EQ(steps, QStringList({"read", "export", "reopen"}));
        Encryption::Seams::instance() = Encryption::Seams{};
        w->close();
    }
}
