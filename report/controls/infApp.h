#pragma once
// infApp: what the report layer expects of the application object. An application object
// that implements it receives the report layer's caught failures through Log; one that
// does not (this program's) leaves them unreported.

#include <QString>

class infApp {
public:
    virtual ~infApp() = default;
    virtual void Log(const QString& message, bool flag) = 0;

    // The application object's interface, or null when it implements none. Set by the
    // program's composition root; null in this program.
    static infApp* App();
    static void setApp(infApp* app);
    // "Fehler in " and where: offered to the application object's Log with the flag False.
    static void LogFailure(const QString& where);
};
