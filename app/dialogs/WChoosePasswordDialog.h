#pragma once
// WChoosePasswordDialog: asks for the key of a new encrypted database: the scheme
// ("AES128", "AES256", "RC4" or "SQLCipher"), the key twice, and whether it is hex.
// The caller runs it modally and reads Password (empty: cancelled), PasswordType (the
// scheme in lower case) and HexKey.
//
// OK is enabled only while the first key field holds text and both fields agree. Every
// way out but OK (Cancel, Escape, the close box) empties Password, so a dismissed window
// never creates a keyed file. All four schemes end in SQLCipher's AES-256; the first three
// are the legacy choices, kept as prefixes of the key (platform/db/CipherKeys.h).

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class WChoosePasswordDialog : public QDialog {
    Q_OBJECT

public:
    // The argument is not used.
    explicit WChoosePasswordDialog(bool unused = false, QWidget* parent = nullptr);

    QString Password;
    QString PasswordType;
    bool HexKey = false;

    QComboBox* AlgorithmMenu = nullptr;
    QLineEdit* PasswordField = nullptr;
    QLineEdit* ConfirmField = nullptr;
    QCheckBox* HexCheckBox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void PasswordField_TextChange();
    void OKButton_Action();
    void CancelButton_Action();

    void done(int r) override;

private:
    void takeFields();
};
