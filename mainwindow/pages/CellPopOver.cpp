/*
 * A cell edit passes through here in steps: Editable turns away a cell without a row key or table
 * name, Show fills the cell record and opens the window's one pop-over on it, PressWhileShown
 * decides what a further press does, and Write stores the new value inside a ChangeScope. Show
 * sets the grid's PopOverControlVisible flag, and PressWhileShown clears it when it closes the
 * pop-over.
 */
#include "mainwindow/pages/CellPopOver.h"

#include <QApplication>
#include <QCursor>

#include "app/util/SqlTextHelpers.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/popover/PopOverControl.h"
#include "mainwindow/WDatabase.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseField.h"

namespace CellPopOver {

bool Editable(WDatabase& window, const QString& rowID, const QString& tableName) {
    if (rowID.isEmpty()) {
        window.SetStatusMessage(QStringLiteral("Unable to edit row because primary key column is missing from the query."),
                                WDatabase::kStatusWarning);
        return false;
    }
    if (tableName.isEmpty()) {
        window.SetStatusMessage(
            QStringLiteral("Unable to retrieve unique table name from the query. Edit is disabled."),
            WDatabase::kStatusWarning);
        return false;
    }
    return true;
}

// The caller must have set d's row and column: they place the pop-over when the mouse does not,
// and PressWhileShown later compares them with the pressed cell.
void Show(WDatabase& window, InfiniteListBox& grid, const CellDataPtr& d, const DatabaseField& value, bool byMouse,
          Callbacks callbacks) {
    d->db = window.db.get();
    d->w = &window;
    PopOverControl* pop = window.EditCellPopControl();
    QWidget* frame = pop->parentWidget() ? pop->parentWidget() : &window;
    const QPoint gridPlace = grid.mapTo(frame, QPoint(0, 0));
    d->listBoxLeft = gridPlace.x();
    d->listBoxTop = gridPlace.y();
    d->listBoxWidth = grid.width();
    d->listBoxHeight = grid.height();
    d->listBoxHeaderSize = grid.HeaderHeight();
    // The value by its own storage class: a BLOB is bytes in any column, text is text in a
    // BLOB column.
    d->valueKind = value.Kind();
    // This form stands for NULL, BLOB and number cells; a text cell replaces it below with one
    // taken from its own bytes.
    d->textForm = CellWriteBack::TextForm::chosen(window.mCurrentEncoding);
    // One branch runs, and the value members of the other kinds keep what d came with, so d must
    // come in without an earlier cell's value.
    if (value.IsNull()) d->isNULL = true;
    else if (value.Kind() == SqlKind::Blob) d->currentBlob = value.NativeValue();
    else if (value.Kind() == SqlKind::Text) {
        // Read in the window's encoding, and written back in it (CellWriteBack::TextForm).
        d->currentValue = Utils::SafeGetData(value.NativeValue(), window.mCurrentEncoding, -1);
        d->textForm = CellWriteBack::TextForm::of(value.NativeValue(), window.mCurrentEncoding);
    } else d->currentValue = value.StringValue();

    QPoint at;
    if (byMouse) {
        at = frame->mapFromGlobal(QCursor::pos());
    } else {
        qint64 x = 0, y = 0;
        grid.CellCoordinates(d->row, d->column, x, y);
        // The horizontal scroll is taken off the cell's x: a grid at 10, a cell at 300 and a
        // scroll of 120 give 190. The y gets no such correction.
        at = QPoint(int(gridPlace.x() + x - grid.HScrollBarValue()), int(gridPlace.y() + y));
    }
    grid.PopOverControlVisible = true;
    pop->ShowPopOverAtMouseClick(d, at.x(), at.y(), std::move(callbacks.update), std::move(callbacks.cancel),
                                 std::move(callbacks.externalEditor));
}

bool PressWhileShown(WDatabase& window, InfiniteListBox& grid, qint64 listBoxTag, qint64 row, qint64 column) {
    PopOverControl* pop = window.EditCellPopControl();
    const CellDataPtr d = pop->cellData();
    if (!d || pop->isHidden()) {
        QApplication::beep();
        return false;
    }
    // The tag is compared too, because grids share the pop-over and another grid can have a cell
    // at the same row and column.
    if (d->listBoxTag == listBoxTag && d->row == row && d->column == column) return false;
    if (pop->holdsChange()) {
        pop->sayChangePending();
        return false;
    }
    pop->HidePopOver();
    grid.PopOverControlVisible = false;
    return true;
}

CellWriteBack::WriteOutcome Write(Database& db, const CellWriteBack::CellEdit& edit) {
    ChangeScope change(db, QStringLiteral("The new value of ") + edit.column);
    if (!change.Begin()) {
        CellWriteBack::WriteOutcome out;
        out.message = change.error();
        return out;
    }
    CellWriteBack::WriteOutcome out = CellWriteBack::WriteCell(db, edit);
    if (!out.ok) {
        // A failed write is rolled back, and a failed commit turns a successful write into a
        // failed outcome, so ok stays true only when both succeed.
        change.Rollback();
    } else if (!change.Commit()) {
        out.ok = false;
        out.message = change.error();
    }
    out.message = change.failureText(out.message);
    return out;
}

}  // namespace CellPopOver
