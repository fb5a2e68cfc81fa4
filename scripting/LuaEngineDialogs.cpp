// The static classes Dialogs and Network: the program's message boxes (through UiService,
// so tests answer them) and a plain HTTP GET.

#include "app/dialogs/Dialogs.h"
#include "scripting/HttpGet.h"
#include "scripting/LuaEngineInternal.h"

namespace LuaEngine {

using detail::countIs;
using detail::stopAfterDialog;

namespace {

int DialogsMessage(LuaScriptContext& c) {
    if (!countIs(c, 2, "Dialogs:Message expects one parameter (message).")) return 0;
    Dialogs::ShowMessage(c.GetString(2));
    stopAfterDialog(c);
    return 0;
}

int DialogsQuestion(LuaScriptContext& c) {
    if (!countIs(c, 3, "Dialogs:Question expects two parameters (title and details).")) return 0;
    c.Push(Dialogs::ShowYesNo(c.GetString(2), c.GetString(3), nullptr));
    stopAfterDialog(c);
    return 1;
}

int DialogsError(LuaScriptContext& c) {
    if (!countIs(c, 3, "Dialogs:Error expects two parameters (title and details).")) return 0;
    Dialogs::ShowError(c.GetString(2), c.GetString(3), nullptr);
    stopAfterDialog(c);
    return 0;
}

int DialogsGetValue(LuaScriptContext& c) {
    if (!countIs(c, 3, "Dialogs:GetValue expects two parameters (title and message).")) return 0;
    QString value;
    if (Dialogs::ShowEdit(c.GetString(2), c.GetString(3), nullptr, value))
        c.Push(value);
    else
        c.Push(false);
    stopAfterDialog(c);
    return 1;
}

// The body only, as bytes; "" for any failure (refused address, error, time-out, too long).
int NetworkHTTPGet(LuaScriptContext& c) {
    if (!countIs(c, 3, "Network:HTTPGet expects two parameters (URL and timeout).")) return 0;
    const QString url = c.GetString(2);
    const long long seconds = c.GetInteger(3);
    // The wait answers the script's stop: Escape ends the script rather than the time-out.
    LuaScript* engine = c.engine();
    const auto result = HttpGet::fetch(url, int(qBound(0LL, seconds, 3600LL)), kHttpBodyLimit,
                                       [engine] { return engine && engine->StopNow(); });
    c.PushBytes(result.ok ? result.body : QByteArray());
    return 1;
}

}  // namespace

void RegisterLuaNetworkClass(LuaScript& engine) {
    detail::registerClass(engine, "Network", {{"HTTPGet", NetworkHTTPGet}});
}

void RegisterLuaDialogsClass(LuaScript& engine) {
    detail::registerClass(engine, "Dialogs",
                          {{"Message", DialogsMessage},
                           {"Question", DialogsQuestion},
                           {"Error", DialogsError},
                           {"GetValue", DialogsGetValue}});
}

}  // namespace LuaEngine
