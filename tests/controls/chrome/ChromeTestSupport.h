#pragma once
// Helpers for the chrome control tests: a shown, active host window, pointer moves without
// a button (which QTest would route through the cursor), and pixel reading.

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace ChromeTest {

// A top-level window the controls under test live in; shown and active.
class ChromeHost : public QWidget {
public:
    explicit ChromeHost(QSize size = QSize(600, 600)) { resize(size); }
    void open() {
        show();
        activateWindow();
        QCoreApplication::processEvents();
    }
};

inline void hover(QWidget* w, QPoint pos) {
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

inline void enter(QWidget* w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(w->mapToGlobal(QPoint(1, 1))));
    QCoreApplication::sendEvent(w, &e);
}

inline void leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

inline void press(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(w, Qt::LeftButton, mods, pos);
}
inline void dragTo(QWidget* w, QPoint pos) {
    QTest::mouseMove(w, pos);
}
inline void release(QWidget* w, QPoint pos) {
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos);
}
inline void click(QWidget* w, QPoint pos) {
    press(w, pos);
    release(w, pos);
}

// The widget painted at the given device pixel ratio over white.
inline QImage render(QWidget* w, int dpr = 1) {
    QImage img(w->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// "#rrggbb" of a pixel (in device pixels), for readable failures.
inline QString at(const QImage& img, int x, int y) {
    return QColor(img.pixel(x, y)).name();
}

}  // namespace ChromeTest
