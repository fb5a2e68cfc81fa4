// HTTP for scripts and the help viewer against a loopback server, the addresses that are
// refused, the viewer's pages and links, the store of window positions and the progress
// dialog's messages.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextBrowser>

#include "tests/support/LuaPrints.h"
#include "tests/support/TestUiService.h"
#include "platform/db/SQLite3Database.h"
#include "platform/lua/LuaScript.h"
#include "scripting/HttpGet.h"
#include "scripting/WindowPositionStore.h"
#include "scripting/LuaEngine.h"
#include "scripting/WWeb.h"
#include "tests/scripting/LoopbackHttp.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs source in a fresh engine without a database and returns its printed lines in order. A
// script that fails adds a last entry starting with "error: ", after whatever it printed before,
// so a test that compares the whole list also fails on a script error.
QStringList runPrinting(const QString& source) {
    LuaScript engine;
    QStringList printed;
    engine.ConsoleOutput = [&](const QString& text) { printed << TestSupport::printedLine(text); };
    LuaEngine::Setup(engine, nullptr);
    if (!engine.LoadScript(source, "web")) printed << "error: " + engine.GetLastErrorMessage();
    return printed;
}

TEST(HttpGet, ScriptsGetTheBodyOfAnHttpPage) {
    // The two escapes are the UTF-8 bytes of é, so the comparison below also covers decoding of
    // the body. The second escape ends at the l because l is no hex digit; a letter from a to f
    // there would be read as part of it.
    LoopbackHttp server("<p>h\xc3\xa9llo</p>");
    const auto printed = runPrinting(QStringLiteral("print(Network:HTTPGet('%1', 5))").arg(server.url("/page?x=1")));
    EXPECT_EQ(printed, QStringList({QString::fromUtf8("<p>héllo</p>")}));
    // The path arrives with its query, and one entry means one request.
    EXPECT_EQ(server.paths, QStringList({"/page?x=1"}));
}

TEST(HttpGet, OtherAddressesGiveAnEmptyText) {
    // In turn: a local file, a scheme other than http, text with no scheme, http without a host,
    // and a page carried in the address itself.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "not a url", "http://", "data:text/plain,x"}) {
        // The brackets tell an empty text from nil: nil would make the concatenation fail, and the
        // list would hold an "error: " line instead of "[]".
        const auto printed = runPrinting(QStringLiteral("print('[' .. Network:HTTPGet('%1', 2) .. ']')").arg(url));
        EXPECT_EQ(printed, QStringList({"[]"})) << url;
    }
}

// The request reached the server, which never answered: the time-out ended it. How long it
// waited is a goal of bench/timeouts.cpp.
TEST(HttpGet, TheTimeOutBoundsTheWholeRequest) {
    LoopbackHttp server("never");
    server.silent = true;
    const auto result = HttpGet::fetch(server.url(), 1, 100);
    EXPECT_FALSE(result.ok);
    // The text is compared as well as the flag, since a refused connection or a body over the
    // limit would also leave ok false.
    EXPECT_EQ(result.error, QStringLiteral("The request timed out."));
    EXPECT_EQ(server.paths, QStringList({"/"}));
}

TEST(HttpGet, ABodyOverTheLimitFails) {
    LoopbackHttp server(QByteArray(1000, 'x'));
    // The last argument is the largest body accepted, and the limit itself is still allowed: 1000
    // bytes fail at 999 and pass at 1000.
    EXPECT_FALSE(HttpGet::fetch(server.url(), 5, 999).ok);
    EXPECT_TRUE(HttpGet::fetch(server.url(), 5, 1000).ok);
}

TEST(WWeb, TheNewsPageShowsInTheViewer) {
    LoopbackHttp server("<html><body><h1>News</h1><a href='/get/setup.exe'>download</a></body></html>");
    WWeb* web = WWeb::instance();
    web->LoadURL("Tabloria Version Checker", server.url("/news/tabloria/index.php?version=4.0"));
    EXPECT_EQ(web->windowTitle(), "Tabloria Version Checker");
    EXPECT_TRUE(web->HelpViewer->toPlainText().contains("News"));
    EXPECT_EQ(WWeb::instance(), web) << "one shared viewer";

    QList<QUrl> browser;
    // The viewer holds a reference to the local list, so it has to be gone before the test
    // returns; the close and the deferred delete at the end see to that.
    web->OpenInBrowser = [&](const QUrl& url) { browser << url; };
    // True means the viewer does not load the address. The ending of the path decides, in either
    // case of letters, so .ZIP counts.
    EXPECT_TRUE(web->HelpViewer_CancelLoad(QUrl(server.url("/get/setup.exe"))));
    EXPECT_TRUE(web->HelpViewer_CancelLoad(QUrl("https://example.org/a.ZIP")));
    // This one is cancelled like the others but is missing from the browser list below, because it
    // is not a web address.
    EXPECT_TRUE(web->HelpViewer_CancelLoad(QUrl("file:///tmp/x.dmg")));
    // Here .zip stands only in the query while the path is /page, so the viewer may load it.
    EXPECT_FALSE(web->HelpViewer_CancelLoad(QUrl("https://example.org/page?file=a.zip")));
    EXPECT_EQ(browser, QList<QUrl>({QUrl(server.url("/get/setup.exe")), QUrl("https://example.org/a.ZIP")}))
        << "only web addresses go to the browser";

    web->LoadURL("Other", "file:///etc/passwd");
    EXPECT_FALSE(web->HelpViewer->toPlainText().contains("root"));
    web->close();
    // Qt holds a deferred delete back until control returns to an event loop. None runs here, so
    // the event is delivered by hand; without it the viewer would still exist at the next line and
    // be shared with later tests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WWeb::existing(), nullptr);
}

TEST(WWeb, AMissingHelpPageSaysSoAndClosesTheViewer) {
    TestUiService ui;
    WWeb* web = WWeb::instance();
    web->LoadPage("SQLite Language Reference", "missing-page.html");
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text, "Unable to load page missing-page.html.");
    EXPECT_EQ(ui.asked[0].detail, "It is probably missed from the Help folder.");
    // There is no close() in this test: the failed load has already closed the viewer, and only
    // its pending deletion remains to be delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WWeb::existing(), nullptr);
}

TEST(WindowPositionStore, TwoClosesOnOneFileLeaveOneRow) {
    TestSupport::TempDir dir;
    // The store is pointed at the temporary folder before the first save, so that the rows land in
    // the file opened below.
    WindowPositionStore::resetForTests(dir.path());
    WindowPositionStore::SavePositionForFile(QRect(10, 20, 300, 200), "/data/a.db");
    // The spaces around the path are ignored, so this save replaces the first row. The next path
    // differs only in case and gets a row of its own, and the empty one gets none.
    WindowPositionStore::SavePositionForFile(QRect(11, 21, 301, 201), "  /data/a.db ");
    WindowPositionStore::SavePositionForFile(QRect(1, 2, 3, 4), "/data/A.db");
    WindowPositionStore::SavePositionForFile(QRect(1, 2, 3, 4), "");
    SQLite3Database db(dir.file("SavedPositions.db"));
    ASSERT_TRUE(db.Connect());
    auto rs = db.SQLSelect("SELECT FileIdentifier, Top, Left, Width, Height FROM WindowPositions ORDER BY id");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    QStringList rows;
    for (rs->MoveFirst(); !rs->AfterLastRow(); rs->MoveNext()) {
        QStringList cells;
        // Fields are counted from 1, in the order of the SELECT.
        for (int i = 1; i <= 5; ++i) cells << rs->IdxField(i).StringValue();
        rows << cells.join(',');
    }
    // Top is selected before Left, so QRect(11, 21, 301, 201) reads back as 21,11,301,201.
    EXPECT_EQ(rows, QStringList({"/data/a.db,21,11,301,201", "/data/A.db,2,1,3,4"}));
    WindowPositionStore::resetForTests(QString());
}

// The store lists the path of every database the user closed: it and its journal are the
// user's alone, also when an older version made it readable by others.
TEST(WindowPositionStore, TheStoreIsTheUsersAlone) {
    // The first pass lets the store make its file; the second gives it one that already exists
    // with wider permissions.
    for (const bool older : {false, true}) {
        TestSupport::TempDir dir;
        const QString file = dir.file("SavedPositions.db");
        if (older) {
            SQLite3Database made(file);
            ASSERT_TRUE(made.CreateDatabaseFile());
            made.Close();
            ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        WindowPositionStore::resetForTests(dir.path());
        WindowPositionStore::SavePositionForFile(QRect(10, 20, 300, 200), "/data/private/a.db");
        // Owner, group and others (not the "user" bits, which repeat the owner's for us).
        const auto modes = QFileDevice::Permissions::fromInt(0x7077);
        // A file still readable by group and others would give 0x6044 here, while the owner's read
        // and write alone give 0x6000.
        EXPECT_EQ(QFile::permissions(file) & modes, QFileDevice::ReadOwner | QFileDevice::WriteOwner) << older;
        SQLite3Database db(file);
        ASSERT_TRUE(db.Connect());
        auto rs = db.SQLSelect("SELECT FileIdentifier FROM WindowPositions");
        // Reading the path back shows that the store really wrote to this file, also when it found
        // it already there.
        ASSERT_TRUE(rs && !rs->AfterLastRow()) << older;
        EXPECT_EQ(rs->IdxField(1).StringValue(), "/data/private/a.db");
        WindowPositionStore::resetForTests(QString());
    }
}

TEST(WindowPositionStore, AStoreThatCannotBeMadeSaysSoOnceARun) {
    TestSupport::TempDir dir;
    // A plain file stands where the store needs a folder, so "file/below" cannot be created under
    // it.
    QFile blocker(dir.file("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TestUiService ui;
    WindowPositionStore::resetForTests(dir.file("file/below"));
    WindowPositionStore::SavePositionForFile(QRect(1, 2, 3, 4), "/x.db");
    WindowPositionStore::SavePositionForFile(QRect(1, 2, 3, 4), "/x.db");
    // Two saves fail but only one message is asked; the count is asserted first because the next
    // line indexes the list.
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text,
              "Window Positioning Error\n\nThere was an error creating the database for window positions.");
    WindowPositionStore::resetForTests(QString());
}

}  // namespace

// A page from the network reaches no local file (a picture by path or file: address) and no
// other host through the viewer: its links to elsewhere go to the system's browser.
TEST(WWeb, APageFromTheNetworkReachesNoLocalFileAndNoOtherHost) {
    TestSupport::TempDir dir;
    const QString picture = dir.file("red.png");
    {
        QImage red(60, 60, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        ASSERT_TRUE(red.save(picture));
    }
    LoopbackHttp server(QStringLiteral("<html><body><p>Page</p><img src='%1'><img src='file://%1'>"
                                       "<img src='/dev/null'><a href='http://127.0.0.2:9/other'>other</a>"
                                       "<a href='/same'>same</a></body></html>")
                            .arg(picture)
                            .toUtf8());
    WWeb* web = WWeb::instance();
    web->resize(900, 600);
    web->show();
    QList<QUrl> browser;
    web->OpenInBrowser = [&](const QUrl& url) { browser << url; };
    web->LoadURL("Tabloria Version Checker", server.url("/news"));
    ASSERT_TRUE(web->HelpViewer->toPlainText().contains("Page"));
    const QImage shot = web->HelpViewer->viewport()->grab().toImage();
    // Counts pixels of exactly the picture's colour. If either image were drawn at full size it
    // would add up to 3600 of them, and the check for "Page" above rules out a zero that merely
    // comes from an empty viewer.
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == QColor(255, 0, 0)) ++red;
    EXPECT_EQ(red, 0) << "the local picture was shown";

    // Another host, and plain http: the system's browser, never the viewer.
    emit web->HelpViewer->anchorClicked(QUrl("http://127.0.0.2:9/other"));
    // The relative link is resolved against the page's address, and it goes to the browser
    // although it is on the same server.
    emit web->HelpViewer->anchorClicked(QUrl("/same"));
    EXPECT_EQ(browser, QList<QUrl>({QUrl("http://127.0.0.2:9/other"), QUrl(server.url("/same"))}));
    EXPECT_TRUE(web->HelpViewer->toPlainText().contains("Page")) << "the viewer kept its page";
    // One path in the list means that neither the clicks nor the /dev/null image led to a further
    // request to the server.
    EXPECT_EQ(server.paths, QStringList({"/news"}));
    web->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
