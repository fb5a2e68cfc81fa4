/*
 * Shows a scrollable list of equally tall text rows with at most one selected, and turns mouse,
 * keyboard and focus input into calls of the Event_ hooks. Row geometry derives from mRowHeight
 * and the scroll bar's value, so a change of row count, row height or viewport size has to be
 * followed by updateScrollRange. Clicks and keys select through setListIndex, which stores the row
 * and then raises Event_Change. A drag goes from a candidate row at the press, past the start
 * distance on a move, to Event_DragReorderRows at the release; moving the rows is left to that
 * hook.
 */
#include "controls/sourcelist/RowListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"

RowListBox::RowListBox(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
}

void RowListBox::open() {
    if (mOpened) return;
    // Set before the hook runs, so an Event_Open that leads back here does not run twice.
    mOpened = true;
    Event_Open();
}

void RowListBox::showEvent(QShowEvent* e) {
    QAbstractScrollArea::showEvent(e);
    open();
}

// ---- rows ----

void RowListBox::AddRow(const QString& text) {
    mRows.push_back(Row{text, 0});
    updateScrollRange();
    viewport()->update();
}

// Positions past either end are clamped, so -1 inserts at the top. With row 2 selected, an insert
// at 2 makes the index 3 without an Event_Change, since the same row is still selected.
void RowListBox::InsertRow(int row, const QString& text, int indent) {
    row = std::clamp(row, 0, ListCount());
    mRows.insert(mRows.begin() + row, Row{text, indent});
    if (mListIndex >= row) ++mListIndex;  // the selected row keeps its text
    updateScrollRange();
    viewport()->update();
}

void RowListBox::DeleteAllRows() {
    mRows.clear();
    mDragCandidateRow = -1;
    mDropRow = -1;
    mDropAccepted = false;
    updateScrollRange();
    viewport()->update();
    // The hook comes last, when the rows, the drag targets and the scroll range already agree, and
    // is skipped when nothing was selected.
    if (mListIndex != -1) {
        mListIndex = -1;
        Event_Change();
    }
}

QString RowListBox::Cell(int row) const {
    if (row < 0 || row >= ListCount()) return QString();
    return mRows[size_t(row)].text;
}

void RowListBox::setDefaultRowHeight(int height) {
    // At least 1, because rowAt and the paging keys divide by the height.
    mRowHeight = std::max(1, height);
    updateScrollRange();
    viewport()->update();
}

void RowListBox::setAllowAutoHideScrollbars(bool on) {
    mAutoHideScrollbars = on;
    // Turning auto-hide off keeps the bar on show even when all rows fit.
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
}

// ---- selection ----

void RowListBox::setListIndex(int row) {
    // A row out of range clears the selection instead of being ignored.
    if (row < -1 || row >= ListCount()) row = -1;
    if (row == mListIndex) return;
    const int old = mListIndex;
    mListIndex = row;
    // Either index may be -1, which InvalidateCell takes as a repaint of the whole viewport. The
    // new index is already stored, so Event_Change handlers read the new selection.
    InvalidateCell(old, 0);
    InvalidateCell(row, 0);
    Event_Change();
}

// Deselecting a row that is not the selected one leaves the selection alone.
void RowListBox::setSelected(int row, bool selected) {
    if (row < 0 || row >= ListCount()) return;
    if (selected) setListIndex(row);
    else if (row == mListIndex) setListIndex(-1);
}

void RowListBox::InvalidateCell(int row, int column) {
    if (row == -1) {
        viewport()->update();
        return;
    }
    if (row < 0 || row >= ListCount()) return;
    viewport()->update(rowRect(row));
}

// ---- geometry and scrolling ----

int RowListBox::ScrollOffset() const { return verticalScrollBar()->value(); }

void RowListBox::setScrollOffset(int pixels) { verticalScrollBar()->setValue(pixels); }

// Scrolls by the least amount that shows the row. With rows of 20 pixels, a viewport of 100 and
// offset 0, row 6 spans 120 to 140 and the offset becomes 40.
void RowListBox::scrollToRow(int row) {
    if (row < 0 || row >= ListCount()) return;
    const int top = row * mRowHeight;
    const int bottom = top + mRowHeight;
    if (top < ScrollOffset()) setScrollOffset(top);
    else if (bottom > ScrollOffset() + viewport()->height()) setScrollOffset(bottom - viewport()->height());
}

int RowListBox::rowAt(int y) const {
    const double contentY = double(y) + ScrollOffset();
    // Floor, because integer division rounds towards zero: at offset 0, y = -5 must give row -1,
    // not row 0. The result can also lie past the last row, so callers check it.
    return int(std::floor(contentY / mRowHeight));
}

QRect RowListBox::rowRect(int row) const {
    return QRect(0, row * mRowHeight - ScrollOffset(), cellWidth(), mRowHeight);
}

int RowListBox::cellWidth() const { return viewport()->width(); }

void RowListBox::updateScrollRange() {
    // Computed in 64 bits so that many rows cannot overflow the product. Ten rows of 20 pixels in
    // a viewport of 150 give a range of 0 to 50; when the range shrinks, Qt pulls the current
    // offset back into it.
    const qint64 content = qint64(ListCount()) * mRowHeight;
    const qint64 maxOffset = std::max<qint64>(0, content - viewport()->height());
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, int(std::min<qint64>(maxOffset, INT_MAX)));
    bar->setPageStep(std::max(1, viewport()->height()));
    bar->setSingleStep(mRowHeight);
}

void RowListBox::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollRange();
}

void RowListBox::scrollContentsBy(int, int) {
    // The row under the pointer changes with the content: repaint all.
    viewport()->update();
}

void RowListBox::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    // Cells may paint differently in an inactive window or a disabled control.
    if (e->type() == QEvent::ActivationChange || e->type() == QEvent::EnabledChange) viewport()->update();
}

// ---- painting ----

void RowListBox::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    const QRect dirty = e->rect();
    // Only rows touching the dirty area are painted. An empty list makes last -1, so the loop does
    // not run.
    const int first = std::max(0, rowAt(dirty.top()));
    const int last = std::min(ListCount() - 1, rowAt(dirty.bottom()));
    for (int row = first; row <= last; ++row) paintRow(p, row);
    if (mDragging) paintDropIndicator(p);
}

// Paints in two passes, background then text, each with its own save and restore so that painter
// changes made by one hook do not leak into the next pass. A hook that returns true replaces the
// default drawing of its pass.
void RowListBox::paintRow(QPainter& p, int row) {
    const QRect r = rowRect(row);
    ListBoxCell cell{p, r.width(), r.height()};
    const int textX = 4;
    // The baseline that centres the text: height 20, ascent 12 and descent 4 give 14, so the text
    // spans 2 to 18.
    const int textY = (r.height() + fontMetrics().ascent() - fontMetrics().descent()) / 2;

    p.save();
    p.translate(r.topLeft());
    p.setClipRect(QRect(0, 0, r.width(), r.height()));
    p.setFont(font());
    if (!Event_CellBackgroundPaint(cell, row, 0) && Selected(row))
        p.fillRect(QRect(0, 0, r.width(), r.height()), palette().highlight());
    p.restore();

    p.save();
    p.translate(r.topLeft());
    p.setClipRect(QRect(0, 0, r.width(), r.height()));
    p.setFont(font());
    p.setPen(palette().color(QPalette::Text));
    // The owner's paint handlers must leave the rows as they are while a row is painted.
    if (!Event_CellTextPaint(cell, row, 0, textX, textY) && TB_CHECK(row >= 0 && row < ListCount())) {
        if (Selected(row)) p.setPen(palette().color(QPalette::HighlightedText));
        p.drawText(QPoint(textX + mRows[size_t(row)].indent, textY), mRows[size_t(row)].text);
    }
    p.restore();
}

void RowListBox::paintDropIndicator(QPainter& p) {
    if (!mDropAccepted || mDropRow < 0 || mDropRow >= ListCount() || mDropRow == mDragSourceRow) return;
    // A row dropped lower lands after its target, one dropped higher before it.
    const QRect r = rowRect(mDropRow);
    // QRect::bottom is the last pixel line inside the row, so starting one line above it keeps the
    // two-pixel bar within the row.
    const int y = mDropRow > mDragSourceRow ? r.bottom() - 1 : r.top();
    p.fillRect(QRect(0, y, r.width(), 2), palette().color(QPalette::Highlight));
}

// ---- mouse ----

void RowListBox::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // Kept so that mouseDoubleClickEvent can tell whether this same press has already been
    // handled.
    mLastPressTimestamp = e->timestamp();
    mContextualClick = e->button() == Qt::RightButton;
    mDragCandidateRow = -1;
    if (Event_MouseDown(pos.x(), pos.y())) {
        mContextualClick = false;
        return;
    }
    const int row = rowAt(pos.y());
    if (row < 0 || row >= ListCount()) {
        mContextualClick = false;
        setListIndex(-1);
        return;
    }
    const QRect r = rowRect(row);
    const bool handled = Event_CellClick(row, 0, pos.x() - r.left(), pos.y() - r.top());
    // Read after the hook, so a change the hook makes to the flag counts. A contextual press still
    // selects the row but starts no drag.
    const bool contextual = mContextualClick;
    mContextualClick = false;
    if (handled) return;
    setListIndex(row);
    // The count is tested again because setListIndex raises Event_Change, whose handler may have
    // removed rows.
    if (e->button() == Qt::LeftButton && !contextual && row < ListCount()) {
        mDragCandidateRow = row;
        mPressPos = pos;
    }
}

void RowListBox::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (mDragging) {
        // Scrolling comes first, so that the drop row is worked out from the new offset.
        autoScrollNear(pos.y());
        mDropRow = dropRowAt(pos);
        mDropAccepted = mDropRow >= 0 && Event_CanDrop(mDropRow);
        viewport()->update();
    } else if (mDragCandidateRow >= 0 && mDragReorder && (e->buttons() & Qt::LeftButton) &&
               (pos - mPressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const int row = mDragCandidateRow;
        // Cleared before the hook is asked, so a refused drag is not offered again until the next
        // press.
        mDragCandidateRow = -1;
        if (row < ListCount() && Event_DragRow(row)) {
            mDragging = true;
            mDragSourceRow = row;
            mDropRow = dropRowAt(pos);
            mDropAccepted = mDropRow >= 0 && Event_CanDrop(mDropRow);
            viewport()->update();
        }
    }
    Event_MouseMove(pos.x(), pos.y());
}

void RowListBox::mouseReleaseEvent(QMouseEvent* e) {
    mDragCandidateRow = -1;
    if (!mDragging || e->button() != Qt::LeftButton) return;
    // The drag state is reset before Event_DragReorderRows, so a hook that changes the rows or
    // repaints finds no drag in progress.
    mDragging = false;
    // A release outside the box, where no row shows, drops nothing.
    const int drop = dropRowAt(e->position().toPoint());
    mDropRow = -1;
    mDropAccepted = false;
    viewport()->update();
    if (drop >= 0) Event_DragReorderRows(drop, -1);
}

int RowListBox::dropRowAt(const QPoint& pos) const {
    // Inside the viewport y is at least 0, so rowAt cannot be negative below; only the space under
    // the last row is left to rule out.
    if (!viewport()->rect().contains(pos)) return -1;
    const int row = rowAt(pos.y());
    return row < ListCount() ? row : -1;
}

void RowListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click usually comes through mousePressEvent first; when
    // it does not, the double click stands for it.
    if (e->timestamp() != mLastPressTimestamp) mousePressEvent(e);
    if (e->button() == Qt::LeftButton) Event_DoubleClick();
}

// Scrolls half a row per mouse move while the pointer is within one row height of an edge: 10
// pixels at a time for rows of 20. A pointer held still does not scroll, and the scroll bar stops
// at its own limits.
void RowListBox::autoScrollNear(int y) {
    if (y < mRowHeight) setScrollOffset(ScrollOffset() - mRowHeight / 2);
    else if (y > viewport()->height() - mRowHeight) setScrollOffset(ScrollOffset() + mRowHeight / 2);
}

// Ends the drag without a drop: with mDragging off, the later button release returns before it
// reaches the reorder hook.
void RowListBox::cancelDrag() {
    mDragging = false;
    mDragCandidateRow = -1;
    mDropRow = -1;
    mDropAccepted = false;
    viewport()->update();
}

void RowListBox::contextMenuEvent(QContextMenuEvent* e) {
    // The contextual click already went through the press handlers.
    e->accept();
}

void RowListBox::enterEvent(QEnterEvent* e) {
    QAbstractScrollArea::enterEvent(e);
    Event_MouseEnter();
}

void RowListBox::leaveEvent(QEvent* e) {
    QAbstractScrollArea::leaveEvent(e);
    Event_MouseExit();
}

// ---- keyboard and focus ----

void RowListBox::keyPressEvent(QKeyEvent* e) {
    if (mDragging && e->key() == Qt::Key_Escape) {
        cancelDrag();
        return;
    }
    const int count = ListCount();
    // At least one row, so the page keys still move in a viewport lower than a row.
    const int page = std::max(1, viewport()->height() / mRowHeight);
    int row = mListIndex;
    int step = 1;  // where to look first when the row reached cannot be selected
    switch (e->key()) {
    // With nothing selected, Up starts at the last row and Down at the first.
    case Qt::Key_Up: row = row < 0 ? count - 1 : row - 1; step = -1; break;
    case Qt::Key_Down: row = row < 0 ? 0 : row + 1; break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = count - 1; step = -1; break;
    case Qt::Key_PageUp: row = std::max(0, row - page); step = -1; break;
    case Qt::Key_PageDown: row = std::min(count - 1, row + page); break;
    default: QAbstractScrollArea::keyPressEvent(e); return;
    }
    // Must come before the clamp, whose upper bound would be -1 for an empty list.
    if (count == 0) return;
    const int target = std::clamp(row, 0, count - 1);
    row = nearestSelectableRow(target, step);
    if (row < 0) return;
    setListIndex(row);
    scrollToRow(target);  // Home still shows the top row when that one is not selectable
    scrollToRow(row);
}

// Looks from the target in the direction of step, then back the other way. If the last row, 5, is
// not selectable, Down from 4 tries 5, runs off the end and returns to 4. The result is -1 when no
// row qualifies.
int RowListBox::nearestSelectableRow(int target, int step) {
    for (int r = target; r >= 0 && r < ListCount(); r += step)
        if (Event_RowSelectable(r)) return r;
    for (int r = target - step; r >= 0 && r < ListCount(); r -= step)
        if (Event_RowSelectable(r)) return r;
    return -1;
}

void RowListBox::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    Event_GotFocus();
}

void RowListBox::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    // Losing the focus abandons a drag, and does so before the hook hears of it.
    if (mDragging) cancelDrag();
    Event_LostFocus();
}

#include "moc_RowListBox.cpp"
