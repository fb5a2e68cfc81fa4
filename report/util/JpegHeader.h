#pragma once
// JpegHeader: what a JPEG file's markers say before its first scan, read without decoding:
// the frame (size, components, bits per sample, coding), the JFIF density, the Adobe
// marker and the EXIF orientation; and whether the scans after it run on to the end of the
// image (a file cut short does not), told by walking the markers of the coded data.
//
// Readers of pictures use it twice: a table measures a picture cell from its header alone,
// and the PDF writer embeds JPEG data as it is (DCTDecode) when a reader can show it so:
// 8 bits per sample, Huffman coded (baseline, extended or progressive), one or three
// components, upright, whole. Anything else is decoded and written as samples.
//
// The bytes are untrusted: every length is checked against what is there, a marker segment
// never reads past its end, and a header that ends early or makes no sense is not valid.

#include <QByteArray>

struct JpegHeader {
    bool valid = false;        // a start of image, then a frame before the first scan
    int width = 0;
    int height = 0;
    int components = 0;
    int precision = 0;         // bits per sample
    int frameMarker = 0;       // 0xC0 .. 0xCF
    int densityUnit = 0;       // JFIF: 0 none (an aspect ratio only), 1 per inch, 2 per cm
    int xDensity = 0;
    int yDensity = 0;
    bool adobe = false;        // an Adobe (APP14) marker
    int orientation = 1;       // EXIF: 1 upright
    bool whole = false;        // the scans run on to the end of the image: nothing cut off

    // Whether a PDF can hold the data as it is (DCTDecode) and show what decoding shows.
    bool passesToPdf() const;
};

// The header of the bytes; not valid for anything that is no JPEG.
JpegHeader JpegHeader_Read(const QByteArray& bytes);
// Whether the bytes start as a JPEG does (FF D8 FF).
bool JpegHeader_LooksLikeJpeg(const QByteArray& bytes);
