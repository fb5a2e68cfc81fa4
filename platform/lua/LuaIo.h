#pragma once
// The engine's own readers for Lua's io library: io.read, io.lines and the read and lines
// methods of every file object (io.open, io.popen, io.tmpfile, io.stdin), and io.open,
// io.input and io.output for a FIFO.
//
// Lua's versions read in C with the C library, where the engine's stop never reaches: a line
// of /dev/zero grows until memory runs out, and a read of a pipe, a FIFO or the terminal, or
// the open of a FIFO, waits for input or a partner that may never come, the program
// answering nothing meanwhile. These keep Lua 5.1's formats and answers ("*l", "*a", "*n", a
// count; nil at the end; nil and a message after a read error; the iterator of io.lines
// closing the file it opened), and differ in this:
// - where the C library would wait for input, they wait themselves and ask the engine's
//   stop (LuaScript::StopNow) every kWaitMilliseconds; between the chunks of a long read
//   they ask it too;
// - a line longer than kLineLimit bytes is a script error, and so is a read ("*a", a count)
//   that would pass the engine's memory cap; a number longer than kNumberLimit characters is
//   no number;
// - "*n" reads a numeral as Lua writes one (a sign, decimal digits or "0x" and hexadecimal
//   ones, a point and a fraction, an exponent), a character at a time, so a stop reaches it
//   while it waits for the character that ends the numeral; "nan" and "inf" are no numbers;
// - a FIFO opened for reading is opened at once and waits at its first read, as above; one
//   opened for writing waits, stoppably, until a reader opens it.
// Writes, io.close of a pipe (which waits for its process), dofile and loadfile are Lua's.

struct lua_State;

namespace LuaIo {

constexpr long long kLineLimit = 16LL * 1024 * 1024;
constexpr int kNumberLimit = 200;
constexpr int kWaitMilliseconds = 20;

// Replaces those functions in the global table io and in the file objects' metatable (Lua's
// io library must be open).
void Register(lua_State* L);

}  // namespace LuaIo
