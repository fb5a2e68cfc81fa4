/*
 * Draws headings whose positions are added up from the list's column widths. SetHeader stores the
 * names and the list, and each paint asks columnWidth for the current sizes, so no width is
 * cached. The list is held by a QPointer, which turns null if the list is destroyed.
 */
#include "controls/chrome/HeaderListBox.h"

#include "controls/chrome/ChromeStyle.h"
#include "platform/Draw.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <QTreeView>

void HeaderListBox::Reset(bool repaintNow) {
    mList = nullptr;
    mNames.clear();
    if (repaintNow) repaint();
}

void HeaderListBox::SetHeader(const QString& names, QAbstractItemView* list) {
    // Clears without painting, so that the single repaint below shows the finished state.
    Reset(false);
    // Empty fields are kept: "a,,b" gives three headings, and the blank one still takes up its
    // column.
    mNames = names.split(u',');
    mList = list;
    repaint();
}

int HeaderListBox::columnWidth(int i) const {
    if (!mList || i < 0) return -1;
    if (auto* tree = qobject_cast<QTreeView*>(mList.data())) {
        const QHeaderView* header = tree->header();
        return i < header->count() ? header->sectionSize(i) : -1;
    }
    if (auto* table = qobject_cast<QTableView*>(mList.data())) {
        const QHeaderView* header = table->horizontalHeader();
        return i < header->count() ? header->sectionSize(i) : -1;
    }
    // A single-column list: its one column spans the visible width.
    return i == 0 ? mList->viewport()->width() : -1;
}

void HeaderListBox::Event_Open() {
    if (Open) Open();
}

void HeaderListBox::Event_Paint(QPainter& g) {
    const int W = width(), h = height();
    g.setFont(ChromeStyle::smallSystemFont());
    int x = 6;
    for (int i = 0; i < mNames.size(); ++i) {
        // The white copy one pixel lower goes first, so the dark text lies over it and looks
        // embossed.
        Draw::textAtBaseline(g, mNames[i], x, 16, Colors::White);
        Draw::textAtBaseline(g, mNames[i], x, 15, Color(0x3C, 0x3C, 0x3C));
        const int w = columnWidth(i);
        if (w < 0) {
            x += 4;
            continue;
        }
        if (i < mNames.size() - 1) {
            // x includes the 6 pixel inset: after a first column of 100 the dark line is at 102,
            // the light one at 103 and the next heading at 106.
            Draw::line(g, x + w - 4, h - 22, x + w - 4, h, Color(0xA5, 0xA4, 0xA5));
            Draw::line(g, x + w - 3, h - 21, x + w - 3, h - 1, Color(0xF2, 0xF3, 0xF2));
        }
        x += w;
    }
    Draw::rectOutline(g, 0, 0, W, h, Color(0xA0, 0xA5, 0xAA));
}
