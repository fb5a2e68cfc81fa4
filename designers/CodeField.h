#pragma once
// The code fields of the designers' windows, made in one place: the SQL editor field, set
// up as the table designer shows its statement.

class SQLiteEditField;
class QWidget;

namespace CodeField {
// An opened SQL field: "System" 13, black on white, 0.06 inch margins, lines wrapped.
SQLiteEditField* MakeSQLField(QWidget* parent);
}  // namespace CodeField
