// The grid's mouse: presses select rows and complete clicks, header presses sort or offer
// the column menu, dividers resize columns, the wheel scrolls, and ClickNext walks the
// cells for the owner's cell editor.
//
// The press state lives in mCurrentMouseAction (0 nothing, 1 row press, 2 column resize),
// kept until the next press. The column-resize arrow is this control's own pointer; the
// flag mResizeCursor says whether it shows, and a press starts a resize exactly when it
// does.

#include "controls/grid/InfiniteListBox.h"

#include "controls/grid/GridCanvas.h"
#include "controls/grid/GridText.h"
#include "platform/Exceptions.h"
#include "platform/UiService.h"

#include <QApplication>
#include <QScrollBar>

using GridText::toInt;

void InfiniteListBox::setResizeCursor(bool on) {
    if (on == mResizeCursor) return;
    mResizeCursor = on;
    if (on) CanvasListBox->setCursor(Qt::SizeHorCursor);
    else CanvasListBox->unsetCursor();
}

// While the owner's cell editor shows, a press on another cell must not leave the editor on
// the row it showed, as if the user had chosen that row: the owner either closes the editor
// and lets the press go on, or keeps it (it holds a change) and says so. Presses elsewhere
// (header, empty space) would move rows under the editor and stay refused.
bool InfiniteListBox::pressWhileEditing(qint64 x, qint64 y) {
    const qint64 row = y > mHeaderHeight ? RowAtY(y) : -1;
    const qint64 column = row != -1 ? ColumnAtX(x) : -1;
    if (row != -1 && column != -1 && PressWhileEditing) return PressWhileEditing(row, column);
    QApplication::beep();
    return false;
}

bool InfiniteListBox::CanvasListBox_MouseDown(qint64 x, qint64 y, bool contextual, Qt::KeyboardModifiers keys) {
    if (PopOverControlVisible && !pressWhileEditing(x, y)) return false;
    mRightClick = contextual;
    const qint64 anchor = mRowClicked;
    mRowClicked = -1;
    mColumnClicked = -1;
    mCurrentMouseAction = 0;

    if (mResizeCursor) {
        mDraggedColumn = ColumnAtX(x);
        if (mDraggedColumn == -1) return false;
        mStartDragX = x;
        mCurrentMouseAction = 2;
        return true;
    }

    if (y > mHeaderHeight) {
        mRowClicked = RowAtY(y);
        if (mRowClicked != -1) mColumnClicked = ColumnAtX(x);
        if (allowsMultiSelect) {
            if (keys & Qt::ShiftModifier) {
                if (anchor >= 0 && mRowClicked != -1) mSelected.addRange(anchor, mRowClicked);
                else if (mRowClicked != -1) mSelected.add(mRowClicked);
                CanvasListBox->update();
                return false;
            }
            if (keys & (Qt::ControlModifier | Qt::MetaModifier)) {
                if (mRowClicked != -1) mSelected.toggle(mRowClicked);
                CanvasListBox->update();
                return false;
            }
        }
        mSelected.clear();
        if (mRowClicked != -1) mSelected.add(mRowClicked);
        mCurrentMouseAction = 1;
        CanvasListBox->update();
        return true;
    }

    mStartDragX = 0;
    if (!(mHeaderHeight > 0 && y < mHeaderHeight)) return false;
    if (contextual) columnMenu(CanvasListBox->mapToGlobal(QPoint(toInt(x), toInt(y))));
    else if (Sortable) headerSort(x);
    return false;
}

void InfiniteListBox::headerSort(qint64 x) {
    const qint64 c = ColumnAtX(x);
    mAscOrder = (c != mSortedColumn) ? true : !mAscOrder;
    mSortedColumn = c;
    update();
    CanvasListBox->update();
    if (!CheckIndex(c, qint64(mColNameSort.size()) - 1)) return;
    QString name = mColNameSort[size_t(c)];
    if (name.isEmpty() && CheckIndex(c, qint64(mColName.size()) - 1)) name = mColName[size_t(c)];
    if (!name.isEmpty() && SortBy) SortBy(name, mAscOrder);
}

void InfiniteListBox::columnMenu(const QPoint& globalPos) {
    QList<PopupItem> items;
    for (qint64 j = 0; j < mColumnCount && CheckIndex(j, qint64(mColNameSort.size()) - 1); ++j) {
        PopupItem item;
        item.text = ColumnName(j);
        item.name = QStringLiteral("column%1").arg(j);
        item.tag = j;
        item.checked = CheckIndex(j, qint64(mCol.size()) - 1) && !mCol[size_t(j)].hidden;
        items.append(item);
    }
    const std::optional<PopupItem> chosen = UiService::instance().popupMenu(this, globalPos, items);
    if (!chosen) return;
    // The item carries its column: titles can repeat or be empty.
    const qint64 j = chosen->tag.toLongLong();
    if (!CheckIndex(j, qint64(mCol.size()) - 1)) return;
    mCol[size_t(j)].hidden = !mCol[size_t(j)].hidden;
    ComputeStartEndColumn();
    update();
    CanvasListBox->update();
}

void InfiniteListBox::CanvasListBox_MouseMove(qint64 x, qint64 y) {
    if (!(ColumnsResizable && (y <= mHeaderHeight || VerticalSeparators))) return;
    for (QStringView f : QStringView(mXDivider).split(u',')) {
        const qint64 d = GridText::truncClamped(GridText::leadingNumber(f), -kMaxColumnWidth, kMaxColumnWidth * 40000);
        if (d > 0 && d - 1 <= x && x <= d + 1) {
            setResizeCursor(true);
            return;
        }
    }
    setResizeCursor(false);
}

void InfiniteListBox::CanvasListBox_MouseExit() {
    setResizeCursor(false);
}

void InfiniteListBox::CanvasListBox_MouseDrag(qint64 x, qint64) {
    const qint64 d = x - mStartDragX;
    if (d == 0 || d == mDeltaX || mCurrentMouseAction != 2) return;
    if (!CheckIndex(mDraggedColumn, qint64(mCol.size()) - 1)) return;
    ColumnInfo& c = mCol[size_t(mDraggedColumn)];
    const qint64 w = c.width + d - mDeltaX;
    if (w < MinResizedColumnWidth) return;  // the movement is not consumed
    c.width = std::min(w, kMaxColumnWidth);
    if (c.percent != -1) c.percent = -1;
    mDeltaX = d;
    mRecomputeWidth = true;
    layoutPass();
    update();
    CanvasListBox->update();
}

void InfiniteListBox::CanvasListBox_MouseUp(qint64 x, qint64 y) {
    mDeltaX = 0;
    mStartDragX = 0;
    mDraggedColumn = -1;
    if (mCurrentMouseAction == 2) {
        mRecomputeWidth = true;
        layoutPass();
        update();
        CanvasListBox->update();
    }
    if (mCurrentMouseAction == 1 && y > mHeaderHeight && mRowClicked != -1 && mColumnClicked != -1 &&
        RowAtY(y) == mRowClicked && ColumnAtX(x) == mColumnClicked)
        raiseCellClick(mRowClicked, mColumnClicked, true, mRightClick);
}

void InfiniteListBox::raiseCellClick(qint64 row, qint64 column, bool byMouse, bool contextual) {
    // The column was taken at the press; the columns must still hold it at the release.
    if (!TB_CHECK(CheckIndex(column, qint64(mCol.size()) - 1))) return;
    const QString table = GetTableName ? GetTableName() : QString();
    const QString rowID = GetRowID ? GetRowID(row) : QString();
    if (CellClick) CellClick(row, column, mCol[size_t(column)].type, rowID, table, byMouse, contextual);
}

void InfiniteListBox::CanvasListBox_DoubleClick(qint64 x, qint64 y) {
    const qint64 row = RowAtY(y);
    if (row == -1) return;
    const qint64 column = ColumnAtX(x);
    if (!CheckIndex(column, qint64(mCol.size()) - 1)) return;
    const QString table = GetTableName ? GetTableName() : QString();
    if (table.isEmpty()) return;
    const QString rowID = GetRowID ? GetRowID(row) : QString();
    if (rowID.isEmpty()) return;
    if (CellDoubleClick) CellDoubleClick(row, column, mCol[size_t(column)].type, rowID, table);
}

void InfiniteListBox::CanvasListBox_MouseWheel(qint64 dx, qint64 dy) {
    auto step = [](QScrollBar* bar, qint64 delta) {
        bar->setValue(toInt(qint64(bar->value()) + delta * bar->singleStep()));
    };
    if (mScrollbarVertical && dy != 0) step(VScrollBar, dy);
    if (mScrollbarHorizontal && dx != 0) step(HScrollBar, dx);
}

void InfiniteListBox::ClickNext(qint64 row, qint64 column) {
    const bool wrap = column + 1 == mColumnCount;
    const qint64 targetRow = wrap ? row + 1 : row;
    const qint64 targetColumn = wrap ? 0 : column + 1;
    if (!CheckIndex(targetColumn, qint64(mCol.size()) - 1)) return;
    // Past the last cell there is no cell to edit: nothing is raised.
    if (!CheckIndex(targetRow, mRowCount - 1)) return;

    const QString table = GetTableName ? GetTableName() : QString();
    const QString rowID = GetRowID ? GetRowID(targetRow) : QString();
    qint64 anchorX = 0, anchorY = 0;
    CellCoordinates(targetRow, targetColumn, anchorX, anchorY);

    if (mScrollbarVertical) {
        // Scroll one row when the target's slot reaches below the canvas.
        const qint64 slotBottom = mHeaderHeight + (targetRow - VScrollBar->value() + 1) * mRowHeight;
        if (slotBottom > CanvasListBox->height()) VScrollBar->setValue(VScrollBar->value() + 1);
    }
    if (mScrollbarHorizontal) {
        if (CanvasListBox->width() < anchorX - HScrollBar->value()) {
            const qint64 leftWidth = targetColumn > 0 ? mCol[size_t(targetColumn - 1)].width : 0;
            HScrollBar->setValue(toInt(HScrollBar->value() + leftWidth + 10));
        }
        if (targetColumn == 0 && HScrollBar->value() != 0) HScrollBar->setValue(0);
    }
    if (targetRow != mRowClicked) {
        mRowClicked = targetRow;
        CanvasListBox->update();
    }
    if (CellClick) CellClick(targetRow, targetColumn, mCol[size_t(targetColumn)].type, rowID, table, false, true);
}
