// What goes wrong: refused logins, unknown databases, stalled and dropping servers,
// malformed answers, and a server that is handed hostile bytes.

#include "NimbraFixture.h"

#include "platform/db/NimbraWire.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

using NimbraFailure = NimbraFixture;

TEST_F(NimbraFailure, RefusedLoginsShowTheServersMessageOnly) {
    NimbraTestServer::Options o;
    o.token = "tok-1";
    startServer(o);
    const struct {
        const char* user;
        const char* password;
        const char* token;
    } cases[] = {
        {"pekul", "wrong-Pass", "tok-1"},
        {"someone", "s3cret-Pass", "tok-1"},
        {"pekul", "s3cret-Pass", "tok-2"},
        {"pekul", "", "tok-1"},
    };
    for (const auto& c : cases) {
        auto db = client();
        db->UserName = c.user;
        db->Password = c.password;
        db->Token = c.token;
        EXPECT_FALSE(db->Connect()) << c.user << " " << c.password;
        EXPECT_FALSE(db->IsConnected());
        EXPECT_EQ(db->ErrorCode(), 23);
        EXPECT_EQ(db->ErrorMessage(), QStringLiteral("Access denied for user '%1'.").arg(c.user));
        EXPECT_EQ(mServer->lastToken(), c.token);
    }
    auto db = client();
    db->Token = "tok-1";
    EXPECT_TRUE(db->Connect()) << db->ErrorMessage().toStdString();
}

TEST_F(NimbraFailure, UnknownDatabaseIsRefused) {
    startServer();
    auto db = client("nope");
    EXPECT_FALSE(db->Connect());
    EXPECT_EQ(db->ErrorCode(), 14);
    EXPECT_EQ(db->ErrorMessage(), "Unknown database 'nope'.") << db->ErrorMessage().toStdString();
    EXPECT_FALSE(db->IsConnected());
}

TEST_F(NimbraFailure, NobodyListening) {
    quint16 port = 0;
    {
        QTcpServer probe;  // a port that was free a moment ago
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    NimbraServer db;
    db.Host = "127.0.0.1";
    db.Port = port;
    db.Password = "s3cret-Pass";
    EXPECT_FALSE(db.Connect());
    EXPECT_EQ(db.ErrorCode(), 14);
    EXPECT_TRUE(db.ErrorMessage().startsWith(QStringLiteral("Unable to connect to 127.0.0.1:%1: ").arg(port)))
        << db.ErrorMessage().toStdString();
    EXPECT_FALSE(db.ErrorMessage().contains("s3cret"));
}

// How long the waits last is a goal of bench/timeouts.cpp; here, that the time-out ended
// them: its message, after the request had reached the server.
TEST_F(NimbraFailure, StalledServerTimesOutAndTheConnectionCloses) {
    startServer();
    auto db = connected();
    mServer->setStalled(true);
    db->Close();
    db->Timeout = 1;  // taken when connecting
    EXPECT_FALSE(db->Connect());  // no greeting comes
    EXPECT_EQ(db->ErrorCode(), 10);
    EXPECT_EQ(db->ErrorMessage(), "The server did not answer within 1 second; the connection was closed.");

    mServer->setStalled(false);
    ASSERT_TRUE(db->Connect());
    mServer->setStalled(true);
    const qsizetype before = mServer->receivedBytes().size();
    EXPECT_EQ(db->SQLSelect("SELECT 1"), nullptr);
    EXPECT_EQ(db->ErrorMessage(), "The server did not answer within 1 second; the connection was closed.");
    EXPECT_TRUE(mServer->receivedBytes().mid(before).contains("SELECT 1")) << "sent, then waited for";
    EXPECT_FALSE(db->IsConnected());
    db->SQLExecute("SELECT 1");
    EXPECT_EQ(db->ErrorCode(), 21);
}

// A server that takes the connection and says nothing would hold Connect for the whole
// time-out; a cancel check ends the wait at once.
TEST_F(NimbraFailure, ConnectingToAServerThatDoesNotAnswerCanBeCancelled) {
    startServer();
    mServer->setStalled(true);
    auto db = client();
    db->Timeout = 30;
    int asked = 0;
    db->ConnectCancelled = [&asked] { return ++asked >= 5; };
    EXPECT_FALSE(db->Connect());
    EXPECT_EQ(asked, 5) << "the wait ended at the check that said so";
    EXPECT_EQ(db->ErrorCode(), 9);
    EXPECT_EQ(db->ErrorMessage(), "Connecting was cancelled.");
    EXPECT_FALSE(db->IsConnected());

    // A check that lets it go on is asked only while connecting; the connection then
    // behaves as any other.
    mServer->setStalled(false);
    asked = 0;
    db->ConnectCancelled = [&asked] { return ++asked < 0; };
    ASSERT_TRUE(db->Connect()) << db->ErrorMessage().toStdString();
    const int whileConnecting = asked;
    auto rs = db->SQLSelect("SELECT count(*) FROM big");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 20000);
    EXPECT_EQ(asked, whileConnecting);

    // Stalled after the login: a request times out as before, without asking.
    db->Timeout = 1;
    db->Close();
    ASSERT_TRUE(db->Connect());
    mServer->setStalled(true);
    const int beforeRequest = asked;
    EXPECT_EQ(db->SQLSelect("SELECT 1"), nullptr);
    EXPECT_EQ(db->ErrorCode(), 10);
    EXPECT_EQ(asked, beforeRequest);
}

TEST_F(NimbraFailure, ServerDroppingMidResultLeavesTheRowsBefore) {
    startServerWithBatches(10);
    auto db = connected();
    mServer->dropAfterRows(25);
    auto rs = db->SQLSelect("SELECT n FROM big ORDER BY n");
    ASSERT_TRUE(rs);
    EXPECT_FALSE(db->Error());
    EXPECT_EQ(rs->RecordCount(), 25);
    EXPECT_TRUE(rs->Error());
    EXPECT_EQ(rs->ErrorMessage(), "The server closed the connection.");
    ASSERT_TRUE(rs->GoToRow(25));
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 25);
    EXPECT_TRUE(db->Error());  // the connection says what happened
    EXPECT_EQ(db->ErrorCode(), 10);
    EXPECT_EQ(db->ErrorMessage(), "The server closed the connection.");
    EXPECT_FALSE(db->IsConnected());
}

TEST_F(NimbraFailure, MalformedAnswersCloseTheConnection) {
    QByteArray wrongId, unexpected;
    NimbraWire::encodeFrame(QJsonObject{{"type", "done"}, {"id", 999}}, wrongId);
    NimbraWire::encodeFrame(QJsonObject{{"type", "rows"}, {"id", 2}, {"rows", "x"}}, unexpected);
    const struct {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {QByteArray::fromHex("7fffffff"), "The server sent a message of 2147483647 bytes, over the limit of 64 MB; the connection was closed."},
        {QByteArray::fromHex("00000003") + "abc", "The server sent a message that is not a JSON object; the connection was closed."},
        {wrongId, "The server answered out of turn; the connection was closed."},
        {unexpected, "The server sent a malformed result; the connection was closed."},
    };
    startServer();
    for (const auto& c : cases) {
        auto db = connected();
        mServer->sendRawNext(c.bytes);
        EXPECT_EQ(db->SQLSelect("SELECT 1"), nullptr);
        EXPECT_EQ(db->ErrorCode(), 15);
        EXPECT_EQ(db->ErrorMessage(), c.message);
        EXPECT_FALSE(db->IsConnected());
    }
    mServer->sendRawNext(QByteArray::fromHex("00000002") + "{}");  // in place of the greeting
    auto db = client();
    EXPECT_FALSE(db->Connect());
    EXPECT_EQ(db->ErrorMessage(), QStringLiteral("The server at 127.0.0.1:%1 does not speak the Nimbra protocol.").arg(mServer->port()));
}

// The server's side: a client that skips the login or sends nonsense is cut off.
TEST_F(NimbraFailure, ServerRefusesRequestsBeforeTheLoginAndBadFrames) {
    startServer();
    auto talk = [this](const QByteArray& bytes) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, mServer->port());
        EXPECT_TRUE(socket.waitForConnected(5000));
        socket.write(bytes);
        socket.waitForBytesWritten(5000);
        QByteArray answer;
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000)) answer += socket.readAll();
        answer += socket.readAll();
        EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);  // the server hung up
        return answer;
    };
    QByteArray execute;
    NimbraWire::encodeFrame(QJsonObject{{"type", "execute"}, {"id", 1}, {"sql", "DELETE FROM big"}}, execute);
    EXPECT_TRUE(talk(execute).contains("Log in first."));
    talk(QByteArray::fromHex("05000000"));
    talk(QByteArray::fromHex("00000004") + "nope");
    SQLite3Database local(mMainFile);
    ASSERT_TRUE(local.Connect());
    EXPECT_EQ(local.SQLSelect("SELECT count(*) FROM big")->IdxField(1).IntegerValue(), 20000);
}

}  // namespace
