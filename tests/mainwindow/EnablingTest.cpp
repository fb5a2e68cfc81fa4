// The menu enabling of a main window: items as a table over the kind of connection, the
// key, the page shown and the schema tree's selection; and the Edit Table and Encoding menus
// it rebuilds on every page but SQL.

#include <gtest/gtest.h>

#include <QStackedWidget>

#include "controls/sourcelist/SourceList.h"
#include "controls/sourcelist/SourceListItem.h"
#include "platform/db/NimbraServer.h"
#include "platform/menus/MenuBar.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/NimbraTestServer.h"

namespace {

// The number of a kind goes into the file name and the failure message, so the order matters when
// reading them: PlainFile is 0, Server is 4.
enum class Conn { PlainFile, KeyedLegacyFile, SQLCipherFile, InMemory, Server };

// Every item the enabling names, set off first so that each step shows what it sets.
const char* const kNamedItems[] = {
    "FileClose", "FileImport", "FileImportSQL", "FileExport", "FileDump", "FilePrint", "EditAlterTable",
    "EditDrop", "EditCellSize", "CellSizeIncrease", "CellSizeDecrease", "DatabaseCreateTable",
    "DatabaseCreateIndex", "DatabaseCreateTrigger", "DatabaseCreateView", "DatabaseVacuum",
    "DatabaseEncryption", "EncryptionAdd", "EncryptionRemove", "EncryptionChange", "DatabaseAttachments",
    "DatabaseLoadSQLiteExtension", "DatabaseSettings", "GoToDesign", "GoToData", "GoToSQL", "GoToVerify",
    "GoToAnalyze", "GoToChart", "GoToLog"};

// Answers the names left enabled by one run of Event_EnableMenuItems(), in the order of
// kNamedItems. As all of them are set off first, an item the run does not touch counts as
// disabled, whatever an earlier step left. Each name must exist in the menu bar, since the result
// of lookup() is used unchecked.
QStringList enabledItems(WDatabase* w) {
    const auto bar = w->menuBarModel();
    for (const char* name : kNamedItems) bar->lookup(QString::fromLatin1(name))->setEnabled(false);
    w->Event_EnableMenuItems();
    QStringList on;
    for (const char* name : kNamedItems)
        if (bar->lookup(QString::fromLatin1(name))->isEnabled()) on << QLatin1String(name);
    return on;
}

// What the Design page enables with nothing selected, whatever the connection. Items that depend
// on the connection, the key or the selection stay out of this list and are named by the cases.
const QStringList kAlways = {"FileClose", "FileImport", "FileImportSQL", "FileExport", "FilePrint",
                             "EditCellSize", "DatabaseCreateTable", "DatabaseCreateIndex",
                             "DatabaseCreateTrigger", "DatabaseCreateView", "DatabaseVacuum", "DatabaseSettings",
                             "GoToDesign", "GoToData", "GoToSQL", "GoToVerify", "GoToAnalyze", "GoToChart",
                             "GoToLog"};

// Opens a window on each kind of connection. The server is a member because it has to go on
// running after window() returns, for as long as the test uses the window connected to it.
class Enabling : public ::testing::Test {
protected:
    WDatabase* window(Conn kind) {
        // Each kind gets a file of its own, db0.sqlite for PlainFile, so one test can open several
        // kinds. Asking twice for the same kind in a test would meet the file already made.
        const QString path = mFixture.file(QStringLiteral("db%1.sqlite").arg(int(kind)));
        switch (kind) {
        case Conn::PlainFile:
            EXPECT_TRUE(MainWindowFixture::plainFile(path));
            return mFixture.showFile(path);
        case Conn::KeyedLegacyFile: {
            auto db = std::make_unique<SQLite3Database>(path);
            db->SetEncryptionKey(DatabaseKey{"secret", false, "aes256"});
            EXPECT_TRUE(db->CreateDatabaseFile());
            return mFixture.show(std::move(db), "secret", false, "AES256");
        }
        case Conn::SQLCipherFile: {
            auto db = std::make_unique<SQLite3CipherDatabase>(path);
            db->SetEncryptionKey(DatabaseKey{"secret", false, QString()});
            EXPECT_TRUE(db->CreateDatabaseFile());
            return mFixture.show(std::move(db), "secret", false, "SQLCipher 4");
        }
        case Conn::InMemory: return mFixture.showInMemory();
        // The server serves an ordinary file under the name "main", and the window gets a client
        // connection to it in place of the file.
        case Conn::Server: {
            EXPECT_TRUE(MainWindowFixture::plainFile(path));
            NimbraTestServer::Options o;
            o.databases = {{QStringLiteral("main"), path}};
            mServer = std::make_unique<NimbraTestServer>(o);
            EXPECT_TRUE(mServer->start());
            auto c = std::make_unique<NimbraServer>();
            mServer->aim(*c);
            EXPECT_TRUE(c->Connect()) << c->ErrorMessage().toStdString();
            return mFixture.show(std::move(c));
        }
        }
        // Not reached for the kinds listed above; it gives the function a value on the path after
        // the switch.
        return nullptr;
    }

    MainWindowFixture mFixture;
    std::unique_ptr<NimbraTestServer> mServer;
};

}  // namespace

TEST_F(Enabling, ItemsFollowTheKindOfConnectionAndTheKey) {
    const QStringList local = {"FileDump", "DatabaseEncryption", "DatabaseAttachments", "DatabaseLoadSQLiteExtension"};
    const struct {
        Conn kind;
        QStringList more;  // besides the items always enabled (the Design page, nothing selected)
    } cases[] = {
        {Conn::PlainFile, local + QStringList{"EncryptionAdd"}},
        // A database in memory has no file to encrypt.
        {Conn::InMemory, {"FileDump", "DatabaseAttachments", "DatabaseLoadSQLiteExtension"}},
        {Conn::KeyedLegacyFile, local + QStringList{"EncryptionRemove", "EncryptionChange"}},
        {Conn::SQLCipherFile, local + QStringList{"EncryptionChange"}},
        {Conn::Server, {}},
    };
    for (const auto& c : cases) {
        WDatabase* w = window(c.kind);
        // The expected lists hold for this page, so it is chosen outright and not left to what a
        // new window shows.
        w->DoPanelDesign();
        QStringList expected = kAlways + c.more;
        QStringList got = enabledItems(w);
        // The two lists are built in different orders, so both are sorted and compared as sets.
        // For PlainFile the expected one is kAlways, the four local items and EncryptionAdd.
        expected.sort();
        got.sort();
        EXPECT_EQ(got, expected) << "connection kind " << int(c.kind);
        w->close();
    }
}

TEST_F(Enabling, CellSizeFollowsThePageAndAlterAndDropTheSelection) {
    WDatabase* w = window(Conn::PlainFile);
    // The tree fills itself from the database: TABLES t, u, w (rows 1 to 3), SYSTEM,
    // INDEXES, VIEWS (opened here: v is row 7), TRIGGERS.
    w->db->SQLExecute("CREATE VIEW v AS SELECT 1;");
    // The view was made through the connection, behind the tree's back, so the window is told that
    // the structure changed before the tree is read.
    w->StructModifiedCallback(2);
    w->DoPanelDesign();
    SourceList* tree = w->DesignListbox();
    tree->ExpandSection("VIEWS");
    // Rows are counted from 0 over what is unfolded: TABLES is 0, t, u and w are 1 to 3, SYSTEM 4,
    // INDEXES 5, VIEWS 6, and v is 7. This stops the test if the layout shifts, as the rows in the
    // table below would then select something else.
    ASSERT_EQ(tree->ItemAtRowNumber(7)->Name, "v");
    // The last four cases keep a row selected on other pages, which shows that a selected table or
    // view enables Alter and Drop on the Design page but not there.
    const struct {
        int page;
        int row;  // selected row of the schema tree, -1 none
        QStringList more;
    } cases[] = {
        {WDatabase::kPageDesign, -1, {}},
        {WDatabase::kPageDesign, 1, {"EditAlterTable", "EditDrop"}},  // the table
        {WDatabase::kPageDesign, 7, {"EditDrop"}},                    // the view
        {WDatabase::kPageData, 1, {"CellSizeIncrease", "CellSizeDecrease"}},
        {WDatabase::kPageSQL, 1, {"CellSizeIncrease", "CellSizeDecrease"}},
        {WDatabase::kPageVerify, 1, {}},
        {WDatabase::kPageLog, 7, {}},
    };
    for (const auto& c : cases) {
        tree->setListIndex(c.row);
        w->DBPagePanel()->setCurrentIndex(c.page);
        const QStringList got = enabledItems(w);
        // Just these four depend on the page and the selection here, so the rest of the enabled
        // items is not compared. Both directions count: an item missing from the case's list must
        // be off.
        for (const char* name : {"EditAlterTable", "EditDrop", "CellSizeIncrease", "CellSizeDecrease"})
            EXPECT_EQ(got.contains(QLatin1String(name)), c.more.contains(QLatin1String(name)))
                << name << " on page " << c.page << " with row " << c.row;
    }
}

TEST_F(Enabling, EditTableListsTheUserTablesSortedExceptOnTheSQLPage) {
    WDatabase* w = window(Conn::PlainFile);
    auto captions = [](const std::shared_ptr<MenuItem>& menu) {
        QStringList out;
        for (const auto& entry : menu->children()) out << entry->caption();
        return out;
    };
    // The ampersand tests the caption: in a menu a single & marks the shortcut letter, so the name
    // a&b has to be written a&&b to be shown as it is.
    w->db->SQLExecute("CREATE TABLE \"a&b\"(x);");
    w->DoPanelData();
    w->Event_EnableMenuItems();
    const auto editTable = w->DatabaseEditTable();
    EXPECT_EQ(captions(editTable), QStringList({"a&&b", "t", "u", "w"}));  // no sqlite_sequence
    EXPECT_TRUE(editTable->isEnabled());
    for (const auto& entry : editTable->children()) {
        EXPECT_EQ(entry->tag().toInt(), 1);
        EXPECT_TRUE(entry->isEnabled());
        EXPECT_EQ(entry->name(), "EditTableItem");
        // Compares the pointers, so the lookup must give the very entry of the menu and not an
        // equal one.
        EXPECT_EQ(w->EditTableItem(entry->index()).get(), entry.get()) << "members are found by their index";
    }
    // The log so far is set aside, so that the last check looks just at what the menu rebuilds
    // below add to it.
    const QString before = MainWindowFixture::logText(w);

    w->db->SQLExecute("CREATE TABLE v(x);");
    // The fifth table exists by now, yet the menu keeps its four entries on this page. The move to
    // the Design page then brings the rebuild that lists v.
    w->DoPanelSQL();
    w->Event_EnableMenuItems();
    EXPECT_EQ(captions(w->DatabaseEditTable()).size(), 4) << "not rebuilt on the SQL page";
    w->DoPanelDesign();
    w->Event_EnableMenuItems();
    EXPECT_EQ(captions(w->DatabaseEditTable()).size(), 5);
    EXPECT_FALSE(MainWindowFixture::logText(w).mid(before.size()).contains("sqlite_master"))
        << "reading the tables for the menu is not logged";
}

TEST_F(Enabling, ADatabaseWithoutTablesHasAnEmptyDisabledEditTableMenu) {
    WDatabase* w = window(Conn::InMemory);
    w->Event_EnableMenuItems();
    EXPECT_EQ(w->DatabaseEditTable()->count(), 0);
    EXPECT_FALSE(w->DatabaseEditTable()->isEnabled());
}

// Two windows are open at once to show that the encoding belongs to the window: a choice made in
// one must not move the mark in the other.
TEST_F(Enabling, TheEncodingMenuMarksTheWindowsEncoding) {
    WDatabase* a = window(Conn::InMemory);
    WDatabase* b = window(Conn::PlainFile);
    auto checked = [](WDatabase* w) {
        QStringList out;
        for (const auto& entry : w->DatabaseEncoding()->children())
            if (entry->isChecked()) out << entry->caption();
        return out;
    };
    a->Event_EnableMenuItems();
    EXPECT_EQ(checked(a), QStringList({"UTF-8"}));
    // Choose windows-1252 in a: only that entry is checked, b keeps UTF-8.
    qint64 index = -1;
    // The tag holds the encoding's code, while the action wants the entry's index. If no entry has
    // the code, index stays -1 and the assertion below ends the test.
    for (const auto& entry : a->DatabaseEncoding()->children())
        if (entry->tag().toInt() == TextEncoding::Windows1252) index = entry->index();
    ASSERT_GE(index, 0);
    EXPECT_FALSE(a->EncodingItem_Action(index));
    EXPECT_EQ(a->mCurrentEncoding.code(), TextEncoding::Windows1252);
    // The menu is not refreshed between the action and this check, so the action itself has to
    // move the mark.
    EXPECT_EQ(checked(a), QStringList({"windows-1252"}));
    // Refreshing b after the choice in a would bring out an encoding shared between the windows.
    b->Event_EnableMenuItems();
    EXPECT_EQ(checked(b), QStringList({"UTF-8"}));
    EXPECT_EQ(b->mCurrentEncoding.code(), TextEncoding::Utf8);
}
