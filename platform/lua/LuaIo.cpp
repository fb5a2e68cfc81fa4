#include "platform/lua/LuaIo.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/lua/LuaScript.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

// The reads follow Lua 5.1's liolib.c (MIT licence, Copyright (C) 1994-2012 Lua.org,
// PUC-Rio) step by step, with the waits and bounds of LuaIo.h. The functions raise Lua
// errors (longjmp): none keeps a C++ object with a destructor alive.

namespace {

// Bytes the C library holds read ahead for f, which a read takes without waiting (glibc's
// FILE keeps its read buffer between these two fields).
std::size_t buffered(FILE* f) {
    return f->_IO_read_ptr < f->_IO_read_end ? std::size_t(f->_IO_read_end - f->_IO_read_ptr) : 0;
}

void stopCheck(lua_State* L) {
    LuaScript* engine = LuaScript::Of(L);
    if (engine && engine->StopNow()) LuaScript::RaiseStop(L);
}

// Returns once the next read of f takes what is there (input, the end or an error) rather
// than waiting for it; the script's stop is asked meanwhile, and once in any case.
void awaitInput(lua_State* L, FILE* f) {
    stopCheck(L);
    if (buffered(f) > 0) return;
    const int fd = fileno(f);
    if (fd < 0) return;
    for (;;) {
        pollfd input{fd, POLLIN, 0};
        const int ready = poll(&input, 1, LuaIo::kWaitMilliseconds);
        if (ready > 0 || (ready < 0 && errno != EINTR)) return;
        stopCheck(L);
    }
}

// The next byte of f, waiting (stoppably) only when none is read ahead; EOF at the end.
int next(lua_State* L, FILE* f) {
    if (buffered(f) == 0) awaitInput(L, f);
    return getc(f);
}

int pushResult(lua_State* L, bool ok, const char* name) {
    const int en = errno;  // the calls below may change it
    if (ok) {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua_pushnil(L);
    if (name) lua_pushfstring(L, "%s: %s", name, std::strerror(en));
    else lua_pushfstring(L, "%s", std::strerror(en));
    lua_pushinteger(L, en);
    return 3;
}

FILE* toFile(lua_State* L, int index) {
    auto** f = static_cast<FILE**>(luaL_checkudata(L, index, LUA_FILEHANDLE));
    if (*f == nullptr) luaL_error(L, "attempt to use a closed file");
    return *f;
}

// A line, without its "\n", pushed as a string; false at the end of input with nothing read.
bool readLine(lua_State* L, FILE* f) {
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    long long length = 0;
    const auto grow = [L, &length](std::size_t more) {
        length += (long long)(more);
        if (length > LuaIo::kLineLimit)
            luaL_error(L, "the line read is longer than %d MB", int(LuaIo::kLineLimit >> 20));
    };
    for (;;) {
        if (buffered(f) == 0) {  // one read of what is there, waited for
            const int c = next(L, f);
            if (c == EOF) break;
            if (c == '\n') {
                luaL_pushresult(&b);
                return true;
            }
            grow(1);
            luaL_addchar(&b, char(c));
        }
        // What is read ahead is taken in chunks up to the newline: a byte at a time through
        // getc, a long file's lines took many times as long as Lua's own.
        const std::size_t ahead = std::min(buffered(f), std::size_t(LUAL_BUFFERSIZE));
        if (ahead == 0) continue;
        const void* newline = std::memchr(f->_IO_read_ptr, '\n', ahead);
        const std::size_t take = newline ? std::size_t(static_cast<const char*>(newline) - f->_IO_read_ptr) : ahead;
        grow(take);
        luaL_addsize(&b, std::fread(luaL_prepbuffer(&b), 1, take, f));
        if (newline) {
            getc(f);  // the newline, read ahead
            luaL_pushresult(&b);
            return true;
        }
    }
    luaL_pushresult(&b);
    return length > 0;
}

// Up to n bytes (all that come, for SIZE_MAX), pushed as a string; false when none came.
bool readChars(lua_State* L, FILE* f, std::size_t n) {
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    LuaScript* engine = LuaScript::Of(L);
    std::size_t total = 0;
    while (n > 0) {
        if (buffered(f) == 0) {  // one read of what is there, waited for
            const int c = next(L, f);
            if (c == EOF) break;
            luaL_addchar(&b, char(c));
            ++total;
            --n;
        }
        const std::size_t ahead = std::min({buffered(f), n, std::size_t(LUAL_BUFFERSIZE)});
        if (ahead > 0) {
            const std::size_t got = std::fread(luaL_prepbuffer(&b), 1, ahead, f);
            luaL_addsize(&b, got);
            total += got;
            n -= got;
        }
        if (engine && !engine->fits(total))
            luaL_error(L, "the text to read is larger than the script's memory limit of %d MB",
                       int(LuaScript::kMemoryLimit >> 20));
    }
    luaL_pushresult(&b);
    return total > 0;
}

bool testEof(lua_State* L, FILE* f) {
    const int c = next(L, f);
    ungetc(c, f);
    lua_pushlstring(L, nullptr, 0);
    return c != EOF;
}

// A numeral as Lua writes one, read a character at a time through next, which waits for each
// stoppably (the C library's scanf would wait for the character after the last digit
// unstoppably): blanks, a sign, decimal digits or "0x" and hexadecimal ones, a point (or the
// locale's) and a fraction, an exponent. At most kNumberLimit characters; the character after
// the numeral is left unread. The value is the C library's reading of those characters (in
// the C locale), nil (and the characters consumed) when they make no number.
struct Numeral {
    lua_State* L;
    FILE* f;
    int c;  // the character looked at, not yet taken
    int n;
    char text[LuaIo::kNumberLimit + 1];

    // Takes c and looks at the next character; false once the numeral is too long.
    bool take() {
        if (n >= LuaIo::kNumberLimit) {
            text[0] = '\0';  // no number
            return false;
        }
        text[n++] = char(c);
        c = next(L, f);
        return true;
    }
    bool takeEither(const char* two) { return (c == two[0] || c == two[1]) && take(); }
    int takeDigits(bool hex) {
        int count = 0;
        while ((hex ? std::isxdigit(c) : std::isdigit(c)) && take()) ++count;
        return count;
    }
};

locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

bool readNumber(lua_State* L, FILE* f) {
    Numeral r{L, f, EOF, 0, {}};
    do r.c = next(L, f);
    while (std::isspace(r.c));
    const char point[2] = {*localeconv()->decimal_point, '.'};
    r.takeEither("-+");
    bool hex = false;
    int digits = 0;
    if (r.takeEither("00")) {
        if (r.takeEither("xX")) hex = true;
        else digits = 1;
    }
    digits += r.takeDigits(hex);
    if (r.takeEither(point)) digits += r.takeDigits(hex);
    if (digits > 0 && r.takeEither(hex ? "pP" : "eE")) {
        r.takeEither("-+");
        r.takeDigits(false);
    }
    ungetc(r.c, f);
    r.text[r.n] = '\0';
    for (char* p = r.text; *p; ++p)
        if (*p == point[0]) *p = '.';
    char* end = nullptr;
    const double d = !r.text[0] ? 0 : cLocale() ? strtod_l(r.text, &end, cLocale()) : std::strtod(r.text, &end);
    if (r.text[0] && end && *end == '\0') {
        lua_pushnumber(L, d);
        return true;
    }
    lua_pushnil(L);  // the result to be removed
    return false;
}

// Lua 5.1's g_read: the formats from index first on, each one's result pushed.
int readFormats(lua_State* L, FILE* f, int first) {
    int nargs = lua_gettop(L) - 1;
    bool success = true;
    int n = first;
    clearerr(f);
    if (nargs == 0) {
        success = readLine(L, f);
        n = first + 1;
    } else {
        luaL_checkstack(L, nargs + LUA_MINSTACK, "too many arguments");
        for (n = first; nargs-- && success; n++) {
            if (lua_type(L, n) == LUA_TNUMBER) {
                const auto count = std::size_t(lua_tointeger(L, n));
                success = count == 0 ? testEof(L, f) : readChars(L, f, count);
                continue;
            }
            const char* p = lua_tostring(L, n);
            luaL_argcheck(L, p && p[0] == '*', n, "invalid option");
            switch (p[1]) {
            case 'n': success = readNumber(L, f); break;
            case 'l': success = readLine(L, f); break;
            case 'a':
                readChars(L, f, SIZE_MAX);
                success = true;
                break;
            default: return luaL_argerror(L, n, "invalid format");
            }
        }
    }
    if (ferror(f)) return pushResult(L, false, nullptr);
    if (!success) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    return n - first;
}

int fileRead(lua_State* L) { return readFormats(L, toFile(L, 1), 2); }

// io.read: upvalue 1 is Lua's io.input, which answers the default input file.
int ioRead(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_call(L, 0, 1);
    auto** f = static_cast<FILE**>(lua_touserdata(L, -1));
    if (!f || *f == nullptr) luaL_error(L, "standard input file is closed");
    return readFormats(L, *f, 1);
}

// The iterator of lines: upvalue 1 the file, 2 whether the iterator opened it (and closes it
// at the end).
int nextLine(lua_State* L) {
    FILE* f = *static_cast<FILE**>(lua_touserdata(L, lua_upvalueindex(1)));
    if (f == nullptr) luaL_error(L, "file is already closed");
    const bool read = readLine(L, f);
    if (ferror(f)) return luaL_error(L, "%s", std::strerror(errno));
    if (read) return 1;
    if (lua_toboolean(L, lua_upvalueindex(2))) {
        lua_settop(L, 0);
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_getfield(L, 1, "close");
        lua_pushvalue(L, 1);
        lua_call(L, 1, 0);
    }
    return 0;
}

void pushLines(lua_State* L, int file, bool closeAtEnd) {
    lua_pushvalue(L, file);
    lua_pushboolean(L, closeAtEnd);
    lua_pushcclosure(L, nextLine, 2);
}

int fileLines(lua_State* L) {
    toFile(L, 1);
    pushLines(L, 1, false);
    return 1;
}

bool isFifo(const char* name) {
    struct stat st {};
    return ::stat(name, &st) == 0 && S_ISFIFO(st.st_mode);
}

// A FIFO opened without waiting for its other end: for reading at once (its reads wait),
// for writing as soon as a reader has it open, asking the stop meanwhile. The file object is
// made as Lua's io.open makes one (this function has io.open's environment, whose close
// function the file takes).
int openFifo(lua_State* L, const char* name, const char* mode) {
    auto** pf = static_cast<FILE**>(lua_newuserdata(L, sizeof(FILE*)));
    *pf = nullptr;
    luaL_getmetatable(L, LUA_FILEHANDLE);
    lua_setmetatable(L, -2);
    const int access = std::strchr(mode, '+') ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    int fd = -1;
    for (;;) {
        fd = ::open(name, access | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 || errno != ENXIO) break;  // ENXIO: no reader yet
        poll(nullptr, 0, LuaIo::kWaitMilliseconds);
        stopCheck(L);
    }
    if (fd < 0) return pushResult(L, false, name);
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    *pf = fdopen(fd, mode);
    if (*pf == nullptr) {
        const int en = errno;
        ::close(fd);
        errno = en;
        return pushResult(L, false, name);
    }
    return 1;
}

// io.open: upvalue 1 is Lua's, which opens everything but a FIFO.
int ioOpen(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, "r");
    if (isFifo(name)) return openFifo(L, name, mode);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Calls io.open (upvalue 1) with name and mode: the file, or an argument error as Lua's
// io.lines and io.input give.
void openOrFail(lua_State* L, int name, const char* mode) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, name);
    lua_pushstring(L, mode);
    lua_call(L, 2, 2);
    if (lua_isnil(L, -2)) luaL_argerror(L, name, lua_tostring(L, -1));
    lua_pop(L, 1);
}

// io.lines: upvalue 1 io.open, 2 Lua's io.input.
int ioLines(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_settop(L, 0);
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_call(L, 0, 1);
        return fileLines(L);
    }
    luaL_checkstring(L, 1);
    openOrFail(L, 1, "r");
    pushLines(L, lua_gettop(L), true);
    return 1;
}

// io.input and io.output: upvalue 1 io.open, 2 Lua's function, 3 the mode. A FIFO named is
// opened here; everything else is Lua's.
int ioDefaultFile(lua_State* L) {
    const char* name = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
    if (name && isFifo(name)) {
        openOrFail(L, 1, lua_tostring(L, lua_upvalueindex(3)));
        lua_replace(L, 1);
        lua_settop(L, 1);
    }
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

}  // namespace

namespace LuaIo {

void Register(lua_State* L) {
    lua_getglobal(L, "io");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int io = lua_gettop(L);
    lua_getfield(L, io, "input");
    const int input = lua_gettop(L);
    // io.open keeps Lua's environment: the files it makes close as Lua's do.
    lua_getfield(L, io, "open");
    lua_getfenv(L, -1);
    lua_insert(L, -2);
    lua_pushcclosure(L, ioOpen, 1);
    lua_insert(L, -2);
    lua_setfenv(L, -2);
    const int open = lua_gettop(L);
    lua_pushvalue(L, open);
    lua_setfield(L, io, "open");

    lua_pushvalue(L, input);
    lua_pushcclosure(L, ioRead, 1);
    lua_setfield(L, io, "read");

    lua_pushvalue(L, open);
    lua_pushvalue(L, input);
    lua_pushcclosure(L, ioLines, 2);
    lua_setfield(L, io, "lines");

    for (const auto& [name, mode] : {std::pair{"input", "r"}, std::pair{"output", "w"}}) {
        lua_pushvalue(L, open);
        lua_getfield(L, io, name);
        lua_pushstring(L, mode);
        lua_pushcclosure(L, ioDefaultFile, 3);
        lua_setfield(L, io, name);
    }

    luaL_getmetatable(L, LUA_FILEHANDLE);
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, fileRead);
        lua_setfield(L, -2, "read");
        lua_pushcfunction(L, fileLines);
        lua_setfield(L, -2, "lines");
    }
    lua_settop(L, io - 1);
}

}  // namespace LuaIo
