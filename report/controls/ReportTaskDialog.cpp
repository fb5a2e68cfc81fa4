/*
 * Shows a message box through UiService and answers with a TDCBF_ button value, or -1 when there
 * is no valid answer. Show takes one of two paths: explicit CommonButtonFlags build the button row
 * one by one, otherwise the preset number in Buttons_Icon_Set picks a classic box. Both paths fill
 * a MessageBoxRequest and meet in ask, which turns the pressed index into the answer attached to
 * that button.
 */
#include "report/controls/ReportTaskDialog.h"

#include <QRegularExpression>
#include <QStringList>
#include <vector>

#include "platform/UiService.h"
#include "report/controls/ReportHost.h"
#include "report/dialogs/ReportDialogs.h"

namespace {

using ReportMessageBoxes::TDCBF_OK_BUTTON;
using ReportMessageBoxes::TDCBF_YES_BUTTON;
using ReportMessageBoxes::TDCBF_NO_BUTTON;
using ReportMessageBoxes::TDCBF_CANCEL_BUTTON;
using ReportMessageBoxes::TDCBF_RETRY_BUTTON;
using ReportMessageBoxes::TDCBF_CLOSE_BUTTON;
using ReportMessageBoxes::TD_QUESTION_ICON;
using ReportMessageBoxes::TD_INFORMATION_ICON;
using ReportMessageBoxes::TD_ERROR_ICON;
using ReportMessageBoxes::TD_WARNING_ICON;

// The classic message box: button sets, icons and answers.
enum : qint64 { MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3, MB_YESNO = 4, MB_RETRYCANCEL = 5 };
// Icon values are multiples of 16 and button sets lie below 16, so one sum can hold both. They are
// not single bits (48 is 32 + 16), so they have to be compared whole.
enum : qint64 { MB_ICONHAND = 16, MB_ICONQUESTION = 32, MB_ICONEXCLAMATION = 48, MB_ICONASTERISK = 64 };
enum : qint64 { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Each preset is held in two forms: flags and icon in task dialog terms, boxButtons and boxIcon in
// classic message box terms.
struct Preset {
    qint64 flags, icon, boxButtons, boxIcon;
};
// Preset n is row n - 1, and callers pass plain numbers, so the order must stay. Presets 4 and 10
// differ only in the classic icon.
const Preset kPresets[10] = {
    {TDCBF_YES_BUTTON | TDCBF_NO_BUTTON, TD_QUESTION_ICON, MB_YESNO, MB_ICONQUESTION},
    {TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON, TD_QUESTION_ICON, MB_YESNOCANCEL, MB_ICONQUESTION},
    {TDCBF_RETRY_BUTTON | TDCBF_CANCEL_BUTTON, TD_WARNING_ICON, MB_RETRYCANCEL, MB_ICONEXCLAMATION},
    {TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON, TD_INFORMATION_ICON, MB_OKCANCEL, MB_ICONASTERISK},
    {TDCBF_OK_BUTTON, TD_INFORMATION_ICON, MB_OK, MB_ICONASTERISK},
    {TDCBF_OK_BUTTON, TD_ERROR_ICON, MB_OK, MB_ICONHAND},
    {TDCBF_OK_BUTTON, TD_WARNING_ICON, MB_OK, MB_ICONEXCLAMATION},
    {TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON, TD_WARNING_ICON, MB_OKCANCEL, MB_ICONEXCLAMATION},
    {TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON, TD_ERROR_ICON, MB_OKCANCEL, MB_ICONHAND},
    {TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON, TD_INFORMATION_ICON, MB_OKCANCEL, MB_ICONQUESTION},
};

// Null for a number outside 1 to 10; each caller turns that into its own "none" value.
const Preset* preset(qint64 number) { return number >= 1 && number <= 10 ? &kPresets[number - 1] : nullptr; }

// "\r\n" stands first in the pattern so that the pair becomes one space, not two.
QString oneLine(const QString& text) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QString t = text;
    return t.replace(lineEnd, QStringLiteral(" ")).trimmed();
}

// The answer is an ID value on the preset path and a TDCBF_ flag on the flags path; ask passes it
// through unchanged.
struct BoxButton {
    const char* caption;
    qint64 answer;
};

MessageBoxRequest::Icon boxIcon(qint64 style) {
    switch (style) {
    case MB_ICONHAND: return MessageBoxRequest::Critical;
    case MB_ICONQUESTION: return MessageBoxRequest::Question;
    case MB_ICONEXCLAMATION: return MessageBoxRequest::Warning;
    case MB_ICONASTERISK: return MessageBoxRequest::Information;
    default: return MessageBoxRequest::NoIcon;
    }
}

MessageBoxRequest::Icon taskIcon(qint64 icon) {
    switch (icon) {
    case TD_QUESTION_ICON:
    case TD_INFORMATION_ICON: return MessageBoxRequest::Information;
    case TD_ERROR_ICON: return MessageBoxRequest::Critical;
    case TD_WARNING_ICON: return MessageBoxRequest::Warning;
    default: return MessageBoxRequest::NoIcon;
    }
}

// The pressed index's answer; Escape and closing answer the cancel button's.
qint64 ask(QWidget* owner, MessageBoxRequest request, const std::vector<BoxButton>& buttons, int cancel) {
    // The request came in by value, so the captions go into a copy. Their order must match the
    // vector's, because the pressed index is looked up there.
    for (const BoxButton& b : buttons) request.buttons << QString::fromLatin1(b.caption);
    request.cancelButton = cancel;
    const int pressed = UiService::instance().messageBox(owner, request);
    return pressed >= 0 && pressed < int(buttons.size()) ? buttons[size_t(pressed)].answer : -1;
}

}  // namespace

ReportTaskDialog::ReportTaskDialog() : mTaskDialogAvailable(false) {}

qint64 ReportTaskDialog::Get_CommonButtonFlags_Set(qint64 number) const {
    const Preset* p = preset(number);
    return p ? p->flags : 0;
}

qint64 ReportTaskDialog::Get_Icon_Set(qint64 number) const {
    const Preset* p = preset(number);
    return p ? p->icon : 0;
}

// Preset 2 gives 3 + 32 = 35. An unknown number gives -1, because 0 is itself a style: OK without
// an icon.
qint64 ReportTaskDialog::MsgBoxStyle(qint64 number) {
    const Preset* p = preset(number);
    return p ? p->boxButtons + p->boxIcon : -1;
}

// The window set by the caller comes first, then the frontmost dialog window, then the
// application's window; with none of them the box has no owner.
QWidget* ReportTaskDialog::owner() const {
    if (ShowInWindow) return ShowInWindow;
    if (QWidget* front = ReportDialogs::Dialog_GetFrontMostWindow()) return front;
    if (ReportHost* app = ReportHost::App()) return app->AppWindow();
    return nullptr;
}

qint64 ReportTaskDialog::Show() {
    // No system task dialog on this platform: the plain box always.
    return CommonButtonFlags != 0 ? Show_MsgBox_Flags() : Show_MsgBox();
}

// Translates the classic answer, so callers get the same TDCBF_ values as on the flags path. Abort
// and Ignore have no flag of their own and become Cancel.
qint64 ReportTaskDialog::Show_MsgBox() {
    const Preset* p = preset(Buttons_Icon_Set);
    if (!p) return -1;
    switch (Show_MsgBox_Standard(p->boxButtons, p->boxIcon)) {
    case IDOK: return TDCBF_OK_BUTTON;
    case IDCANCEL:
    case IDABORT:
    case IDIGNORE: return TDCBF_CANCEL_BUTTON;
    case IDRETRY: return TDCBF_RETRY_BUTTON;
    case IDYES: return TDCBF_YES_BUTTON;
    case IDNO: return TDCBF_NO_BUTTON;
    default: return -1;
    }
}

qint64 ReportTaskDialog::Show_MsgBox_Standard(qint64 buttons, qint64 icon) {
    MessageBoxRequest request;
    request.title = oneLine(WindowTitle);
    // A main instruction standing alone keeps its inner line breaks. With content, both parts are
    // reduced to one line each, with a blank line between them.
    request.text = Content.isEmpty() ? MainInstruction.trimmed()
                                     : oneLine(MainInstruction) + QStringLiteral("\n\n") + oneLine(Content);
    request.icon = boxIcon(icon);
    switch (buttons) {
    // The last argument is the index of the button that Escape stands for: OK when it is alone, No
    // for Yes and No, Cancel where there is one.
    case MB_OK: return ask(owner(), request, {{"OK", IDOK}}, 0);
    case MB_OKCANCEL: return ask(owner(), request, {{"OK", IDOK}, {"Cancel", IDCANCEL}}, 1);
    case MB_ABORTRETRYIGNORE:
        return ask(owner(), request, {{"Abort", IDABORT}, {"Retry", IDRETRY}, {"Ignore", IDIGNORE}}, 0);
    case MB_YESNOCANCEL: return ask(owner(), request, {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}}, 2);
    case MB_YESNO: return ask(owner(), request, {{"Yes", IDYES}, {"No", IDNO}}, 1);
    case MB_RETRYCANCEL: return ask(owner(), request, {{"Retry", IDRETRY}, {"Cancel", IDCANCEL}}, 1);
    default: return -1;
    }
}

qint64 ReportTaskDialog::Show_MsgBox_Flags() {
    // This table sets the order on screen, whatever the flag values. Flags 10 (2 + 8) give Yes,
    // then Cancel.
    static const BoxButton kOrder[] = {{"OK", TDCBF_OK_BUTTON},         {"Yes", TDCBF_YES_BUTTON},
                                       {"No", TDCBF_NO_BUTTON},         {"Cancel", TDCBF_CANCEL_BUTTON},
                                       {"Retry", TDCBF_RETRY_BUTTON},   {"Close", TDCBF_CLOSE_BUTTON}};
    std::vector<BoxButton> buttons;
    for (const BoxButton& b : kOrder)
        if (CommonButtonFlags & b.answer) buttons.push_back(b);
    // Bits outside the table add no button, and with no button at all no box is shown.
    if (buttons.empty()) return -1;
    auto indexOf = [&buttons](qint64 flag) {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].answer == flag) return int(i);
        return -1;
    };
    int cancel = -1;
    // Escape goes to the first of Cancel, Close, No and OK that is present. Flags 6 (Yes and No)
    // give index 1; Yes with Retry leaves cancel at -1.
    for (qint64 flag : {qint64(TDCBF_CANCEL_BUTTON), qint64(TDCBF_CLOSE_BUTTON), qint64(TDCBF_NO_BUTTON), qint64(TDCBF_OK_BUTTON)}) {
        cancel = indexOf(flag);
        if (cancel >= 0) break;
    }
    MessageBoxRequest request;
    request.title = oneLine(WindowTitle);
    // Unlike the classic path, the content keeps its own line breaks here.
    request.text = Content.isEmpty() ? MainInstruction.trimmed()
                                     : oneLine(MainInstruction) + QStringLiteral("\n\n") + Content.trimmed();
    // An explicit Icon wins; otherwise the preset lends its icon even though its buttons are not
    // used. An unknown preset gives 0, which means no icon.
    request.icon = taskIcon(Icon != 0 ? Icon : Get_Icon_Set(Buttons_Icon_Set));
    return ask(owner(), request, buttons, cancel);
}
