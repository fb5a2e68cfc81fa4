#pragma once
// The code fields of the transfer windows, made in one place: the SQL editor field.

class SQLiteEditField;
class QWidget;

namespace TransferFields {
// An opened SQL field: "System" 13, 0.06 inch margins, lines wrapped, the engine's keywords
// offered while typing.
SQLiteEditField* sqlField(QWidget* parent);
}  // namespace TransferFields
