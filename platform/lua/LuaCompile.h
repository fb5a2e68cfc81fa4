#pragma once
// Compiles a Lua 5.1 chunk without running it, in a fresh state of its own: the check that
// a script is well-formed Lua before it is stored or shipped. The engine that runs scripts
// is LuaScript; this is only its compiler, on the one seam that calls the Lua library.

#include <QByteArray>
#include <QString>

namespace Lua {
// The compiler's message for source (for instance "[string \"name\"]:3: 'end' expected
// near '<eof>'"), or the empty text when it compiles.
QString compileError(const QByteArray& source, const QString& chunkName);
}  // namespace Lua
