#pragma once
// A table list whose rows the user drags onto other rows of the same list. The list moves
// nothing itself: a drop hands the dragged row (the current one, taken by the press) and
// the row under the drop (-1 below the last row) to Dropped, and the owner decides what a
// drop means. The import's column map swaps two target names; the export's table list
// moves the row with moveRow.
//
// Only drags from the list itself are taken, and the drag never removes anything from the
// list when it ends.

#include <QTableWidget>
#include <functional>

class RowDropTable final : public QTableWidget {
public:
    RowDropTable(int rows, int columns, QWidget* parent);

    std::function<void(int dragged, int dropped)> Dropped;

    // What a drop at pos (viewport pixels) does: the drag's drop event ends here.
    void dropAt(const QPoint& pos);

    // Moves row from to index to, every cell with its items (text, tick, data), and makes
    // it the current row there. Rows outside the list and a move onto itself do nothing.
    static void moveRow(QTableWidget& list, int from, int to);

protected:
    void dropEvent(QDropEvent* event) override;
};
