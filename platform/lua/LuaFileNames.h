#pragma once
// Lua's own functions that reach a file by its name (io.open, io.lines, io.input, io.output,
// os.remove, os.rename, dofile, loadfile) refuse a database the program holds, or a name of
// its journal, WAL or shared memory (OpenDatabases::Holds), as the script's file objects do:
// written, removed or renamed, the database would be destroyed under its connection; read,
// closing the file would drop every lock the program holds on it. The refusal is a script
// error that names the file (pcall catches it); any other name goes to Lua's function as
// before. A file object opened before its file became such a database (the script attached
// it) reads and writes it no more, and its close keeps the file open, its unwritten buffer
// dropped, until the database lets go of it.

struct lua_State;

namespace LuaFileNames {

// Wraps those functions of the global tables io and os and the globals dofile and loadfile
// (Lua's libraries must be open).
void Register(lua_State* L);

}  // namespace LuaFileNames
