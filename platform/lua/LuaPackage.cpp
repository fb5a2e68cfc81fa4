#include "platform/lua/LuaPackage.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/lua/LuaFileNames.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

// The searchers follow Lua 5.1's loadlib.c (MIT licence, Copyright (C) 1994-2012 Lua.org,
// PUC-Rio), with the checks of LuaPackage.h. The functions raise Lua errors (longjmp): none
// keeps a C++ object with a destructor alive.

namespace {

// Lua's loadlib, called for a name that passed the checks. Kept as a C function, not as a
// value a script could reach (the same function in every state).
std::atomic<lua_CFunction> gLuasLoadlib{nullptr};

enum Loaded { kLoaded, kOpenFailed, kInitFailed };

// Lua's ll_loadfunc: the function init of the library at path pushed (kLoaded), or a message
// pushed and what failed.
Loaded loadFunction(lua_State* L, const char* path, const char* init) {
    if (LuaFileNames::Refuses(path)) {
        lua_pushfstring(L, "%s: %s", path, LuaFileNames::kRefusal);
        return kOpenFailed;
    }
    if (!std::strchr(path, '/')) {
        lua_pushfstring(L, "%s: a script loads a library by its path (a name with a '/'), which the program checks "
                           "against the databases it has open.", path);
        return kOpenFailed;
    }
    const lua_CFunction luas = gLuasLoadlib.load();
    if (!luas) {
        lua_pushliteral(L, "the library loader is not available");
        return kOpenFailed;
    }
    lua_pushcfunction(L, luas);
    lua_pushstring(L, path);
    lua_pushstring(L, init);
    lua_call(L, 2, 3);  // the function, or nil, the message and "open" or "init"
    if (!lua_isnil(L, -3)) {
        lua_pop(L, 2);
        return kLoaded;
    }
    const bool initFailed = std::strcmp(lua_tostring(L, -1), "init") == 0;
    lua_pop(L, 1);
    lua_remove(L, -2);
    return initFailed ? kInitFailed : kOpenFailed;
}

// package.loadlib(path, init).
int loadlib(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    const char* init = luaL_checkstring(L, 2);
    const Loaded loaded = loadFunction(L, path, init);
    if (loaded == kLoaded) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    lua_pushstring(L, loaded == kInitFailed ? "init" : "open");
    return 3;
}

bool readable(const char* filename) {
    FILE* f = std::fopen(filename, "r");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The next template of path pushed; the rest of path, or null when none is left.
const char* nextTemplate(lua_State* L, const char* path) {
    while (*path == *LUA_PATHSEP) ++path;
    if (*path == '\0') return nullptr;
    const char* end = std::strchr(path, *LUA_PATHSEP);
    if (!end) end = path + std::strlen(path);
    lua_pushlstring(L, path, size_t(end - path));
    return end;
}

// Lua's findfile over package[field] (the package table is upvalue 1): the first name that is
// neither refused nor unreadable, pushed; or null, with the names tried pushed for require's
// message. A refused name is never opened.
const char* findFile(lua_State* L, const char* name, const char* field) {
    name = luaL_gsub(L, name, ".", LUA_DIRSEP);
    lua_getfield(L, lua_upvalueindex(1), field);
    const char* path = lua_tostring(L, -1);
    if (!path) luaL_error(L, LUA_QL("package.%s") " must be a string", field);
    lua_pushliteral(L, "");  // what was tried
    while ((path = nextTemplate(L, path)) != nullptr) {
        const char* filename = luaL_gsub(L, lua_tostring(L, -1), LUA_PATH_MARK, name);
        lua_remove(L, -2);  // the template
        if (LuaFileNames::Refuses(filename))
            lua_pushfstring(L, "\n\tno file " LUA_QS ": %s", filename, LuaFileNames::kRefusal);
        else if (readable(filename))
            return filename;
        else
            lua_pushfstring(L, "\n\tno file " LUA_QS, filename);
        lua_remove(L, -2);  // the name
        lua_concat(L, 2);
    }
    return nullptr;
}

// Raises the message on top as the failure to load the module (argument 1) from filename.
int loadError(lua_State* L, const char* filename) {
    return luaL_error(L, "error loading module " LUA_QS " from file " LUA_QS ":\n\t%s", lua_tostring(L, 1), filename,
                      lua_tostring(L, -1));
}

// "luaopen_" and the module's name after any "-", its dots as "_".
const char* functionName(lua_State* L, const char* module) {
    if (const char* mark = std::strchr(module, *LUA_IGMARK)) module = mark + 1;
    const char* name = luaL_gsub(L, module, ".", "_");
    name = lua_pushfstring(L, "luaopen_%s", name);
    lua_remove(L, -2);
    return name;
}

int searchLua(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const char* filename = findFile(L, name, "path");
    if (!filename) return 1;  // what was tried
    if (luaL_loadfile(L, filename) != 0) return loadError(L, filename);
    return 1;
}

int searchC(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const char* filename = findFile(L, name, "cpath");
    if (!filename) return 1;
    const char* init = functionName(L, name);
    if (loadFunction(L, filename, init) != kLoaded) return loadError(L, filename);
    return 1;
}

// "a.b" from the library of "a", as its function luaopen_a_b.
int searchCRoot(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const char* dot = std::strchr(name, '.');
    if (!dot) return 0;
    lua_pushlstring(L, name, size_t(dot - name));
    const char* filename = findFile(L, lua_tostring(L, -1), "cpath");
    if (!filename) return 1;
    const char* init = functionName(L, name);
    const Loaded loaded = loadFunction(L, filename, init);
    if (loaded == kLoaded) return 1;
    if (loaded != kInitFailed) return loadError(L, filename);
    lua_pushfstring(L, "\n\tno module " LUA_QS " in file " LUA_QS, name, filename);
    return 1;
}

}  // namespace

namespace LuaPackage {

void Register(lua_State* L) {
    lua_getglobal(L, "package");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int package = lua_gettop(L);
    lua_getfield(L, package, "loadlib");
    if (const lua_CFunction luas = lua_tocfunction(L, -1); luas && luas != loadlib) gLuasLoadlib.store(luas);
    lua_pop(L, 1);
    lua_pushcfunction(L, loadlib);
    lua_setfield(L, package, "loadlib");
    // package.loaders: 1 the preloaded modules (no file), then Lua files, C libraries, and
    // C libraries of a module's root.
    lua_getfield(L, package, "loaders");
    if (lua_istable(L, -1)) {
        const lua_CFunction searchers[] = {searchLua, searchC, searchCRoot};
        for (int i = 0; i < 3; ++i) {
            lua_pushvalue(L, package);
            lua_pushcclosure(L, searchers[i], 1);
            lua_rawseti(L, -2, i + 2);
        }
    }
    lua_settop(L, package - 1);
}

}  // namespace LuaPackage
