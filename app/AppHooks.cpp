/*
 * Fills the one shared set of hooks with its defaults. The first call of instance() builds the set
 * and runs reset() on it before handing it out. Later assignments change that same object, so
 * callers see a replaced hook at their next call.
 */
#include "app/AppHooks.h"

#include "app/dialogs/Dialogs.h"
#include "app/prefs/ScriptFolder.h"
#include "platform/HookTable.h"
#include "platform/UiService.h"

static_assert(HookTable::HoldsOnly<AppHooks>(AppHooks::kHookCount), "every hook is named in forEach");

namespace {

void defaultMessage(const QString& text) { UiService::instance().showMessage(nullptr, Dialogs::boxTitle(), text); }

void defaultError(const QString& message, const QString& explanation) {
    UiService::instance().showMessage(nullptr, Dialogs::boxTitle(), message, explanation, MessageBoxRequest::Critical);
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

// Each hook needs a line here: one left out would keep its replacement after a reset.
void AppHooks::reset() {
    ShowFatalError = Dialogs::ShowFatalError;
    ShowMessage = defaultMessage;
    ShowError = defaultError;
    OpenDatabase = nullptr;
    ConnectingNimbra = nullptr;
    MakeMainWindow = nullptr;
    WriteScript = ScriptFolder::Write;
    LoadHelpPage = nullptr;
    LoadURL = nullptr;
}
