#pragma once
// The host objects that script objects hold, one per script class with objects. Each keeps
// what its class works on; the classes add no state of their own to the script.

#include <QFile>
#include <QString>
#include <functional>
#include <memory>

#include "platform/db/RecordSet.h"
#include "platform/lua/LuaScriptContext.h"

class Database;

namespace LuaEngine {

// The window's database, asked anew at each call: a window that reopens its file (a change of
// encryption) hands its scripts the new connection. The window owns every connection it had.
struct DatabaseObject : LuaHostObject {
    explicit DatabaseObject(std::function<Database*()> source) : current(std::move(source)) {}
    Database* db() const { return current ? current() : nullptr; }
    std::function<Database*()> current;
};

// connection: the one the record set came from, which steps it even after the window took
// another.
struct RecordSetObject : LuaHostObject {
    RecordSetObject(std::unique_ptr<RecordSet> r, Database* c) : rs(std::move(r)), connection(c) {}
    std::unique_ptr<RecordSet> rs;
    Database* connection;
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
