#include "report/elements/TextElementPicture.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPictureSideLimit = 16384;
constexpr double kPicturePixelLimit = 64.0 * 1024 * 1024;
}  // namespace

QImage TextElement_NewPicture(double width, double height) {
    if (!(width >= 1) || !(height >= 1))
        return QImage();
    double factor = std::min({1.0, kPictureSideLimit / width, kPictureSideLimit / height});
    factor = std::min(factor, std::sqrt(kPicturePixelLimit / (width * height)));
    const int w = std::max(1, int(std::trunc(width * factor)));
    const int h = std::max(1, int(std::trunc(height * factor)));
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return picture;
}
