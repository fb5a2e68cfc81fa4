#pragma once
// A one-column list box whose rows hold one text each and whose subclass decides everything
// else: it paints each cell through two handlers, and every press, cell click, double click,
// row drag and drop goes to a virtual handler first. The box itself only keeps the row texts,
// one selected row and a vertical scroll offset in pixels, and it never moves a row: a drop
// is reported to Event_DragReorderRows and the subclass rebuilds the rows as it sees fit.
// The subclass also says which rows the keys may select (Event_RowSelectable) and where a
// dragged row may land (Event_CanDrop): only such a drop inside the box is shown and made.
//
// Positions handed to the handlers are in the viewport's pixels; rowAt() turns a viewport
// y into a row with the scroll offset taken into account. A row of -1 in InvalidateCell
// stands for every row.

#include <QAbstractScrollArea>
#include <QString>
#include <vector>

class QPainter;

// The graphics of one cell while it paints: the painter is translated and clipped to it.
struct ListBoxCell {
    QPainter& painter;
    int width;
    int height;
};

class RowListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit RowListBox(QWidget* parent = nullptr);

    // Raises Event_Open once; runs by itself at the first show when no one called it before.
    void open();
    bool isOpen() const { return mOpened; }

    // Rows.
    void AddRow(const QString& text);
    void InsertRow(int row, const QString& text, int indent = 0);  // row clamped to 0..ListCount
    void DeleteAllRows();
    int ListCount() const { return int(mRows.size()); }
    QString Cell(int row) const;

    int DefaultRowHeight() const { return mRowHeight; }
    void setDefaultRowHeight(int height);
    bool AllowAutoHideScrollbars() const { return mAutoHideScrollbars; }
    void setAllowAutoHideScrollbars(bool on);
    // Whether a press on a row followed by a move starts a row drag (off by default).
    bool EnableDragReorder() const { return mDragReorder; }
    void setEnableDragReorder(bool on) { mDragReorder = on; }

    // Selection: one row or none (-1). Every change raises Event_Change.
    int ListIndex() const { return mListIndex; }
    void setListIndex(int row);
    bool Selected(int row) const { return row >= 0 && row == mListIndex; }
    void setSelected(int row, bool selected);

    void InvalidateCell(int row, int column);

    // Scrolling, in pixels from the top of row 0.
    int ScrollOffset() const;
    void setScrollOffset(int pixels);
    void scrollToRow(int row);

    // The row at a viewport y, counted with the scroll offset; may lie outside 0..ListCount-1.
    int rowAt(int y) const;
    QRect rowRect(int row) const;  // in viewport coordinates
    int cellWidth() const;

    // True while the press being handled is a contextual-menu click.
    bool IsContextualClick() const { return mContextualClick; }
    bool isDragging() const { return mDragging; }

protected:
    virtual void Event_Open() {}
    virtual void Event_Change() {}
    virtual void Event_DoubleClick() {}
    // True: the press is handled, no cell click and no selection follow.
    virtual bool Event_MouseDown(int x, int y) { return false; }
    // True: the click is handled and the selection stays as it is.
    virtual bool Event_CellClick(int row, int column, int x, int y) { return false; }
    // True: painted; the box paints nothing of its own.
    virtual bool Event_CellBackgroundPaint(ListBoxCell& g, int row, int column) { return false; }
    virtual bool Event_CellTextPaint(ListBoxCell& g, int row, int column, int x, int y) { return false; }
    virtual void Event_MouseMove(int x, int y) {}
    virtual void Event_MouseEnter() {}
    virtual void Event_MouseExit() {}
    virtual void Event_GotFocus() {}
    virtual void Event_LostFocus() {}
    // True lets the drag of row go ahead.
    virtual bool Event_DragRow(int row) { return false; }
    // Called when a dragged row is dropped on dropRow; the box itself never moves rows.
    virtual bool Event_DragReorderRows(int dropRow, int parentRow) { return true; }
    // True when the dragged row may be dropped on dropRow; only then is a drop line shown.
    virtual bool Event_CanDrop(int dropRow) { return false; }
    // True when the keys may select the row.
    virtual bool Event_RowSelectable(int row) { return true; }

    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* e) override;

private:
    struct Row {
        QString text;
        int indent = 0;
    };

    void updateScrollRange();
    void paintRow(QPainter& p, int row);
    void paintDropIndicator(QPainter& p);
    void cancelDrag();
    void autoScrollNear(int y);
    // The row that a drop at a viewport position lands on, -1 outside the box.
    int dropRowAt(const QPoint& pos) const;
    // The selectable row nearest to target, looked for first in the direction of step (-1
    // or 1) and then in the other; -1 when there is none.
    int nearestSelectableRow(int target, int step);

    std::vector<Row> mRows;
    int mRowHeight = 20;
    int mListIndex = -1;
    bool mAutoHideScrollbars = true;
    bool mDragReorder = false;
    bool mOpened = false;
    bool mContextualClick = false;
    quint64 mLastPressTimestamp = 0;

    int mDragCandidateRow = -1;  // the row pressed, while a drag may still start from it
    QPoint mPressPos;
    bool mDragging = false;
    int mDragSourceRow = -1;
    int mDropRow = -1;
    bool mDropAccepted = false;  // the subclass takes a drop on mDropRow
};
