// Conversion between bytes and text with glibc iconv (the rules are in TextEncoding.h).
//
// Text goes in and out of iconv as UTF-16 in the host's byte order, which is QString's own
// storage. Each thread caches its descriptors per (encoding, direction) and resets their
// shift state before every use, so a conversion never sees another one's state.
// Windows-1252, the encoding of the report layer's form and settings files (tens of MB), is
// converted by a table of its own: the same results as iconv's, many times faster.

#include "platform/TextEncoding.h"
#include "platform/TextEncodingEntry.h"

#include <QSysInfo>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <map>
#include <utility>

using text_encoding_detail::Entry;
using text_encoding_detail::Kind;

namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

const char* hostUtf16() {
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

// The descriptors of one thread, closed when the thread ends.
class DescriptorCache {
public:
    DescriptorCache() = default;
    DescriptorCache(const DescriptorCache&) = delete;
    DescriptorCache& operator=(const DescriptorCache&) = delete;
    ~DescriptorCache() {
        for (auto& [key, cd] : mDescriptors)
            if (cd != kNoDescriptor) iconv_close(cd);
    }

    // A descriptor in its initial shift state, or kNoDescriptor when iconv lacks the encoding.
    iconv_t get(const Entry* e, bool decode) {
        auto [it, added] = mDescriptors.try_emplace({e, decode}, kNoDescriptor);
        if (added) {
            it->second = decode ? iconv_open(hostUtf16(), e->iconvName)
                                : iconv_open(e->iconvName, hostUtf16());
            if (it->second == kNoDescriptor)
                qWarning("iconv cannot convert %s: %s", e->iconvName, std::strerror(errno));
        }
        if (it->second != kNoDescriptor) iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        return it->second;
    }

private:
    std::map<std::pair<const Entry*, bool>, iconv_t> mDescriptors;
};

thread_local DescriptorCache gDescriptors;

// Output bytes written so far into a buffer that grows on demand.
struct Output {
    QByteArray bytes;
    qsizetype used = 0;

    explicit Output(qsizetype initial) { bytes.resize(qMax<qsizetype>(initial, 32)); }
    void append(const void* data, qsizetype size) {
        reserve(size);
        std::memcpy(bytes.data() + used, data, size_t(size));
        used += size;
    }
    void reserve(qsizetype more) {
        if (bytes.size() - used < more) bytes.resize(qMax(bytes.size() * 2, used + more));
    }
};

// Runs iconv until the input is consumed (in == nullptr: writes the closing shift
// sequence) or an error other than a full buffer stops it. Returns 0 or that errno.
int pump(iconv_t cd, char** in, size_t* inLeft, Output& out) {
    for (;;) {
        out.reserve(16);
        char* outPtr = out.bytes.data() + out.used;
        size_t outLeft = size_t(out.bytes.size() - out.used);
        const size_t r = iconv(cd, in, inLeft, &outPtr, &outLeft);
        const int error = r == size_t(-1) ? errno : 0;
        out.used = outPtr - out.bytes.data();
        if (error == E2BIG) {
            out.reserve(out.bytes.size());   // doubles the buffer
            continue;
        }
        return error;
    }
}

bool isHighSurrogate(const char* p) {
    char16_t u;
    std::memcpy(&u, p, 2);
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(const char* p) {
    char16_t u;
    std::memcpy(&u, p, 2);
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Windows-1252's bytes 0x80 to 0x9F; 0 where the code page defines none.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

QString decodeWindows1252(QByteArrayView bytes, bool* ok) {
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (const char b : bytes) {
        const unsigned char c = static_cast<unsigned char>(b);
        char16_t u = c;
        if (c >= 0x80 && c < 0xA0) {
            u = kWindows1252High[c - 0x80];
            if (u == 0) u = 0xFFFD, *ok = false;
        }
        *d++ = u;
    }
    return out;
}

QByteArray encodeWindows1252(QStringView text, bool* ok) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *d++ = char(u);
            continue;
        }
        char c = 0;
        for (int k = 0; k < 32 && c == 0; ++k)
            if (kWindows1252High[k] == u) c = char(0x80 + k);
        if (c == 0) {
            // As iconv does: one "?" for a character the code page lacks, a pair included.
            *ok = false;
            c = '?';
            if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate()) ++i;
        }
        *d++ = c;
    }
    out.truncate(d - out.data());
    return out;
}

QString decodePlain(const Entry* e, QByteArrayView bytes, bool* ok) {
    iconv_t cd = gDescriptors.get(e, true);
    if (cd == kNoDescriptor) return *ok = false, QString();
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    Output out(bytes.size() * 2 + 16);
    const char16_t replacement = 0xFFFD;
    while (inLeft > 0) {
        const int error = pump(cd, &in, &inLeft, out);
        if (error == 0) break;
        *ok = false;
        // Composing decoders (windows-1258) hold the last character back; it goes before
        // the replacement. A flush would also reset a shift state, which must survive.
        if (e->kind != Kind::Stateful) pump(cd, nullptr, nullptr, out);
        out.append(&replacement, 2);
        if (error != EILSEQ) break;   // EINVAL: a truncated sequence at the end
        const size_t skip = qMin(size_t(e->unitSize), inLeft);
        in += skip;
        inLeft -= skip;
    }
    pump(cd, nullptr, nullptr, out);
    return QString(reinterpret_cast<const QChar*>(out.bytes.constData()), out.used / 2);
}

QByteArray encodePlain(const Entry* e, QStringView text, bool* ok) {
    iconv_t cd = gDescriptors.get(e, false);
    if (cd == kNoDescriptor) return *ok = false, QByteArray();
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.utf16()));
    size_t inLeft = size_t(text.size()) * 2;
    Output out(text.size() + 16);
    while (inLeft > 0) {
        const int error = pump(cd, &in, &inLeft, out);
        if (error == 0) break;
        *ok = false;
        // "?" goes through the same descriptor, so a stateful encoding shifts back first.
        char16_t question = u'?';
        char* q = reinterpret_cast<char*>(&question);
        size_t qLeft = 2;
        pump(cd, &q, &qLeft, out);
        if (error != EILSEQ) break;   // EINVAL: a lone high surrogate at the end
        const bool pair = inLeft >= 4 && isHighSurrogate(in) && isLowSurrogate(in + 2);
        const size_t skip = pair ? 4 : 2;
        in += skip;
        inLeft -= skip;
    }
    pump(cd, nullptr, nullptr, out);   // back to the initial shift state
    return out.bytes.left(out.used);
}

bool isByteOrderDetecting(const Entry* e) {
    return e->kind == Kind::DetectUtf16 || e->kind == Kind::DetectUtf32;
}

// The UTF-16/UTF-32 pair (LE, BE) of a byte-order-detecting entry.
std::pair<int, int> orderedCodes(const Entry* e) {
    return e->kind == Kind::DetectUtf16
               ? std::pair(int(TextEncoding::Utf16LE), int(TextEncoding::Utf16BE))
               : std::pair(int(TextEncoding::Utf32LE), int(TextEncoding::Utf32BE));
}

}  // namespace

using text_encoding_detail::Access;

QString TextEncoding::toUnicode(QByteArrayView bytes, bool* ok) const {
    bool dummy = true;
    bool& clean = ok ? *ok : dummy;
    clean = mEntry != nullptr;
    if (!mEntry || bytes.isEmpty()) return QString();
    if (code() == Windows1252) return decodeWindows1252(bytes, &clean);
    if (!isByteOrderDetecting(mEntry)) return decodePlain(mEntry, bytes, &clean);

    // The marks of this width only: "FF FE 00 00" in UTF-16 is a BOM and U+0000.
    const auto [le, be] = orderedCodes(mEntry);
    const int width = mEntry->unitSize;
    const QByteArray bigMark = fromCode(be).fromUnicode(u"\uFEFF");
    const QByteArray littleMark = fromCode(le).fromUnicode(u"\uFEFF");
    const bool bigEndian = bytes.startsWith(bigMark);
    const int bomLength = bigEndian || bytes.startsWith(littleMark) ? width : 0;
    const Entry* ordered = Access::entry(fromCode(bigEndian ? be : le));
    return decodePlain(ordered, bytes.sliced(bomLength), &clean);
}

QByteArray TextEncoding::fromUnicode(QStringView text, bool* ok) const {
    bool dummy = true;
    bool& clean = ok ? *ok : dummy;
    clean = mEntry != nullptr;
    if (!mEntry || text.isEmpty()) return QByteArray();
    if (code() == Windows1252) return encodeWindows1252(text, &clean);
    if (!isByteOrderDetecting(mEntry)) return encodePlain(mEntry, text, &clean);

    const auto [le, be] = orderedCodes(mEntry);
    const TextEncoding little = fromCode(le);
    QByteArray out = little.fromUnicode(QStringView(u"\uFEFF"));
    out += encodePlain(Access::entry(little), text, &clean);
    return out;
}

bool TextEncoding::isValidText(const QByteArray& bytes) const {
    bool ok = false;
    toUnicode(bytes, &ok);
    return ok;
}

TextEncoding TextEncoding::detectBom(const QByteArray& bytes, int* bomLength) {
    struct Mark {
        const char* bytes;
        int length;
        int code;
    };
    // UTF-32LE before UTF-16LE: its mark starts with the UTF-16LE one.
    static const Mark marks[] = {
        {"\xFF\xFE\x00\x00", 4, Utf32LE}, {"\x00\x00\xFE\xFF", 4, Utf32BE},
        {"\xEF\xBB\xBF", 3, Utf8},        {"\xFF\xFE", 2, Utf16LE},
        {"\xFE\xFF", 2, Utf16BE},
    };
    for (const Mark& m : marks) {
        if (bytes.size() >= m.length && std::memcmp(bytes.constData(), m.bytes, size_t(m.length)) == 0) {
            if (bomLength) *bomLength = m.length;
            return fromCode(m.code);
        }
    }
    if (bomLength) *bomLength = 0;
    return {};
}

qsizetype TextEncoding::wholeUtf8Length(QByteArrayView bytes) {
    // Back over continuation bytes to the start of the last character.
    qsizetype start = bytes.size();
    while (start > 0 && (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80) --start;
    if (start == 0) return bytes.size();
    const auto lead = static_cast<unsigned char>(bytes[start - 1]);
    const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return bytes.size() - (start - 1) < length ? start - 1 : bytes.size();
}

bool TextEncoding::isValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned char lo = 0x80, hi = 0xBF;   // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c == 0xE0) extra = 2, lo = 0xA0;             // no overlong forms
        else if (c == 0xED) extra = 2, hi = 0x9F;             // no surrogates
        else if (c >= 0xE1 && c <= 0xEF) extra = 2;
        else if (c == 0xF0) extra = 3, lo = 0x90;             // no overlong forms
        else if (c == 0xF4) extra = 3, hi = 0x8F;             // nothing above U+10FFFF
        else if (c >= 0xF1 && c <= 0xF3) extra = 3;
        else return false;
        if (end - p <= extra) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int i = 2; i <= extra; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += extra + 1;
    }
    return true;
}
