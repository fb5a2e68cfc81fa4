// What both ends of the protocol share: values, frames and the login proof.

#include "platform/db/NimbraWire.h"

#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace NimbraWire;

// Parses a single JSON value. QJsonDocument reads only an array or object at the top level, so the
// text is wrapped in brackets and the first element taken; text that does not parse gives
// Undefined.
QJsonValue json(const char* text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// Goes through real JSON text, not just QJsonValue, so that losses in writing and parsing show.
// For example 9007199254740993 is 2^53 + 1 and would come back as 9007199254740992 if it passed
// through a double.
TEST(NimbraWire, ValuesKeepTheirStorageClass) {
    const double inf = std::numeric_limits<double>::infinity();
    const SqlValue cases[] = {
        SqlValue(),
        SqlValue(0LL),
        SqlValue(std::numeric_limits<long long>::max()),
        SqlValue(std::numeric_limits<long long>::min()),
        SqlValue(9007199254740993LL),  // beyond a double's exact integers
        SqlValue(1.0),                 // stays a real, though JSON writes it "1"
        SqlValue(0.1),
        SqlValue(-2.5e300),
        SqlValue(inf),
        SqlValue(-inf),
        SqlValue(QString()),           // empty text, not NULL
        SqlValue(QStringLiteral("ü😀\"\\\n\u0001")),
        SqlValue::blob(QByteArray()),
        SqlValue::blob(QByteArray("\x00\xff\x10", 3)),
    };
    for (const SqlValue& v : cases) {
        const QByteArray text = QJsonDocument(QJsonArray{encodeValue(v)}).toJson(QJsonDocument::Compact);
        SqlValue back;
        ASSERT_TRUE(decodeValue(QJsonDocument::fromJson(text).array().at(0), back)) << text.toStdString();
        // The kind is checked by itself because 1.0 coming back as the integer 1 would be a change
        // of storage class.
        EXPECT_EQ(back.kind(), v.kind()) << text.toStdString();
        EXPECT_TRUE(back == v) << text.toStdString();
    }
}

// A bare number has to be an integer that fits 64 bits: 1.5 has a fraction, and 1e300 and
// 18446744073709551616 (2^64) are too large. An object has to hold one known key with a fitting
// value, so r and b together are refused.
TEST(NimbraWire, RefusesWhatIsNoValue) {
    const char* hostile[] = {"1.5", "1e300", "18446744073709551616", "true", "[1]", "{}", "{\"r\":\"x\"}",
                             "{\"r\":1,\"b\":\"\"}", "{\"b\":\"@@@\"}", "{\"b\":1}", "{\"x\":1}"};
    for (const char* text : hostile) {
        SqlValue v;
        EXPECT_FALSE(decodeValue(json(text), v)) << text;
    }
    SqlParams params;
    EXPECT_FALSE(decodeValues(json("{\"a\":1}"), params));
    EXPECT_TRUE(decodeValues(QJsonValue(QJsonValue::Undefined), params));  // no parameters
    EXPECT_TRUE(params.empty());
}

// A frame is a four-byte length, highest byte first, then the JSON. This body is short enough for
// the last length byte to hold its whole size. The first cut falls inside the length, the second
// three bytes into the body.
TEST(NimbraWire, FramesComeWholeFromFragments) {
    QByteArray frame;
    ASSERT_TRUE(encodeFrame(QJsonObject{{"type", "ping"}, {"id", 7}}, frame));
    EXPECT_EQ(quint8(frame[0]), 0);
    EXPECT_EQ(frame.size() - 4, quint8(frame[3]));
    FrameReader reader;
    QJsonObject m;
    reader.append(frame.left(2));
    EXPECT_EQ(reader.next(m), FrameReader::Result::NeedMore);
    reader.append(frame.mid(2, 5));
    EXPECT_EQ(reader.next(m), FrameReader::Result::NeedMore);
    reader.append(frame.mid(7) + frame);  // the rest and a second message
    ASSERT_EQ(reader.next(m), FrameReader::Result::Message);
    EXPECT_EQ(m.value("id").toInteger(), 7);
    // One append can complete several messages; each call to next hands out one, with no new bytes
    // needed.
    EXPECT_EQ(reader.next(m), FrameReader::Result::Message);
    EXPECT_EQ(reader.next(m), FrameReader::Result::NeedMore);
}

// The length 04000001 is 67108865 bytes and is refused from the length alone, without waiting for
// a body. "[]" is valid JSON but no object, and "{x}" is not JSON.
TEST(NimbraWire, BadFramesAreFinal) {
    const struct {
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {QByteArray::fromHex("00000000"), "empty"},
        {QByteArray::fromHex("04000001"), "over the limit"},
        {QByteArray::fromHex("00000002") + "[]", "not a JSON object"},
        {QByteArray::fromHex("00000003") + "{x}", "not a JSON object"},
    };
    for (const auto& c : cases) {
        FrameReader reader;
        reader.append(c.bytes);
        QJsonObject m;
        EXPECT_EQ(reader.next(m), FrameReader::Result::Bad) << c.why;
        EXPECT_TRUE(reader.why().contains(QLatin1String(c.why))) << reader.why().toStdString();
        // After a bad frame the reader cannot tell where the next one starts, so even a good frame
        // must not bring it back.
        QByteArray good;
        encodeFrame(QJsonObject{{"type", "ping"}}, good);
        reader.append(good);
        EXPECT_EQ(reader.next(m), FrameReader::Result::Bad);  // nothing after a bad frame counts
    }
}

// The nonce is fixed so that equal input gives an equal proof; then password, nonce and user are
// changed one at a time, two of them only in the case of a letter.
TEST(NimbraWire, LoginProofDependsOnEveryPart) {
    const QByteArray nonce(kNonceBytes, 'n');
    const QByteArray proof = loginProof("pw", nonce, "user");
    EXPECT_EQ(proof.size(), 32);
    EXPECT_FALSE(proof.contains("pw"));
    EXPECT_TRUE(constantTimeEquals(proof, loginProof("pw", nonce, "user")));
    EXPECT_FALSE(constantTimeEquals(proof, loginProof("pW", nonce, "user")));
    EXPECT_FALSE(constantTimeEquals(proof, loginProof("pw", QByteArray(kNonceBytes, 'm'), "user")));
    EXPECT_FALSE(constantTimeEquals(proof, loginProof("pw", nonce, "User")));
    // The first 31 bytes agree, so a comparison that stopped at the shorter length would wrongly
    // call them equal.
    EXPECT_FALSE(constantTimeEquals(proof, proof.left(31)));
}

}  // namespace
