// The triangle element: points relative to its position, its figure over the rectangle it
// extends, the rectangle's frame taken away by what it is, its size and its copies.

#include "report/elements/TriangleElement.h"
#include "report/elements/ReportUnits.h"
#include "tests/support/ElementsTestSupport.h"

using namespace ReportUnits;

namespace {
class TriangleElementTest : public PrintGlobalsTest {};
}  // namespace

TEST_F(TriangleElementTest, PointsAndTheirUnits) {
    TriangleElement triangle;
    EXPECT_EQ(ElementType(&triangle), "Triangle");
    EXPECT_TRUE(triangle.FillTriangle);
    EXPECT_FALSE(triangle.showRectangle);

    triangle.setPoints_MM(0, 10, 5, 0, 10, 10);
    EXPECT_DOUBLE_EQ(triangle.PointX2_Pixel, 5 * 2.8346456692913);
    EXPECT_DOUBLE_EQ(triangle.PointY1_Pixel, 10 * 2.8346456692913);
    triangle.SetPoint2_Inch(1, 0);
    EXPECT_EQ(triangle.PointX2_Inch(), 0.9999999999999999);
    EXPECT_EQ(triangle.PointX2_MM(), 25.399999999999995);

    // Width and height: the larger of the rectangle's size and the farthest point.
    triangle.setWidth_MM(20);
    triangle.setHeight_MM(5);
    triangle.setPoints_MM(0, 0, -10, 3, 35, 4);
    EXPECT_DOUBLE_EQ(triangle.Width_MM(), triangle.PointX3_MM());
    EXPECT_DOUBLE_EQ(triangle.Height_MM(), PixelToMM(triangle.Height_Pixel));
    EXPECT_DOUBLE_EQ(triangle.Width_Inch(), MMToInch(triangle.Width_MM()));
    triangle.setPoints_MM(0, 0, 5, 30, 10, 4);
    EXPECT_DOUBLE_EQ(triangle.Width_MM(), PixelToMM(triangle.Width_Pixel));
    EXPECT_DOUBLE_EQ(triangle.Height_MM(), triangle.PointY2_MM());
}

TEST_F(TriangleElementTest, FigureOverTheRectangle) {
    TriangleElement triangle(10, 20, 30, 15);
    triangle.setPoints_MM(0, 10, 5, 0, 10, 10);
    triangle.BorderThickness_Pixel = 2;
    triangle.Refresh(true);
    // Without text and showRectangle, the frame goes: the figure alone stays.
    ASSERT_EQ(triangle.Count(), 1);
    const auto figure = std::dynamic_pointer_cast<FigureShape>(triangle.Item(0));
    ASSERT_TRUE(figure);
    ASSERT_EQ(figure->Points.size(), 3u);
    const double left = triangle.Left_Pixel + globals().mLeftBorder;
    const double top = triangle.Top_Pixel + globals().mTopBorder;
    EXPECT_NEAR(figure->Points[0].x(), 4 * left, 1e-3);
    EXPECT_NEAR(figure->Points[0].y(), 4 * (top + 28.346456692913), 1e-3);
    EXPECT_DOUBLE_EQ(figure->BorderWidth, 8);
    EXPECT_EQ(figure->Fill, 100);
    EXPECT_EQ(figure->Border, 100);

    triangle.FillTriangle = false;
    triangle.Refresh(true);
    EXPECT_EQ(shapesOf<FigureShape>(triangle)[0]->Fill, 0);

    // With text: the frame goes, every text shape stays, the figure lies on top.
    triangle.Text = "label";
    triangle.Refresh(true);
    EXPECT_TRUE(shapesOf<RoundRectShape>(triangle).empty());
    EXPECT_EQ(shapesOf<StringShape>(triangle).size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<FigureShape>(triangle.Item(triangle.Count() - 1)));

    triangle.showRectangle = true;
    triangle.Refresh(true);
    EXPECT_EQ(shapesOf<RoundRectShape>(triangle).size(), 1u);
    EXPECT_EQ(shapesOf<StringShape>(triangle).size(), 1u);
    EXPECT_EQ(shapesOf<FigureShape>(triangle).size(), 1u);

    // A new triangle without text: a figure at its corner, the frame gone.
    TriangleElement plain;
    plain.Refresh(true);
    ASSERT_EQ(plain.Count(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<FigureShape>(plain.Item(0)));
}

TEST_F(TriangleElementTest, Copies) {
    TriangleElement source(10, 20, 30, 15);
    source.setPoints_Pixel(1, 2, 3, 4, 5, 6);
    source.FillTriangle = false;
    source.showRectangle = true;
    source.FillColor = Color(1, 2, 3);
    const TriangleElement copy(&source);
    EXPECT_EQ(copy.PointX1_Pixel, 1);
    EXPECT_EQ(copy.PointY3_Pixel, 6);
    EXPECT_FALSE(copy.FillTriangle);
    EXPECT_TRUE(copy.showRectangle);
    EXPECT_EQ(copy.FillColor, Color(1, 2, 3));
    EXPECT_EQ(copy.Width_Pixel, source.Width_Pixel);

    const TriangleElement none(static_cast<const TriangleElement*>(nullptr));
    EXPECT_TRUE(none.FillTriangle);
    EXPECT_EQ(none.PointX3_Pixel, 0);
    EXPECT_TRUE(none.Font);
    EXPECT_EQ(none.BorderThickness_Pixel, TriangleElement().BorderThickness_Pixel);
}
