#pragma once
// ReportPicture: a picture of the report layer with its resolution (dots per inch in each
// direction; 72 when the source stores none), shared between elements by reference.
//
// Limits: the pictures the elements make themselves (re-sampled or rendered) are at most
// 16384 pixels a side and 64 megapixels, start transparent and live in memory only; a
// picture file is read only when it is a regular file whose declared size is within the
// same limits, so a hostile file cannot make the reader allocate without bound.
//
// Sharing: a file is decoded once for every element that shows it (readFile answers the
// picture already read while it is in use and the file's size and modification time are
// unchanged), and a picture re-sampled to a size is made once for every element that asks
// for that source at that size (sharedScaled). Both keep weak references only: what no
// element holds any more is gone, and a later request makes it again. PrintGlobals::reset
// empties both.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

struct ReportPicture {
    QImage image;
    double horizontalResolution = 72;
    double verticalResolution = 72;
    // The encoded data it was read from, when that is JPEG data a PDF can hold as it is
    // (JpegHeader::passesToPdf); empty otherwise. The PDF export embeds these bytes instead of
    // the decoded pixels. Shared with the bytes read, not copied.
    QByteArray jpeg;
};
using ReportPictureRef = std::shared_ptr<const ReportPicture>;

// A picture's size and resolution, as a picture read from the same bytes has them.
struct ReportPictureSize {
    qint64 width = 0;
    qint64 height = 0;
    double horizontalResolution = 72;
    double verticalResolution = 72;
};

namespace ReportPictures {

inline constexpr int kMaxSide = 16384;
inline constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

enum class BuiltIn { Placeholder, ArrowRight, ArrowLeft, ArrowUp, ArrowDown, ScissorsRight, ScissorsLeft };
// The built-in picture, loaded from the resources once and shared: the same object on
// every call.
ReportPictureRef builtIn(BuiltIn which);
// Whether w x h is within the limits (both at least 1).
bool withinLimits(qint64 width, qint64 height);
// A transparent picture of w x h pixels (null when outside the limits).
QImage newTransparent(qint64 width, qint64 height);
// The file read as a picture: null for anything but a readable regular file within the
// limits. A resolution the file does not store counts as 72 dpi.
ReportPictureRef readFile(const QString& path);
// Bytes in memory read as a picture, within the same limits; nothing touches the disk.
ReportPictureRef readBytes(const QByteArray& bytes);
// Whether the bytes look like a picture within the limits (only the header is read).
bool isPicture(const QByteArray& bytes);
// The size the header of a picture declares, within the limits or not; nothing for bytes
// that are no picture a reader knows.
std::optional<ReportPictureSize> declaredSize(const QByteArray& bytes);
// The size and resolution readBytes would give, from a JPEG's header alone when it tells
// them; other pictures are decoded. Nothing for what readBytes would not read.
std::optional<ReportPictureSize> readSize(const QByteArray& bytes);
// How many pictures were decoded from data or files since the start (readFile, readBytes,
// readSize when the header does not tell): what tests and benchmarks count decodes by.
qint64 decodedCount();
// The picture made from source at width x height pixels: the one made before while any
// element still holds it, else make()'s result, kept for the next request (a null result
// is not kept).
ReportPictureRef sharedScaled(const ReportPictureRef& source, qint64 width, qint64 height,
                              const std::function<ReportPictureRef()>& make);
// Forgets the shared pictures (the elements keep theirs).
void clearShared();

}  // namespace ReportPictures
