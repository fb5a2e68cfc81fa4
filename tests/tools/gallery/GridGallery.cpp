// The data grid in named states.

#include "Gallery.h"
#include "controls/grid/GridCanvas.h"
#include "controls/grid/InfiniteListBox.h"
#include "tests/support/GridTestSupport.h"
#include "tests/support/TestUiService.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {

// The order matters: sampleData picks its text by column index, and the width and type lists below
// have one entry for each of these five names.
const QStringList kNames{"rowid", "name", "city", "amount", "photo"};

// A small picture for BLOB cells, at double density so it stays sharp on both scales.
QImage blobIcon() {
    QImage img(24, 24, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x60, 0x70, 0x80));
    p.setBrush(QColor(0xD8, 0xE2, 0xEE));
    p.drawRoundedRect(QRectF(0.5, 0.5, 10, 10), 2, 2);
    p.setBrush(QColor(0x5B, 0x92, 0xD5));
    p.drawEllipse(QRectF(3, 3, 5, 5));
    return img;
}

// The program's owners answer NULL in red and BLOB columns (type 91) with a picture.
bool sampleData(qint64 row, qint64 column, qint64 type, QString& text, Color& colour, qint64&, qint64& dy,
                QImage& picture) {
    static const QStringList names{"Ada", "Grace", "Linus", "Barbara", "Ken", "Dennis", "Margaret", "Edsger"};
    static const QStringList cities{"Zurich", "Lisbon", "Oslo", "Vienna", "Porto", "Ghent", "Turin"};
    // The photo column is recognised by its type, before the switch on the index. Rows 1, 4, 7 and
    // so on are NULL there; the others return true, which goes with a filled picture, while text
    // cells return false.
    if (type == 91) {
        if (row % 3 == 1) {
            text = QStringLiteral("NULL");
            colour = Color(255, 0, 0);
            return false;
        }
        picture = blobIcon();
        dy = 3;
        return true;
    }
    switch (column) {
    case 0: text = QString::number(row + 1); break;
    // The remainder lets eight names serve any row count: row 999,000 gives index 0, "Ada".
    case 1: text = names[row % names.size()]; break;
    case 2:
        if (row % 5 == 3) {
            text = QStringLiteral("NULL");
            colour = Color(255, 0, 0);
        } else {
            text = cities[row % cities.size()];
        }
        break;
    // Amounts vary but are the same on each run: row 2 gives 15838, then 5838 after the remainder,
    // shown as "58.38".
    default: text = QString::number((row * 7919) % 10000 / 100.0, 'f', 2); break;
    }
    return false;
}

// A press on the grid's canvas, as the user makes it.
void press(InfiniteListBox* g, QPointF at, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonPress, at, at, button, button, Qt::NoModifier);
    QApplication::sendEvent(g->CanvasListBox, &e);
    // No button is still held after a release, so the held-buttons argument is NoButton although
    // the event names the button that went up.
    QMouseEvent up(QEvent::MouseButtonRelease, at, at, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g->CanvasListBox, &up);
}

// Answers the header's column menu in code.
TestUiService& menuAnswers() {
    static TestUiService ui;
    return ui;
}

InfiniteListBox* makeGrid(QWidget* host, qint64 rows, bool active = false) {
    auto* g = new InfiniteListBox(host);
    // States press on headings while make is still running, before renderGalleryState sets the
    // geometry, so the grid needs its final size here.
    g->resize(host->size());
    g->SetColumnsInfo(5, QStringLiteral("60,0,0,80,50"), GridTest::names(kNames), QString(), QStringLiteral("90,0,0,0,91"), 0);
    g->setRowCount(rows);
    g->GetData = sampleData;
    // A zero timer fires when events are next processed, which is after the host has been shown.
    // Using the host as context cancels the call if the host is destroyed first.
    if (active) QTimer::singleShot(0, host, [host] { QApplication::setActiveWindow(host); });
    return g;
}

GalleryRegistration gridPages("Grid", [] {
    const QSize size(498, 318);
    return std::vector<GalleryState>{
        {"empty", size, [](QWidget* host) { return new InfiniteListBox(host); }},
        {"no_rows", size, [](QWidget* host) { return makeGrid(host, 0); }},
        {"rows", size, [](QWidget* host) { return makeGrid(host, 12); }},
        {"selection", size,
         [](QWidget* host) {
             auto* g = makeGrid(host, 40, true);
             // A run of three rows and a lone one, so both adjoining and separate selected rows
             // appear.
             for (qint64 r : {2, 3, 4, 7}) g->setSelected(r, true);
             return g;
         }},
        {"selection_inactive", size,
         [](QWidget* host) {
             auto* g = makeGrid(host, 40);
             for (qint64 r : {2, 3, 4, 7}) g->setSelected(r, true);
             return g;
         },
         true},
        {"sorted_header", size,
         [](QWidget* host) {
             auto* g = makeGrid(host, 40, true);
             press(g, QPointF(100, 8), Qt::LeftButton);  // the "name" heading, ascending
             return g;
         }},
        {"hidden_column", size,
         [](QWidget* host) {
             auto* g = makeGrid(host, 40);
             // The answer must be in place before the press, because sendEvent delivers it at once
             // and the menu is answered during that call.
             menuAnswers().popupAnswers = {QStringLiteral("column2")};  // hide "city"
             press(g, QPointF(100, 8), Qt::RightButton);
             return g;
         }},
        {"null_cells", QSize(300, 200), [](QWidget* host) { return makeGrid(host, 8); }},
        {"scrolled", size,
         [](QWidget* host) {
             auto* g = makeGrid(host, 1'000'000);
             // Replaces the widths from makeGrid. These add up to 660, which is 162 more than the
             // grid's 498, so the horizontal scroll value of 150 below has room.
             g->SetColumnsInfo(5, QStringLiteral("80,200,200,120,60"), GridTest::names(kNames), QString(),
                               QStringLiteral("90,0,0,0,91"), 0);
             g->SetScrollbarValues(150, 999'000);
             return g;
         }},
        {"tall_rows", size,
         [](QWidget* host) {
             auto* g = makeGrid(host, 10);
             g->setRowHeight(48);
             // Replaces only the city text, including its NULLs, and passes the other columns on
             // to sampleData.
             g->GetData = [](qint64 row, qint64 column, qint64 type, QString& text, Color& colour, qint64& dx,
                             qint64& dy, QImage& picture) {
                 if (column == 2) {
                     text = QStringLiteral("A longer note that wraps onto further lines in a taller row");
                     return false;
                 }
                 return sampleData(row, column, type, text, colour, dx, dy, picture);
             };
             return g;
         }},
        {"no_header", size,
         [](QWidget* host) {
             auto* g = makeGrid(host, 40);
             g->setHeaderHeight(0);
             return g;
         }},
        {"narrow_columns", QSize(240, 160),
         [](QWidget* host) {
             auto* g = makeGrid(host, 30);
             // Widths of 8 and 14 leave almost no room for text, and the total of 162 leaves part
             // of the 240 wide grid without columns.
             g->SetColumnsInfo(5, QStringLiteral("30,8,60,14,50"), GridTest::names(kNames), QString(),
                               QStringLiteral("90,0,0,0,91"), 0);
             return g;
         }},
    };
});

}  // namespace
