/*
 * Shows modal dialogs one above another and lays out their bottom row of buttons. Dialog_Show
 * places the dialog, aligns its buttons, lets a SelfLoadingDialog load itself, and only then puts
 * it on the stack and runs it through UiService. Dialog_GetFrontMostWindow reads the top of that
 * same stack. Parameter and result travel through the shared Modal globals. Buttons are recognised
 * by object name, and the cancel button is also bound to Escape.
 */
#include "report/dialogs/ReportDialogs.h"

#include <QDialog>
#include <QFont>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <exception>
#include <vector>

#include "platform/EdgeLocks.h"
#include "platform/UiService.h"
#include "report/controls/ReportButtons.h"
#include "report/controls/ReportControlSupport.h"
#include "report/controls/ReportHost.h"
#include "report/controls/ReportInterfaces.h"
#include "report/util/ReportSystem.h"

namespace ReportDialogs {

// These are shared by all dialogs. Dialog_Show resets ModalResult and sets ModalParameter but
// leaves ModalValues alone. A nested dialog overwrites the first two, so read them before opening
// another.
NamedValues ModalValues;
qint64 ModalResult = 0;
qint64 ModalParameter = 0;

namespace {

// Oldest first; a dialog deleted while it runs leaves a null entry that reads as no window.
std::vector<QPointer<QWidget>>& dialogStack() {
    static std::vector<QPointer<QWidget>> stack;
    return stack;
}

// Presses the window's cancel button on Escape, before QDialog's own Escape (reject) sees it.
// One per window, found again when the buttons are laid out anew.
class EscapeToCancel : public QObject {
public:
    // The window is the parent and so deletes the filter with itself.
    explicit EscapeToCancel(QWidget* window) : QObject(window) {
        window->installEventFilter(this);
    }
    // Becomes null when the button is deleted; Escape then takes its normal way.
    QPointer<QPushButton> button;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !button) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        // A disabled cancel button still swallows Escape, otherwise QDialog would reject and close
        // the dialog.
        if (!button->isEnabled()) return true;
        button->click();
        return true;
    }
};

// Reusing the filter found among the children keeps one Escape from clicking twice after a new
// layout. Without a cancel button the filter is removed and QDialog's own Escape applies again.
void bindEscapeToCancel(QWidget* window, QPushButton* cancel) {
    EscapeToCancel* binder = nullptr;
    for (QObject* child : window->children())
        if (auto* found = dynamic_cast<EscapeToCancel*>(child)) binder = found;
    if (!cancel) {
        delete binder;
        return;
    }
    if (!binder) binder = new EscapeToCancel(window);
    binder->button = cancel;
}

// The order must match the names in dialogButtonRoleOf, and kButtonRoleCount must stay last
// because it sizes the arrays.
enum DialogButtonRole {
    kButtonRoleApply,
    kButtonRoleCancel,
    kButtonRoleOk,
    kButtonRoleNext,
    kButtonRolePrevious,
    kButtonRoleAction,
    kButtonRoleUser,
    kButtonRolePermissions,
    kButtonRoleCount
};

// Expects the name in lower case; an unknown name gives -1.
int dialogButtonRoleOf(const QString& lowerName) {
    static const char* const names[kButtonRoleCount] = {"btnapply", "btncancel",  "btnok",   "btnnext",
                                                  "btnprevious", "btnaction", "btnuser", "btnpermissions"};
    for (int role = 0; role < kButtonRoleCount; ++role)
        if (lowerName == QLatin1String(names[role])) return role;
    return -1;
}

}  // namespace

void Dialog_Show(QDialog* dialog, qint64 parameter, QWidget* parent) {
    ModalResult = 0;
    if (!dialog) return;
    // Load may delete the dialog, and the guard shows that afterwards.
    QPointer<QDialog> guard(dialog);

    qint64 loaded = 0;
    ReportSystem::WaitCursor_Start();
    {
        // Stops the wait cursor at the end of this block, before the modal run begins, and also
        // when Load throws.
        ReportScopeExit restoreCursor([] { ReportSystem::WaitCursor_Stop(); });
        ReportHost* app = ReportHost::App();
        if (app) app->Log(QStringLiteral("Dialog: ") + dialog->windowTitle(), false);
        // Set before Load runs, so that Load can read it.
        ModalParameter = parameter;
        dialog->setVisible(false);
        if (!parent && app) parent = app->ActiveWindow();
        if (parent) {
            // Centred on the parent, truncated toward zero, never above or left of the screen's
            // origin.
            const QPoint origin = parent->isWindow() ? parent->pos() : parent->mapToGlobal(QPoint(0, 0));
            // With a parent at 100 that is 800 wide and a dialog 301 wide, 100 + 499 / 2 = 349.5
            // becomes 349.
            qint64 left = qint64(double(origin.x()) + double(parent->width() - dialog->width()) / 2.0);
            qint64 top = qint64(double(origin.y()) + double(parent->height() - dialog->height()) / 2.0);
            if (left < 0) left = 0;
            if (top < 0) top = 0;
            dialog->move(int(left), int(top));
        }
        // A movable modal window: modal to its parent's window when it has one, else to the
        // whole program; no minimise button.
        if (parent && !dialog->parentWidget()) dialog->setParent(parent->window(), dialog->windowFlags());
        dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        dialog->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
        Dialog_AlignButtons(dialog);
        if (auto* loading = dynamic_cast<SelfLoadingDialog*>(dialog)) loaded = loading->Load();
    }
    if (!guard) return;
    // A negative answer from Load means the dialog is not to be run; it never enters the stack.
    if (loaded < 0) {
        dialog->close();
        return;
    }

    auto& stack = dialogStack();
    // Pushed only after Load, so during loading the front-most window is still the previous
    // dialog.
    stack.emplace_back(dialog);
    std::exception_ptr held;
    try {
        UiService::instance().runDialog(dialog);
    } catch (...) {
        // Held back so that the entry leaves the stack before the exception goes on to the caller.
        held = std::current_exception();
    }
    if (!stack.empty()) stack.pop_back();
    if (held) std::rethrow_exception(held);
}

QWidget* Dialog_GetFrontMostWindow() {
    const auto& stack = dialogStack();
    return stack.empty() ? nullptr : stack.back().data();
}

// Places one button and moves x past it, so successive calls build a row: right-aligned buttons
// grow leftwards from x, the others rightwards. A null button leaves x alone and thus no gap.
void Dialog_AlignButton(QPushButton* button, bool alignRight, qint64& x, qint64 bottom, const QString& caption) {
    if (!button) return;
    // ReportPushButton keeps its own font and height; other buttons are brought to the common
    // look.
    if (!dynamic_cast<ReportPushButton*>(button)) {
        QFont font = button->font();
        font.setFamily(QStringLiteral("Tahoma"));
        font.setPointSize(11);
        button->setFont(font);
        if (button->height() == 20) button->resize(button->width(), 24);
    }
    // The width is settled before x moves, because the next button's place depends on it.
    if (button->width() == 80) button->resize(76, button->height());
    if (alignRight)
        x -= button->objectName().toLower() == QLatin1String("btnprevious") ? 1 : 6;
    else
        x += 6;
    if (!caption.isEmpty()) button->setText(caption);
    const int top = int(bottom - button->height());
    if (alignRight) {
        x -= button->width();
        button->move(int(x), top);
    } else {
        button->move(int(x), top);
        x += button->width();
    }
    // A window that anchors its controls keeps the new place as the button's base.
    if (QWidget* owner = button->parentWidget())
        for (QObject* child : owner->children())
            if (auto* locks = dynamic_cast<EdgeLocks*>(child)) locks->rebase(button);
}

void Dialog_AlignButtons(QWidget* window) {
    if (!window) return;
    QPushButton* role[kButtonRoleCount] = {};
    // The search covers nested children too; if two buttons share a name, the later one found is
    // used.
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        const int found = dialogButtonRoleOf(button->objectName().toLower());
        if (found >= 0) role[found] = button;
    }

    // In a window 400 wide without Apply, x starts at 388. An 80 wide Cancel shrinks to 76 and
    // lands at 388 - 6 - 76 = 306, and an equal OK at 306 - 6 - 76 = 224.
    qint64 x = window->width() - 12;
    const qint64 bottom = window->height() - 9;
    Dialog_AlignButton(role[kButtonRoleApply], true, x, bottom, QStringLiteral("A&pply"));
    Dialog_AlignButton(role[kButtonRoleCancel], true, x, bottom, QStringLiteral("&Cancel"));
    Dialog_AlignButton(role[kButtonRoleOk], true, x, bottom, QStringLiteral("&OK"));
    // Sets Next 9 instead of 6 away from the buttons on its right; Previous then follows at a
    // distance of 1.
    if (role[kButtonRoleNext]) x -= 3;
    Dialog_AlignButton(role[kButtonRoleNext], true, x, bottom, QStringLiteral("&Next >"));
    Dialog_AlignButton(role[kButtonRolePrevious], true, x, bottom, QStringLiteral("< &Previous"));

    x = 12;
    // An empty caption leaves the button's own text in place.
    Dialog_AlignButton(role[kButtonRoleAction], false, x, bottom, QString());
    Dialog_AlignButton(role[kButtonRoleUser], false, x, bottom, QString());
    Dialog_AlignButton(role[kButtonRolePermissions], false, x, bottom, QStringLiteral("Permission..."));

    // Must follow the alignment, which has just set the caption to Cancel.
    if (role[kButtonRoleCancel] && !role[kButtonRoleOk] && !role[kButtonRoleNext]) role[kButtonRoleCancel]->setText(QStringLiteral("&Close"));
    bindEscapeToCancel(window, role[kButtonRoleCancel]);
}

}  // namespace ReportDialogs
