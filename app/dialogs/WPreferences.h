#pragma once
// WPreferences: the Preferences window: the Lua scripts folder, the SQLite extensions
// folder, full paths in main window titles, no SQL syntax colouring, and (shown only) the
// start wizard switch.
//
// One window at a time (instance()); it reads the stored values when it is made and keeps
// them (the m... fields) until it closes. Save writes only what differs from them, in the
// order scripts folder, extensions folder, SHOW_FULLPATH, DISABLE_SQL_SYNTAX, booleans as
// "1" or "0", folders as the native path text the folder chooser gave; then the window
// closes. SHOW_STARTUP_WIZARD is never written. Cancel, Escape and the close box store
// nothing. Nothing else is told: each value takes effect where it is next read.
//
// Folders reach the read-only fields only from the stored value or from Select...; Open
// hands the field's current text to the system (AppMenuHandlers::showWithSystem, which says
// so when nothing answered), or does nothing for a text that names no absolute path.

#include <QDialog>
#include <QString>

class PushButtonFixed;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class WPreferences : public QDialog {
    Q_OBJECT

public:
    // The open window, or a new one reading the stored values; the caller shows it.
    static WPreferences* instance();
    static WPreferences* existing();

    bool mDisableSQLSyntaxHighlight = false;
    QString mLuaScriptsFolderPath;
    bool mShowFullPath = false;
    bool mShowWizard = false;
    QString mSQLiteExtensionsPath;

    PushButtonFixed* SaveButton = nullptr;
    QCheckBox* ShowFullPathCheck = nullptr;
    QLabel* ScriptFolderLabel = nullptr;
    QPlainTextEdit* ScriptFolderField = nullptr;
    QLabel* SQLiteExtLabel = nullptr;
    QPlainTextEdit* SQLiteExtField = nullptr;
    PushButtonFixed* CancelButton = nullptr;
    QCheckBox* ShowWizardCheck = nullptr;
    QCheckBox* DisableSQLSyntaxHighlight = nullptr;
    QPushButton* OpenScriptButton = nullptr;
    QPushButton* SelectScriptButton = nullptr;
    QPushButton* OpenSQLiteButton = nullptr;
    QPushButton* SelectSQLiteExtButton = nullptr;

    void Event_Open();
    void SaveButton_Action();
    void CancelButton_Action();
    void OpenScriptButton_Action();
    void SelectScriptButton_Action();
    void OpenSQLiteButton_Action();
    void SelectSQLiteExtButton_Action();
    void DoSavePreferences();

private:
    WPreferences();
    void build();
    void selectFolder(QPlainTextEdit* field, const QString& title);
    void openFolder(const QPlainTextEdit* field);
};
