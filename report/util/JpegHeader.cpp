#include "report/util/JpegHeader.h"

#include <cstring>

namespace {

int jpegByte(const QByteArray& b, qsizetype at) { return at < b.size() ? quint8(b.at(at)) : -1; }

int jpegWord(const QByteArray& b, qsizetype at, bool bigEndian = true) {
    const int first = jpegByte(b, at), second = jpegByte(b, at + 1);
    if (first < 0 || second < 0) return -1;
    return bigEndian ? (first << 8) | second : (second << 8) | first;
}

qint64 jpegLong(const QByteArray& b, qsizetype at, bool bigEndian) {
    const int high = jpegWord(b, at, bigEndian), low = jpegWord(b, at + 2, bigEndian);
    if (high < 0 || low < 0) return -1;
    return bigEndian ? (qint64(high) << 16) | low : (qint64(low) << 16) | high;
}

// A start-of-frame marker: C0 to CF but for C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic conditioning).
bool isFrameMarker(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The orientation tag (0x0112) of the first image directory of an EXIF block; 1 when
// there is none or the block cannot be read.
int exifOrientation(const QByteArray& segment) {
    // "Exif\0\0", then a TIFF header: byte order, 42, the first directory's offset.
    if (!segment.startsWith(QByteArrayLiteral("Exif\0\0"))) return 1;
    const QByteArray tiff = segment.mid(6);
    bool big = false;
    if (tiff.startsWith("MM")) big = true;
    else if (!tiff.startsWith("II")) return 1;
    if (jpegWord(tiff, 2, big) != 42) return 1;
    const qint64 directory = jpegLong(tiff, 4, big);
    if (directory < 8 || directory > tiff.size() - 2) return 1;
    const int entries = jpegWord(tiff, directory, big);
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + qint64(i) * 12;
        if (entry + 12 > tiff.size()) break;
        if (jpegWord(tiff, entry, big) != 0x0112) continue;
        // A SHORT held in the first two bytes of the value field.
        const int value = jpegWord(tiff, entry + 8, big);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

// Whether the scans starting with the segment of the start-of-scan marker at `at` run on to an
// end-of-image marker: the coded data up to each next marker (a stuffed FF 00, a restart
// marker or fill bytes are no marker), the tables and scans between them whole, nothing cut
// off. Data cut short ends without one; so does data whose markers make no sense.
bool jpegScansRunToTheEnd(const QByteArray& b, qsizetype at) {
    const char* data = b.constData();
    const qsizetype size = b.size();
    for (;;) {
        // A segment: its length, then the bytes it counts.
        const int length = jpegWord(b, at);
        if (length < 2 || at + length > size) return false;
        at += length;
        // Coded data up to the next marker.
        int marker = -1;
        while (marker < 0) {
            const void* ff = at < size ? std::memchr(data + at, 0xFF, size_t(size - at)) : nullptr;
            if (!ff) return false;
            at = static_cast<const char*>(ff) - data + 1;
            while (at < size && quint8(data[at]) == 0xFF) ++at;
            if (at >= size) return false;
            const int next = quint8(data[at++]);
            if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7)) marker = next;
        }
        if (marker == 0xD9) return true;
        // Between scans only tables, restart intervals, a line count, application data and
        // comments may stand; each has a length, and the next scan follows.
        while (marker != 0xDA) {
            const bool segment = marker == 0xC4 || marker == 0xCC || marker == 0xDB || marker == 0xDC ||
                                 marker == 0xDD || marker == 0xFE || (marker >= 0xE0 && marker <= 0xEF);
            if (!segment) return false;
            const int skip = jpegWord(b, at);
            if (skip < 2 || at + skip > size) return false;
            at += skip;
            if (jpegByte(b, at) != 0xFF) return false;
            while (jpegByte(b, at) == 0xFF) ++at;
            marker = jpegByte(b, at++);
            if (marker == 0xD9) return true;
        }
    }
}

}  // namespace

bool JpegHeader::passesToPdf() const {
    // Baseline, extended sequential and progressive Huffman coding: what every PDF reader
    // decodes. CMYK (four components) is left out: readers differ on Adobe's inverted inks.
    // Data cut short is never passed on: a reader's decoder refuses it, and the file with it.
    const bool huffman = frameMarker == 0xC0 || frameMarker == 0xC1 || frameMarker == 0xC2;
    return valid && whole && huffman && precision == 8 && (components == 1 || components == 3) && orientation == 1;
}

bool JpegHeader_LooksLikeJpeg(const QByteArray& bytes) {
    return bytes.size() >= 3 && quint8(bytes.at(0)) == 0xFF && quint8(bytes.at(1)) == 0xD8 &&
           quint8(bytes.at(2)) == 0xFF;
}

JpegHeader JpegHeader_Read(const QByteArray& bytes) {
    JpegHeader h;
    if (!JpegHeader_LooksLikeJpeg(bytes)) return h;
    qsizetype at = 2;
    bool frame = false;
    qsizetype firstScan = -1;
    while (at < bytes.size()) {
        if (jpegByte(bytes, at) != 0xFF) return h;   // a marker was expected
        while (jpegByte(bytes, at) == 0xFF) ++at;    // fill bytes
        const int marker = jpegByte(bytes, at++);
        if (marker < 0) return h;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;   // no segment
        if (marker == 0xDA) firstScan = at;
        if (marker == 0xD9 || marker == 0xDA) break;   // end of image, or the first scan
        const int length = jpegWord(bytes, at);
        if (length < 2 || at + length > bytes.size()) return h;
        const QByteArray segment = bytes.mid(at + 2, length - 2);
        if (isFrameMarker(marker) && !frame) {
            if (segment.size() < 6) return h;
            h.frameMarker = marker;
            h.precision = jpegByte(segment, 0);
            h.height = jpegWord(segment, 1);
            h.width = jpegWord(segment, 3);
            h.components = jpegByte(segment, 5);
            frame = true;
        } else if (marker == 0xE0 && segment.startsWith(QByteArrayLiteral("JFIF\0")) && segment.size() >= 12) {
            h.densityUnit = jpegByte(segment, 7);
            h.xDensity = jpegWord(segment, 8);
            h.yDensity = jpegWord(segment, 10);
        } else if (marker == 0xE1) {
            const int orientation = exifOrientation(segment);
            if (orientation != 1) h.orientation = orientation;
        } else if (marker == 0xEE && segment.startsWith("Adobe")) {
            h.adobe = true;
        }
        at += length;
    }
    // A height of 0 would come from a later marker (DNL): not read here.
    h.valid = frame && h.width > 0 && h.height > 0 && h.components > 0;
    h.whole = h.valid && firstScan > 0 && jpegScansRunToTheEnd(bytes, firstScan);
    return h;
}
