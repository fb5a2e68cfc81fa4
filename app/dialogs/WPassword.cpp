/*
 * Asks for the key of an encrypted database and masks what is typed. The constructor builds the
 * label, the field and, after a failed try, a warning line, then connects the signals. Each edit
 * switches OK on or off; OK copies the field into key before it accepts, and Cancel clears key
 * before it rejects, so key is settled when the dialog ends.
 */
#include "app/dialogs/WPassword.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/DialogKit.h"

QString WPassword::WrongKeyText() { return QStringLiteral("The key did not open the database."); }

WPassword::WPassword(const QString& name, QWidget* parent, bool wrongKey) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Database Key"));
    setFixedSize(484, 134);
    setModal(true);

    // One replacement of the one "%1": a "%1" inside the name stays as it is.
    const QString text = QStringLiteral(
        "Database %1 seems encrypted. Please enter the encryption key in order to be able to manage it.");
    // The marker is at index 9, so the label is the first 9 characters, then the name, then the
    // text from index 11.
    const int at = text.indexOf(QLatin1String("%1"));
    KeyLabel = new QLabel(text.left(at) + name + text.mid(at + 2), this);
    KeyLabel->setObjectName(QStringLiteral("KeyLabel"));
    // By default QLabel guesses the format, and a file name that looks like markup would be drawn
    // as rich text.
    KeyLabel->setTextFormat(Qt::PlainText);
    KeyLabel->setWordWrap(true);
    KeyLabel->setFont(DialogKit::systemFont());
    KeyLabel->setGeometry(20, 10, 444, 44);

    KeyField = new QLineEdit(this);
    KeyField->setObjectName(QStringLiteral("KeyField"));
    KeyField->setEchoMode(QLineEdit::Password);
    KeyField->setGeometry(20, 60, 444, 22);

    if (wrongKey) {
        WrongKeyLabel = new QLabel(WrongKeyText(), this);
        WrongKeyLabel->setObjectName(QStringLiteral("WrongKeyLabel"));
        WrongKeyLabel->setTextFormat(Qt::PlainText);
        WrongKeyLabel->setFont(DialogKit::systemFont(true));
        WrongKeyLabel->setStyleSheet(QStringLiteral("color: #b00000"));
        WrongKeyLabel->setGeometry(20, 96, 260, 22);
    }

    CancelButton = DialogKit::button(this, QStringLiteral("Cancel"), 292, 96, 80);
    OKButton = DialogKit::button(this, QStringLiteral("OK"), 384, 96, 80);
    OKButton->setDefault(true);

    connect(KeyField, &QLineEdit::textChanged, this, [this] { KeyField_TextChange(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    KeyField->setFocus();
}

void WPassword::KeyField_TextChange() { OKButton->setEnabled(!KeyField->text().isEmpty()); }

void WPassword::OKButton_Action() {
    // The button starts enabled and only a text change disables it, so Enter in an untouched
    // prompt gets here with no text.
    if (KeyField->text().isEmpty()) {
        QApplication::beep();
        return;
    }
    key = KeyField->text();
    accept();
}

void WPassword::CancelButton_Action() {
    key.clear();
    reject();
}

// A key that checkKey does not take goes on to QDialog, whose own Escape handling rejects the
// dialog.
void WPassword::keyPressEvent(QKeyEvent* event) {
    if (!DialogKit::checkKey(event, OKButton, CancelButton)) QDialog::keyPressEvent(event);
}

#include "moc_WPassword.cpp"
