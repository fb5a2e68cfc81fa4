#pragma once
// LuaScriptContext: the view of one Lua value stack that a host function works on, and the
// one place besides LuaScript.cpp that calls the Lua library.
//
// Host functions: C++ functions taking a context and answering how many values they pushed.
// PushFunction wraps one in a trampoline (a plain C function with no C++ object alive) that
// runs it inside a noexcept frame catching every C++ exception. A SetError message, or the
// text of a caught exception, is raised as a Lua error only after that frame has ended, so
// no C++ destructor is skipped by Lua's longjmp and no exception crosses a Lua frame.
//
// Host objects: a script value may hold a C++ object (LuaHostObject) in a full userdata that
// keeps a shared_ptr to it; the userdata's __gc drops the pointer, so the object lives as long
// as a script value holds it (and as long as C++ holds its own shared_ptr).
//
// Strings go both ways with their length: texts as UTF-8, bytes unchanged (NUL included).

#include <QByteArray>
#include <QString>
#include <memory>

struct lua_State;
class LuaScript;
class LuaScriptContext;

// Base of every object that scripts hold.
class LuaHostObject {
public:
    virtual ~LuaHostObject() = default;
};

using LuaHostFunction = int (*)(LuaScriptContext& context);

class LuaScriptContext {
public:
    explicit LuaScriptContext(lua_State* state) : mState(state) {}

    // The number of values on the stack: in a host function, its arguments.
    int ParameterCount() const;

    // Values at index (1 the first argument, -1 the top); popStack removes the value.
    QString GetString(int index, bool popStack = false);
    QByteArray GetBytes(int index, bool popStack = false);
    long long GetInteger(int index, bool popStack = false);
    bool GetBoolean(int index, bool popStack = false);
    // The host object the value holds; null when it holds none.
    std::shared_ptr<LuaHostObject> GetObject(int index, bool popStack = false);
    bool IsNil(int index) const;
    bool IsString(int index) const;
    bool IsTable(int index) const;

    void Push(const QString& text);
    void Push(const char* text) { Push(QString::fromUtf8(text)); }
    void PushBytes(const QByteArray& bytes);
    void Push(long long value);
    void Push(int value) { Push(static_cast<long long>(value)); }
    void Push(bool value);
    void Push(std::shared_ptr<LuaHostObject> object);
    void PushNil();
    void PushFunction(LuaHostFunction function);

    // Pushes an empty table.
    void NewTable();
    // table[key] = value with the value on top, the key below it and the table below that;
    // removes key and value.
    void SetTableValue();
    // Pushes the field name of the first argument (the object a method was called on); nil
    // when that argument is no table. relativeIndex is accepted as callers give it; the first
    // argument is always the one read.
    void GetTableValue(const QString& name, int relativeIndex = 0);
    // Makes the table on top an object of the class table in the global className: fields it
    // lacks are looked up there. The table stays on top.
    void WireInstanceToClass(const QString& className);
    // Pops the top value into the global name.
    void SetGlobal(const QString& name);
    // Pushes the global name.
    void GetGlobal(const QString& name);
    void Pop(int count = 1);

    // The running host call fails with message as a script error, raised once the host
    // function has returned. The last call before return wins.
    void SetError(const QString& message);
    bool HasError() const { return mHasError; }
    QString ErrorText() const { return mError; }

    lua_State* state() const { return mState; }
    // The engine whose state this is (null without a state).
    LuaScript* engine() const;

private:
    lua_State* mState;
    bool mHasError = false;
    QString mError;
};
