// The window chrome controls in their named states.

#include "Gallery.h"

#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ActionBarButton.h"
#include "controls/chrome/FooterCanvas.h"
#include "controls/chrome/HeaderBar.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/ImageButton.h"
#include "controls/chrome/PushButtonFixed.h"
#include "controls/chrome/SmartBox.h"
#include "controls/chrome/SmartColorWell.h"
#include "controls/chrome/Splitter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTreeWidget>

namespace {

// A small picture drawn in code at double density, standing in for an owner's icon.
QPixmap sketch(int size, const std::function<void(QPainter&)>& draw) {
    // The buffer has twice the size in pixels on each side, and setting the ratio before the
    // painter opens lets draw work in logical units: for size 16 the pixmap is 32 by 32 pixels
    // while coordinates still run from 0 to 16.
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2);
    // A new pixmap has undefined contents, so it must be filled before antialiased edges blend
    // into it. Transparent lets the control's own background show around the shape.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pm;
}

QPixmap documentIcon() {
    return sketch(16, [](QPainter& p) {
        p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
        p.setBrush(Qt::white);
        // The outline's one-unit pen is centred on half units, so the left edge at 3.5 covers 3 to
        // 4, which is exactly device pixels 6 and 7 at double density. That keeps the border
        // sharp.
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        for (double y : {5.0, 8.0, 11.0}) p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
    });
}

// The two directions mirror each other about x = 8: the left tip at 5 answers the right tip at 11,
// and the bar touches the tip in both, from 3.5 to 5 on the left and from 11 to 12.5 on the right.
QPixmap arrowIcon(bool left, bool bar) {
    return sketch(16, [=](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x45, 0x45, 0x45));
        QPainterPath tri;
        if (left) {
            tri.moveTo(11, 4);
            tri.lineTo(11, 12);
            tri.lineTo(5, 8);
        } else {
            tri.moveTo(5, 4);
            tri.lineTo(5, 12);
            tri.lineTo(11, 8);
        }
        p.drawPath(tri);
        if (bar) p.drawRect(left ? QRectF(3.5, 4, 1.5, 8) : QRectF(11, 4, 1.5, 8));
    });
}

QPixmap databaseIcon() {
    return sketch(32, [](QPainter& p) {
        p.setPen(QPen(QColor(0x2F, 0x5D, 0x8C), 1.2));
        p.setBrush(QColor(0x6F, 0xA3, 0xD8));
        // The horizontal radius of 10 is half the width of 20, so the top and bottom edges become
        // half ellipses and the body reads as a cylinder. The lid is drawn after it because it
        // overlaps the body's top, reaching from y = 3 to 10 over a body that starts at 6.
        p.drawRoundedRect(QRectF(6, 6, 20, 22), 10, 4);
        p.setBrush(QColor(0xA9, 0xCB, 0xEE));
        p.drawEllipse(QRectF(6, 3, 20, 7));
    });
}

// Returns the button still shared and changeable, so a state can adjust it before handing it to
// AddButton, as picture_buttons does to disable one.
std::shared_ptr<ActionBarButton> pictureButton(const QString& id, const QPixmap& icon, bool right = false) {
    auto b = std::make_shared<ActionBarButton>(id, icon);
    b->isRight = right;
    return b;
}

GalleryState bar(const char* name, int width, std::function<void(ActionBar*)> configure) {
    return {QString::fromLatin1(name), QSize(width, 20), [configure](QWidget* host) {
                auto* b = new ActionBar(host);
                // The state's settings are not applied while make runs. They are stored in the
                // bar's Open callback and take effect when the bar calls it, whereas well, footer
                // and header configure their control at once. Capturing b as a raw pointer works
                // because the callback is held by the bar it points to.
                b->Open = [b, configure] { configure(b); };
                return b;
            }};
}

// The constructor runs during static initialisation, before main has created the QApplication, so
// it only stores the function that lists the states. Pixmaps and widgets must stay inside the
// inner lambdas, which run later from renderGalleryState. The registry is keyed by the control's
// name, so a second registration of "ActionBar" would replace this one.
GalleryRegistration actionBar("ActionBar", [] {
    return std::vector<GalleryState>{
        bar("empty", 240, [](ActionBar*) {}),
        bar("add_remove_label", 240, [](ActionBar* b) {
            b->hasAddButton = b->hasRemovebutton = true;
            b->SetLabel(QStringLiteral("12 filters"));
        }),
        bar("add_pressed", 240, [](ActionBar* b) {
            b->hasAddButton = b->hasRemovebutton = true;
            // The pressed look comes from setting the bar's own mouse fields, with no mouse event
            // sent, so the picture does not depend on where the button lies.
            b->mouseDownOnAddButton = b->mouseOverAddButton = true;
        }),
        bar("remove_pressed_without_add", 240, [](ActionBar* b) {
            b->hasRemovebutton = true;
            b->mouseDownOnRemoveButton = b->mouseOverRemoveButton = true;
        }),
        bar("remove_disabled", 240, [](ActionBar* b) {
            b->hasAddButton = b->hasRemovebutton = true;
            b->RemoveButtonEnabled = false;
        }),
        bar("action_menu", 240, [](ActionBar* b) { b->hasAddButton = b->hasRemovebutton = b->hasActionMenu = true; }),
        bar("action_menu_pressed", 240, [](ActionBar* b) {
            b->hasAddButton = b->hasRemovebutton = b->hasActionMenu = true;
            b->mouseDownOnActionButton = true;
        }),
        bar("text_buttons", 360, [](ActionBar* b) {
            b->hasAddButton = b->hasRemovebutton = true;
            b->AddButton(std::make_shared<ActionBarButton>(QStringLiteral("Export")));
            // The empty arguments only fill the positions before the seventh and eighth, the
            // colour and the flag that set this button apart from Export.
            b->AddButton(std::make_shared<ActionBarButton>(QStringLiteral("Chart"), QPixmap(), QPixmap(), QString(), 0,
                                                           QPixmap(), Color(0x3B, 0xA5, 0x5C), true));
            // The picture goes in the sixth position here, beside a caption, while pictureButton
            // passes its picture second.
            b->AddButton(std::make_shared<ActionBarButton>(QStringLiteral("Notes"), QPixmap(), QPixmap(), QString(), 0,
                                                           documentIcon()));
            b->SetLabel(QStringLiteral("3 rows"));
        }),
        bar("text_button_pressed", 300, [](ActionBar* b) {
            b->AddButton(std::make_shared<ActionBarButton>(QStringLiteral("SaveToFile")));
            // These two fields take a button's index, not a flag. Only one button has been added,
            // so the index is 0.
            b->mouseDownOnCustomButton = b->mouseOverCustomButton = 0;
        }),
        bar("picture_buttons", 300, [](ActionBar* b) {
            b->hasAddButton = b->hasRemovebutton = true;
            b->AddButton(pictureButton(QStringLiteral("EditRecord"), documentIcon()));
            b->AddButton(pictureButton(QStringLiteral("ManagePopover"), arrowIcon(false, false)));
            auto disabled = pictureButton(QStringLiteral("ExportRecordSet"), arrowIcon(true, true));
            disabled->enabled = false;
            b->AddButton(disabled);
            // Index 1 is the second button added, ManagePopover, so one picture shows a normal, a
            // pressed and a disabled button side by side.
            b->mouseDownOnCustomButton = b->mouseOverCustomButton = 1;
        }),
        bar("navigation", 300, [](ActionBar* b) {
            b->hasNavigationButtons = true;
            // The four buttons are added with right set to true. The outer two have the bar and
            // the inner two do not, so the icons form a symmetrical row.
            b->AddButton(pictureButton(QStringLiteral("F"), arrowIcon(true, true), true));
            b->AddButton(pictureButton(QStringLiteral("P"), arrowIcon(true, false), true));
            b->AddButton(pictureButton(QStringLiteral("N"), arrowIcon(false, false), true));
            b->AddButton(pictureButton(QStringLiteral("L"), arrowIcon(false, true), true));
        }),
        bar("resize_thumb", 240, [](ActionBar* b) {
            b->hasAddButton = b->hasRemovebutton = b->hasResizeThumb = true;
        }),
        bar("resize_thumb_vertical", 240, [](ActionBar* b) {
            b->hasAddButton = b->hasResizeThumb = b->resizeVertical = true;
        }),
    };
});

// Nothing here tells the splitter its direction. The horizontal and vertical states differ only in
// name and size, 200 by 12 against 12 by 120, so swapping a size's sides changes what the state
// shows.
GalleryState splitter(const char* name, QSize size, bool enabled) {
    return {QString::fromLatin1(name), size, [enabled](QWidget* host) {
                auto* s = new Splitter(host);
                s->setEnabled(enabled);
                host->activateWindow();
                return s;
            }};
}

GalleryRegistration splitterGallery("Splitter", [] {
    return std::vector<GalleryState>{
        splitter("horizontal", QSize(200, 12), true),
        splitter("horizontal_9", QSize(200, 9), true),
        splitter("vertical", QSize(12, 120), true),
        splitter("disabled", QSize(200, 12), false),
    };
});

GalleryState well(const char* name, QSize size, std::function<void(SmartColorWell*)> configure) {
    return {QString::fromLatin1(name), size, [configure](QWidget* host) {
                auto* w = new SmartColorWell(host);
                w->ColorSelected = Color(0xD9, 0x48, 0x2B);
                // Runs after the default colour is set, so a state can replace it: "blue"
                // overwrites the red, while the others keep it.
                configure(w);
                host->activateWindow();
                return w;
            }};
}

GalleryRegistration smartColorWell("SmartColorWell", [] {
    return std::vector<GalleryState>{
        well("normal", QSize(36, 22), [](SmartColorWell*) {}),
        well("pressed", QSize(36, 22), [](SmartColorWell* w) { w->mouseDownAndWithin = true; }),
        well("blue", QSize(36, 22), [](SmartColorWell* w) { w->ColorSelected = Color(0x2B, 0x6C, 0xD9); }),
        well("disabled", QSize(36, 22), [](SmartColorWell* w) { w->setEnabled(false); }),
        well("disabled_also_dim", QSize(36, 22), [](SmartColorWell* w) {
            w->setEnabled(false);
            // The one difference from the "disabled" state, so comparing the two pictures shows
            // what this flag does to a disabled well.
            w->AlsoDimColor = true;
        }),
        well("small", QSize(36, 18), [](SmartColorWell*) {}),
    };
});

GalleryRegistration smartBox("SmartBox", [] {
    return std::vector<GalleryState>{
        {QStringLiteral("titled"), QSize(220, 80),
         [](QWidget* host) {
             auto* box = new SmartBox(host);
             box->Title = QStringLiteral("Print Options");
             // The check box is a child of the box, so it is shown and rendered along with it, and
             // its position is measured from the box's corner.
             auto* check = new QCheckBox(QStringLiteral("Print grid lines"), box);
             check->move(14, 30);
             return box;
         }},
        {QStringLiteral("untitled"), QSize(220, 60), [](QWidget* host) { return new SmartBox(host); }},
    };
});

// The image keeps the state's height of 30 while the button shrinks to 24, so the lowest 6 logical
// rows stay in the white that renderGalleryState fills in first.
GalleryRegistration pushButtonFixed("PushButtonFixed", [] {
    return std::vector<GalleryState>{
        // Laid out 30 high; it makes itself 24 high when it opens.
        {QStringLiteral("save"), QSize(90, 30),
         [](QWidget* host) { return new PushButtonFixed(QStringLiteral("Save"), host); }},
    };
});

GalleryState strip(const char* name, const QString& names, bool withList) {
    return {QString::fromLatin1(name), QSize(260, 20), [names, withList](QWidget* host) {
                QTreeWidget* list = nullptr;
                if (withList) {
                    list = new QTreeWidget(host);
                    // Three columns match the three comma-separated names of the "columns" state;
                    // change both together.
                    list->setColumnCount(3);
                    list->setColumnWidth(0, 100);
                    list->setColumnWidth(1, 50);
                    list->setColumnWidth(2, 80);
                    // The tree is there only to be passed to SetHeader. Without an explicit hide
                    // it would be shown together with the host, as child widgets are. It still
                    // belongs to the host, which deletes it.
                    list->hide();
                }
                auto* h = new HeaderListBox(host);
                // The header is set when Open is called, not while make runs. The list is null for
                // "title_only", so SetHeader is exercised with and without one.
                h->Open = [h, names, list] { h->SetHeader(names, list); };
                return h;
            }};
}

// The "empty" state bypasses strip, so it has no Open callback from here and SetHeader is not
// called for it.
GalleryRegistration headerListBox("HeaderListBox", [] {
    return std::vector<GalleryState>{
        strip("columns", QStringLiteral("Name,Type,Default"), true),
        strip("title_only", QStringLiteral("Columns"), false),
        {QStringLiteral("empty"), QSize(260, 20), [](QWidget* host) { return new HeaderListBox(host); }},
    };
});

GalleryState footer(const char* name, std::function<void(FooterCanvas*)> configure) {
    return {QString::fromLatin1(name), QSize(420, 22), [configure](QWidget* host) {
                auto* f = new FooterCanvas(host);
                configure(f);
                return f;
            }};
}

GalleryRegistration footerCanvas("FooterCanvas", [] {
    return std::vector<GalleryState>{
        footer("empty", [](FooterCanvas*) {}),
        footer("message", [](FooterCanvas* f) { f->SetMessage(QStringLiteral("12 rows, 4 columns in 0.002 seconds")); }),
        footer("warning", [](FooterCanvas* f) { f->SetWarning(QStringLiteral("The table has no primary key")); }),
        footer("error", [](FooterCanvas* f) {
            // Only this state asks for the separator, so its picture differs from "message" and
            // "warning" in more than the kind of text.
            f->HasTopSeparator = true;
            f->SetError(QStringLiteral("no such table: customers"));
        }),
    };
});

GalleryState header(const char* name, std::function<void(HeaderBar*)> configure) {
    return {QString::fromLatin1(name), QSize(240, 20), [configure](QWidget* host) {
                auto* h = new HeaderBar(host);
                configure(h);
                return h;
            }};
}

GalleryRegistration headerBar("HeaderBar", [] {
    return std::vector<GalleryState>{
        header("title", [](HeaderBar* h) { h->Title = QStringLiteral("Filters"); }),
        header("resizer", [](HeaderBar* h) {
            h->Title = QStringLiteral("Tables and views");
            h->HasVerticalResizer = true;
            h->RightBorderLighter = true;
        }),
        header("long_title", [](HeaderBar* h) {
            h->Title = QStringLiteral("A section title far too long for its bar");
            // The resizer is switched on as well, so the long title has to share the 240 units of
            // width with it.
            h->HasVerticalResizer = true;
        }),
        header("no_borders", [](HeaderBar* h) {
            h->Title = QStringLiteral("Data");
            h->BorderTop = h->BorderBottom = h->BorderLeft = h->BorderRight = false;
        }),
    };
});

GalleryState imageButton(const char* name, bool details, bool hover) {
    return {QString::fromLatin1(name), QSize(320, 36), [details, hover](QWidget* host) {
                auto* b = new ImageButton(host);
                // Drawn inside make because a QPixmap needs a running QApplication, which does not
                // exist yet when the registrations are constructed.
                b->Image = databaseIcon();
                b->Text = QStringLiteral("New SQLite Database");
                if (details) b->Details = QStringLiteral("Create a new file based SQLite database.");
                // Open clears the hover look; the pointer "enters" once the button shows, and
                // otherwise stays well away from it.
                if (!hover) QCursor::setPos(-1000, -1000);
                // The event is posted, not sent, because make runs before the host is shown; it
                // waits until renderGalleryState processes events. Qt's queue takes ownership of a
                // posted event, hence the new without a delete.
                if (hover)
                    QCoreApplication::postEvent(b, new QEnterEvent(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10)));
                return b;
            }};
}

// The four states cover both values of details combined with both values of hover.
GalleryRegistration imageButtonStates("ImageButton", [] {
    return std::vector<GalleryState>{
        imageButton("normal", true, false),
        imageButton("hover", true, true),
        imageButton("title_only", false, false),
        imageButton("title_only_hover", false, true),
    };
});

}  // namespace
