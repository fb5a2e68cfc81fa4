// The cell editor shown over a data grid in each of its modes.

#include "Gallery.h"

#include "controls/popover/PopOverControl.h"
#include "controls/popover/PopOverWidgets.h"
#include "platform/db/SQLite3Database.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace {

constexpr QSize kScene(330, 250);

// A few rows of a data grid under the editor, as it stands in the program.
class GridBackdrop : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Columns are 90 wide and rows 20 high. At 330 x 250 this draws 13 rows and 4 columns; the
    // last row (240 to 260) and the last column (270 to 360) run past the edge and are cut off.
    // The text starts 4 pixels into its cell and is 86 wide, so it ends at the next grid line.
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.fillRect(rect(), Qt::white);
        g.setPen(QColor(0xE4, 0xE6, 0xEA));
        for (int y = 20; y < height(); y += 20) g.drawLine(0, y, width(), y);
        for (int x = 90; x < width(); x += 90) g.drawLine(x, 0, x, height());
        g.setPen(QColor(0x60, 0x60, 0x60));
        for (int row = 0; row * 20 < height(); ++row)
            for (int col = 0; col * 90 < width(); ++col)
                g.drawText(QRect(col * 90 + 4, row * 20, 86, 20), Qt::AlignVCenter, QStringLiteral("cell %1.%2").arg(row).arg(col));
    }
};

// Draws the picture in code and returns it as PNG bytes, so the picture state needs no image file.
QByteArray pictureBytes() {
    QImage img(160, 100, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0, QColor(0x6f, 0xa3, 0xd8));
    sky.setColorAt(1, QColor(0xd6, 0xe6, 0xfa));
    p.fillRect(img.rect(), sky);
    p.setBrush(QColor(0xf0, 0x9a, 0x24));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(120, 30), 14, 14);
    p.setBrush(QColor(0x2e, 0x9e, 0x5b));
    p.drawPolygon(QPolygon({QPoint(0, 100), QPoint(50, 45), QPoint(95, 100)}));
    // Painting ends here because the image is read below, while p itself lives until the function
    // returns.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The buffer writes into bytes, so the array holds the whole PNG once save returns.
    img.save(&buffer, "PNG");
    return bytes;
}

// The caller gets a plain pointer and must not delete it: the static keeps the database until the
// program ends, and later calls return the same one.
Database* chooserDatabase() {
    static std::unique_ptr<SQLite3Database> db;
    if (!db) {
        db = std::make_unique<SQLite3Database>();
        db->Connect();
        db->SQLExecute("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);"
                       "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer INTEGER);");
    }
    return db.get();
}

// A scene with the editor opened for the record below and to the right of a point near
// its top left corner.
QWidget* scene(QWidget* host, const std::function<void(CellData&)>& fill) {
    auto* backdrop = new GridBackdrop(host);
    backdrop->resize(kScene);
    auto* pop = new PopOverControl(backdrop);
    auto d = std::make_shared<CellData>();
    d->listBoxTag = CellData::kDataGrid;
    d->rowID = QStringLiteral("12");
    d->tableName = QStringLiteral("customers");
    d->columnName = QStringLiteral("name");
    d->tag = CellData::kTagOther;
    // Runs after the defaults, so a state sets only what differs, and before the editor opens, so
    // the editor gets the finished record.
    fill(*d);
    pop->ShowPopOverAtMouseClick(d, 56, 26, nullptr, nullptr, nullptr);
    // The text field places a scroll bar that appears when it is first shown only at a
    // later round of events; the gallery renders after one round, so it is placed here.
    QTimer::singleShot(0, pop, [pop] {
        // Old and new size are the same: the event is sent for the work its handler does, not to
        // change the size.
        QResizeEvent resize(pop->DataField()->size(), pop->DataField()->size());
        QCoreApplication::sendEvent(pop->DataField(), &resize);
    });
    return backdrop;
}

GalleryRegistration popOverPages("PopOverControl", [] {
    return std::vector<GalleryState>{
        {"text", kScene,
         [](QWidget* host) { return scene(host, [](CellData& d) { d.currentValue = QStringLiteral("O'Brien"); }); }},
        {"hex", kScene,
         [](QWidget* host) {
             return scene(host, [](CellData& d) {
                 d.tag = CellData::kTagBlob;
                 // The length is given because the fourth byte is zero; without it the array would
                 // stop after "Tab". The count of 34 must be kept in step with the literal.
                 d.currentBlob = QByteArray("Tab\x00\r\n\x7f\xff~ A\x80z\x1b\x09:end and more bytes", 34);
             });
         }},
        {"picture", kScene,
         [](QWidget* host) {
             return scene(host, [](CellData& d) {
                 d.tag = CellData::kTagBlob;
                 d.currentBlob = pictureBytes();
             });
         }},
        {"foreignKey", kScene,
         [](QWidget* host) {
             return scene(host, [](CellData& d) {
                 d.tag = CellData::kTagForeignKey;
                 d.foreignKeyPopOver = true;
                 d.db = chooserDatabase();
                 // The table and column named here, customers and id, exist in the chooser
                 // database.
                 d.currentValue = QStringLiteral("customers|id|CASCADE||");
                 d.rowID.clear();
                 d.userData = QStringLiteral("Foreign Key");
                 d.buttonLabel = QStringLiteral("Save");
                 d.disableLoadSaveButtons = true;
             });
         }},
        {"readOnly", kScene,
         [](QWidget* host) {
             return scene(host, [](CellData& d) {
                 d.tag = CellData::kTagReadOnly;
                 // Replaces the data grid tag that scene() sets by default.
                 d.listBoxTag = CellData::kAnalyzeGrid;
                 d.hideCancelButton = true;
                 d.currentValue = QStringLiteral("Jump to instruction P2.");
             });
         }},
    };
});

}  // namespace
