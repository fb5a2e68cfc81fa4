// The Preferences window on the real preferences file of a fresh home: what it shows, that
// Save writes only changed values (and nothing at all without a change), Cancel, the
// folder choosers and Open, and its one instance.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

#include "app/dialogs/WPreferences.h"
#include "controls/chrome/PushButtonFixed.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Runs each test on an application with its own home. Folder choosers take their answers from
// f.ui.fileAnswers, and paths handed to the system are collected in opened. A test gets the window
// through window() and confirms its end with gone().
struct PreferencesWindowTest : ::testing::Test {
    AppFixture f;
    QStringList opened;

    void SetUp() override {
        // Replaces the real call, so no file manager starts during a test. Returning true reports
        // the opening as successful.
        f.app.menuHandlers().services().OpenWithSystem = [this](const QString& path) {
            opened << path;
            return true;
        };
    }
    // The window is a single instance that would outlive its test, so one that is still open is
    // closed and deleted here.
    void TearDown() override {
        if (WPreferences* w = WPreferences::existing()) w->close();
        settle();
    }
    // A closed window is deleted through a posted event. No event loop runs between the steps of a
    // test, so the event is delivered by hand, for all receivers.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static WPreferences* window() { return WPreferences::instance(); }
    static bool gone() {
        settle();
        return WPreferences::existing() == nullptr;
    }
    QByteArray prefBytes() const {
        QFile file(f.home.prefFile());
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray();
    }
    // The stored value, or "(none)" when the key has no row.
    static QString stored(const char* key) {
        // Reads the file through its own connection, so the tests see what was really stored and
        // not what the window or Pref would answer.
        SQLite3Database db(Pref::GetPreferenceFile());
        if (!db.Connect()) return "(unreadable)";
        auto rs = db.SQLSelect("SELECT value FROM Preferences WHERE key=?;", {QString::fromLatin1(key)});
        // A key without a row has to differ from a key with empty text, because Save without a
        // change must not even add a row.
        if (!rs || rs->AfterLastRow()) return "(none)";
        return rs->IdxField(1).StringValue();
    }
};

}  // namespace

TEST_F(PreferencesWindowTest, ItShowsTheStoredValues) {
    const struct {
        QString fullPath, wizard, syntax;
        bool fullPathOn, wizardOn, syntaxOn;
    } cases[] = {
        {"1", "1", "1", true, true, true},
        {"0", "0", "0", false, false, false},
        {"", "yes", "2", false, false, false},  // only "1" reads as on
    };
    for (const auto& c : cases) {
        Pref::Set("SHOW_FULLPATH", c.fullPath);
        Pref::Set("SHOW_STARTUP_WIZARD", c.wizard);
        Pref::Set("DISABLE_SQL_SYNTAX", c.syntax);
        Pref::Set("PATH_LUA_SCRIPTS", "/scripts/here");
        // The window takes over the values when it is made, so the settings are stored first.
        WPreferences* w = window();
        EXPECT_EQ(w->ShowFullPathCheck->isChecked(), c.fullPathOn);
        EXPECT_EQ(w->ShowWizardCheck->isChecked(), c.wizardOn);
        EXPECT_FALSE(w->ShowWizardCheck->isEnabled());
        EXPECT_EQ(w->DisableSQLSyntaxHighlight->isChecked(), c.syntaxOn);
        EXPECT_EQ(w->ScriptFolderField->toPlainText(), "/scripts/here");
        EXPECT_EQ(w->SQLiteExtField->toPlainText(), QDir::toNativeSeparators(f.home.extensions()));
        EXPECT_TRUE(w->ScriptFolderField->isReadOnly());
        w->close();
        // Without the deletion, the next round would get this same window back, still showing the
        // values of this round.
        settle();
    }
}

TEST_F(PreferencesWindowTest, SaveWithoutAChangeLeavesTheFileAsItWas) {
    ASSERT_EQ(stored("DISABLE_SQL_SYNTAX"), "(none)");  // a new file has no such row
    const QByteArray before = prefBytes();
    WPreferences* w = window();
    // Ticked twice, and the stored folder chosen again: no change either.
    w->ShowFullPathCheck->click();
    // The second click restores the stored state, so Save has to compare values and not remember
    // that a box was touched.
    w->ShowFullPathCheck->click();
    f.ui.fileAnswers.push_back(f.home.scripts());
    w->SelectScriptButton->click();
    w->SaveButton->click();
    EXPECT_TRUE(gone());
    // Closed before the bytes are compared, so the file is in its final state.
    Pref::Close();
    EXPECT_EQ(prefBytes(), before);
    EXPECT_EQ(stored("DISABLE_SQL_SYNTAX"), "(none)");
}

TEST_F(PreferencesWindowTest, SaveWritesOnlyTheChangedValues) {
    Pref::Set("SHOW_STARTUP_WIZARD", "1");
    const QString scriptsBefore = stored("PATH_LUA_SCRIPTS");
    WPreferences* w = window();
    w->ShowFullPathCheck->click();
    w->DisableSQLSyntaxHighlight->click();
    // The path is cleaned before it reaches the field: root/ext/../extensions becomes
    // root/extensions, and that form is also the one stored.
    f.ui.fileAnswers.push_back(f.home.root() + "/ext/../extensions");
    w->SelectSQLiteExtButton->click();
    const auto folders = f.ui.askedOf("folder");
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].title, "Select SQLite extensions folder");
    EXPECT_TRUE(folders[0].detail.isEmpty());
    EXPECT_EQ(w->SQLiteExtField->toPlainText(), f.home.root() + "/extensions");  // the native path
    EXPECT_EQ(stored("SHOW_FULLPATH"), "0");  // nothing before Save
    // click() works on a hidden button, but Return goes through the window's own key handling, so
    // the window is shown first.
    w->show();
    QTest::keyClick(w, Qt::Key_Return);  // Save is the default button
    EXPECT_TRUE(gone());
    EXPECT_EQ(stored("SHOW_FULLPATH"), "1");
    EXPECT_EQ(stored("DISABLE_SQL_SYNTAX"), "1");
    EXPECT_EQ(stored("PATH_SQLITE_EXTENSIONS"), f.home.root() + "/extensions");
    EXPECT_EQ(stored("PATH_LUA_SCRIPTS"), scriptsBefore);
    EXPECT_EQ(stored("SHOW_STARTUP_WIZARD"), "1");

    // And back: unticking stores "0".
    window()->ShowFullPathCheck->click();
    window()->SaveButton->click();
    EXPECT_EQ(stored("SHOW_FULLPATH"), "0");
}

TEST_F(PreferencesWindowTest, CancelEscapeAndTheCloseBoxStoreNothing) {
    const QByteArray before = prefBytes();
    for (int way = 0; way < 3; ++way) {
        WPreferences* w = window();
        // A box and a folder are both changed, so each way of leaving has something to discard.
        w->ShowFullPathCheck->click();
        f.ui.fileAnswers.push_back("/chosen/scripts");
        w->SelectScriptButton->click();
        if (way == 0) w->CancelButton->click();
        if (way == 1) QTest::keyClick(w, Qt::Key_Escape);
        if (way == 2) w->close();
        EXPECT_TRUE(gone()) << way;
    }
    // A new window shows the stored folder again, not the one chosen three times above.
    EXPECT_EQ(window()->ScriptFolderField->toPlainText(), QDir::toNativeSeparators(f.home.scripts()));
    Pref::Close();
    EXPECT_EQ(prefBytes(), before);
}

TEST_F(PreferencesWindowTest, ACancelledChooserKeepsTheFieldAndOpenShowsTheFieldsText) {
    WPreferences* w = window();
    // No answer is queued for the chooser, which counts as a cancel.
    w->SelectScriptButton->click();  // cancelled
    EXPECT_EQ(w->ScriptFolderField->toPlainText(), QDir::toNativeSeparators(f.home.scripts()));
    EXPECT_EQ(f.ui.askedOf("folder").at(0).title, "Select Lua scripts folder");
    f.ui.fileAnswers.push_back("/not/yet/saved");
    w->SelectScriptButton->click();
    // Open uses the text in the field, even though this folder was never saved.
    w->OpenScriptButton->click();
    w->OpenSQLiteButton->click();
    EXPECT_EQ(opened, QStringList({"/not/yet/saved", QDir::cleanPath(f.home.extensions())}));
    // A text that names no absolute path opens nothing and says nothing.
    w->SQLiteExtField->setPlainText("relative/folder");
    w->OpenSQLiteButton->click();
    // Still the two paths from before.
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(f.ui.askedOf("message").empty());
}

TEST_F(PreferencesWindowTest, OneWindowKeepsItsUnsavedChoices) {
    f.app.menuHandlers().services().ShowPreferences();
    WPreferences* w = WPreferences::existing();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Preferences");
    w->ShowFullPathCheck->click();
    // The stored value is still 0, so a window made anew would show the box unticked. The tick
    // survives only because the open window is used again.
    f.app.menuHandlers().services().ShowPreferences();
    EXPECT_EQ(WPreferences::existing(), w);
    EXPECT_TRUE(w->ShowFullPathCheck->isChecked());
}
