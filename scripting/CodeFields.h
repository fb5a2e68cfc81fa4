#pragma once
// The code and text fields of this folder's windows, made in one place: "System" at 13,
// soft wrap on, narrow margins, opened and ready for text.

class CodeEditField;
class LuaScriptField;
class QWidget;

namespace CodeFields {

enum class Kind { PlainText, SQL, Lua };

// A field for text of that kind: a SimpleEditField for plain text (notes, logs), an
// SQLiteEditField offering the engine's keywords for SQL, a LuaScriptField for Lua.
CodeEditField* make(QWidget* parent, Kind kind);
// The script field: a LuaScriptField with its line-number gutter.
LuaScriptField* makeLua(QWidget* parent);

}  // namespace CodeFields
