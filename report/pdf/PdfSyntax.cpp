/*
 * Turns numbers, colours and texts into the bytes that PDF syntax expects, and keeps the report's
 * PDF file types. Number formatters share one helper that trims zeros, and names and information
 * strings each bring a text into bytes first and escape those bytes afterwards. The file types
 * live in one shared set that must be initialized before its accessors give anything but null
 * pointers or an empty list.
 */
#include "report/pdf/PdfSyntax.h"

#include <charconv>
#include <cmath>

#include "platform/Deflate.h"
#include "platform/TextEncoding.h"

namespace {

// Zeros are cut only after a point, so "100" stays whole while "0.50000" becomes "0.5" and
// "3.00000" becomes "3".
QByteArray pdfStripZeros(const char* begin, const char* end) {
    QByteArray s(begin, qsizetype(end - begin));
    if (s.contains('.')) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    if (s == "-0" || s.isEmpty()) return QByteArrayLiteral("0");
    return s;
}

struct ReportPdfFileTypeSet {
    std::shared_ptr<FileType> pdf;
    std::shared_ptr<FileType> any;
    FileTypeList all;
};

// Built on first use, so it does not depend on the order in which static objects of other files
// are constructed.
ReportPdfFileTypeSet& reportPdfFileTypeSet() {
    static ReportPdfFileTypeSet set;
    return set;
}

}  // namespace

namespace PdfSyntax {

bool PDF_Compress = true;

QByteArray PDF_Header() { return QByteArrayLiteral("%PDF-1.3\r\n"); }

QByteArray PDF_Format(double value) {
    if (!std::isfinite(value)) return QByteArrayLiteral("0");
    // Five decimals first, as the file keeps them; beyond 1e12 there are no decimals to keep.
    if (std::fabs(value) < 1e12) value = std::round(value * 100000.0) / 100000.0;
    // Whole values, the most common, need no fraction.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) return QByteArray::number(qint64(value) == 0 ? 0 : qint64(value));
    // The largest double has 309 digits before the point; with sign, point and five decimals it
    // still fits.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 5);
    if (r.ec != std::errc()) return QByteArrayLiteral("0");
    return pdfStripZeros(buf, r.ptr);
}

QByteArray PDF_FormatSingle(float value) {
    if (!std::isfinite(value)) return QByteArrayLiteral("0");
    char buf[100];
    // Without a precision, to_chars gives the shortest digits that read back as the same float:
    // 0.1f becomes "0.1", where widening to double first would show its rounding error.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) return QByteArrayLiteral("0");
    return pdfStripZeros(buf, r.ptr);
}

// A channel of 128 gives 128 / 255, written as 0.50196; 255 gives 1.
QByteArray PDF_RGBStringForColor(const Color& color) {
    QByteArray s = PDF_Format(color.red / 255.0);
    s += ' ';
    s += PDF_Format(color.green / 255.0);
    s += ' ';
    s += PDF_Format(color.blue / 255.0);
    return s;
}

QByteArray PDF_Compressing(const QByteArray& bytes) { return Deflate::compress(bytes); }

QByteArray PDF_Encode(const QString& text, qint64* missing) {
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return text.toLatin1();
    static const TextEncoding ansi = TextEncoding::fromCode(TextEncoding::Windows1252);
    bool ok = true;
    QByteArray bytes = ansi.fromUnicode(text, &ok);
    if (!ok && missing) {
        // Each character the code page lacks became one "?": count the new ones.
        *missing += std::max<qint64>(0, bytes.count('?') - text.count(QLatin1Char('?')));
    }
    return bytes;
}

QByteArray PDF_EscapeLiteral(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (char c : bytes) {
        if (c == '\\' || c == '(' || c == ')') out += '\\';
        out += c;
    }
    return out;
}

QByteArray PDF_Name(const QString& text) {
    static const QByteArray delimiters("()<>[]{}/%#");
    const QByteArray bytes = PDF_Encode(text);
    QByteArray out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Regular characters are the printable ASCII ones without the blank; "Arial Bold" becomes
        // "Arial#20Bold", and a tab becomes "#09" through the padding.
        if (c >= 33 && c <= 126 && !delimiters.contains(ch)) {
            out += ch;
        } else {
            out += '#';
            out += QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        }
    }
    return out;
}

QByteArray PDF_InfoString(const QString& text) {
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    QByteArray bytes;
    if (ascii) {
        bytes = text.toLatin1();
    } else {
        bytes = QByteArrayLiteral("\xFE\xFF");
        // Works by UTF-16 unit, high byte first, so surrogate pairs stay in order; "é" alone gives
        // FE FF 00 E9.
        for (QChar c : text) {
            bytes += char(c.unicode() >> 8);
            bytes += char(c.unicode() & 0xFF);
        }
    }
    // A bare CR inside a literal string reads back as LF: write it as its escape.
    QByteArray out;
    // Escaping follows the encoding because half of a UTF-16 unit can equal a parenthesis or
    // backslash, as 0x28 does in U+0128. The CR escape comes last, or its own backslash would be
    // doubled.
    for (char c : PDF_EscapeLiteral(bytes)) {
        if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

}  // namespace PdfSyntax

namespace ReportPdfFileTypes {

void Initialize() {
    ReportPdfFileTypeSet& set = reportPdfFileTypeSet();
    // Emptied first so that a second call does not list the types twice.
    set.all.clear();
    set.pdf = FileType::make(QStringLiteral("application/pdf"), QStringLiteral(".pdf"), QStringLiteral("pdf"));
    set.all.push_back(set.pdf);
    set.any = FileType::make(QStringLiteral("jede Datei"), QString());  // any file
    set.all.push_back(set.any);
}

std::shared_ptr<FileType> PDF() { return reportPdfFileTypeSet().pdf; }
std::shared_ptr<FileType> Any() { return reportPdfFileTypeSet().any; }
const FileTypeList& All() { return reportPdfFileTypeSet().all; }

}  // namespace ReportPdfFileTypes
