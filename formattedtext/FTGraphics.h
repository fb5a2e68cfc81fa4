#pragma once
// The drawing context the editor's objects paint into: a QPainter plus the state the
// editor's painters keep between calls (fore colour, pen width and height, text font,
// size and faces). Items set the fore colour once and draw text, lines and rectangles
// in it, as the decorations expect.
//
// Pixel sense (as platform/Draw.h): a line includes both end points and is drawn with a
// pen of PenWidth x PenHeight whose top-left follows the line; an outlined rectangle of
// W x H covers exactly W x H; text is drawn with its baseline at y. Fractional pens
// (printing) are drawn as fractional bands.

#include "formattedtext/FTForward.h"
#include "platform/Color.h"

#include <QFont>
#include <QString>
#include <memory>

class QPainter;
class QImage;

class FTGraphics {
public:
    // Draws through an existing painter on a surface of width x height.
    FTGraphics(QPainter& painter, int width, int height);
    // Draws into a picture with a painter of its own.
    explicit FTGraphics(QImage& picture);
    ~FTGraphics();
    FTGraphics(const FTGraphics&) = delete;
    FTGraphics& operator=(const FTGraphics&) = delete;

    QPainter& painter() { return *mPainter; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }

    Color foreColor() const { return mForeColor; }
    void setForeColor(const Color& c) { mForeColor = c; }
    double penWidth() const { return mPenWidth; }
    double penHeight() const { return mPenHeight; }
    void setPenWidth(double w) { mPenWidth = w; }
    void setPenHeight(double h) { mPenHeight = h; }
    QString textFont() const { return mTextFont; }
    void setTextFont(const QString& name) { mTextFont = name; }
    double textSize() const { return mTextSize; }
    void setTextSize(double pixels) { mTextSize = pixels; }
    bool bold() const { return mBold; }
    void setBold(bool on) { mBold = on; }
    bool italic() const { return mItalic; }
    void setItalic(bool on) { mItalic = on; }
    void setAntiAlias(bool on);

    void drawLine(double x1, double y1, double x2, double y2);
    void fillRect(double x, double y, double w, double h);
    void drawRect(double x, double y, double w, double h);
    // Makes the area transparent.
    void clearRect(double x, double y, double w, double h);
    void drawString(const QString& text, double x, double baseline);
    void drawPicture(const QImage& picture, double x, double y);
    // Draws the source area of the picture stretched into the destination area.
    void drawPicture(const QImage& picture, double x, double y, double w, double h, double sx,
                     double sy, double sw, double sh);

    // Measuring in the current font.
    double stringWidth(const QString& text) const;
    int textAscent() const;
    int textHeight() const;
    QFont currentFont() const;

    // The system's selection highlight colour.
    static Color highlightColor();

private:
    std::unique_ptr<QPainter> mOwnPainter;
    QPainter* mPainter = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    Color mForeColor = Colors::Black;
    double mPenWidth = 1.0;
    double mPenHeight = 1.0;
    QString mTextFont = QStringLiteral("Arial");
    double mTextSize = 12.0;
    bool mBold = false;
    bool mItalic = false;
};
