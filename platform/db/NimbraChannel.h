#pragma once
// NimbraChannel: one connection to a Nimbra server, spoken synchronously on the calling
// thread (NimbraProtocol.md).
//
// The socket is used only through Qt's waitFor... calls, each bounded by a deadline, so no
// event loop runs inside a request and nothing re-enters the caller. Between requests the
// thread's own event loop may read what the server sends (only a closing connection, as
// the server never speaks unasked); the next request notices.
//
// Connecting (the socket, the greeting and the login) can be made cancellable by giving a
// cancel check: then, and only until stopPolling(), the waits run the thread's event loop
// in short steps (a blocking connect cannot be resumed once cut short) and ask the check
// between them; a check that answers true ends the wait as "cancelled" (kInterrupt).
//
// A stop check (setStopCheck, the owner's Escape) makes the waits of a request short: it is
// asked between them, and a true answer ends the wait with code 9 ("interrupted") while the
// connection stays open. The reply that was still to come is read and dropped before the
// next request (a result cursor it opened is released), so the conversation stays in step.
//
// States: Open -> Closed. It closes when the owner says so (close(), polite), or breaks:
// a time-out, a dropped connection or a malformed message. A break is reported once to
// Lost and kept in closedReason(); every later request fails with it at once.
//
// Shared by the transport, its record sets' row sources and compiled statements
// (std::shared_ptr), so a record set that outlives its connection finds a Closed channel
// instead of a dangling one. Not thread-safe: it belongs to the thread that opened it.

#include "platform/db/NimbraWire.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAbstractSocket;
class QTcpSocket;

struct NimbraError {
    int code = 0;
    QString message;
};

struct NimbraConnectSettings {
    QString host;
    int port = 0;
    int encryption = 0;
    int timeoutSeconds = 0;        // 0 or less: kDefaultTimeout
    QString rootCertificate;       // PEM text or file path
    QString sslCertificate;        // PEM text or file path
    QString sslCertificatePassword;
    // Asked between short waits while connecting; true cancels (see the header comment).
    std::function<bool()> cancelled;
    static constexpr int kDefaultTimeout = 30;
    int seconds() const { return timeoutSeconds > 0 ? timeoutSeconds : kDefaultTimeout; }
    QDeadlineTimer deadline() const { return QDeadlineTimer(qint64(seconds()) * 1000); }
};

class NimbraChannel {
public:
    // Connects (TCP, TLS when asked) and reads the server's challenge by the deadline.
    // nullptr and error on failure.
    static std::shared_ptr<NimbraChannel> open(const NimbraConnectSettings& settings, QDeadlineTimer deadline,
                                               NimbraError& error);
    ~NimbraChannel();
    NimbraChannel(const NimbraChannel&) = delete;
    NimbraChannel& operator=(const NimbraChannel&) = delete;

    const QJsonObject& challenge() const { return mChallenge; }
    QDeadlineTimer newDeadline() const;

    // Sends request (with its id and the cursors waiting for release) and reads its reply,
    // by the deadline (newDeadline() when none is given). False with error for an error
    // reply (the channel stays open) or a break (the channel is closed, Lost was told).
    bool request(QJsonObject request, QJsonObject& reply, NimbraError& error,
                 QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    bool isOpen() const { return mSocket != nullptr; }
    // Says goodbye and closes; does nothing once closed.
    void close();
    // Why the channel is closed ("The connection is closed." after close()).
    NimbraError closedReason() const { return mClosedReason; }
    // Ends the cancellable waits of connecting: from now on every wait blocks, unless a stop
    // check is set.
    void stopPolling() { mCancelled = nullptr; }
    // Asked between short waits for a reply, and by result readers between fetches; an empty
    // check removes it.
    void setStopCheck(std::function<bool()> check) { mStopCheck = std::move(check); }
    // The stop check's answer now (false without one).
    bool stopAsked();

    // The server will finalize cursor with the next request.
    void releaseCursor(qint64 cursor);
    // Whether the session was inside a transaction after the last reply that said so.
    bool inTransaction() const { return mInTransaction; }
    // Counts the session's database switches; a cursor of an older one is gone.
    int generation() const { return mGeneration; }
    void nextGeneration() { ++mGeneration; }

    // Closes the channel as broken: error and closedReason() become code and message, and
    // Lost is told. Answers false, for the caller to pass on.
    bool breakOff(int code, const QString& message, NimbraError& error);

    std::function<void(const NimbraError&)> Lost;

private:
    enum class Wait { Connected, Encrypted, Written, Readable };

    NimbraChannel() = default;
    // Waits by the deadline until what has happened; false when it has not (the socket
    // failed, the deadline passed, or the cancel check said so: mWasCancelled).
    bool waitFor(QAbstractSocket& socket, Wait what, QDeadlineTimer deadline);
    bool pollFor(QAbstractSocket& socket, Wait what, QDeadlineTimer deadline);
    bool connectSocket(const NimbraConnectSettings& settings, QDeadlineTimer deadline, NimbraError& error);
    bool send(const QByteArray& frame, QDeadlineTimer deadline, NimbraError& error);
    bool receive(QJsonObject& message, QDeadlineTimer deadline, NimbraError& error);
    // Reads and drops the reply of a request given up by a stop; false when the channel broke
    // or the stop was asked again meanwhile.
    bool dropAbandonedReply(QDeadlineTimer deadline, NimbraError& error);
    bool waitFailed(QDeadlineTimer deadline, NimbraError& error);

    std::unique_ptr<QTcpSocket> mSocket;
    NimbraWire::FrameReader mReader;
    QJsonObject mChallenge;
    int mTimeoutSeconds = NimbraConnectSettings::kDefaultTimeout;
    qint64 mNextId = 1;
    std::vector<qint64> mReleased;
    bool mInTransaction = false;
    int mGeneration = 0;
    NimbraError mClosedReason;
    std::function<bool()> mCancelled;
    bool mWasCancelled = false;
    std::function<bool()> mStopCheck;
    bool mWasStopped = false;   // the last wait ended by the stop check
    qint64 mAbandoned = 0;      // the id of a request whose reply is still to come
    bool mInRequest = false;
};
