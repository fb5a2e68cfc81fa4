#include "report/controls/ReportTextFields.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QTextCursor>

namespace {
bool isPasteShortcut(QEvent* e) {
    return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste);
}
}  // namespace

ReportLineSelection ReportLineSelection::of(const QLineEdit* edit) {
    ReportLineSelection s;
    s.start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    s.length = int(edit->selectedText().size());
    return s;
}

void ReportLineSelection::restore(QLineEdit* edit) const {
    const int size = int(edit->text().size());
    if (start > size) return;
    if (start + length <= size && length > 0) edit->setSelection(start, length);
    else edit->setCursorPosition(start);
}

namespace ReportLineField {

void TextFocus(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::OtherFocusReason);
    if (!text.isEmpty()) edit->setText(text);
    edit->deselect();
    edit->setCursorPosition(int(edit->text().size()));
}

void FocusAtEnd(QLineEdit* edit, bool selectAll) {
    TextFocus(edit, QString());
    if (selectAll) edit->selectAll();
}

bool OwnerTakesKey(QLineEdit* edit, const std::function<bool(const QString&)>& onKeyDown,
                   const std::function<bool(const QString&)>& onKeyEndOfLine, const QString& key) {
    if (onKeyDown && onKeyDown(key)) return true;
    return modControls::KeyDown_IsEnter(edit, key) && onKeyEndOfLine && onKeyEndOfLine(key);
}

void MouseDown(QLineEdit* edit, QMouseEvent* e) {
    if (e->button() == Qt::RightButton) modControls::Popup_TextEdit(edit);
}

bool PasteShortcut(QLineEdit* edit, QEvent* e, const std::function<void()>& enableMenuItems) {
    if (!isPasteShortcut(e)) return false;
    enableMenuItems();
    modControls::PastePlainText(edit);
    e->accept();
    return true;
}

}  // namespace ReportLineField

// ---- edtField

edtField::edtField(QWidget* parent) : QLineEdit(parent) {
    modControls::SetTabIndex(this, 0);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

QWidget* edtField::GetNextFocusControl() { return OnGetNextFocusControl ? OnGetNextFocusControl() : nullptr; }

void edtField::Text_Focus(const QString& text) { ReportLineField::TextFocus(this, text); }

void edtField::FocusAtTextEnd(bool selectAll) { ReportLineField::FocusAtEnd(this, selectAll); }

bool edtField::Event_KeyDown(QString& key) {
    if (ReportLineField::OwnerTakesKey(this, OnKeyDown, OnKeyEndOfLine, key)) return true;
    return modControls::KeyDown_TextEdit(this, key);
}

void edtField::Event_EnableMenuItems() {
    if (OnEnableMenuItems) OnEnableMenuItems();
}

bool edtField::event(QEvent* e) {
    if (ReportLineField::PasteShortcut(this, e, [this] { Event_EnableMenuItems(); })) return true;
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QLineEdit::event(e);
}

void edtField::showEvent(QShowEvent* e) {
    mOpen([this] { modControls::InitControl(this); });
    QLineEdit::showEvent(e);
}

void edtField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (OnLostFocus) OnLostFocus();
}

void edtField::mousePressEvent(QMouseEvent* e) {
    ReportLineField::MouseDown(this, e);
    QLineEdit::mousePressEvent(e);
}

// ---- edtMemoBox

edtMemoBox::edtMemoBox(QWidget* parent) : QTextEdit(parent) {
    EnterStop = false;
    modControls::SetTabIndex(this, 0);
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void edtMemoBox::Add(const QString& text) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (!document()->isEmpty()) cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(text);
}

QWidget* edtMemoBox::GetNextFocusControl() { return OnGetNextFocusControl ? OnGetNextFocusControl() : nullptr; }

void edtMemoBox::Text_Focus(const QString& text) {
    setFocus(Qt::OtherFocusReason);
    if (!text.isEmpty()) setPlainText(text);
    moveCursor(QTextCursor::End);
}

void edtMemoBox::FocusAtTextEnd(bool) { Text_Focus(QString()); }

bool edtMemoBox::Event_KeyDown(QString& key) {
    if (modControls::KeyDown_TextEdit(this, key)) return true;
    return OnKeyDown && OnKeyDown(key);
}

void edtMemoBox::Event_EnableMenuItems() {
    if (OnEnableMenuItems) OnEnableMenuItems();
}

bool edtMemoBox::event(QEvent* e) {
    // Styled text keeps the area's own paste.
    if (!acceptRichText() && isPasteShortcut(e)) {
        Event_EnableMenuItems();
        modControls::PastePlainText(this);
        e->accept();
        return true;
    }
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QTextEdit::event(e);
}

void edtMemoBox::showEvent(QShowEvent* e) {
    mOpen([this] { modControls::InitControl(this); });
    QTextEdit::showEvent(e);
}

void edtMemoBox::mousePressEvent(QMouseEvent* e) {
    if (OnMouseDown && OnMouseDown()) return;
    if (e->button() == Qt::RightButton) modControls::Popup_TextEdit(this);
    QTextEdit::mousePressEvent(e);
}
