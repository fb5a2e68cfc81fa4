// WAttachments on a main window's connection and helper database: the enabling rules, a
// successful and a failed attach, keys, names and paths with quotes, detaching from the
// button and the contextual menu, and the list kept in the helper database.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/dialogs/WChoosePassword.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/PushButtonFixed.h"
#include "maintenance/WAttachments.h"
#include "schema/DatabaseExtensions.h"
#include "tests/support/MaintenanceTestSupport.h"
#include "tests/support/TestUiService.h"

namespace {

// Drives the attachments dialog on a real window. The dialog works on two connections of that
// window: db, on which files are attached and detached, and dbm, whose attachments table keeps the
// list. A test queues the user's answers in mFixture.ui, works the dialog's own widgets and then
// compares up to three views of the result: the rows shown, the stored table and what SQL on db
// can read. The ui records each message, so boxes() grows over a whole test and is compared by
// count.
class Attachments : public ::testing::Test {
protected:
    // EXPECT is used because gtest's ASSERT macros cannot stand in a constructor. The file is made
    // first, since the window opens it.
    Attachments() {
        EXPECT_TRUE(MaintenanceFixture::sqlite3(mFixture.path("main.db"), "CREATE TABLE m(a);"));
        mWindow = mFixture.showPlain(mFixture.path("main.db"));
    }
    // The body of a destructor runs before the members are destroyed, so the window closes while
    // mFixture still exists.
    ~Attachments() override { mWindow->close(); }

    // The dialog borrows both connections from the window, so it must be gone before the window
    // closes; the tests hold it in a local, which ends before the fixture does.
    std::unique_ptr<WAttachments> dialog() {
        auto d = std::make_unique<WAttachments>(mWindow->db.get(), mWindow->dbm.get());
        d->show();
        return d;
    }
    // Chooses file and name in the dialog and presses Attach.
    void attach(WAttachments& d, const QString& file, const QString& name, const QString& key = QString()) {
        // The file dialog takes its answer during the click on Select, so the answer goes in
        // first.
        mFixture.ui.fileAnswers.push_back(file);
        d.SelectButton->click();
        d.NameField->setText(name);
        d.KeyField->setText(key);
        d.AttachButton->click();
    }
    QStringList rows(const WAttachments& d) const {
        QStringList out;
        for (int r = 0; r < d.AttachmentsListbox->rowCount(); ++r)
            out << d.AttachmentsListbox->item(r, 0)->text() + u'|' + d.AttachmentsListbox->item(r, 1)->text();
        return out;
    }
    // Over an empty table group_concat gives NULL, which arrives here as an empty string; the
    // tests take "" to mean no rows.
    QString table() const {
        return DatabaseExtensions::SQLString(*mWindow->dbm, "SELECT group_concat(path || '|' || name, ';') FROM attachments;");
    }
    QString read(const QString& sql) const { return DatabaseExtensions::SQLString(*mWindow->db, sql); }
    std::vector<TestUiService::Question> boxes() const { return mFixture.ui.askedOf(QStringLiteral("message")); }

    MaintenanceFixture mFixture;
    WDatabase* mWindow = nullptr;
};

}  // namespace

TEST_F(Attachments, AnEmptyListOpensUnderItsHeadingsWithBothButtonsOff) {
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), "Manage Database Attachments");
    EXPECT_EQ(d->AttachmentsHeader->mNames, QStringList({"Database", "Name"}));
    EXPECT_EQ(d->AttachmentsListbox->rowCount(), 0);
    EXPECT_FALSE(d->AttachButton->isEnabled());
    EXPECT_FALSE(d->DetachButton->isEnabled());
    EXPECT_EQ(d->KeyField->echoMode(), QLineEdit::Password);
}

// The path is chosen with Select..., never typed: its field says so by looking read-only,
// drawn on the window's background where the fields that take typing are white.
TEST_F(Attachments, ThePathFieldLooksReadOnly) {
    auto d = dialog();
    EXPECT_TRUE(d->PathField->isReadOnly());
    // Key events go through the field's own input handling, which read-only blocks; setText would
    // get past it and prove nothing.
    QTest::keyClicks(d->PathField, "typed");
    EXPECT_EQ(d->PathField->text(), "");
    const QColor window = d->palette().color(QPalette::Window);
    EXPECT_EQ(d->PathField->palette().color(QPalette::Base), window);
    EXPECT_NE(d->NameField->palette().color(QPalette::Base), window);
    // As drawn: the middle of the empty field.
    const auto middle = [](QWidget* field) {
        // A style may paint something other than the palette's colour, so the widget is rendered
        // and a pixel is compared as well.
        const QImage image = field->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    EXPECT_EQ(middle(d->PathField), window);
    EXPECT_NE(middle(d->NameField), window);
}

// Each input is tried by itself before file and name come together, so the button must depend on
// both; the key is added while the name is missing and must make no difference.
TEST_F(Attachments, AttachNeedsAFileAndANameAndNeverAKey) {
    auto d = dialog();
    d->NameField->setText("x");
    EXPECT_FALSE(d->AttachButton->isEnabled());
    d->NameField->clear();
    mFixture.ui.fileAnswers.push_back(mFixture.path("main.db"));
    d->SelectButton->click();
    EXPECT_FALSE(d->AttachButton->isEnabled());
    d->KeyField->setText("k");
    EXPECT_FALSE(d->AttachButton->isEnabled());
    d->NameField->setText("x");
    EXPECT_TRUE(d->AttachButton->isEnabled());
    // A cancelled file dialog leaves no file chosen and the path as it was.
    d->SelectButton->click();
    // No answer is queued for this click, which counts as a cancel. The path stays on show while
    // the button goes off, so the button follows the chosen file and not the text of the path
    // field.
    EXPECT_FALSE(d->AttachButton->isEnabled());
    EXPECT_EQ(d->PathField->text(), mFixture.path("main.db"));
}

TEST_F(Attachments, AnAttachAddsTheRowToTheListAndTheTableAndEmptiesTheForm) {
    ASSERT_TRUE(MaintenanceFixture::sqlite3(mFixture.path("other.db"), "CREATE TABLE o(v); INSERT INTO o VALUES ('there');"));
    auto d = dialog();
    attach(*d, mFixture.path("other.db"), "other");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(rows(*d), QStringList({mFixture.path("other.db") + "|other"}));
    EXPECT_EQ(table(), mFixture.path("other.db") + "|other");
    // Reading through the window's own connection proves that the file is really attached; a row
    // in the list or the table would not.
    EXPECT_EQ(read("SELECT v FROM other.o;"), "there");
    EXPECT_EQ(d->NameField->text(), "");
    EXPECT_EQ(d->KeyField->text(), "");
    EXPECT_EQ(d->PathField->text(), "");
    // The chosen file is cleared along with the visible fields; left in place, it would let a new
    // name alone enable the button.
    EXPECT_TRUE(d->ChosenFile.isEmpty());
    EXPECT_FALSE(d->AttachButton->isEnabled());
}

TEST_F(Attachments, AKeyedFileAttachesWithItsKey) {
    {
        // The key is set before the file is created, so the file is encrypted from its first page.
        // The block ends the connection before the dialog attaches the file.
        SQLite3CipherDatabase keyed(mFixture.path("keyed.db"));
        keyed.SetEncryptionKey(DatabaseKey{"k3y", false, ""});
        ASSERT_TRUE(keyed.CreateDatabaseFile());
        keyed.SQLExecute("CREATE TABLE s(v); INSERT INTO s VALUES ('secret');");
    }
    auto d = dialog();
    attach(*d, mFixture.path("keyed.db"), "wrong", "nope");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Attach database error.");
    attach(*d, mFixture.path("keyed.db"), "k", "k3y");
    // Still the one box of the wrong key: the second attempt added none.
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(read("SELECT v FROM k.s;"), "secret");
    // The key takes part in the attach but must not reach the window's log.
    EXPECT_FALSE(MaintenanceFixture::logText(mWindow).contains("k3y"));
}

TEST_F(Attachments, AFailedAttachChangesNothing) {
    auto d = dialog();
    // SQLite creates a missing file but not a missing folder, so this path cannot be opened.
    mFixture.ui.fileAnswers.push_back(mFixture.path("missing/folder.db"));
    d->SelectButton->click();
    d->NameField->setText("gone");
    d->AttachButton->click();
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Attach database error.");
    EXPECT_TRUE(shown[0].detail.contains("unable to open database")) << shown[0].detail.toStdString();
    EXPECT_EQ(d->AttachmentsListbox->rowCount(), 0);
    EXPECT_EQ(table(), "");
    // A success empties the form, whereas a failure keeps it.
    EXPECT_EQ(d->NameField->text(), "gone");
    EXPECT_TRUE(d->AttachButton->isEnabled());  // the user may correct and try again
}

TEST_F(Attachments, QuotesInPathAndNameAreKeptAndTheListComesBackWhenReopened) {
    QDir().mkpath(mFixture.path("o'dir"));
    const QString file = mFixture.path("o'dir/it's.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(file, "CREATE TABLE q(v);"));
    {
        // The first dialog is destroyed at the end of this block, so the rows of the next one can
        // come from nowhere but the stored table.
        auto d = dialog();
        attach(*d, file, "it's");
        EXPECT_TRUE(boxes().empty());
    }
    // In an SQL literal a bare quote would end the string; both values have to come back with
    // their quotes single, as they were given.
    EXPECT_EQ(table(), file + "|it's");
    auto again = dialog();
    ASSERT_EQ(rows(*again), QStringList({file + "|it's"}));
    again->AttachmentsListbox->selectRow(0);
    EXPECT_TRUE(again->DetachButton->isEnabled());
    again->DetachButton->click();
    EXPECT_EQ(again->AttachmentsListbox->rowCount(), 0);
    EXPECT_EQ(table(), "");
    EXPECT_FALSE(again->DetachButton->isEnabled());
    // Only main is left in the connection's list, so the detach reached the engine as well as the
    // list and the table.
    EXPECT_EQ(read("SELECT count(*) FROM pragma_database_list;"), "1");
}

TEST_F(Attachments, TheContextualMenuDetachesTheSelectedRowOnly) {
    ASSERT_TRUE(MaintenanceFixture::sqlite3(mFixture.path("a.db"), "CREATE TABLE a(v);"));
    auto d = dialog();
    attach(*d, mFixture.path("a.db"), "a");
    // Nothing selected: the menu's item does nothing.
    d->AttachmentsListbox->clearSelection();
    mFixture.ui.popupAnswers.push_back("Detach database");
    // The menu opens and the call returns true even with no row selected; it is the chosen command
    // that then finds nothing to detach.
    EXPECT_TRUE(d->AttachmentsListbox_ConstructContextualMenu(QPoint()));
    EXPECT_EQ(d->AttachmentsListbox->rowCount(), 1);
    const auto menus = mFixture.ui.askedOf(QStringLiteral("popup"));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].options, QStringList({"Detach database"}));
    d->AttachmentsListbox->selectRow(0);
    mFixture.ui.popupAnswers.push_back("Detach database");
    d->AttachmentsListbox_ConstructContextualMenu(QPoint());
    EXPECT_EQ(d->AttachmentsListbox->rowCount(), 0);
    EXPECT_EQ(table(), "");
}

TEST_F(Attachments, AFailedDetachKeepsTheRowAndADetachRemovesEveryRowOfItsName) {
    ASSERT_TRUE(MaintenanceFixture::sqlite3(mFixture.path("a.db"), "CREATE TABLE a(v);"));
    // Attached straight on the connection, past the dialog, so no row is stored. The table is
    // filled by hand instead: two rows for the one attached name, and one for a name that was
    // never attached.
    SQLiteConnection* db = mWindow->db->Local();
    ASSERT_TRUE(db->AttachDatabase(mFixture.path("a.db"), "twice", DatabaseKey{}));
    for (const char* path : {"first", "second"})
        mWindow->dbm->SQLExecute("INSERT INTO attachments (path, name) VALUES (?, 'twice');", {SqlValue(path)});
    mWindow->dbm->SQLExecute("INSERT INTO attachments (path, name) VALUES ('x', 'never');");
    auto d = dialog();
    ASSERT_EQ(rows(*d), QStringList({"first|twice", "second|twice", "x|never"}));
    d->AttachmentsListbox->selectRow(2);
    // The engine knows no database called "never", so the detach fails and its row must stay.
    EXPECT_FALSE(d->DoDetach(2));
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Detach database error.");
    EXPECT_EQ(d->AttachmentsListbox->rowCount(), 3);
    EXPECT_TRUE(d->DoDetach(0));
    // The list drops the row that was detached, while the table loses rows by name: "second" is
    // still listed here, but of the three stored rows x|never alone remains.
    EXPECT_EQ(rows(*d), QStringList({"second|twice", "x|never"}));
    EXPECT_EQ(table(), "x|never");
}

// Called without a dialog, as the colour depends on the row number alone; row 2 shows that the
// pattern starts over.
TEST_F(Attachments, RowsAlternateLightBlueAndWhite) {
    EXPECT_EQ(WAttachments::AttachmentsListbox_CellBackgroundPaint(0), QColor(0xED, 0xF3, 0xFE));
    EXPECT_EQ(WAttachments::AttachmentsListbox_CellBackgroundPaint(1), QColor(Qt::white));
    EXPECT_EQ(WAttachments::AttachmentsListbox_CellBackgroundPaint(2), QColor(0xED, 0xF3, 0xFE));
}

TEST_F(Attachments, TheMenuCommandOpensTheWindowModally) {
    // The ui records the dialog as a question whose text is the class name, so the call returns
    // without a user to close the window.
    EXPECT_TRUE(mWindow->DatabaseAttachments_Action());
    const auto dialogs = mFixture.ui.askedOf(QStringLiteral("dialog"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "WAttachments");
}

// A file that Encryption > Add keyed with any of the key window's choices attaches with its
// password, as File > Open opens it, to a plain window and to an SQLCipher one alike. A key
// that fits none of the program's settings says what was tried and what to do.
TEST_F(Attachments, AFileTheProgramKeyedAttachesWithItsPassword) {
    const QString keyedMain = mFixture.path("cipher-main.db");
    {
        // Created and closed within this block, then opened again below as an existing keyed file.
        SQLite3CipherDatabase c(keyedMain);
        c.SetEncryptionKey(DatabaseKey{"main key", false, ""});
        ASSERT_TRUE(c.CreateDatabaseFile());
        c.SQLExecute("CREATE TABLE m(a);");
    }
    WDatabase* cipherWindow = nullptr;
    {
        auto c = std::make_unique<SQLite3CipherDatabase>(keyedMain);
        // The key has to be set before Connect; the connected database is then moved into the
        // window, which owns it from there on.
        c->SetEncryptionKey(DatabaseKey{"main key", false, ""});
        ASSERT_TRUE(c->Connect());
        cipherWindow = mFixture.showRecording(std::move(c), "main key", false, "SQLCipher 4");
    }
    const struct {
        const char* cipher;  // the key window's row
        const char* key;
        bool hex;
    } kCases[] = {
        {"AES128", "pass word", false},  // the window's first choice
        {"RC4", "0A0B0C0D", true},
    };
    int n = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.cipher) + (c.hex ? " hex" : ""));
        // The counter is raised before use, so the AES128 file is added1.db, the one the wrong key
        // is tried on at the end.
        const QString file = mFixture.path(QStringLiteral("added%1.db").arg(++n));
        ASSERT_TRUE(MaintenanceFixture::sqlite3(file, "CREATE TABLE s(v); INSERT INTO s VALUES ('kept');"));
        WDatabase* adding = mFixture.showPlain(file);
        // Plays the user in the key window: it fills in both password fields and presses OK. Any
        // other dialog is rejected. The handler refers to c, so it must run within this pass of
        // the loop, as it does in EncryptionAdd_Action.
        mFixture.ui.dialogAnswers.push_back([&c](QDialog* d) {
            auto* w = dynamic_cast<WChoosePassword*>(d);
            if (!w) return int(QDialog::Rejected);
            w->AlgorithmMenu->setCurrentText(QString::fromLatin1(c.cipher));
            w->HexCheckBox->setChecked(c.hex);
            w->Pass1Field->setText(QString::fromLatin1(c.key));
            w->Pass2Field->setText(QString::fromLatin1(c.key));
            w->OKButton->click();
            return w->result();
        });
        ASSERT_TRUE(adding->EncryptionAdd_Action());
        // The window lets go of the file before it is read without a key; that read has to fail,
        // or the attaches below would prove nothing about keys.
        adding->close();
        ASSERT_FALSE(MaintenanceFixture::sqlite3(file, "SELECT * FROM s;")) << "the file is keyed";
        // The hex key into one window only: each attempt costs a key's derivation.
        for (WDatabase* into : c.hex ? std::vector<WDatabase*>{cipherWindow} : std::vector<WDatabase*>{mWindow, cipherWindow}) {
            SCOPED_TRACE(into == mWindow ? "into a plain window" : "into an SQLCipher window");
            auto d = std::make_unique<WAttachments>(into->db.get(), into->dbm.get());
            d->show();
            // Boxes add up over the test, so success means that the count has not changed since
            // this point.
            const size_t before = boxes().size();
            const QString name = QStringLiteral("a%1").arg(n);
            attach(*d, file, name, QString::fromLatin1(c.key));
            // back() on an empty vector is undefined, hence the check before the last box's detail
            // is printed.
            EXPECT_EQ(boxes().size(), before) << (boxes().empty() ? std::string() : boxes().back().detail.toStdString());
            EXPECT_EQ(DatabaseExtensions::SQLString(*into->db, "SELECT v FROM " + name + ".s;"), "kept");
            // Leaves the list empty for the next pass: with a1 still attached in the cipher
            // window, row 0 would be a1 and not a2.
            EXPECT_TRUE(d->DoDetach(0));
        }
    }
    // A wrong key: nothing attaches, and the message names the settings tried and File > Open.
    auto d = dialog();
    attach(*d, mFixture.path("added1.db"), "wrong", "not the password");
    // One box in the whole test: none of the attaches in the loop may have raised any.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Attach database error.");
    EXPECT_EQ(boxes()[0].detail,
              "The key does not open this file with any of the program's ciphers (AES128, AES256, RC4, SQLCipher 4, the "
              "key as text and as hex). Check the key. A file of SQLCipher 3 or older cannot be attached: open it with "
              "File > Open, which tries those settings too.");
    EXPECT_EQ(d->AttachmentsListbox->rowCount(), 0);
    // The fixture's destructor closes mWindow alone, so this second window is closed here.
    cipherWindow->close();
}
