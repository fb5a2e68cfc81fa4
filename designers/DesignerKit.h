#pragma once
// What the index, trigger and view designers share: their SQL fields (made in one place,
// so the code editor fields replace the plain styled-text control in a few lines), the
// column list with check boxes and the program's striped rows, and DisplayError.

#include <QString>
#include <QStringList>

class FormattedText;
class QListWidget;
class QWidget;

namespace DesignerKit {

// An SQL field at its place: "System" 13, black on the fields' blue-grey, 0.06 inch margins.
FormattedText* sqlField(QWidget* parent, bool readOnly);
// The field's whole text with LF line ends, and its replacement kept as given.
QString fieldText(const FormattedText& field);
void setFieldText(FormattedText& field, const QString& text);

// A list of column names, each with an unticked check box, on striped rows; dragging
// reorders the rows when reorderable.
QListWidget* columnList(QWidget* parent, bool reorderable);
void fillColumns(QListWidget& list, const QStringList& columns);
// The ticked names from the top row down.
QStringList checkedColumns(const QListWidget& list);

// Beeps, shows message alone in a modal message box within parent, answers false.
bool DisplayError(QWidget* parent, const QString& message);

}  // namespace DesignerKit
