#include "transfer/RowDropTable.h"

#include <QDropEvent>
#include <vector>

RowDropTable::RowDropTable(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    // The drop lands on a row, so the indicator frames that row rather than a gap.
    setDragDropOverwriteMode(true);
    setDropIndicatorShown(true);
}

void RowDropTable::dropEvent(QDropEvent* event) {
    // Ignored, so the drag's end takes nothing out of the list.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    dropAt(event->position().toPoint());
}

void RowDropTable::dropAt(const QPoint& pos) {
    const int from = currentRow();
    if (Dropped && from >= 0) Dropped(from, indexAt(pos).row());
}

void RowDropTable::moveRow(QTableWidget& list, int from, int to) {
    const int rows = list.rowCount();
    if (from < 0 || from >= rows || to < 0 || to >= rows || from == to) return;
    const int columns = list.columnCount();
    std::vector<QTableWidgetItem*> items(size_t(columns), nullptr);
    for (int c = 0; c < columns; ++c) items[size_t(c)] = list.takeItem(from, c);
    list.removeRow(from);
    list.insertRow(to);
    for (int c = 0; c < columns; ++c)
        if (items[size_t(c)]) list.setItem(to, c, items[size_t(c)]);
    list.setCurrentCell(to, columns > 1 ? 1 : 0);
}
