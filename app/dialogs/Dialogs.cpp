#include "app/dialogs/Dialogs.h"

#include <QCoreApplication>
#include <QWidget>

#include "app/dialogs/WEdit.h"
#include "app/dialogs/WFatalError.h"
#include "platform/Text.h"
#include "platform/UiService.h"

namespace {
QString boxTitle() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tabloria") : name;
}
}  // namespace

namespace Dialogs {

QString shortenedExplanation(const QString& explanation) {
    if (CodePoints::length(explanation) <= kMaxExplanation) return explanation;
    return CodePoints::left(explanation, kMaxExplanation) + QStringLiteral("...");
}

void ShowError(const QString& message, const QString& explanation, QWidget* parent) {
    MessageBoxRequest r;
    r.title = boxTitle();
    r.text = message;
    r.explanation = shortenedExplanation(explanation);
    r.icon = MessageBoxRequest::Critical;
    r.buttons = {QStringLiteral("OK")};
    UiService::instance().messageBox(parent, r);
}

bool ShowYesNo(const QString& message, const QString& explanation, QWidget* parent) {
    MessageBoxRequest r;
    r.title = boxTitle();
    r.text = message;
    r.explanation = explanation;
    r.icon = MessageBoxRequest::Question;
    r.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
    r.defaultButton = 0;
    r.cancelButton = 1;
    return UiService::instance().messageBox(parent, r) == 0;
}

bool ShowEdit(const QString& title, const QString& prompt, QWidget* parent, QString& value) {
    WEdit window(title, prompt, parent);
    if (parent) window.setParent(parent, window.windowFlags());
    window.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    UiService::instance().runDialog(&window);
    value = window.value;
    const bool result = window.result;
    window.close();
    return result;
}

void ShowMessage(const QString& text) {
    MessageBoxRequest r;
    r.title = boxTitle();
    r.text = text;
    r.icon = MessageBoxRequest::NoIcon;
    UiService::instance().messageBox(nullptr, r);
}

void ShowFatalError(const QString& title, const QString& message) {
    WFatalError window(title, message);
    window.setWindowModality(Qt::ApplicationModal);
    UiService::instance().runDialog(&window);
    QCoreApplication::exit(0);
}

}  // namespace Dialogs
