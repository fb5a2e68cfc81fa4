#pragma once
// Lua's own functions that reach a file by its name (io.open, io.lines, io.input, io.output,
// os.remove, os.rename, dofile, loadfile; the package library's in LuaPackage) refuse a
// database the program holds, or a name of its journal, WAL or shared memory
// (OpenDatabases::Holds), as the script's file objects do: written, removed or renamed, the
// database would be destroyed under its connection; read, closing the file would drop every
// lock the program holds on it. A name is judged as the C library reads it: its bytes (which
// need be no UTF-8), up to its first NUL byte. A refused name is answered as Lua answers a file it cannot open: io.open,
// os.remove and os.rename return nil, the message (naming the file) and EACCES, loadfile nil
// and the message, and io.lines, io.input, io.output and dofile raise the message as an
// error. Any other name goes to Lua's function as before. A file object opened before its
// file became such a database (the script attached it) reads and writes it no more, and its
// close keeps the file open, its unwritten buffer dropped, until the database lets go of it.
// Nothing of Lua's that reaches a file unchecked is left where a script can get at it: dofile
// and loadfile are replaced, not wrapped (the file they run would find Lua's own on the
// stack), and debug.getfenv and debug.setfenv reach no C function or userdata, whose
// environment holds the close of Lua's file objects.

struct lua_State;

namespace LuaFileNames {

// Why a name is refused, said after the name.
extern const char* const kRefusal;

// Whether a script may not reach the file name (a C string) names.
bool Refuses(const char* name) noexcept;

// Wraps those functions of the global tables io and os and replaces the globals dofile and
// loadfile (Lua's libraries must be open).
void Register(lua_State* L);

}  // namespace LuaFileNames
