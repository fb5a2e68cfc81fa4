#pragma once
// ReportHost: what the report layer expects of the application object. An application object
// that implements it receives the report layer's caught failures through Log and lends its
// windows to the report layer's dialogs; one that does not (this program's) leaves the
// failures unreported and the dialogs without that owner.

#include <QString>

class QWidget;

class ReportHost {
public:
    virtual ~ReportHost() = default;
    // The window a dialog without a parent is centred on.
    virtual QWidget* ActiveWindow() = 0;
    // The owner of the task dialogs.
    virtual QWidget* AppWindow() = 0;
    virtual void Log(const QString& message, bool flag) = 0;

    // The application object's interface, or null when it implements none. Set by the
    // program's composition root; null in this program.
    static ReportHost* App();
    static void setApp(ReportHost* app);
    // "Fehler in " and where: offered to the application object's Log with the flag False.
    static void LogFailure(const QString& where);
};
