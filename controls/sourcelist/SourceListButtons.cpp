// Row buttons, hit testing and hover: the eject and custom buttons, what a click inside a row
// means, and the pointer and focus handlers. Zones are measured from W, the width rows get,
// so that they lie on the buttons as drawn also while a scroll bar shows.

#include "controls/sourcelist/SourceList.h"

#include "platform/Draw.h"

#include <QPainter>
#include <QPainterPath>

namespace {
int pictureWidth(const QPixmap& p) { return int(p.deviceIndependentSize().width()); }

// Distance of the custom button's right edge from the right edge of the row.
int customButtonOffset(const SourceListItem& item) {
    if (item.EjectButton()) return 26;
    if (item.BadgeCount > 0 && item.ShowBadge) return item.BadgeWidth() + 10;
    return 5;
}

// The eject symbol as shapes (a triangle over a bar), centred on (cx, cy) and w wide, so it
// looks the same whatever fonts are installed.
void drawEjectGlyph(QPainter& p, double cx, double cy, double w, const Color& c) {
    const double triangleHeight = w * 0.5;
    const double gap = w * 0.15;
    const double bar = w * 0.2;
    const double top = cy - (triangleHeight + gap + bar) / 2.0;
    QPainterPath triangle;
    triangle.moveTo(cx - w / 2.0, top + triangleHeight);
    triangle.lineTo(cx + w / 2.0, top + triangleHeight);
    triangle.lineTo(cx, top);
    triangle.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(triangle, c.toQColor());
    p.fillRect(QRectF(cx - w / 2.0, top + triangleHeight + gap, w, bar), c.toQColor());
    p.restore();
}
}  // namespace

// ---- drawing ----

void SourceList::DrawEjectButton(ListBoxCell& g, const SourceListItemPtr& item, bool selected) {
    QPainter& p = g.painter;
    QFont font = p.font();
    font.setFamily(QStringLiteral("Lucida Grande"));  // stays for the name, as on every eject row
    if (Style >= 0 && Style <= 2) font.setPixelSize(Style == 0 ? 12 : 14);
    p.setFont(font);
    if (Style < 0 || Style > 2) return;

    const int W = controlWidth();
    const bool hovered = ItemUnderMouse() == item && W - 20 < mMouseX && mMouseX < W - 7;
    struct Look {
        bool circle;
        Color circleColor, glyphColor;
    };
    Look look;
    if (Style == 0) {
        if (!selected) look = {true, hovered ? Color(0x64, 0x82, 0xA0) : Color(0x99, 0xAA, 0xC5), Colors::White};
        else look = hovered ? Look{true, Color(0x1C, 0x58, 0xAE), Colors::White}
                            : Look{true, Colors::White, Color(0x1C, 0x58, 0xAE)};
        if (look.circle) Draw::fillOval(p, g.width - 21, 3, 14, 14, look.circleColor);
        drawEjectGlyph(p, g.width - 14, 10, 8, look.glyphColor);
    } else {
        if (hovered)
            look = {true, selected ? Color(0x36, 0x5A, 0x7C) : Color(0x7F, 0x82, 0x85), Colors::White};
        else look = {false, Color(), selected ? Color(0xD3, 0xE3, 0xF2) : Color(0x4D, 0x4F, 0x51)};
        if (look.circle) Draw::fillOval(p, g.width - 22, 1, 18, 18, look.circleColor);
        drawEjectGlyph(p, g.width - 13, 10, 10, look.glyphColor);
    }
}

void SourceList::DrawCustomButton(ListBoxCell& g, const SourceListItemPtr& item) {
    if (item->ButtonImage.isNull()) return;
    const int offset = customButtonOffset(*item);
    const int W = controlWidth();
    const int imageWidth = pictureWidth(item->ButtonImage);
    const bool hovered = !item->ButtonHoverImage.isNull() && ItemUnderMouse() == item &&
                         W - imageWidth - offset < mMouseX && mMouseX < W - offset;
    const QPixmap& picture = hovered ? item->ButtonHoverImage : item->ButtonImage;
    g.painter.drawPixmap(g.width - pictureWidth(picture) - offset, 2, picture);
}

// ---- clicks ----

void SourceList::clearRowSelection(int row) {
    setSelected(row, false);
    InvalidateCell(row, 0);
}

void SourceList::toggleRow(int row, const SourceListItemPtr& item) {
    if (item->Expanded()) CollapseItemAtRow(row);
    else ExpandItemAtRow(row);
}

// A click on a triangle toggles its row; one left of the triangle only deselects. Both
// answer true; any other click goes on. The owner hears NoSelection when the list is left
// without a selection, once: a selected node that the toggle hid was reported by the rebuild.
bool SourceList::clickTriangleZone(const SourceListItemPtr& item, int row, int x, int y, int left) {
    const bool inZone = left <= x && x <= left + 8 && 6 <= y && y <= 14;
    const int indent = indentOf(*item);
    const bool selectedBefore = ListIndex() != -1;
    if (inZone && !IsContextualClick()) toggleRow(row, item);
    else if (x > indent) return false;
    const bool reported = selectedBefore && ListIndex() == -1;
    clearRowSelection(row);
    if (ListIndex() == -1 && !reported && NoSelection) NoSelection();
    return true;
}

bool SourceList::clickCustomButton(const SourceListItemPtr& item, int row, int x) {
    if (!item->Button || item->ButtonImage.isNull() || !item->ButtonActive || IsContextualClick()) return false;
    const int W = controlWidth();
    const int offset = customButtonOffset(*item);
    if (!(W - pictureWidth(item->ButtonImage) - offset < x && x < W - offset)) return false;
    if (ClickedButton) ClickedButton(item);
    if (ClickedButtonTriggerASelectedItem) {
        if (SelectedItem) SelectedItem(item);
    } else {
        clearRowSelection(row);
    }
    return true;
}

bool SourceList::Event_CellClick(int row, int column, int x, int y) {
    const SourceListItemPtr item = ItemAtRowNumber(row);
    if (!item) {
        if (NoSelection) NoSelection();
        return false;
    }
    LastItemClicked = item;
    const int W = controlWidth();
    const bool contextual = IsContextualClick();

    if (item->Section && item->Collapsible) {
        if (Style == 0) {
            // The place of the "Show"/"Hide" label, whether or not it shows now.
            if (W - 32 < x && x < W - 5 && !contextual) {
                if (item->Expanded()) CollapseSection(item->Name);
                else ExpandSection(item->Name);
            }
        } else if (Style == 1 || Style == 2) {
            if (clickTriangleZone(item, row, x, y, Style == 1 ? 3 : 9)) return true;
        }
    } else if (item->Collapsible && !item->Section) {
        if (clickTriangleZone(item, row, x, y, indentOf(*item) + 3)) return true;
    }

    if (item->EjectButton() && W - 21 < x && x < W - 5 && !contextual) {
        if (ClickedEjectButton) ClickedEjectButton(item);
        clearRowSelection(row);
        return true;
    }
    if (clickCustomButton(item, row, x)) return true;

    if (!contextual) {
        if (!item->Section && SelectedItem) SelectedItem(item);
        return false;
    }
    if (ContextualClickedItem) ContextualClickedItem(item);
    setSelected(row, false);
    setListIndex(-1);
    InvalidateCell(row, 0);
    return true;
}

// ---- pointer and focus ----

void SourceList::Event_MouseMove(int x, int y) {
    mMouseX = x;
    mMouseY = y;
    const int row = rowAt(y);  // counted with the scroll offset
    if (row >= 0 && row <= ListCount() - 1) {
        if (mLastRowInvalidated <= ListCount() - 1) InvalidateCell(mLastRowInvalidated, 0);
        InvalidateCell(row, 0);
        mLastRowInvalidated = row;
    }
    if (MouseMove) MouseMove(x, y);
}

void SourceList::Event_MouseEnter() {
    InvalidateCell(RowNumberOfItem(ItemUnderMouse()), 0);
    if (MouseEnter) MouseEnter();
}

void SourceList::Event_MouseExit() {
    InvalidateCell(RowNumberOfItem(ItemUnderMouse()), 0);
    mMouseX = -1;
    mMouseY = -1;
    if (MouseExit) MouseExit();
}

void SourceList::Event_GotFocus() {
    mHasFocus = true;
    InvalidateCell(-1, 0);
    if (GotFocus) GotFocus();
}

void SourceList::Event_LostFocus() {
    mHasFocus = false;
    InvalidateCell(-1, 0);
    if (LostFocus) LostFocus();
}
