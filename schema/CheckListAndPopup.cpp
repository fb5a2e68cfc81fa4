/*
 * Both table functions share one test for a checked row, so the texts collected and the count
 * agree.
 */
#include "schema/CheckListAndPopup.h"

#include <QComboBox>
#include <QTableWidget>

namespace CheckListAndPopup {

namespace {
bool checked(const QTableWidget& list, int row) {
    // A row without a column-0 item counts as unchecked.
    const QTableWidgetItem* item = list.item(row, 0);
    return item && item->checkState() == Qt::Checked;
}
}  // namespace

void GetSelected(const QTableWidget& list, QStringList& texts) {
    for (int row = 0; row < list.rowCount(); ++row) {
        if (!checked(list, row)) continue;
        const QTableWidgetItem* item = list.item(row, 1);
        // A checked row with no column-1 item still adds an empty string, keeping one entry per
        // checked row.
        texts << (item ? item->text() : QString());
    }
}

int NumChecked(const QTableWidget& list) {
    int n = 0;
    for (int row = 0; row < list.rowCount(); ++row)
        if (checked(list, row)) ++n;
    return n;
}

void SetText(QComboBox& popup, const QString& text, int defaultRow) {
    // A defaultRow past the end falls through to the search, where an empty text can match an
    // empty row.
    if (text.isEmpty() && defaultRow <= popup.count() - 1) {
        popup.setCurrentIndex(defaultRow);
        return;
    }
    const QString wanted = text.toLower();
    for (int row = 0; row < popup.count(); ++row) {
        if (popup.itemText(row).toLower() == wanted) {
            popup.setCurrentIndex(row);
            return;
        }
    }
    popup.setCurrentIndex(defaultRow);
}

}  // namespace CheckListAndPopup
