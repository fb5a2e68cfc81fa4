/*
 * Paints the cell editor's canvases and routes keys and pasted data for its text field. A key
 * press passes through event() to the KeyDown callback as a short string and reaches
 * QPlainTextEdit if the callback declines it. Both paste overrides share the needsReading test, so
 * data that is accepted on its account is also converted on insertion.
 */
#include "controls/popover/PopOverWidgets.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

#include "platform/Text.h"
#include "platform/UiService.h"

PopOverCanvas::PopOverCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PopOverCanvas::setBackdrop(const QImage& picture) {
    mBackdrop = picture;
    update();
}

void PopOverCanvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    if (!mBackdrop.isNull()) g.drawImage(QPoint(0, 0), mBackdrop);
    if (Paint) Paint(g);
}

PopOverTextField::PopOverTextField(QWidget* parent) : QPlainTextEdit(parent) {}

QString PopOverTextField::keyText(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    default: return event.text();
    }
}

bool PopOverTextField::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress && KeyDown) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (KeyDown(keyText(*key))) {
            // Accepting the key and returning true also keeps Qt from handing it on to the parent
            // widget.
            key->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

bool PopOverTextField::needsReading(const QMimeData* source) const {
    // Data that offers plain text, even beside HTML, fails this test and goes to the base class
    // without a call to PlainTextOf.
    return PlainTextOf && source && !source->hasText() &&
           (source->hasHtml() || source->hasFormat(QStringLiteral("text/rtf")) ||
            source->hasFormat(QStringLiteral("application/rtf")));
}

bool PopOverTextField::canInsertFromMimeData(const QMimeData* source) const {
    return needsReading(source) || QPlainTextEdit::canInsertFromMimeData(source);
}

void PopOverTextField::insertFromMimeData(const QMimeData* source) {
    if (!needsReading(source)) return QPlainTextEdit::insertFromMimeData(source);
    QString text;
    // The returned reason decides, not the text: an empty reason with an empty text inserts
    // nothing and shows no message.
    if (const QString why = PlainTextOf(*source, text); !why.isEmpty()) {
        MessageBoxRequest request;
        request.title = QStringLiteral("Paste");
        request.text = QStringLiteral("The text is too large to be inserted.");
        request.explanation = why;
        request.icon = MessageBoxRequest::Warning;
        UiService::instance().messageBox(this, request);
        return;
    }
    if (!text.isEmpty()) insertPlainText(Text::toPlatformLineEndings(text));
}
