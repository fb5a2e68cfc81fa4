#include "formattedtext/FTGraphics.h"

#include "formattedtext/FTUtilities.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <cmath>

FTGraphics::FTGraphics(QPainter& painter, int width, int height)
    : mPainter(&painter), mWidth(width), mHeight(height) {}

// A picture for a high-density screen is drawn in its logical size.
FTGraphics::FTGraphics(QImage& picture)
    : mOwnPainter(std::make_unique<QPainter>(&picture)), mPainter(mOwnPainter.get()),
      mWidth(qRound(picture.deviceIndependentSize().width())),
      mHeight(qRound(picture.deviceIndependentSize().height())) {}

FTGraphics::~FTGraphics() {
    if (mOwnPainter) mOwnPainter->end();
}

void FTGraphics::setAntiAlias(bool on) {
    mPainter->setRenderHint(QPainter::Antialiasing, on);
    mPainter->setRenderHint(QPainter::TextAntialiasing, on);
}

void FTGraphics::drawLine(double x1, double y1, double x2, double y2) {
    const QColor c = mForeColor.toQColor();
    const double pw = mPenWidth > 0 ? mPenWidth : 1.0;
    const double ph = mPenHeight > 0 ? mPenHeight : 1.0;
    if (y1 == y2) {
        mPainter->fillRect(QRectF(std::min(x1, x2), y1, std::abs(x2 - x1) + pw, ph), c);
    } else if (x1 == x2) {
        mPainter->fillRect(QRectF(x1, std::min(y1, y2), pw, std::abs(y2 - y1) + ph), c);
    } else {
        mPainter->save();
        QPen pen(c);
        pen.setWidthF(std::max(pw, ph));
        pen.setCapStyle(Qt::SquareCap);
        mPainter->setPen(pen);
        mPainter->drawLine(QPointF(x1 + pw / 2, y1 + ph / 2), QPointF(x2 + pw / 2, y2 + ph / 2));
        mPainter->restore();
    }
}

void FTGraphics::fillRect(double x, double y, double w, double h) {
    if (w <= 0 || h <= 0) return;
    mPainter->fillRect(QRectF(x, y, w, h), mForeColor.toQColor());
}

void FTGraphics::drawRect(double x, double y, double w, double h) {
    if (w <= 0 || h <= 0) return;
    const QColor c = mForeColor.toQColor();
    const double bw = std::min(mPenWidth > 0 ? mPenWidth : 1.0, w);
    const double bh = std::min(mPenHeight > 0 ? mPenHeight : 1.0, h);
    mPainter->fillRect(QRectF(x, y, w, bh), c);
    mPainter->fillRect(QRectF(x, y + h - bh, w, bh), c);
    mPainter->fillRect(QRectF(x, y, bw, h), c);
    mPainter->fillRect(QRectF(x + w - bw, y, bw, h), c);
}

void FTGraphics::clearRect(double x, double y, double w, double h) {
    if (w <= 0 || h <= 0) return;
    mPainter->save();
    mPainter->setCompositionMode(QPainter::CompositionMode_Source);
    mPainter->fillRect(QRectF(x, y, w, h), Qt::transparent);
    mPainter->restore();
}

void FTGraphics::drawString(const QString& text, double x, double baseline) {
    if (text.isEmpty()) return;
    mPainter->save();
    mPainter->setFont(currentFont());
    mPainter->setPen(mForeColor.toQColor());
    // Right-to-left text is reordered within the string, which starts at x: the caret
    // stops (FTRunLayout) are laid out the same way.
    mPainter->setLayoutDirection(Qt::LeftToRight);
    mPainter->drawText(QPointF(x, baseline), text);
    mPainter->restore();
}

void FTGraphics::drawPicture(const QImage& picture, double x, double y) {
    if (picture.isNull()) return;
    mPainter->drawImage(QPointF(x, y), picture);
}

void FTGraphics::drawPicture(const QImage& picture, double x, double y, double w, double h,
                             double sx, double sy, double sw, double sh) {
    if (picture.isNull() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    mPainter->save();
    mPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    mPainter->drawImage(QRectF(x, y, w, h), picture, QRectF(sx, sy, sw, sh));
    mPainter->restore();
}

double FTGraphics::stringWidth(const QString& text) const {
    return FTUtilities::fontStringWidth(mTextFont, mTextSize, mBold, mItalic, text);
}

int FTGraphics::textAscent() const {
    return FTUtilities::fontAscent(mTextFont, mTextSize, mBold, mItalic);
}

int FTGraphics::textHeight() const {
    return FTUtilities::fontTextHeight(mTextFont, mTextSize, mBold, mItalic);
}

QFont FTGraphics::currentFont() const {
    return FTUtilities::makeFont(mTextFont, mTextSize, mBold, mItalic);
}

Color FTGraphics::highlightColor() {
    return Color::fromQColor(QApplication::palette().color(QPalette::Active, QPalette::Highlight));
}
