#include "scripting/CodeFields.h"

#include "editors/LuaScriptField.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "editors/SimpleEditField.h"
#include "formattedtext/FTDocument.h"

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
    field->Softwrap = true;
    field->setDefaultFont(QStringLiteral("System"));
    field->setDefaultFontSize(13);
    field->AutoComplete = kind != Kind::PlainText;
    field->SpellCheckWhileTyping = false;
    field->ShowInvisibles = field->ShowPilcrows = field->ShowMarginGuides = false;
    field->AllowBackgroundUpdates = false;
    field->setDefaultTabStop(0.5);
    // Narrow margins, as the main window's fields have, instead of a page's.
    if (const auto doc = field->getDoc()) {
        doc->deleteAll();
        doc->setMargins(0.06, 0.06, 0.06, 0.06);
        doc->setPageSize(8.5, 11.0);
    }
    field->setFocusPolicy(Qt::StrongFocus);
    field->addVerticalScrollbar();
    field->open();  // an SQL field loads the keywords when the start-up has not
    if (kind == Kind::SQL) field->setAutoCompleteOptions(SQLiteReservedKeywords::ReservedKeywordsArray());
    return field;
}

LuaScriptField* makeLua(QWidget* parent) { return static_cast<LuaScriptField*>(make(parent, Kind::Lua)); }

}  // namespace CodeFields
