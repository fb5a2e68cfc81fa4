#pragma once
// One client's session on the test server: login, then requests answered one by one
// (platform/db/NimbraProtocol.md). Lives on the server's thread.
//
// States: Greeting (challenge sent, waiting for hello) -> Ready -> gone. Any bad frame, an
// unknown request or a request before the login ends the session. Result cursors are
// live SQLite statements, at most NimbraWire::kMaxCursors; they die with the session or
// when it switches databases.

#include "tests/support/NimbraTestServer.h"

#include "platform/db/NimbraWire.h"

#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <atomic>
#include <map>
#include <memory>

class QTcpSocket;
class SQLite3Database;
class SQLite3VM;

struct NimbraTestServer::Shared {
    Options options;
    std::atomic<bool> stalled{false};
    std::atomic<long long> dropAfter{-1};
    std::atomic<bool> endless{false};
    std::atomic<int> sessions{0};
    std::atomic<int> cursors{0};
    QMutex mutex;
    QByteArray raw;       // sent in place of the next message
    QByteArray received;  // every byte the sessions read, after TLS
    QString lastToken;
};

class NimbraTestSession : public QObject {
public:
    NimbraTestSession(QTcpSocket* socket, NimbraTestServer::Shared& shared, QObject* parent);
    ~NimbraTestSession() override;

private:
    struct Cursor {
        std::unique_ptr<SQLite3VM> vm;
        int pendingCode = 0;  // a step failed after rows that went out first
        QString pendingMessage;
    };

    void greet();
    void readable();
    void handle(const QJsonObject& request);
    void login(qint64 id, const QJsonObject& request);
    void execute(qint64 id, const QJsonObject& request);
    void fetch(qint64 id, const QJsonObject& request);
    void prepare(qint64 id, const QJsonObject& request);
    void databases(qint64 id);
    void use(qint64 id, const QJsonObject& request);

    bool runToEnd(SQLite3VM& vm, qint64 id);
    void sendRows(qint64 id, qint64 cursorId, Cursor& cursor, bool withColumns);
    void releaseCursors(const QJsonObject& request);
    void closeCursor(qint64 cursorId);
    void closeAllCursors();
    std::unique_ptr<SQLite3Database> openDatabase(const QString& name) const;
    bool inTransaction() const;

    void reply(QJsonObject message);
    void fail(qint64 id, int code, const QString& message);
    void cutOff();
    void endSession();

    QTcpSocket* mSocket;
    NimbraTestServer::Shared& mShared;
    NimbraWire::FrameReader mReader;
    QByteArray mNonce;
    bool mLoggedIn = false;
    int mVersion = 0;
    std::unique_ptr<SQLite3Database> mDb;
    std::map<qint64, Cursor> mCursors;
    qint64 mNextCursor = 1;
    long long mRowsSent = 0;
    bool mEnded = false;
};
