#pragma once
// MaintenanceHost: the main window as the maintenance commands see it. The commands live
// beside the main window, not below it, so they reach it through this interface: the
// window's connection, key and title (DatabaseWindow, below both), its helper database,
// its text encoding, its status line, log and trace, and its schema trees.
//
// WindowMaintenanceHost adapts any window class that has the main window's members (the
// program's top instantiates it with WDatabase); a host lives for one command and never
// outlives its window.
//
// Event-loop thread only.

#include <QPointer>
#include <QString>
#include <functional>

#include "app/core/DatabaseWindow.h"
#include "platform/TextEncoding.h"

class SQLite3Database;

class MaintenanceHost {
public:
    // Kinds of a status message.
    enum StatusKind { kStatusError = 666, kStatusWarning = 667, kStatusMessage = 668 };

    virtual ~MaintenanceHost() = default;

    // The window: its connection db (an encryption change puts a new one there), mKey,
    // mHexKey, mDetails, mDatabaseName; and the parent of every dialog.
    virtual DatabaseWindow& window() = 0;
    // The window's helper database in memory (table attachments); null when it has none.
    virtual SQLite3Database* helperDatabase() = 0;
    // The encoding the database's text is read and written in.
    virtual TextEncoding encoding() const = 0;
    virtual void setStatusMessage(const QString& text, int kind) = 0;
    virtual void addLog(const QString& text) = 0;
    // Pause and resume the log of the connection's statements.
    virtual void disableTrace() = 0;
    virtual void enableTrace() = 0;
    // A call that resumes the log later (for a window that outlives the command), and does
    // nothing once the window has gone.
    virtual std::function<void()> traceResumer() = 0;
    // Objects of a kind (1 tables, 2 views, 3 indexes, 4 triggers) changed.
    virtual void structModified(int kind) = 0;
    // A new connection is in db: trace it as the window traces the one it opened with.
    virtual void setupTrace() = 0;
};

template <typename Window>
class WindowMaintenanceHost final : public MaintenanceHost {
public:
    explicit WindowMaintenanceHost(Window& window) : mWindow(window) {}

    DatabaseWindow& window() override { return mWindow; }
    SQLite3Database* helperDatabase() override { return mWindow.dbm.get(); }
    TextEncoding encoding() const override { return mWindow.mCurrentEncoding; }
    void setStatusMessage(const QString& text, int kind) override { mWindow.SetStatusMessage(text, kind); }
    void addLog(const QString& text) override { mWindow.AddLog(text); }
    void disableTrace() override { mWindow.DisableTrace(); }
    void enableTrace() override { mWindow.EnableTrace(); }
    std::function<void()> traceResumer() override {
        return [window = QPointer<Window>(&mWindow)] {
            if (window) window->EnableTrace();
        };
    }
    void structModified(int kind) override { mWindow.StructModifiedCallback(kind); }
    void setupTrace() override { mWindow.SetupTrace(); }

private:
    Window& mWindow;
};
