#pragma once
// Pictures fitted into boxes. A picture is a QImage; a null QImage stands for "no
// picture". Pictures held in BLOB values are decoded and framed by ValuePicture
// (controls/popover/ValuePicture.h), which bounds their size.

#include <QImage>

struct Color;

namespace Utils {

// The picture shrunk (never enlarged) to fit maxWidth x maxHeight, keeping its aspect;
// null for no picture or a result without pixels.
QImage SimpleScalePicture(const QImage& picture, int maxWidth, int maxHeight);

}  // namespace Utils

namespace PictureEffects {
// Asked by the formatted-text style runs for a shadow picture; gives none.
QImage GetPictureShadow(const QImage& picture, const Color& color, double offset, float blur);
}  // namespace PictureEffects
