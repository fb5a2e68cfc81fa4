#pragma once
// The engine's own string.find, string.match, string.gmatch, string.gsub and string.rep.
//
// Lua's versions run in C, where the engine's stop never reaches: a pattern that
// backtracks ("a-a-a-a-a-b" over a long run of "a") or a repetition count in the billions
// holds the program for as long as it runs. These behave as Lua 5.1's do, with two
// differences: every few thousand steps they ask the engine whether the script is to stop
// (LuaScript::StopNow) and end it if so, and the matcher's recursion is bounded (a pattern
// nested deeper than kMaxMatchDepth fails with "pattern too complex", as in later Lua
// versions, instead of overflowing the C stack). string.rep refuses a result larger than the
// engine's memory cap at once.

struct lua_State;

namespace LuaStrings {

constexpr int kMaxMatchDepth = 200;

// Replaces the five functions in the global table string (Lua's string library must be
// open).
void Register(lua_State* L);

}  // namespace LuaStrings
