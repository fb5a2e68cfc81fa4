/*
 * Checks TextEncoding, which turns byte strings into QString text and back. Most tests take a
 * table of rows, find an encoding by number or name, run toUnicode or fromUnicode on the row and
 * compare both the result and the ok flag with what is expected. The lookup tests come first,
 * since the conversion tests rely on fromName and fromCode to reach an encoding. Later tests cover
 * damaged input, byte order marks, large buffers and use from several threads. The last one
 * compares the windows-1252 conversion with the external iconv program, so it fails where that
 * program can't be started.
 */
#include "platform/TextEncoding.h"

#include <QProcess>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <vector>

namespace {

// QByteArray::fromHex skips characters that aren't hex digits instead of reporting them, so a
// typing slip in a row gives shorter input, not an error. Upper and lower case digits are both
// accepted.
QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

TEST(TextEncodingTable, EveryEntryConvertsBothWaysAndCodesAreUnique) {
    QSet<int> codes;
    QSet<QString> names;
    for (const TextEncoding& e : TextEncoding::all()) {
        SCOPED_TRACE(e.ianaName().toStdString());
        EXPECT_FALSE(codes.contains(e.code()));
        // Names are compared in upper case because lookup ignores case: two entries that differ
        // only in case could not both be found by fromName.
        EXPECT_FALSE(names.contains(e.ianaName().toUpper()));
        codes.insert(e.code());
        names.insert(e.ianaName().toUpper());
        EXPECT_FALSE(e.displayName().isEmpty());
        EXPECT_EQ(TextEncoding::fromCode(e.code()), e);
        EXPECT_EQ(TextEncoding::fromName(e.ianaName()), e);
        // Plain ASCII letters exist in every encoding of the table.
        bool ok = false;
        // The flag starts out false, so the check after this call proves that fromUnicode sets it
        // on success and doesn't merely leave it alone.
        const QByteArray bytes = e.fromUnicode(u"Abc 123", &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(e.toUnicode(bytes, &ok), QStringLiteral("Abc 123"));
        EXPECT_TRUE(ok);
    }
    // A lower bound, so that adding an encoding doesn't break the test while losing a group of
    // them does.
    EXPECT_GE(TextEncoding::all().size(), 45);
    EXPECT_EQ(TextEncoding::all().first().ianaName(), QStringLiteral("UTF-8"));
}

// The codes are stored in settings and menu tags: they must never change.
TEST(TextEncodingTable, CodesAreStable) {
    struct Row {
        int code;
        const char* name;
    };
    // Only the codes listed here are pinned. The table holds at least 45 encodings and this list
    // 28, so a changed code outside the list would pass unnoticed.
    const Row rows[] = {
        {65001, "UTF-8"},       {65010, "UTF-16"},      {1200, "UTF-16LE"},     {1201, "UTF-16BE"},
        {65012, "UTF-32"},      {12000, "UTF-32LE"},    {12001, "UTF-32BE"},    {20127, "US-ASCII"},
        {1252, "windows-1252"}, {28591, "ISO-8859-1"},  {28605, "ISO-8859-15"}, {10000, "macintosh"},
        {1250, "windows-1250"}, {1251, "windows-1251"}, {1258, "windows-1258"}, {20866, "KOI8-R"},
        {21866, "KOI8-U"},      {932, "Shift_JIS"},     {51932, "EUC-JP"},      {50220, "ISO-2022-JP"},
        {20936, "GB2312"},      {936, "GBK"},           {54936, "GB18030"},     {950, "Big5"},
        {51949, "EUC-KR"},      {437, "IBM437"},        {850, "IBM850"},        {28604, "ISO-8859-14"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(TextEncoding::fromCode(r.code).ianaName(), QString::fromLatin1(r.name)) << r.code;
    }
    // Zero is also what code() returns for a null encoding, so it must not belong to a real entry.
    // An unknown number gives a null encoding, not a default one.
    EXPECT_TRUE(TextEncoding::fromCode(0).isNull());
    EXPECT_TRUE(TextEncoding::fromCode(12345).isNull());
}

TEST(TextEncodingLookup, NamesAndAliasesIgnoreCaseAndSeparators) {
    struct Row {
        const char* name;
        int code;
    };
    // Some names lie close together but must lead to different entries: "cp936" gives 936 while
    // "euc-cn" gives 20936, and "ks_c_5601-1987" gives 949 while "euc-kr" gives 51949.
    const Row rows[] = {
        {"utf8", 65001},        {"UTF_8", 65001},       {"latin1", 28591},      {"Latin-1", 28591},
        {"iso8859-1", 28591},   {"ISO_8859-1", 28591},  {"cp1252", 1252},       {"WINDOWS-1252", 1252},
        {"x-cp1250", 1250},     {"windows-1251", 1251}, {"sjis", 932},          {"shift-jis", 932},
        {"MS932", 932},         {"koi8r", 20866},       {"MacRoman", 10000},    {"mac", 10000},
        {"ascii", 20127},       {"ibm850", 850},        {"cp437", 437},         {"gbk", 936},
        {"cp936", 936},         {"euc-cn", 20936},      {"eucjp", 51932},       {"big5", 950},
        {"euc-kr", 51949},      {"ks_c_5601-1987", 949}, {"latin9", 28605},     {"utf-16le", 1200},
    };
    for (const Row& r : rows) EXPECT_EQ(TextEncoding::fromName(QString::fromLatin1(r.name)).code(), r.code) << r.name;
    // A bare prefix such as "cp" or "windows-", or a prefix with a number that has no entry, must
    // come back null. Falling back to some default would silently decode text in the wrong
    // encoding.
    for (const char* unknown : {"", "klingon", "cp", "cp99999", "windows-"})
        EXPECT_TRUE(TextEncoding::fromName(QString::fromLatin1(unknown)).isNull()) << unknown;
}

TEST(TextEncodingLookup, WindowsCodePagesAndMacBases) {
    EXPECT_EQ(TextEncoding::fromWindowsCodePage(1252).ianaName(), QStringLiteral("windows-1252"));
    EXPECT_EQ(TextEncoding::fromWindowsCodePage(65001).code(), int(TextEncoding::Utf8));
    // The number passed here need not be the entry's own code: EUC-JP has the code 51932, yet the
    // Windows number 20932 finds it. The two kinds of number therefore can't be swapped for each
    // other.
    EXPECT_EQ(TextEncoding::fromWindowsCodePage(20932).ianaName(), QStringLiteral("EUC-JP"));
    EXPECT_EQ(TextEncoding::fromWindowsCodePage(10000).ianaName(), QStringLiteral("macintosh"));
    EXPECT_TRUE(TextEncoding::fromWindowsCodePage(0).isNull());
    EXPECT_TRUE(TextEncoding::fromWindowsCodePage(-1).isNull());
    EXPECT_TRUE(TextEncoding::fromWindowsCodePage(42).isNull());
    EXPECT_EQ(TextEncoding::fromCode(28604).windowsCodePage(), 0);   // no Windows number
    EXPECT_EQ(TextEncoding::fromCode(1252).windowsCodePage(), 1252);

    // Zero is a real value for a Mac base, unlike for a Windows code page, where it finds nothing.
    // A caller that has no base must use a negative number, as the last check does.
    EXPECT_EQ(TextEncoding::fromMacEncodingBase(0).ianaName(), QStringLiteral("macintosh"));
    EXPECT_EQ(TextEncoding::fromMacEncodingBase(7).ianaName(), QStringLiteral("x-mac-cyrillic"));
    EXPECT_EQ(TextEncoding::fromMacEncodingBase(29).ianaName(), QStringLiteral("x-mac-ce"));
    EXPECT_TRUE(TextEncoding::fromMacEncodingBase(1).isNull());   // Mac Japanese: not in iconv
    EXPECT_TRUE(TextEncoding::fromMacEncodingBase(-1).isNull());
}

// One text with its exact bytes. The test compares in both directions, so bytesHex must be the
// very form the encoder writes, not just one that decodes to the same text.
struct RoundTrip {
    const char* encoding;
    const char16_t* text;
    const char* bytesHex;
};

TEST(TextEncodingConversion, RealTextRoundTrips) {
    // Several rows are there for their shape. U+1F600 becomes the pair D83D DE00, hence 3dd800de
    // in UTF-16LE. In ISO-2022-JP "a日本b" is 61, then 1b2442 to enter the two-byte set, 467c and
    // 4b5c for the two characters, 1b2842 to return to ASCII, and 62. The windows-1258 row needs
    // one letter split in two on writing and joined again on reading.
    const RoundTrip rows[] = {
        {"UTF-8", u"Grüße €", "4772c3bcc39f6520e282ac"},
        {"UTF-8", u"\U0001F600", "f09f9880"},
        {"UTF-16LE", u"Aé\U0001F600", "4100e9003dd800de"},
        {"UTF-16BE", u"Aé", "004100e9"},
        {"UTF-32LE", u"A\U0001F600", "4100000000f60100"},
        {"UTF-32BE", u"A", "00000041"},
        {"US-ASCII", u"plain", "706c61696e"},
        {"windows-1252", u"Grüße €", "4772fcdf652080"},
        {"ISO-8859-1", u"Grüße", "4772fcdf65"},
        {"ISO-8859-15", u"€", "a4"},
        {"macintosh", u"é", "8e"},
        {"IBM437", u"é░", "82b0"},
        {"IBM850", u"é", "82"},
        {"windows-1250", u"Łódź", "a3f3649f"},
        {"ISO-8859-2", u"Łódź", "a3f364bc"},
        {"windows-1251", u"Привет", "cff0e8e2e5f2"},
        {"KOI8-R", u"Привет", "f0d2c9d7c5d4"},
        {"KOI8-U", u"Україна", "f5cbd2c1a7cec1"},
        {"x-mac-cyrillic", u"Привет", "8ff0e8e2e5f2"},
        {"windows-1253", u"Ωμέγα", "d9ecdde3e1"},
        {"windows-1254", u"İş", "ddfe"},
        {"windows-1255", u"שלום", "f9ece5ed"},
        {"windows-1256", u"سلام", "D3E1C7E3"},
        {"windows-1257", u"Ąž", "c0fe"},
        {"windows-1258", u"Đồng", "d0f4cc6e67"},   // ô + combining grave,
        {"windows-874", u"ไทย", "e4b7c2"},
        {"Shift_JIS", u"日本語", "93fa967b8cea"},
        {"EUC-JP", u"日本語", "c6fccbdcb8ec"},
        {"ISO-2022-JP", u"a日本b", "611b2442467c4b5c1b284262"},
        {"GB2312", u"中文", "d6d0cec4"},
        {"GBK", u"中文", "d6d0cec4"},
        {"GB18030", u"中文\U0001F600", "d6d0cec49439fc36"},
        {"Big5", u"中文", "a4a4a4e5"},
        {"EUC-KR", u"한국어", "c7d1b1b9beee"},
        {"windows-949", u"한국어", "c7d1b1b9beee"},
    };
    for (const RoundTrip& r : rows) {
        SCOPED_TRACE(r.encoding);
        const TextEncoding e = TextEncoding::fromName(QString::fromLatin1(r.encoding));
        // ASSERT leaves the whole test, so a name that isn't found also stops the rows after it; a
        // mere mismatch below lets them run.
        ASSERT_FALSE(e.isNull());
        const QString text = QString::fromUtf16(r.text);
        bool ok = false;
        // toHex writes lower case digits, while a row may use upper case, as the windows-1256 one
        // does.
        EXPECT_EQ(e.fromUnicode(text, &ok).toHex(), QByteArray(r.bytesHex).toLower());
        EXPECT_TRUE(ok);
        EXPECT_EQ(e.toUnicode(hex(r.bytesHex), &ok), text);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(e.isValidText(hex(r.bytesHex)));
    }
}

TEST(TextEncodingConversion, InvalidBytesBecomeReplacementCharacters) {
    struct Row {
        const char* encoding;
        const char* bytesHex;
        const char16_t* text;
    };
    // The number of replacements matters as much as their presence. In UTF-8 "eda080" gives three,
    // since ED can't be followed by A0 and the two bytes left over are errors of their own, but
    // "e282" gives one, being the unfinished start of a single character. In the ISO-2022-JP row
    // only the byte 80 is dropped: had the decoder fallen back to ASCII there, 4b5c would read as
    // "K\" instead of 本.
    const Row rows[] = {
        {"UTF-8", "41ff42", u"A\uFFFDB"},
        {"UTF-8", "41c0af42", u"A\uFFFD\uFFFDB"},          // overlong "/"
        {"UTF-8", "41e282", u"A\uFFFD"},                    // truncated at the end
        {"UTF-8", "eda080", u"\uFFFD\uFFFD\uFFFD"},         // an encoded surrogate
        {"US-ASCII", "41e942", u"A\uFFFDB"},
        {"windows-1252", "418142", u"A\uFFFDB"},            // 0x81 is unassigned
        {"Shift_JIS", "41ff42", u"A\uFFFDB"},
        {"EUC-KR", "c7", u"\uFFFD"},                        // lead byte without a trail
        {"windows-1258", "41814281", u"A\uFFFDB\uFFFD"},     // held-back characters keep their place
        {"ISO-2022-JP", "1b2442467c804b5c1b284241", u"日\uFFFD本A"},   // the shift state survives
        {"UTF-16LE", "4100", u"A"},
        {"UTF-16LE", "410000dc4200", u"A\uFFFDB"},          // lone low surrogate
        {"UTF-16LE", "410042", u"A\uFFFD"},                 // odd byte at the end
        {"UTF-32LE", "41000000ffffff0042000000", u"A\uFFFDB"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.encoding) + " " + r.bytesHex);
        const TextEncoding e = TextEncoding::fromName(QString::fromLatin1(r.encoding));
        bool ok = true;
        const QString text = e.toUnicode(hex(r.bytesHex), &ok);
        EXPECT_EQ(text, QString::fromUtf16(r.text));
        // The expected flag is derived from the text: ok must be false exactly when a replacement
        // character appears. A row whose bytes validly spell U+FFFD doesn't fit this rule, as it
        // would be expected to fail.
        EXPECT_EQ(ok, !text.contains(QChar(0xFFFD)));
        EXPECT_EQ(e.isValidText(hex(r.bytesHex)), ok);
    }
    // Latin-1 accepts every byte.
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = char(i);
    EXPECT_TRUE(TextEncoding::fromCode(TextEncoding::Latin1).isValidText(all));
}

TEST(TextEncodingConversion, UnrepresentableCharactersBecomeQuestionMarks) {
    struct Row {
        const char* encoding;
        const char16_t* text;
        const char* bytesHex;
    };
    // In the ISO-2022-JP row the text has to leave the two-byte set before the "?": 467c, 1b2842,
    // 3f, 1b2442, 4b5c. Without the shift, 3f would be taken as the first half of a two-byte
    // character and the rest would be misread.
    const Row rows[] = {
        {"US-ASCII", u"Grüße", "47723f3f65"},
        {"windows-1252", u"a中b", "613f62"},
        {"windows-1252", u"a\U0001F600b", "613f62"},        // a pair becomes one "?"
        {"KOI8-R", u"a€", "613f"},
        {"windows-1258", u"ồ中ồ", "f4cc3ff4cc"},
        {"ISO-2022-JP", u"日€本", "1b2442467c1b28423f1b24424b5c1b2842"},  // shifts back for "?"
        {"UTF-8", u"a\xD800z", "613f7a"},                   // lone surrogate
        {"UTF-16LE", u"a\xDC00", "61003f00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.encoding);
        bool ok = true;
        const TextEncoding e = TextEncoding::fromName(QString::fromLatin1(r.encoding));
        // The hex digits in these rows must be lower case, because they are compared with toHex as
        // they stand. Each row contains something that can't be written, so the flag has to end up
        // false even though bytes are returned.
        EXPECT_EQ(e.fromUnicode(QString::fromUtf16(r.text), &ok).toHex(), QByteArray(r.bytesHex));
        EXPECT_FALSE(ok);
    }
}

TEST(TextEncodingConversion, ByteOrderDetectingUnicode) {
    const TextEncoding utf16 = TextEncoding::fromCode(TextEncoding::Utf16);
    const TextEncoding utf32 = TextEncoding::fromCode(TextEncoding::Utf32);
    // With the byte order left open, a mark at the start selects the order and is not part of the
    // text returned.
    EXPECT_EQ(utf16.toUnicode(hex("fffe41004200")), QStringLiteral("AB"));
    EXPECT_EQ(utf16.toUnicode(hex("feff00410042")), QStringLiteral("AB"));
    EXPECT_EQ(utf16.toUnicode(hex("41004200")), QStringLiteral("AB"));   // no BOM: little endian
    EXPECT_EQ(utf16.toUnicode(hex("fffe00004100")), QStringLiteral(u"\0A"));   // not a UTF-32 mark here
    // Writing puts a little endian mark in front, so the output can be read back without knowing
    // the order.
    EXPECT_EQ(utf16.fromUnicode(u"AB").toHex(), QByteArray("fffe41004200"));
    EXPECT_EQ(utf32.toUnicode(hex("0000feff00000041")), QStringLiteral("A"));
    EXPECT_EQ(utf32.toUnicode(hex("fffe000041000000")), QStringLiteral("A"));
    EXPECT_EQ(utf32.fromUnicode(u"A").toHex(), QByteArray("fffe000041000000"));
    // A BOM is an ordinary character in the fixed-order encodings.
    EXPECT_EQ(TextEncoding::fromCode(TextEncoding::Utf16LE).toUnicode(hex("fffe4100")), QStringLiteral(u"\uFEFFA"));
    EXPECT_EQ(TextEncoding::utf8().toUnicode(hex("efbbbf41")), QStringLiteral(u"\uFEFFA"));
}

TEST(TextEncodingConversion, EmptyInputAndNullEncoding) {
    for (const TextEncoding& e : TextEncoding::all()) {
        bool ok = false;
        EXPECT_TRUE(e.toUnicode(QByteArray(), &ok).isEmpty());
        EXPECT_TRUE(ok);
        // Empty text must give no bytes at all, even from an encoding that otherwise starts its
        // output with a mark, as UTF-16 does for "AB".
        EXPECT_TRUE(e.fromUnicode(QString(), &ok).isEmpty());
        EXPECT_TRUE(ok);
    }
    // A null encoding converts nothing and reports failure. Empty output alone therefore doesn't
    // tell a caller whether the input was empty or the encoding missing; the flag does.
    const TextEncoding none;
    bool ok = true;
    EXPECT_TRUE(none.toUnicode("abc", &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(none.fromUnicode(u"abc", &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(none.isValidText("abc"));
    EXPECT_EQ(none.code(), 0);
    EXPECT_TRUE(none.ianaName().isEmpty());
}

TEST(TextEncodingConversion, LargeInputGrowsTheBuffers) {
    QString text;
    // Every third character is 日, so the output size per character differs widely. ISO-2022-JP
    // shifts in and out around each 日, which makes 10 bytes of "日aa" and about 667,000 in all,
    // where UTF-8 needs 5 bytes for the same three characters.
    for (int i = 0; i < 200000; ++i) text += (i % 3 == 0) ? QStringLiteral(u"日") : QStringLiteral(u"a");
    for (const char* name : {"UTF-8", "UTF-32BE", "Shift_JIS", "ISO-2022-JP", "GB18030"}) {
        SCOPED_TRACE(name);
        const TextEncoding e = TextEncoding::fromName(QString::fromLatin1(name));
        bool ok = false;
        const QByteArray bytes = e.fromUnicode(text, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(e.toUnicode(bytes, &ok), text);
        EXPECT_TRUE(ok);
    }
    // A long run of invalid bytes: one replacement each.
    const QString replaced = TextEncoding::utf8().toUnicode(QByteArray(100000, '\xff'));
    EXPECT_EQ(replaced, QString(100000, QChar(0xFFFD)));
}

TEST(TextEncodingConversion, ThreadsConvertIndependently) {
    // Stateful ISO-2022-JP on several threads at once: shared state would garble it.
    const QString text = QStringLiteral(u"abc日本語def");
    const TextEncoding jis = TextEncoding::fromName(u"ISO-2022-JP");
    const QByteArray expected = jis.fromUnicode(text);
    std::atomic<int> failures{0};
    std::vector<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        // The lambda captures by reference, so text, jis, expected and failures must outlive the
        // threads; the waiting loop below guarantees that. The threads only raise the atomic
        // counter, and the check is made once they have ended.
        threads.push_back(QThread::create([&] {
            for (int i = 0; i < 2000; ++i) {
                if (jis.fromUnicode(text) != expected || jis.toUnicode(expected) != text) ++failures;
            }
        }));
        threads.back()->start();
    }
    for (QThread* t : threads) {
        // A QThread must not be destroyed while it still runs, so each is waited for before it is
        // deleted.
        t->wait();
        delete t;
    }
    EXPECT_EQ(failures.load(), 0);
}

TEST(TextEncodingBom, DetectsEveryMark) {
    struct Row {
        const char* bytesHex;
        int code;
        int length;
    };
    // The UTF-32LE mark fffe0000 begins with the UTF-16LE mark fffe, so the longer one has to be
    // tried first; otherwise the fourth row would be reported as UTF-16LE with length 2. An
    // unfinished mark such as "efbb" counts as none.
    const Row rows[] = {
        {"efbbbf41", TextEncoding::Utf8, 3},   {"fffe4100", TextEncoding::Utf16LE, 2},
        {"feff0041", TextEncoding::Utf16BE, 2}, {"fffe000041000000", TextEncoding::Utf32LE, 4},
        {"0000feff", TextEncoding::Utf32BE, 4}, {"41", 0, 0},
        {"efbb", 0, 0},                         {"", 0, 0},
    };
    for (const Row& r : rows) {
        // Starting from -1 shows that detectBom writes the length even when it finds no mark and
        // the answer is 0.
        int length = -1;
        EXPECT_EQ(TextEncoding::detectBom(hex(r.bytesHex), &length).code(), r.code) << r.bytesHex;
        EXPECT_EQ(length, r.length) << r.bytesHex;
    }
}

TEST(TextEncodingUtf8, ValidityCheck) {
    struct Row {
        const char* bytesHex;
        bool valid;
    };
    // The rows sit on the edges of the valid ranges. f48fbfbf is U+10FFFF, the last code point,
    // and f4908080 would be the next one. f08fbfbf spells U+FFFF in four bytes where three
    // suffice, so it is refused, while the three-byte efbfbf is accepted. eda080 is the surrogate
    // U+D800.
    const Row rows[] = {
        {"", true},          {"41", true},           {"c3a9", true},         {"e282ac", true},
        {"f09f9880", true},  {"f48fbfbf", true},     {"efbfbf", true},       {"c3", false},
        {"c0af", false},     {"c1bf", false},        {"e080af", false},      {"eda080", false},
        {"f08fbfbf", false}, {"f4908080", false},    {"f5808080", false},    {"80", false},
        {"c328", false},     {"e28228", false},      {"ff", false},          {"f09f98", false},
    };
    for (const Row& r : rows) EXPECT_EQ(TextEncoding::isValidUtf8(hex(r.bytesHex)), r.valid) << r.bytesHex;
}

}  // namespace

// Windows-1252 goes through a table of its own; it must agree with iconv byte for byte.
TEST(TextEncoding, Windows1252TableAgreesWithIconv) {
    QByteArray bytes;
    // The five bytes left out have no character in windows-1252, so there would be nothing to
    // compare. That leaves 251 bytes, zero among them.
    for (int b = 0; b < 256; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) bytes.append(char(b));
    QProcess iconv;
    // Naming the byte order in the target keeps iconv from putting a mark in front of its output,
    // which would shift the comparison by one character.
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP1252"), QStringLiteral("-t"), QStringLiteral("UTF-16LE")});
    ASSERT_TRUE(iconv.waitForStarted());
    iconv.write(bytes);
    // iconv reads until its input ends. Without closing the channel it would go on waiting, and
    // waitForFinished would run into its timeout.
    iconv.closeWriteChannel();
    ASSERT_TRUE(iconv.waitForFinished());
    const QByteArray utf16 = iconv.readAllStandardOutput();
    // The output is reinterpreted as char16_t in place, which fits the UTF-16LE requested above on
    // a little endian machine. Each character takes one unit here, so 502 bytes make 251
    // characters.
    const QString expected = QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
    const TextEncoding ansi = TextEncoding::fromCode(TextEncoding::Windows1252);
    bool ok = false;
    EXPECT_EQ(ansi.toUnicode(bytes, &ok), expected);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ansi.fromUnicode(expected, &ok), bytes);
    EXPECT_TRUE(ok);
}
