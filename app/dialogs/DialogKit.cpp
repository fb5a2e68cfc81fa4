/*
 * Builds plain widgets at fixed places and hands each to its parent, which deletes it, so callers
 * keep the returned pointers only for use.
 */
#include "app/dialogs/DialogKit.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include "controls/chrome/PushButtonFixed.h"

namespace DialogKit {

QFont systemFont(bool bold) {
    QFont f = QApplication::font();
    f.setBold(bold);
    return f;
}

QFont smallSystemFont(bool bold) {
    QFont f = systemFont(bold);
    // A font holds its size in points or in pixels and the unused one reads -1, so each is shrunk
    // in its own unit. 12 points become 10; 7 points stop at 6.
    if (f.pointSizeF() > 0) f.setPointSizeF(std::max(6.0, f.pointSizeF() - 2.0));
    else if (f.pixelSize() > 0) f.setPixelSize(std::max(8, f.pixelSize() - 2));
    return f;
}

QLabel* label(QWidget* parent, const QString& text, const QRect& r, const QFont& font, Qt::Alignment alignment) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setAlignment(alignment);
    l->setGeometry(r);
    return l;
}

QPushButton* button(QWidget* parent, const QString& caption, int left, int top, int width) {
    auto* b = new QPushButton(caption, parent);
    // In a dialog a button is auto-default unless told otherwise, and Return would click the
    // focused one.
    b->setAutoDefault(false);
    b->setGeometry(left, top, width, 24);
    return b;
}

PushButtonFixed* fixedButton(QWidget* parent, const QString& caption, const QRect& r) {
    auto* b = new PushButtonFixed(caption, parent);
    b->setAutoDefault(false);
    b->setGeometry(r);
    return b;
}

QFrame* separator(QWidget* parent, const QRect& r) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(r);
    return line;
}

void makeReadOnly(QLineEdit* field) {
    field->setReadOnly(true);
    QPalette look = field->palette();
    look.setColor(QPalette::Base, look.color(QPalette::Window));
    field->setPalette(look);
}

void centreOnScreen(QWidget* window) {
    // rect() leaves out the frame and uses the current size, so the window must have its size
    // first. On a 1920 by 1040 area at 0,0 a 400 by 200 window moves to 959-199, 519-99, which is
    // 760,420.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

bool checkKey(const QKeyEvent* event, QPushButton* okButton, QPushButton* cancelButton) {
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        cancelButton->click();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (okButton->isEnabled()) okButton->click();
        return true;
    }
    return false;
}

void closeOnEscape(QWidget* window) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    // close() still goes through the window's closeEvent, which may refuse.
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}

}  // namespace DialogKit
