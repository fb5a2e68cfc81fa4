// The fixed table of text encodings and the lookups over it (codes, names, code pages).
// Conversion lives in TextEncoding.cpp.
//
// Rules for the table (see TextEncoding.h): a code is never changed or reused; the code is
// the Windows code page identifier where one exists; rows stay in menu order. Every
// iconv name must open on glibc (a test checks each row both ways).

#include "platform/TextEncoding.h"
#include "platform/TextEncodingEntry.h"

#include <QHash>

namespace text_encoding_detail {
namespace {

// Static rows describe the encodings, and an index built from them on the first lookup answers
// questions by code, code page and name. A TextEncoding is only a pointer to its row, so the
// hashes store row pointers and a lookup wraps the one it finds, or nullptr for no encoding.
// Equality compares those pointers, which is why fromCode(28591) and fromName("latin1") give equal
// values. Classic Mac OS bases have no hash and are found by walking the list. The accessors at
// the end read straight from the row and never touch the index.
constexpr Kind P = Kind::Plain;

// clang-format off
const Entry kEntries[] = {
    // code   IANA name        display name                          iconv name        cp     mac  unit kind               aliases                                          more code pages
    {65001, "UTF-8",          "Unicode (UTF-8)",                     "UTF-8",          65001, -1,  1, P,                 "utf8 unicode-1-1-utf-8",                        ""},
    {65010, "UTF-16",         "Unicode (UTF-16)",                    "",               0,     -1,  2, Kind::DetectUtf16, "utf16 ucs-2 unicode",                           ""},
    { 1200, "UTF-16LE",       "Unicode (UTF-16 little endian)",      "UTF-16LE",       1200,  -1,  2, P,                 "utf16le",                                       ""},
    { 1201, "UTF-16BE",       "Unicode (UTF-16 big endian)",         "UTF-16BE",       1201,  -1,  2, P,                 "utf16be unicodefffe",                           ""},
    {65012, "UTF-32",         "Unicode (UTF-32)",                    "",               0,     -1,  4, Kind::DetectUtf32, "utf32 ucs-4",                                   ""},
    {12000, "UTF-32LE",       "Unicode (UTF-32 little endian)",      "UTF-32LE",       12000, -1,  4, P,                 "utf32le",                                       ""},
    {12001, "UTF-32BE",       "Unicode (UTF-32 big endian)",         "UTF-32BE",       12001, -1,  4, P,                 "utf32be",                                       ""},
    {20127, "US-ASCII",       "US-ASCII",                            "ASCII",          20127, -1,  1, P,                 "ascii us ansi_x3.4-1968 iso646-us csascii",     ""},
    { 1252, "windows-1252",   "Western (Windows Latin 1)",           "CP1252",         1252,  -1,  1, P,                 "ansi x-ansi",                                   ""},
    {28591, "ISO-8859-1",     "Western (ISO Latin 1)",               "ISO-8859-1",     28591, -1,  1, P,                 "latin1 latin-1 l1 iso_8859-1:1987 csisolatin1", ""},
    {28605, "ISO-8859-15",    "Western (ISO Latin 9)",               "ISO-8859-15",    28605, -1,  1, P,                 "latin9 latin-9 l9 latin0",                      ""},
    {10000, "macintosh",      "Western (Mac OS Roman)",              "MACINTOSH",      10000,  0,  1, P,                 "macroman mac x-mac-roman csmacintosh",          ""},
    {  437, "IBM437",         "Latin US (DOS)",                      "IBM437",         437,   -1,  1, P,                 "cspc8codepage437 doslatinus",                   ""},
    {  850, "IBM850",         "Western European (DOS)",              "IBM850",         850,   -1,  1, P,                 "cspc850multilingual doslatin1",                 ""},
    {28604, "ISO-8859-14",    "Celtic (ISO Latin 8)",                "ISO-8859-14",    0,     -1,  1, P,                 "latin8 latin-8 l8 iso-celtic",                  ""},
    {10079, "x-mac-icelandic","Icelandic (Mac OS)",                  "MAC-IS",         10079, 37,  1, P,                 "macicelandic",                                  ""},
    { 1250, "windows-1250",   "Central European (Windows)",          "CP1250",         1250,  -1,  1, P,                 "",                                              ""},
    {28592, "ISO-8859-2",     "Central European (ISO Latin 2)",      "ISO-8859-2",     28592, -1,  1, P,                 "latin2 latin-2 l2 csisolatin2",                 ""},
    {10029, "x-mac-ce",       "Central European (Mac OS)",           "MAC-CENTRALEUROPE", 10029, 29, 1, P,               "maccentraleurope x-mac-centraleurroman",        ""},
    {28606, "ISO-8859-16",    "South-Eastern European (ISO Latin 10)","ISO-8859-16",   0,     -1,  1, P,                 "latin10 latin-10 l10",                          ""},
    {28593, "ISO-8859-3",     "South European (ISO Latin 3)",        "ISO-8859-3",     28593, -1,  1, P,                 "latin3 latin-3 l3",                             ""},
    { 1257, "windows-1257",   "Baltic (Windows)",                    "CP1257",         1257,  -1,  1, P,                 "",                                              ""},
    {28594, "ISO-8859-4",     "Baltic (ISO Latin 4)",                "ISO-8859-4",     28594, -1,  1, P,                 "latin4 latin-4 l4",                             ""},
    {28603, "ISO-8859-13",    "Baltic (ISO Latin 7)",                "ISO-8859-13",    28603, -1,  1, P,                 "latin7 latin-7 l7",                             ""},
    {28600, "ISO-8859-10",    "Nordic (ISO Latin 6)",                "ISO-8859-10",    0,     -1,  1, P,                 "latin6 latin-6 l6",                             ""},
    { 1251, "windows-1251",   "Cyrillic (Windows)",                  "CP1251",         1251,  -1,  1, P,                 "",                                              ""},
    {28595, "ISO-8859-5",     "Cyrillic (ISO)",                      "ISO-8859-5",     28595, -1,  1, P,                 "cyrillic csisolatincyrillic",                   ""},
    {20866, "KOI8-R",         "Cyrillic (KOI8-R)",                   "KOI8-R",         20866, -1,  1, P,                 "koi8 cskoi8r",                                  ""},
    {21866, "KOI8-U",         "Cyrillic (KOI8-U)",                   "KOI8-U",         21866, -1,  1, P,                 "koi8-ru",                                       ""},
    {10007, "x-mac-cyrillic", "Cyrillic (Mac OS)",                   "MAC-CYRILLIC",   10007,  7,  1, P,                 "maccyrillic",                                   ""},
    {10017, "x-mac-ukrainian","Ukrainian (Mac OS)",                  "MAC-UK",         10017, 152, 1, P,                 "macukrainian",                                  ""},
    { 1253, "windows-1253",   "Greek (Windows)",                     "CP1253",         1253,  -1,  1, P,                 "",                                              ""},
    {28597, "ISO-8859-7",     "Greek (ISO)",                         "ISO-8859-7",     28597, -1,  1, P,                 "greek greek8 csisolatingreek",                  ""},
    { 1254, "windows-1254",   "Turkish (Windows)",                   "CP1254",         1254,  -1,  1, P,                 "",                                              ""},
    {28599, "ISO-8859-9",     "Turkish (ISO Latin 5)",               "ISO-8859-9",     28599, -1,  1, P,                 "latin5 latin-5 l5 csisolatin5",                 ""},
    { 1255, "windows-1255",   "Hebrew (Windows)",                    "CP1255",         1255,  -1,  1, P,                 "",                                              ""},
    {28598, "ISO-8859-8",     "Hebrew (ISO)",                        "ISO-8859-8",     28598, -1,  1, P,                 "hebrew csisolatinhebrew",                       "38598"},
    { 1256, "windows-1256",   "Arabic (Windows)",                    "CP1256",         1256,  -1,  1, P,                 "",                                              ""},
    {28596, "ISO-8859-6",     "Arabic (ISO)",                        "ISO-8859-6",     28596, -1,  1, P,                 "arabic csisolatinarabic",                       ""},
    { 1258, "windows-1258",   "Vietnamese (Windows)",                "CP1258",         1258,  -1,  1, P,                 "",                                              ""},
    {  874, "windows-874",    "Thai (Windows)",                      "CP874",          874,   -1,  1, P,                 "tis-620 tis620",                                ""},
    {28601, "ISO-8859-11",    "Thai (ISO)",                          "ISO-8859-11",    0,     -1,  1, P,                 "",                                              ""},
    {  932, "Shift_JIS",      "Japanese (Shift JIS)",                "CP932",          932,   -1,  1, P,                 "sjis shift-jis ms_kanji windows-31j csshiftjis x-sjis", ""},
    {51932, "EUC-JP",         "Japanese (EUC)",                      "EUC-JP",         51932, -1,  1, P,                 "eucjp x-euc-jp cseucpkdfmtjapanese",            "20932"},
    {50220, "ISO-2022-JP",    "Japanese (JIS)",                      "ISO-2022-JP",    50220, -1,  1, Kind::Stateful,                "csiso2022jp jis",                               "50221 50222"},
    {  936, "GBK",            "Chinese Simplified (GBK)",            "CP936",          936,   -1,  1, P,                 "x-gbk",                                         ""},
    {20936, "GB2312",         "Chinese Simplified (GB2312)",         "EUC-CN",         20936, -1,  1, P,                 "euc-cn euccn csgb2312 gb_2312-80",              "51936"},
    {54936, "GB18030",        "Chinese Simplified (GB18030)",        "GB18030",        54936, -1,  1, P,                 "",                                              ""},
    {  950, "Big5",           "Chinese Traditional (Big5)",          "CP950",          950,   -1,  1, P,                 "big-5 csbig5 cn-big5 x-x-big5",                 ""},
    {51949, "EUC-KR",         "Korean (EUC)",                        "EUC-KR",         51949, -1,  1, P,                 "euckr cseuckr",                                 ""},
    {  949, "windows-949",    "Korean (Windows, Unified Hangul)",    "CP949",          949,   -1,  1, P,                 "uhc ks_c_5601-1987 ksc5601 ksc_5601 korean",    ""},
};
// clang-format on

}  // namespace

// Hands out the first row of an array with static storage, so row addresses stay valid and unique
// for the whole run. Encodings are compared by these addresses; a copied row would count as a
// different encoding.
const Entry* entries() { return kEntries; }
// The array's size is known only in this source file, so code elsewhere needs this count to bound
// its walk over entries().
int entryCount() { return int(std::size(kEntries)); }

}  // namespace text_encoding_detail

using text_encoding_detail::Entry;

namespace {

// Lower case without the separators that spellings of one name differ in.
QString normalizedName(QStringView name) {
    // The same function shapes both the stored keys and the searched name, so the two always meet:
    // "ISO_8859-1" and "iso 8859-1" both become "iso88591". Two rows whose names differ only in
    // case or separators would therefore share one key.
    QString key;
    // Each kept character adds exactly one QChar, so the name's own length is always enough.
    key.reserve(name.size());
    for (QChar c : name) {
        if (c == u'-' || c == u'_' || c == u' ' || c == u'.') continue;
        // QChar's lower-casing ignores the locale, so "ISO" gives "iso" under Turkish settings
        // too.
        key.append(c.toLower());
    }
    return key;
}

// The lookup structures over the rows. They own their keys but not the rows, which are static. The
// two number hashes are separate because their keys differ: 28604 is a code without a code page,
// while 38598 is a code page that leads to the row with code 28598.
struct Index {
    QHash<int, const Entry*> byCode;
    QHash<int, const Entry*> byCodePage;
    QHash<QString, const Entry*> byName;
    QList<TextEncoding> all;
};

// Files a row under its internet name and its aliases. The iconv name is not filed: "CP1252" is
// found through the number rule in fromName, and "EUC-CN" only because it is also listed as an
// alias. QHash::insert replaces an existing value, so if two rows claimed one name, the later row
// would win.
void addNames(Index& idx, const Entry* e) {
    idx.byName.insert(normalizedName(QString::fromLatin1(e->ianaName)), e);
    // Blanks separate the aliases, so an alias cannot contain one. Skipping empty parts makes a
    // row with "" add no alias, where a plain split would yield one empty key.
    const QStringList aliases = QString::fromLatin1(e->aliases).split(u' ', Qt::SkipEmptyParts);
    for (const QString& alias : aliases) idx.byName.insert(normalizedName(alias), e);
}

// Files a row under its main Windows code page and any further ones. ISO-2022-JP gets three keys,
// 50220, 50221 and 50222, yet windowsCodePage() reports 50220 whichever of them found it.
void addCodePages(Index& idx, const Entry* e) {
    // 0 means that Windows has no page for the row. Were it filed, the rows with 0 would overwrite
    // one another and fromWindowsCodePage(0) would return the last of them, ISO-8859-11, instead
    // of a null encoding.
    if (e->windowsCodePage > 0) idx.byCodePage.insert(e->windowsCodePage, e);
    const QStringList more = QString::fromLatin1(e->codePages).split(u' ', Qt::SkipEmptyParts);
    // toInt gives 0 for text that is not a number, so this column must hold plain decimal numbers,
    // or the row would be filed under 0 after all.
    for (const QString& cp : more) idx.byCodePage.insert(cp.toInt(), e);
}

// Walks the rows once, in table order, which is how the list behind all() gets its menu order. It
// must read entries() directly: calling all() or a lookup from here would enter theIndex() again
// while its static is still being initialised.
Index buildIndex() {
    Index idx;
    for (int i = 0; i < text_encoding_detail::entryCount(); ++i) {
        const Entry* e = &text_encoding_detail::entries()[i];
        idx.byCode.insert(e->code, e);
        addNames(idx, e);
        addCodePages(idx, e);
        // The constructor that takes a row is private, so this free function goes through the
        // befriended Access.
        idx.all.append(text_encoding_detail::Access::make(e));
    }
    return idx;
}

// The index is never changed after it is built, so threads can read it without a lock. References
// into it, such as the list from all(), stay valid until statics are destroyed at program exit.
const Index& theIndex() {
    static const Index idx = buildIndex();   // built once; thread-safe static initialisation
    return idx;
}

}  // namespace

const QList<TextEncoding>& TextEncoding::all() { return theIndex().all; }

// No row has code 0, so the 0 that code() reports for a null encoding leads back to a null
// encoding here.
TextEncoding TextEncoding::fromCode(int code) {
    return TextEncoding(theIndex().byCode.value(code, nullptr));
}

// Takes pages, not codes: 65010 finds UTF-16 through fromCode but nothing here, because that row's
// page is 0.
TextEncoding TextEncoding::fromWindowsCodePage(int codePage) {
    return TextEncoding(theIndex().byCodePage.value(codePage, nullptr));
}

TextEncoding TextEncoding::fromMacEncodingBase(int base) {
    // Rows without a Mac base hold -1. Without this test, a base of -1 would match the first row,
    // UTF-8.
    if (base < 0) return {};
    for (const TextEncoding& e : all())
        if (e.mEntry->macBase == base) return e;
    return {};
}

TextEncoding TextEncoding::fromName(QStringView name) {
    const QString key = normalizedName(name);
    if (key.isEmpty()) return {};
    // Table names come before the number rule because some begin with one of its prefixes without
    // being numbers, such as "ms_kanji", whose key is "mskanji".
    if (const Entry* e = theIndex().byName.value(key, nullptr)) return TextEncoding(e);
    // cp1252, windows-1251, ibm850, ms936, x-cp1250: the Windows code page by number.
    for (QStringView prefix : {u"xcp", u"cp", u"windows", u"ibm", u"ms"}) {
        // The prefixes all start with different letters, so a key can match at most one and their
        // order does not matter. "x-cp1250" has become "xcp1250" by now, hence "xcp".
        if (!key.startsWith(prefix)) continue;
        bool ok = false;
        // For "ms936" this reads "936", which leads to GBK. A bare "cp" leaves an empty text,
        // which fails to convert, and the name ends as a null encoding.
        const int cp = QStringView(key).mid(prefix.size()).toInt(&ok);
        // A readable number settles the matter even if the table lacks it: "ibm852" gives a null
        // encoding.
        if (ok && cp > 0) return fromWindowsCodePage(cp);
    }
    return {};
}

int TextEncoding::code() const { return mEntry ? mEntry->code : 0; }
QString TextEncoding::ianaName() const { return mEntry ? QString::fromLatin1(mEntry->ianaName) : QString(); }
QString TextEncoding::displayName() const {
    return mEntry ? QString::fromLatin1(mEntry->displayName) : QString();
}
// 0 can mean a null encoding or a row such as UTF-16 that has no Windows page; isNull() tells the
// two apart.
int TextEncoding::windowsCodePage() const { return mEntry ? mEntry->windowsCodePage : 0; }
