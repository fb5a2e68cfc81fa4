// The source list in its named states: the three styles, selection with and without focus,
// badges, eject and custom buttons, hover, a scrolled list and a drag in progress.

#include "Gallery.h"

#include "controls/sourcelist/SourceList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {
// A 16 x 16 icon drawn at twice the density, so it stays sharp at both ratios.
QPixmap icon(QColor c, bool grid) {
    QPixmap p(32, 32);
    // Set before the painter opens, so all drawing below is in units of the 16 x 16 icon: one unit
    // covers two pixels.
    p.setDevicePixelRatio(2);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(c.darker(140), 1));
    g.setBrush(c.lighter(grid ? 170 : 130));
    // The half units keep the outline sharp. A pen 1 wide centred on 1.5 covers 1 to 2, which is
    // exactly two whole pixels.
    g.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
    if (grid) {
        g.fillRect(QRectF(1.5, 2.5, 13, 3), c);
        g.drawLine(QPointF(1.5, 9), QPointF(14.5, 9));
        g.drawLine(QPointF(6, 5.5), QPointF(6, 13.5));
        g.drawLine(QPointF(10, 5.5), QPointF(10, 13.5));
    }
    return p;
}

// Draws a ring of 12 x 12 units: a coloured disc 10 wide with a white one 4 wide on it, both
// centred on 6 (1 + 5 and 4 + 2). The colour is all that differs between the normal and the hover
// image.
QPixmap gearButton(QColor c) {
    QPixmap p(24, 24);
    p.setDevicePixelRatio(2);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(c);
    g.drawEllipse(QRectF(1, 1, 10, 10));
    g.setBrush(Qt::white);
    g.drawEllipse(QRectF(4, 4, 4, 4));
    return p;
}

// The table flag only picks the icon. Columns, views and attached files pass false, and a badge of
// 0 is the default for items without a count.
SourceListItemPtr item(const QString& name, bool table = true, qint64 badge = 0) {
    auto n = std::make_shared<SourceListItem>();
    n->Name = name;
    n->Icon = table ? icon(QColor(0x3A, 0x6E, 0xB5), true) : icon(QColor(0x9A, 0x6A, 0x2A), false);
    n->BadgeCount = badge;
    return n;
}

// The main window's Design panel, roughly: tables with columns, views, a fixed section.
void fill(SourceList* list) {
    // All appending is done between this call and the closing one with false, so new entries
    // belong inside the pair.
    list->SetSetupPhase(true);
    list->AppendSection(QStringLiteral("Tables"), true, true);
    list->AppendSection(QStringLiteral("Views"), true, true);
    list->AppendSection(QStringLiteral("Attached"), false, true);
    auto customers = item(QStringLiteral("customers"), true, 1250);
    list->AppendItem(customers, QStringLiteral("Tables"));
    list->AppendItem(item(QStringLiteral("id"), false), QStringLiteral("Tables"), 0);
    list->AppendItem(item(QStringLiteral("name"), false), QStringLiteral("Tables"), 0);
    list->AppendItem(item(QStringLiteral("invoices"), true, 87), QStringLiteral("Tables"));
    list->AppendItem(item(QStringLiteral("a_table_with_a_rather_long_name_indeed"), true, 3), QStringLiteral("Tables"));
    list->AppendItem(item(QStringLiteral("products")), QStringLiteral("Tables"));
    list->AppendItem(item(QStringLiteral("open_invoices"), false), QStringLiteral("Views"));
    auto attached = item(QStringLiteral("archive.sqlite"), false);
    attached->setEjectButton(true);
    list->AppendItem(attached, QStringLiteral("Attached"));
    auto withButton = item(QStringLiteral("notes"), false, 4);
    withButton->Button = true;
    withButton->ButtonImage = gearButton(QColor(0x80, 0x80, 0x80));
    withButton->ButtonHoverImage = gearButton(QColor(0x30, 0x60, 0xC0));
    list->AppendItem(withButton, QStringLiteral("Attached"));
    // The states below count on this. With customers open, the rows are Tables 0, customers 1, id
    // 2, name 3, invoices 4, the long name 5, products 6, Views 7, open_invoices 8, Attached 9,
    // archive.sqlite 10 and notes 11. Closed, everything after customers would move up by two and
    // the pointer positions would miss.
    customers->setExpanded(true);
    list->SetSetupPhase(false);
}

// Sends a move with no button held straight to the viewport, where a scroll area gets its mouse
// events, so the real pointer plays no part. Callers reckon with rows of 20 pixels: 10 * 20 + 10 =
// 210 is the middle of row 10, archive.sqlite.
void pointAt(SourceList* list, QPoint p) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
}

void press(SourceList* list, QPoint p, QEvent::Type type, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(p), QPointF(p), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &e);
}

// Style and size are set before the list opens, and it is filled after that. The extra step comes
// last because it addresses rows that must already exist. It may be empty, and calling an empty
// std::function throws, hence the test.
SourceList* make(QWidget* host, int style, const std::function<void(SourceList*)>& then = {}) {
    auto* list = new SourceList(host);
    list->Style = style;
    list->resize(220, 260);
    list->open();
    fill(list);
    if (then) then(list);
    return list;
}

// Makes the host window active once shown, for the focused look.
void activateLater(QWidget* host) {
    // Waits for the event loop because the host is not yet shown while its state is being built.
    // With host as context, the call is dropped if the host is deleted first.
    QTimer::singleShot(0, host, [host] { QApplication::setActiveWindow(host->window()); });
}

GalleryRegistration sourceListPages("SourceList", [] {
    const QSize size(220, 260);
    return std::vector<GalleryState>{
        {"style0", size, [](QWidget* h) { return make(h, 0); }},
        {"style1", size, [](QWidget* h) { return make(h, 1); }},
        {"style2", size, [](QWidget* h) { return make(h, 2); }},
        {"style1_selected_focused", size,
         [](QWidget* h) {
             activateLater(h);
             return make(h, 1, [](SourceList* l) { l->setListIndex(4); });
         }},
        {"style1_selected_unfocused", size,
         [](QWidget* h) {
             return make(h, 1, [](SourceList* l) {
                 l->setListIndex(4);
                 // A disabled widget cannot hold the keyboard focus, so the selection is drawn
                 // unfocused whichever window is active.
                 l->setEnabled(false);
             });
         }},
        {"style0_selected_badge", size,
         [](QWidget* h) {
             activateLater(h);
             // Row 1 is customers, whose badge shows 1250.
             return make(h, 0, [](SourceList* l) { l->setListIndex(1); });
         }},
        {"style0_section_hover_label", size,
         [](QWidget* h) { return make(h, 0, [](SourceList* l) { pointAt(l, QPoint(60, 10)); }); }},
        {"style1_eject_hover", size,
         [](QWidget* h) { return make(h, 1, [](SourceList* l) { pointAt(l, QPoint(220 - 13, 10 * 20 + 10)); }); }},
        {"style0_eject_hover", size,
         [](QWidget* h) { return make(h, 0, [](SourceList* l) { pointAt(l, QPoint(220 - 13, 10 * 20 + 10)); }); }},
        {"style1_button_hover", size,
         [](QWidget* h) {
             return make(h, 1, [](SourceList* l) {
                 // The button on row 11, notes, sits to the left of the badge, so its position
                 // depends on the badge's width. With a badge 20 wide, the point would be x = 220
                 // - 20 - 16 = 184 and y = 228.
                 const int bw = l->ItemAtRowNumber(11)->BadgeWidth();
                 pointAt(l, QPoint(220 - bw - 16, 11 * 20 + 8));
             });
         }},
        {"style1_collapsed", size,
         [](QWidget* h) {
             return make(h, 1, [](SourceList* l) {
                 l->CollapseItemAtRow(1);
                 // Named by its caption, so it does not matter that closing row 1 has just moved
                 // the rows below it.
                 l->CollapseSection(QStringLiteral("Views"));
             });
         }},
        {"style1_scrolled", QSize(220, 120),
         [](QWidget* h) {
             return make(h, 1, [](SourceList* l) {
                 // The 12 rows need 240 pixels, which fit the 260 that make() sets. The list is
                 // made shorter first so that there is something to scroll; an offset of 70 then
                 // cuts the fourth row in half.
                 l->resize(220, 120);
                 l->setScrollOffset(70);
             });
         }},
        {"style1_dragging", size,
         [](QWidget* h) {
             return make(h, 1, [](SourceList* l) {
                 l->setEnableDragReorder(true);
                 // Once shown, where the view has its size: "invoices" held over "products".
                 QTimer::singleShot(0, l, [l] {
                     press(l, QPoint(80, 4 * 20 + 10), QEvent::MouseButtonPress, Qt::LeftButton);
                     // The first move stays on row 4 but goes 20 pixels sideways, past Qt's usual
                     // drag distance of 10, so the drag can begin before the pointer leaves the
                     // row.
                     press(l, QPoint(100, 4 * 20 + 10), QEvent::MouseMove, Qt::LeftButton);
                     // Moves on to row 6 at y = 130. No release follows, so the drag is still in
                     // progress when the picture is taken.
                     press(l, QPoint(100, 6 * 20 + 10), QEvent::MouseMove, Qt::LeftButton);
                 });
             });
         }},
    };
});
}  // namespace
