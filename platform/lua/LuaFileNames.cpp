#include "platform/lua/LuaFileNames.h"

#include <QByteArray>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <vector>

#include <stdio_ext.h>

#include "platform/db/OpenDatabases.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

// Calls upvalue 1, the function a wrapper stands for, with the wrapper's arguments.
int callOriginal(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// How a wrapped function answers a refused name: as Lua's answers a file it cannot open.
enum Answer {
    kNilMessageCode,  // io.open, os.remove, os.rename: nil, the message and an error code
    kArgumentError,   // io.lines, io.input, io.output: an error about the argument
};

// The refusal of name, the argument at index, as answer says.
int refuse(lua_State* L, int answer, int index, const char* name) {
    lua_pushfstring(L, "%s: %s", name, LuaFileNames::kRefusal);
    if (answer == kArgumentError) return luaL_argerror(L, index, lua_tostring(L, -1));
    lua_pushnil(L);
    lua_insert(L, -2);
    lua_pushinteger(L, EACCES);
    return 3;
}

// The wrapper: upvalue 1 is Lua's function, upvalue 2 how many leading arguments are names,
// upvalue 3 its Answer.
int guarded(lua_State* L) {
    const int names = int(lua_tointeger(L, lua_upvalueindex(2)));
    for (int i = 1; i <= names && i <= lua_gettop(L); ++i) {
        // A number is a name too: Lua's functions take 007 as the file "7". Read from a copy,
        // so the function gets the argument as it was given.
        if (!lua_isstring(L, i)) continue;  // a file handle or nothing: Lua's own
        lua_pushvalue(L, i);
        // As a C string: the name the C library reads ends at its first NUL byte.
        const char* name = lua_tostring(L, -1);
        if (LuaFileNames::Refuses(name)) return refuse(L, int(lua_tointeger(L, lua_upvalueindex(3))), i, name);
        lua_pop(L, 1);
    }
    return callOriginal(L);
}

// dofile and loadfile as Lua's own, which they replace rather than wrap: a wrapped dofile would
// run the file with Lua's unchecked one on the stack, where debug.getinfo hands it out.
int doFile(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    if (name && LuaFileNames::Refuses(name)) return luaL_error(L, "%s: %s", name, LuaFileNames::kRefusal);
    const int n = lua_gettop(L);
    if (luaL_loadfile(L, name) != 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - n;
}

int loadFile(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    if (name && LuaFileNames::Refuses(name)) {
        lua_pushnil(L);
        lua_pushfstring(L, "%s: %s", name, LuaFileNames::kRefusal);
        return 2;
    }
    if (luaL_loadfile(L, name) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// Wraps the function table.field.
void wrap(lua_State* L, const char* table, const char* field, int names, Answer answer) {
    lua_getglobal(L, table);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, field);
        if (lua_isfunction(L, -1)) {
            lua_pushinteger(L, names);
            lua_pushinteger(L, answer);
            lua_pushcclosure(L, guarded, 3);
            lua_setfield(L, -2, field);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

// ---- file objects opened before their file became a database of the program -----------

// The open file of the file object at index, or null (a closed one, or no file object).
FILE* fileAt(lua_State* L, int index) {
    void* p = lua_touserdata(L, index);
    if (!p || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, LUA_FILEHANDLE);
    const bool file = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return file ? *static_cast<FILE**>(p) : nullptr;
}

// Whether the file is now one OpenDatabases holds (the script attached it after opening it),
// asked again only when the count of changes grew since it was last found free: a few files
// at once (a script reading one and writing another) are remembered.
bool heldNow(FILE* f) noexcept {
    struct Free {
        FILE* file = nullptr;
        int fd = -1;
        quint64 changes = 0;
    };
    constexpr int kRemembered = 8;
    thread_local Free remembered[kRemembered];
    thread_local int next = 0;
    const int fd = fileno(f);
    if (fd < 0) return false;
    const quint64 changes = OpenDatabases::Changes();
    for (const Free& r : remembered)
        if (r.file == f && r.fd == fd && r.changes == changes) return false;
    bool held = true;
    try {
        held = OpenDatabases::HoldsDescriptor(fd);
    } catch (...) {
    }
    if (!held) {
        remembered[next] = {f, fd, changes};
        next = (next + 1) % kRemembered;
    }
    return held;
}

int refuseHeld(lua_State* L) {
    return luaL_error(L, "the file object's file has become a database this program has open (it was attached "
                         "after the file was opened): a script may not read or write it through this object.");
}

// A method of a file object (upvalue 1: Lua's): refused on a file that became a database,
// whose buffered writes would land in it and whose reads may write them first.
int guardedMethod(lua_State* L) {
    if (FILE* f = fileAt(L, 1); f && heldNow(f)) return refuseHeld(L);
    return callOriginal(L);
}

// io.read, io.write, io.flush (upvalue 1: Lua's; upvalue 2: io.input or io.output, which
// answers the default file): the same for the default file.
int guardedDefault(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_call(L, 0, 1);
    FILE* f = fileAt(L, -1);
    lua_pop(L, 1);
    if (f && heldNow(f)) return refuseHeld(L);
    return callOriginal(L);
}

// Lua's close of the files io.open makes. Lua calls a file's close through its C function
// pointer, without upvalues, so the original is kept here (the same function in every state).
lua_CFunction gLuasClose = nullptr;

// That close, for a file object's close, io.close and the collector. Closing a file that
// became a database would drop every lock the program holds on it: its unwritten buffer is
// dropped instead and the file kept open, and closed by a later close once the database lets
// go of it.
int closeUnlessHeld(lua_State* L) {
    static auto* mutex = new std::mutex;  // never destroyed: a state may close during exit
    static auto* kept = new std::vector<FILE*>;
    {
        const std::lock_guard<std::mutex> lock(*mutex);
        std::erase_if(*kept, [](FILE* k) {
            if (heldNow(k)) return false;
            std::fclose(k);
            return true;
        });
    }
    auto** p = static_cast<FILE**>(lua_touserdata(L, 1));
    if (p && *p && heldNow(*p)) {
        __fpurge(*p);
        {
            const std::lock_guard<std::mutex> lock(*mutex);
            kept->push_back(*p);
        }
        *p = nullptr;
        lua_pushboolean(L, 1);
        return 1;
    }
    return gLuasClose(L);
}

void wrapWith(lua_State* L, int table, const char* field, lua_CFunction wrapper, const char* defaultFile = nullptr) {
    lua_getfield(L, table, field);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    int upvalues = 1;
    if (defaultFile) {
        lua_getglobal(L, "io");
        lua_getfield(L, -1, defaultFile);
        lua_remove(L, -2);
        upvalues = 2;
    }
    lua_pushcclosure(L, wrapper, upvalues);
    lua_setfield(L, table, field);
}

// A file object keeps its descriptor across an ATTACH of its file: its methods, the default
// files' functions and its close ask again whether its file is now a database.
void guardFileObjects(lua_State* L) {
    luaL_getmetatable(L, LUA_FILEHANDLE);
    if (lua_istable(L, -1)) {
        const int methods = lua_gettop(L);
        for (const char* method : {"read", "lines", "write", "flush", "seek", "setvbuf"})
            wrapWith(L, methods, method, guardedMethod);
    }
    lua_pop(L, 1);
    lua_getglobal(L, "io");
    if (lua_istable(L, -1)) {
        const int io = lua_gettop(L);
        wrapWith(L, io, "read", guardedDefault, "input");
        for (const char* field : {"write", "flush"}) wrapWith(L, io, field, guardedDefault, "output");
        // Lua's io functions share one environment whose __close closes what io.open opened;
        // a file object's close, io.close and the collector all call it.
        lua_getfield(L, io, "close");
        if (lua_iscfunction(L, -1)) {
            lua_getfenv(L, -1);
            if (lua_istable(L, -1)) {
                lua_getfield(L, -1, "__close");
                const lua_CFunction luas = lua_tocfunction(L, -1);
                lua_pop(L, 1);
                if (luas && luas != closeUnlessHeld) {
                    gLuasClose = luas;
                    lua_pushcfunction(L, closeUnlessHeld);
                    lua_setfield(L, -2, "__close");
                }
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// debug.getfenv and debug.setfenv (upvalue 1: Lua's) reach no C function and no userdata. The
// environment of Lua's io functions and file objects holds the close above; replaced, or a
// file given io.popen's, a close would drop the program's locks on a held file, and one
// that is no C function would make Lua call nothing.
bool hiddenEnvironment(lua_State* L) { return lua_iscfunction(L, 1) || lua_isuserdata(L, 1); }

int debugGetfenv(lua_State* L) {
    if (!hiddenEnvironment(L)) return callOriginal(L);
    lua_pushnil(L);
    return 1;
}

int debugSetfenv(lua_State* L) {
    if (!hiddenEnvironment(L)) return callOriginal(L);
    return luaL_error(L, LUA_QL("setfenv") " cannot change environment of given object");
}

void guardDebug(lua_State* L) {
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        wrapWith(L, lua_gettop(L), "getfenv", debugGetfenv);
        wrapWith(L, lua_gettop(L), "setfenv", debugSetfenv);
    }
    lua_pop(L, 1);
}

}  // namespace

namespace LuaFileNames {

const char* const kRefusal =
    "the file is (or leads to) a database this program has open, or bears the name of its journal, WAL or "
    "shared-memory file: a script may not read, write, remove or rename it here.";

bool Refuses(const char* name) noexcept {
    try {
        return OpenDatabases::HoldsName(QByteArray(name));
    } catch (...) {
        return true;  // unsure: refused
    }
}

void Register(lua_State* L) {
    wrap(L, "io", "open", 1, kNilMessageCode);
    for (const char* field : {"lines", "input", "output"}) wrap(L, "io", field, 1, kArgumentError);
    wrap(L, "os", "remove", 1, kNilMessageCode);
    wrap(L, "os", "rename", 2, kNilMessageCode);
    lua_register(L, "dofile", doFile);
    lua_register(L, "loadfile", loadFile);
    guardFileObjects(L);
    guardDebug(L);
}

}  // namespace LuaFileNames
