// The grid's drawing: the header band with its dividers and sort mark, the row slots with
// their stripes, selection band, separators and the cells the owner answers through
// GetData, and the two corner boxes beside the scroll bars. Nothing of a paint is kept
// except the divider list mXDivider, which the mouse reads.

#include "controls/grid/InfiniteListBox.h"

#include "controls/chrome/ChromeStyle.h"
#include "controls/grid/GridCanvas.h"
#include "controls/grid/GridText.h"
#include "controls/grid/GridWrap.h"
#include "platform/Draw.h"
#include "platform/VisibleText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

using GridText::toInt;

namespace {
constexpr Color kSelectionActive{0x5B, 0x92, 0xD5};
constexpr Color kSelectionInactive{0xC2, 0xC2, 0xC2};
constexpr Color kDividerDark{0xA5, 0xA4, 0xA5};
constexpr Color kDividerLight{0xF2, 0xF3, 0xF2};
constexpr Color kSortTop{0xC4, 0xCF, 0xDB};
constexpr Color kSortBottom{0x81, 0x93, 0xAE};
constexpr Color kSortMark{0x33, 0x37, 0x3C};
constexpr Color kTitle{0x3C, 0x3C, 0x3C};
constexpr Color kHeaderLine{0xC3, 0xC3, 0xC3};
constexpr Color kCornerFill{0xF3, 0xF3, 0xF3};
constexpr Color kCornerEdge{0xC3, 0xC3, 0xC3};
constexpr Color kTopBoxTop{0xDB, 0xDB, 0xDB};
constexpr Color kTopBoxBottom{0xBB, 0xBB, 0xBB};
}  // namespace

bool InfiniteListBox::canvasActive() const {
    return CanvasListBox->isActiveWindow();
}

void InfiniteListBox::CanvasListBox_Paint(QPainter& g) {
    checkLayoutAtPaint();
    DrawHeader(g);
    DrawContent(g);
}

void InfiniteListBox::HighlightRow(QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h) {
    const bool active = canvasActive() && CanvasListBox->isEnabled();
    Draw::fillRect(g, toInt(x), toInt(y), toInt(w), toInt(h), active ? kSelectionActive : kSelectionInactive);
}

void InfiniteListBox::DrawContent(QPainter& g) {
    const qint64 W = CanvasListBox->width(), H = CanvasListBox->height();
    const qint64 first = VScrollBar->value();
    const qint64 lastSlot = (H - mHeaderHeight) / mRowHeight;
    const QFont plain = GridText::controlFont(TextFont, TextSize, false);
    const QFont bold = GridText::controlFont(TextFont, TextSize, true);
    // What was measured in another font is of no use in this one.
    if (!mPlainWrap || mPlainWrap->font() != plain) mPlainWrap = std::make_unique<GridText::WrapCache>(plain);
    if (!mBoldWrap || mBoldWrap->font() != bold) mBoldWrap = std::make_unique<GridText::WrapCache>(bold);
    const qint64 lastColumn = std::min(mEndColumn, qint64(mCol.size()) - 1);
    QImage picture;  // one slot for the whole paint, emptied after each picture drawn

    for (qint64 i = 0; i <= lastSlot; ++i) {
        const qint64 y = mHeaderHeight + i * mRowHeight;
        const qint64 r = first + i;
        const bool sel = selected(r);
        if (mRowCount >= 1 && sel) HighlightRow(g, 0, y, W, mRowHeight - 1);
        else Draw::fillRect(g, 0, toInt(y), toInt(W), toInt(mRowHeight), i % 2 == 0 ? EvenRowColor : OddRowColor);
        if (mRowCount < 1 || r >= mRowCount) continue;

        qint64 x = mSavedX;
        for (qint64 j = std::max<qint64>(mStartColumn, 0); j <= lastColumn; ++j) {
            const ColumnInfo& c = mCol[size_t(j)];
            if (c.hidden) continue;
            const qint64 left = x - mOriginX;
            x += c.width;
            const qint64 right = x - mOriginX;
            if (VerticalSeparators && right >= -1)
                Draw::line(g, toInt(right), toInt(y), toInt(right), toInt(y + mRowHeight), BorderDarkColor);

            QString text;
            Color colour(0, 0, 0);
            qint64 dx = 0, dy = 0;
            const bool isPicture = GetData ? GetData(r, j, c.type, text, colour, dx, dy, picture) : false;
            const double x0 = double(left + 4 + dx);
            if (isPicture) {
                if (!picture.isNull()) g.drawImage(QPointF(x0, double(y + dy)), picture);
                picture = QImage();
            } else if (!text.isEmpty()) {
                g.setFont(sel ? bold : plain);
                g.setPen((sel ? Colors::White : colour).toQColor());
                const double room = double(c.width - 8);
                if (const auto number = shownNumber(r, j, text, sel ? *mBoldWrap : *mPlainWrap, room)) {
                    // A number is one line, whole or marked as shortened: never wrapped away.
                    if (room > 0 && !number->isEmpty()) g.drawText(QPointF(x0, double(y + 16 + dy)), *number);
                } else {
                    GridText::drawWrapped(g, sel ? *mBoldWrap : *mPlainWrap, text, x0, double(y + 16 + dy), room,
                                          double(std::min(y + mRowHeight, H)));
                }
            }
        }
    }
}

std::optional<QString> InfiniteListBox::shownNumber(qint64 row, qint64 column, const QString& text,
                                                   GridText::WrapCache& widths, double room) const {
    if (!NumberAt || !GridText::mayBeNumber(text)) return std::nullopt;
    // The characters' kept widths first, as the wrapping itself decides: a text they fit in
    // stays on one line, and nothing is measured anew for it.
    double sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) sum += widths.width(text, i, 1);
    if (sum <= room) return std::nullopt;
    const QFontMetricsF fm(widths.font());
    if (fm.horizontalAdvance(text) <= room) return std::nullopt;
    const GridText::NumberKind kind = NumberAt(row, column);
    if (kind == GridText::NumberKind::None) return std::nullopt;
    return GridText::fittedNumber(text, kind, room, fm);
}

void InfiniteListBox::DrawHeader(QPainter& g) {
    if (mHeaderHeight == 0) return;
    mXDivider.clear();
    const QFont font = GridText::controlFont(TextFont, TextSize, true);
    g.setFont(font);
    const QFontMetricsF fm(font);
    const qint64 H = mHeaderHeight;

    // Every column has its heading, a lone one included (a one-column result names its column).
    const bool active = canvasActive();
    const qint64 lastColumn = std::min(mEndColumn, qint64(mCol.size()) - 1);
    qint64 x = mSavedX;
    for (qint64 j = std::max<qint64>(mStartColumn, 0); j <= lastColumn; ++j) {
        const ColumnInfo& c = mCol[size_t(j)];
        if (c.hidden || c.width == 0) continue;
        x += c.width;
        const int R = toInt(x - mOriginX);
        const int L = toInt(x - mOriginX - c.width);
        Draw::line(g, R, 0, R, toInt(H - 1), kDividerDark);
        Draw::line(g, R + 1, 0, R + 1, toInt(H - 1), kDividerLight);
        mXDivider += QString::number(R) + QLatin1Char(',');

        const bool mark = j == mSortedColumn && active;
        if (mark) {
            Gradient(g, L + 1, 0, c.width - 1, H, kSortTop, kSortBottom, kSortTop);
            const QPolygon triangle = mAscOrder ? QPolygon({QPoint(R - 13, 6), QPoint(R - 9, 13), QPoint(R - 5, 6)})
                                                : QPolygon({QPoint(R - 13, 13), QPoint(R - 9, 6), QPoint(R - 5, 13)});
            g.save();
            g.setRenderHint(QPainter::Antialiasing, false);
            g.setPen(kSortMark.toQColor());
            g.setBrush(kSortMark.toQColor());
            g.drawPolygon(triangle);
            g.restore();
        }

        // A name from the database may hold line breaks or direction controls: shown as escapes.
        const QString title = Text::oneLineName(mColName[size_t(j)]);
        const qint64 room = c.width - (mark ? 6 : 0) - 10;
        if (!title.isEmpty() && room > 0) {
            const QString shown = fm.elidedText(title, Qt::ElideRight, qreal(room));
            Draw::textAtBaseline(g, shown, L + 5, double(H - 4), Colors::White);
            Draw::textAtBaseline(g, shown, L + 5, double(H - 5), kTitle);
        }
    }
    Draw::line(g, 0, toInt(H), CanvasListBox->width(), toInt(H), kHeaderLine);
}

void InfiniteListBox::Gradient(QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h, Color c1, Color c2, Color c3) {
    // Every pixel a fill in c1 would cover is painted over by the opaque gradient rows.
    ChromeStyle::verticalGradient(g, x, y, w, h, c1, c2, c3);
}

void InfiniteListBox::ScrollIntersectionBox_Paint(QPainter& g) {
    const int W = ScrollIntersectionBox->width(), H = ScrollIntersectionBox->height();
    Draw::fillRect(g, 0, 0, W, H, kCornerFill);
    Draw::rectOutline(g, 0, 0, W, H, kCornerEdge);
}

void InfiniteListBox::ScrollTopBox_Paint(QPainter& g) {
    if (!isVisible() || mHeaderHeight == 0) return;
    Gradient(g, 0, 0, ScrollTopBox->width(), mHeaderHeight, kTopBoxTop, kTopBoxBottom, kTopBoxTop);
    Draw::line(g, 1, 0, 1, ScrollTopBox->height(), BorderLightColor);
}
