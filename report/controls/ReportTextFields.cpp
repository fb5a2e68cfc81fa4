/*
 * Gives the one-line and multi-line text controls their key, paste, focus and mouse behaviour, and
 * supplies the line-edit helpers that the date and number fields reuse. A key press enters through
 * event(), is tried as a paste shortcut, then goes through ReportRouteKeyPress to Event_KeyDown,
 * and reaches the Qt base class only when neither took it. The first show runs InitControl through
 * mOpen before the base class handles the event. Owners hook in through optional callbacks, which
 * are tested before each call.
 */
#include "report/controls/ReportTextFields.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QTextCursor>

namespace {
bool isPasteShortcut(QEvent* e) {
    // The type test must come first, since the cast holds only for key events.
    return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste);
}
}  // namespace

ReportLineSelection ReportLineSelection::of(const QLineEdit* edit) {
    ReportLineSelection s;
    // Qt reports a selection start of -1 when nothing is selected, so the caret position stands in
    // for it.
    s.start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    s.length = int(edit->selectedText().size());
    return s;
}

void ReportLineSelection::restore(QLineEdit* edit) const {
    const int size = int(edit->text().size());
    if (start > size) return;
    // With start 3 and length 2, a text of 5 characters gets the selection back, one of 4 only the
    // caret at 3, and one of 2 has already returned above with its caret untouched.
    if (start + length <= size && length > 0) edit->setSelection(start, length);
    else edit->setCursorPosition(start);
}

namespace ReportLineField {

void TextFocus(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::OtherFocusReason);
    // An empty text means "keep the contents", so this call cannot be used to clear the field.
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
    // An unset callback counts as a refusal, and the Enter callback is asked only after OnKeyDown
    // has refused.
    if (onKeyDown && onKeyDown(key)) return true;
    return ReportControls::KeyDown_IsEnter(edit, key) && onKeyEndOfLine && onKeyEndOfLine(key);
}

void MouseDown(QLineEdit* edit, QMouseEvent* e) {
    if (e->button() == Qt::RightButton) ReportControls::Popup_TextEdit(edit);
}

bool PasteShortcut(QLineEdit* edit, QEvent* e, const std::function<void()>& enableMenuItems) {
    if (!isPasteShortcut(e)) return false;
    // Called without a test, so the caller must pass a callable; an empty std::function would
    // throw here.
    enableMenuItems();
    ReportControls::PastePlainText(edit);
    e->accept();
    return true;
}

}  // namespace ReportLineField

// ---- ReportTextField

ReportTextField::ReportTextField(QWidget* parent) : QLineEdit(parent) {
    ReportControls::SetTabIndex(this, 0);
    // Qt then opens no menu of its own and hands the right click to mousePressEvent, which shows
    // the layer's menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

QWidget* ReportTextField::GetNextFocusControl() { return OnGetNextFocusControl ? OnGetNextFocusControl() : nullptr; }

void ReportTextField::Text_Focus(const QString& text) { ReportLineField::TextFocus(this, text); }

void ReportTextField::FocusAtTextEnd(bool selectAll) { ReportLineField::FocusAtEnd(this, selectAll); }

bool ReportTextField::Event_KeyDown(QString& key) {
    // The owner comes before the standard keys here; the memo field asks in the opposite order.
    if (ReportLineField::OwnerTakesKey(this, OnKeyDown, OnKeyEndOfLine, key)) return true;
    return ReportControls::KeyDown_TextEdit(this, key);
}

void ReportTextField::Event_EnableMenuItems() {
    if (OnEnableMenuItems) OnEnableMenuItems();
}

bool ReportTextField::event(QEvent* e) {
    // Paste is tested before routing, otherwise Event_KeyDown would see the shortcut first.
    if (ReportLineField::PasteShortcut(this, e, [this] { Event_EnableMenuItems(); })) return true;
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QLineEdit::event(e);
}

void ReportTextField::showEvent(QShowEvent* e) {
    mOpen([this] { ReportControls::InitControl(this); });
    QLineEdit::showEvent(e);
}

void ReportTextField::focusOutEvent(QFocusEvent* e) {
    // The base class finishes its focus handling before the owner's callback runs.
    QLineEdit::focusOutEvent(e);
    if (OnLostFocus) OnLostFocus();
}

void ReportTextField::mousePressEvent(QMouseEvent* e) {
    ReportLineField::MouseDown(this, e);
    QLineEdit::mousePressEvent(e);
}

// ---- ReportMemoField

ReportMemoField::ReportMemoField(QWidget* parent) : QTextEdit(parent) {
    EnterStop = false;
    ReportControls::SetTabIndex(this, 0);
    setAcceptRichText(false);
    // Tab leaves the area instead of inserting a tab character.
    setTabChangesFocus(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void ReportMemoField::Add(const QString& text) {
    // A separate cursor appends at the end wherever the visible caret stands. Adding "a" and then
    // "b" to an empty area gives two lines without a blank one in front.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (!document()->isEmpty()) cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(text);
}

QWidget* ReportMemoField::GetNextFocusControl() { return OnGetNextFocusControl ? OnGetNextFocusControl() : nullptr; }

void ReportMemoField::Text_Focus(const QString& text) {
    setFocus(Qt::OtherFocusReason);
    if (!text.isEmpty()) setPlainText(text);
    moveCursor(QTextCursor::End);
}

// The select-all flag is ignored: the text stays and the caret goes to its end.
void ReportMemoField::FocusAtTextEnd(bool) { Text_Focus(QString()); }

bool ReportMemoField::Event_KeyDown(QString& key) {
    // The standard keys win, so OnKeyDown sees only what KeyDown_TextEdit left over.
    if (ReportControls::KeyDown_TextEdit(this, key)) return true;
    return OnKeyDown && OnKeyDown(key);
}

void ReportMemoField::Event_EnableMenuItems() {
    if (OnEnableMenuItems) OnEnableMenuItems();
}

bool ReportMemoField::event(QEvent* e) {
    // Styled text keeps the area's own paste.
    if (!acceptRichText() && isPasteShortcut(e)) {
        Event_EnableMenuItems();
        ReportControls::PastePlainText(this);
        e->accept();
        return true;
    }
    if (ReportRouteKeyPress(e, [this](QString& k) { return Event_KeyDown(k); })) return true;
    return QTextEdit::event(e);
}

void ReportMemoField::showEvent(QShowEvent* e) {
    mOpen([this] { ReportControls::InitControl(this); });
    QTextEdit::showEvent(e);
}

void ReportMemoField::mousePressEvent(QMouseEvent* e) {
    // An owner that answers true swallows the press: no menu appears and the base class does not
    // move the caret.
    if (OnMouseDown && OnMouseDown()) return;
    if (e->button() == Qt::RightButton) ReportControls::Popup_TextEdit(this);
    QTextEdit::mousePressEvent(e);
}
