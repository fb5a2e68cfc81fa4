// Hostile input: every case ends with EndOfParsing, nothing escapes parse, and the text
// is the expected one where one is defined. Also run under AddressSanitizer.

#include "RTFTestSupport.h"
#include "rtf/RTFUtilities.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Reserving the whole size first spares the 100000-part inputs repeated growth.
QByteArray repeated(const char* part, int count) {
    QByteArray out;
    const QByteArray p(part);
    out.reserve(p.size() * count);
    for (int i = 0; i < count; ++i) out += p;
    return out;
}

struct HostileCase {
    const char* name;
    QByteArray rtf;
    std::optional<QString> text;  // the expected text, where one is defined
};

QList<HostileCase> hostileCases() {
    const QByteArray png = RTFUtilities::binaryToHex(pngBytes(1, 1));
    return {
        {"100000 unopened braces", repeated("}", 100000) + "text", QStringLiteral("text")},
        {"100000 unclosed braces", repeated("{", 100000) + "text", QStringLiteral("text")},
        {"trailing backslash", "abc\\", QStringLiteral("abc")},
        {"negative bin", "\\bin-5 abc", QStringLiteral("abc")},
        {"overflowing bin", "\\bin99999999999999999999 abc", QStringLiteral("abc")},
        {"bin past the end", "ab\\bin50 cd", QStringLiteral("abcd")},
        {"100000 nested groups", repeated("{\\b ", 100000) + "x" + repeated("}", 100000) + "y",
         QStringLiteral("xy")},
        {"10000 nested fields", repeated("{\\field{\\*\\fldinst PAGE}{\\fldrslt ", 10000) + "x" +
                                    repeated("}}", 10000) + "after",
         QStringLiteral("after")},
        {"10000 nested links", repeated("{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt ", 10000) + "x" +
                                   repeated("}}", 10000) + "after",
         QStringLiteral("xafter")},
        {"10000 unclosed fields", repeated("{\\field ", 10000), QString()},
        {"fcharset 204", "{\\fonttbl{\\f0\\fcharset204 R;}}\\f0 \\'cf", QStringLiteral("\u041f")},
        {"fcharset 238", "{\\fonttbl{\\f0\\fcharset238 E;}}\\f0 \\'b9", QStringLiteral("\u0105")},
        {"fcharset 999", "{\\fonttbl{\\f0\\fcharset999 X;}}\\f0 \\'e9", QStringLiteral("\u00e9")},
        {"ansicpg 1251", "\\ansicpg1251 \\'cf", QStringLiteral("\u041f")},
        {"ansicpg 99999", "\\ansicpg99999 \\'e9", QStringLiteral("\u00e9")},
        {"u -1", "\\u-1?", QStringLiteral("\uffff")},
        {"u 99999", "\\u99999?", QString::fromUtf8("\U0001869F")},
        {"lone surrogate", "\\u55357?.", QStringLiteral("\ufffd.")},
        {"huge picture around a 1x1 PNG", "{\\pict\\pngblip\\picw100000\\pich100000 " + png + "}", QStringLiteral("[picture]")},
        {"huge untyped picture", "{\\pict\\picw100000\\pich100000 " + png + "}", QString()},
        {"odd hex data", "{\\pict\\pngblip ABC}z", QStringLiteral("z")},
        {"bad hex digits", "{\\pict\\pngblip 89PNGzz}\\'zz\\'4", QStringLiteral("z")},
        {"huge font size", "\\fs99999999999 x", QStringLiteral("x")},
        {"font table left open", "{\\rtf1{\\fonttbl{\\f0 Arial;}\\f0 body text", QString()},
        {"colour table left open", "{\\colortbl;\\red1", QString()},
        {"stylesheet left open", "{\\stylesheet{\\s0 N", QString()},
        {"huge uc", "\\uc2147483647\\u65 abc", QStringLiteral("Abc")},  // the count is ignored
        {"huge parameters", "\\cf99999999999\\cb-99999999999\\f99999999999\\li99999999999\\tx-99999999999 x",
         QStringLiteral("x")},
        {"many tab stops", repeated("\\tx1", 100000) + " x", QStringLiteral("x")},
        {"nested ignorable groups", repeated("{\\*\\x ", 50000) + repeated("}", 50000) + "y", QStringLiteral("y")},
        {"NUL and high bytes", QByteArray("a\0b\xff", 4), QStringLiteral("a") + QChar(0) + QStringLiteral("b\u00ff")},
    };
}

// Parses and checks that the parse ends normally; returns the reader for more checks.
std::unique_ptr<RecordingReader> survive(const QByteArray& rtf, const char* name) {
    auto reader = std::make_unique<RecordingReader>();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns the reader.
    EXPECT_NO_THROW(reader->parse(rtf)) << name;
    EXPECT_EQ(reader->starts, 1) << name;
    EXPECT_EQ(reader->ends, 1) << name;
    // value, unlike last, gives an empty string for an index out of range, so a parse without
    // events fails the check instead of crashing.
    EXPECT_EQ(reader->events.value(reader->events.size() - 1), QStringLiteral("end")) << name;
    return reader;
}

}  // namespace

TEST(RTFHostileInput, EveryCaseEndsNormally) {
    for (const HostileCase& c : hostileCases()) {
        const auto reader = survive(c.rtf, c.name);
        // The table marks an undefined text with a null QString, which still fills the optional,
        // so both have to be asked. An empty text that is not null would be compared.
        if (c.text && !c.text->isNull()) {
            EXPECT_EQ(reader->text(), *c.text) << c.name;
        }
    }
}

TEST(RTFHostileInput, GroupsBeyondTheSavedDepthKeepTheDeepestState) {
    // With K saved groups, K + 10 are opened and 5 closed, which leaves K + 5: still beyond the
    // saved depth, so bold holds at a. The last K + 5 braces close the rest, and b has the outer
    // state.
    QByteArray rtf = repeated("{", RTFReader::kMaxSavedGroups + 10) + "\\b " + repeated("}", 5) + "a" +
                     repeated("}", RTFReader::kMaxSavedGroups + 5) + "b";
    const auto reader = survive(rtf, "deep groups");
    const auto runs = reader->runs();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_TRUE(runs[0].bold);   // still inside the groups that were only counted
    EXPECT_FALSE(runs[1].bold);  // all closed: the state before them is back
}

TEST(RTFHostileInput, SeededByteMutationsOfTheFixtures) {
    // A fixed seed lets the same build repeat the same mutations, so a failure can be reproduced.
    std::mt19937 random(20240611);
    const char* const files[] = {"bold.rtf", "cyrillic.rtf", "accents.rtf", "link.rtf", "indent.rtf", "picture.rtf"};
    static const char kSpecial[] = "{}\\'*;0123456789-abcdefu ";
    for (const char* file : files) {
        const QByteArray original = readFixture(file);
        ASSERT_FALSE(original.isEmpty()) << file;
        for (int round = 0; round < 400; ++round) {
            // Each round starts again from the fixture, so changes do not pile up beyond the 12 of
            // one round.
            QByteArray rtf = original;
            const int changes = 1 + int(random() % 12);
            // A removal can empty the array, and the modulo by its size below would then divide by
            // zero.
            for (int k = 0; k < changes && !rtf.isEmpty(); ++k) {
                const qsizetype at = qsizetype(random() % quint32(rtf.size()));
                switch (random() % 4) {
                    case 0: rtf[at] = char(random() % 256); break;
                    // The -1 leaves out the literal's closing NUL.
                    case 1: rtf[at] = kSpecial[random() % (sizeof(kSpecial) - 1)]; break;
                    case 2: rtf.remove(at, 1 + qsizetype(random() % 16)); break;
                    // Puts a piece of the input in again elsewhere, which can double or unbalance
                    // groups; mid cuts the piece short at the end.
                    default: rtf.insert(at, rtf.mid(qsizetype(random() % quint32(rtf.size())), 1 + qsizetype(random() % 32)));
                }
            }
            survive(rtf, file);
        }
    }
}
