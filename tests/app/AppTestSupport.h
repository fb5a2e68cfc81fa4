#pragma once
// An application object on a fresh home with a menu bar of its own, the preferences open,
// and every question answered in code. Main windows are the application's part of one
// (DatabaseWindow). Main windows (and a crash window) still open at the
// end are closed.
// Also: real database files made with the layer (plain, SQLCipher at a compatibility
// level, legacy cipher choices) and answers for the key prompt.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QLineEdit>

#include "app/core/App.h"
#include "app/core/DatabaseWindow.h"
#include "app/crash/WCrash.h"
#include "app/dialogs/WPassword.h"
#include "app/menus/AppMenuBar.h"
#include "tests/support/TestUiService.h"
#include "wiring/Wiring.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/PrefTestSupport.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << "{\"" << l.join("\", \"").toStdString() << "\"}"; }

class AppFixture {
public:
    AppFixture() : bar(AppMenuBar::create()), app(bar) {
        App::Register(&app);
        Wiring::WireApplication();
        // Without the windows above the application: the help viewer is left out, and a
        // main window is the application's own part of one.
        AppHooks::instance().LoadHelpPage = nullptr;
        AppHooks::instance().LoadURL = nullptr;
        AppHooks::instance().MakeMainWindow = [](std::unique_ptr<Database> db, const QString& key, bool hexKey,
                                                 const QString& details, bool isOpen) {
            return new DatabaseWindow(std::move(db), key, hexKey, details, isOpen);
        };
        app.InitTabloria();
    }
    ~AppFixture() {
        closeMainWindows();
        // A crash window the test left open closes without ending the test program.
        if (WCrash* crash = app.crashWindow()) {
            crash->QuitApplication = [] {};
            crash->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        App::Register(nullptr);
        AppHooks::instance().reset();
    }
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    QString file(const QString& name) const { return home.root() + u'/' + name; }

    // The main windows on screen, oldest first.
    static QList<DatabaseWindow*> mainWindows() {
        QList<DatabaseWindow*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<DatabaseWindow*>(w); d && d->isVisible()) out << d;
        return out;
    }
    static void closeMainWindows() {
        for (DatabaseWindow* w : mainWindows()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Answers the next key prompt with key (OK), or dismisses it.
    void answerKey(const QString& key) {
        ui.dialogAnswers.push_back([key](QDialog* d) {
            auto* prompt = dynamic_cast<WPassword*>(d);
            if (!prompt) return int(QDialog::Rejected);
            prompt->KeyField->setText(key);
            prompt->OKButton->click();
            return prompt->result();
        });
    }
    void answerCancel() {
        ui.dialogAnswers.push_back([](QDialog* d) {
            auto* prompt = dynamic_cast<WPassword*>(d);
            if (prompt) prompt->CancelButton->click();
            return int(QDialog::Rejected);
        });
    }
    int promptsAsked() const {
        int n = 0;
        for (const auto& q : ui.askedOf("dialog")) n += q.text == QLatin1String("WPassword");
        return n;
    }

    FreshHome home;
    TestUiService ui;
    std::shared_ptr<AppMenuBar> bar;
    App app;
};

namespace TestFiles {

inline bool fill(SQLiteConnection& db) {
    db.SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES ('inside');");
    return !db.Error();
}

inline bool plain(const QString& path) {
    SQLite3Database db(path);
    return db.CreateDatabaseFile() && fill(db);
}

// An SQLCipher file at a compatibility level (4: the engine's own), set by SQL after the key.
inline bool sqlcipher(const QString& path, const QString& key, bool hex, int level) {
    SQLite3CipherDatabase db(path);
    db.SetEncryptionKey(DatabaseKey{key, hex, QString()});
    if (!db.CreateDatabaseFile()) return false;
    if (level != 4) db.SQLExecute(QStringLiteral("PRAGMA cipher_compatibility = %1;").arg(level));
    return !db.Error() && fill(db);
}

// A plain connection's file under a legacy cipher choice.
inline bool legacy(const QString& path, const QString& cipher, const QString& key, bool hex) {
    SQLite3Database db(path);
    db.SetEncryptionKey(DatabaseKey{key, hex, cipher});
    return db.CreateDatabaseFile() && fill(db);
}

inline bool bytes(const QString& path, const QByteArray& content) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

}  // namespace TestFiles
