/*
 * Lets the user view and change stored settings through a single shared window. Construction
 * builds the widgets, then loads each setting twice: into a member, as the value to compare with,
 * and into its widget, for editing. The folder buttons work on the field text alone, so a choice
 * stays unsaved until Save compares the widgets with the members and writes the differences.
 * Closing deletes the window, which empties the shared pointer, and the next request makes a fresh
 * window that reads the settings again.
 */
#include "app/dialogs/WPreferences.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

#include "app/core/App.h"
#include "app/dialogs/DialogKit.h"
#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"
#include "controls/chrome/PushButtonFixed.h"
#include "platform/UiService.h"

namespace {

// A QPointer turns null by itself when the window is deleted, so no close handler has to reset it.
// A plain pointer would dangle after the first close.
QPointer<WPreferences>& sharedPreferences() {
    static QPointer<WPreferences> window;
    return window;
}

// Only the exact text "1" counts as on; "true", "0" or an empty text reads as off.
// DoSavePreferences keeps to this form by writing 1 or 0.
bool storedSwitch(const char* key) { return Pref::Get(QLatin1String(key)).toString() == QLatin1String("1"); }

QPlainTextEdit* folderField(QWidget* parent, const QRect& r) {
    auto* f = new QPlainTextEdit(parent);
    f->setGeometry(r);
    f->setReadOnly(true);
    f->setTabChangesFocus(true);  // Tab moves on instead of staying in the field
    f->setFont(DialogKit::smallSystemFont());
    f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    f->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Long paths wrap to the field's width, because with the horizontal scroll bar off the end of
    // an unwrapped line would be hard to reach.
    f->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette white = f->palette();
    white.setColor(QPalette::Base, Qt::white);
    f->setPalette(white);
    return f;
}

QPushButton* smallButton(QWidget* parent, const QString& caption, const QRect& r) {
    auto* b = new QPushButton(caption, parent);
    // Push buttons in a QDialog are auto-default, so one with the focus would become the default
    // button and take Enter away from Save.
    b->setAutoDefault(false);
    b->setFont(DialogKit::smallSystemFont());
    b->setGeometry(r);
    return b;
}

QCheckBox* checkBox(QWidget* parent, const QString& caption, const QRect& r) {
    auto* c = new QCheckBox(caption, parent);
    c->setGeometry(r);
    return c;
}

}  // namespace

// While a window exists it is handed back as it is, unsaved edits included; the settings are read
// again only when a new one has to be made.
WPreferences* WPreferences::instance() {
    if (!sharedPreferences()) sharedPreferences() = new WPreferences();
    return sharedPreferences();
}

// Makes nothing: the result is null when no window exists, so a caller has to test it.
WPreferences* WPreferences::existing() { return sharedPreferences(); }

// With no parent to delete it, the window deletes itself on close. build() has to run before
// Event_Open(), which writes to the widgets made there, and centring comes last, once the size is
// fixed.
WPreferences::WPreferences() : QDialog(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing this window does not count towards quitting, even if it is the last one on screen.
    setAttribute(Qt::WA_QuitOnClose, false);
    build();
    Event_Open();
    DialogKit::centreOnScreen(this);
}

void WPreferences::build() {
    setWindowTitle(QStringLiteral("Preferences"));
    // CustomizeWindowHint drops the default title bar hints, so just the ones named here are asked
    // for; there is no maximize button, which suits the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setFixedSize(544, 342);

    SaveButton = DialogKit::fixedButton(this, QStringLiteral("Save"), QRect(444, 302, 80, 20));
    SaveButton->setAutoDefault(true);
    SaveButton->setDefault(true);
    ShowFullPathCheck = checkBox(this, QStringLiteral("Always show databases fullpath"), QRect(20, 206, 369, 20));
    ScriptFolderLabel = DialogKit::label(this, QStringLiteral("Scripts Folder Path:"), QRect(20, 14, 412, 20),
                                         DialogKit::systemFont(true), Qt::AlignLeft | Qt::AlignVCenter);
    ScriptFolderField = folderField(this, QRect(20, 38, 420, 60));
    SQLiteExtLabel = DialogKit::label(this, QStringLiteral("SQLite Extensions Path:"), QRect(20, 110, 412, 20),
                                      DialogKit::systemFont(true), Qt::AlignLeft | Qt::AlignVCenter);
    SQLiteExtField = folderField(this, QRect(20, 134, 420, 60));
    CancelButton = DialogKit::fixedButton(this, QStringLiteral("Cancel"), QRect(352, 302, 80, 20));
    DialogKit::separator(this, QRect(20, 286, 504, 4));
    ShowWizardCheck = checkBox(this, QStringLiteral("Show wizard at startup"), QRect(20, 254, 369, 20));
    DisableSQLSyntaxHighlight =
        checkBox(this, QStringLiteral("Disable syntax highlight in SQL pane"), QRect(20, 230, 369, 20));
    OpenScriptButton = smallButton(this, QStringLiteral("Open"), QRect(452, 46, 72, 22));
    SelectScriptButton = smallButton(this, QStringLiteral("Select..."), QRect(452, 76, 72, 22));
    OpenSQLiteButton = smallButton(this, QStringLiteral("Open"), QRect(452, 142, 72, 22));
    SelectSQLiteExtButton = smallButton(this, QStringLiteral("Select..."), QRect(452, 172, 72, 22));

    // Tab follows the reading order: each folder with its two buttons, the switches from
    // top to bottom, then Cancel and Save.
    QWidget* order[] = {ScriptFolderField,         OpenScriptButton, SelectScriptButton,
                        SQLiteExtField,            OpenSQLiteButton, SelectSQLiteExtButton,
                        ShowFullPathCheck,         DisableSQLSyntaxHighlight,
                        ShowWizardCheck,           CancelButton,     SaveButton};
    // setTabOrder links one pair at a time, so the pairs have to run front to back, each starting
    // where the last ended: 11 widgets give 10 calls. A new widget needs its place in the array.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButton_Action(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Action(); });
    connect(OpenScriptButton, &QPushButton::clicked, this, [this] { OpenScriptButton_Action(); });
    connect(SelectScriptButton, &QPushButton::clicked, this, [this] { SelectScriptButton_Action(); });
    connect(OpenSQLiteButton, &QPushButton::clicked, this, [this] { OpenSQLiteButton_Action(); });
    connect(SelectSQLiteExtButton, &QPushButton::clicked, this, [this] { SelectSQLiteExtButton_Action(); });
}

void WPreferences::Event_Open() {
    // The switch shows its stored state but cannot be changed, which fits DoSavePreferences
    // leaving it out.
    ShowWizardCheck->setEnabled(false);
    // These members are what DoSavePreferences compares with. Load them together with the widgets:
    // a member that differs from its widget here would be saved as if the user had edited it.
    mSQLiteExtensionsPath = Pref::Get(QStringLiteral("PATH_SQLITE_EXTENSIONS")).toString();
    mLuaScriptsFolderPath = Pref::Get(QStringLiteral("PATH_LUA_SCRIPTS")).toString();
    mShowFullPath = storedSwitch("SHOW_FULLPATH");
    mShowWizard = storedSwitch("SHOW_STARTUP_WIZARD");
    mDisableSQLSyntaxHighlight = storedSwitch("DISABLE_SQL_SYNTAX");
    ScriptFolderField->setPlainText(mLuaScriptsFolderPath);
    SQLiteExtField->setPlainText(mSQLiteExtensionsPath);
    ShowFullPathCheck->setChecked(mShowFullPath);
    ShowWizardCheck->setChecked(mShowWizard);
    DisableSQLSyntaxHighlight->setChecked(mDisableSQLSyntaxHighlight);
}

// ---- folders ------------------------------------------------------------------------------

void WPreferences::selectFolder(QPlainTextEdit* field, const QString& title) {
    const QString folder = UiService::instance().chooseFolder(this, title, QString());
    if (folder.isEmpty()) return;  // cancelled: the field keeps its text
    // Only the field changes here; the member keeps the stored path, and that difference is what
    // makes Save write the new one.
    field->setPlainText(Utils::FixedPath(folder));
}

void WPreferences::openFolder(const QPlainTextEdit* field) {
    // The text shown now, so a folder chosen but not yet saved opens too.
    const QString folder = Utils::PathToFolderItem(field->toPlainText());
    // The result is empty when the text gives no usable path, for example when no folder was ever
    // set.
    if (folder.isEmpty()) return;
    App::instance().menuHandlers().showWithSystem(folder, this);
}

void WPreferences::SelectScriptButton_Action() { selectFolder(ScriptFolderField, QStringLiteral("Select Lua scripts folder")); }

void WPreferences::SelectSQLiteExtButton_Action() {
    selectFolder(SQLiteExtField, QStringLiteral("Select SQLite extensions folder"));
}

void WPreferences::OpenScriptButton_Action() { openFolder(ScriptFolderField); }

void WPreferences::OpenSQLiteButton_Action() { openFolder(SQLiteExtField); }

// ---- saving -------------------------------------------------------------------------------

void WPreferences::DoSavePreferences() {
    // Each setting is compared on its own. A box ticked and then unticked again equals its member
    // and writes nothing, so a value changed elsewhere while the window was open is not
    // overwritten by an untouched field.
    if (ScriptFolderField->toPlainText() != mLuaScriptsFolderPath)
        Pref::Set(QStringLiteral("PATH_LUA_SCRIPTS"), ScriptFolderField->toPlainText());
    if (SQLiteExtField->toPlainText() != mSQLiteExtensionsPath)
        Pref::Set(QStringLiteral("PATH_SQLITE_EXTENSIONS"), SQLiteExtField->toPlainText());
    // The conditional turns the bool into the number 1 or 0, whose text storedSwitch can read
    // back; a bool's text would be "true", which it takes as off.
    if (ShowFullPathCheck->isChecked() != mShowFullPath)
        Pref::Set(QStringLiteral("SHOW_FULLPATH"), ShowFullPathCheck->isChecked() ? 1 : 0);
    if (DisableSQLSyntaxHighlight->isChecked() != mDisableSQLSyntaxHighlight)
        Pref::Set(QStringLiteral("DISABLE_SQL_SYNTAX"), DisableSQLSyntaxHighlight->isChecked() ? 1 : 0);
}

void WPreferences::SaveButton_Action() {
    // Saving comes before close(), since closing sets off the deletion of the window and of the
    // fields read here.
    DoSavePreferences();
    close();
}

// Nothing has to be undone, as edits live only in the widgets, which go away with the window.
void WPreferences::CancelButton_Action() { close(); }

#include "moc_WPreferences.cpp"
