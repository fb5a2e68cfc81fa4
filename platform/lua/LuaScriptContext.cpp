#include "platform/lua/LuaScriptContext.h"

#include "platform/lua/LuaScript.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

// Reads use raw access (no metamethods), so a script's own metatables cannot make a host
// function raise a Lua error in the middle of C++ code.

namespace {

const char* const kHostObjectMeta = "tabloria.hostobject";
using Holder = std::shared_ptr<LuaHostObject>;

// __gc of a host-object userdata. reset() rather than the destructor: a second call (the
// metatable is locked, but be safe) finds an empty pointer and does nothing.
int collectHolder(lua_State* L) {
    if (void* p = lua_touserdata(L, 1)) static_cast<Holder*>(p)->reset();
    return 0;
}

constexpr size_t kMessageSize = 1024;

void copyMessage(const QByteArray& text, char* out) noexcept {
    const size_t n = std::min(size_t(text.size()), kMessageSize - 1);
    std::memcpy(out, text.constData(), n);
    out[n] = '\0';
}

// Runs a host function with every C++ exception caught. Answers its count of values, or -1
// with the error text in message.
int runHost(lua_State* L, LuaHostFunction function, char* message) noexcept {
    try {
        LuaScriptContext context(L);
        const int count = function(context);
        if (!context.HasError()) return count;
        copyMessage(context.ErrorText().toUtf8(), message);
    } catch (const std::exception& e) {
        copyMessage(QByteArray("Error in the program: ") + e.what(), message);
    } catch (...) {
        copyMessage("Error in the program.", message);
    }
    return -1;
}

// The C function Lua calls for every host function; holds no C++ object, so its lua_error
// skips no destructor.
int trampoline(lua_State* L) {
    char message[kMessageSize];
    LuaHostFunction function = nullptr;
    std::memcpy(&function, lua_touserdata(L, lua_upvalueindex(1)), sizeof function);
    const int count = runHost(L, function, message);
    // A stop asked for while the host function ran (a long statement, a network wait) ends
    // the script now that it has returned.
    const LuaScript* engine = LuaScript::Of(L);
    if (engine && engine->stopPending()) return LuaScript::RaiseStop(L);
    if (count >= 0) return count;
    // Where the script called the host function ("name:N:"), as Lua's own errors read.
    luaL_where(L, 1);
    lua_pushstring(L, message);
    lua_concat(L, 2);
    return lua_error(L);
}

void pushHostMetatable(lua_State* L) {
    if (luaL_newmetatable(L, kHostObjectMeta)) {
        lua_pushcfunction(L, collectHolder);
        lua_setfield(L, -2, "__gc");
        lua_pushliteral(L, "host object");
        lua_setfield(L, -2, "__metatable");
    }
}

}  // namespace

int LuaScriptContext::ParameterCount() const { return lua_gettop(mState); }

QByteArray LuaScriptContext::GetBytes(int index, bool popStack) {
    size_t length = 0;
    const char* text = lua_type(mState, index) == LUA_TSTRING || lua_type(mState, index) == LUA_TNUMBER
                           ? lua_tolstring(mState, index, &length)
                           : nullptr;
    QByteArray bytes = text ? QByteArray(text, qsizetype(length)) : QByteArray();
    if (popStack) lua_remove(mState, index);
    return bytes;
}

QString LuaScriptContext::GetString(int index, bool popStack) {
    return QString::fromUtf8(GetBytes(index, popStack));
}

long long LuaScriptContext::GetInteger(int index, bool popStack) {
    const double number = lua_tonumber(mState, index);
    if (popStack) lua_remove(mState, index);
    // No cast of NaN or of a value out of range.
    if (!std::isfinite(number)) return 0;
    if (number >= 9.2e18) return std::numeric_limits<long long>::max();
    if (number <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(number);
}

bool LuaScriptContext::GetBoolean(int index, bool popStack) {
    const bool value = lua_toboolean(mState, index) != 0;
    if (popStack) lua_remove(mState, index);
    return value;
}

std::shared_ptr<LuaHostObject> LuaScriptContext::GetObject(int index, bool popStack) {
    Holder found;
    if (lua_type(mState, index) == LUA_TUSERDATA && lua_getmetatable(mState, index)) {
        luaL_getmetatable(mState, kHostObjectMeta);
        const bool ours = lua_rawequal(mState, -1, -2) != 0;
        lua_pop(mState, 2);
        if (ours) found = *static_cast<Holder*>(lua_touserdata(mState, index));
    }
    if (popStack) lua_remove(mState, index);
    return found;
}

bool LuaScriptContext::IsNil(int index) const { return lua_isnoneornil(mState, index); }
bool LuaScriptContext::IsTable(int index) const { return lua_istable(mState, index); }
bool LuaScriptContext::IsString(int index) const { return lua_type(mState, index) == LUA_TSTRING; }

void LuaScriptContext::Push(const QString& text) { PushBytes(text.toUtf8()); }

void LuaScriptContext::PushBytes(const QByteArray& bytes) {
    lua_pushlstring(mState, bytes.constData(), size_t(bytes.size()));
}

void LuaScriptContext::Push(long long value) { lua_pushinteger(mState, lua_Integer(value)); }
void LuaScriptContext::Push(bool value) { lua_pushboolean(mState, value ? 1 : 0); }

void LuaScriptContext::Push(std::shared_ptr<LuaHostObject> object) {
    if (!object) {
        lua_pushnil(mState);
        return;
    }
    void* memory = lua_newuserdata(mState, sizeof(Holder));
    new (memory) Holder(std::move(object));
    pushHostMetatable(mState);
    lua_setmetatable(mState, -2);
}

void LuaScriptContext::PushNil() { lua_pushnil(mState); }

void LuaScriptContext::PushFunction(LuaHostFunction function) {
    void* memory = lua_newuserdata(mState, sizeof function);
    std::memcpy(memory, &function, sizeof function);
    lua_pushcclosure(mState, trampoline, 1);
}

void LuaScriptContext::NewTable() { lua_newtable(mState); }

void LuaScriptContext::SetTableValue() { lua_rawset(mState, -3); }

void LuaScriptContext::GetTableValue(const QString& name, int) {
    if (!lua_istable(mState, 1)) {
        lua_pushnil(mState);
        return;
    }
    Push(name);
    lua_rawget(mState, 1);
}

void LuaScriptContext::WireInstanceToClass(const QString& className) {
    lua_newtable(mState);
    lua_pushliteral(mState, "__index");
    GetGlobal(className);
    lua_rawset(mState, -3);
    lua_setmetatable(mState, -2);
}

void LuaScriptContext::SetGlobal(const QString& name) {
    Push(name);
    lua_insert(mState, -2);
    lua_rawset(mState, LUA_GLOBALSINDEX);
}

void LuaScriptContext::GetGlobal(const QString& name) {
    Push(name);
    lua_rawget(mState, LUA_GLOBALSINDEX);
}

void LuaScriptContext::Pop(int count) { lua_pop(mState, count); }

void LuaScriptContext::SetError(const QString& message) {
    mHasError = true;
    mError = message;
}

LuaScript* LuaScriptContext::engine() const { return mState ? LuaScript::Of(mState) : nullptr; }
