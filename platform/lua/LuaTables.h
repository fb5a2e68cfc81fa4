#pragma once
// The engine's own table.sort: Lua 5.1's quicksort, which runs in C where the engine's stop
// never reaches (sixteen million numbers take seconds), asking every kStopCheckCompares
// comparisons whether the script is to stop (LuaScript::StopNow) and ending it if so.
// Otherwise it behaves as Lua 5.1's: the same order, the same errors.

struct lua_State;

namespace LuaTables {

constexpr int kStopCheckCompares = 1024;

// Replaces sort in the global table table (Lua's table library must be open).
void Register(lua_State* L);

}  // namespace LuaTables
