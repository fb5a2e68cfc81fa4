// Drawing of rows and sections. The list box paints nothing itself: the background step
// paints the selection highlight behind a selected item's row (the name is drawn white on
// it), the text step draws a section heading or an item row, and both then hand the cell to
// the owner's paint events. Fonts are sized in pixels, as the fixed row layout expects.

#include "controls/sourcelist/SourceList.h"

#include "platform/Draw.h"
#include "platform/VisibleText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace {
const Color kTriangle(0x81, 0x8F, 0x9D);
const Color kTriangleSelected(0xE5, 0xEE, 0xF7);
const Color kSectionText(0x51, 0x5F, 0x6E);
const Color kSectionLabel(0x72, 0x74, 0x81);

// Points are read from index 1 in x, y pairs, so element 0 is skipped: of seven elements, 1 and 2,
// 3 and 4, 5 and 6 make the corners.
void fillTriangle(QPainter& p, const std::vector<int>& points, const Color& c) {
    QPolygon polygon;
    for (size_t i = 1; i + 1 < points.size(); i += 2) polygon << QPoint(points[i], points[i + 1]);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(c.toQColor());
    p.drawPolygon(polygon);
    p.restore();
}

// Works on a copy of the painter's font, so a family set earlier by DrawEjectButton stays in force
// for the name.
void setText(QPainter& p, int pixelSize, bool bold) {
    QFont f = p.font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    p.setFont(f);
}

// One line at a baseline, shortened with an ellipsis past limit (no limit when limit < 0).
void drawLine(QPainter& p, const QString& text, int x, int baseline, const Color& c, int limit = -1) {
    const QString shown = limit < 0 ? text : p.fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, limit));
    Draw::textAtBaseline(p, shown, x, baseline, c);
}

// A selected row's badge is filled white, so white digits would vanish on it; their tone then
// follows style and focus, as the highlight does.
Color badgeDigitsColor(int style, bool selected, bool focused) {
    if (!selected) return Colors::White;
    switch (style) {
    case 0: return focused ? Color(0x1C, 0x58, 0xAE) : Color(0x84, 0x98, 0xB6);
    case 1: return focused ? Color(0x1C, 0x58, 0xAE) : Color(0x9B, 0x9B, 0x9B);
    case 2: return focused ? Color(0x82, 0x96, 0xB6) : Color(0x9C, 0x9C, 0x9C);
    default: return Colors::Black;  // a new picture's default colour
    }
}
}  // namespace

// Drawing and clickTriangleZone both start from this value, so they shift together. Level 2 gives
// 16 in styles 0 and 1 and 29 in style 2; the level check also keeps the table index in range.
int SourceList::indentOf(const SourceListItem& item) const {
    static const int kIndents[2][3] = {{0, 16, 32}, {15, 29, 45}};
    if (item.Level < 1 || item.Level > 3) return 0;
    if (Style == 0 || Style == 1) return kIndents[0][item.Level - 1];
    if (Style == 2) return kIndents[1][item.Level - 1];
    return 0;
}

// mHasFocus records the last focus event, while window and enabled state are asked afresh at each
// paint; one false answer is enough for the unfocused colours.
bool SourceList::isFocusedForDrawing() const {
    return isActiveWindow() && isEnabled() && mHasFocus;
}

// ---- paint handlers ----

bool SourceList::Event_CellBackgroundPaint(ListBoxCell& g, int row, int column) {
    if (Selected(row)) {
        const SourceListItemPtr item = ItemAtRowNumber(row);
        if (item && !item->Section) HighlightRow(g);
    }
    // Called after the highlight, so the owner can paint over it.
    if (CellBackgroundPaint) CellBackgroundPaint(g, row, column);
    return true;
}

bool SourceList::Event_CellTextPaint(ListBoxCell& g, int row, int column, int x, int y) {
    const SourceListItemPtr item = ItemAtRowNumber(row);
    if (!item) {
        // A row without an item ends here, before the owner's CellTextPaint is called.
        setError(2, QStringLiteral("CellTextPaint: item = nil."));
        return true;
    }
    if (item->Section) DrawSection(item, g, row);
    else DrawItem(item, g, row);
    if (CellTextPaint) CellTextPaint(g, row, column, x, y);
    return true;
}

void SourceList::HighlightRow(ListBoxCell& g) {
    const bool focused = isFocusedForDrawing();
    Color c = Colors::Black;
    switch (Style) {
    case 0: c = focused ? Color(0x5B, 0x92, 0xD5) : Color(0xB0, 0xBE, 0xD6); break;
    case 1: c = focused ? Color(0x5B, 0x92, 0xD5) : Color(0xC2, 0xC2, 0xC2); break;
    case 2: c = focused ? Color(0xAD, 0xBB, 0xD4) : Color(0xBE, 0xBE, 0xBE); break;
    default: break;
    }
    Draw::fillRect(g.painter, 0, 0, g.width, g.height, c);
}

// ---- rows ----

void SourceList::DrawItem(const SourceListItemPtr& item, ListBoxCell& g, int row) {
    QPainter& p = g.painter;
    const bool selected = Selected(row);
    const int indent = indentOf(*item);

    // Null entries in Children are not counted, so they alone bring no triangle.
    if (item->NumberOfChildren() > 0)
        fillTriangle(p, item->Expanded() ? ExpandedDisclosedTriangle(indent) : CollapsedDisclosedTriangle(indent),
                     selected ? kTriangleSelected : kTriangle);
    if (item->EjectButton()) DrawEjectButton(g, item, selected);
    // Badge and eject button share the right end of the row, and the eject button wins.
    if (item->TotalBadgeCount() > 0 && item->ShowBadge && !item->EjectButton()) DrawBadge(item, g, selected);
    if (item->Button) DrawCustomButton(g, item);

    // Has to follow the button and badge calls, which can leave another size or weight on the
    // painter.
    setText(p, 11, selected);
    if (!item->Icon.isNull()) p.drawPixmap(indent + 14, 2, item->Icon);

    const int W = controlWidth();
    const bool image = item->Button && !item->ButtonImage.isNull();
    const int imageWidth = image ? int(item->ButtonImage.deviceIndependentSize().width()) : 0;
    int limit = W - indent;
    // The name starts at indent + 35, so these reserves cover that start plus what stands on the
    // right. With W 200, indent 16, a badge 30 wide and no image, limit is 107: the name ends by
    // 158, left of the badge at 165.
    if (item->EjectButton()) limit = W - indent - imageWidth - 65;
    else if (item->ShowBadge) limit = W - indent - item->BadgeWidth() - (image ? imageWidth + 55 : 47);
    else if (image) limit = W - indent - imageWidth - 45;
    // Names come from the database: a bidirectional control in one shows as its escape.
    drawLine(p, Text::oneLineName(item->Name), indent + 35, 14, selected ? Colors::White : Colors::Black, limit);
}

void SourceList::DrawSection(const SourceListItemPtr& item, ListBoxCell& g, int row) {
    if (Style < 0 || Style > 2) return;
    QPainter& p = g.painter;
    // Set before measuring, since the baseline depends on this font: a height of 13 gives 15 in
    // style 0 and 14 in the others.
    setText(p, 11, true);
    const int textHeight = p.fontMetrics().height();
    int x = 1;
    int baseline = textHeight + 1;
    if (Style == 0) {
        baseline = textHeight + 2;
    } else if (item->Collapsible) {
        // Event_CellClick has its own left edges for this triangle's hit zone, 3 in style 1 and 9
        // in style 2, so a shift here needs one there.
        const int offset = Style == 1 ? 0 : 3;
        fillTriangle(p, item->Expanded() ? ExpandedDisclosedTriangle(offset) : CollapsedDisclosedTriangle(offset),
                     kTriangle);
        x = Style == 1 ? 15 : 18;
    } else {
        x = Style == 1 ? 1 : 7;
    }
    drawLine(p, item->Name, x, baseline, kSectionText);

    // Event_MouseMove repaints the row left and the row entered, which makes this label vanish and
    // appear.
    if (Style == 0 && item->Collapsible && ItemUnderMouse() == item) {
        setText(p, 10, true);
        const QString label = item->Expanded() ? QStringLiteral("Hide") : QStringLiteral("Show");
        const int labelX = g.width - int(p.fontMetrics().horizontalAdvance(label)) - 5;
        drawLine(p, label, labelX, p.fontMetrics().height() + 2, kSectionLabel);
    }
}

// ---- badge ----

void SourceList::DrawBadge(const SourceListItemPtr& item, ListBoxCell& g, bool selected) {
    // With an own count of 2 and children of 3 and 4, a collapsed node shows 9 and an expanded one
    // 2. BadgeWidth chooses between the same two numbers, so change both together.
    const qint64 count = item->Expanded() ? item->BadgeCount : item->TotalBadgeCount();
    if (count == 0) return;
    QPainter& p = g.painter;
    setText(p, 11, true);
    const int width = item->BadgeWidth();
    const int height = int(p.fontMetrics().height() + 1);
    if (width <= 0 || height <= 0) return;

    // The badge is a small picture of its own, at the screen's pixel density.
    const qreal dpr = std::max<qreal>(1.0, p.device() ? p.device()->devicePixelRatioF() : 1.0);
    // A badge of 30 by 14 at density 1.5 needs 45 by 21 device pixels; rounding up keeps a
    // fractional edge from being cut. The ratio set next lets the painter use the logical size.
    QImage picture(int(std::ceil(width * dpr)), int(std::ceil(height * dpr)), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    // A new QImage starts with uninitialised pixels, and the rounded corners leave some uncovered.
    picture.fill(Qt::transparent);
    {
        // The enclosing braces end this painter before the picture is drawn onto the row.
        QPainter pp(&picture);
        pp.setRenderHint(QPainter::Antialiasing, true);
        // A selected row's badge keeps a new picture's white.
        Draw::fillRoundRect(pp, 0, 0, width, height, 13, 13, selected ? Colors::White : item->BadgeColor());
        QFont digitsFont(QStringLiteral("Arial"));
        digitsFont.setBold(true);
        digitsFont.setPixelSize(11);
        pp.setFont(digitsFont);
        const QString digits = QString::number(count);
        // Centred by the digits' own width, as BadgeWidth measures in another font: width 30 and
        // digits 13.4 wide give 15 - 6.5 = 8.5.
        const double x = width / 2.0 - int(QFontMetricsF(digitsFont).horizontalAdvance(digits)) / 2.0;
        Draw::textAtBaseline(pp, digits, x, 11, badgeDigitsColor(Style, selected, isFocusedForDrawing()));
    }
    // A row height of 20 and a badge height of 14 put the top at 3. customButtonOffset relies on
    // the 5 pixel margin here.
    p.drawImage(QPointF(g.width - width - 5, g.height / 2.0 - height / 2.0), picture);
}
