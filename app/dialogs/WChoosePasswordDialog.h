#pragma once
// WChoosePasswordDialog: asks for the key of a new encryption: the cipher ("AES128",
// "AES256", "RC4" or "SQLCipher"), the key twice, and whether it is hex. The caller runs it
// modally and reads Password (empty: cancelled), PasswordType (the cipher in lower case)
// and HexKey. WChoosePassword (WChoosePassword.h) is the same window with two flags that
// fit the cipher menu to a change of an open database's key; this class always offers all
// four ciphers.
//
// OK is enabled only while the first key field holds text and both fields hold exactly the
// same text (letter case counts: the key is what the engine gets); while both hold text that
// differs, MismatchLabel beside the buttons says why OK stays off. Every way out but OK
// (Cancel, Escape, the close box) empties Password, so a dismissed window never keys a
// file. The cipher is read when OK is pressed. All four ciphers end in SQLCipher's
// AES-256; the first three are the legacy choices, kept as prefixes of the key
// (platform/db/CipherKeys.h).

#include <QDialog>
#include <QString>

#include "controls/chrome/PushButtonFixed.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class SmartBox;

class WChoosePasswordDialog : public QDialog {
    Q_OBJECT

public:
    // The argument is not used.
    explicit WChoosePasswordDialog(bool unused = false, QWidget* parent = nullptr);

    QString Password;
    QString PasswordType;
    bool HexKey = false;

    SmartBox* OptionsBox = nullptr;
    QLabel* EncryptionLabel = nullptr;
    QComboBox* AlgorithmMenu = nullptr;
    QLabel* InfoLabel = nullptr;
    QLabel* PasswordLabel = nullptr;
    QLineEdit* Pass1Field = nullptr;
    QLabel* RetypeLabel = nullptr;
    QLineEdit* Pass2Field = nullptr;
    QCheckBox* HexCheckBox = nullptr;
    QLabel* MismatchLabel = nullptr;
    PushButtonFixed* CancelButton = nullptr;
    PushButtonFixed* OKButton = nullptr;

    void AlgorithmMenu_Change();
    void Pass1Field_TextChange();
    void Pass2Field_TextChange();
    void HexCheckBox_Action();
    void OKButton_Action();
    void CancelButton_Action();
    // OK's enabling rule; Password and PasswordType follow the fields.
    void CheckOKButton();

    void done(int r) override;

    // The info label says what the chosen row makes: AES128, AES256 and RC4 an SQLCipher
    // file whose key carries the choice's name (only this program opens it with the typed
    // key), SQLCipher a standard SQLCipher 4 file.
    static QString NamedCipherNote();
    static QString SQLCipherNote();
    static QString NoteFor(const QString& row);

protected:
    // How the cipher menu is set up when the window is built.
    struct CipherRows {
        bool isChange = false;       // the key of an open database is changed
        bool dbIsSQLCipher = false;  // that database is an SQLCipher database
    };
    WChoosePasswordDialog(CipherRows rows, QWidget* parent);

private:
    void build(CipherRows rows);
    void AlgorithmMenu_Open(CipherRows rows);
    void takeFields();
};
