// Connecting to a Nimbra server from a favourite's description, against the loopback test
// server: success, the password prompt, refused logins and databases, a stalling server,
// a connection that breaks, and TLS with the favourite's certificate.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "app/dialogs/WProgress.h"
#include "app/dialogs/WProgressDialog.h"
#include "app/util/PasswordScrambling.h"
#include "platform/db/NimbraServer.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/NimbraTestServer.h"
#include "tests/support/TestUiService.h"

namespace {

// Runs whole connection attempts through App::ConnectingNimbra against a NimbraTestServer on the
// loopback address. Each server test calls start(), builds a favourite with description(), which
// needs the running server's port, and passes it on, mostly through connect(), which queues the
// answer to the password prompt first. The fixture hooks the client's transport factory to note
// the progress window at the moment of connecting, while the UI service records the questions and
// their parents. The tests then compare those records, the open main windows and the server's
// state. The parsing of descriptions is tested apart, without a server.
const QString kUser = "pekul";
const QString kServerPassword = "s3cret-Pass";

QString tlsFile(const char* name) { return QString::fromUtf8(TABLORIA_TEST_DATA) + "/tls/" + name; }

// Records the parent each question was asked over.
class ParentRecordingUi : public TestUiService {
public:
    QList<QWidget*> parents;
    int messageBox(QWidget* parent, const MessageBoxRequest& request) override {
        parents << parent;
        return TestUiService::messageBox(parent, request);
    }
    std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label, const QString& initial,
                                   bool password) override {
        parents << parent;
        masked = password;
        return TestUiService::askText(parent, title, label, initial, password);
    }
    bool masked = false;
};

// What the progress window looked like while the connection was being made.
struct ProgressSeen {
    // Counts across all attempts of a test and is not reset between them, while the other fields
    // keep what the last look saw.
    int shown = 0;
    QWidget* parent = nullptr;
    QString title;
    bool standalone = false;  // the small dialog of a connection without a window
};

// The hint line of a progress window of either kind; null for any other widget.
QLabel* progressHint(QWidget* w) {
    // The two window classes are tried in turn by dynamic_cast, so a caller can use the result
    // both as the test for a progress window and as its label.
    if (auto* p = dynamic_cast<WProgress*>(w)) return p->MsgLabel;
    if (auto* d = dynamic_cast<WProgressDialog*>(w)) return d->MsgLabel;
    return nullptr;
}

struct ServerConnectionTest : ::testing::Test {
    AppFixture f;
    // Declared after the fixture, so it is built after it and destroyed before it.
    ParentRecordingUi ui;  // replaces the fixture's answers while it lives
    std::unique_ptr<NimbraTestServer> server;
    ProgressSeen progress;

    void SetUp() override {
        SQLite3Database db(f.file("main.sqlite"));
        ASSERT_TRUE(db.CreateDatabaseFile());
        // The recursion adds 1 as long as x is below 5000, so the table holds the rows 1 to 5000.
        // Later tests count them or break off among them.
        db.SQLExecute("CREATE TABLE big (n INTEGER);"
                      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5000)"
                      " INSERT INTO big SELECT x FROM c;");
        ASSERT_FALSE(db.Error());
        // Looks at the windows on screen at the moment the client connects.
        NimbraServer::SetTransportFactory([this](const NimbraServer& s, int& code, QString& message) {
            for (QWidget* w : QApplication::allWidgets())
                if (progressHint(w) && w->isVisible()) {
                    ++progress.shown;
                    progress.parent = w->parentWidget();
                    progress.title = w->windowTitle();
                    progress.standalone = dynamic_cast<WProgressDialog*>(w) != nullptr;
                }
            // After the look the real transport is made, so the attempt goes on as it would
            // without the hook.
            return NimbraServer::DefaultTransportFactory()(s, code, message);
        });
    }
    // The factory is static and holds a lambda that captures this fixture. Left in place, it would
    // be called with a dangling pointer by the next connection after the test.
    void TearDown() override { NimbraServer::SetTransportFactory(NimbraServer::DefaultTransportFactory()); }

    // Options are taken by value and their databases overwritten, so a caller sets only the rest,
    // such as the TLS files. A second call replaces the running server, so a description has to be
    // built after it to carry the right port.
    void start(NimbraTestServer::Options o = {}) {
        o.databases = {{"main", f.file("main.sqlite")}};
        server = std::make_unique<NimbraTestServer>(o);
        ASSERT_TRUE(server->start()) << server->errorString().toStdString();
    }
    // A favourite's description: no password (as favourites are saved) unless one is given.
    QString description(const QString& database = "main", const QString& encryption = "0",
                        const QString& certificate = QString(), const QString& timeout = "5",
                        const QString& scrambled = QString()) const {
        return QStringList{"127.0.0.1", QString::number(server->port()), kUser, scrambled, database, encryption,
                           timeout, "7", certificate}
            .join('|');
    }
    static int visibleProgressWindows() {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets()) n += progressHint(w) && w->isVisible();
        return n;
    }
    QStringList errors() const {
        QStringList out;
        for (const auto& q : ui.askedOf("message")) out << q.text + " | " + q.detail;
        return out;
    }
    // Runs a connection from the favourite; the password prompt is answered with typed.
    bool connect(const QString& desc, std::optional<QString> typed = kServerPassword, QWidget* parent = nullptr) {
        // Queued before the call, because ConnectingNimbra asks for the password while it runs. An
        // empty optional stands for a cancelled prompt.
        ui.textAnswers.push_back(typed);
        const bool ok = f.app.ConnectingNimbra(desc, parent);
        EXPECT_EQ(visibleProgressWindows(), 0) << "no progress window stays open";
        return ok;
    }
};

}  // namespace

TEST(ServerDescription, FieldsAreReadByPositionWithNumbersAsTheirLeadingNumber) {
    const struct {
        QString description;
        int port, encryption, timeout;
        bool legacy;
    } cases[] = {
        {"h|4430|u||db|8|30|1|", 4430, 8, 30, true},
        {"h|4430|u||db|0|30|0", 4430, 0, 30, false},
        {"h|4430|u||db|0|30|2", 4430, 0, 30, false},
        {"h|4430|u||db|0|30|", 4430, 0, 30, false},
        {"h|4430|u||db|0|30", 4430, 0, 30, false},
        {"h||u||db|||1", 0, 0, 0, true},
        {"h| 4431x|u||db|3.9|-2|1.5", 4431, 3, -2, true},
        {"h|abc|u||db|x|99999999999999|7", 0, 0, 2147483647, false},
        {"h", 0, 0, 0, false},
    };
    // Reading stops at the first character that is no part of a whole number: " 4431x" gives 4431
    // and "3.9" gives 3. Text without a leading number and missing fields give 0, and
    // 99999999999999 is held at 2147483647. The legacy protocol is on only for a leading number of
    // exactly 1, so "1.5" turns it on and "2" does not.
    for (const auto& c : cases) {
        NimbraServer s;
        // The result tells whether the description brought a password. It is false here, where the
        // fourth field is empty or absent, and true for the full description below.
        EXPECT_FALSE(App::ApplyServerDescription(s, c.description));
        EXPECT_EQ(s.Port, c.port) << c.description.toStdString();
        EXPECT_EQ(s.Encryption, c.encryption) << c.description.toStdString();
        EXPECT_EQ(s.Timeout, c.timeout) << c.description.toStdString();
        EXPECT_EQ(s.LegacyProtocol, c.legacy) << c.description.toStdString();
        EXPECT_EQ(s.Host, "h");
        EXPECT_TRUE(s.Password.isEmpty());
    }
    NimbraServer s;
    // The password contains the separator itself. The scrambled form must not, or the database and
    // the certificate after it would be read from the wrong places.
    EXPECT_TRUE(App::ApplyServerDescription(
        s, "db.example.org|4430|anna|" + Utils::SimpleCrypt("pa|ss") + "|sales|8|10|7|/etc/ca.pem"));
    EXPECT_EQ(s.UserName, "anna");
    EXPECT_EQ(s.Password, "pa|ss");
    EXPECT_EQ(s.DatabaseName, "sales");
    EXPECT_EQ(s.SSLCertificate, "/etc/ca.pem");
}

TEST_F(ServerConnectionTest, AFavouriteAsksForThePasswordAndOpensTheServersMainWindow) {
    start();
    ASSERT_TRUE(connect(description()));
    const auto windows = AppFixture::mainWindows();
    ASSERT_EQ(windows.size(), 1);
    DatabaseWindow* window = windows[0];
    EXPECT_EQ(window->windowTitle(), "main @ 127.0.0.1");
    EXPECT_TRUE(window->mIsOpen);
    EXPECT_TRUE(window->mKey.isEmpty());
    ASSERT_TRUE(window->db && window->db->IsConnected());
    auto rs = window->db->SQLSelect("SELECT count(*) FROM big;");
    ASSERT_TRUE(rs);
    // Fields are counted from 1, so this is the count itself, and 5000 shows that the query
    // reached the file made in SetUp.
    EXPECT_EQ(rs->IdxField(1).StringValue(), "5000");

    const auto prompts = ui.askedOf("text");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_TRUE(ui.masked);
    EXPECT_EQ(prompts[0].text, "Password of pekul on 127.0.0.1:");
    EXPECT_TRUE(prompts[0].detail.isEmpty());
    EXPECT_TRUE(ui.askedOf("message").empty());
    // The progress window showed on its own while connecting.
    EXPECT_EQ(progress.shown, 1);
    EXPECT_EQ(progress.parent, nullptr);
    EXPECT_TRUE(progress.standalone);
    EXPECT_EQ(progress.title, "Connecting to Nimbra server...");
}

TEST_F(ServerConnectionTest, AnOlderFavouriteWithAScrambledPasswordConnectsWithoutAsking) {
    start();
    // Had a prompt come up, its answer would have been a cancel and the attempt would have failed.
    ASSERT_TRUE(connect(description("main", "0", {}, "5", Utils::SimpleCrypt(kServerPassword)), std::nullopt));
    EXPECT_TRUE(ui.askedOf("text").empty());
    EXPECT_EQ(AppFixture::mainWindows().size(), 1);
}

TEST_F(ServerConnectionTest, ACancelledPasswordPromptEndsTheAttemptQuietly) {
    start();
    EXPECT_FALSE(connect(description(), std::nullopt));
    EXPECT_TRUE(ui.askedOf("message").empty());
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
    // The prompt comes before the transport is made, so a cancel there leaves the hook uncalled
    // and the server without a session.
    EXPECT_EQ(progress.shown, 0);
    EXPECT_EQ(server->sessionsOpened(), 0);
}

TEST_F(ServerConnectionTest, RefusedAttemptsShowTheServersMessageAndLeaveNothingBehind) {
    start();
    const struct {
        const char* name;
        QString description;
        QString password;
        QString message;
    } cases[] = {
        {"wrong password", description(), "wrong", "Access denied for user 'pekul'."},
        {"unknown database", description("nope"), kServerPassword, "Unknown database 'nope'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record of questions grows over the whole test. Cleared here, it lets each case
        // expect exactly one error.
        ui.asked.clear();
        EXPECT_FALSE(connect(c.description, c.password));
        EXPECT_EQ(errors(), QStringList({"Connection error. | " + c.message}));
        EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
        // Goes through the prompts as well as the error boxes: the typed password may turn up in
        // neither.
        for (const auto& q : ui.asked) EXPECT_FALSE((q.text + q.detail).contains(c.password));
    }
}

// The description's time-out of one second is the one the connection waits (the message
// names it; how long such a wait lasts is a goal of bench/timeouts.cpp).
TEST_F(ServerConnectionTest, AServerThatStallsPastTheTimeOutFailsInTime) {
    start();
    server->setStalled(true);
    EXPECT_FALSE(connect(description("main", "0", {}, "1")));
    const QStringList shown = errors();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "Connection error. | The server did not answer within 1 second; the connection was closed.");
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
}

// A server that takes the connection and never answers would hold the program for its whole
// time-out: Escape in the progress window stops the attempt, and that is no error.
TEST_F(ServerConnectionTest, EscapeStopsConnectingToAServerThatDoesNotAnswer) {
    start();
    server->setStalled(true);
    bool hintShown = false;
    QWidget target;
    // The attempt blocks inside connect() below, so this fires only because the wait keeps
    // handling events. It is set up beforehand for that reason.
    QTimer::singleShot(300, &target, [&] {
        for (QWidget* w : QApplication::allWidgets())
            if (QLabel* hint = progressHint(w); hint && w->isVisible()) hintShown = hint->isVisible();
        // The key goes to a widget that has nothing to do with the progress window and is not even
        // shown, so the stop may not depend on which window has the focus.
        QTest::keyClick(&target, Qt::Key_Escape);
    });
    EXPECT_FALSE(connect(description("main", "0", {}, "30")));
    EXPECT_TRUE(hintShown);
    // The stop ended it: the time-out of 30 seconds would have said so in an error.
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());

    // The next attempt, with the server answering again, connects.
    server->setStalled(false);
    EXPECT_TRUE(connect(description()));
    EXPECT_EQ(AppFixture::mainWindows().size(), 1);
}

TEST_F(ServerConnectionTest, AServerThatSpeaksNonsenseIsAConnectionErrorWithItsReason) {
    start();
    // The length is given because the bytes begin with zeros, at which a plain C string would end:
    // four bytes and the five letters make 9.
    server->sendRawNext(QByteArray("\x00\x00\x00\x05hello", 9));
    EXPECT_FALSE(connect(description()));
    const QStringList shown = errors();
    ASSERT_EQ(shown.size(), 1);
    // The wording of the reason is left open. It only has to be there, after the common prefix.
    EXPECT_GT(shown[0].size(), QString("Connection error. | ").size()) << shown[0].toStdString();
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
}

TEST_F(ServerConnectionTest, AConnectionThatDropsMidResultReportsItOnTheWindowsConnection) {
    start();
    ASSERT_TRUE(connect(description()));
    // value(0) gives null for an empty list, where an index would be out of range, so the next
    // line can report a missing window.
    DatabaseWindow* window = AppFixture::mainWindows().value(0);
    ASSERT_TRUE(window);
    // Set after connecting, so the login goes through and the break falls within the 5000 rows of
    // the next query.
    server->dropAfterRows(100);
    auto rs = window->db->SQLSelect("SELECT n FROM big;");
    while (rs && !rs->AfterLastRow() && !rs->Error()) rs->MoveNext();
    // The break may show on the connection or on the result set, and either will do. The message
    // is then taken from the one that has it.
    EXPECT_TRUE(window->db->Error() || (rs && rs->Error()));
    const QString message = window->db->Error() ? window->db->ErrorMessage() : rs->ErrorMessage();
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(message.contains(kServerPassword));
    EXPECT_FALSE(window->db->IsConnected());
}

TEST_F(ServerConnectionTest, TlsIsCheckedAgainstTheFavouritesCertificate) {
    const struct {
        const char* name;
        const char* serverCertificate;
        const char* serverKey;
        bool connects;
    } cases[] = {
        {"matching", "server.pem", "server-key.pem", true},
        {"wrong certificate", "other.pem", "other-key.pem", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NimbraTestServer::Options o;
        o.certificateFile = tlsFile(c.serverCertificate);
        o.keyFile = tlsFile(c.serverKey);
        start(o);
        ui.asked.clear();
        // Both cases trust the same ca.pem and differ only in what the server presents, so the
        // outcome hangs on the check of the server's certificate.
        EXPECT_EQ(connect(description("main", "8", tlsFile("ca.pem"))), c.connects);
        if (c.connects) {
            EXPECT_TRUE(ui.askedOf("message").empty());
            EXPECT_EQ(AppFixture::mainWindows().size(), 1);
            // The next case expects no main window at all, so this one's has to go first.
            AppFixture::closeMainWindows();
        } else {
            const QStringList shown = errors();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith("Connection error. | ")) << shown[0].toStdString();
            // A failure for some other reason, such as a refused port, would also be a connection
            // error. The word shows that it was the certificate.
            EXPECT_TRUE(shown[0].contains("certificate", Qt::CaseInsensitive)) << shown[0].toStdString();
            EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
        }
    }
}

TEST_F(ServerConnectionTest, FromTheWizardTheProgressAndTheErrorBoxBelongToTheWizard) {
    start();
    QWidget wizard;
    wizard.show();
    // The wrong password makes both questions appear in one attempt: the prompt first, then the
    // error box.
    EXPECT_FALSE(connect(description(), QString("wrong"), &wizard));
    EXPECT_EQ(progress.shown, 1);
    EXPECT_EQ(progress.parent, &wizard);
    EXPECT_EQ(ui.parents, QList<QWidget*>({&wizard, &wizard}));  // the prompt, the error box
    EXPECT_TRUE(wizard.isVisible());
}

TEST_F(ServerConnectionTest, OpenRecentConnectsThroughTheApplicationsHook) {
    start();
    // This attempt does not go through connect(), so the answer to the prompt is queued by hand.
    ui.textAnswers.push_back(kServerPassword);
    EXPECT_TRUE(AppHooks::instance().ConnectingNimbra(description()));
    EXPECT_EQ(AppFixture::mainWindows().size(), 1);
    EXPECT_EQ(progress.parent, nullptr);
}
