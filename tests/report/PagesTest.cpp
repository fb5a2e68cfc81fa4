// Pages and groups: element lists and their keys, finding by name and by position,
// reordering, composition of groups, moving them, drawing, brightness and refresh.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/ElementsTestSupport.h"
#include "PagesTestSupport.h"
#include "platform/Exceptions.h"
#include "report/charts/AxisChart.h"
#include "report/charts/BarChart.h"
#include "report/charts/HorizontalBarChart.h"
#include "report/charts/LineChart.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/TriangleElement.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"
#include "report/pages/GroupDrawing.h"

using ReportUnits::MMToPixel;

namespace {
// The tests build small trees of pages and groups, act on them through the public calls and then
// read back keys, positions, summaries or drawings. Elements are held by shared pointer, so a test
// keeps its own handle and sees through it how a page or group moved, brightened or redrew the
// element. Borders and print resolution come from globals(), which some tests change midway; the
// order of those changes and the adds around them is part of what is tested.
class Pages : public PrintGlobalsTest {};

// Asks for the key at each position from 1 to Count(), since positions start at 1. A list without
// gaps therefore gives 1, 2, 3 and so on.
std::vector<qint64> pagesKeys(const ReportElementList& list) {
    std::vector<qint64> keys;
    for (qint64 i = 1; i <= list.Count(); ++i) keys.push_back(list.keyAt(i));
    return keys;
}
}  // namespace

TEST_F(Pages, ListKeysKindsAndWhatAPageTakes) {
    ReportPage page;
    EXPECT_EQ(page.Element_Count(), 0);
    // Reading outside the list is allowed: a position with no entry gives a null element or an
    // empty type name. Position 0 is outside as well, because the first entry is 1.
    EXPECT_EQ(page.Element(1), nullptr);
    EXPECT_EQ(page.Element_Type(0), "");
    EXPECT_TRUE(page.Visible());
    auto text = pagesText("t", "x");
    auto rect = pagesRect("r", 0, 0, 10, 10);
    auto group = std::make_shared<ReportGroup>();
    // Element_Add returns the key of the new entry, so 0 is free to mean that nothing was added.
    EXPECT_EQ(page.Element_Add(text), 1);
    EXPECT_EQ(page.Element_Add(rect), 2);
    EXPECT_EQ(page.Element_Add(group), 3);
    EXPECT_EQ(page.Element(3), group);
    EXPECT_EQ(page.Element_Type(1), "Text");
    EXPECT_EQ(page.Element_Type(4), "");
    // A plain chart builds no drawing: a page does not take it; null neither.
    EXPECT_EQ(page.Element_Add(std::make_shared<AxisChart>()), 0);
    EXPECT_EQ(page.Element_Add(nullptr), 0);
    EXPECT_EQ(page.Element_Count(), 3);
    // The brightness is set before the chart is added, which shows that a page hands its current
    // value to an element as it arrives. A group does not do this; see the end of
    // BrightnessReachesEveryDepth.
    page.setBrightNess(40);
    auto bars = std::make_shared<BarChart>();
    page.Element_Add(bars);
    EXPECT_EQ(bars->BrightNess, 40);
    EXPECT_EQ(page.Element_Count(), 4);
}

TEST_F(Pages, DeleteRenumbersAndDropsEveryEntryOfTheObject) {
    ReportPage page;
    auto a = pagesRect("a", 0, 0, 1, 1), b = pagesRect("b", 0, 0, 1, 1), c = pagesRect("c", 0, 0, 1, 1);
    page.Element_Add(a);
    page.Element_Add(b);
    page.Element_Add(c);
    // Deleting b from a, b, c closes the gap: c moves from key 3 to key 2 and the next free key
    // falls back to 3, which b then gets when it is added again at the end.
    EXPECT_TRUE(page.Element_Delete(b.get()));
    EXPECT_EQ(pagesKeys(page.elements()), (std::vector<qint64>{1, 2}));
    EXPECT_EQ(page.nextElementKey(), 3);
    EXPECT_EQ(page.Element_Add(b), 3);
    // Listed twice on a page: both entries go.
    page.Element_Add(a);
    // The list is a, c, b, a at this point. Removing both entries of a leaves c, b, so c is now at
    // position 1.
    EXPECT_TRUE(page.Element_Delete(a.get()));
    EXPECT_EQ(page.Element_Count(), 2);
    EXPECT_EQ(page.Element(1), c);
    // Not on the page: true, order kept; null: false.
    auto stranger = pagesRect("s", 0, 0, 1, 1);
    // A true result does not prove that something was removed; only a null pointer, or in the
    // lookup by name an empty name, is answered with false here.
    EXPECT_TRUE(page.Element_Delete(stranger.get()));
    EXPECT_EQ(page.Element(2), b);
    EXPECT_FALSE(page.Element_Delete(nullptr));
    EXPECT_FALSE(page.Element_DeleteByName(""));
    // The element is named "c", so deletion by name ignores case just as finding does. Only b
    // remains.
    EXPECT_TRUE(page.Element_DeleteByName("C"));
    EXPECT_EQ(page.Element_Count(), 1);
}

TEST_F(Pages, FindByNameDepthFirstIgnoringCase) {
    ReportPage page;
    auto outer = std::make_shared<ReportGroup>();
    auto inner = std::make_shared<ReportGroup>();
    auto deep = pagesText("Total", "1");
    // The tree is filled from the inside out: the inner group has its text before the outer one
    // takes it, and the outer group is complete before the page takes it.
    inner->Element_Add(deep);
    outer->Element_Add(inner);
    page.Element_Add(outer);
    auto later = pagesText("total", "2");
    page.Element_Add(later);
    // Both spellings must lead to the same element, and to none if the group itself could not find
    // it. The page has a second match, "total", but it is listed after the group, so the search
    // inside the group wins.
    EXPECT_EQ(page.Element_Find("TOTAL"), outer->Element_Find("total") ? page.Element_Find("total") : nullptr);
    // The group's copy of the inner group holds the same text object.
    EXPECT_EQ(page.Element_Find("TOTAL"), deep);
    EXPECT_EQ(page.Element_Find(""), nullptr);
    EXPECT_EQ(page.Element_Find("none"), nullptr);
}

TEST_F(Pages, FindByPositionStepsThroughStackedElements) {
    ReportPage page;
    auto group = std::make_shared<ReportGroup>();
    auto a = pagesRect("A", 10, 10, 50, 50);
    auto b = pagesRect("B", 20, 20, 50, 50);
    group->Element_Add(a);
    group->Element_Add(b);
    page.Element_Add(group);
    // The group sits at 0, 0 and the search takes paper positions, so the borders are added. The
    // point 30, 30 lies in A (10 to 60) and in B (20 to 70) at once.
    const double x = 30 + globals().mLeftBorder, y = 30 + globals().mTopBorder;
    // Without a start element the search returns the topmost hit, the one added last. Passing that
    // hit back in gives the next one below it, so repeated calls walk down the stack until null
    // ends the walk.
    EXPECT_EQ(page.Element_Find_Pos(x, y, nullptr), b);
    EXPECT_EQ(page.Element_Find_Pos(x, y, b.get()), a);
    EXPECT_EQ(page.Element_Find_Pos(x, y, a.get()), nullptr);
    auto stranger = pagesRect("S", 0, 0, 1, 1);
    // A start element that is not on the page finds nothing; the search does not fall back to the
    // topmost hit.
    EXPECT_EQ(page.Element_Find_Pos(x, y, stranger.get()), nullptr);
    // A start element inside a group lets the walk go on in the page after the group.
    auto under = pagesRect("U", 0, 0, 100, 100);
    ReportPage stacked;
    stacked.Element_Add(under);
    stacked.Element_Add(group);
    // U is listed before the group and so lies under it. A is the lowest member of the group, and
    // the walk leaves the group and reaches U.
    EXPECT_EQ(stacked.Element_Find_Pos(x, y, a.get()), under);
}

TEST_F(Pages, ReorderMovesOnlyTheNamedOwnEntries) {
    struct Case {
        QString names;
        std::vector<QString> order;   // names of the entries, "G" for the group
    };
    // Entries that are named come in the order of the names, and the others follow in their old
    // order. Unknown names, repeated names and a trailing separator change nothing, so
    // "b;unknown;b;a" gives the same result as "b;a;".
    const std::vector<Case> cases = {
        {"b;a;", {"b", "a", "G"}},
        {"b;unknown;b;a", {"b", "a", "G"}},
        {"inner;a", {"a", "b", "G"}},   // an element inside the group stays there
        {"", {"a", "b", "G"}},
    };
    for (const Case& c : cases) {
        ReportPage page;
        page.Element_Add(pagesText("a", "1"));
        page.Element_Add(pagesText("b", "2"));
        auto group = std::make_shared<ReportGroup>();
        group->Element_Add(pagesText("inner", "3"));
        page.Element_Add(group);
        page.Elements_Reorder(c.names, ";");
        ASSERT_EQ(page.Element_Count(), 3) << c.names.toStdString();
        for (qint64 i = 1; i <= 3; ++i) {
            // The cast gives null for the group, which is how the entry is recognised as "G".
            // Positions run from 1 while the expected vector runs from 0, hence i - 1.
            auto element = std::dynamic_pointer_cast<PrintElement>(page.Element(i));
            EXPECT_EQ(element ? element->Name : QStringLiteral("G"), c.order[size_t(i - 1)]) << c.names.toStdString();
        }
        // Keys belong to positions, not to elements: after a reorder they are again 1, 2, 3 and
        // the next free key stays 4.
        EXPECT_EQ(pagesKeys(page.elements()), (std::vector<qint64>{1, 2, 3}));
        EXPECT_EQ(page.nextElementKey(), 4);
    }
}

TEST_F(Pages, FormulaListKeepsOneEntryPerName) {
    ReportPage page;
    page.AddToFormulaList("Sum", "a+b");
    // The same name in another case overwrites the stored formula instead of adding a second
    // entry, and the last one written is what a lookup returns.
    page.AddToFormulaList("SUM", "a+c");
    EXPECT_EQ(page.Formula_List().Count(), 1);
    EXPECT_EQ(page.Formula_List().value("sum"), "a+c");
}

TEST_F(Pages, GroupPositionSizeAndBorders) {
    ReportGroup group(10, 20);
    // The constructor takes millimetres, while positions are kept in pixels of 1/72 inch: 72 /
    // 25.4 is about 2.8346 pixels per millimetre, so 10 mm is about 28.35 pixels.
    EXPECT_DOUBLE_EQ(group.Left_Pixel(), 10 * 2.8346456692913);
    EXPECT_DOUBLE_EQ(group.Top_Pixel(), 20 * 2.8346456692913);
    EXPECT_NEAR(group.Left_MM(), 10, 1e-12);
    EXPECT_EQ(group.Width_MM(), 0);
    // The drawn position is the group's own position plus the left border, here 42.52 before the
    // test changes it.
    EXPECT_DOUBLE_EQ(group.drawLeft(), group.Left_Pixel() + 42.52);
    // The first add brings the paper position up to date with the borders in force.
    globals().mLeftBorder = 30;
    group.Element_Add(pagesRect("r", 0, 0, 100, 10));
    EXPECT_DOUBLE_EQ(group.drawLeft(), group.Left_Pixel() + 30);
    // The second add must not pick up this new border: the group already holds an element, so it
    // keeps the 30 it took at the first add.
    globals().mLeftBorder = 20;
    group.Element_Add(pagesRect("s", 0, 0, 1, 1));
    EXPECT_DOUBLE_EQ(group.drawLeft(), group.Left_Pixel() + 30);
    // The rectangle reaches 100 pixels, which is 35.278 mm and is reported rounded to two
    // decimals. Scale is a percentage, so at 50 the scaled width is half of that, 17.64.
    EXPECT_DOUBLE_EQ(group.Width_MM(), 35.28);
    group.Scale = 50;
    EXPECT_DOUBLE_EQ(group.Width_MM_Scaled(), 17.64);
    // Position 1 is deleted twice because the second element moves up once the first is gone.
    ASSERT_TRUE(group.Element_Delete(group.Element(1).get()));
    ASSERT_TRUE(group.Element_Delete(group.Element(1).get()));
    EXPECT_EQ(group.Element_Count(), 0);
    EXPECT_EQ(group.elements().nextKey(), 1);
    // The summary size only grows with adds; emptying the group resets the keys but leaves the
    // width at 35.28.
    EXPECT_DOUBLE_EQ(group.Width_MM(), 35.28);
}

TEST_F(Pages, GroupAddsByKind) {
    ReportGroup group;
    auto chart = std::make_shared<AxisChart>();
    chart->Width_Pixel = 40;
    chart->Height_Pixel = 30;
    // A group accepts the plain chart that a page refuses, and counts its 40 pixels of width into
    // the summary.
    EXPECT_EQ(group.Element_Add(chart), 1);
    EXPECT_EQ(group.Element_Type(1), "Chart");
    EXPECT_DOUBLE_EQ(group.summaryWidth(), 40);
    EXPECT_EQ(group.Element_Add(nullptr), 0);
    EXPECT_EQ(group.Element_Add(std::make_shared<ReportPage>()), 0);
    EXPECT_EQ(group.Element_Count(), 1);
    // Element_Add answers null with 0, but the call for one kind of element throws, so a caller of
    // AddRectangle has to check the pointer first.
    EXPECT_THROW(group.AddRectangle(nullptr), NilObjectException);
    // A plain chart in a group draws nothing, and nothing fails.
    std::shared_ptr<Group2D> drawing;
    EXPECT_NO_THROW(drawing = group.GetDrawGroupObject(true));
    EXPECT_EQ(drawing->Count(), 0);
}

TEST_F(Pages, CompositionTable) {
    struct Case {
        const char* what;
        // A function rather than a finished element, because adding moves the element; each case
        // gets a fresh one when its turn comes.
        std::function<std::shared_ptr<ReportItem>()> make;
        double width, height;          // summary after adding at the group's 20, 30
        double left, top;              // element position afterwards
    };
    // The summary is measured from the group's corner, the element position from the page's
    // origin. For the rectangle: 10 + 40 = 50 wide and 5 + 15 = 20 high, while its position
    // becomes 20 + 10 = 30 and 30 + 5 = 35.
    const std::vector<Case> cases = {
        {"rectangle", [] { return pagesRect("r", 10, 5, 40, 15); }, 50, 20, 30, 35},
        {"check box",
         [] {
             auto c = std::make_shared<CheckboxElement>();
             c->Left_Pixel = 10, c->Top_Pixel = 5, c->Width_Pixel = 40, c->Height_Pixel = 15;
             return c;
         },
         50, 20, 30, 35},
        {"horizontal line",
         [] {
             auto l = std::make_shared<LineElement>();
             // Length counts along the line and thickness across it: 10 + 100 = 110 wide and 10 +
             // 2 = 12 high. The vertical line swaps the two.
             l->Straight = "horizontal", l->Left_Pixel = 10, l->Top_Pixel = 10, l->Length_Pixel = 100,
             l->Thickness_Pixel = 2;
             return l;
         },
         110, 12, 30, 40},
        {"vertical line",
         [] {
             auto l = std::make_shared<LineElement>();
             l->Straight = "vertical", l->Left_Pixel = 10, l->Top_Pixel = 10, l->Length_Pixel = 100,
             l->Thickness_Pixel = 2;
             return l;
         },
         12, 110, 30, 40},
        {"picture-less image",
         [] {
             auto i = std::make_shared<ImageElement>();
             // Without a picture the image adds no size of its own, so the summary is just its
             // offset, 7 by 9.
             i->Picture = nullptr;
             i->Left_Pixel = 7, i->Top_Pixel = 9;
             return i;
         },
         7, 9, 27, 39},
        {"triangle reaching past its box",
         [] {
             auto t = std::make_shared<TriangleElement>();
             t->Left_Pixel = 10, t->Top_Pixel = 0, t->Width_Pixel = 20, t->Height_Pixel = 10;
             // The points are relative to the triangle's own position. The furthest one is at 10 +
             // 60 = 70, past the box edge at 10 + 20 = 30, and the summary has to follow the
             // point.
             t->setPoints_Pixel(0, 0, 60, 5, 0, 10);
             return t;
         },
         70, 10, 30, 30},
    };
    for (const Case& c : cases) {
        ReportGroup group;
        group.setLeft_Pixel(20);
        group.setTop_Pixel(30);
        auto element = c.make();
        EXPECT_EQ(group.Element_Add(element), 1) << c.what;
        EXPECT_EQ(group.elements().nextKey(), 2) << c.what;
        EXPECT_NEAR(group.summaryWidth(), c.width, 0.01) << c.what;
        EXPECT_NEAR(group.summaryHeight(), c.height, 0.01) << c.what;
        auto placed = std::dynamic_pointer_cast<PrintElement>(element);
        EXPECT_DOUBLE_EQ(placed->Left_Pixel, c.left) << c.what;
        EXPECT_DOUBLE_EQ(placed->Top_Pixel, c.top) << c.what;
    }
}

TEST_F(Pages, AGroupHoldsAnElementOnce) {
    ReportGroup group;
    group.setLeft_Pixel(20);
    group.setTop_Pixel(30);
    auto rect = pagesRect("r", 10, 5, 40, 15);
    EXPECT_EQ(group.Element_Add(rect), 1);
    // Adding the same element again returns its existing key and leaves its position alone. A
    // second shift by the group's 20, 30 would have put it at 50, 65 instead of 30, 35.
    EXPECT_EQ(group.Element_Add(rect), 1);
    EXPECT_EQ(group.Element_Count(), 1);
    EXPECT_DOUBLE_EQ(rect->Left_Pixel, 30);
    EXPECT_DOUBLE_EQ(rect->Top_Pixel, 35);
    // A page may list it twice; it is not moved there.
    ReportPage page;
    page.Element_Add(rect);
    page.Element_Add(rect);
    EXPECT_EQ(page.Element_Count(), 2);
    EXPECT_DOUBLE_EQ(rect->Left_Pixel, 30);
}

TEST_F(Pages, AddGroupFilesANewTreeOfTheSameElements) {
    ReportGroup target;
    target.setLeft_Pixel(100);
    target.setTop_Pixel(200);
    auto given = std::make_shared<ReportGroup>();
    given->setLeft_Pixel(10);
    given->setTop_Pixel(20);
    auto rect = pagesRect("r", 5, 5, 30, 8);
    given->Element_Add(rect);
    auto line = std::make_shared<LineElement>();
    line->Left_Pixel = 1, line->Top_Pixel = 2, line->LeftEnd_Pixel = 11, line->TopEnd_Pixel = 12;
    auto nested = std::make_shared<ReportGroup>();
    nested->Element_Add(line);
    given->Element_Add(nested);
    EXPECT_DOUBLE_EQ(rect->Left_Pixel, 15);
    // The group objects are copied, but the elements in them are shared, so the add moves the very
    // rectangle the test holds: 5 in its group, 15 after joining given, 115 after given joins the
    // target at 100.
    EXPECT_EQ(target.Element_Add(given), 1);
    auto copy = std::dynamic_pointer_cast<ReportGroup>(target.Element(1));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, given);
    EXPECT_DOUBLE_EQ(copy->Left_Pixel(), 110);
    EXPECT_DOUBLE_EQ(copy->Top_Pixel(), 220);
    EXPECT_EQ(copy->Element(1), rect);
    EXPECT_DOUBLE_EQ(rect->Left_Pixel, 115);
    EXPECT_DOUBLE_EQ(rect->Top_Pixel, 225);
    // Measured from the target's corner, the rectangle ends at 10 + 5 + 30 = 45 across and 20 + 5
    // + 8 = 33 down, so the summary must be at least that large.
    EXPECT_GE(target.summaryWidth(), 45);
    EXPECT_GE(target.summaryHeight(), 33);
    EXPECT_EQ(given->Element(1), rect);
    auto nestedCopy = std::dynamic_pointer_cast<ReportGroup>(copy->Element(2));
    ASSERT_TRUE(nestedCopy);
    EXPECT_NE(nestedCopy, nested);
    EXPECT_EQ(nestedCopy->Element(1), line);
    // The line keeps its length: its end point moved with its start.
    EXPECT_DOUBLE_EQ(line->Left_Pixel, 111);
    EXPECT_DOUBLE_EQ(line->LeftEnd_Pixel - line->Left_Pixel, 10);
    EXPECT_DOUBLE_EQ(line->TopEnd_Pixel - line->Top_Pixel, 10);
    // An empty given group still raises the summary to its own position.
    ReportGroup other;
    auto empty = std::make_shared<ReportGroup>();
    empty->setLeft_Pixel(40);
    empty->setTop_Pixel(50);
    other.Element_Add(empty);
    EXPECT_DOUBLE_EQ(other.summaryWidth(), 40);
    EXPECT_DOUBLE_EQ(other.summaryHeight(), 50);
}

TEST_F(Pages, MovingAGroupMovesEveryMember) {
    ReportGroup group;
    group.setLeft_Pixel(100);
    auto text = pagesText("t", "x");
    text->Left_Pixel = 30;
    group.Element_Add(text);
    auto nested = std::make_shared<ReportGroup>();
    nested->setLeft_Pixel(10);
    auto line = std::make_shared<LineElement>();
    line->Left_Pixel = 10, line->LeftEnd_Pixel = 40, line->TopEnd_Pixel = 5;
    nested->Element_Add(line);
    auto chart = std::make_shared<HorizontalBarChart>();
    nested->Element_Add(chart);
    group.Element_Add(nested);
    // The nested group has to be fetched from the outer one: group holds a copy, and the variable
    // nested is not the object that moves from here on.
    auto inner = std::dynamic_pointer_cast<ReportGroup>(group.Element(2));
    EXPECT_DOUBLE_EQ(text->Left_Pixel, 130);
    EXPECT_DOUBLE_EQ(inner->Left_Pixel(), 110);
    EXPECT_DOUBLE_EQ(line->Left_Pixel, 120);
    group.setLeft_Pixel(150);
    EXPECT_DOUBLE_EQ(text->Left_Pixel, 180);
    EXPECT_DOUBLE_EQ(inner->Left_Pixel(), 160);
    EXPECT_DOUBLE_EQ(line->Left_Pixel, 170);
    EXPECT_DOUBLE_EQ(line->LeftEnd_Pixel, 200);
    EXPECT_DOUBLE_EQ(chart->Left_Pixel, 160);
    EXPECT_DOUBLE_EQ(group.drawLeft(), 150 + globals().mLeftBorder);
    const double top = line->TopEnd_Pixel;
    // Moving back sideways restores the left positions and must not touch the vertical ones, which
    // is why the end's top was saved beforehand.
    group.setLeft_Pixel(100);
    EXPECT_DOUBLE_EQ(line->Left_Pixel, 120);
    EXPECT_DOUBLE_EQ(line->TopEnd_Pixel, top);
    // With the top at minus the border, the drawn top is exactly 0. The group stood at top 0
    // before, so its members move up by the full border.
    group.setTop_Pixel(-globals().mTopBorder);
    EXPECT_DOUBLE_EQ(group.drawTop(), 0);
    EXPECT_DOUBLE_EQ(line->TopEnd_Pixel, top - globals().mTopBorder);
}

TEST_F(Pages, DrawingOrderPlacementAndScale) {
    ReportPage page;
    auto rect = pagesRect("r", 0, 0, 10, 10);
    auto turned = pagesText("t", "turned", -1.57);
    auto upright = pagesText("u", "upright");
    auto group = std::make_shared<ReportGroup>();
    page.Element_Add(rect);
    page.Element_Add(turned);
    page.Element_Add(upright);
    page.Element_Add(group);
    auto first = page.GetDrawPageObject(true);
    ASSERT_EQ(first->Count(), 4);
    // Turned text is drawn first although it was added second; the other entries keep their list
    // order. Drawing items count from 0, unlike element positions. The casts bring both sides to
    // the same base type before the addresses are compared.
    EXPECT_EQ(first->Item(0).get(), static_cast<Object2D*>(turned.get()));
    EXPECT_EQ(first->Item(1).get(), static_cast<Object2D*>(rect.get()));
    EXPECT_EQ(first->Item(2).get(), static_cast<Object2D*>(upright.get()));
    EXPECT_EQ(first->Item(3), group->drawing());
    auto second = page.GetDrawPageObject(true);
    // Each call builds a new page drawing, and drawing() returns the latest one, so a pointer kept
    // from an earlier call no longer matches it.
    EXPECT_NE(first, second);
    EXPECT_EQ(page.drawing(), second);

    ReportGroup scaled;
    // Subtracting the borders puts the drawn corner at exactly 100, 50, which keeps the expected
    // numbers below independent of the border values.
    scaled.setLeft_Pixel(100 - globals().mLeftBorder);
    scaled.setTop_Pixel(50 - globals().mTopBorder);
    scaled.Scale = 50;
    scaled.GetDrawGroupObject(true);
    EXPECT_DOUBLE_EQ(scaled.drawing()->RefX, 400);
    EXPECT_DOUBLE_EQ(scaled.drawing()->RefY, 200);
    // The percentage 50 becomes the factor 0.5. With the corner at 400, the offset that keeps it
    // in place is 400 - 0.5 * 400 = 200.
    EXPECT_DOUBLE_EQ(scaled.drawing()->Scale, 0.5);
    // Scaled about the corner: a member at p lands at corner + 0.5 (p - corner).
    EXPECT_DOUBLE_EQ(scaled.drawing()->X, 200);
    // The reference point depends on the print resolution: the corner at 100 was 400 at the
    // starting value and is 100 at 72 dpi. The drawing has to be built again for the change to
    // show.
    globals().mPrintDpi = 72;
    scaled.GetDrawGroupObject(true);
    EXPECT_DOUBLE_EQ(scaled.drawing()->RefX, 100);
    EXPECT_DOUBLE_EQ(scaled.drawing()->RefY, 50);
}

TEST_F(Pages, VisibilityDecidesWhatAnOutputHolds) {
    ReportPage page;
    auto hidden = pagesRect("h", 0, 0, 10, 10);
    hidden->setVisibleByPrinting(false);
    page.Element_Add(hidden);
    // The argument false asks for the printed output and true for the preview. The element is
    // refilled on each call, so what it holds depends on the output built last.
    page.GetDrawPageObject(false);
    EXPECT_EQ(hidden->Count(), 0);
    EXPECT_TRUE(hidden->isPrinting());
    page.GetDrawPageObject(true);
    EXPECT_GT(hidden->Count(), 0);
    EXPECT_FALSE(hidden->isPrinting());
}

TEST_F(Pages, BrightnessReachesEveryDepth) {
    ReportPage page;
    auto outer = std::make_shared<ReportGroup>();
    auto inner = std::make_shared<ReportGroup>();
    auto text = pagesText("t", "x");
    inner->Element_Add(text);
    outer->Element_Add(inner);
    page.Element_Add(outer);
    auto bars = std::make_shared<BarChart>();
    auto lines = std::make_shared<LineChart>();
    auto horizontal = std::make_shared<HorizontalBarChart>();
    page.Element_Add(bars);
    page.Element_Add(lines);
    page.Element_Add(horizontal);
    // The values 0 and 250 are there to show that the number is passed on as given, without being
    // limited to a range around 100.
    for (qint64 value : {50, 0, 250}) {
        page.setBrightNess(value);
        EXPECT_EQ(page.brightNess(), value);
        EXPECT_EQ(text->BrightNess, value);
        EXPECT_EQ(bars->BrightNess, value);
        EXPECT_EQ(lines->BrightNess, value);
        EXPECT_EQ(horizontal->BrightNess, value);
    }
    ReportGroup group;
    group.setBrightNess(50);
    auto later = pagesText("l", "y");
    group.Element_Add(later);
    // The group's 50 reaches only members present when it is set; an element added afterwards
    // keeps its own 100.
    EXPECT_EQ(later->BrightNess, 100);
}
