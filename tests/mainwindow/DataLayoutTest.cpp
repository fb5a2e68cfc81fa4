// The Data page's run-time layout: the filter header's grip, the filter bar's thumb, and
// the places they give, kept when the window is resized afterwards.

#include <gtest/gtest.h>

#include "controls/chrome/Splitter.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "tests/mainwindow/DataTestSupport.h"

namespace {

TEST(DataLayout, TheHeadersGripMovesTheHeaderBetweenTreeAndFilterList) {
    DataFixture d;
    d.open("CREATE TABLE t(a);");
    HeaderBar* header = d.w->DataHeader();
    QWidget* tree = d.tree();
    QWidget* list = d.filters();
    QWidget* bar = d.w->DataFiltersActionBar();
    const QRect header0 = header->geometry(), tree0 = tree->geometry(), list0 = list->geometry(), bar0 = bar->geometry();

    d.page().DataHeader_MouseMove(header->width() - 20, 10);
    EXPECT_FALSE(header->mouseOverResizeThumb);
    EXPECT_FALSE(d.page().DataHeader_MouseDown(header->width() - 20, 10)) << "left of the grip: no drag";
    d.page().DataHeader_MouseMove(header->width() - 5, 10);
    EXPECT_TRUE(header->mouseOverResizeThumb);
    ASSERT_TRUE(d.page().DataHeader_MouseDown(header->width() - 5, 10));
    // The header's new top is its top plus the pointer's y within it.
    d.page().DataHeader_MouseDrag(header->width() - 5, -40);
    EXPECT_EQ(header->y(), header0.y() - 40);
    EXPECT_EQ(tree->geometry(), tree0.adjusted(0, 0, 0, -40));
    EXPECT_EQ(list->geometry(), list0.adjusted(0, -40, 0, 0)) << "the list keeps its bottom edge";
    EXPECT_EQ(bar->geometry(), bar0);

    // Never above 150, never leaving less than 100 of the page below the header.
    const int top = header->y();
    d.page().DataHeader_MouseDrag(0, 150 - top - 1);
    EXPECT_EQ(header->y(), top);
    const int pageHeight = header->parentWidget()->height();
    d.page().DataHeader_MouseDrag(0, pageHeight - 99 - top);
    EXPECT_EQ(header->y(), top);

    // The new places are the edge locks' base: a taller window keeps the tree's new share.
    const int treeHeight = tree->height(), listHeight = list->height();
    d.w->resize(d.w->width(), d.w->height() + 60);
    QApplication::processEvents();
    EXPECT_EQ(tree->height(), treeHeight + 60);
    EXPECT_EQ(list->height(), listHeight);
}

TEST(DataLayout, TheFilterBarsThumbWidensTheLeftColumnAndNarrowsTheRight) {
    DataFixture d;
    d.open("CREATE TABLE t(a);");
    ActionBar* bar = d.w->DataFiltersActionBar();
    EXPECT_EQ(bar->minimumWidth, 200);
    EXPECT_EQ(bar->maximumWidth, 350);
    QWidget* left[] = {d.tree(), d.filters(), d.w->DataHeader()};
    QWidget* right[] = {d.grid(), d.w->DataSplitter(), d.w->DataSQL(), d.w->DataActionBar()};
    std::vector<QRect> before;
    for (QWidget* w : left) before.push_back(w->geometry());
    for (QWidget* w : right) before.push_back(w->geometry());
    bar->Resized(25);
    std::size_t i = 0;
    for (QWidget* w : left) EXPECT_EQ(w->geometry(), before[i++].adjusted(0, 0, 25, 0)) << w->objectName().toStdString();
    for (QWidget* w : right) EXPECT_EQ(w->geometry(), before[i++].adjusted(25, 0, 0, 0)) << w->objectName().toStdString();
}

}  // namespace
