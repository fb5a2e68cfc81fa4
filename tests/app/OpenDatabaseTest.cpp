// Opening real database files through the application object: plain, in memory, keyed
// with each legacy choice and at each SQLCipher level, wrong keys, keys with quotes, locked
// files and files that are no database. The key prompt is answered in code.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "app/dialogs/WOpenPath.h"
#include "app/menus/RecentMenuItem.h"
#include "app/prefs/Pref.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Creates real files in various states of encryption and damage and opens them through the
// application object, by direct calls and through menu commands. Answers for the key prompt, the
// path window and the file chooser are queued beforehand and used up in order; a prompt without an
// answer counts as dismissed. The tests then check the result, the error text, the number of
// prompts and the windows that opened. Main windows are found application-wide, so a test that
// opens several files in turn closes them in between, or openedWindow would no longer find exactly
// one.
class OpenDatabase : public ::testing::Test {
protected:
    AppFixture mFixture;

    // The one main window that opened, checked to read the file's table.
    DatabaseWindow* openedWindow() {
        // Gives null unless exactly one window is open, so callers assert on the result before
        // using it. A failed read of the table is only recorded, and the window is still returned.
        const auto windows = AppFixture::mainWindows();
        if (windows.size() != 1) return nullptr;
        auto rs = windows[0]->db->SQLSelect("SELECT a FROM t");
        EXPECT_TRUE(rs) << windows[0]->db->ErrorMessage().toStdString();
        return windows[0];
    }

    // Answers the next Open Path window with the text typed and OK.
    void answerPath(const QString& typed) {
        // typed is captured by value because the handler runs later, when the path window opens.
        mFixture.ui.dialogAnswers.push_back([typed](QDialog* d) {
            auto* w = dynamic_cast<WOpenPath*>(d);
            if (!w) return int(QDialog::Rejected);
            w->PathField->setText(typed);
            w->OKButton->click();
            return w->result();
        });
    }
};

// 64 hex digits make the 32 bytes of a raw SQLCipher key. The letters are lower case in the first
// half and upper case in the second, so both must be accepted.
const QString kRawKey = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";

}  // namespace

TEST_F(OpenDatabase, APlainFileOpensWithoutAPrompt) {
    const QString path = mFixture.file("plain it's.db");
    ASSERT_TRUE(TestFiles::plain(path));
    // The marker shows that a successful open leaves the caller's error text as it was; an empty
    // start value could not tell this from a cleared one.
    QString error = "untouched";
    ASSERT_EQ(mFixture.app.OpenDatabase(path, error), OpenResult::Opened);
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(mFixture.promptsAsked(), 0);
    DatabaseWindow* w = openedWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->db->engine(), Database::Engine::SQLite);
    // A plain file leaves no key, no hex flag and no scheme label, so the title is the bare file
    // name.
    EXPECT_EQ(w->mKey, "");
    EXPECT_FALSE(w->mHexKey);
    EXPECT_EQ(w->mDetails, "");
    EXPECT_TRUE(w->mIsOpen);
    EXPECT_EQ(w->windowTitle(), "plain it's.db");
}

// A null path asks for a database in memory. Its window can be used like the others, but mIsOpen
// stays false, which sets it apart from a window on a file.
TEST_F(OpenDatabase, WithoutAFileAnInMemoryDatabaseOpensAndIsNumbered) {
    QString error;
    ASSERT_EQ(mFixture.app.OpenDatabase(QString(), error), OpenResult::Opened);
    ASSERT_EQ(mFixture.app.OpenDatabase(QString(), error), OpenResult::Opened);
    const auto windows = AppFixture::mainWindows();
    ASSERT_EQ(windows.size(), 2);
    QStringList titles;
    for (DatabaseWindow* w : windows) {
        titles << w->windowTitle();
        EXPECT_FALSE(w->mIsOpen);
        EXPECT_EQ(w->mDetails, "");
        w->db->SQLExecute("CREATE TABLE m(x)");
        EXPECT_FALSE(w->db->Error());
    }
    // Sorted because the order in which the windows are listed does not matter here.
    titles.sort();
    EXPECT_EQ(titles, QStringList({"In-Memory Database", "In-Memory Database 2"}));
    // A closed window's number is not given again.
    AppFixture::closeMainWindows();
    ASSERT_EQ(mFixture.app.OpenDatabase(QString(), error), OpenResult::Opened);
    // The count goes on after both windows are closed: the third database is number 3, not 1
    // again.
    EXPECT_EQ(AppFixture::mainWindows().value(0)->windowTitle(), "In-Memory Database 3");
}

// Each keyed file opens at the first attempt of the probe order that fits it.
TEST_F(OpenDatabase, KeyedFilesOpenWithTheLabelAndHexFlagOfTheirScheme) {
    // make writes the file, typed is what the prompt receives, and the last three are what the
    // window must report. The user never says whether the key is hex or which scheme was used; the
    // probe has to find out.
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        QString typed;
        QString label;
        bool hex;
        bool sqlcipher;
    };
    const Case cases[] = {
        {"aes128", [](const QString& p) { return TestFiles::legacy(p, "aes128", "secret", false); }, "secret", "AES128", false, false},
        {"aes256", [](const QString& p) { return TestFiles::legacy(p, "aes256", "secret", false); }, "secret", "AES256", false, false},
        {"rc4", [](const QString& p) { return TestFiles::legacy(p, "rc4", "secret", false); }, "secret", "RC4", false, false},
        {"aes256 hex", [](const QString& p) { return TestFiles::legacy(p, "aes256", "73656372657421", true); },
         "73656372657421", "AES256", true, false},
        {"rc4 hex", [](const QString& p) { return TestFiles::legacy(p, "rc4", "0a0B", true); }, "0a0B", "RC4", true, false},
        {"level 4", [](const QString& p) { return TestFiles::sqlcipher(p, "secret", false, 4); }, "secret", "SQLCipher 4", false, true},
        {"level 3", [](const QString& p) { return TestFiles::sqlcipher(p, "secret", false, 3); }, "secret", "SQLCipher 3", false, true},
        {"level 2", [](const QString& p) { return TestFiles::sqlcipher(p, "secret", false, 2); }, "secret", "SQLCipher 2", false, true},
        {"level 1", [](const QString& p) { return TestFiles::sqlcipher(p, "secret", false, 1); }, "secret", "SQLCipher 1", false, true},
        {"level 4 raw hex", [](const QString& p) { return TestFiles::sqlcipher(p, kRawKey, true, 4); }, kRawKey, "SQLCipher 4", true, true},
        {"level 3 raw hex", [](const QString& p) { return TestFiles::sqlcipher(p, kRawKey, true, 3); }, kRawKey, "SQLCipher 3", true, true},
        {"quotes", [](const QString& p) { return TestFiles::sqlcipher(p, "it's \"my\" key", false, 4); }, "it's \"my\" key",
         "SQLCipher 4", false, true},
        {"blanks", [](const QString& p) { return TestFiles::legacy(p, "aes128", "  ", false); }, "  ", "AES128", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name becomes the file name, so the first window is titled "aes128.db (AES128)".
        const QString path = mFixture.file(QString::fromLatin1(c.name) + ".db");
        ASSERT_TRUE(c.make(path));
        // One answer per file: if no attempt fitted the key, the next prompt would find no answer
        // and the result would be Cancelled.
        mFixture.answerKey(c.typed);
        QString error = "untouched";
        ASSERT_EQ(mFixture.app.OpenDatabase(path, error), OpenResult::Opened) << error.toStdString();
        EXPECT_EQ(error, "untouched");
        DatabaseWindow* w = openedWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->mKey, c.typed);
        EXPECT_EQ(w->mHexKey, c.hex);
        EXPECT_EQ(w->mDetails, c.label);
        EXPECT_TRUE(w->mIsOpen);
        EXPECT_EQ(w->windowTitle(), QFileInfo(path).fileName() + " (" + c.label + ")");
        EXPECT_EQ(w->db->IsSQLCipher(), c.sqlcipher);
        // The connection keeps the key, so others can key theirs the same way.
        const SQLiteConnection* sqlite = w->db->Local();
        ASSERT_TRUE(sqlite);
        // The key is kept as typed, hex digits included, and not as the bytes they stand for.
        EXPECT_EQ(sqlite->EncryptionKey().key, c.typed);
        AppFixture::closeMainWindows();
    }
    // One prompt for each row: the whole list of attempts is tried on a single entry of the key.
    EXPECT_EQ(mFixture.promptsAsked(), int(std::size(cases)));
}

TEST_F(OpenDatabase, TheProbeOrderIsFixed) {
    QStringList order;
    // Writes each attempt as a short text: cipher or level, an "x" for a hex key, then the label.
    // "aes128x=AES128" is a hex key with aes128, "4=SQLCipher 4" a passphrase at level 4. The
    // three legacy ciphers come first, as passphrases and then as hex; the SQLCipher levels follow
    // from 4 down to 1, each as passphrase before hex. A change of order can change which attempt
    // a file opens with.
    for (const KeyAttempt& a : App::KeyAttempts())
        order << (a.sqlcipher ? QString::number(a.compatibility) : a.cipher) + (a.hex ? "x" : "") + "=" + a.label;
    EXPECT_EQ(order, QStringList({"aes128=AES128", "aes256=AES256", "rc4=RC4", "aes128x=AES128", "aes256x=AES256",
                                  "rc4x=RC4", "4=SQLCipher 4", "4x=SQLCipher 4", "3=SQLCipher 3", "3x=SQLCipher 3",
                                  "2=SQLCipher 2", "2x=SQLCipher 2", "1=SQLCipher 1", "1x=SQLCipher 1"}));
}

TEST_F(OpenDatabase, AWrongKeyBringsANewPromptUntilTheRightOneOrCancel) {
    const QString path = mFixture.file("keyed.db");
    ASSERT_TRUE(TestFiles::sqlcipher(path, "right", false, 4));
    // Both answers are queued before the open, since the prompts come up inside that single call.
    mFixture.answerKey("wrong");
    mFixture.answerKey("right");
    QString error = "untouched";
    ASSERT_EQ(mFixture.app.OpenDatabase(path, error), OpenResult::Opened);
    EXPECT_EQ(mFixture.promptsAsked(), 2);
    EXPECT_TRUE(openedWindow());
    EXPECT_TRUE(mFixture.ui.askedOf("message").empty());  // a wrong key shows no message
    AppFixture::closeMainWindows();

    mFixture.answerKey("wrong");
    mFixture.answerCancel();
    EXPECT_EQ(mFixture.app.OpenDatabase(path, error), OpenResult::Cancelled);
    EXPECT_EQ(error, "untouched");
    // The count runs on from the first half: two prompts there and two here.
    EXPECT_EQ(mFixture.promptsAsked(), 4);
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
}

// Bytes as an encrypted file has them: whole pages that start with no readable text.
QByteArray randomPages(int pages) {
    QByteArray b(pages * 4096, '\0');
    // A fixed start value gives the same bytes in every run. It must not be zero, because shifting
    // and XORing zero yields only zeros.
    quint32 x = 2463534242u;
    for (char& c : b) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = char(x & 0xFF);
    }
    return b;
}

TEST_F(OpenDatabase, ThePromptNamesTheFileAndItsDismissalOpensNothing) {
    const QString path = mFixture.file("not a database %1.db");
    // One whole page without a readable header is taken for an encrypted file, which is what
    // brings up the prompt.
    ASSERT_TRUE(TestFiles::bytes(path, randomPages(1)));
    QString error = "untouched";
    // No queued answer: the prompt is dismissed as by its close box.
    EXPECT_EQ(mFixture.app.OpenDatabase(path, error), OpenResult::Cancelled);
    EXPECT_EQ(error, "untouched");
    const auto asked = mFixture.ui.askedOf("dialog");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Database Key");
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());

    // The "%1" in the name must appear unchanged. If the text were filled in by several passes, it
    // could be mistaken for a place to fill.
    WPassword prompt("not a database %1.db");
    EXPECT_EQ(prompt.KeyLabel->text(), "Database not a database %1.db seems encrypted. Please enter the encryption "
                                       "key in order to be able to manage it.");
}

// Each row breaks one condition for asking for a key: readable text, readable text that fills a
// whole page, a length of 4000 bytes that is no whole page, and a plain header in front of damaged
// content. These files fail at once, since no key could help.
TEST_F(OpenDatabase, AFileThatCannotBeEncryptedIsReportedAsNoDatabaseWithoutAPrompt) {
    QByteArray damaged = randomPages(2);
    // The header is 15 characters and a zero byte. The length 16 is given because without it
    // QByteArray would stop at the zero and leave that byte out.
    damaged.replace(0, 16, QByteArray("SQLite format 3\0", 16));
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"notes.db", QByteArray("CREATE TABLE t(a);\nThis is a plain text file, not a database.\n").repeated(20)},
        {"text in whole pages.db", QByteArray(4096, 'Z')},
        {"odd size.db", randomPages(1).left(4000)},
        {"damaged plain.db", damaged},
    };
    for (const auto& c : cases) {
        const QString path = mFixture.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(TestFiles::bytes(path, c.content));
        QString error;
        EXPECT_EQ(mFixture.app.OpenDatabase(path, error), OpenResult::Failed) << c.name;
        EXPECT_EQ(error, "file is not a database") << c.name;
    }
    EXPECT_EQ(mFixture.promptsAsked(), 0);
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
}

TEST_F(OpenDatabase, APromptAfterAWrongKeySaysTheKeyDidNotOpenTheFile) {
    const QString path = mFixture.file("keyed.db");
    ASSERT_TRUE(TestFiles::sqlcipher(path, "right", false, 4));
    QList<bool> toldWrong;
    // Three answers, one for each prompt. key is copied into each handler, while toldWrong is
    // shared by reference and collects one entry per prompt in the order shown.
    for (const QString key : {"wrong", "also wrong", "right"})
        mFixture.ui.dialogAnswers.push_back([key, &toldWrong](QDialog* d) {
            auto* prompt = dynamic_cast<WPassword*>(d);
            if (!prompt) return int(QDialog::Rejected);
            // The first prompt may have no such label at all, so the pointer is tested before its
            // text; a missing label counts as not told.
            toldWrong << (prompt->WrongKeyLabel && prompt->WrongKeyLabel->text() == WPassword::WrongKeyText());
            prompt->KeyField->setText(key);
            prompt->OKButton->click();
            return prompt->result();
        });
    QString error;
    ASSERT_EQ(mFixture.app.OpenDatabase(path, error), OpenResult::Opened);
    EXPECT_EQ(toldWrong, QList<bool>({false, true, true}));
    EXPECT_TRUE(openedWindow());
}

TEST_F(OpenDatabase, AFileThatCannotBeReadIsReportedWithoutAPrompt) {
    // Locked by another connection's exclusive transaction.
    const QString locked = mFixture.file("locked.db");
    ASSERT_TRUE(TestFiles::plain(locked));
    SQLite3Database holder(locked);
    ASSERT_TRUE(holder.Connect());
    // The exclusive transaction stays open during the next call, so even reading the file is
    // refused. Without it the file would simply open.
    holder.SQLExecute("BEGIN EXCLUSIVE; INSERT INTO t VALUES ('held');");
    ASSERT_FALSE(holder.Error());
    QString error;
    EXPECT_EQ(mFixture.app.OpenDatabase(locked, error), OpenResult::Failed);
    // The engine's own message is passed on. A locked file must not be taken for an encrypted one,
    // which would ask for a key that cannot help.
    EXPECT_EQ(error, "database is locked");
    holder.Rollback();

    EXPECT_EQ(mFixture.app.OpenDatabase(mFixture.file("missing.db"), error), OpenResult::Failed);
    // A missing file is reported and not created as an empty database.
    EXPECT_EQ(error, "unable to open database file");
    EXPECT_EQ(mFixture.promptsAsked(), 0);
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
}

TEST_F(OpenDatabase, EscapeStopsTheProbeAndThePromptComesBack) {
    const QString path = mFixture.file("escape.db");
    ASSERT_TRUE(TestFiles::legacy(path, "aes128", "right", false));
    // The right key, so only the Escape press can keep the file from opening.
    mFixture.answerKey("right");
    mFixture.answerCancel();
    // Delivered at the first moment the probe lets events run, before its first attempt.
    QWidget target;
    // The zero timer only queues the key press; it fires once events are processed inside
    // OpenDatabase. target is also the timer's context, so the press is dropped if the widget is
    // gone by then.
    QTimer::singleShot(0, &target, [&target] { QTest::keyClick(&target, Qt::Key_Escape); });
    QString error = "untouched";
    EXPECT_EQ(mFixture.app.OpenDatabase(path, error), OpenResult::Cancelled);
    EXPECT_EQ(error, "untouched");
    // Two prompts: Escape ended the first probe without ending the open, and the second prompt was
    // then cancelled.
    EXPECT_EQ(mFixture.promptsAsked(), 2);
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
}

TEST_F(OpenDatabase, TheStartDocumentAndTheFileCommandsReportFailures) {
    const QString locked = mFixture.file("locked.db");
    ASSERT_TRUE(TestFiles::plain(locked));
    {
        SQLite3Database holder(locked);
        ASSERT_TRUE(holder.Connect());
        holder.SQLExecute("BEGIN EXCLUSIVE; INSERT INTO t VALUES ('held');");
        ASSERT_FALSE(holder.Error());
        // Called inside the block, while holder still has the file locked.
        mFixture.app.Event_OpenDocument(locked);
    }
    auto messages = mFixture.ui.askedOf("message");
    ASSERT_EQ(messages.size(), 1u);
    // The start document puts the engine's message into the detail, while the File > Open command
    // further down joins both parts in the text with an empty line between them.
    EXPECT_EQ(messages[0].text, "Error while opening locked.db");
    EXPECT_EQ(messages[0].detail, "database is locked");
    EXPECT_EQ(messages[0].options, QStringList({"OK"}));

    mFixture.ui.fileAnswers.push_back(mFixture.file("gone.db"));
    // The handler answers true although the file could not be opened: the command itself was dealt
    // with.
    EXPECT_TRUE(mFixture.app.menuHandlers().FileOpen_Action());
    messages = mFixture.ui.askedOf("message");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "Error opening database gone.db\n\nunable to open database file");
    EXPECT_EQ(mFixture.ui.askedOf("open").at(0).title, "Select an sqlite database");

    // Open Path: the typed path opens the file.
    const QString plain = mFixture.file("typed.db");
    ASSERT_TRUE(TestFiles::plain(plain));
    answerPath(plain);
    EXPECT_TRUE(mFixture.app.menuHandlers().FileOpenPath_Action());
    ASSERT_EQ(AppFixture::mainWindows().size(), 1);
    EXPECT_EQ(AppFixture::mainWindows()[0]->windowTitle(), "typed.db");
    // Cancelled: nothing more.
    EXPECT_TRUE(mFixture.app.menuHandlers().FileOpenPath_Action());
    // Still the two messages from before: neither the opened path nor the window without an answer
    // added one.
    EXPECT_EQ(mFixture.ui.askedOf("message").size(), 2u);
}

// File > Open Path of a name the engine reads as a URI, with the file's key: the file opens
// keyed as the engine keyed it through such a name (key= a passphrase, hexkey= its bytes),
// with no prompt, and only the file's path reaches the window and the recent list; a key that
// does not open it fails as the engine's open would, naming the file alone.
TEST_F(OpenDatabase, OpenPathOpensAFileNameWithItsKeyAsTheEngineReadsIt) {
    // Queues the typed name first, because the command opens its window and reads the answer
    // before it returns.
    const auto openPath = [this](const QString& typed) {
        answerPath(typed);
        EXPECT_TRUE(mFixture.app.menuHandlers().FileOpenPath_Action());
    };
    const struct {
        const char* made;    // the key part of the name the engine made the file with
        const char* typed;   // and of the name typed
        const char* key;     // the window's key
        // Follows the form that was typed, not the one the file was made with. In the third row
        // the file is made with hexkey=52494748 and opened with key=RIGH, the same four bytes in
        // ASCII, and the window reports a passphrase.
        bool hex;
    } cases[] = {
        {"key=right%20one", "key=right one", "right one", false},
        {"hexkey=52494748", "hexkey=52494748", "52494748", true},
        {"hexkey=52494748", "key=RIGH", "RIGH", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString path = mFixture.file(QStringLiteral("uri %1.db").arg(c.hex ? "hex" : "text"));
        // The first and third rows share the name "uri text.db", so the older file has to go
        // before the new one is made with another key.
        QFile::remove(path);
        {
            // Both places are filled in one pass, so a percent sign in the path is not mistaken
            // for a marker.
            SQLite3Database maker(QStringLiteral("file:%1?%2").arg(path, QLatin1String(c.made)));
            ASSERT_TRUE(maker.CreateDatabaseFile()) << maker.ErrorMessage().toStdString();
            maker.SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES (1);");
            ASSERT_FALSE(maker.Error()) << maker.ErrorMessage().toStdString();
        }
        SQLite3Database unkeyed(path);
        // Connecting succeeds even without the key, because SQLite reads the file only when a
        // statement needs it. The failing SELECT is what proves that the file is encrypted.
        ASSERT_TRUE(unkeyed.Connect());
        EXPECT_EQ(unkeyed.SQLSelect("SELECT a FROM t"), nullptr) << "the file is keyed";
        // Closed before the application opens the same file.
        unkeyed.Close();
        openPath(QStringLiteral("file:%1?%2").arg(path, QLatin1String(c.typed)));
        EXPECT_EQ(mFixture.promptsAsked(), 0);
        EXPECT_TRUE(mFixture.ui.askedOf("message").empty());
        DatabaseWindow* w = openedWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QFileInfo(path).fileName() + " (SQLCipher 4)");
        // The file name is cut back to the plain path, without "file:" and without the key part.
        EXPECT_EQ(w->db->DatabaseFile(), path);
        EXPECT_EQ(w->mKey, QString::fromUtf8(c.key));
        EXPECT_EQ(w->mHexKey, c.hex);
        EXPECT_EQ(w->mDetails, "SQLCipher 4");
        QStringList names, paths, ids;
        // A "?" in a stored path would mean that the key part had been saved with it.
        Pref::GetFavoritesDatabases(names, paths, ids);
        for (const QString& p : paths) EXPECT_FALSE(p.contains("?")) << p.toStdString();
        AppFixture::closeMainWindows();
    }
    // A key that does not open the file.
    const QString path = mFixture.file("uri text.db");
    // The file left by the third row is used again, with a key that does not fit.
    openPath(QStringLiteral("file:%1?key=wrong").arg(path));
    EXPECT_EQ(mFixture.promptsAsked(), 0);
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
    const auto messages = mFixture.ui.askedOf("message");
    // The only message of the whole test, and its text holds neither the typed key nor the rest of
    // the URI.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Error opening database uri text.db\n\nfile is not a database: the key the name gives does not open it.");
}

// A key prompt dismissed by the user is no failure: no road shows a box for it.
TEST_F(OpenDatabase, ADismissedKeyPromptSaysNothingOnAnyRoad) {
    const QString path = mFixture.file("keyed.db");
    ASSERT_TRUE(TestFiles::sqlcipher(path, "right", false, 4));

    mFixture.answerCancel();
    mFixture.app.Event_OpenDocument(path);  // the command line

    // This road asks twice: the file chooser takes the path, then the key prompt is cancelled.
    mFixture.ui.fileAnswers.push_back(path);
    mFixture.answerCancel();
    EXPECT_TRUE(mFixture.app.menuHandlers().FileOpen_Action());

    answerPath(path);
    // No answer queued for its key prompt: dismissed as by the close box.
    EXPECT_TRUE(mFixture.app.menuHandlers().FileOpenPath_Action());

    RecentMenuItem recent(RecentMenuItem::kDatabase, path, "1");
    mFixture.answerCancel();
    EXPECT_TRUE(recent.Event_Action());

    // One prompt for each of the four roads. Without this count, a road that never got as far as
    // the prompt would also pass as silent.
    EXPECT_EQ(mFixture.promptsAsked(), 4);
    EXPECT_TRUE(mFixture.ui.askedOf("message").empty());
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
}

TEST_F(OpenDatabase, TheFullPathPreferenceTitlesWithThePath) {
    const QString path = mFixture.file("full.db");
    ASSERT_TRUE(TestFiles::plain(path));
    // Set before the open, so it is in force when the window gets its title.
    Pref::Set("SHOW_FULLPATH", true);
    QString error;
    ASSERT_EQ(mFixture.app.OpenDatabase(path, error), OpenResult::Opened);
    EXPECT_EQ(AppFixture::mainWindows().value(0)->windowTitle(), path);
}

TEST_F(OpenDatabase, ClosingAMainWindowClosesItsConnectionAndLeavesTheWindowMenu) {
    const QString path = mFixture.file("close.db");
    ASSERT_TRUE(TestFiles::plain(path));
    QString error;
    ASSERT_EQ(mFixture.app.OpenDatabase(path, error), OpenResult::Opened);
    // A QPointer turns null when its object is deleted, which is how the end of the window is seen
    // below.
    QPointer<DatabaseWindow> w = AppFixture::mainWindows().value(0);
    ASSERT_TRUE(w);
    EXPECT_EQ(WindowMenuManager::Count(), 1);
    EXPECT_TRUE(w->menuBar()->isVisible() || w->menuBar()->actions().size() == 7);
    w->close();
    // The entry is gone as soon as the window closes, before the object itself is deleted.
    EXPECT_EQ(WindowMenuManager::Count(), 0);
    // A deferred deletion waits for an event loop, and none runs here, so the pending deletions
    // are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    // The file is free: an exclusive lock can be taken.
    SQLite3Database other(path);
    ASSERT_TRUE(other.Connect());
    // BEGIN EXCLUSIVE fails while another connection holds a lock on the file, so a lock left
    // behind by the closed window would show up as an error.
    other.SQLExecute("BEGIN EXCLUSIVE; COMMIT;");
    EXPECT_FALSE(other.Error());
}

// Unlike OpenDatabase, this call names one level and tries no other: the right key at level 4 and
// a wrong key at level 2 both fail without a window, and only the right pair opens the file.
TEST_F(OpenDatabase, OneSQLCipherLevelOpensOnlyItsOwnFiles) {
    const QString path = mFixture.file("level2.db");
    ASSERT_TRUE(TestFiles::sqlcipher(path, "k", false, 2));
    EXPECT_FALSE(mFixture.app.OpenSQLCipherDatabase(path, "k", 4));
    EXPECT_FALSE(mFixture.app.OpenSQLCipherDatabase(path, "wrong", 2));
    EXPECT_FALSE(mFixture.app.OpenSQLCipherDatabaseDisabled(path, "k"));
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
    EXPECT_TRUE(mFixture.app.OpenSQLCipherDatabase(path, "k", 2));
    ASSERT_TRUE(openedWindow());
    EXPECT_EQ(openedWindow()->mDetails, "SQLCipher 2");
}
