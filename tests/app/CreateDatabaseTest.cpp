// Creating plain, keyed and SQLCipher files and in-memory databases through the
// application object, checked by reopening the files with the layer.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/dialogs/WChoosePasswordDialog.h"
#include "platform/db/OpenDatabases.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Calls the application's create command, looks at the window it opens, then closes that window
// and reads the file again on a fresh connection, so a result counts only if it reached the disk.
// Questions to the user are answered from queues in the fixture; an answer has to be queued before
// the command that asks for it. The folder listing is compared as well, because creation must
// leave no temporary or journal file beside the database. The later tests cover what may be
// replaced: an unused file may, one the program holds may not, and a failed creation leaves the
// old file whole.
class CreateDatabase : public ::testing::Test {
protected:
    AppFixture mFixture;

    // The code of the first read of path on a fresh connection with key (0 reads).
    template <typename Db>
    static int readCode(const QString& path, const DatabaseKey& key) {
        Db db(path);
        if (!key.isEmpty()) db.SetEncryptionKey(key);
        // -1 is no SQLite result code, so a failed connect cannot be mistaken for 0 or 26.
        if (!db.Connect()) return -1;
        // SQLite does not check a key when it is set. A wrong or absent one shows at the first
        // page read, which this query forces.
        db.SQLSelect("SELECT * FROM sqlite_master;");
        return db.ErrorCode();
    }
    static int tableCount(const QString& path, const DatabaseKey& key, bool sqlcipher) {
        // The two engines are separate classes, so the choice is made at run time and the rest
        // works through their common base.
        std::unique_ptr<SQLiteConnection> db;
        if (sqlcipher) db = std::make_unique<SQLite3CipherDatabase>(path);
        else db = std::make_unique<SQLite3Database>(path);
        db->SetEncryptionKey(key);
        if (!db->Connect()) return -1;
        auto rs = db->SQLSelect("SELECT count(*) FROM sqlite_master;");
        // Fields are numbered from 1. A failed read gives -1, which no real count equals, so a
        // file that cannot be read never passes for an empty one.
        return rs ? int(rs->IdxField(1).IntegerValue()) : -1;
    }
    // Files in the home's root folder, temporary ones included.
    QStringList filesInRoot() const {
        // Hidden files are listed too, so a leftover whose name starts with a dot is also seen.
        // Subfolders are not searched.
        return QDir(mFixture.home.root()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    void answerKeyDialog(const QString& algorithm, const QString& key, bool hex) {
        // Only queued here and run when the program shows its next dialog. The arguments are
        // captured by value because this function has returned by then.
        mFixture.ui.dialogAnswers.push_back([=](QDialog* d) {
            auto* w = dynamic_cast<WChoosePasswordDialog*>(d);
            // Any other dialog is rejected, so a wrong dialog fails the test's checks instead of
            // waiting for input.
            if (!w) return int(QDialog::Rejected);
            w->AlgorithmMenu->setCurrentText(algorithm);
            w->Pass1Field->setText(key);
            w->Pass2Field->setText(key);
            w->HexCheckBox->setChecked(hex);
            // OK is enabled only while both fields hold the same key, so they are filled first.
            // The click runs the dialog's own code, which stores the scheme and the hex choice.
            w->OKButton->click();
            return w->result();
        });
    }
};

}  // namespace

TEST_F(CreateDatabase, APlainFileOpensOnItsDesignSideWithNoTableLeft) {
    const QString path = mFixture.file("new.sqlite");
    // A value no call would produce: success must leave the caller's error text alone.
    QString error = "untouched";
    ASSERT_TRUE(mFixture.app.CreateDatabase(path, "", "", false, error));
    EXPECT_EQ(error, "untouched");
    const auto windows = AppFixture::mainWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->windowTitle(), "new.sqlite");
    EXPECT_FALSE(windows[0]->mIsOpen);
    EXPECT_EQ(windows[0]->mDetails, "");
    EXPECT_EQ(windows[0]->db->engine(), Database::Engine::SQLite);
    // Together with the size check below: the file has content, yet its schema is empty, so
    // nothing used to get it written remains in it.
    EXPECT_EQ(tableCount(path, {}, false), 0);
    EXPECT_GT(QFileInfo(path).size(), 0);  // written, not just touched
    EXPECT_EQ(filesInRoot(), QStringList({"new.sqlite"}));
}

TEST_F(CreateDatabase, KeyedFilesOpenAgainWithTheirChoiceOnly) {
    struct Case {
        QString cipher;
        QString key;
        bool hex;
        // The key as the window keeps it: the cipher's name and a colon before it, except for
        // SQLCipher, which has a class of its own and takes the bare key. Hex digits stay text,
        // with the choice held in mHexKey. The quotes in two of the keys check that they pass
        // through unharmed.
        QString sentKey;
        QString label;
    };
    const Case cases[] = {
        {"aes128", "secret", false, "aes128:secret", "AES128"},
        {"aes256", "it's", false, "aes256:it's", "AES256"},
        {"aes256", "0a0b0c", true, "aes256:0a0b0c", "AES256"},
        {"rc4", "secret", false, "rc4:secret", "RC4"},
        {"sqlcipher", "it's \"quoted\"", false, "it's \"quoted\"", "SQLCipher 4"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.cipher + " " + c.key).toStdString());
        const QString path = mFixture.file(QStringLiteral("keyed%1.db").arg(++n));
        QString error;
        ASSERT_TRUE(mFixture.app.CreateDatabase(path, c.key, c.cipher, c.hex, error)) << error.toStdString();
        const auto windows = AppFixture::mainWindows();
        ASSERT_EQ(windows.size(), 1);
        EXPECT_EQ(windows[0]->mKey, c.sentKey);
        EXPECT_EQ(windows[0]->mHexKey, c.hex);
        EXPECT_EQ(windows[0]->mDetails, c.label);
        EXPECT_EQ(windows[0]->windowTitle(), QFileInfo(path).fileName() + " (" + c.label + ")");
        // One table written through the window, so that the count of 1 after reopening proves real
        // content was decrypted and not just an empty file accepted.
        windows[0]->db->SQLExecute("CREATE TABLE x(y)");
        EXPECT_FALSE(windows[0]->db->Error());
        AppFixture::closeMainWindows();

        const bool sqlcipher = c.cipher == "sqlcipher";
        const DatabaseKey key{c.key, c.hex, sqlcipher ? QString() : c.cipher};
        EXPECT_EQ(tableCount(path, key, sqlcipher), 1);
        // 26 is SQLITE_NOTADB: without the key the encrypted first page does not look like a
        // database.
        EXPECT_EQ(readCode<SQLite3Database>(path, {}), 26);
        if (!sqlcipher) {
            // The right key under the wrong cipher must fail as well. An rc4 file is tried as
            // aes128, the others as rc4.
            EXPECT_EQ(readCode<SQLite3Database>(path, DatabaseKey{c.key, c.hex, "rc4" == c.cipher ? "aes128" : "rc4"}), 26);
        }
        // What the program creates it opens again through the key prompt.
        mFixture.answerKey(c.key);
        QString openError;
        ASSERT_EQ(mFixture.app.OpenDatabase(path, openError), OpenResult::Opened);
        // The prompt was given the key text alone, so the program has to settle on hex or plain by
        // itself.
        EXPECT_EQ(AppFixture::mainWindows().value(0)->mHexKey, c.hex);
        AppFixture::closeMainWindows();
    }
}

TEST_F(CreateDatabase, ARefusedKeyLeavesNothingBehindAndAnExistingFileWhole) {
    const QString path = mFixture.file("refused.db");
    QString error;
    // The key has letters outside the hex digits. It is refused before any file exists, so the
    // folder stays empty.
    EXPECT_FALSE(mFixture.app.CreateDatabase(path, "not hex", "aes256", true, error));
    EXPECT_EQ(error, "The key is not valid hexadecimal.");
    EXPECT_TRUE(filesInRoot().isEmpty());
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());

    // An existing file is replaced only by a file that was made whole.
    ASSERT_TRUE(TestFiles::plain(path));
    EXPECT_FALSE(mFixture.app.CreateDatabase(path, "k", "des", false, error));
    EXPECT_EQ(error, "Unknown cipher \"des\".");
    // The one table from TestFiles::plain is still there, so the unknown cipher was refused
    // without touching the file.
    EXPECT_EQ(tableCount(path, {}, false), 1);
    EXPECT_EQ(filesInRoot(), QStringList({"refused.db"}));
    // The same path with valid arguments is replaced: the count goes from 1 to 0.
    ASSERT_TRUE(mFixture.app.CreateDatabase(path, "", "", false, error));
    EXPECT_EQ(tableCount(path, {}, false), 0);

    EXPECT_FALSE(mFixture.app.CreateDatabase(mFixture.file("no folder/x.db"), "", "", false, error));
    // SQLite's own message for a path it cannot open, handed on unchanged.
    EXPECT_EQ(error, "unable to open database file");
}

namespace {
// A database in WAL mode whose last table lives only in its -wal (and -shm): copies of the
// files taken while the writer still had them open, as a program that crashed leaves them.
bool walFixture(const QString& target) {
    // The source files stay beside the target, so the check for leftovers has to allow names that
    // start with wal.db.source.
    const QString source = target + ".source";
    SQLite3Database db(source);
    if (!db.CreateDatabaseFile()) return false;
    // With automatic checkpoints off, the committed table stays in the -wal and is not moved into
    // the main file. The copies are taken while db is open because closing the last connection
    // would checkpoint and remove the -wal.
    db.SQLExecute("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                  "CREATE TABLE old_table(a); INSERT INTO old_table VALUES ('old');");
    if (db.Error()) return false;
    // The empty suffix stands for the main file. QFile::copy does not overwrite, so an existing
    // target makes the fixture fail.
    for (const char* suffix : {"", "-wal", "-shm"})
        if (!QFile::copy(source + suffix, target + suffix)) return false;
    return true;
}
}  // namespace

TEST_F(CreateDatabase, NewOverAWalDatabaseGivesAnEmptyDatabase) {
    const QString path = mFixture.file("wal.db");
    ASSERT_TRUE(walFixture(path));
    ASSERT_GT(QFileInfo(path + "-wal").size(), 0);
    // A second copy shows what the -wal holds: the old table.
    const QString check = mFixture.file("check.db");
    ASSERT_TRUE(walFixture(check));
    // Opening the copy replays its -wal, which brings old_table back. It proves that the files set
    // up for the test really hold old data.
    ASSERT_EQ(tableCount(check, {}, false), 1);

    QString error;
    ASSERT_TRUE(mFixture.app.CreateDatabase(path, "", "", false, error)) << error.toStdString();
    DatabaseWindow* window = AppFixture::mainWindows().value(0);
    ASSERT_TRUE(window);
    auto rs = window->db->SQLSelect("SELECT count(*) FROM sqlite_master;");
    ASSERT_TRUE(rs);
    // Read on the window's live connection first, then from the closed file below: the old table
    // must not come back in either.
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 0);
    AppFixture::closeMainWindows();
    EXPECT_EQ(tableCount(path, {}, false), 0);
    // An old -wal left under the new file's name could be replayed at the next opening and put the
    // old table into the new database.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(QFileInfo::exists(path + suffix)) << suffix;
    // Nothing of the old files is left beside it either.
    for (const QString& name : filesInRoot())
        EXPECT_TRUE(name.startsWith("wal.db.source") || name.startsWith("check.db") || name == "wal.db")
            << name.toStdString();
}

// A file the program holds is never replaced: a window's file, one attached in a window (as
// Database > Attachments does, or by a typed ATTACH), under another spelling or a link, and
// the names of their journal, WAL and shared memory, present or not. File > New says why and
// leaves every file as it was.
TEST_F(CreateDatabase, AFileTheProgramHoldsIsNotReplaced) {
    const QString path = mFixture.file("in use.db"), attached = mFixture.file("attached.db"),
                  typed = mFixture.file("typed.db");
    ASSERT_TRUE(TestFiles::plain(path) && TestFiles::plain(attached) && TestFiles::plain(typed));
    // The link's target is held as attached.db, so a comparison of path texts alone would miss it.
    ASSERT_TRUE(QFile::link(attached, mFixture.file("link.db")));
    QString error;
    ASSERT_EQ(mFixture.app.OpenDatabase(path, error), OpenResult::Opened);
    Database* db = AppFixture::mainWindows().value(0)->db.get();
    auto* connection = dynamic_cast<SQLiteConnection*>(db);
    ASSERT_TRUE(connection && connection->AttachDatabase(attached, "a"));
    // Attached by plain SQL, without AttachDatabase being called; the refusal must cover this file
    // too.
    db->SQLExecute(QStringLiteral("ATTACH '%1' AS typed;").arg(typed));
    ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    // Taken after the files are open, so each refusal is compared with the folder as it was in
    // use.
    const QStringList before = filesInRoot();
    // Eight names for the three held files: the paths themselves, one spelled with /./, the link,
    // and companion names with -journal, -wal and -shm. The link's -shm is included, so companions
    // are matched through links as well.
    const QString names[] = {path,
                             mFixture.home.root() + "/./in use.db",
                             attached,
                             typed,
                             mFixture.file("link.db"),
                             path + "-journal",
                             attached + "-wal",
                             mFixture.file("link.db-shm")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        error.clear();
        EXPECT_FALSE(mFixture.app.CreateDatabase(name, "", "", false, error));
        EXPECT_EQ(error, OpenDatabases::WriteRefusal(name));
        // Without this, two empty texts would satisfy the comparison above.
        EXPECT_FALSE(error.isEmpty());
        // File > New says so too.
        mFixture.ui.fileAnswers.push_back(name);
        mFixture.app.menuHandlers().NewSQLite3Database_Action();
        ASSERT_FALSE(mFixture.ui.askedOf("message").empty());
        EXPECT_TRUE(mFixture.ui.askedOf("message").back().text.contains(error)) << mFixture.ui.askedOf("message").back().text.toStdString();
        EXPECT_EQ(AppFixture::mainWindows().size(), 1);
        EXPECT_EQ(filesInRoot(), before);
    }
    // All three files still answer on the open connection with their old row, so none was emptied
    // or swapped under it.
    for (const char* table : {"main.t", "a.t", "typed.t"}) {
        auto rs = db->SQLSelect(QStringLiteral("SELECT a FROM %1;").arg(QLatin1String(table)));
        ASSERT_TRUE(rs) << table;
        EXPECT_EQ(rs->IdxField(1).StringValue(), "inside") << table;
    }
    // Writing still works too, which reading alone would not show.
    db->SQLExecute("INSERT INTO a.t VALUES ('written'); INSERT INTO typed.t VALUES ('written');");
    EXPECT_FALSE(db->Error()) << db->ErrorMessage().toStdString();

    // Closed, it can be replaced.
    AppFixture::closeMainWindows();
    // Now that no window holds it, the same call on the same path succeeds, so the refusal
    // depended on use and not on the file.
    ASSERT_TRUE(mFixture.app.CreateDatabase(attached, "", "", false, error)) << error.toStdString();
    AppFixture::closeMainWindows();
    EXPECT_EQ(tableCount(attached, {}, false), 0);
    // The preferences file is the program's too.
    EXPECT_FALSE(mFixture.app.CreateDatabase(mFixture.home.prefFile(), "", "", false, error));
    EXPECT_TRUE(Pref::IsOpen());
    EXPECT_EQ(Pref::Get("SHOW_STARTUP_WIZARD").toString(), "1");
}

TEST_F(CreateDatabase, TheNewCommandsAskForTheFileAndTheKey) {
    // Save dialog cancelled: nothing asked further, nothing made.
    mFixture.app.menuHandlers().NewEncryptedDatabase_Action();
    // With no answer queued the save dialog counts as cancelled. The records are not emptied in
    // this test, so the later counts include the earlier steps.
    ASSERT_EQ(mFixture.ui.askedOf("save").size(), 1u);
    EXPECT_EQ(mFixture.ui.askedOf("save")[0].title, "Create a sqlite database");
    EXPECT_EQ(mFixture.ui.askedOf("save")[0].detail, "mydatabase.sqlite");
    EXPECT_TRUE(mFixture.ui.askedOf("dialog").empty());

    // Key dialog cancelled: no file and no message.
    mFixture.ui.fileAnswers.push_back(mFixture.file("enc.db"));
    mFixture.app.menuHandlers().NewEncryptedDatabase_Action();
    EXPECT_EQ(mFixture.ui.askedOf("dialog").size(), 1u);
    // The name was chosen but the key was not, and a file may only be made once both are known.
    EXPECT_FALSE(QFileInfo::exists(mFixture.file("enc.db")));
    EXPECT_TRUE(mFixture.ui.askedOf("message").empty());

    // SQLCipher chosen in the dialog.
    mFixture.ui.fileAnswers.push_back(mFixture.file("enc.db"));
    answerKeyDialog("SQLCipher", "k'ey", false);
    mFixture.app.menuHandlers().NewEncryptedDatabase_Action();
    ASSERT_EQ(AppFixture::mainWindows().size(), 1);
    EXPECT_EQ(AppFixture::mainWindows()[0]->windowTitle(), "enc.db (SQLCipher 4)");
    AppFixture::closeMainWindows();
    EXPECT_EQ(tableCount(mFixture.file("enc.db"), DatabaseKey{"k'ey", false, ""}, true), 0);

    // Plain: no key dialog; a failure names the file.
    mFixture.ui.fileAnswers.push_back(mFixture.file("missing folder/p.db"));
    mFixture.app.menuHandlers().NewSQLite3Database_Action();
    // Still 2, the number from the two encrypted runs: the plain command went straight from the
    // file name to creation.
    EXPECT_EQ(mFixture.ui.askedOf("dialog").size(), 2u);
    ASSERT_EQ(mFixture.ui.askedOf("message").size(), 1u);
    // The title line names the file without its folder, then comes SQLite's reason.
    EXPECT_EQ(mFixture.ui.askedOf("message")[0].text, "Error creating database p.db\n\nunable to open database file");
}

TEST_F(CreateDatabase, TheInMemoryCommandOpensNumberedWindows) {
    mFixture.app.menuHandlers().NewInMemoryDatabase_Action();
    mFixture.app.menuHandlers().NewInMemoryDatabase_Action();
    QStringList titles;
    for (DatabaseWindow* w : AppFixture::mainWindows()) titles << w->windowTitle();
    // The order of the window list is not part of the check. The first window has no number and
    // the second gets 2.
    titles.sort();
    EXPECT_EQ(titles, QStringList({"In-Memory Database", "In-Memory Database 2"}));
    EXPECT_TRUE(mFixture.ui.askedOf("message").empty());
}

TEST(ChoosePasswordDialog, OkNeedsTwoEqualKeysAndOnlyOkKeepsTheKey) {
    WChoosePasswordDialog w(false);
    QStringList schemes;
    for (int i = 0; i < w.AlgorithmMenu->count(); ++i) schemes << w.AlgorithmMenu->itemText(i);
    EXPECT_EQ(schemes, QStringList({"AES128", "AES256", "RC4", "", "SQLCipher"}));
    EXPECT_FALSE(w.OKButton->isEnabled());
    w.Pass1Field->setText("abc");
    EXPECT_FALSE(w.OKButton->isEnabled());
    w.Pass2Field->setText("abc");
    EXPECT_TRUE(w.OKButton->isEnabled());
    // The key is stored as soon as the two fields agree, before OK is pressed. That is why
    // cancelling has to clear it.
    EXPECT_EQ(w.Password, "abc");
    // The scheme is the one shown when OK is pressed, also when it changed after typing.
    w.AlgorithmMenu->setCurrentText("RC4");
    w.HexCheckBox->setChecked(true);
    w.OKButton->click();
    // The scheme is read at the click and kept in lower case: RC4 is shown, rc4 is stored.
    EXPECT_EQ(w.PasswordType, "rc4");
    EXPECT_TRUE(w.HexKey);
    EXPECT_EQ(w.Password, "abc");

    // Way 0 is the Cancel button and way 1 the close box. In both the equal fields had already
    // stored "x", and leaving without OK must empty it.
    for (int way = 0; way < 2; ++way) {
        WChoosePasswordDialog d(false);
        d.Pass1Field->setText("x");
        d.Pass2Field->setText("x");
        d.show();
        if (way == 0) d.CancelButton->click();
        else d.close();  // the close box
        EXPECT_EQ(d.Password, "") << way;
    }
}
