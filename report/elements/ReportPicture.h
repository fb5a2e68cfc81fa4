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

struct ReportPicture {
    QImage image;
    double horizontalResolution = 72;
    double verticalResolution = 72;
};
using ReportPictureRef = std::shared_ptr<const ReportPicture>;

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
// The picture made from source at width x height pixels: the one made before while any
// element still holds it, else make()'s result, kept for the next request (a null result
// is not kept).
ReportPictureRef sharedScaled(const ReportPictureRef& source, qint64 width, qint64 height,
                              const std::function<ReportPictureRef()>& make);
// Forgets the shared pictures (the elements keep theirs).
void clearShared();

}  // namespace ReportPictures
