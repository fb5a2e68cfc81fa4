#pragma once
// InfiniteListBox: the data grid. It shows a result of any number of rows without holding
// a single one: it keeps the row count, the column layout and its view state (scroll
// offsets, selection, sort mark), and asks its owner for every visible cell through
// GetData at every paint. What it keeps of the texts is only where recently drawn ones
// wrap (GridWrap.h, bounded), so a repaint does not measure them again.
//
// Children (owned by Qt parenting, laid out at the design size 498 x 318 and anchored):
// CanvasListBox (header band and rows), HScrollBar, VScrollBar, ScrollIntersectionBox
// (the corner where both bars meet) and ScrollTopBox (above the vertical bar, level with
// the header).
//
// Coordinates: content x runs from the left edge of column 0 with nothing scrolled, over
// the columns that are not hidden; canvas x = content x - mOriginX. The header band is the
// top HeaderHeight pixels of the canvas; the first row slot under it shows the row whose
// number is VScrollBar's value. Rows and columns are numbered from 0.
//
// Layout: which scroll bars are needed, their ranges, the children's places, automatic
// column widths and the visible column range are worked out by a layout pass that runs on
// resizes and in the setters that change its inputs. Every paint checks that the inputs
// are still those of the last pass and, when not, schedules a pass and one more paint.
//
// Limits: pixel arithmetic is 64-bit and clamped where it meets Qt's int; a column is at
// most kMaxColumnWidth wide; the vertical scroll bar counts rows in an int, so rows past
// 2^31 - 1 cannot be scrolled to. RowHeight is at least 1.

#include "platform/Color.h"
#include "controls/grid/GridNumber.h"
#include "controls/grid/RowSelection.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScrollBar;
class QPainter;
class EdgeLocks;
class GridCanvas;
namespace GridText {
class WrapCache;
}

class InfiniteListBox : public QWidget {
    Q_OBJECT

public:
    struct ColumnInfo {
        qint64 width = 0;      // pixels; -1 for an automatic column not yet worked out
        double percent = 0;    // -1 fixed; 0 automatic; > 0 percentage of the available width
        qint64 type = 0;       // the owner's value, passed back in GetData and the clicks
        bool hidden = false;   // takes no room, is neither drawn nor hit
    };

    static constexpr qint64 kMaxColumnWidth = 1'000'000;

    explicit InfiniteListBox(QWidget* parent = nullptr);
    ~InfiniteListBox() override;

    // ---- settings the owner sets and reads ------------------------------------------
    bool allowsMultiSelect = false;
    Color BorderDarkColor{0xA5, 0xA5, 0xA5};
    Color BorderLightColor{0xC3, 0xC3, 0xC3};
    bool ColumnsResizable = false;
    Color EvenRowColor{0xED, 0xF3, 0xFE};
    qint64 MinResizedColumnWidth = 50;
    Color OddRowColor{0xFF, 0xFF, 0xFF};
    bool PopOverControlVisible = false;
    bool PopOverEnabled = true;  // kept for the owner; the grid never reads it
    bool Sortable = true;
    QString TextFont = QStringLiteral("SmallSystem");
    qint64 TextSize = 0;
    bool VerticalSeparators = true;

    qint64 HeaderHeight() const { return mHeaderHeight; }
    void setHeaderHeight(qint64 height);
    qint64 RowCount() const { return mRowCount; }
    void setRowCount(qint64 count);
    qint64 RowHeight() const { return mRowHeight; }
    // Values below 1 are taken as 1: the layout divides by the row height.
    void setRowHeight(qint64 height);
    bool ScrollbarHorizontal() const { return mScrollbarHorizontal; }
    bool ScrollbarVertical() const { return mScrollbarVertical; }

    // ---- events raised to the owner -------------------------------------------------
    std::function<void()> Open;
    // row, column, type; then text, colour, dx, dy and picture by reference. True draws the
    // picture, False the text in the colour.
    std::function<bool(qint64 row, qint64 column, qint64 type, QString& text, Color& colour,
                       qint64& dx, qint64& dy, QImage& picture)>
        GetData;
    // The value a cell's text stands for, asked only when the text may be a number and does
    // not fit its cell on one line: a number is then shown shortened with a mark, a real
    // rounded (GridNumber.h), never wrapped or cut silently. Unset, every text is text.
    std::function<GridText::NumberKind(qint64 row, qint64 column)> NumberAt;
    std::function<QString(qint64 row)> GetRowID;
    std::function<QString()> GetTableName;
    std::function<void(qint64 row, qint64 column, qint64 type, const QString& rowID,
                       const QString& tableName, bool byMouse, bool contextual)>
        CellClick;
    std::function<void(qint64 row, qint64 column, qint64 type, const QString& rowID,
                       const QString& tableName)>
        CellDoubleClick;
    std::function<void(const QString& sortName, bool ascending)> SortBy;
    std::function<void(qint64 dx, qint64 dy)> Scrolled;
    // A press on a cell while PopOverControlVisible is set: true when the owner let its cell
    // editor go (it held nothing of the user's), so the press goes on to the clicked cell;
    // false keeps the editor where it is, and the owner has said why. Unset, every such
    // press is refused with a beep.
    std::function<bool(qint64 row, qint64 column)> PressWhileEditing;

    // ---- public operations ----------------------------------------------------------
    // The cell editor's anchor: x a content x (not scrolled), y the middle of the row's
    // slot in canvas y. Throws OutOfBoundsException for a column that is not one.
    void CellCoordinates(qint64 row, qint64 column, qint64& x, qint64& y) const;
    // The cell's rectangle on the canvas; top stays 0 for a row out of view. Throws
    // OutOfBoundsException for a column that is not one.
    QRect cellRect(qint64 row, qint64 column) const;
    void ClickNext(qint64 row, qint64 column);
    QString ColumnName(qint64 column) const;
    qint64 HScrollBarValue() const;
    void ReloadData();
    // Forgets the line breaks of cell texts kept from earlier paints (they are worked out
    // again as cells are drawn); what is drawn does not change.
    void forgetTextLayouts();
    qint64 selCount() const { return mSelected.count(); }
    bool selected(qint64 row) const { return mSelected.contains(row); }
    void setSelected(qint64 row, bool value);
    qint64 SelectedRow() const { return mRowClicked; }
    std::vector<qint64> selectedRows() const { return mSelected.rows(); }
    // names and sortNames are separated by the character with code 3, widths and types by
    // ",". A width field is "0" (automatic), a number with "%" (percentage) or a number
    // (fixed pixels).
    void SetColumnsInfo(qint64 count, const QString& widths, const QString& names,
                        const QString& sortNames, const QString& types, qint64 minPercentWidth);
    void SetScrollbarValues(qint64 horizontal, qint64 vertical);
    void SetVLiveScroll(bool live);
    qint64 VScrollBarValue() const;

    // ---- hit tests and read-only state (used by the owner's helpers and by tests) ----
    qint64 ColumnAtX(qint64 x) const;
    qint64 RowAtY(qint64 y) const;
    static bool CheckIndex(qint64 index, qint64 upper) { return index >= 0 && index <= upper; }
    qint64 ColumnCount() const { return mColumnCount; }
    const std::vector<ColumnInfo>& columns() const { return mCol; }
    qint64 sortedColumn() const { return mSortedColumn; }
    bool ascOrder() const { return mAscOrder; }
    qint64 originX() const { return mOriginX; }
    qint64 startColumn() const { return mStartColumn; }
    qint64 endColumn() const { return mEndColumn; }
    qint64 savedX() const { return mSavedX; }
    qint64 requestedWidth() const { return mRequestedWidth; }
    const QString& dividers() const { return mXDivider; }
    // The pointer shows the column-resize arrow: set over a divider, cleared elsewhere.
    bool resizeCursorShown() const { return mResizeCursor; }

    // Fills (x, y, w, h) with a vertical gradient from c1 at the top to c2 at the bottom
    // (h + 1 lines, the last just below the rectangle) and redraws the top line in c3.
    static void Gradient(QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h, Color c1, Color c2, Color c3);

    // Children, created with the grid and owned by it through Qt parenting.
    GridCanvas* CanvasListBox = nullptr;
    QScrollBar* HScrollBar = nullptr;
    GridCanvas* ScrollIntersectionBox = nullptr;
    QScrollBar* VScrollBar = nullptr;
    GridCanvas* ScrollTopBox = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class GridCanvas;

    // Columns and widths.
    qint64 ComputeColumnWidths();
    qint64 availableWidth() const;

    // Layout and scrolling.
    struct LayoutSnapshot;
    LayoutSnapshot snapshot() const;
    void ComputeProperties();
    void ComputeStartEndColumn();
    void UpdateScroll();
    void showFirstRow();
    void layoutPass();
    quint64 layoutInputs() const;
    void checkLayoutAtPaint();
    void placeChild(QWidget* child, const QRect& r);
    qint64 contentStart(qint64 column) const;

    // Drawing.
    void CanvasListBox_Paint(QPainter& g);
    void ScrollIntersectionBox_Paint(QPainter& g);
    void ScrollTopBox_Paint(QPainter& g);
    void DrawHeader(QPainter& g);
    void DrawContent(QPainter& g);
    // What a cell whose text is a number too wide for room shows instead (GridNumber.h);
    // nothing when the text is drawn as it is.
    std::optional<QString> shownNumber(qint64 row, qint64 column, const QString& text, GridText::WrapCache& widths,
                                       double room) const;
    void HighlightRow(QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h);
    bool canvasActive() const;

    // Mouse.
    bool CanvasListBox_MouseDown(qint64 x, qint64 y, bool contextual, Qt::KeyboardModifiers keys);
    bool pressWhileEditing(qint64 x, qint64 y);
    void CanvasListBox_MouseMove(qint64 x, qint64 y);
    void CanvasListBox_MouseDrag(qint64 x, qint64 y);
    void CanvasListBox_MouseUp(qint64 x, qint64 y);
    void CanvasListBox_DoubleClick(qint64 x, qint64 y);
    void CanvasListBox_MouseExit();
    void CanvasListBox_MouseWheel(qint64 dx, qint64 dy);
    void headerSort(qint64 x);
    void columnMenu(const QPoint& globalPos);
    void setResizeCursor(bool on);
    void raiseCellClick(qint64 row, qint64 column, bool byMouse, bool contextual);

    EdgeLocks* mLocks = nullptr;
    bool mOpened = false;

    qint64 mHeaderHeight = 20;
    qint64 mRowCount = 0;
    qint64 mRowHeight = 18;
    bool mScrollbarHorizontal = false;
    bool mScrollbarVertical = false;

    bool mAscOrder = true;
    qint64 mColumnCount = -1;
    std::vector<ColumnInfo> mCol;
    std::vector<QString> mColName;
    std::vector<QString> mColNameSort;
    qint64 mColumnClicked = 0;
    int mCurrentMouseAction = 0;  // 0 nothing, 1 row press, 2 column resize
    qint64 mDeltaX = 0;
    qint64 mDraggedColumn = 0;
    qint64 mEndColumn = 0;
    qint64 mMinColumnWidth = 0;
    qint64 mOriginX = 0;
    qint64 mOriginY = 0;
    bool mRecomputeWidth = false;
    qint64 mRequestedWidth = 0;
    bool mRightClick = false;
    qint64 mRowClicked = 0;
    qint64 mSavedX = 0;
    RowSelection mSelected;
    qint64 mStartColumn = 0;
    qint64 mStartDragX = 0;
    QString mXDivider;
    qint64 mSortedColumn = -1;

    bool mResizeCursor = false;     // stands for the application-wide east-west arrow
    bool mPressClaimed = false;     // the canvas reports drags and the release to us
    bool mPendingDoubleClick = false;
    QPoint mDoubleClickPos;
    qint64 mWheelRemainderX = 0, mWheelRemainderY = 0;
    quint64 mLaidOutInputs = 0;     // inputs of the last layout pass
    QSize mLaidOutSize;
    // Character widths and line breaks of wrapped cell texts, plain and selected (bold),
    // kept across paints while the text font stays the same.
    std::unique_ptr<GridText::WrapCache> mPlainWrap, mBoldWrap;
    bool mLayoutScheduled = false;
    bool mInLayout = false;
};
