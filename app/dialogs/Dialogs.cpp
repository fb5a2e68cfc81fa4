/*
 * Turns each request into a box and blocks in UiService until it is answered; WEdit and
 * WFatalError live on the stack, so what they hold must be read before the function returns.
 */
#include "app/dialogs/Dialogs.h"

#include <QCoreApplication>
#include <QWidget>

#include "app/dialogs/WEdit.h"
#include "app/dialogs/WFatalError.h"
#include "platform/Text.h"
#include "platform/UiService.h"

namespace Dialogs {

QString boxTitle() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tabloria") : name;
}

QString shortenedExplanation(const QString& explanation) {
    // Counting code points keeps a surrogate pair whole at the cut. 512 of them pass unchanged;
    // 513 become 512 and the three dots.
    if (CodePoints::length(explanation) <= kMaxExplanation) return explanation;
    return CodePoints::left(explanation, kMaxExplanation) + QStringLiteral("...");
}

void ShowError(const QString& message, const QString& explanation, QWidget* parent) {
    UiService::instance().showMessage(parent, boxTitle(), message, shortenedExplanation(explanation),
                                      MessageBoxRequest::Critical);
}

bool ShowYesNo(const QString& message, const QString& explanation, QWidget* parent) {
    return UiService::instance().askYesNo(parent, boxTitle(), message, explanation);
}

bool ShowEdit(const QString& title, const QString& prompt, QWidget* parent, QString& value) {
    WEdit window(title, prompt, parent);
    // setParent without flags would turn the dialog into a child widget inside the parent; passing
    // its own flags keeps it a window.
    if (parent) window.setParent(parent, window.windowFlags());
    window.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    UiService::instance().runDialog(&window);
    value = window.value;
    const bool result = window.result;
    window.close();
    return result;
}

void ShowMessage(const QString& text) {
    UiService::instance().showMessage(nullptr, boxTitle(), text, QString(), MessageBoxRequest::NoIcon);
}

void ShowFatalError(const QString& title, const QString& message) {
    WFatalError window(title, message);
    window.setWindowModality(Qt::ApplicationModal);
    UiService::instance().runDialog(&window);
    // This only tells the running event loop to end: control returns to the caller, whose
    // remaining code still runs.
    QCoreApplication::exit(0);
}

}  // namespace Dialogs
