#pragma once
// A main window's world for one test: a fresh home with the preferences open, an
// application object with a menu bar of its own (the bar the windows show), every question
// answered in code, and no hook of the windows' neighbours set. Windows still open at the
// end are closed and deleted.
//
// Databases are real files made with the layer (plain, SQLCipher, a legacy cipher choice)
// or in memory.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "app/AppHooks.h"
#include "app/dialogs/WEdit.h"
#include "app/core/App.h"
#include "app/menus/AppMenuBar.h"
#include "controls/popover/PopOverControl.h"
#include "editors/CodeEditField.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "platform/Exceptions.h"
#include "tests/support/TestUiService.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/PrefTestSupport.h"
#include "wiring/Wiring.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// What act does with the hook it needs unset: it throws NilObjectException naming the hook
// ("<hook> is nil"); false when it threw nothing or something else.
inline ::testing::AssertionResult ThrowsUnsetHook(const std::function<void()>& act, const char* hook) {
    try {
        act();
    } catch (const NilObjectException& e) {
        if (e.message() == QString::fromLatin1(hook) + QStringLiteral(" is nil")) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "named: " << e.message().toStdString();
    }
    return ::testing::AssertionFailure() << "nothing thrown for " << hook;
}

class MainWindowFixture {
public:
    MainWindowFixture() : bar(AppMenuBar::create()), app(bar) {
        App::Register(&app);
        app.InitTabloria();
        // The hooks as the program sets them, but for the help viewer; of the windows'
        // neighbours only the steps every window takes when it opens and closes (extensions,
        // the script classes, its stored position): a test sets the others it reaches.
        Wiring::WireProgram();
        AppHooks::instance().LoadHelpPage = nullptr;
        AppHooks::instance().LoadURL = nullptr;
        const MainWindowHooks wired = MainWindowHooks::instance();
        MainWindowHooks& hooks = MainWindowHooks::instance() = MainWindowHooks{};
        hooks.LoadExtensions = wired.LoadExtensions;
        hooks.RegisterScriptClasses = wired.RegisterScriptClasses;
        hooks.SavePositionForFile = wired.SavePositionForFile;
    }
    ~MainWindowFixture() {
        closeAll();
        MainWindowHooks::instance() = MainWindowHooks{};
        App::Register(nullptr);
        AppHooks::instance().reset();
    }
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    QString file(const QString& name) const { return home.root() + u'/' + name; }

    // A window on db, shown (so it has opened), with its beeps counted.
    WDatabase* show(std::unique_ptr<Database> db, const QString& key = QString(), bool hex = false,
                    const QString& details = QString(), bool opened = true) {
        auto* w = new WDatabase(std::move(db), key, hex, details, opened);
        w->SystemBeep = [this] { ++beeps; };
        w->show();
        return w;
    }
    WDatabase* showFile(const QString& path, bool opened = true) {
        auto db = std::make_unique<SQLite3Database>(path);
        EXPECT_TRUE(db->Connect()) << db->ErrorMessage().toStdString();
        return show(std::move(db), QString(), false, QString(), opened);
    }
    WDatabase* showInMemory() {
        auto db = std::make_unique<SQLite3Database>();
        EXPECT_TRUE(db->Connect());
        return show(std::move(db), QString(), false, QString(), false);
    }

    static QList<WDatabase*> windows() {
        QList<WDatabase*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<WDatabase*>(w); d && d->isVisible()) out << d;
        return out;
    }
    // A transaction a test left open is rolled back first, as the close question's Roll
    // Back would, and an in-memory database is let go as its question's Close would: the
    // questions themselves have tests of their own.
    static void closeAll() {
        for (WDatabase* w : windows()) {
            if (w->db && w->db->IsConnected() && w->db->InTransaction()) w->db->Rollback();
            if (w->db && w->kind() == DatabaseWindow::Kind::InMemory) w->db->Close();
            // A cell editor a test left holding a change would keep its window: Cancel first.
            if (PopOverControl* pop = w->EditCellPopControl(); pop && pop->holdsChange()) pop->HidePopOver();
            w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QString logText(WDatabase* w) { return w->LogField()->text(); }

    // Answers the next one-line prompt with text (OK).
    void answerPrompt(const QString& text) {
        ui.dialogAnswers.push_back([text](QDialog* d) {
            auto* edit = dynamic_cast<WEdit*>(d);
            if (!edit) return 0;
            edit->ValueField->setText(text);
            edit->OKButton->click();
            return edit->QDialog::result();
        });
    }

    // A plain file with the tables t (one row) and u, and an SQLite-internal table.
    static bool plainFile(const QString& path) {
        SQLite3Database db(path);
        if (!db.CreateDatabaseFile()) return false;
        db.SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES ('inside'); CREATE TABLE u(b);"
                      "CREATE TABLE w(id INTEGER PRIMARY KEY AUTOINCREMENT);");  // makes sqlite_sequence
        return !db.Error();
    }

    FreshHome home;
    TestUiService ui;
    std::shared_ptr<AppMenuBar> bar;
    App app;
    int beeps = 0;
};
