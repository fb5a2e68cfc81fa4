#pragma once
// The package library's routes to a file, checked as Lua's other file functions are
// (LuaFileNames): require's searchers of Lua modules and of C libraries, and package.loadlib.
//
// Lua's searchers open and close each name a template of package.path or package.cpath gives
// to learn whether it can be read, then load the first that can, and the library loader opens
// and closes its file too: a database the program holds, opened and closed so, would lose
// every lock the program holds on it, whatever the script set the templates to. These
// searchers are Lua 5.1's, step by step, except that each name is asked first: a refused one
// is passed over as a file that cannot be read, and require's message says why. loadlib
// answers a refused name as it answers a library it cannot open: nil, the message and
// "open". A library is named by a path (a name holding a '/'): the loader looks a bare name
// up in folders of its own, where it could not be checked first.

struct lua_State;

namespace LuaPackage {

// Replaces package.loadlib and the searchers of Lua files and C libraries in package.loaders
// (Lua's package library must be open).
void Register(lua_State* L);

}  // namespace LuaPackage
