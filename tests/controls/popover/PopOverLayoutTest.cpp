// The cell editor's children: design places, parking below the panel, fixed rows, and the
// frame it paints.

#include "PopOverTestSupport.h"

#include "controls/chrome/SmartBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace PopOverTest;

namespace {

// Checks the geometry, stacking, fixed rows and painted frame of the editor, for the most part
// before a record is shown. inPanel maps a widget's corner into the panel's coordinates, so that
// controls nested in the chooser and direct children can be compared in one table. The panel is
// 199 rows high; a control placed at row 199 or lower is parked out of sight until a mode needs
// it.
QRect inPanel(const PopOverControl* pop, const QWidget* w) {
    return QRect(w->mapTo(pop, QPoint(0, 0)), w->size());
}

// Qt marks a separator row of a combo box with this accessible description and gives it no text of
// its own. Writing it as "-" keeps its position visible in the comparison.
QStringList rows(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << (c->itemData(i, Qt::AccessibleDescriptionRole).toString() ==
                                                         QLatin1String("separator")
                                                     ? QStringLiteral("-")
                                                     : c->itemText(i));
    return out;
}

TEST(PopOverLayout, ChildrenStandAtTheirDesignPlaces) {
    PopOverHost h;
    PopOverControl* p = h.pop;
    EXPECT_EQ(p->size(), QSize(278, 199));
    // The host creates the panel before it shows the window, and Qt shows children together with
    // their parent unless they were hidden explicitly. This therefore holds only if the panel
    // hides itself on construction.
    EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(p->focusPolicy(), Qt::NoFocus);
    const struct {
        QWidget* w;
        // In panel coordinates, also for the controls that are children of the chooser.
        QRect r;
    } cases[] = {
        {p->BackgroundCanvas(), {0, 0, 278, 199}},   {p->UpdateButton(), {188, 164, 80, 20}},
        {p->CancelButton(), {96, 164, 80, 20}},      {p->BLOBCanvas(), {11, 442, 257, 123}},
        {p->ActionCanvas(), {11, 133, 257, 20}},     {p->DataField(), {11, 11, 257, 123}},
        {p->FKBox(), {11, 586, 257, 123}},           {p->FKOptionsLabel(), {17, 664, 50, 20}},
        {p->FKColumnLabel(), {17, 639, 50, 20}},     {p->FKTableLabel(), {17, 614, 50, 20}},
        {p->FKTablePopup(), {72, 614, 80, 20}},      {p->FKColumnPopup(), {72, 639, 80, 20}},
        {p->FKOptionsPopup(), {72, 664, 80, 20}},    {p->FKEnableCheckBox(), {17, 588, 134, 20}},
        {p->FKOnDeletePopup(), {163, 639, 97, 20}},  {p->FKOnUpdatePopup(), {163, 664, 97, 20}},
        {p->FKActionsLabel(), {163, 614, 97, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w->objectName().toStdString());
        EXPECT_EQ(inPanel(p, c.w), c.r);
    }
    // Inside the visible area only the canvas, the buttons, the bar and the field.
    const QRect visible(0, 0, 278, 199);
    // The canvas starts at row 442 and the chooser at row 586, both well past the last visible
    // row, 198.
    EXPECT_FALSE(visible.intersects(inPanel(p, p->BLOBCanvas())));
    EXPECT_FALSE(visible.intersects(inPanel(p, p->FKBox())));
    // The canvas lies lowest, the field above the bar it overlaps by one row.
    const QObjectList& kids = p->children();
    // Qt keeps sibling widgets in children() from lowest to topmost, so a smaller index means
    // further down. The field covers rows 11 to 133 and the bar begins at row 133, so the order
    // decides which of them paints that row.
    EXPECT_LT(kids.indexOf(p->BackgroundCanvas()), kids.indexOf(p->ActionCanvas()));
    EXPECT_LT(kids.indexOf(p->ActionCanvas()), kids.indexOf(p->DataField()));
    EXPECT_EQ(p->FKTableLabel()->text(), "Table:");
    EXPECT_EQ(p->FKActionsLabel()->text(), "Actions:");
    EXPECT_EQ(p->FKEnableCheckBox()->text(), "Enable Foreign Key");
    EXPECT_FALSE(p->FKEnableCheckBox()->isChecked());
    EXPECT_EQ(p->UpdateButton()->text(), "Update");
    EXPECT_EQ(p->CancelButton()->text(), "Cancel");
}

// The lists keep their offset to the chooser: the table list is designed at (72, 614) in a box at
// (11, 586), an offset of (61, 28), so a box at (11, 11) puts it at (72, 39). If the lists were
// children of the panel, they would stay parked when the chooser moves up.
TEST(PopOverLayout, MovingTheChooserMovesItsChildren) {
    PopOverHost h;
    h.pop->FKBox()->move(11, 11);
    EXPECT_EQ(inPanel(h.pop, h.pop->FKTablePopup()).topLeft(), QPoint(72, 39));
    EXPECT_EQ(inPanel(h.pop, h.pop->FKEnableCheckBox()).topLeft(), QPoint(17, 13));
}

// The options and actions are there from construction, while the table and column lists need a
// record's database and stay empty until a showing. The first row of each action list is a
// heading, which reads back as no action chosen.
TEST(PopOverLayout, FixedMenusShowTheirFirstRowAndListsStartEmpty) {
    PopOverHost h;
    EXPECT_EQ(rows(h.pop->FKOptionsPopup()),
              (QStringList{"NONE", "DEFERRABLE", "DEFERRABLE INITIALLY DEFERRED", "DEFERRABLE INITIALLY IMMEDIATE",
                           "NOT DEFERRABLE", "NOT DEFERRABLE INITIALLY DEFERRED", "NOT DEFERRABLE INITIALLY IMMEDIATE"}));
    EXPECT_EQ(rows(h.pop->FKOnDeletePopup()),
              (QStringList{"On Delete", "-", "NO ACTION", "RESTRICT", "SET NULL", "SET DEFAULT", "CASCADE"}));
    EXPECT_EQ(rows(h.pop->FKOnUpdatePopup()),
              (QStringList{"On Update", "-", "NO ACTION", "RESTRICT", "SET NULL", "SET DEFAULT", "CASCADE"}));
    EXPECT_EQ(h.pop->FKOptionsPopup()->currentText(), "NONE");
    EXPECT_EQ(h.pop->FKOnDeletePopup()->currentText(), "On Delete");
    EXPECT_EQ(h.pop->FKOnUpdatePopup()->currentText(), "On Update");
    EXPECT_EQ(h.pop->FKTablePopup()->count(), 0);
    EXPECT_EQ(h.pop->FKColumnPopup()->count(), 0);
}

TEST(PopOverLayout, TheFrameIsAGreyRoundedOutlineAroundAnOpaqueFill) {
    PopOverHost h;
    h.show(textCell("x"));
    QImage img(278, 199, QImage::Format_ARGB32);
    // A new QImage has undefined contents, and the corner check below relies on unpainted pixels
    // having alpha 0.
    img.fill(Qt::transparent);
    // Without DrawWindowBackground in the flags, the widget's own background is not painted, so
    // what lands in the image comes from the canvas's drawing.
    h.pop->BackgroundCanvas()->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRgb frame = qRgb(195, 195, 195);
    EXPECT_EQ(img.pixel(100, 0), frame);     // top edge
    EXPECT_EQ(img.pixel(100, 198), frame);   // bottom edge: the outline covers 199 rows exactly
    EXPECT_EQ(img.pixel(0, 100), frame);
    EXPECT_EQ(img.pixel(277, 100), frame);
    EXPECT_EQ(img.pixel(5, 100), qRgb(0xF2, 0xF2, 0xF2));  // filled: no grid shows through
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);                 // a rounded corner
}

}  // namespace
