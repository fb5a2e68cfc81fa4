#pragma once
// A loopback HTTPS server for the report tests: it takes one request at a time, records
// it, and answers as told (a status), stalls (reads the request and never answers) or
// drops the connection in the middle of its answer. Its certificate is the test CA's
// server certificate for 127.0.0.1 (tests/app/data/tls), or the untrusted one.
//
// waitFor runs the event loop until a condition holds (or the time is up), so tests never
// block.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QString>
#include <functional>

class QSslSocket;

class LoopbackReportServer : public QObject {
public:
    enum class Mode { Answer, Stall, Drop };
    enum class Certificate { Trusted, Untrusted };

    explicit LoopbackReportServer(Certificate certificate = Certificate::Trusted);

    // "https://127.0.0.1:<port>"
    QString address() const;
    // A client configuration that trusts the test CA only.
    static QSslConfiguration trustingClient();
    // name -> value of an application/x-www-form-urlencoded body.
    static QMap<QString, QString> formFields(const QByteArray& body);

    Mode mode = Mode::Answer;
    int status = 200;

    int requests = 0;
    QByteArray method, path, contentType, body;

private:
    void socket_ReadyRead(QSslSocket* socket);
    void answer(QSslSocket* socket);

    QSslServer mServer;
    QMap<QSslSocket*, QByteArray> mBuffers;
};

bool waitFor(const std::function<bool()>& condition, int milliseconds = 10000);

// Sets an environment variable for the life of the object, then puts the old state back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QString& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* mName;
    bool mWasSet;
    QByteArray mOld;
};
