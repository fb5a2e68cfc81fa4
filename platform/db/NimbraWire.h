#pragma once
// NimbraWire: what both ends of the Nimbra protocol (NimbraProtocol.md) share:
// frames, the JSON form of SQL values and columns, and the login proof. No I/O here.
//
// Frames are a 4-byte big-endian length and a JSON object of at most kMaxMessage bytes.
// FrameReader collects bytes as they arrive and hands out whole messages; any bad frame
// (a length of 0 or over the limit, a body that is not a JSON object) is final: the
// connection has to be closed, as nothing after it can be trusted to line up.

#include "platform/db/SqlValue.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <vector>

class RowStore;

namespace NimbraWire {

constexpr qint64 kMaxMessage = qint64(64) << 20;
constexpr int kVersion = 2;
constexpr int kLegacyVersion = 1;
constexpr int kNonceBytes = 32;
constexpr int kMaxCursors = 256;

// SQLite's primary result codes, as the protocol and the client use them.
constexpr int kError = 1;
constexpr int kInterrupt = 9;  // the user cancelled connecting
constexpr int kIoError = 10;
constexpr int kCantOpen = 14;
constexpr int kProtocol = 15;
constexpr int kTooBig = 18;
constexpr int kMisuse = 21;
constexpr int kAuth = 23;

// ---- frames -------------------------------------------------------------------------------

// The frame of message; false (out untouched) when it would exceed kMaxMessage.
bool encodeFrame(const QJsonObject& message, QByteArray& out);

class FrameReader {
public:
    enum class Result { Message, NeedMore, Bad };
    void append(const QByteArray& bytes) { mBuffer.append(bytes); }
    // The next whole message, if one has arrived. After Bad, why() says what was wrong.
    Result next(QJsonObject& message);
    QString why() const { return mWhy; }

private:
    QByteArray mBuffer;
    QString mWhy;
};

// ---- values -------------------------------------------------------------------------------

QJsonValue encodeValue(const SqlValue& value);
QJsonArray encodeValues(const SqlParams& values);
// False for a JSON value that is no SQL value of the protocol.
bool decodeValue(const QJsonValue& json, SqlValue& out);
bool decodeValues(const QJsonValue& json, SqlParams& out);
// Writes a value of a row into a record set's store; false as decodeValue.
bool putValue(const QJsonValue& json, RowStore& out);

struct Column {
    QString name;
    QString declaredType;
    QString table;
};
QJsonArray encodeColumns(const std::vector<Column>& columns);
bool decodeColumns(const QJsonValue& json, std::vector<Column>& out);

// ---- messages -----------------------------------------------------------------------------

QJsonObject errorReply(qint64 id, int code, const QString& message);
// The 64-bit integer of a member, or fallback when it is missing or not a whole number.
qint64 integerOf(const QJsonObject& message, const char* key, qint64 fallback = 0);

// ---- login --------------------------------------------------------------------------------

// HMAC-SHA256 keyed with the password's UTF-8 over nonce + the user name's UTF-8.
QByteArray loginProof(const QString& password, const QByteArray& nonce, const QString& user);
// Compares in time that depends only on the lengths.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

}  // namespace NimbraWire
