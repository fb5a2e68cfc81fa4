/*
 * Loads a chunk into a throwaway Lua state, never calls it, and turns the error left on the stack
 * into text.
 */
#include "platform/lua/LuaCompile.h"

#include <memory>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace Lua {

QString compileError(const QByteArray& source, const QString& chunkName) {
    const std::unique_ptr<lua_State, void (*)(lua_State*)> state(luaL_newstate(), lua_close);
    if (!state) return QStringLiteral("not enough memory");
    const QByteArray name = chunkName.toUtf8();
    if (luaL_loadbuffer(state.get(), source.constData(), size_t(source.size()), name.constData()) == 0) return QString();
    const char* message = lua_tostring(state.get(), -1);
    // The text is copied because message points into the state, which lua_close frees on return.
    return message ? QString::fromUtf8(message) : QStringLiteral("unknown error");
}

}  // namespace Lua
