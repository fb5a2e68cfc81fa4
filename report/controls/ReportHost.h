#pragma once
// ReportHost: what the report layer expects of the application object. An application object
// that implements it receives the report layer's caught failures through Log and lends its
// windows to the report layer's dialogs; one that does not (this program's) leaves the
// failures unreported and the dialogs without that owner. Only Log, ActiveWindow and
// AppWindow have callers; the rest keep the interface whole for a host that implements it.

#include <QString>
#include <QtGlobal>
#include <memory>

class QWidget;
class ReportCommand;
class NamedValues;
class SettingsStore;

class ReportHost {
public:
    virtual ~ReportHost() = default;
    virtual QWidget* ActiveWindow() = 0;
    virtual QWidget* AppWindow() = 0;
    virtual bool Cmd_Action(ReportCommand* command, qint64 value) = 0;
    virtual bool Cmd_Refresh(ReportCommand* command) = 0;
    virtual void Error_DB(qint64 code) = 0;
    virtual bool IsDevVersion() = 0;
    virtual bool IsTestsuiteVersion() = 0;
    virtual void Log(const QString& message, bool flag) = 0;
    virtual bool Password_Dialog(QString& first, QString& second, qint64& number, NamedValues* values) = 0;
    virtual std::shared_ptr<SettingsStore> Settings_App() = 0;
    virtual std::shared_ptr<SettingsStore> Settings_User() = 0;
    virtual void Status_Refresh(qint64 value) = 0;
    virtual QString Title() = 0;
    virtual void Undo_Refresh(const QString& text) = 0;
    virtual QString Version_Caption() = 0;

    // The application object's interface, or null when it implements none. Set by the
    // program's composition root; null in this program.
    static ReportHost* App();
    static void setApp(ReportHost* app);
    // "Fehler in " and where: offered to the application object's Log with the flag False.
    static void LogFailure(const QString& where);
};
