/*
 * Both constructors pass the menu setup to the base as an argument, because the base builds the
 * window before this class's members are set.
 */
#include "app/dialogs/WChoosePassword.h"

WChoosePassword::WChoosePassword(QWidget* parent) : WChoosePasswordDialog(CipherRows{}, parent) {
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
}

WChoosePassword::WChoosePassword(bool isChange, bool dbIsSQLCipher, QWidget* parent)
    : WChoosePasswordDialog(CipherRows{isChange, dbIsSQLCipher}, parent),
      mIsChange(isChange),
      mdbIsSQLCipher(dbIsSQLCipher) {}
