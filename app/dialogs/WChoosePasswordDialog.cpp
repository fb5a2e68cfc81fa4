/*
 * Lays out the key window, fits the cipher menu to the task and keeps the result members in step
 * with the controls. Each edit of a key field runs CheckOKButton, which sets OK and the mismatch
 * label and copies the fields into Password and PasswordType. OK copies them once more and
 * accepts; every way of ending the dialog passes through done(), which drops the key unless the
 * dialog was accepted.
 */
#include "app/dialogs/WChoosePasswordDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/dialogs/DialogKit.h"
#include "controls/chrome/PushButtonFixed.h"
#include "controls/chrome/SmartBox.h"

namespace {
// The menu row and the test in NoteFor share this text; if they differed, the row would get the
// wrong note.
const QString kSQLCipher = QStringLiteral("SQLCipher");

QLabel* caption(QWidget* parent, const QString& text, int top) {
    return DialogKit::label(parent, text, QRect(10, top, 140, 20), DialogKit::systemFont(true),
                            Qt::AlignRight | Qt::AlignVCenter);
}

QLineEdit* keyField(QWidget* parent, int top) {
    auto* f = new QLineEdit(parent);
    f->setEchoMode(QLineEdit::Password);
    f->setGeometry(160, top, 385, 22);
    return f;
}
}  // namespace

// Every choice makes an SQLCipher file. AES128, AES256 and RC4 put their name in front of
// the key bytes, so other SQLCipher tools do not open such a file with the typed key.
QString WChoosePasswordDialog::NamedCipherNote() {
    return QStringLiteral("SQLCipher file; only Tabloria opens it with this key.");
}

QString WChoosePasswordDialog::SQLCipherNote() {
    return QStringLiteral("Standard SQLCipher 4 file.");
}

// The match is exact, and any other text gets the named-cipher note.
QString WChoosePasswordDialog::NoteFor(const QString& row) {
    return row == kSQLCipher ? SQLCipherNote() : NamedCipherNote();
}

WChoosePasswordDialog::WChoosePasswordDialog(bool, QWidget* parent) : WChoosePasswordDialog(CipherRows{}, parent) {}

WChoosePasswordDialog::WChoosePasswordDialog(CipherRows rows, QWidget* parent) : QDialog(parent) {
    setModal(true);
    build(rows);
}

void WChoosePasswordDialog::build(CipherRows rows) {
    setWindowTitle(QStringLiteral("Encryption Options"));
    setFixedSize(599, 203);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    OptionsBox = new SmartBox(this);
    OptionsBox->Title = QStringLiteral("Encryption Options");
    OptionsBox->setGeometry(20, 14, 559, 133);
    EncryptionLabel = caption(OptionsBox, QStringLiteral("Encryption:"), 32);
    AlgorithmMenu = new QComboBox(OptionsBox);
    AlgorithmMenu->setGeometry(160, 30, 120, 24);
    AlgorithmMenu->addItems({QStringLiteral("AES128"), QStringLiteral("AES256"), QStringLiteral("RC4")});
    InfoLabel = DialogKit::label(OptionsBox, NoteFor(AlgorithmMenu->currentText()), QRect(292, 32, 255, 20), DialogKit::smallSystemFont(),
                                 Qt::AlignLeft | Qt::AlignVCenter);
    PasswordLabel = caption(OptionsBox, QStringLiteral("Choose Password:"), 66);
    Pass1Field = keyField(OptionsBox, 65);
    RetypeLabel = caption(OptionsBox, QStringLiteral("Retype Password:"), 98);
    Pass2Field = keyField(OptionsBox, 97);

    HexCheckBox = new QCheckBox(QStringLiteral("Hexadecimal key"), this);
    HexCheckBox->setGeometry(20, 161, 200, 20);
    MismatchLabel = DialogKit::label(this, QStringLiteral("The passwords differ."), QRect(225, 161, 175, 20),
                                     DialogKit::smallSystemFont(), Qt::AlignRight | Qt::AlignVCenter);
    MismatchLabel->setVisible(false);
    CancelButton = DialogKit::fixedButton(this, QStringLiteral("Cancel"), QRect(407, 161, 80, 20));
    OKButton = DialogKit::fixedButton(this, QStringLiteral("OK"), QRect(499, 161, 80, 20));
    OKButton->setDefault(true);
    // Both fields start empty and CheckOKButton runs only on a change, so the starting state is
    // set here.
    OKButton->setEnabled(false);
    setTabOrder(AlgorithmMenu, Pass1Field);
    setTabOrder(Pass1Field, Pass2Field);
    setTabOrder(Pass2Field, OKButton);
    setTabOrder(OKButton, CancelButton);
    // The check box comes last in the Tab order, although it stands to the left of the buttons.
    setTabOrder(CancelButton, HexCheckBox);

    // The menu is fitted before its signal is connected, so clearing and refilling it does not run
    // AlgorithmMenu_Change. This is why AlgorithmMenu_Open sets the note itself.
    AlgorithmMenu_Open(rows);
    connect(AlgorithmMenu, &QComboBox::currentIndexChanged, this, [this] { AlgorithmMenu_Change(); });
    connect(Pass1Field, &QLineEdit::textChanged, this, [this] { Pass1Field_TextChange(); });
    connect(Pass2Field, &QLineEdit::textChanged, this, [this] { Pass2Field_TextChange(); });
    connect(HexCheckBox, &QCheckBox::toggled, this, [this] { HexCheckBox_Action(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    Pass1Field->setFocus();
}

// Starts from the three rows that build() added. Without isChange, the separator goes in at index
// 3 and SQLCipher at 4, and AES128 at index 0 stays selected. With isChange alone the three rows
// stay as they are. dbIsSQLCipher has an effect only together with isChange.
void WChoosePasswordDialog::AlgorithmMenu_Open(CipherRows rows) {
    if (!rows.isChange) {
        AlgorithmMenu->insertSeparator(AlgorithmMenu->count());
        AlgorithmMenu->addItem(kSQLCipher);
    } else if (rows.dbIsSQLCipher) {
        AlgorithmMenu->clear();
        AlgorithmMenu->addItem(kSQLCipher);
        AlgorithmMenu->setCurrentIndex(0);
        InfoLabel->setText(NoteFor(kSQLCipher));
    }
}

void WChoosePasswordDialog::AlgorithmMenu_Change() { InfoLabel->setText(NoteFor(AlgorithmMenu->currentText())); }

// The key is taken as typed, with no trimming; the cipher is lowered, so "AES128" is handed on as
// "aes128".
void WChoosePasswordDialog::takeFields() {
    Password = Pass1Field->text();
    PasswordType = AlgorithmMenu->currentText().toLower();
}

// With "abc" and "ab" OK is off and the mismatch label shows; with "abc" and an empty second field
// OK is off but the label stays hidden, as the user is still typing.
void WChoosePasswordDialog::CheckOKButton() {
    Password.clear();
    OKButton->setEnabled(!Pass1Field->text().isEmpty() && Pass1Field->text() == Pass2Field->text());
    MismatchLabel->setVisible(!Pass1Field->text().isEmpty() && !Pass2Field->text().isEmpty() &&
                              Pass1Field->text() != Pass2Field->text());
    // Password follows the first field even while the two differ, so it is a valid result only
    // after the dialog was accepted.
    takeFields();
}

void WChoosePasswordDialog::Pass1Field_TextChange() { CheckOKButton(); }
void WChoosePasswordDialog::Pass2Field_TextChange() { CheckOKButton(); }
// done() does not reset HexKey, so it means something only along with a Password that is not
// empty.
void WChoosePasswordDialog::HexCheckBox_Action() { HexKey = HexCheckBox->isChecked(); }

void WChoosePasswordDialog::OKButton_Action() {
    // The method is public, and a direct call would otherwise get past the disabled button.
    if (!OKButton->isEnabled()) return;
    // The cipher as shown now, also when it was changed after the key was typed.
    takeFields();
    accept();
}

void WChoosePasswordDialog::CancelButton_Action() { reject(); }

// accept() and reject() both come through here, and QDialog turns Escape and the close box into
// reject(). The key is emptied before the base call, so code that reacts to the dialog's finished
// signal already sees it gone.
void WChoosePasswordDialog::done(int r) {
    if (r != QDialog::Accepted) Password.clear();
    QDialog::done(r);
}

#include "moc_WChoosePasswordDialog.cpp"
