#pragma once
// The code and text fields of this folder's windows, made in one place: plain styled-text
// fields (FormattedText) read and written through EditorText, until the code editor fields
// (SQLiteEditField, SimpleEditField, LuaScriptField) take their place here.

#include <QString>

class FormattedText;
class QWidget;

namespace CodeFields {

enum class Kind { PlainText, SQL, Lua };

// A field for text of that kind: "System" at 13, soft wrap on, no pictures.
FormattedText* make(QWidget* parent, Kind kind);
// The field's text with LF line ends, verbatim otherwise.
QString text(const FormattedText& field);
// Replaces the field's text, kept as it is (only line ends become the field's).
void setText(FormattedText& field, const QString& text);

}  // namespace CodeFields
