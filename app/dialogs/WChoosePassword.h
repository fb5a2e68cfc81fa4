#pragma once
// WChoosePassword: the key window of the Encryption commands (and of the start wizard's new
// encrypted database). It is WChoosePasswordDialog's window with two flags, set by the
// constructor before the window is built, that fit its cipher menu to the task:
//     no settings (adding encryption, a new database): AES128, AES256, RC4, a separator,
//         SQLCipher; AES128 selected
//     a change of a re-keyable database's key (true, false): AES128, AES256, RC4
//     a change of an SQLCipher database's key (true, true): SQLCipher alone, selected
// Everything else (fields, OK rule, results, Cancel and the close box) is the base's.

#include "app/dialogs/WChoosePasswordDialog.h"

class WChoosePassword : public WChoosePasswordDialog {
public:
    // Without settings; modal within its parent.
    explicit WChoosePassword(QWidget* parent = nullptr);
    // For a change of an open database's key; a modal dialog.
    WChoosePassword(bool isChange, bool dbIsSQLCipher, QWidget* parent = nullptr);

    const bool mIsChange = false;
    const bool mdbIsSQLCipher = false;
};
