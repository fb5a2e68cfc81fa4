/*
 * Builds a fixed-size prompt and turns its buttons into result and value. Both are set before
 * accept() or reject() ends the dialog, so code that reacts to its end reads the final values. The
 * close box sets neither and so leaves the initial false and empty text.
 */
#include "app/dialogs/WEdit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/DialogKit.h"

WEdit::WEdit(const QString& title, const QString& prompt, QWidget*) : QDialog(nullptr) {
    setWindowTitle(title);
    setFixedSize(479, 135);

    MsgLabel = new QLabel(prompt, this);
    // Plain text, so a prompt holding markup such as "<b>" is shown as written.
    MsgLabel->setTextFormat(Qt::PlainText);
    MsgLabel->setFont(DialogKit::systemFont(true));
    MsgLabel->setGeometry(20, 14, 439, 20);

    ValueField = new QLineEdit(this);
    ValueField->setFont(DialogKit::smallSystemFont());
    ValueField->setGeometry(20, 46, 439, 22);

    ButtonsSeparator = DialogKit::separator(this, QRect(20, 80, 439, 4));

    CancelButton = DialogKit::button(this, QStringLiteral("Cancel"), 287, 96, 80);
    OKButton = DialogKit::button(this, QStringLiteral("OK"), 379, 96, 80);
    CancelButton->setFont(DialogKit::smallSystemFont());
    OKButton->setFont(DialogKit::smallSystemFont());
    OKButton->setDefault(true);
    setTabOrder(ValueField, OKButton);
    setTabOrder(OKButton, CancelButton);

    connect(ValueField, &QLineEdit::textChanged, this, [this] { ValueField_TextChange(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    ValueField->setFocus();
}

void WEdit::ValueField_TextChange() {
    const bool on = !ValueField->text().isEmpty();
    if (OKButton->isEnabled() != on) OKButton->setEnabled(on);
}

// OK opens enabled, so pressing it before any typing gives true with an empty value.
void WEdit::OKButton_Action() {
    result = true;
    value = ValueField->text();
    accept();
}

void WEdit::CancelButton_Action() {
    result = false;
    value.clear();
    reject();
}

void WEdit::keyPressEvent(QKeyEvent* event) {
    // Keys that checkKey does not take get QDialog's normal handling.
    if (!DialogKit::checkKey(event, OKButton, CancelButton)) QDialog::keyPressEvent(event);
}

#include "moc_WEdit.cpp"
