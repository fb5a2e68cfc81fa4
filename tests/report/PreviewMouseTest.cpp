// The mouse over the preview's page: where the page lies in the canvas, which element under
// the pointer may be edited (topmost first, passing over what cannot be), the pointing hand
// on the application-wide cursor, and what a double click asks of the host.

#include <QApplication>
#include <gtest/gtest.h>

#include "PreviewPrintSupport.h"
#include "platform/Clock.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/preview/DoubleClickCanvas.h"
#include "report/preview/PreviewPageTurner.h"
#include "report/preview/PreviewWidgets.h"
#include "report/util/ReportSystem.h"

namespace {

// A page point that the element itself says it holds; the search walks a grid of page pixels.
QPoint insideOf(PrintElement& element, QPoint from = QPoint(0, 0)) {
    // The scan goes row by row in steps of two pixels and returns the first hit, so the point lies
    // near the element's top edge. An element that falls wholly between the sampled pixels would
    // be missed.
    const PrintGlobals& globals = PrintGlobals::instance();
    for (int y = from.y(); y < globals.mPageHeight; y += 2)
        for (int x = from.x(); x < globals.mPageWidth; x += 2)
            if (element.InCoordinates(x, y)) return QPoint(x, y);
    // No hit gives (-1, -1). The table test asserts that x is not negative, so that an element
    // never found is not mistaken for an empty spot.
    return QPoint(-1, -1);
}

// The edit permission is switched on explicitly, since these tests are about elements the user may
// edit; the locked case takes it away again afterwards.
std::shared_ptr<TextElement> editableText(double leftMM, double topMM, const QString& text) {
    auto t = std::make_shared<TextElement>(leftMM, topMM, text, 14, QStringLiteral("Arial"));
    t->setAllowUserEdit(true);
    return t;
}

std::shared_ptr<CheckboxElement> editableBox(double leftMM, double topMM) {
    auto box = std::make_shared<CheckboxElement>(leftMM, topMM, 10, 10);
    box->setAllowUserEdit(true);
    return box;
}

// A preview showing one page at scale 1 in a canvas exactly the page's size (A4 portrait, as
// a new report sets it): canvas, buffer and page pixels are the same.
class PreviewMouse : public PreviewPrintFixture {
protected:
    // The cursor belongs to the whole application, so one left by an earlier test is cleared
    // before anything is checked. The page is handed to the preview directly, without building the
    // report, and starts empty; each test adds the elements it needs.
    void SetUp() override {
        PreviewPrintFixture::SetUp();
        ReportSystem::App_ClearCursor();
        // Zero pages, and Execute is never called: the report serves only as the current report
        // and as the holder of the editing switch.
        mReport = std::make_shared<NumberedPagesReport>(0);
        mReport->setEnable_UserEditable(true);
        mPreview.mCurrentReport = mReport;
        mPreview.Page = mPage;
        mPreview.CurrentPage = 1;
        mPreview.mCanEditElements = true;
        // The conversion to int cuts off any fraction of a pixel. Canvas and buffer take this same
        // size, so there is no centring offset and a test can pass page points straight to moveTo.
        mPageSize = QSize(int(PrintGlobals::instance().mPageWidth), int(PrintGlobals::instance().mPageHeight));
        mPreview.PageCanvas()->resize(mPageSize);
        mPreview.mBufferImage = QImage(mPageSize, QImage::Format_RGB32);
    }
    void TearDown() override {
        ReportSystem::App_ClearCursor();
        PreviewPrintFixture::TearDown();
    }
    // Takes canvas coordinates and calls the handler directly, so no Qt event is sent and the real
    // pointer plays no part.
    void moveTo(QPoint p) { mPreview.PageCanvas_MouseMove(mPreview.PageCanvas(), p.x(), p.y()); }
    std::shared_ptr<PrintElement> stored() const { return mPreview.mElementUnderMouse; }

    TestUiService mUi;
    PrintPreview mPreview;
    std::shared_ptr<NumberedPagesReport> mReport;
    std::shared_ptr<ReportPage> mPage = std::make_shared<ReportPage>();
    QSize mPageSize;
};

}  // namespace

// A smaller page is centred: (121 - 100) / 2 gives 10 across and (100 - 80) / 2 gives 10 down.
// Canvas point (110, 90) is therefore page point (100, 80), which still counts as on the page. In
// the scrolled rows one step is worth ten pixels, so 3 steps turn x 0 into 30 and 5 steps turn y 9
// into 59.
TEST_F(PreviewMouse, ThePageLiesWhereItIsDrawn) {
    struct Row {
        const char* what;
        QSize canvas, buffer;
        int hScroll, vScroll;
        QPoint in;
        bool onPage;
        QPoint out;
    };
    const Row rows[] = {
        {"21 pixels wider: offset 10", {121, 100}, {100, 80}, 0, 0, {10, 10}, true, {0, 0}},
        {"right and bottom edges count", {121, 100}, {100, 80}, 0, 0, {110, 90}, true, {100, 80}},
        {"one pixel right of the page", {121, 100}, {100, 80}, 0, 0, {111, 50}, false, {111, 50}},
        {"one pixel below the page", {121, 100}, {100, 80}, 0, 0, {50, 91}, false, {50, 91}},
        {"one pixel left of the page", {121, 100}, {100, 80}, 0, 0, {9, 50}, false, {9, 50}},
        {"picture larger than the canvas", {200, 150}, {300, 400}, 0, 0, {0, 0}, true, {0, 0}},
        {"scrolled 3 steps across", {200, 150}, {300, 400}, 3, 0, {0, 0}, true, {30, 0}},
        {"scrolled 5 steps down", {200, 150}, {300, 400}, 0, 5, {7, 9}, true, {7, 59}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        mPreview.PageCanvas()->resize(row.canvas);
        mPreview.mBufferImage = QImage(row.buffer, QImage::Format_RGB32);
        // The maximum comes before the values, so that 3 and 5 lie within the range. Both bars are
        // set for every row, which keeps one row's scrolling out of the next.
        mPreview.HorizontalScrollBar()->setMaximumValue(10);
        mPreview.VerticalScrollBar()->setMaximumValue(10);
        mPreview.HorizontalScrollBar()->setValue(row.hScroll);
        mPreview.VerticalScrollBar()->setValue(row.vScroll);
        // Both variables go in as canvas coordinates and come back as page coordinates. Off the
        // page they must come back unchanged, as the three false rows expect.
        qint64 x = row.in.x(), y = row.in.y();
        EXPECT_EQ(mPreview.MouseOverPage(x, y), row.onPage);
        EXPECT_EQ(QPoint(int(x), int(y)), row.out);
    }
}

// The elements are stacked in pairs at the same place, the upper one unfit for editing for a
// different reason each time: turned, hidden in the preview, or a plain rectangle. The search has
// to go on to the one beneath instead of stopping at the first hit.
TEST_F(PreviewMouse, TheTopmostEditableElementIsFoundBeneathOnesThatCannotBeEdited) {
    auto plain = editableText(20, 20, QStringLiteral("Name eingeben"));
    auto turned = editableText(120, 20, QStringLiteral("Gedreht"));
    turned->setRotateAngle(1.57);
    auto turnedBeneath = editableText(120, 20, QStringLiteral("Darunter und lang genug"));
    auto hiddenBox = editableBox(20, 60);
    hiddenBox->setVisibleByPreview(false);
    auto textUnderHiddenBox = editableText(20, 60, QStringLiteral("Unter dem Kasten"));
    auto box = editableBox(20, 100);
    // The rectangle copies the box's pixel bounds, so a point found in it is meant to fall on the
    // box too. It is added after the box and so lies above it.
    auto cover = std::make_shared<RectangleElement>();
    cover->Left_Pixel = box->Left_Pixel;
    cover->Top_Pixel = box->Top_Pixel;
    cover->Width_Pixel = box->Width_Pixel;
    cover->Height_Pixel = box->Height_Pixel;
    auto locked = editableText(20, 140, QStringLiteral("Gesperrt"));
    locked->setAllowUserEdit(false);
    // Later elements lie on top.
    for (const std::shared_ptr<ReportItem>& e : std::vector<std::shared_ptr<ReportItem>>{
             plain, turnedBeneath, turned, textUnderHiddenBox, hiddenBox, box, cover, locked})
        mPage->Element_Add(e);

    struct Row {
        const char* what;
        QPoint at;
        std::shared_ptr<PrintElement> found;
    };
    const QPoint onTurned = insideOf(*turned);
    // Both texts start at the same place but cover different areas. Without this check, a point
    // outside the lower text would make the row fail for a reason unrelated to the search.
    ASSERT_TRUE(turnedBeneath->InCoordinates(onTurned.x(), onTurned.y()));
    const Row rows[] = {
        {"a plain editable text", insideOf(*plain), plain},
        {"a turned text is passed over", onTurned, turnedBeneath},
        {"a box hidden in the preview is passed over", insideOf(*hiddenBox), textUnderHiddenBox},
        {"a plain rectangle does not hide the box", insideOf(*cover), box},
        {"a text the user may not edit", insideOf(*locked), nullptr},
        {"the empty page", QPoint(500, 800), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_GE(row.at.x(), 0);
        // The rows share one preview, so the state carries over: the locked text follows a row
        // that found the box, and its move must also take the stored element and the hand away.
        moveTo(row.at);
        EXPECT_EQ(stored(), row.found);
        EXPECT_EQ(mPreview.mMouseOverElement, row.found != nullptr);
        EXPECT_EQ(mPreview.MouseOnEditableElement(), row.found != nullptr);
        EXPECT_EQ(ReportSystem::App_CursorSet(), row.found != nullptr);
        if (row.found) {
            EXPECT_EQ(ReportSystem::App_Cursor(), Qt::PointingHandCursor);
        }
    }
}

TEST_F(PreviewMouse, WhatClearsTheStoredElementAndWhatTheCursorDoes) {
    auto text = editableText(20, 20, QStringLiteral("Eingabe"));
    mPage->Element_Add(text);
    const QPoint on = insideOf(*text);
    // The extra 58 by 54 pixels are split evenly by the centring, so the page starts at (29, 27)
    // and a page point needs that offset to become a canvas point.
    mPreview.PageCanvas()->resize(mPageSize + QSize(58, 54));   // a margin around the page
    const QPoint onCanvas = on + QPoint(29, 27);

    moveTo(onCanvas);
    ASSERT_EQ(stored(), text);
    // Into the margin: the element goes, the hand stays until the next move over the page.
    moveTo(QPoint(5, 5));
    EXPECT_EQ(stored(), nullptr);
    EXPECT_EQ(ReportSystem::App_Cursor(), Qt::PointingHandCursor);
    // The page ends at width + 29 and height + 27, so this point is 11 and 13 pixels past its
    // lower right corner.
    moveTo(QPoint(mPageSize.width() + 40, mPageSize.height() + 40));
    EXPECT_EQ(ReportSystem::App_Cursor(), Qt::PointingHandCursor);
    moveTo(QPoint(400, 700));   // on the page, nothing there
    EXPECT_FALSE(ReportSystem::App_CursorSet());

    // Leaving the canvas clears both.
    moveTo(onCanvas);
    mPreview.PageCanvas_MouseExit(mPreview.PageCanvas());
    EXPECT_EQ(stored(), nullptr);
    EXPECT_FALSE(ReportSystem::App_CursorSet());

    // Editing not chosen: nothing is found over the element.
    mPreview.mCanEditElements = false;
    // The exit above has already cleared the cursor, so this shows that the move sets no new hand.
    moveTo(onCanvas);
    EXPECT_EQ(stored(), nullptr);
    EXPECT_FALSE(ReportSystem::App_CursorSet());
    mPreview.mCanEditElements = true;

    // The report's editing off: every move resets, on the page or off it.
    moveTo(onCanvas);
    ASSERT_TRUE(ReportSystem::App_CursorSet());
    mReport->setEnable_UserEditable(false);
    // The same margin point left the hand in place further up; with the report's editing off it
    // has to clear it.
    moveTo(QPoint(5, 5));
    EXPECT_EQ(stored(), nullptr);
    EXPECT_FALSE(ReportSystem::App_CursorSet());
    mReport->setEnable_UserEditable(true);

    // No picture: the element goes, the cursor is not touched.
    moveTo(onCanvas);
    mPreview.mBufferImage = QImage();
    // The same point as before, so only the missing picture can account for the lost element.
    moveTo(onCanvas);
    EXPECT_EQ(stored(), nullptr);
    EXPECT_EQ(ReportSystem::App_Cursor(), Qt::PointingHandCursor);
}

// A page change or a build holds the wait cursor; the mouse over the page must not take it.
TEST_F(PreviewMouse, TrackingLeavesTheWaitCursorAlone) {
    auto text = editableText(20, 20, QStringLiteral("Eingabe"));
    mPage->Element_Add(text);
    mPreview.CursorWait_Start();
    ASSERT_EQ(ReportSystem::App_Cursor(), Qt::WaitCursor);
    moveTo(insideOf(*text));
    EXPECT_EQ(ReportSystem::App_Cursor(), Qt::WaitCursor);
    // Three things that otherwise take the hand away follow in turn: an empty spot, leaving the
    // canvas, and the report's editing switched off. None may end the wait cursor.
    moveTo(QPoint(500, 800));
    mPreview.PageCanvas_MouseExit(mPreview.PageCanvas());
    mReport->setEnable_UserEditable(false);
    moveTo(QPoint(500, 800));
    EXPECT_EQ(ReportSystem::App_Cursor(), Qt::WaitCursor);
    mPreview.CursorWait_Stop();
    // No cursor may remain once the wait ends, so tracking must not have left a hand behind
    // underneath.
    EXPECT_FALSE(ReportSystem::App_CursorSet());
}

TEST_F(PreviewMouse, ADoubleClickAwayFromEditableElementsAsksTheHostToModify) {
    ManualClock clock;
    ScopedClock scoped(clock);
    auto text = editableText(20, 20, QStringLiteral("Eingabe"));
    mPage->Element_Add(text);
    int modifies = 0;
    mPreview.OnReportModify = [&] { ++modifies; };
    DoubleClickCanvas* canvas = mPreview.PageCanvas();
    canvas->Event_Open();
    auto doubleClick = [&](QPoint p) {
        // The move comes first because the outcome depends on the element stored under the mouse.
        moveTo(p);
        canvas->Event_MouseDown(p.x(), p.y(), false);
        clock.advance(100);
        canvas->Event_MouseDown(p.x(), p.y(), false);
        // The long gap keeps the next pair's first press from counting as a second click after
        // this one. Within a pair the presses are only 100 ms apart.
        clock.advance(5000);
    };
    doubleClick(insideOf(*text));
    EXPECT_EQ(modifies, 0);
    doubleClick(QPoint(500, 800));
    EXPECT_EQ(modifies, 1);
    // The count runs on through the test, so staying at 1 means the click was ignored during a
    // page change. The flag is reset before the report is removed, so that each condition is
    // tested by itself.
    mPreview.PageTurner().mPageChange = true;
    doubleClick(QPoint(500, 800));
    EXPECT_EQ(modifies, 1);
    mPreview.PageTurner().mPageChange = false;
    mPreview.mCurrentReport = nullptr;
    doubleClick(QPoint(500, 800));
    EXPECT_EQ(modifies, 1);
}
