#pragma once
// Pictures from BLOB values and pictures fitted into boxes. A picture is a QImage; a null
// QImage stands for "no picture".
//
// "Marked transparent" (the framed preview box and its scaled copy): pure white pixels are
// not drawn when the picture is drawn elsewhere. Here that mark is applied to the result:
// its pure white pixels are made fully transparent, so any painter shows it as marked.
//
// Decoding goes through Qt's image readers, bounded by their allocation limit, so a
// hostile BLOB gives no picture rather than an unbounded allocation.

#include <QByteArray>
#include <QImage>

struct Color;

namespace Utils {

// The picture a BLOB holds; null for no bytes or bytes that are no image Qt reads.
QImage PictureFromString(const QByteArray& data);

// A width x height box, white with a grey (A0A5AA) one-pixel frame, holding the picture
// centred in its inner (width - 2) x (height - 2) area, shrunk to fit when larger, at
// x = (innerWidth - w) / 2 and y = (innerHeight - h) / 2 + 1, then marked transparent.
// keepAspect has no effect. Null for a box without pixels.
QImage ScalePicture(const QImage& picture, int width, int height, bool keepAspect = true);

// The picture shrunk (never enlarged) to fit maxWidth x maxHeight, keeping its aspect;
// null for no picture or a result without pixels.
QImage SimpleScalePicture(const QImage& picture, int maxWidth, int maxHeight);

}  // namespace Utils

namespace GraphicsStuff {
// Asked by the formatted-text style runs for a shadow picture; gives none.
QImage GetPictureShadow(const QImage& picture, const Color& color, double offset, float blur);
}  // namespace GraphicsStuff
