// Gallery states of the print window, on a database in memory whose table names hold a
// quote and markup.

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <memory>

#include "Gallery.h"
#include "platform/db/SQLite3Database.h"
#include "printing/WPrint.h"

namespace {

// Shows the print window in two states, one with a table selected and one with the options changed
// and a logo placed. Both go through embeddedPrintWindow, which gets the window, makes it a child
// widget and sets it up on the database, before the state touches its controls. The database is
// made on the first call and shared by both states.
SQLite3Database& printGalleryDatabase() {
    static std::unique_ptr<SQLite3Database> db = [] {
        auto made = std::make_unique<SQLite3Database>();
        made->Connect();
        // The doubled quote creates a table named a"b. SQLite reserves names that begin with
        // sqlite_, so sqliteX1 is an ordinary table, though the LIKE pattern 'sqlite_%' matches
        // it, as _ stands for any one character.
        made->SQLExecute(
            "CREATE TABLE customers(id, name); CREATE TABLE \"a\"\"b\"(x); CREATE TABLE \"<b>bold</b>\"(x);"
            "CREATE TABLE orders(id, customer, total); CREATE TABLE sqliteX1(x);");
        return made;
    }();
    return *db;
}

// The print window as a plain widget inside the gallery's host.
WPrint* embeddedPrintWindow(QWidget* host) {
    WPrint* w = WPrint::instance(host);
    // With a window type set, Qt would show it as a separate window even though it has a parent.
    w->setWindowFlags(Qt::Widget);
    w->SetUp(&printGalleryDatabase());
    return w;
}

}  // namespace

static GalleryRegistration printWindowPages("WPrint", [] {
    return std::vector<GalleryState>{
        {"tables", QSize(814, 574),
         [](QWidget* host) {
             WPrint* w = embeddedPrintWindow(host);
             w->TablesListbox->selectRow(2);
             return w;
         }},
        {"options", QSize(814, 574),
         [](QWidget* host) {
             WPrint* w = embeddedPrintWindow(host);
             w->PopupFormat->setCurrentIndex(1);
             w->PopupOrientation->setCurrentIndex(1);
             w->CheckGrid->setChecked(true);
             w->CheckChangeFont->setChecked(true);
             w->TablesListbox->selectAll();
             QImage logo(320, 160, QImage::Format_ARGB32);
             logo.fill(QColor(40, 90, 170));
             QPainter g(&logo);
             g.fillRect(QRect(20, 20, 120, 120), QColor(250, 200, 40));
             // Ends painting before the image is read for resizing.
             g.end();
             w->LogoCanvas->setPixmap(QPixmap::fromImage(
                 WPrint::PictureResize(logo, 133, 63, Color::fromInteger(WPrint::kLogoBackground))));
             return w;
         }},
    };
});
