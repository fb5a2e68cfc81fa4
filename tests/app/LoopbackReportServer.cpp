/*
 * Plays the report web server over TLS on the local machine and records what a client posts.
 * Incoming bytes gather in a buffer per socket until headers and body are complete; then the
 * request's parts go into the public fields, the counter rises, and the current mode decides the
 * reply. All of it runs from Qt signals, so a test must let the event loop turn, as waitFor does,
 * before it reads the fields. They hold the latest request only.
 */
#include "tests/app/LoopbackReportServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTest>
#include <QUrl>

#include "tests/support/TestSupport.h"

namespace {
QByteArray readFixture(const QString& name) {
    QFile f(QString::fromUtf8(TABLORIA_TEST_DATA) + QStringLiteral("/tls/") + name);
    // A missing fixture gives empty bytes and no error here; it shows later as a failed handshake.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}
}  // namespace

LoopbackReportServer::LoopbackReportServer(Certificate certificate) {
    const QString name = certificate == Certificate::Trusted ? QStringLiteral("server") : QStringLiteral("other");
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(readFixture(name + QStringLiteral(".pem"))));
    config.setPrivateKey(QSslKey(readFixture(name + QStringLiteral("-key.pem")), QSsl::Ec));
    // The client is not asked for a certificate of its own.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    mServer.setSslConfiguration(config);
    connect(&mServer, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (mServer.hasPendingConnections()) {
            auto* socket = static_cast<QSslSocket*>(mServer.nextPendingConnection());
            socket->setParent(this);
            connect(socket, &QSslSocket::readyRead, this, [this, socket] { socket_ReadyRead(socket); });
            // Data may have arrived before readyRead was connected, and no signal would come for
            // it. With nothing to read, the call returns at the missing header end.
            socket_ReadyRead(socket);
        }
    });
    // No port is given, so the system picks a free one, which address() reads back.
    mServer.listen(QHostAddress::LocalHost);
}

QString LoopbackReportServer::address() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(mServer.serverPort());
}

QSslConfiguration LoopbackReportServer::trustingClient() {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(QSslCertificate::fromData(readFixture(QStringLiteral("ca.pem"))));
    return config;
}

QMap<QString, QString> LoopbackReportServer::formFields(const QByteArray& body) {
    QMap<QString, QString> fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // A piece without "=" is skipped, and a repeated name keeps its last value. A "+" stays a
        // plus, because only %XX groups are decoded.
        if (eq < 0) continue;
        fields.insert(QUrl::fromPercentEncoding(pair.left(eq)), QUrl::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return fields;
}

// Collects the request until its body is complete, then records and answers it.
void LoopbackReportServer::socket_ReadyRead(QSslSocket* socket) {
    QByteArray& buffer = mBuffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    qsizetype length = 0;
    QByteArray type;
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray header = line.left(colon).trimmed().toLower();
        if (header == "content-length") length = line.mid(colon + 1).trimmed().toLongLong();
        if (header == "content-type") type = line.mid(colon + 1).trimmed();
    }
    // The 4 is the blank line's "\r\n\r\n". With end at 100 and a length of 20, the request is
    // complete at 124 bytes; until then the next readyRead adds more.
    if (buffer.size() < end + 4 + length) return;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    method = requestLine.value(0);
    path = requestLine.value(1);
    contentType = type;
    body = buffer.mid(end + 4, length);
    ++requests;
    // This ends the life of the entry that buffer refers to, so everything needed from it must be
    // copied out before.
    mBuffers.remove(socket);
    answer(socket);
}

void LoopbackReportServer::answer(QSslSocket* socket) {
    switch (mode) {
    case Mode::Stall:
        // The socket stays open with no reply, so the client is left waiting.
        return;
    case Mode::Drop:
        // Headers that promise more than ever comes.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial");
        socket->disconnectFromHost();
        return;
    case Mode::Answer:
        // The stated length of 2 matches the body "ok"; change both together.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) +
                      "\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        socket->disconnectFromHost();
        return;
    }
}

bool waitFor(const std::function<bool()>& condition, int milliseconds) {
    return QTest::qWaitFor(condition, milliseconds);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const QString& value)
    : mName(name), mWasSet(qEnvironmentVariableIsSet(name)), mOld(qgetenv(name)) {
    // A null value removes the variable, while an empty one sets it to empty text.
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value.toUtf8());
}

ScopedEnvironment::~ScopedEnvironment() {
    // The flag is needed because qgetenv gives empty bytes both for an unset variable and for an
    // empty one.
    if (mWasSet) qputenv(mName, mOld);
    else qunsetenv(mName);
}
