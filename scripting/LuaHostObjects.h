#pragma once
// The host objects that script objects hold, one per script class with objects. Each keeps
// what its class works on; the classes add no state of their own to the script.

#include <QFile>
#include <QString>
#include <memory>

#include "platform/db/RecordSet.h"
#include "platform/lua/LuaScriptContext.h"

class Database;

namespace LuaEngine {

// The window's database; the window owns it and outlives its engine's scripts.
struct DatabaseObject : LuaHostObject {
    explicit DatabaseObject(Database* d) : db(d) {}
    Database* db;
};

// database: the object the record set came from, whose connection steps it.
struct RecordSetObject : LuaHostObject {
    RecordSetObject(std::unique_ptr<RecordSet> r, std::shared_ptr<DatabaseObject> d)
        : rs(std::move(r)), database(std::move(d)) {}
    std::unique_ptr<RecordSet> rs;
    std::shared_ptr<DatabaseObject> database;
};

// A file or folder by its absolute path (it need not exist).
struct FolderItemObject : LuaHostObject {
    explicit FolderItemObject(QString p) : path(std::move(p)) {}
    QString path;
};

// A stream over an open file. lastError is the QFile error of the last operation (0 none).
struct StreamObject : LuaHostObject {
    QFile file;
    int lastError = 0;
    void note() { lastError = int(file.error()); }
};
struct BinaryStreamObject : StreamObject {
    bool littleEndian = false;  // kept as set; bytes move unchanged either way
};
struct TextInputStreamObject : StreamObject {};
struct TextOutputStreamObject : StreamObject {};

}  // namespace LuaEngine
