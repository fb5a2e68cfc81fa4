// The start wizard on a preferences file seeded by the test (file favourites, one of them
// gone, a server favourite): its rows and their painting, removal, opening a plain, an
// encrypted, a chosen and a dropped file, creating plain, in-memory and encrypted
// databases, connecting to a favourite and a new server (the loopback server), the
// failure messages, its menus, its one instance and its way out.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "app/dialogs/WChoosePassword.h"
#include "app/menus/WindowMenu.h"
#include "app/server/WNimbraConnect.h"
#include "app/util/GeneralHelpers.h"
#include "app/wizard/WWizard.h"
#include "app/wizard/WizardIconCanvas.h"
#include "controls/chrome/ImageButton.h"
#include "controls/chrome/PushButtonFixed.h"
#include "platform/VisibleText.h"
#include "platform/menus/MenuBar.h"
#include "platform/menus/QtMenuAdapter.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/NimbraTestServer.h"

namespace {

// Drives the start wizard through its buttons and handlers while the fixture f plays the user:
// answers are queued in f.ui before the action that asks for them, and what was asked is read back
// afterwards. A test usually seeds the favourites, makes the wizard with wizard(), triggers
// something, then looks at mainWindows(), errors() and wizardGone(). Favourites have to be stored
// before the wizard is made, since it reads them only then. The wizard is one shared instance, so
// TearDown closes one that is still there and keeps it out of the next test.
struct WizardTest : ::testing::Test {
    AppFixture f;
    std::unique_ptr<NimbraTestServer> server;

    // close() alone is not enough: the window goes away through a deferred delete, which settle()
    // has to deliver before existing() turns null.
    void TearDown() override {
        if (WWizard* w = WWizard::existing()) w->close();
        settle();
    }
    // Qt holds DeferredDelete events back for the event loop, which these tests do not run; asking
    // for that event type by name delivers them at once, for all receivers.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString plainFile() const { return f.file("plain.sqlite"); }
    QString secretFile() const { return f.file("secret.sqlite"); }

    // Call it before seed(), which takes the port of the favourite from the running server. A
    // failed ASSERT here only leaves this method, not the test that called it.
    void startServer() {
        SQLite3Database db(f.file("served.sqlite"));
        ASSERT_TRUE(db.CreateDatabaseFile());
        NimbraTestServer::Options o;
        // The served database is called main on the wire, whatever its file is called; the
        // favourite and the connection tests ask for it by that name.
        o.databases = {{"main", f.file("served.sqlite")}};
        server = std::make_unique<NimbraTestServer>(o);
        ASSERT_TRUE(server->start()) << server->errorString().toStdString();
    }

    // Two existing files (the encrypted one saved last), a vanished one and a server.
    void seed() {
        ASSERT_TRUE(TestFiles::plain(plainFile()));
        ASSERT_TRUE(TestFiles::sqlcipher(secretFile(), "s3cret", false, 4));
        Pref::AddDatabaseToFavorites("Plain", plainFile());
        // No file is made under this path, so this favourite is the one that has vanished by the
        // time the wizard reads the list.
        Pref::AddDatabaseToFavorites("Gone", f.file("gone.sqlite"));
        Pref::AddDatabaseToFavorites("Secret", secretFile());
        // Without a running server the port is only text to show: rows are listed and painted
        // without connecting, so nothing has to listen on 4430.
        const QString port = server ? QString::number(server->port()) : QStringLiteral("4430");
        // The description is one string split at the bars: host, port and user come first, and
        // secondLine() builds the row's second line from the user and the port.
        Pref::AddServerToFavorites("main", "127.0.0.1|" + port + "|pekul||main|0|5", false, "");
    }
    // Makes the wizard when there is none and otherwise hands back the existing one, so calling it
    // after a close and settle() gives a fresh one with freshly read favourites.
    static WWizard* wizard() { return WWizard::instance(); }
    static void select(WWizard* w, int row) { w->FavoritesListbox->item(row)->setSelected(true); }
    // Not a plain query: it delivers the pending deletes first. Once it returns true, a WWizard
    // pointer taken earlier dangles and must not be used again.
    static bool wizardGone() {
        settle();
        return WWizard::existing() == nullptr;
    }
    // Joins text and detail as "text | detail", oldest message first. A message without detail
    // therefore still ends in " | ", and the list keeps growing over the whole test.
    QStringList errors() const {
        QStringList out;
        for (const auto& q : f.ui.askedOf("message")) out << q.text + " | " + q.detail;
        return out;
    }
    // Reads the stored preferences rather than the wizard's lists, so a test can tell a row that
    // only left the window from a favourite that was really deleted.
    static QStringList fileFavorites() {
        QStringList names, paths, ids;
        Pref::GetFavoritesDatabases(names, paths, ids);
        return names;
    }
    static QStringList serverFavorites() {
        QStringList names, descriptions, ids;
        Pref::GetFavoritesServer(names, descriptions, ids);
        return names;
    }
    // A drag's data with these files (and text).
    static std::unique_ptr<QMimeData> dragOf(const QStringList& files) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& file : files) urls << QUrl::fromLocalFile(file);
        // With no files the urls stay unset, so the data offers text only and hasUrls() is false,
        // as when dragging a selection out of an editor.
        if (!urls.isEmpty()) data->setUrls(urls);
        data->setText("some text");
        return data;
    }
    // Sends the events straight to the canvas, so they are handled before it returns. The enter
    // event goes first even for a drop, as in a real drag; the caller keeps owning data and must
    // hold it until the call is over.
    static void dragAndDrop(WizardIconCanvas* canvas, const QMimeData* data, bool drop) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &enter);
        if (!drop) return;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &dropped);
    }
};

}  // namespace

// Stored in the order Plain, Gone, Secret, the files come out reversed and without Gone: Secret,
// Plain. The server follows after them although it was stored last.
TEST_F(WizardTest, TheListShowsFilesNewestFirstThenServersAndForgetsVanishedFiles) {
    seed();
    WWizard* w = wizard();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Tabloria");
    EXPECT_EQ(w->mName, QStringList({"Secret", "Plain", "main on 127.0.0.1"}));
    // Only the first two entries are file paths; for a server row mPath holds its description
    // string instead.
    EXPECT_EQ(w->mPath.mid(0, 2), QStringList({secretFile(), plainFile()}));
    // mIndexFile is the row of the last file, not a count: files at rows 0 and 1 give 1, and rows
    // above it are servers.
    EXPECT_EQ(w->mIndexFile, 1);
    ASSERT_EQ(w->FavoritesListbox->count(), 3);
    EXPECT_EQ(w->FavoritesListbox->item(0)->toolTip(), Text::plainToolTip(secretFile()));
    EXPECT_EQ(w->FavoritesListbox->item(1)->toolTip(), Text::plainToolTip(plainFile()));
    EXPECT_TRUE(w->FavoritesListbox->item(2)->toolTip().isEmpty());
    EXPECT_TRUE(w->FavoritesListbox->item(2)->text().isEmpty());
    EXPECT_EQ(w->secondLine(0), secretFile());
    EXPECT_EQ(w->secondLine(2), "with pekul username on port 4430");
    // The vanished file is gone from the preferences too.
    EXPECT_EQ(fileFavorites(), QStringList({"Secret", "Plain"}));

    EXPECT_FALSE(w->OpenSelectedlButton->isEnabled());
    select(w, 1);
    EXPECT_TRUE(w->OpenSelectedlButton->isEnabled());
    w->FavoritesListbox->clearSelection();
    EXPECT_FALSE(w->OpenSelectedlButton->isEnabled());

    // A short description leaves its missing fields empty.
    w->mPath[2] = "onlyhost";
    EXPECT_EQ(w->secondLine(2), "with  username on port ");
}

// Rows are 40 pixels high, so y 2, 42 and 82 fall just inside rows 0, 1 and 2, and x is taken near
// the right edge, away from the text.
TEST_F(WizardTest, RowsArePaintedOnStripesWithTwoLines) {
    seed();
    WWizard* w = wizard();
    // Far wider than the list, so this second line can only fit if painting shortens it.
    w->mPath[1] = "/a/very/long/path/" + QString(200, 'x') + "/end.sqlite";
    const QImage list = w->FavoritesListbox->viewport()->grab().toImage();
    const int right = w->FavoritesListbox->viewport()->width() - 3;
    EXPECT_EQ(list.pixelColor(right, 2), QColor(0xED, 0xF3, 0xFE));
    EXPECT_EQ(list.pixelColor(right, 42), QColor(Qt::white));
    EXPECT_EQ(list.pixelColor(right, 82), QColor(0xED, 0xF3, 0xFE));
    // Text was drawn in both lines of the first row, and the long path stops short of the
    // row's right end (it ends with an ellipsis).
    auto inked = [&](int top, int bottom, int fromX, int toX) {
        for (int y = top; y < bottom; ++y)
            for (int x = fromX; x < toX; ++x)
                if (list.pixelColor(x, y) != QColor(0xED, 0xF3, 0xFE) && list.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(4, 18, 4, 60));
    EXPECT_TRUE(inked(20, 32, 4, 60));
    // Covers the last pixels before the right edge in row 1: in a viewport 300 wide, right is 297
    // and x runs from 295 to 297.
    EXPECT_FALSE(inked(41, 79, right - 2, right + 1));
}

TEST_F(WizardTest, RemovingAFavouriteActsOnTheSelectedRow) {
    seed();
    WWizard* w = wizard();
    // The menu is offered without a selected row too; choosing it removes nothing.
    f.ui.popupAnswers.push_back("Remove from Favorites");
    w->FavoritesListbox_ConstructContextualMenu(QPoint(5, 5));
    ASSERT_EQ(f.ui.askedOf("popup").size(), 1u);
    EXPECT_EQ(f.ui.askedOf("popup")[0].options, QStringList({"Remove from Favorites"}));
    EXPECT_EQ(w->FavoritesListbox->count(), 3);

    // Row numbers refer to the list as the previous step left it. mIndexFile goes from 1 to 0 when
    // Secret leaves, stays 0 when the server leaves, and becomes -1 with the last file.
    const struct {
        int row;
        QStringList names;
        qint64 indexFile;
        QStringList files, servers;
    } steps[] = {
        {0, {"Plain", "main on 127.0.0.1"}, 0, {"Plain"}, {"main on 127.0.0.1"}},
        {1, {"Plain"}, 0, {"Plain"}, {}},  // a server row leaves mIndexFile
        {0, {}, -1, {}, {}},
    };
    for (const auto& s : steps) {
        select(w, s.row);
        // Each popup needs an answer of its own, so one is queued on every pass before the menu is
        // built.
        f.ui.popupAnswers.push_back("Remove from Favorites");
        w->FavoritesListbox_ConstructContextualMenu(QPoint(5, 5));
        EXPECT_EQ(w->mName, s.names);
        // mName, mPath and mRowID are parallel lists indexed by row; a removal has to shorten all
        // three together, or later rows would open or delete the wrong favourite.
        EXPECT_EQ(w->mPath.size(), s.names.size());
        EXPECT_EQ(w->mRowID.size(), s.names.size());
        EXPECT_EQ(w->FavoritesListbox->count(), s.names.size());
        EXPECT_EQ(w->mIndexFile, s.indexFile);
        EXPECT_EQ(fileFavorites(), s.files);
        EXPECT_EQ(serverFavorites(), s.servers);
    }
    // Removing the selected row also takes the selection away, so there is nothing left for the
    // button to open.
    EXPECT_FALSE(w->OpenSelectedlButton->isEnabled());
    EXPECT_TRUE(f.ui.askedOf("message").empty());
}

// With no files mIndexFile is -1, so every row number lies above it and counts as a server.
// Removing row 1 ("a") must delete from the server favourites and leave the -1 alone.
TEST_F(WizardTest, OnlyServerFavouritesAreAllServerRows) {
    Pref::AddServerToFavorites("a", "h1|1|u||a|0|5", false, "");
    Pref::AddServerToFavorites("b", "h2|2|v||b|0|5", false, "");
    WWizard* w = wizard();
    EXPECT_EQ(w->mIndexFile, -1);
    EXPECT_EQ(w->mName, QStringList({"b on h2", "a on h1"}));
    select(w, 1);
    w->FavoritesListbox_ContextualMenuAction();
    EXPECT_EQ(w->mIndexFile, -1);
    EXPECT_EQ(serverFavorites(), QStringList({"b on h2"}));
}

TEST_F(WizardTest, NoFavouritesOpenNothing) {
    WWizard* w = wizard();
    EXPECT_EQ(w->FavoritesListbox->count(), 0);
    EXPECT_EQ(w->mIndexFile, -1);
    // Neither a double click with nothing selected nor row -1 may open, ask or report anything.
    w->FavoritesListbox_DoubleClick();
    w->OpenSelected(-1);
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
    EXPECT_TRUE(f.ui.asked.empty());
    EXPECT_FALSE(wizardGone());
}

TEST_F(WizardTest, APlainFavouriteOpensAndTheWizardCloses) {
    seed();
    WWizard* w = wizard();
    select(w, 1);
    w->OpenSelectedlButton->click();
    // Checked before wizardGone(), which destroys the wizard; w is not used after that.
    ASSERT_EQ(AppFixture::mainWindows().size(), 1);
    EXPECT_EQ(AppFixture::mainWindows()[0]->databaseFile(), plainFile());
    EXPECT_TRUE(wizardGone());
    EXPECT_TRUE(f.ui.askedOf("message").empty());
}

TEST_F(WizardTest, AnEncryptedFavouriteAsksForItsKey) {
    seed();
    WWizard* w = wizard();
    // Dismissing the key prompt is no failure: nothing is shown, the wizard stays.
    f.answerCancel();
    select(w, 0);
    w->FavoritesListbox_DoubleClick();
    // Exactly one prompt: a dismissed key is taken as the end of the attempt and not asked for
    // again.
    EXPECT_EQ(f.promptsAsked(), 1);
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
    EXPECT_TRUE(errors().isEmpty());
    // Has to be an ASSERT, since w is used again below and would dangle if the wizard had closed.
    ASSERT_FALSE(wizardGone());

    f.answerKey("s3cret");
    // Row 0 is still selected from the first attempt, so the same file is tried again, now with a
    // key.
    w->FavoritesListbox_DoubleClick();
    ASSERT_EQ(AppFixture::mainWindows().size(), 1);
    EXPECT_EQ(AppFixture::mainWindows()[0]->kind(), DatabaseWindow::Kind::SQLCipherFile);
    EXPECT_TRUE(wizardGone());
}

TEST_F(WizardTest, AnOtherFileIsChosenOrDropped) {
    ASSERT_TRUE(TestFiles::plain(plainFile()));
    ASSERT_TRUE(TestFiles::plain(f.file("second.sqlite")));
    WWizard* w = wizard();
    w->OpenOtherButton->click();  // cancelled: nothing
    ASSERT_EQ(f.ui.askedOf("open").size(), 1u);
    EXPECT_EQ(f.ui.askedOf("open")[0].title, "Select an sqlite database");
    EXPECT_FALSE(wizardGone());

    // Text without a file: no frame, and dropping it does nothing.
    auto text = dragOf({});
    dragAndDrop(w->IconCanvas, text.get(), false);
    EXPECT_FALSE(w->IconCanvas->dragOver());
    dragAndDrop(w->IconCanvas, text.get(), true);
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());

    // Two files: the frame shows while they are over the icon; only the first opens.
    auto files = dragOf({f.file("second.sqlite"), plainFile()});
    dragAndDrop(w->IconCanvas, files.get(), false);
    EXPECT_TRUE(w->IconCanvas->dragOver());
    const QImage framed = w->IconCanvas->grab().toImage();
    // x 0 at half height lies on the left edge of the canvas, where only the frame gives this
    // colour.
    EXPECT_EQ(framed.pixelColor(0, 75), QColor(0x00, 0x8E, 0xF3));
    dragAndDrop(w->IconCanvas, files.get(), true);
    ASSERT_EQ(AppFixture::mainWindows().size(), 1);
    EXPECT_EQ(AppFixture::mainWindows()[0]->databaseFile(), f.file("second.sqlite"));
    EXPECT_TRUE(wizardGone());

    f.ui.fileAnswers.push_back(plainFile());
    // The drop closed the first wizard, so wizard() makes another one; its file then opens beside
    // the window that is already there, which gives two.
    wizard()->OpenOtherButton->click();
    EXPECT_EQ(AppFixture::mainWindows().size(), 2);
    EXPECT_TRUE(wizardGone());
}

TEST_F(WizardTest, FailuresAreShownOverTheWizardWhichStays) {
    // A folder with a database's name exists on disk but cannot be opened as a file, so opening
    // gets past a mere existence check and still fails.
    QDir().mkpath(f.file("folder.sqlite"));
    WWizard* w = wizard();
    w->IconCanvas_DropObject({f.file("folder.sqlite")});
    // The folders above the new file do not exist, so creating it must fail.
    f.ui.fileAnswers.push_back(f.file("no/such/folder/new.sqlite"));
    w->NewSQLiteButton->Action();
    // Builds a favourite row by hand in the three parallel lists; mIndexFile 0 then marks row 0 as
    // a file, so OpenSelected(0) does not treat it as a server.
    w->mName << "Relative";
    w->mPath << "relative/path.sqlite";
    w->mRowID << "99";
    w->mIndexFile = 0;
    w->OpenSelected(0);
    const QStringList shown = errors();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[0].startsWith("Error opening database folder.sqlite | ")) << shown[0].toStdString();
    // Longer than the bare prefix, so a reason does follow the bar.
    EXPECT_GT(shown[0].size(), QString("Error opening database folder.sqlite | ").size());
    EXPECT_TRUE(shown[1].startsWith("Error creating database new.sqlite | ")) << shown[1].toStdString();
    EXPECT_EQ(shown[2], "Unable to open the selected file.\n\nThe file couldn't be restored at relative/path.sqlite | ");
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
    EXPECT_FALSE(wizardGone());
    EXPECT_FALSE(w->IconCanvas->dragOver());
}

TEST_F(WizardTest, NewPlainAndInMemoryDatabases) {
    WWizard* w = wizard();
    w->NewSQLiteButton->Action();  // the save dialog cancelled
    EXPECT_FALSE(wizardGone());
    ASSERT_EQ(f.ui.askedOf("save").size(), 1u);
    EXPECT_EQ(f.ui.askedOf("save")[0].title, "Create a SQLite database");
    EXPECT_EQ(f.ui.askedOf("save")[0].detail, "mydatabase.sqlite");

    f.ui.fileAnswers.push_back(f.file("made.sqlite"));
    w->NewSQLiteButton->Action();
    ASSERT_EQ(AppFixture::mainWindows().size(), 1);
    EXPECT_EQ(AppFixture::mainWindows()[0]->databaseFile(), f.file("made.sqlite"));
    EXPECT_TRUE(QFile::exists(f.file("made.sqlite")));
    EXPECT_TRUE(wizardGone());

    wizard()->NewInMemoryButton->Action();
    ASSERT_EQ(AppFixture::mainWindows().size(), 2);
    int inMemory = 0;
    // Adds 1 for each matching window, so the check does not depend on the order in which
    // mainWindows() lists them.
    for (DatabaseWindow* window : AppFixture::mainWindows()) inMemory += window->kind() == DatabaseWindow::Kind::InMemory;
    EXPECT_EQ(inMemory, 1);
    EXPECT_TRUE(wizardGone());
    EXPECT_TRUE(errors().isEmpty());
}

// "Create a SQLite database" onto a file attached in an open window, or its journal's name,
// is refused with the reason: the window goes on with the file as it was.
TEST_F(WizardTest, NewDatabaseRefusesAFileAttachedInAWindow) {
    const QString window = f.file("window.sqlite"), attached = f.file("attached.sqlite");
    ASSERT_TRUE(TestFiles::plain(window) && TestFiles::plain(attached));
    QString error;
    ASSERT_EQ(f.app.OpenDatabase(window, error), OpenResult::Opened);
    Database* db = AppFixture::mainWindows().value(0)->db.get();
    // ATTACH makes the open connection hold a second file under the schema name a, while the
    // window's own file stays the other one.
    db->SQLExecute(QStringLiteral("ATTACH '%1' AS a;").arg(attached));
    ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    // SQLite takes a file named after the database with "-journal" as its rollback journal, so
    // creating a database under that name would endanger the attached one as well.
    for (const QString& name : {attached, attached + "-journal"}) {
        SCOPED_TRACE(name.toStdString());
        f.ui.fileAnswers.push_back(name);
        wizard()->NewSQLiteButton->Action();
        const QStringList shown = errors();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.back().startsWith("Error creating database ")) << shown.back().toStdString();
        EXPECT_TRUE(shown.back().contains("is (or leads to) a database this program has open")) << shown.back().toStdString();
        EXPECT_EQ(AppFixture::mainWindows().size(), 1);
        EXPECT_FALSE(QFile::exists(attached + "-journal"));
    }
    // Reading through the same connection shows that the attached file still holds its table and
    // row. IdxField counts from 1, so 1 is the only column.
    auto rs = db->SQLSelect("SELECT a FROM a.t;");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->IdxField(1).StringValue(), "inside");
}

TEST_F(WizardTest, ANewEncryptedDatabaseTakesItsKeyFromTheOptionsWindow) {
    WWizard* w = wizard();
    // The options window dismissed: nothing is made, nothing is said.
    f.ui.fileAnswers.push_back(f.file("locked.sqlite"));
    w->NewEncryptedButton->Action();
    EXPECT_FALSE(QFile::exists(f.file("locked.sqlite")));
    EXPECT_FALSE(wizardGone());
    EXPECT_TRUE(errors().isEmpty());

    f.ui.fileAnswers.push_back(f.file("locked.sqlite"));
    // The callback stands in for the user while the dialog is up; what it returns is the dialog's
    // result code.
    f.ui.dialogAnswers.push_back([](QDialog* d) {
        auto* options = dynamic_cast<WChoosePassword*>(d);
        if (!options) return int(QDialog::Rejected);
        options->AlgorithmMenu->setCurrentText("SQLCipher");
        options->Pass1Field->setText("k3y");
        options->Pass2Field->setText("k3y");
        options->OKButton->click();
        return int(QDialog::Accepted);
    });
    w->NewEncryptedButton->Action();
    ASSERT_EQ(AppFixture::mainWindows().size(), 1);
    EXPECT_EQ(AppFixture::mainWindows()[0]->kind(), DatabaseWindow::Kind::SQLCipherFile);
    EXPECT_TRUE(wizardGone());
    // Locked for a plain reader, open with the key.
    SQLite3Database plain(f.file("locked.sqlite"));
    // Opening succeeds or fails without telling much, because SQLite reads the file's header only
    // when a statement needs it; the SELECT forces that and gives 26, SQLITE_NOTADB.
    plain.Connect();
    plain.SQLSelect("SELECT * FROM sqlite_master;");
    EXPECT_EQ(plain.ErrorCode(), 26);
    SQLite3CipherDatabase keyed(f.file("locked.sqlite"));
    // The key has to be set before Connect(), and the SELECT then shows that it really decrypts
    // the schema.
    keyed.SetEncryptionKey(DatabaseKey{"k3y", false, QString()});
    ASSERT_TRUE(keyed.Connect());
    keyed.SQLSelect("SELECT * FROM sqlite_master;");
    EXPECT_EQ(keyed.ErrorCode(), 0);
}

TEST_F(WizardTest, AServerFavouriteConnectsAfterAskingForItsPassword) {
    // The order matters: seed() stores the port of the server that is already running, so the
    // favourite leads to it.
    startServer();
    seed();
    WWizard* w = wizard();
    select(w, 2);
    f.ui.textAnswers.push_back(QString("wrong"));
    w->OpenSelected(2);
    EXPECT_EQ(errors(), QStringList({"Connection error. | Access denied for user 'pekul'."}));
    EXPECT_FALSE(wizardGone());

    f.ui.textAnswers.push_back(QString("s3cret-Pass"));
    // Row 2 is still selected after the refused password, so the double click retries the same
    // server and asks again.
    w->FavoritesListbox_DoubleClick();
    ASSERT_EQ(AppFixture::mainWindows().size(), 1);
    EXPECT_EQ(AppFixture::mainWindows()[0]->windowTitle(), "main @ 127.0.0.1");
    EXPECT_TRUE(wizardGone());
}

TEST_F(WizardTest, ANewConnectionHidesTheWizardWhichReturnsWhenNothingOpened) {
    startServer();
    WWizard* w = wizard();
    bool hiddenMeanwhile = false;
    f.ui.dialogAnswers.push_back([&](QDialog* d) {
        // Read while the dialog is up, the only moment at which hiding can be seen; existing() is
        // tested first so that a missing wizard gives false and not a crash.
        hiddenMeanwhile = WWizard::existing() && WWizard::existing()->isHidden();
        static_cast<WNimbraConnect*>(d)->CancelButton->click();
        return int(QDialog::Rejected);
    });
    w->ConnectNimbraButton->Action();
    EXPECT_TRUE(hiddenMeanwhile);
    ASSERT_FALSE(wizardGone());
    EXPECT_TRUE(w->isVisible());

    // A cancelled database list brings it back too.
    f.ui.dialogAnswers.push_back([this](QDialog* d) {
        auto* c = static_cast<WNimbraConnect*>(d);
        c->HostField->setText("127.0.0.1");
        c->PortField->setText(QString::number(server->port()));
        c->PasswordField->setText("s3cret-Pass");
        c->ConnectButton->click();
        return int(QDialog::Rejected);
    });
    w->ConnectNimbraButton->Action();
    ASSERT_FALSE(wizardGone());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());

    f.ui.dialogAnswers.push_back([this](QDialog* d) {
        auto* c = static_cast<WNimbraConnect*>(d);
        c->HostField->setText("127.0.0.1");
        c->PortField->setText(QString::number(server->port()));
        c->PasswordField->setText("s3cret-Pass");
        // With a database named, no list is needed and the connection opens a window at once.
        c->DBNameField->setText("main");
        c->ConnectButton->click();
        return int(QDialog::Accepted);
    });
    w->ConnectNimbraButton->Action();
    EXPECT_EQ(AppFixture::mainWindows().size(), 1);
    EXPECT_TRUE(wizardGone());
}

TEST_F(WizardTest, OneWizardAtATimeReadingFavouritesWhenMade) {
    seed();
    WWizard* w = wizard();
    // Stored after the wizard was made: neither wizard() nor ShowWizard() reloads the list, so it
    // shows up only in the next wizard, as its newest row.
    Pref::AddDatabaseToFavorites("Later", plainFile());
    EXPECT_EQ(wizard(), w);
    f.app.menuHandlers().services().ShowWizard();
    EXPECT_EQ(WWizard::existing(), w);
    EXPECT_EQ(w->mName.size(), 3);  // not read again
    w->CancelButton->click();
    EXPECT_TRUE(wizardGone());
    EXPECT_EQ(wizard()->mName.value(0), "Later");
}

TEST_F(WizardTest, EscapeClosesItReturnDoesNotAndTheMenuBarWindowTakesOver) {
    seed();
    WWizard* w = wizard();
    // Gives Return something it could open, so the missing window below means the key was ignored
    // and not that there was nothing to do.
    select(w, 1);
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
    EXPECT_FALSE(wizardGone());
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(wizardGone());
    // No main window is open: the program goes on with its menu bar.
    EXPECT_TRUE(f.app.menuBarWindow()->isVisible());
    f.app.menuBarWindow()->hide();
}

TEST_F(WizardTest, ItsMenusDisableEncodingAndEditTable) {
    WWizard* w = wizard();
    ASSERT_TRUE(w->menuAdapter());
    MenuBar& bar = *w->menuAdapter()->model();
    // Asserted first, since the lines below dereference what lookup() finds.
    for (const char* name : {"DatabaseEncoding", "DatabaseEditTable", "FileOpen"})
        ASSERT_TRUE(bar.lookup(QString::fromLatin1(name))) << name;
    // All three are switched on by hand, so an item found disabled was disabled by the handler;
    // FileOpen shows that it leaves other items alone.
    bar.lookup(u"DatabaseEncoding")->setEnabled(true);
    bar.lookup(u"DatabaseEditTable")->setEnabled(true);
    bar.lookup(u"FileOpen")->setEnabled(true);
    w->Event_EnableMenuItems(bar);
    EXPECT_FALSE(bar.lookup(u"DatabaseEncoding")->isEnabled());
    EXPECT_FALSE(bar.lookup(u"DatabaseEditTable")->isEnabled());
    EXPECT_TRUE(bar.lookup(u"FileOpen")->isEnabled());
    // The same in the pass the wizard's own menu bar runs.
    w->menuAdapter()->runEnablingPass();
    EXPECT_FALSE(bar.lookup(u"DatabaseEncoding")->isEnabled());
    EXPECT_FALSE(bar.lookup(u"DatabaseEditTable")->isEnabled());
}

TEST_F(WizardTest, TheVersionLabelShowsTheNonReleaseNumberOnlyWhenSet) {
    EXPECT_EQ(wizard()->MainVersion->text(), "version 4.9.2");
    // The label is filled in when the wizard is made, so the old one must be fully gone before the
    // changed version can show.
    wizard()->close();
    settle();
    // A copy: CurrentVersion() returns a reference to the shared value, which the next line
    // changes and which is put back for later tests.
    const Utils::VersionInfo saved = Utils::CurrentVersion();
    Utils::CurrentVersion().nonRelease = 7;
    EXPECT_EQ(wizard()->MainVersion->text(), "version 4.9.2.7");
    Utils::CurrentVersion() = saved;
    // Its buttons carry their pictures.
    for (ImageButton* b : {wizard()->NewSQLiteButton, wizard()->NewInMemoryButton, wizard()->NewEncryptedButton,
                           wizard()->ConnectNimbraButton})
        EXPECT_FALSE(b->Image.isNull()) << b->Text.toStdString();
}

TEST_F(WizardTest, AStartWithoutADocumentShowsItWhenThePreferenceSaysSo) {
    // "1" comes last on purpose: the wizard it shows stays open and would make any setting after
    // it look as if it had shown one.
    for (const char* setting : {"0", "", "1"}) {
        Pref::Set("SHOW_STARTUP_WIZARD", QString::fromLatin1(setting));
        f.app.Event_NewDocument();
        const bool shown = WWizard::existing() && WWizard::existing()->isVisible();
        EXPECT_EQ(shown, QByteArray(setting) == "1") << setting;
    }
}
