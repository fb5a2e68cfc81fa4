#pragma once
// CheckListAndPopup: helpers for the list boxes whose column 0 is a check box and column 1
// the item's text (a QTableWidget here), and for selecting a pop-up menu's row by its text
// (a QComboBox). No state is kept.

#include <QString>
#include <QStringList>

class QComboBox;
class QTableWidget;

namespace CheckListAndPopup {

// Appends the column-1 text of every checked row, first to last; the list is not emptied.
void GetSelected(const QTableWidget& list, QStringList& texts);
// The number of rows whose column-0 check box is checked.
int NumChecked(const QTableWidget& list);
// Selects the first row whose text equals text without regard to case; an empty text
// selects defaultRow when that is a row; no match selects defaultRow (-1 clears).
void SetText(QComboBox& popup, const QString& text, int defaultRow);

}  // namespace CheckListAndPopup
