#pragma once
// LuaEngine: the bridge that lets Lua scripts work on the program's objects. It registers
// nine script classes in an engine, in this order: LuaDatabase, LuaRecordSet, Network,
// Dialogs, File, LuaFolderItem, LuaBinaryStream, LuaTextInputStream, LuaTextOutputStream,
// and gives the engine the window's database as the global object Database.
//
// A script class is a global table of host functions. A script object is a table whose one
// field "instance" holds a host object (LuaScriptContext.h), with a metatable whose __index
// is the class table, so obj:Method(...) calls the class's function with obj first. Network,
// Dialogs and File are static: scripts call them with the colon form on the class table.
//
// Every method checks its argument count (the object counts) and fails with a script error
// "<Class> <Method> expects N parameter(s)." otherwise. An "instance" of another class is a
// script error at once. A failing statement is no script error: the methods answer false or
// nil and ErrorCode/ErrorMessage tell why. Values cross with their length: BLOBs and binary
// streams keep every byte, texts are UTF-8.
//
// os.exit raises an error instead of ending the program.

#include <QString>
#include <functional>
#include <memory>

class Database;
class LuaScript;
class LuaScriptContext;
class LuaHostObject;
class RecordSet;

namespace LuaEngine {

// "Lua 5.1".
QString Version();

// The nine classes, then os.exit made harmless. Registering again replaces every class table.
void RegisterLuaClasses(LuaScript& engine);
// Sets the global Database to a LuaDatabase object on database (not owned: the window's),
// asked anew at each call, so a window that takes another connection hands it on.
void DatabaseAddInstance(LuaScript& engine, std::function<Database*()> database);
void DatabaseAddInstance(LuaScript& engine, Database* database);
// Both, as a window that runs scripts does when it opens.
void Setup(LuaScript& engine, std::function<Database*()> database);
void Setup(LuaScript& engine, Database* database);

void RegisterLuaDatabaseClass(LuaScript& engine);
void RegisterLuaRecordSetClass(LuaScript& engine);
void RegisterLuaNetworkClass(LuaScript& engine);
void RegisterLuaDialogsClass(LuaScript& engine);
void RegisterLuaFileClass(LuaScript& engine);
void RegisterLuaFolderItemClass(LuaScript& engine);
void RegisterLuaBinaryStreamClass(LuaScript& engine);
void RegisterLuaTextInputStreamClass(LuaScript& engine);
void RegisterLuaTextOutputStreamClass(LuaScript& engine);

// The host object behind the call's first argument, after checking that the call has
// ownParameters + 1 arguments; null (with a script error for a wrong count) otherwise.
std::shared_ptr<LuaHostObject> ObjectGetInstance(LuaScriptContext& context, const QString& classLabel,
                                                 const QString& methodLabel, int ownParameters);

// Pushes a script object of className holding object, or nil for null.
void PushObject(LuaScriptContext& context, std::shared_ptr<LuaHostObject> object, const QString& className);

// Limits of Network:HTTPGet.
constexpr long long kHttpBodyLimit = 16LL * 1024 * 1024;
// The longest line TextInputStream:ReadLine reads.
constexpr long long kLineLimit = 16LL * 1024 * 1024;

}  // namespace LuaEngine
