#pragma once
// Shared steps of the host functions (LuaEngine*.cpp only).

#include <QString>
#include <initializer_list>
#include <memory>
#include <utility>

#include "platform/lua/LuaScript.h"
#include "platform/lua/LuaScriptContext.h"
#include "scripting/LuaEngine.h"

namespace LuaEngine::detail {

// The host object of the call's first argument as T; a script error when it is of another
// class (sound: no pending cast failure while the script runs on).
template <class T>
std::shared_ptr<T> instanceOf(LuaScriptContext& context, const QString& classLabel, const QString& methodLabel,
                              int ownParameters) {
    auto object = ObjectGetInstance(context, classLabel, methodLabel, ownParameters);
    if (!object) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(object);
    if (!typed)
        context.SetError(classLabel + QLatin1Char(' ') + methodLabel +
                         QStringLiteral(" was called on an object of another class."));
    return typed;
}

// A static class function's count check: false (with message as the script error) when
// the call does not have exactly count arguments.
inline bool countIs(LuaScriptContext& context, int count, const char* message) {
    if (context.ParameterCount() == count) return true;
    context.SetError(QString::fromUtf8(message));
    return false;
}

// After a modal dialog the script showed has closed: a stop asked while it showed (Escape,
// the window closing) ends the script as soon as the host function returns.
inline void stopAfterDialog(LuaScriptContext& context) {
    if (LuaScript* engine = context.engine()) engine->StopNow(true);
}

// Builds a class table of (name, function) pairs and stores it as the global className.
void registerClass(LuaScript& engine, const char* className,
                   std::initializer_list<std::pair<const char*, LuaHostFunction>> methods);

}  // namespace LuaEngine::detail
