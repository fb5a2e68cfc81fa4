#include "app/AppHooks.h"

#include <QCoreApplication>

#include "app/prefs/ScriptFolder.h"
#include "platform/UiService.h"

namespace {

QString appTitle() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tabloria") : name;
}

void defaultFatalError(const QString& title, const QString& message) {
    UiService::instance().showMessage(nullptr, appTitle(), title, message, MessageBoxRequest::Critical);
    QCoreApplication::exit(0);
}

void defaultMessage(const QString& text) { UiService::instance().showMessage(nullptr, appTitle(), text); }

void defaultError(const QString& message, const QString& explanation) {
    UiService::instance().showMessage(nullptr, appTitle(), message, explanation, MessageBoxRequest::Critical);
}

}  // namespace

AppHooks& AppHooks::instance() {
    static AppHooks hooks = [] {
        AppHooks h;
        h.reset();
        return h;
    }();
    return hooks;
}

void AppHooks::reset() {
    ShowFatalError = defaultFatalError;
    ShowMessage = defaultMessage;
    ShowError = defaultError;
    OpenDatabase = nullptr;
    ConnectingNimbra = nullptr;
    WriteScript = ScriptFolder::Write;
}
