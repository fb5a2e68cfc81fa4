// The server connection dialog and the server's database list, against the loopback test
// server: defaults from the settings, the input check, the fields as the connection gets
// them, the encryption codes, opening a named database or one from the list (a name with a
// double quote among them), a cancelled list, and a refused login.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardItemModel>

#include "app/server/WDatabaseList.h"
#include "app/server/WNimbraConnect.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/PushButtonFixed.h"
#include "platform/db/NimbraServer.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/NimbraTestServer.h"

namespace {

// Drives the connection dialog from code and checks what leaves it. The fixture installs a
// transport factory that notes each attempt's values, then either refuses it or passes it on to
// the real transport and a local test server. Tests queue answers for the dialogs before calling
// ConnectNimbra, which uses them up in order: first the connection dialog, then, when no database
// was named, the list. Afterwards they look at the recorded attempts, the messages shown and the
// main windows that opened.
const QString kPassword = "s3cret-Pass";

// tls("ca.pem") gives the test data directory followed by "/tls/ca.pem".
QString tls(const char* name) { return QString::fromUtf8(TABLORIA_TEST_DATA) + "/tls/" + name; }

// What a connection attempt carried.
struct Attempt {
    // SetUp fills this struct by position, eight strings and then three numbers, so the order here
    // and the order there must change together. Two swapped strings would still compile.
    QString host, user, password, database, token, root, certificate, certificatePassword;
    int port = 0, timeout = 0, encryption = 0;
};

// Sets an environment variable for the test's length.
class ScopedEnv {
public:
    // The initialisers save the old state before the body changes it. A null value removes the
    // variable, while an empty but non-null one sets it to nothing; the defaults test needs both.
    ScopedEnv(const char* name, const QString& value) : mName(name), mHad(qEnvironmentVariableIsSet(name)), mOld(qgetenv(name)) {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value.toUtf8());
    }
    // mHad tells a variable that was set to nothing from one that was not set, which mOld alone
    // cannot do.
    ~ScopedEnv() {
        if (mHad) qputenv(mName, mOld);
        else qunsetenv(mName);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* mName;
    bool mHad;
    QByteArray mOld;
};

// Member order matters. The two environment guards are built before the application fixture and
// destroyed after it, and the server, declared later than f, is gone before the fixture whose
// files it serves.
struct NimbraConnectTest : ::testing::Test {
    // The account settings of the machine running the test play no part.
    ScopedEnv noUser{"TABLORIA_NIMBRA_USER", QString()};
    ScopedEnv noPassword{"TABLORIA_NIMBRA_PASSWORD", QString()};
    AppFixture f;
    // Null until start() runs; fillServer allows for that.
    std::unique_ptr<NimbraTestServer> server;
    std::vector<Attempt> attempts;
    bool refuseAll = false;  // record the attempt, then fail it without a network

    void SetUp() override {
        // The three files differ only in the one text they hold, so reading that row tells which
        // database was really opened.
        makeDatabase("main.sqlite", "CREATE TABLE here (what TEXT); INSERT INTO here VALUES ('main');");
        makeDatabase("second.sqlite", "CREATE TABLE here (what TEXT); INSERT INTO here VALUES ('second');");
        makeDatabase("weird.sqlite", "CREATE TABLE here (what TEXT); INSERT INTO here VALUES ('weird');");
        // The factory is shared by all NimbraServer objects and captures this fixture, so TearDown
        // has to replace it before the fixture is destroyed.
        NimbraServer::SetTransportFactory([this](const NimbraServer& s, int& code, QString& message) {
            // Recorded before the refusal is decided, so a refused attempt can be examined too.
            attempts.push_back({s.Host, s.UserName, s.Password, s.DatabaseName, s.Token, s.RootCertificate,
                                s.SSLCertificate, s.SSLCertificatePassword, s.Port, s.Timeout, s.Encryption});
            if (refuseAll) {
                code = 14;
                message = "Refused by the test.";
                // A null transport together with the message makes the connection fail; the dialog
                // then shows "Refused by the test." with no detail.
                return std::unique_ptr<NimbraTransport>();
            }
            return NimbraServer::DefaultTransportFactory()(s, code, message);
        });
    }
    void TearDown() override { NimbraServer::SetTransportFactory(NimbraServer::DefaultTransportFactory()); }

    void makeDatabase(const QString& name, const QString& sql) {
        SQLite3Database db(f.file(name));
        ASSERT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute(sql);
        ASSERT_FALSE(db.Error());
    }
    // Whatever options the caller passes, the database table is replaced by these three. The third
    // name differs from its file name and contains a double quote, which tests its quoting on the
    // way to the server.
    void start(NimbraTestServer::Options o = {}) {
        o.databases = {{"main", f.file("main.sqlite")}, {"second", f.file("second.sqlite")},
                       {"we\"ird", f.file("weird.sqlite")}};
        server = std::make_unique<NimbraTestServer>(o);
        ASSERT_TRUE(server->start()) << server->errorString().toStdString();
    }

    // Answers the connection dialog: fill sets its fields, then Connect is pressed (again
    // and again while presses has more).
    void answerDialog(std::function<void(WNimbraConnect&)> fill, int presses = 1) {
        // fill and presses are captured by value because the handler runs later, from inside
        // ConnectNimbra, when this function has returned.
        f.ui.dialogAnswers.push_back([fill, presses](QDialog* d) {
            auto* dialog = dynamic_cast<WNimbraConnect*>(d);
            // A dialog of another class is turned away, so an answer used out of turn shows up as
            // a failed connection and not as a crash.
            if (!dialog) return int(QDialog::Rejected);
            // fill runs again before each press and can enter something new. The loop ends at the
            // first press that connects, so presses is an upper limit.
            for (int i = 0; i < presses && dialog->result == false; ++i) {
                fill(*dialog);
                dialog->ConnectButton->click();
            }
            return dialog->result ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }
    // The user name is left at the dialog's default. An empty database name, the default argument,
    // leads to the database list.
    void fillServer(WNimbraConnect& d, const QString& database = QString()) const {
        d.HostField->setText("127.0.0.1");
        d.PortField->setText(QString::number(server ? server->port() : 1));
        d.TimeoutField->setText("5");
        d.PasswordField->setText(kPassword);
        d.DBNameField->setText(database);
    }
    QStringList errors() const {
        QStringList out;
        // Text and detail are joined with " | ", so a message without detail ends in that
        // separator; the expected strings below show it.
        for (const auto& q : f.ui.askedOf("message")) out << q.text + " | " + q.detail;
        return out;
    }
};

}  // namespace

// Each value is looked up in the environment, then in the preferences, and last comes the built-in
// "pekul". In the third row "bob" from the environment beats "anna" from the preferences.
TEST_F(NimbraConnectTest, TheAccountDefaultsComeFromTheEnvironmentThenThePreferences) {
    const struct {
        QString envUser, prefUser, envPassword, prefPassword;
        QString user, password;
    } cases[] = {
        {{}, {}, {}, {}, "pekul", "pekul"},
        {{}, "anna", {}, "from-pref", "anna", "from-pref"},
        {"bob", "anna", "from-env", "from-pref", "bob", "from-env"},
        {"", "anna", "", "", "anna", "pekul"},  // an empty variable counts as unset
    };
    for (const auto& c : cases) {
        // These guards last for one pass and sit inside the fixture's own, so after the loop both
        // variables are unset again. A {} in the table is a null string and unsets the variable;
        // "" sets it to nothing.
        ScopedEnv user("TABLORIA_NIMBRA_USER", c.envUser), password("TABLORIA_NIMBRA_PASSWORD", c.envPassword);
        Pref::Set("NIMBRA_USER", c.prefUser);
        Pref::Set("NIMBRA_PASSWORD", c.prefPassword);
        WNimbraConnect dialog;
        EXPECT_EQ(dialog.UsernameField->text(), c.user);
        EXPECT_EQ(dialog.PasswordField->text(), c.password);
    }
    // The last row's preferences are still stored at this point, so the account fields are not
    // looked at again, only the fields that row does not touch.
    WNimbraConnect dialog;
    EXPECT_EQ(dialog.windowTitle(), "Connect to Nimbra");
    EXPECT_EQ(dialog.HostField->text(), "localhost");
    EXPECT_EQ(dialog.PortField->text(), "4430");
    EXPECT_EQ(dialog.TimeoutField->text(), "25");
    EXPECT_TRUE(dialog.DBNameField->text().isEmpty());
    EXPECT_EQ(dialog.EncryptionMenu->currentText(), "NONE");
    EXPECT_EQ(dialog.PasswordField->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.SSLCertKeyField->echoMode(), QLineEdit::Password);
    // These belong to the SSL row and start disabled because the menu starts at NONE.
    for (QWidget* w : {(QWidget*)dialog.SSLRootCAField, (QWidget*)dialog.SSLCertButton, (QWidget*)dialog.SSLCertKeyField})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(dialog.ConnectButton->isDefault());
}

// The fields are checked in the order host, user, password, and the check stops at the first empty
// one: with all three empty only Hostname is named.
TEST_F(NimbraConnectTest, TheInputCheckNamesTheFirstEmptyRequiredField) {
    const struct {
        QString host, user, password, message;
    } cases[] = {
        {"", "", "", "Please enter a valid value for Hostname field."},
        {"h", "", "pw", "Please enter a valid value for Username field."},
        {"h", "u", "", "Please enter a valid value for Password field."},
        {"h", " ", " ", ""},  // blanks count as filled
    };
    refuseAll = true;
    for (const auto& c : cases) {
        // The fixture lives through all rows, so messages and attempts are cleared to count each
        // row by itself.
        f.ui.asked.clear();
        attempts.clear();
        WNimbraConnect dialog;
        dialog.HostField->setText(c.host);
        dialog.UsernameField->setText(c.user);
        dialog.PasswordField->setText(c.password);
        // SanityCheck shows its message itself, and the click below runs it once more. That is why
        // a failing row expects the same message twice.
        EXPECT_EQ(dialog.SanityCheck(), c.message.isEmpty());
        dialog.ConnectButton->click();
        if (c.message.isEmpty()) {
            ASSERT_EQ(attempts.size(), 1u);
            EXPECT_EQ(attempts[0].password, " ");  // sent unchanged
            EXPECT_EQ(errors(), QStringList({"Refused by the test. | "}));
        } else {
            EXPECT_TRUE(attempts.empty()) << c.message.toStdString();
            EXPECT_EQ(errors(), QStringList({c.message + " | ", c.message + " | "}));
        }
        EXPECT_FALSE(dialog.result);
    }
}

// Port and timeout take the number at the start of the text and ignore the rest: "4430.9" gives
// 4430, "12s" gives 12, "x" gives 0. An empty port is a case of its own and gives the default
// port, not 0. A negative timeout passes through unchanged.
TEST_F(NimbraConnectTest, TheFieldsReachTheConnectionAsTheClientReadsThem) {
    refuseAll = true;
    const struct {
        QString port, timeout, database, token;
        int expectedPort, expectedTimeout;
    } cases[] = {
        {"", "", "", "", NimbraServer::kDefaultPort, 0},  // empty: the client's defaults
        {"1x", "x", "main", "tok", 1, 0},
        {"4430.9", "12s", "", "", 4430, 12},
        {" 81", "-3", "", "", 81, -3},
    };
    for (const auto& c : cases) {
        attempts.clear();
        f.ui.asked.clear();
        WNimbraConnect dialog;
        dialog.HostField->setText("db.example.org");
        dialog.PortField->setText(c.port);
        dialog.TimeoutField->setText(c.timeout);
        dialog.DBNameField->setText(c.database);
        dialog.TokenField->setText(c.token);
        dialog.ConnectButton->click();
        // Ends the test when no attempt was recorded, since attempts[0] is read next.
        ASSERT_EQ(attempts.size(), 1u);
        const Attempt& a = attempts[0];
        EXPECT_EQ(a.port, c.expectedPort) << c.port.toStdString();
        EXPECT_EQ(a.timeout, c.expectedTimeout) << c.timeout.toStdString();
        EXPECT_EQ(a.database, c.database);
        EXPECT_EQ(a.token, c.token);
        EXPECT_EQ(a.host, "db.example.org");
        EXPECT_EQ(a.user, "pekul");
        EXPECT_EQ(a.encryption, 0);
        EXPECT_EQ(errors(), QStringList({"Refused by the test. | "}));
    }
    // A port of letters reads as 0, which the client refuses before it goes out.
    attempts.clear();
    f.ui.asked.clear();
    WNimbraConnect dialog;
    // The host and account keep their filled-in defaults, so the input check passes and the port
    // is what stops the attempt.
    dialog.PortField->setText("abc");
    dialog.ConnectButton->click();
    EXPECT_TRUE(attempts.empty());
    EXPECT_EQ(errors(), QStringList({"The port 0 is not a valid port number (1 to 65535). | "}));
}

// The code is not the row number throughout: row 1, SSL, gives 8, while rows 0, 3, 4 and 5 give
// their own number. Row 2 is missing from the table because it is the separator.
TEST_F(NimbraConnectTest, EachEncryptionRowSetsItsCodeAndOnlySSLPassesTheCertificates) {
    refuseAll = true;
    const struct {
        int row;
        int code;
        bool group;
    } cases[] = {{0, 0, false}, {1, 8, true}, {3, 3, false}, {4, 4, false}, {5, 5, false}};
    for (const auto& c : cases) {
        attempts.clear();
        WNimbraConnect dialog;
        // Files chosen while SSL is selected stay in the fields whatever row follows.
        dialog.EncryptionMenu->setCurrentIndex(1);
        // Used up in the order of the clicks: the first path goes to the root certificate, the
        // second to the client certificate.
        f.ui.fileAnswers = {"/certs/ca.pem", "/certs/me.pem"};
        dialog.SSLRootCAButton->click();
        dialog.SSLCertButton->click();
        dialog.SSLCertKeyField->setText("key-pass");
        dialog.EncryptionMenu->setCurrentIndex(c.row);
        EXPECT_EQ(dialog.SSLRootCAButton->isEnabled(), c.group) << c.row;
        EXPECT_EQ(dialog.SSLCertKeyLabel->isEnabled(), c.group) << c.row;
        EXPECT_EQ(dialog.SSLRootCAField->text(), "/certs/ca.pem");
        dialog.ConnectButton->click();
        ASSERT_EQ(attempts.size(), 1u);
        EXPECT_EQ(attempts[0].encryption, c.code) << c.row;
        // The fields still hold their text on the other rows, so the empty values show that the
        // chosen row, not the field, decides what is sent.
        EXPECT_EQ(attempts[0].root, c.group ? "/certs/ca.pem" : "");
        EXPECT_EQ(attempts[0].certificate, c.group ? "/certs/me.pem" : "");
        EXPECT_EQ(attempts[0].certificatePassword, c.group ? "key-pass" : "");
    }
    // The "-" row is a separator: it cannot be chosen.
    WNimbraConnect dialog;
    auto* model = qobject_cast<QStandardItemModel*>(dialog.EncryptionMenu->model());
    ASSERT_TRUE(model);
    EXPECT_EQ(dialog.EncryptionMenu->count(), 6);
    EXPECT_FALSE(model->item(2)->flags() & Qt::ItemIsSelectable);
    // The separator has no encryption code; -1 stands apart from the codes 0, 3, 4, 5 and 8 used
    // above.
    EXPECT_EQ(WNimbraConnect::EncryptionCode(2), -1);
}

// The cancelled chooser must empty both the visible field and the stored path, or the connection
// could go out with a certificate the dialog no longer shows.
TEST_F(NimbraConnectTest, ACancelledFileChooserForgetsTheEarlierFile) {
    refuseAll = true;
    WNimbraConnect dialog;
    dialog.EncryptionMenu->setCurrentIndex(1);
    f.ui.fileAnswers = {"/certs/ca.pem"};
    dialog.SSLRootCAButton->click();
    EXPECT_EQ(dialog.SSLRootCAFolderItem, "/certs/ca.pem");
    dialog.SSLRootCAButton->click();  // no answer: cancelled
    EXPECT_TRUE(dialog.SSLRootCAField->text().isEmpty());
    EXPECT_TRUE(dialog.SSLRootCAFolderItem.isEmpty());
    dialog.SSLCertKeyField->setText("still passed");
    dialog.ConnectButton->click();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].encryption, 8);
    EXPECT_TRUE(attempts[0].root.isEmpty());
    // The key password does not depend on a file: it is sent for SSL even though no certificate
    // was chosen.
    EXPECT_EQ(attempts[0].certificatePassword, "still passed");
}

// Naming a database skips the list, so one queued answer is enough for the whole connection.
TEST_F(NimbraConnectTest, ADatabaseNameOpensOneMainWindowOnIt) {
    start();
    answerDialog([this](WNimbraConnect& d) { fillServer(d, "second"); });
    EXPECT_TRUE(f.app.ConnectNimbra());
    const auto windows = AppFixture::mainWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->windowTitle(), "second @ 127.0.0.1");
    EXPECT_EQ(windows[0]->kind(), DatabaseWindow::Kind::Server);
    EXPECT_TRUE(windows[0]->mIsOpen);
    auto rs = windows[0]->db->SQLSelect("SELECT what FROM here");
    ASSERT_TRUE(rs);
    // Field numbers start at 1 here: the query has one column, and it is read as field 1.
    EXPECT_EQ(rs->IdxField(1).StringValue(), "second");
    // One dialog, no database list, nothing to report.
    ASSERT_EQ(f.ui.askedOf("dialog").size(), 1u);
    EXPECT_EQ(f.ui.askedOf("dialog")[0].text, "WNimbraConnect");
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(NimbraConnectTest, WithoutANameTheListShowsTheServersDatabasesAndOpensTheChosenOne) {
    start();
    answerDialog([this](WNimbraConnect& d) { fillServer(d); });
    QStringList rows;
    QString heading;
    // Both start at the opposite of what is expected, so a handler that never ran would fail the
    // checks below.
    bool connectEnabledAtFirst = true, dialogHidden = false;
    f.ui.dialogAnswers.push_back([&](QDialog* d) {
        auto* list = dynamic_cast<WDatabaseList*>(d);
        if (!list) return int(QDialog::Rejected);
        for (int i = 0; i < list->dbListbox->count(); ++i) rows << list->dbListbox->item(i)->text();
        heading = list->TitleField->mNames.join(",");
        // Read before a row is selected, because the selection is what enables the button.
        connectEnabledAtFirst = list->ConnectButton->isEnabled();
        // The connection dialog still exists while the list is open, but it must be hidden; it is
        // found among the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = dynamic_cast<WNimbraConnect*>(w)) dialogHidden = c->isHidden();
        // Row 2 is the name with the double quote.
        list->dbListbox->item(2)->setSelected(true);
        EXPECT_TRUE(list->ConnectButton->isEnabled());
        list->ConnectButton->click();
        return list->result();
    });
    EXPECT_TRUE(f.app.ConnectNimbra());
    EXPECT_EQ(rows, QStringList({"main", "second", "we\"ird"}));
    EXPECT_EQ(heading, "Databases on 127.0.0.1");
    EXPECT_FALSE(connectEnabledAtFirst);
    EXPECT_TRUE(dialogHidden);
    const auto windows = AppFixture::mainWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->windowTitle(), "we\"ird @ 127.0.0.1");
    auto rs = windows[0]->db->SQLSelect("SELECT what FROM here");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->IdxField(1).StringValue(), "weird");
    EXPECT_TRUE(errors().isEmpty());
}

// The first row chosen fails on the server, the list stays open with its four rows, and the next
// choice opens a window within the same ConnectNimbra call, which therefore answers true.
TEST_F(NimbraConnectTest, AFailedSwitchKeepsTheListAndAnotherRowStillOpens) {
    start();
    answerDialog([this](WNimbraConnect& d) { fillServer(d); });
    f.ui.dialogAnswers.push_back([&](QDialog* d) {
        auto* list = dynamic_cast<WDatabaseList*>(d);
        if (!list) return int(QDialog::Rejected);
        list->dbListbox->addItem("gone");  // a database the server does not have
        // The server sent three rows, 0 to 2, so the added one is row 3.
        list->dbListbox->item(3)->setSelected(true);
        list->dbListbox_DoubleClick();
        EXPECT_FALSE(list->opened());
        EXPECT_EQ(list->dbListbox->count(), 4);
        list->dbListbox->item(0)->setSelected(true);
        list->dbListbox_DoubleClick();
        return list->result();
    });
    EXPECT_TRUE(f.app.ConnectNimbra());
    const auto messages = f.ui.askedOf("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Unknown database 'gone'.");  // the server's message alone
    ASSERT_EQ(AppFixture::mainWindows().size(), 1);
    EXPECT_EQ(AppFixture::mainWindows()[0]->windowTitle(), "main @ 127.0.0.1");
}

TEST_F(NimbraConnectTest, ACancelledListOpensNothingAndAnswersFalse) {
    start();
    answerDialog([this](WNimbraConnect& d) { fillServer(d); });
    f.ui.dialogAnswers.push_back([&](QDialog* d) {
        auto* list = dynamic_cast<WDatabaseList*>(d);
        if (list) list->CancelButton->click();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(f.app.ConnectNimbra());
    EXPECT_TRUE(AppFixture::mainWindows().isEmpty());
    // The login had already succeeded when the list appeared, so one attempt is recorded although
    // no window opened.
    EXPECT_EQ(attempts.size(), 1u);
    EXPECT_TRUE(errors().isEmpty());
}

// No server is started: neither way out of the dialog may reach the transport factory.
TEST_F(NimbraConnectTest, CancelAndTheCloseBoxAnswerFalse) {
    f.ui.dialogAnswers.push_back([](QDialog* d) {
        static_cast<WNimbraConnect*>(d)->CancelButton->click();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(f.app.ConnectNimbra());
    f.ui.dialogAnswers.push_back([](QDialog* d) {
        d->close();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(f.app.ConnectNimbra());
    EXPECT_TRUE(attempts.empty());
}

TEST_F(NimbraConnectTest, AWrongPasswordShowsTheServersMessageAndTheDialogStays) {
    start();
    int press = 0;
    answerDialog(
        [&](WNimbraConnect& d) {
            fillServer(d, "main");
            // Overrides the right password that fillServer has just entered, on the first press
            // only; the second press goes out with the right one.
            if (++press == 1) d.PasswordField->setText("wrong");
        },
        2);
    EXPECT_TRUE(f.app.ConnectNimbra());
    EXPECT_EQ(press, 2);
    EXPECT_EQ(errors(), QStringList({"Access denied for user 'pekul'. | "}));
    EXPECT_EQ(attempts.size(), 2u);  // a fresh connection for the second press
    EXPECT_EQ(AppFixture::mainWindows().size(), 1);
}

// The server gets a certificate and key of its own here, and row 5 of the menu has code 5, so the
// connection has to succeed over TLS.
TEST_F(NimbraConnectTest, AES256ConnectsWithCode5) {
    NimbraTestServer::Options o;
    o.certificateFile = tls("server.pem");
    o.keyFile = tls("server-key.pem");
    start(o);
    // The test CA stands in for the system's trust store (the dialog passes no
    // certificate for the AES rows).
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.setCaCertificates(QSslCertificate::fromPath(tls("ca.pem")));
    QSslConfiguration::setDefaultConfiguration(trusting);
    answerDialog([this](WNimbraConnect& d) {
        fillServer(d, "main");
        d.EncryptionMenu->setCurrentIndex(5);
    });
    const bool connected = f.app.ConnectNimbra();
    // The default configuration belongs to the whole process, so it is put back right after the
    // connection and before the checks: a failing ASSERT leaves the test at once and would pass
    // the changed trust on to later tests.
    QSslConfiguration::setDefaultConfiguration(saved);
    EXPECT_TRUE(connected) << errors().join("\n").toStdString();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].encryption, 5);
    ASSERT_EQ(AppFixture::mainWindows().size(), 1);
    EXPECT_TRUE(AppFixture::mainWindows()[0]->db->IsConnected());
}

TEST_F(NimbraConnectTest, NothingOfTheAccountIsWritten) {
    start();
    answerDialog([this](WNimbraConnect& d) {
        fillServer(d, "main");
        d.UsernameField->setText("pekul");
    });
    ASSERT_TRUE(f.app.ConnectNimbra());
    AppFixture::closeMainWindows();
    // The preferences are closed before the file is opened and its raw bytes are searched.
    Pref::Close();
    QFile file(f.home.prefFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains(kPassword.toUtf8()));
    // Covers the setting names as well, so an entry with an empty or altered value would also be
    // found.
    EXPECT_FALSE(bytes.contains("NIMBRA_"));
}
