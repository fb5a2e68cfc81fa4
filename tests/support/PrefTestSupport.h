#pragma once
// A fresh, empty home folder for one test of the preferences: HOME points at it and
// XDG_DATA_HOME is unset, so the per-user data folder is <home>/.local/share, which does not
// exist yet. The hooks record what the preferences report instead of showing it. Everything
// is put back (and the preferences closed) when the object goes.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "app/AppHooks.h"
#include "app/prefs/Pref.h"
#include "tests/support/TestSupport.h"

class FreshHome {
public:
    // subfolder: the home's name below the temporary folder (it may hold a quote).
    explicit FreshHome(const QString& subfolder = QStringLiteral("home"))
        : mOldHome(qgetenv("HOME")), mOldDataHome(qgetenv("XDG_DATA_HOME")), mHadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        mHome = QDir(mDir.path()).filePath(subfolder);
        QDir().mkpath(mHome);
        qputenv("HOME", mHome.toLocal8Bit());
        qunsetenv("XDG_DATA_HOME");
        AppHooks& hooks = AppHooks::instance();
        hooks.ShowFatalError = [this](const QString& title, const QString& message) { fatal.emplace_back(title, message); };
        hooks.ShowMessage = [this](const QString& text) { messages.append(text); };
    }
    ~FreshHome() {
        Pref::Close();
        AppHooks::instance().reset();
        qputenv("HOME", mOldHome);
        if (mHadDataHome) qputenv("XDG_DATA_HOME", mOldDataHome);
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

    // Moves HOME below a plain file, where no folder can be made, whoever runs the test.
    void makeHomeUnusable() {
        QFile blocker(root() + QStringLiteral("/file"));
        blocker.open(QIODevice::WriteOnly);
        blocker.close();
        qputenv("HOME", (root() + QStringLiteral("/file/home")).toLocal8Bit());
    }

    QString home() const { return mHome; }
    QString root() const { return mDir.path(); }
    // <home>/.local/share/Tabloria and what lies in it.
    QString folder() const { return mHome + QStringLiteral("/.local/share/Tabloria"); }
    QString prefFile() const { return folder() + QStringLiteral("/Tabloria4.pref"); }
    QString scripts() const { return folder() + QStringLiteral("/Scripts"); }
    QString extensions() const { return folder() + QStringLiteral("/Extensions"); }

    std::vector<std::pair<QString, QString>> fatal;
    QStringList messages;

private:
    TestSupport::TempDir mDir;
    QString mHome;
    QByteArray mOldHome, mOldDataHome;
    bool mHadDataHome;
};
