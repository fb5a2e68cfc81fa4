#pragma once
// What the index, trigger and view designers share: their SQL fields (made in one place),
// the column list with check boxes and the program's striped rows, and DisplayError.

#include <QString>
#include <QStringList>

class SQLiteEditField;
class QListWidget;
class QWidget;

namespace DesignerKit {

// An opened SQL field: "System" 13, black on white (on the fields' blue-grey when read
// only), 0.06 inch margins, lines wrapped; an editable one offers the engine's keywords.
SQLiteEditField* sqlField(QWidget* parent, bool readOnly);

// A list of column names, each with an unticked check box, on striped rows; dragging
// reorders the rows when reorderable.
QListWidget* columnList(QWidget* parent, bool reorderable);
void fillColumns(QListWidget& list, const QStringList& columns);
// The ticked names from the top row down.
QStringList checkedColumns(const QListWidget& list);

// Beeps, shows message alone in a modal message box within parent, answers false.
bool DisplayError(QWidget* parent, const QString& message);

}  // namespace DesignerKit
