/*
 * Runs a TCP listener in the event loop of its own thread and gives each accepted connection to a
 * session, while the test thread steers and observes through one Shared object. The options are
 * stored there before the thread exists, and start() returns only once listening has succeeded or
 * failed. After that the two threads meet in Shared, whose mutex is held here for the raw bytes,
 * the last token and the received bytes.
 */
#include "tests/support/NimbraTestServer.h"

#include "tests/support/NimbraTestSession.h"
#include "platform/db/NimbraServer.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QSemaphore>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

namespace {

using TestSupport::readFile;

// Accepts connections and gives each a session; TLS when a certificate was given.
class Listener final : public QTcpServer {
public:
    explicit Listener(NimbraTestServer::Shared& shared) : mShared(shared) {
        const auto& o = shared.options;
        if (o.certificateFile.isEmpty()) return;
        mTls = QSslConfiguration::defaultConfiguration();
        mTls.setProtocol(QSsl::TlsV1_2OrLater);
        mTls.setLocalCertificateChain(QSslCertificate::fromData(readFile(o.certificateFile), QSsl::Pem));
        // The key is parsed as an elliptic-curve key, so the key file has to hold one.
        mTls.setPrivateKey(QSslKey(readFile(o.keyFile), QSsl::Ec, QSsl::Pem));
        if (o.clientCaFile.isEmpty()) {
            mTls.setPeerVerifyMode(QSslSocket::VerifyNone);
        } else {
            // With VerifyPeer the handshake fails unless the client shows a certificate that
            // chains to the given CA.
            mTls.setPeerVerifyMode(QSslSocket::VerifyPeer);
            mTls.setCaCertificates(QSslCertificate::fromData(readFile(o.clientCaFile), QSsl::Pem));
        }
        mUseTls = true;
    }

protected:
    // Replaces QTcpServer's own handling, so nothing reaches nextPendingConnection(); the session
    // gets the socket directly.
    void incomingConnection(qintptr descriptor) override {
        if (!mUseTls) {
            auto* socket = new QTcpSocket;
            socket->setSocketDescriptor(descriptor);
            new NimbraTestSession(socket, mShared, this);
            return;
        }
        auto* socket = new QSslSocket;
        socket->setSocketDescriptor(descriptor);
        // The configuration has to be in place before encryption starts, as the handshake takes
        // the certificate and key from it.
        socket->setSslConfiguration(mTls);
        socket->startServerEncryption();
        new NimbraTestSession(socket, mShared, this);  // its greeting waits for the handshake
    }

private:
    NimbraTestServer::Shared& mShared;
    QSslConfiguration mTls;
    bool mUseTls = false;
};

}  // namespace

class NimbraTestServer::Thread final : public QThread {
public:
    explicit Thread(Shared& shared) : mShared(shared) {}
    quint16 port = 0;
    QString error;
    QSemaphore ready;

protected:
    void run() override {
        // Built inside run() so that it belongs to this thread and its connections are handled by
        // the loop below, not by the test thread's.
        Listener listener(mShared);
        if (listener.listen(QHostAddress::LocalHost, 0)) port = listener.serverPort();
        else error = listener.errorString();
        // Released on failure too, or start() would wait for good; port and error are written
        // before it, so the test thread can read them afterwards.
        ready.release();
        // Without a port there is nothing to serve: run() ends at once and the destructor's wait()
        // has no loop to stop.
        if (port) exec();
    }

private:
    Shared& mShared;
};

NimbraTestServer::NimbraTestServer(Options options) : mShared(std::make_unique<Shared>()) {
    mShared->options = std::move(options);
}

NimbraTestServer::~NimbraTestServer() {
    if (!mThread) return;
    // The loop must have ended before the members go, since the listener on that thread holds a
    // reference to Shared.
    mThread->quit();
    mThread->wait();
}

bool NimbraTestServer::start() {
    mThread = std::make_unique<Thread>(*mShared);
    mThread->start();
    mThread->ready.acquire();
    return mThread->port != 0;
}

quint16 NimbraTestServer::port() const { return mThread ? mThread->port : 0; }
QString NimbraTestServer::errorString() const { return mThread ? mThread->error : QString(); }

void NimbraTestServer::aim(NimbraServer& client, const QString& database, int timeout) const {
    // Takes the port as it is now, which is 0 before a successful start(), so start the server
    // first.
    client.Host = QStringLiteral("127.0.0.1");
    client.Port = port();
    client.UserName = mShared->options.user;
    client.Password = mShared->options.password;
    client.DatabaseName = database;
    client.Timeout = timeout;
}

void NimbraTestServer::setStalled(bool on) { mShared->stalled = on; }
void NimbraTestServer::dropAfterRows(long long n) { mShared->dropAfter = n; }
void NimbraTestServer::setEndlessResults(bool on) { mShared->endless = on; }

void NimbraTestServer::sendRawNext(const QByteArray& bytes) {
    // A second call before the bytes are used replaces the earlier ones; they do not queue up.
    QMutexLocker lock(&mShared->mutex);
    mShared->raw = bytes;
}

int NimbraTestServer::sessionsOpened() const { return mShared->sessions; }
int NimbraTestServer::openCursors() const { return mShared->cursors; }

QString NimbraTestServer::lastToken() const {
    QMutexLocker lock(&mShared->mutex);
    return mShared->lastToken;
}

QByteArray NimbraTestServer::receivedBytes() const {
    // The copy is made under the lock, so the caller's bytes stay as they were while the server
    // reads on.
    QMutexLocker lock(&mShared->mutex);
    return mShared->received;
}
