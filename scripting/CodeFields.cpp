/*
 * Creates an editor field in two steps: the widget class is chosen by the kind of text, then the
 * shared look is applied and the field opened. Keyword support goes to SQL alone, completion to
 * both SQL and Lua.
 */
#include "scripting/CodeFields.h"

#include "editors/FieldLook.h"
#include "editors/LuaScriptField.h"
#include "editors/SQLiteEditField.h"
#include "editors/SimpleEditField.h"

namespace CodeFields {

namespace {

CodeEditField* newField(QWidget* parent, Kind kind) {
    switch (kind) {
    case Kind::SQL: return new SQLiteEditField(parent);
    case Kind::Lua: {
        auto* lua = new LuaScriptField(parent);
        lua->ShowLineNumbers = true;
        return lua;
    }
    case Kind::PlainText: break;
    }
    return new SimpleEditField(parent);
}

}  // namespace

CodeEditField* make(QWidget* parent, Kind kind) {
    CodeEditField* field = newField(parent, kind);
    FieldLook look;
    look.keywords = kind == Kind::SQL;
    look.bottomMargin = 0.06;  // narrow margins all round, as the main window's log has
    look.tabStop = 0.5;
    FieldLooks::ApplyAndOpen(*field, look);
    field->AutoComplete = kind != Kind::PlainText;
    return field;
}

// The cast relies on newField making a LuaScriptField for Kind::Lua; keep the two in step.
LuaScriptField* makeLua(QWidget* parent) { return static_cast<LuaScriptField*>(make(parent, Kind::Lua)); }

}  // namespace CodeFields
