#pragma once
// The plain framework controls of the print preview, each raising its notifications to the
// container through members: a canvas that paints through Paint, a separator line, a scroll
// bar whose presses and wheel the owner may take, and a framed rectangle.

#include <QColor>
#include <QFrame>
#include <QPoint>
#include <QScrollBar>
#include <QWidget>
#include <functional>

class QPainter;

// A canvas: what it shows comes from Paint.
class PreviewCanvas : public QWidget {
public:
    explicit PreviewCanvas(QWidget* parent = nullptr);
    std::function<void(QPainter& g)> Paint;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A sunken line along its longer side.
class PreviewSeparator : public QFrame {
public:
    explicit PreviewSeparator(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* e) override;
};

// A scroll bar of the report layer's range rule: the maximum never goes below the minimum
// (a negative maximum is taken as the minimum), so the minimum stays where it was set.
class PreviewScrollBar : public QScrollBar {
public:
    explicit PreviewScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    std::function<void()> ValueChanged;
    // True: the owner took the press, the bar does not act on it.
    std::function<bool(qint64 x, qint64 y)> MouseDown;
    // Steps: deltaY positive towards the end (down). True: taken, the bar does not scroll.
    std::function<bool(qint64 x, qint64 y, qint64 deltaX, qint64 deltaY)> MouseWheel;

    // Sets the maximum, a negative one clamped to the minimum.
    void setMaximumValue(qint64 maximum);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    QPoint mAngleRest;   // wheel deltas not yet a whole step
    QPoint mPixelRest;
};

// A filled rectangle with a one-pixel frame: top-left and bottom-right edges in their colours.
class PreviewRectangle : public QWidget {
public:
    explicit PreviewRectangle(QWidget* parent = nullptr);
    QColor FillColor = Qt::black;
    QColor TopLeftColor = Qt::black;
    QColor BottomRightColor = Qt::black;
    std::function<void()> Open;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool mOpened = false;
};

// Whole wheel steps from a wheel event: angle deltas of 120 per step, pixel deltas of 10 per
// step (one scroll step shows 10 pixels); what is left over adds up in rest across events.
// Positive y is towards the end (down), positive x to the right.
QPoint PreviewWheelSteps(const QWheelEvent& e, QPoint& angleRest, QPoint& pixelRest);
