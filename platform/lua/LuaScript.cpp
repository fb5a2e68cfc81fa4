#include "platform/lua/LuaScript.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"
#include "platform/lua/LuaFileNames.h"
#include "platform/lua/LuaIo.h"
#include "platform/lua/LuaPackage.h"
#include "platform/lua/LuaStrings.h"
#include "platform/lua/LuaTables.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

// Lua raises errors with longjmp. The functions Lua calls (glue below) therefore keep no C++
// object with a destructor alive across a Lua call that may raise: their C++ work runs in
// noexcept helpers that catch everything and report through the engine's fields.

namespace {
constexpr int kHookInstructions = 1000;
}  // namespace

struct LuaScript::Glue {
    static LuaScript* engineOf(lua_State* L) {
        void* ud = nullptr;
        lua_getallocf(L, &ud);
        return static_cast<LuaScript*>(ud);
    }

    // The allocator keeps the engine's byte count and refuses to grow past the cap. Lua
    // relies on shrinking never failing: a failed shrink keeps the old block.
    static void* alloc(void* ud, void* ptr, size_t osize, size_t nsize) {
        auto* self = static_cast<LuaScript*>(ud);
        if (nsize == 0) {
            std::free(ptr);
            self->mMemory -= ptr ? osize : 0;
            return nullptr;
        }
        const size_t old = ptr ? osize : 0;
        if (nsize > old && self->mMemory - old + nsize + self->mHost->bytes > kMemoryLimit) return nullptr;
        void* grown = std::realloc(ptr, nsize);
        if (!grown) return nsize <= old ? ptr : nullptr;
        self->mMemory = self->mMemory - old + nsize;
        return grown;
    }

    static void setStopText(LuaScript& self, const QByteArray& text) {
        const size_t n = std::min(size_t(text.size()), sizeof self.mStopText - 1);
        std::memcpy(self.mStopText, text.constData(), n);
        self.mStopText[n] = '\0';
    }

    // Keeps the exception of the enclosing catch and marks the run stopped.
    static void keepPending(LuaScript& self) noexcept {
        self.mPending = std::current_exception();
        self.mStopping = true;
        setStopText(self, "The script was stopped by an error in the program.");
    }

    // Whether the script is to stop now; asks StopRequested at most every poll interval.
    static bool shouldStop(LuaScript& self) noexcept {
        if (self.mStopping) return true;
        try {
            const qint64 now = Clock::instance().milliseconds();
            if (now - self.mLastPoll < kPollMilliseconds) return false;
            self.mLastPoll = now;
            if (!self.StopRequested) return false;
            const QString reason = self.StopRequested();
            if (reason.isEmpty()) return false;
            setStopText(self, reason.toUtf8());
            self.mStopping = true;
        } catch (...) {
            keepPending(self);
        }
        return true;
    }

    static bool emitOutput(LuaScript& self, const char* text, size_t length) noexcept {
        try {
            if (self.ConsoleOutput) self.ConsoleOutput(QString::fromUtf8(text, qsizetype(length)));
            return true;
        } catch (...) {
            keepPending(self);
            return false;
        }
    }

    // From now on the hook runs after every instruction, so pcall cannot keep the script
    // alive; then raises the stop text as the script's error.
    static int raiseStop(lua_State* L, LuaScript& self) {
        lua_sethook(L, hook, LUA_MASKCOUNT, 1);
        lua_pushstring(L, self.mStopText);
        return lua_error(L);
    }

    static void hook(lua_State* L, lua_Debug*) {
        LuaScript* self = engineOf(L);
        if (shouldStop(*self)) raiseStop(L, *self);
    }

    // print(...): the arguments through tostring, joined by tabs and ended with a line end,
    // as Lua's own print ends its output, as one ConsoleOutput.
    static int print(lua_State* L) {
        LuaScript* self = engineOf(L);
        const int n = lua_gettop(L);
        lua_getglobal(L, "tostring");
        lua_pushliteral(L, "");
        for (int i = 1; i <= n; ++i) {
            if (i > 1) lua_pushliteral(L, "\t");
            lua_pushvalue(L, n + 1);
            lua_pushvalue(L, i);
            lua_call(L, 1, 1);
            if (!lua_isstring(L, -1)) return luaL_error(L, "'tostring' must return a string to 'print'");
            lua_concat(L, i > 1 ? 3 : 2);
        }
        lua_pushliteral(L, "\n");
        lua_concat(L, 2);
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        if (!emitOutput(*self, text, length)) return raiseStop(L, *self);
        return 0;
    }

    // Keeps only the templates of package.path or package.cpath that name an absolute
    // folder: require never loads a module or a library from the working folder ("./?.so").
    static void keepAbsoluteTemplates(lua_State* L, const char* field) {
        lua_getglobal(L, "package");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        lua_getfield(L, -1, field);
        const char* templates = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        luaL_Buffer kept;
        luaL_buffinit(L, &kept);
        bool first = true;
        for (const char* p = templates; *p;) {
            const char* end = std::strchr(p, ';');
            const size_t n = end ? size_t(end - p) : std::strlen(p);
            if (n > 0 && p[0] == '/') {
                if (!first) luaL_addchar(&kept, ';');
                luaL_addlstring(&kept, p, n);
                first = false;
            }
            p += n + (end ? 1 : 0);
        }
        luaL_pushresult(&kept);
        lua_setfield(L, -3, field);
        lua_pop(L, 2);
    }

    static int setup(lua_State* L) {
        luaL_openlibs(L);
        keepAbsoluteTemplates(L, "path");
        keepAbsoluteTemplates(L, "cpath");
        lua_register(L, "print", print);
        // The stop is the engine's count hook: a script may not replace or remove it.
        lua_getglobal(L, "debug");
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            lua_setfield(L, -2, "sethook");
        }
        lua_pop(L, 1);
        LuaStrings::Register(L);
        LuaTables::Register(L);
        // LuaIo first: the name guards then wrap its io.open, io.lines, io.input and io.output.
        LuaIo::Register(L);
        LuaFileNames::Register(L);
        LuaPackage::Register(L);
        return 0;
    }
};

LuaScript* LuaScript::Of(lua_State* L) { return Glue::engineOf(L); }

int LuaScript::RaiseStop(lua_State* L) { return Glue::raiseStop(L, *Glue::engineOf(L)); }

bool LuaScript::StopNow(bool now) {
    if (!mRunning) return false;
    if (now) mLastPoll = Clock::instance().milliseconds() - kPollMilliseconds;
    return Glue::shouldStop(*this);
}

void LuaScript::Fail(const QString& text) {
    if (!mRunning) return;
    // A stop asked for meanwhile (Escape) keeps its reason, and the failure is said after it.
    const QByteArray said = mStopping ? QByteArray(mStopText) + '\n' : QByteArray();
    Glue::setStopText(*this, said + text.toUtf8());
    mStopping = true;
}

void LuaScript::atRunEnd(RunEndWork work) {
    if (!work) return;
    if (mRunning) mRunEnd.push_back(std::move(work));
    else work(false);
}

LuaScript::LuaScript(QObject* parent) : QObject(parent) {
    mState = lua_newstate(Glue::alloc, this);
    if (!mState) return;
    if (lua_cpcall(mState, Glue::setup, nullptr) != 0) {
        lua_close(mState);
        mState = nullptr;
        return;
    }
    lua_sethook(mState, Glue::hook, LUA_MASKCOUNT, kHookInstructions);
}

LuaScript::~LuaScript() {
    if (mState) lua_close(mState);
}

bool LuaScript::LoadScript(const QString& source, const QString& chunkName) {
    if (mRunning) {
        mLastError = QStringLiteral("A script is already running.");
        return false;
    }
    if (!mState) {
        mLastError = QStringLiteral("The script engine could not start.");
        return false;
    }
    const QScopedValueRollback<bool> running(mRunning, true);
    ++mRunSerial;
    mStopping = false;
    mPending = nullptr;
    mLastPoll = Clock::instance().milliseconds() - kPollMilliseconds;
    lua_sethook(mState, Glue::hook, LUA_MASKCOUNT, kHookInstructions);

    const QByteArray bytes = source.toUtf8();
    const QByteArray name = '=' + chunkName.toUtf8();
    int rc = luaL_loadbuffer(mState, bytes.constData(), size_t(bytes.size()), name.constData());
    if (rc == 0) rc = lua_pcall(mState, 0, 0, 0);
    if (rc != 0) {
        const char* message = lua_isstring(mState, -1) ? lua_tostring(mState, -1) : nullptr;
        mLastError = message ? QString::fromUtf8(message)
                             : QStringLiteral("(error object is a %1 value)")
                                   .arg(QString::fromLatin1(luaL_typename(mState, -1)));
    }
    lua_settop(mState, 0);
    // What the script left unreachable goes now rather than at some later collection: a
    // record set it did not close would otherwise keep its statement, and with it the
    // database file's read lock, for as long as the engine lives.
    lua_gc(mState, LUA_GCCOLLECT, 0);
    lua_sethook(mState, Glue::hook, LUA_MASKCOUNT, kHookInstructions);
    mStopping = false;
    // Work queued for the end of this run; a failure of one does not keep the others back.
    std::vector<RunEndWork> runEnd;
    runEnd.swap(mRunEnd);
    for (const RunEndWork& work : runEnd) {
        try {
            const QString note = work(rc != 0);
            if (rc != 0 && !note.isEmpty()) mLastError += QStringLiteral("\n") + note;
        } catch (...) {
            if (!mPending) mPending = std::current_exception();
        }
    }
    if (mPending) {
        const std::exception_ptr pending = mPending;
        mPending = nullptr;
        std::rethrow_exception(pending);
    }
    return rc == 0;
}
