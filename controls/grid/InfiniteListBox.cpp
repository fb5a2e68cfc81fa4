// The grid's construction, settings and columns. Layout and scrolling live in
// InfiniteListBoxLayout.cpp, hit tests in InfiniteListBoxGeometry.cpp, the mouse in
// InfiniteListBoxMouse.cpp and the drawing in InfiniteListBoxDraw.cpp.

#include "controls/grid/InfiniteListBox.h"

#include "controls/grid/GridCanvas.h"
#include "controls/grid/GridText.h"
#include "controls/grid/GridWrap.h"
#include "platform/Draw.h"
#include "platform/EdgeLocks.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {
constexpr QChar kNameSeparator(3);

// Field i of a list, empty past its end.
QString field(const QStringList& list, qsizetype i) {
    // Missing entries are padded: with 3 names for 5 columns, columns 3 and 4 get an empty name
    // instead of an out-of-range read.
    return i < list.size() ? list[i] : QString();
}
}  // namespace

InfiniteListBox::InfiniteListBox(QWidget* parent) : QWidget(parent) {
    // Children at the design size, anchored so that they follow the grid's edges.
    resize(498, 318);
    CanvasListBox = new GridCanvas(this, GridCanvas::Content);
    // A one-pixel frame stays free around the children for the outline drawn in paintEvent: 1 +
    // 480 + 16 + 1 = 498 across and 1 + 300 + 16 + 1 = 318 down.
    CanvasListBox->setGeometry(1, 1, 480, 300);
    HScrollBar = new QScrollBar(Qt::Horizontal, this);
    HScrollBar->setGeometry(1, 301, 480, 16);
    ScrollIntersectionBox = new GridCanvas(this, GridCanvas::Intersection);
    ScrollIntersectionBox->setGeometry(481, 301, 16, 16);
    VScrollBar = new QScrollBar(Qt::Vertical, this);
    VScrollBar->setGeometry(481, 17, 16, 284);
    ScrollTopBox = new GridCanvas(this, GridCanvas::Top);
    ScrollTopBox->setGeometry(481, 1, 16, 16);

    // Range and value are set before the connection, so these starting values do not run
    // UpdateScroll during construction. With tracking on, it also runs while a thumb is being
    // dragged.
    for (QScrollBar* bar : {HScrollBar, VScrollBar}) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setPageStep(20);
        bar->setTracking(true);
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this, [this] { UpdateScroll(); });
    }
    HScrollBar->setSingleStep(2);
    VScrollBar->setSingleStep(1);

    mLocks = new EdgeLocks(this);
    // The flags are left, top, right and bottom. The horizontal bar is tied to all but the top, so
    // it widens with the grid and keeps its height of 16. The geometries above must be set first.
    mLocks->lock(CanvasListBox, true, true, true, true);
    mLocks->lock(HScrollBar, true, false, true, true);
    mLocks->lock(ScrollIntersectionBox, false, false, true, true);
    mLocks->lock(VScrollBar, false, true, true, true);
    mLocks->lock(ScrollTopBox, false, true, true, false);
}

// Defined here because the header only forward-declares WrapCache, and destroying the unique_ptr
// members needs the complete type.
InfiniteListBox::~InfiniteListBox() = default;

// Only the first show gets past the guard. It overwrites the three settings below, so an owner has
// to set them in Open or later. mOpened is set before Open is called, so a show event arriving
// during it does not raise it again.
void InfiniteListBox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (mOpened) return;
    mOpened = true;
    PopOverControlVisible = false;
    TextFont = QStringLiteral("SmallSystem");
    TextSize = 0;
    if (Open) Open();
}

void InfiniteListBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    mRecomputeWidth = true;
    layoutPass();
    update();
}

void InfiniteListBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The selection band and the sort mark follow the window's active state.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange)
        CanvasListBox->update();
}

void InfiniteListBox::paintEvent(QPaintEvent*) {
    QPainter g(this);
    Draw::rectOutline(g, 0, 0, width(), height(), BorderLightColor);
}

void InfiniteListBox::setHeaderHeight(qint64 height) {
    height = std::clamp<qint64>(height, 0, 10'000);
    // Compared after clamping, so asking for 20000 twice lays out only once.
    if (height == mHeaderHeight) return;
    mHeaderHeight = height;
    layoutPass();
    update();
}

void InfiniteListBox::setRowCount(qint64 count) {
    count = std::max<qint64>(count, 0);
    // An equal count returns without a layout pass; an owner whose rows changed but not their
    // number calls ReloadData.
    if (count == mRowCount) return;
    mRowCount = count;
    layoutPass();
}

void InfiniteListBox::setRowHeight(qint64 height) {
    mRowHeight = std::clamp<qint64>(height, 1, 10'000);
    layoutPass();
    update();
    CanvasListBox->update();
}

// No cell values are held, so a repaint is enough to ask GetData again. Kept line breaks are keyed
// by the text and cannot be applied to a changed one.
void InfiniteListBox::ReloadData() {
    update();
    CanvasListBox->update();
}

void InfiniteListBox::forgetTextLayouts() {
    // Both caches are null until DrawContent first runs.
    for (GridText::WrapCache* cache : {mPlainWrap.get(), mBoldWrap.get()})
        if (cache) cache->forgetLines();
}

QString InfiniteListBox::ColumnName(qint64 column) const {
    // The upper bound is inclusive. The size is made signed before subtracting, so with no columns
    // it is -1 and every index fails.
    return CheckIndex(column, qint64(mColName.size()) - 1) ? mColName[size_t(column)] : QString();
}

// Changes the selection set only: the caller asks for the repaint, and SelectedRow keeps its
// value.
void InfiniteListBox::setSelected(qint64 row, bool value) {
    if (row < 0) return;
    if (value) mSelected.add(row);
    else mSelected.remove(row);
}

qint64 InfiniteListBox::availableWidth() const {
    return CanvasListBox->width() + (mScrollbarVertical ? 0 : VScrollBar->width());
}

void InfiniteListBox::SetColumnsInfo(qint64 count, const QString& widths, const QString& names,
                                     const QString& sortNames, const QString& types, qint64 minPercentWidth) {
    mSortedColumn = -1;
    mColumnCount = count;
    mRecomputeWidth = false;
    mMinColumnWidth = minPercentWidth;
    mRowClicked = -1;

    // If a bar was not at 0, its valueChanged runs UpdateScroll right here, while mCol still holds
    // the previous columns.
    HScrollBar->setValue(0);
    VScrollBar->setValue(0);

    // SQLite allows at most 32767 columns; more would only be a caller's mistake.
    mColumnCount = std::clamp<qint64>(mColumnCount, 1, 32767);
    const size_t n = size_t(mColumnCount);
    // The three vectors get the same length, so one column index is valid in each of them.
    mCol.assign(n, ColumnInfo{});
    mColName.assign(n, QString());
    mColNameSort.assign(n, QString());

    const QStringList nameList = names.split(kNameSeparator);
    const QStringList sortList = sortNames.split(kNameSeparator);
    const QStringList widthList = widths.split(QLatin1Char(','));
    const QStringList typeList = types.split(QLatin1Char(','));
    const qint64 available = availableWidth();

    for (size_t i = 0; i < n; ++i) {
        mColName[i] = field(nameList, qsizetype(i));
        mColNameSort[i] = field(sortList, qsizetype(i));
        ColumnInfo& c = mCol[i];
        c.type = GridText::truncClamped(GridText::leadingNumber(field(typeList, qsizetype(i))),
                                        std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        c.hidden = false;
        QString w = field(widthList, qsizetype(i));
        if (w.isEmpty()) w = QStringLiteral("0");
        if (w == QLatin1String("0")) {
            // A placeholder: ComputeColumnWidths below replaces it with the share of the automatic
            // columns.
            c.width = -1;
            c.percent = 0;
        } else if (w.contains(QLatin1Char('%'))) {
            w.remove(w.indexOf(QLatin1Char('%')), 1);
            const double v = GridText::leadingNumber(w.trimmed());
            // With 496 pixels available and a minimum of 50, "25%" gives 124, while "5%" gives
            // 24.8, truncated to 24 and raised to 50.
            c.width = std::max(GridText::truncClamped(double(available) * v / 100.0, 0, kMaxColumnWidth),
                               std::clamp<qint64>(mMinColumnWidth, 0, kMaxColumnWidth));
            c.percent = v;
        } else {
            c.width = GridText::truncClamped(GridText::leadingNumber(w), 0, kMaxColumnWidth);
            c.percent = -1;
        }
    }

    // The order matters: the visible column range depends on the widths, so these are worked out
    // first.
    mRequestedWidth = ComputeColumnWidths();
    ComputeStartEndColumn();
    mSelected.clear();
    layoutPass();
}

// Splits what the fixed columns leave of the canvas evenly among the automatic ones. On a canvas
// of 480 with 100 fixed, two automatic columns get 190 each and the result is 480.
qint64 InfiniteListBox::ComputeColumnWidths() {
    qint64 fixedTotal = 0;
    qint64 automatic = 0;
    for (const ColumnInfo& c : mCol) {
        if (c.percent == -1) fixedTotal += c.width;
        else if (c.percent == 0) ++automatic;
    }
    // Also keeps the division below from having a zero divisor.
    if (automatic == 0) return fixedTotal;
    qint64 share = qint64(std::floor(double(CanvasListBox->width() - fixedTotal) / double(automatic)));
    // The minimum wins over fitting: with 400 of 480 fixed, three columns would get 26 each but
    // take 50, and the result of 550 exceeds the canvas. A negative share, when the fixed columns
    // alone are too wide, is raised the same way.
    share = std::clamp<qint64>(std::max(share, MinResizedColumnWidth), 0, kMaxColumnWidth);
    for (ColumnInfo& c : mCol)
        if (c.percent == 0) c.width = share;
    return fixedTotal + automatic * share;
}

#include "moc_InfiniteListBox.cpp"
