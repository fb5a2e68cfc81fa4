/*
 * Stands in for modal dialogs: each request is first recorded in asked, then answered from the
 * front of a queue. The three file and folder choosers share fileAnswers, and the print and page
 * set-up dialogs share printAnswers, so those answers must be queued in the order the dialogs come
 * up. No call blocks on user input.
 */
#include "tests/support/TestUiService.h"

#include <QDialog>

namespace {
// Empty gives nullopt and leaves the queue alone. For colorAnswers T is itself an optional, so the
// outer one tells only whether an answer was queued.
template <typename T>
std::optional<T> take(std::deque<T>& q) {
    if (q.empty()) return std::nullopt;
    T v = std::move(q.front());
    q.pop_front();
    return v;
}

// Searches depth first and gives the first match. The pointer leads into the caller's list, so it
// must be copied before that list goes.
const PopupItem* findPopup(const QList<PopupItem>& items, const QString& key) {
    for (const PopupItem& item : items) {
        // An item with children opens a submenu and cannot be chosen itself; only its leaves can.
        if (!item.isSeparator() && item.enabled && item.children.isEmpty() && (item.name == key || item.text == key))
            return &item;
        if (const PopupItem* found = findPopup(item.children, key)) return found;
    }
    return nullptr;
}

QStringList captions(const QList<PopupItem>& items) {
    QStringList out;
    for (const PopupItem& item : items) out << item.text;
    return out;
}
}  // namespace

int TestUiService::messageBox(QWidget* parent, const MessageBoxRequest& request) {
    const QStringList buttons = request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    asked.push_back({QStringLiteral("message"), request.title, request.text, request.explanation, buttons, request});
    // Runs before the answer is taken, so the callback may still queue it.
    if (whileAsked) whileAsked(QStringLiteral("message"), parent);
    // An index outside the buttons is used up and cancels: with two buttons 1 is returned, but 2
    // gives cancelIndex().
    if (auto a = take(buttonAnswers); a && *a >= 0 && *a < buttons.size()) return *a;
    return request.cancelIndex();
}

std::optional<QString> TestUiService::askText(QWidget*, const QString& title, const QString& label,
                                              const QString& initial, bool) {
    asked.push_back({QStringLiteral("text"), title, label, initial, {}});
    // Taken by hand: gcc takes the text in an optional answer moved out of the queue for one
    // that may be uninitialised, and warns.
    if (textAnswers.empty() || !textAnswers.front()) {
        // A queued nullopt is one answer and must go, or it would cancel the next prompt too.
        if (!textAnswers.empty()) textAnswers.pop_front();
        return std::nullopt;
    }
    QString answer = *textAnswers.front();
    textAnswers.pop_front();
    return answer;
}

QString TestUiService::chooseOpenFile(QWidget*, const QString& title, const QString& folder, const QString& filters) {
    asked.push_back({QStringLiteral("open"), title, filters, folder, {}});
    return take(fileAnswers).value_or(QString());
}

QString TestUiService::chooseSaveFile(QWidget*, const QString& title, const QString& suggestedPath,
                                      const QString& filters) {
    asked.push_back({QStringLiteral("save"), title, filters, suggestedPath, {}});
    return take(fileAnswers).value_or(QString());
}

QString TestUiService::chooseFolder(QWidget*, const QString& title, const QString& folder) {
    asked.push_back({QStringLiteral("folder"), title, QString(), folder, {}});
    return take(fileAnswers).value_or(QString());
}

std::optional<Color> TestUiService::chooseColor(QWidget*, const Color& initial, const QString& title) {
    asked.push_back({QStringLiteral("color"), title, QString(), initial.toHex(), {}});
    // May itself be nullopt, a queued cancel.
    if (auto a = take(colorAnswers)) return *a;
    return std::nullopt;
}

std::optional<PopupItem> TestUiService::popupMenu(QWidget* parent, const QPoint&, const QList<PopupItem>& items) {
    asked.push_back({QStringLiteral("popup"), QString(), QString(), QString(), captions(items)});
    if (whileAsked) whileAsked(QStringLiteral("popup"), parent);
    // A key that matches no enabled leaf is used up, and the menu counts as dismissed.
    if (auto key = take(popupAnswers))
        if (const PopupItem* item = findPopup(items, *key)) return *item;
    return std::nullopt;
}

bool TestUiService::printDialog(QWidget*, QPrinter* printer) {
    asked.push_back({QStringLiteral("print"), QString(), QString(), QString(), {}});
    const bool yes = take(printAnswers).value_or(false);
    // The printer is set up before the caller sees yes; a refusal leaves it untouched.
    if (yes && printerChosen) printerChosen(printer);
    return yes;
}

bool TestUiService::pageSetupDialog(QWidget*, QPrinter*) {
    asked.push_back({QStringLiteral("pageSetup"), QString(), QString(), QString(), {}});
    return take(printAnswers).value_or(false);
}

int TestUiService::runDialog(QDialog* dialog) {
    asked.push_back({QStringLiteral("dialog"), dialog ? dialog->windowTitle() : QString(),
                     dialog ? QString::fromLatin1(dialog->metaObject()->className()) : QString(), QString(), {}});
    // The answer has left the queue before it runs, so a dialog opened inside it takes the next
    // one.
    if (auto answer = take(dialogAnswers)) return (*answer)(dialog);
    return QDialog::Rejected;
}

// Gives copies in the order asked, which later questions do not disturb.
std::vector<TestUiService::Question> TestUiService::askedOf(const QString& kind) const {
    std::vector<Question> out;
    for (const Question& q : asked)
        if (q.kind == kind) out.push_back(q);
    return out;
}
