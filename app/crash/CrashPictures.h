#pragma once
// The pictures of the error windows, resources of the program loaded by name:
// "red_background.png" (the tile of the red stripe) and "bug48.png" with its
// double-resolution form "bug48@2x.png".
//
// PaintCanvas is the plain canvas those windows draw on: its Paint event does the drawing.

#include <QPixmap>
#include <QWidget>
#include <functional>

namespace CrashPictures {
// The picture of that name; a null pixmap for an unknown name.
QPixmap Load(const QString& name);
// The picture for a device pixel ratio: the "@2x" form above 1 when there is one.
QPixmap LoadFor(const QString& baseName, qreal devicePixelRatio);
}  // namespace CrashPictures

class PaintCanvas : public QWidget {
public:
    explicit PaintCanvas(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void(QPainter& g)> Paint;

protected:
    void paintEvent(QPaintEvent* event) override;
};
