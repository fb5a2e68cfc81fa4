#include "app/dialogs/WChoosePasswordDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/DialogKit.h"

namespace {
QLabel* caption(QWidget* parent, const QString& text, int top) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(20, top, 100, 22);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit* keyField(QWidget* parent, int top) {
    auto* f = new QLineEdit(parent);
    f->setEchoMode(QLineEdit::Password);
    f->setGeometry(130, top, 270, 22);
    return f;
}
}  // namespace

WChoosePasswordDialog::WChoosePasswordDialog(bool, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Encryption Key"));
    setFixedSize(420, 190);
    setModal(true);

    caption(this, QStringLiteral("Algorithm:"), 20);
    AlgorithmMenu = new QComboBox(this);
    AlgorithmMenu->setGeometry(130, 19, 160, 24);
    AlgorithmMenu->addItems({QStringLiteral("AES128"), QStringLiteral("AES256"), QStringLiteral("RC4")});
    AlgorithmMenu->insertSeparator(AlgorithmMenu->count());
    AlgorithmMenu->addItem(QStringLiteral("SQLCipher"));

    caption(this, QStringLiteral("Password:"), 56);
    PasswordField = keyField(this, 56);
    caption(this, QStringLiteral("Confirm:"), 88);
    ConfirmField = keyField(this, 88);
    HexCheckBox = new QCheckBox(QStringLiteral("Hex key"), this);
    HexCheckBox->setGeometry(130, 118, 200, 22);

    CancelButton = DialogKit::button(this, QStringLiteral("Cancel"), 228, 150, 80);
    OKButton = DialogKit::button(this, QStringLiteral("OK"), 320, 150, 80);
    OKButton->setDefault(true);
    OKButton->setEnabled(false);

    connect(PasswordField, &QLineEdit::textChanged, this, [this] { PasswordField_TextChange(); });
    connect(ConfirmField, &QLineEdit::textChanged, this, [this] { PasswordField_TextChange(); });
    connect(HexCheckBox, &QCheckBox::toggled, this, [this](bool on) { HexKey = on; });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    PasswordField->setFocus();
}

void WChoosePasswordDialog::takeFields() {
    Password = PasswordField->text();
    PasswordType = AlgorithmMenu->currentText().toLower();
}

void WChoosePasswordDialog::PasswordField_TextChange() {
    Password.clear();
    takeFields();
    OKButton->setEnabled(!PasswordField->text().isEmpty() && PasswordField->text() == ConfirmField->text());
}

void WChoosePasswordDialog::OKButton_Action() {
    if (!OKButton->isEnabled()) return;
    // The scheme as shown now, also when it was changed after the key was typed.
    takeFields();
    accept();
}

void WChoosePasswordDialog::CancelButton_Action() { reject(); }

void WChoosePasswordDialog::done(int r) {
    if (r != QDialog::Accepted) Password.clear();
    QDialog::done(r);
}
