/*
 * Draws dump lines straight from the held bytes, with the vertical scroll bar's value as the first
 * line, so no separate scroll position is stored. mSize fixes how many lines exist and mBytes how
 * many can be formatted; while they differ, painting or copying past the held bytes leads to
 * askForRest. Selection is a pair of line numbers, mAnchor and mEnd, in either order. Whatever
 * changes the size, the font or the viewport must go through updateScrollBars, or the scroll range
 * goes stale.
 */
#include "controls/popover/HexView.h"

#include "controls/popover/HexDump.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <limits>

namespace {
constexpr int kMargin = 4;
}

// At least one byte a line, because linesHere divides by mPerLine.
HexView::HexView(int perLine, QWidget* parent) : QAbstractScrollArea(parent), mPerLine(std::max(1, perLine)) {
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    viewport()->setPalette(pal);
    // paintEvent fills the background itself.
    viewport()->setAutoFillBackground(false);
    updateScrollBars();
}

void HexView::setBytes(const QByteArray& bytes, qint64 size) {
    mBytes = bytes;
    // The default size of -1 loses to bytes.size(), which makes the value whole and partial()
    // false.
    mSize = std::max<qint64>(size, bytes.size());
    mRestAsked = false;
    mAnchor = mEnd = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

void HexView::setRest(const QByteArray& whole) {
    mBytes = whole;
    mSize = whole.size();
    mRestAsked = false;
    const qint64 last = lineCount() - 1;
    // The whole value may be shorter than announced; a selection reaching past its last line is
    // dropped, not cut.
    if (mAnchor > last || mEnd > last) mAnchor = mEnd = -1;
    updateScrollBars();
    viewport()->update();
}

qint64 HexView::lineCount() const { return HexDump::lineCount(mSize, mPerLine); }

// Rounds down while partial, since the part may end in the middle of a line: 20 bytes at 8 a line
// count as 2 lines, and the 4 left over wait for the rest.
qint64 HexView::linesHere() const { return partial() ? mBytes.size() / mPerLine : lineCount(); }

QString HexView::lineText(qint64 line) const {
    return line < linesHere() ? HexDump::line(mBytes, line, mPerLine) : QString();
}

QString HexView::text(qint64 first, qint64 count) const {
    QString out;
    const qint64 here = linesHere();
    // With 2 lines here of 10, first 1 and count 4 give one dump line here and three empty ones
    // below. When first lies past the held lines the count goes negative and nothing is appended.
    HexDump::appendLines(out, mBytes, first, std::min(count, here - first), mPerLine);
    // Lines still to come read as empty lines.
    for (qint64 line = std::max(first, here); line < std::min(first + count, lineCount()); ++line) out += u'\n';
    return out;
}

void HexView::askForRest() {
    // Several paints can queue this call before the first one runs; the flag makes the later ones
    // return.
    if (!partial() || mRestAsked || !NeedRest) return;
    // Set before the call, because the owner may answer inside it and setRest clears the flag.
    mRestAsked = true;
    NeedRest();
}

int HexView::lineHeight() const { return std::max(1, fontMetrics().height()); }

qint64 HexView::firstVisibleLine() const { return verticalScrollBar()->value(); }

// Rounds up to count a cut last line: a height of 100 with lines of 15 gives 7.
int HexView::visibleLineCount() const { return (viewport()->height() + lineHeight() - 1) / lineHeight(); }

void HexView::scrollToLine(qint64 line) {
    // Clamped in 64 bits before narrowing, so a huge line number cannot wrap.
    verticalScrollBar()->setValue(int(std::clamp<qint64>(line, 0, verticalScrollBar()->maximum())));
}

qint64 HexView::lineAt(int y) const {
    return std::clamp<qint64>(firstVisibleLine() + y / lineHeight(), 0, std::max<qint64>(lineCount() - 1, 0));
}

qint64 HexView::selectionFirst() const { return mAnchor < 0 ? -1 : std::min(mAnchor, mEnd); }
qint64 HexView::selectionLast() const { return mAnchor < 0 ? -1 : std::max(mAnchor, mEnd); }

void HexView::selectLines(qint64 from, qint64 to) {
    const qint64 last = lineCount() - 1;
    // An empty view or a negative start clears the selection; otherwise both ends are brought
    // within the existing lines.
    if (last < 0 || from < 0) {
        mAnchor = mEnd = -1;
    } else {
        mAnchor = std::min(from, last);
        mEnd = std::clamp<qint64>(to, 0, last);
    }
    viewport()->update();
}

QString HexView::selectedText() const {
    if (mAnchor < 0) return QString();
    // The cap counts from the top of the selection, whichever way it was dragged.
    return text(selectionFirst(), std::min(selectionLast() - selectionFirst() + 1, kCopyLines));
}

void HexView::updateScrollBars() {
    // A line of n bytes is 6 + 2 + 3n + 1 + n characters.
    const int lineWidth = fontMetrics().horizontalAdvance(QString(9 + 4 * mPerLine, u'0')) + 2 * kMargin;
    // Rounds down, unlike visibleLineCount, so the last line can be scrolled fully into view: 100
    // lines with 6 whole rows give a top of 94.
    const int rows = std::max(1, viewport()->height() / lineHeight());
    const qint64 lines = lineCount();
    const qint64 top = std::max<qint64>(0, lines - rows);
    // Scroll bars hold an int, so the 64-bit top is capped.
    verticalScrollBar()->setRange(0, int(std::min<qint64>(top, std::numeric_limits<int>::max())));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, std::max(0, lineWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

void HexView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = viewport()->palette();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
    p.setFont(font());
    const int h = lineHeight(), ascent = fontMetrics().ascent();
    // Scrolling right moves the text left by that many pixels; the highlight still spans the full
    // width.
    const int x = kMargin - horizontalScrollBar()->value();
    const qint64 first = firstVisibleLine(), lines = lineCount();
    const qint64 from = selectionFirst(), to = selectionLast();
    for (int row = 0, y = 0; y < viewport()->height() && first + row < lines; ++row, y += h) {
        const qint64 line = first + row;
        const bool selected = line >= from && line <= to && from >= 0;
        if (selected) p.fillRect(0, y, viewport()->width(), h, pal.color(QPalette::Highlight));
        p.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        p.drawText(x, y + ascent, lineText(line));
    }
    // A line of the rest in sight: asked for once the paint is over.
    if (partial() && !mRestAsked && first + visibleLineCount() > linesHere())
        QMetaObject::invokeMethod(this, [this] { askForRest(); }, Qt::QueuedConnection);
}

void HexView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void HexView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // Line height and line width both come from the font, so the ranges must be worked out again.
    if (event->type() == QEvent::FontChange) {
        updateScrollBars();
        viewport()->update();
    }
}

void HexView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        if (mAnchor >= 0 && selectionLast() >= linesHere()) askForRest();  // the lines copied, not empty ones
        // The anchor is tested again because an owner answering at once runs setRest, which can
        // drop the selection. If the rest comes later, this copy has empty lines for the missing
        // part.
        if (mAnchor >= 0) QApplication::clipboard()->setText(selectedText());
        event->accept();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectLines(0, lineCount() - 1);
        event->accept();
        return;
    }
    switch (event->key()) {
    // Home and End are handled here because the base class does not scroll on them.
    case Qt::Key_Home: verticalScrollBar()->setValue(0); break;
    case Qt::Key_End: verticalScrollBar()->setValue(verticalScrollBar()->maximum()); break;
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Left: case Qt::Key_Right:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default:
        event->ignore();  // Return, Escape, Tab and the rest belong to the parent
        return;
    }
    event->accept();
}

void HexView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || lineCount() == 0) return QAbstractScrollArea::mousePressEvent(event);
    const qint64 line = lineAt(int(event->position().y()));
    if ((event->modifiers() & Qt::ShiftModifier) && mAnchor >= 0) selectLines(mAnchor, line);
    else selectLines(line, line);
}

void HexView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || mAnchor < 0) return QAbstractScrollArea::mouseMoveEvent(event);
    const int y = int(event->position().y());
    // Dragging past an edge scrolls on.
    if (y < 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    else if (y >= viewport()->height()) verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    // Read after the scroll step, with y held inside the viewport, so the selection grows to the
    // line just revealed at the edge.
    selectLines(mAnchor, lineAt(std::clamp(y, 0, viewport()->height() - 1)));
}

// Repaints the whole viewport, since paintEvent takes both offsets from the scroll bars.
void HexView::scrollContentsBy(int, int) { viewport()->update(); }
