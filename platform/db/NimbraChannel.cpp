/*
 * Carries JSON messages over one TCP or TLS socket, one request at a time, each answer matched to
 * its request by id. Opening connects and reads the server's challenge; after that a request is
 * framed, sent whole, and its answer read through the frame reader. Waits either block or, when
 * the settings bring a cancel check, run the thread's events. A broken wait or a protocol error
 * drops the socket and keeps the reason for later requests, while a stopped read keeps the socket
 * and leaves an answer owed, which the next request reads and discards before sending.
 */
#include "platform/db/NimbraChannel.h"

#include "platform/db/NimbraTls.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QJsonArray>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

using namespace NimbraWire;

namespace {
// Milliseconds left for one waitFor... call; at least 1, so that an expired deadline
// still polls once instead of waiting without end (-1).
int msLeft(QDeadlineTimer deadline) {
    const qint64 ms = deadline.remainingTime();
    if (ms < 0) return 1000;  // never expires (not used by the channel itself)
    // The upper bound, one day or 86,400,000 ms, keeps the cast within int.
    return int(std::clamp<qint64>(ms, 1, 24 * 3600 * 1000));
}

QString seconds(int n) { return n == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(n); }

const QString kCancelled = QStringLiteral("Connecting was cancelled.");
// The engine's own words for a statement stopped by the user.
const QString kInterrupted = QStringLiteral("interrupted");
// The longest sleep between two looks at the cancel check (pollFor) or the stop check (receive).
constexpr int kPollMs = 50;

// Bytes the socket has still to send (for TLS, also those it has encrypted).
bool writing(QAbstractSocket& socket) {
    auto* ssl = qobject_cast<QSslSocket*>(&socket);
    return socket.bytesToWrite() > 0 || (ssl && ssl->encryptedBytesToWrite() > 0);
}
}  // namespace

std::shared_ptr<NimbraChannel> NimbraChannel::open(const NimbraConnectSettings& settings, QDeadlineTimer deadline,
                                                   NimbraError& error) {
    std::shared_ptr<NimbraChannel> channel(new NimbraChannel);
    channel->mTimeoutSeconds = settings.seconds();
    // Set before connecting, because waitFor picks its way of waiting by it.
    channel->mCancelled = settings.cancelled;
    if (!channel->connectSocket(settings, deadline, error)) return nullptr;
    if (!channel->receive(channel->mChallenge, deadline, error)) return nullptr;
    if (channel->mChallenge.value(QLatin1String("type")).toString() != QLatin1String("challenge")) {
        channel->breakOff(kProtocol, QStringLiteral("The server at %1:%2 does not speak the Nimbra protocol.")
                                         .arg(settings.host).arg(settings.port), error);
        return nullptr;
    }
    return channel;
}

NimbraChannel::~NimbraChannel() { close(); }

// Widened before the multiplication, so a large number of seconds cannot overflow int.
QDeadlineTimer NimbraChannel::newDeadline() const { return QDeadlineTimer(qint64(mTimeoutSeconds) * 1000); }

bool NimbraChannel::waitFor(QAbstractSocket& socket, Wait what, QDeadlineTimer deadline) {
    if (mCancelled) return pollFor(socket, what, deadline);
    switch (what) {
    case Wait::Connected: return socket.waitForConnected(msLeft(deadline));
    case Wait::Encrypted: return static_cast<QSslSocket&>(socket).waitForEncrypted(msLeft(deadline));
    case Wait::Written: return socket.waitForBytesWritten(msLeft(deadline));
    case Wait::Readable: return socket.waitForReadyRead(msLeft(deadline));
    }
    return false;
}

// Waits by running the thread's events, so the program stays responsive and the cancel check is
// asked between them. The goal is tested first: bytes that arrived just before the server closed,
// or as the deadline passed, still count as success.
bool NimbraChannel::pollFor(QAbstractSocket& socket, Wait what, QDeadlineTimer deadline) {
    auto done = [&] {
        switch (what) {
        case Wait::Connected: return socket.state() == QAbstractSocket::ConnectedState;
        case Wait::Encrypted: return static_cast<QSslSocket&>(socket).isEncrypted();
        case Wait::Written: return !writing(socket);
        case Wait::Readable: return socket.bytesAvailable() > 0;
        }
        return false;
    };
    QTimer tick;  // wakes the loop when nothing else does
    tick.start(kPollMs);
    while (!done()) {
        if (socket.state() == QAbstractSocket::UnconnectedState || deadline.hasExpired()) return false;
        if (mCancelled()) {
            // Lets the callers tell a cancelled wait from a time-out or a lost connection, since
            // all of them return false here.
            mWasCancelled = true;
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool NimbraChannel::connectSocket(const NimbraConnectSettings& s, QDeadlineTimer deadline, NimbraError& error) {
    const QString where = QStringLiteral("%1:%2").arg(s.host).arg(s.port);
    auto failed = [&](QTcpSocket& socket, const QString& message, int code = kCantOpen) {
        socket.abort();
        error = {code, message};
        return false;
    };
    // The cancel is looked at first: a cancelled connection has not connected either, and would
    // otherwise be reported as a network error.
    auto unreachable = [&](QTcpSocket& socket) {
        if (mWasCancelled) return failed(socket, kCancelled, kInterrupt);
        if (deadline.hasExpired() || socket.error() == QAbstractSocket::SocketTimeoutError)
            return failed(socket, QStringLiteral("Unable to connect to %1: no answer within %2.").arg(where, seconds(mTimeoutSeconds)));
        return failed(socket, QStringLiteral("Unable to connect to %1: %2.").arg(where, socket.errorString()));
    };
    if (s.encryption == 0) {
        // The socket becomes mSocket only once connected, so after a failure the destructor's
        // close() finds none and sends no goodbye.
        auto tcp = std::make_unique<QTcpSocket>();
        tcp->connectToHost(s.host, quint16(s.port));
        if (!waitFor(*tcp, Wait::Connected, deadline)) return unreachable(*tcp);
        mSocket = std::move(tcp);
        return true;
    }
    if (!QSslSocket::supportsSsl()) {
        error = {kCantOpen, QStringLiteral("Unable to connect to %1: TLS is not available on this system.").arg(where)};
        return false;
    }
    auto ssl = std::make_unique<QSslSocket>();
    if (!NimbraTls::prepare(*ssl, s, error)) return false;
    ssl->connectToHostEncrypted(s.host, quint16(s.port));
    if (!waitFor(*ssl, Wait::Encrypted, deadline)) {
        // A failed handshake gets its own message, as the host was reached; a cancel during the
        // handshake is still reported as a cancel.
        if (!mWasCancelled &&
            (ssl->error() == QAbstractSocket::SslHandshakeFailedError || !ssl->sslHandshakeErrors().isEmpty()))
            return failed(*ssl, NimbraTls::handshakeFailure(*ssl, where));
        return unreachable(*ssl);
    }
    // The cipher is settled by the handshake, so it can be checked only now, before the socket is
    // kept and anything is sent.
    if (!NimbraTls::checkCipher(*ssl, s.encryption, error)) {
        ssl->abort();
        return false;
    }
    mSocket = std::move(ssl);
    return true;
}

// Ends the channel for good and returns false, so that callers can return its result directly. The
// reason is kept in mClosedReason, which request() gives to whoever asks next; cursors waiting for
// release are forgotten with the session.
bool NimbraChannel::breakOff(int code, const QString& message, NimbraError& error) {
    error = {code, message};
    mClosedReason = error;
    if (mSocket) mSocket->abort();
    mSocket.reset();
    mReleased.clear();
    if (Lost) {
        const auto lost = Lost;  // the handler may drop this channel's owner
        lost(error);
    }
    return false;
}

// Turns a failed wait into its message and breaks the channel. The order matters: cancel first,
// then time-out, then a close by the server, and only then the socket's own error text.
bool NimbraChannel::waitFailed(QDeadlineTimer deadline, NimbraError& error) {
    if (mWasCancelled) return breakOff(kInterrupt, kCancelled, error);
    if (deadline.hasExpired() || mSocket->error() == QAbstractSocket::SocketTimeoutError)
        return breakOff(kIoError, QStringLiteral("The server did not answer within %1; the connection was closed.")
                                      .arg(seconds(mTimeoutSeconds)), error);
    if (mSocket->error() == QAbstractSocket::RemoteHostClosedError || mSocket->state() != QAbstractSocket::ConnectedState)
        return breakOff(kIoError, QStringLiteral("The server closed the connection."), error);
    return breakOff(kIoError, QStringLiteral("The connection to the server was lost: %1.").arg(mSocket->errorString()), error);
}

bool NimbraChannel::send(const QByteArray& frame, QDeadlineTimer deadline, NimbraError& error) {
    if (mSocket->state() != QAbstractSocket::ConnectedState)
        return breakOff(kIoError, QStringLiteral("The server closed the connection."), error);
    mSocket->write(frame);
    // One blocking wait may end with only part of the frame sent, so it repeats until nothing is
    // left, encrypted bytes included.
    while (writing(*mSocket))
        if (!waitFor(*mSocket, Wait::Written, deadline)) return waitFailed(deadline, error);
    return true;
}

bool NimbraChannel::stopAsked() {
    if (!mStopCheck) return false;
    // Nothing may stop a read for good by throwing: a failing check asks to stop.
    try {
        return mStopCheck();
    } catch (...) {
        return true;
    }
}

// Takes a message already buffered before reading the socket, and reads the socket before looking
// at its state. One read may bring half a frame or two, and an answer sent just before the server
// closed is still delivered.
bool NimbraChannel::receive(QJsonObject& message, QDeadlineTimer deadline, NimbraError& error) {
    // Cleared for each read, so that request() sees only a stop of its own.
    mWasStopped = false;
    for (;;) {
        switch (mReader.next(message)) {
        case FrameReader::Result::Message: return true;
        case FrameReader::Result::Bad:
            return breakOff(kProtocol, QStringLiteral("The server sent %1; the connection was closed.").arg(mReader.why()), error);
        case FrameReader::Result::NeedMore: break;
        }
        if (mSocket->bytesAvailable() > 0) {
            mReader.append(mSocket->readAll());
            continue;
        }
        if (mSocket->state() != QAbstractSocket::ConnectedState)
            return breakOff(kIoError, QStringLiteral("The server closed the connection."), error);
        // With a cancel check the wait goes through pollFor instead, and the stop check is not
        // asked.
        if (mStopCheck && !mCancelled) {
            // Short waits, the stop asked between them; a time-out of one is no failure.
            if (mSocket->waitForReadyRead(int(std::min<qint64>(kPollMs, msLeft(deadline)))) ||
                mSocket->bytesAvailable() > 0)
                continue;
            if (mSocket->state() != QAbstractSocket::ConnectedState)
                return breakOff(kIoError, QStringLiteral("The server closed the connection."), error);
            if (deadline.hasExpired()) return waitFailed(deadline, error);
            // A stop does not break the channel: the socket and any half-read frame stay, so the
            // late answer can still be read whole and dropped.
            if (stopAsked()) {
                mWasStopped = true;
                error = {kInterrupt, kInterrupted};
                return false;
            }
            continue;
        }
        // A wait may fail though bytes have come in; those are read before the failure is
        // believed.
        if (!waitFor(*mSocket, Wait::Readable, deadline) && mSocket->bytesAvailable() == 0)
            return waitFailed(deadline, error);
    }
}

// Reads and drops the answer a stopped request left behind. At most one is owed, since request()
// sends nothing until this succeeds; a stop in here leaves mAbandoned set, and the next request
// tries again.
bool NimbraChannel::dropAbandonedReply(QDeadlineTimer deadline, NimbraError& error) {
    while (mAbandoned > 0) {
        QJsonObject stale;
        if (!receive(stale, deadline, error)) return false;
        const qint64 id = integerOf(stale, "id", -1);
        if (id != mAbandoned)
            return breakOff(kProtocol, QStringLiteral("The server answered out of turn; the connection was closed."), error);
        mAbandoned = 0;
        // The statement's rows are unwanted, but the transaction state the server reports with
        // them still holds.
        if (stale.contains(QLatin1String("transaction"))) mInTransaction = stale.value(QLatin1String("transaction")).toBool();
        // A result the reader no longer waits for: the server may let its cursor go.
        const qint64 cursor = integerOf(stale, "cursor", 0);
        if (stale.value(QLatin1String("type")).toString() == QLatin1String("rows") && cursor > 0)
            mReleased.push_back(cursor);
    }
    return true;
}

// Say request 7 is stopped: mAbandoned becomes 7. The next call first reads answer 7, queues its
// cursor, say 3, and then sends request 8 with release [3].
bool NimbraChannel::request(QJsonObject request, QJsonObject& reply, NimbraError& error, QDeadlineTimer deadline) {
    if (!isOpen()) {
        error = mClosedReason;
        return false;
    }
    // The stop check may run the thread's events; whatever they start waits for this request.
    if (mInRequest) {
        error = {kMisuse, QStringLiteral("The connection is busy with another request.")};
        return false;
    }
    const QScopedValueRollback<bool> busy(mInRequest, true);
    // Set before the abandoned answer is read, so that one deadline covers both it and the new
    // request.
    if (deadline.isForever()) deadline = newDeadline();
    if (!dropAbandonedReply(deadline, error)) return false;
    const qint64 id = mNextId++;
    request.insert(QStringLiteral("id"), id);
    if (!mReleased.empty()) {
        QJsonArray released;
        for (qint64 c : mReleased) released.append(c);
        request.insert(QStringLiteral("release"), released);
    }
    QByteArray frame;
    // Nothing has been sent yet, so a message too large leaves the channel open and the queued
    // cursors waiting for the next request.
    if (!encodeFrame(request, frame)) {
        error = {kTooBig, QStringLiteral("The statement and its values are larger than the 64 MB that one message may carry.")};
        return false;
    }
    mReleased.clear();
    if (!send(frame, deadline, error)) return false;
    if (!receive(reply, deadline, error)) {
        // The server still owes this answer; without the id kept here, the next request would take
        // it for its own and break the channel.
        if (mWasStopped) mAbandoned = id;
        return false;
    }
    if (integerOf(reply, "id", -1) != id)
        return breakOff(kProtocol, QStringLiteral("The server answered out of turn; the connection was closed."), error);
    // Read before the error test, so an error answer that carries the transaction state updates it
    // too.
    if (reply.contains(QLatin1String("transaction"))) mInTransaction = reply.value(QLatin1String("transaction")).toBool();
    if (reply.value(QLatin1String("type")).toString() == QLatin1String("error")) {
        const qint64 code = integerOf(reply, "code", kError);
        // Codes outside 1 to 65535 become kError: 0 or 70000, for example. The channel stays open
        // after an error answer.
        error = {code > 0 && code <= 0xffff ? int(code) : kError, reply.value(QLatin1String("message")).toString()};
        return false;
    }
    return true;
}

// Only queues the cursor; it travels with the next request, so letting a result go costs no round
// trip.
void NimbraChannel::releaseCursor(qint64 cursor) {
    if (isOpen() && cursor > 0) mReleased.push_back(cursor);
}

void NimbraChannel::close() {
    if (!mSocket) return;
    // Cleared first, so that a goodbye that fails in send() does not report a deliberate close as
    // a lost connection.
    Lost = nullptr;
    QJsonObject bye{{QStringLiteral("type"), QStringLiteral("close")}, {QStringLiteral("id"), mNextId++}};
    QByteArray frame;
    if (mSocket->state() == QAbstractSocket::ConnectedState && encodeFrame(bye, frame)) {
        // A short, polite goodbye; the server ends the session either way.
        NimbraError ignored;
        // Waits at most a second for the goodbye to leave, and reads no answer to it.
        send(frame, QDeadlineTimer(std::min(1000, mTimeoutSeconds * 1000)), ignored);
    }
    // Tested again because a failed send() has already dropped the socket through breakOff.
    if (mSocket) mSocket->abort();
    mSocket.reset();
    mReleased.clear();
    // Replaces whatever reason a failed goodbye left, so later requests hear that the connection
    // was closed.
    mClosedReason = {kMisuse, QStringLiteral("The connection is closed.")};
}
