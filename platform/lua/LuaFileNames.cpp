#include "platform/lua/LuaFileNames.h"

#include <QFile>
#include <cstdio>

#include "platform/db/OpenDatabases.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

// Whether the name is one Holds names, the refusal written into message. No C++ object
// outlives the call (the caller may raise a Lua error after it); a failure refuses.
bool refused(const char* name, size_t length, char* message, size_t size) noexcept {
    try {
        if (!OpenDatabases::Holds(QFile::decodeName(QByteArray(name, qsizetype(length))))) return false;
    } catch (...) {
    }
    std::snprintf(message, size,
                  "%s: the file is (or leads to) a database this program has open, or bears the name of its "
                  "journal, WAL or shared-memory file: a script may not read, write, remove or rename it here.",
                  name);
    return true;
}

// The wrapper: upvalue 1 is Lua's function, upvalue 2 how many leading arguments are names.
int guarded(lua_State* L) {
    const int names = int(lua_tointeger(L, lua_upvalueindex(2)));
    char message[1024];
    for (int i = 1; i <= names && i <= lua_gettop(L); ++i) {
        // A number is a name too: Lua's functions take 007 as the file "7". Read from a copy,
        // so the function gets the argument as it was given.
        if (!lua_isstring(L, i)) continue;  // a file handle or nothing: Lua's own
        lua_pushvalue(L, i);
        size_t length = 0;
        const char* name = lua_tolstring(L, -1, &length);
        if (refused(name, length, message, sizeof message)) return luaL_error(L, "%s", message);
        lua_pop(L, 1);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Wraps table.field, or the global field when table is null.
void wrap(lua_State* L, const char* table, const char* field, int names) {
    if (table) {
        lua_getglobal(L, table);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        lua_getfield(L, -1, field);
    } else {
        lua_getglobal(L, field);
    }
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, table ? 2 : 1);
        return;
    }
    lua_pushinteger(L, names);
    lua_pushcclosure(L, guarded, 2);
    if (table) {
        lua_setfield(L, -2, field);
        lua_pop(L, 1);
    } else {
        lua_setglobal(L, field);
    }
}

}  // namespace

namespace LuaFileNames {

void Register(lua_State* L) {
    for (const char* field : {"open", "lines", "input", "output"}) wrap(L, "io", field, 1);
    wrap(L, "os", "remove", 1);
    wrap(L, "os", "rename", 2);
    wrap(L, nullptr, "dofile", 1);
    wrap(L, nullptr, "loadfile", 1);
}

}  // namespace LuaFileNames
