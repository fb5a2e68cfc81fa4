// The print preview's view: the control table and its anchoring, zoom factors and buffers,
// scroll ranges, the page position, wheel steps and the wheel rule at a page's ends, keys.

#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "report/controls/ReportDropDown.h"
#include "report/preview/DoubleClickCanvas.h"
#include "report/preview/PreviewPageSwitch.h"
#include "report/preview/PreviewPageTurner.h"
#include "report/preview/PreviewWidgets.h"
#include "tests/report/PreviewTestSupport.h"

namespace {

using PreviewView = PreviewTest;

// An opened preview holding a built one-page table report, its page on show.
void showOneTablePage(PrintPreview& preview) {
    // The report is built by hand and set straight into the preview, so neither the build timer
    // nor ReceiveMessage takes part. Tests using this helper can check zooming without waiting for
    // the event loop.
    preview.Event_Open();
    auto report = std::make_shared<PreviewTablePages>(1, 2);
    report->Execute();
    // The preview takes its own share of the report, because the local pointer ends with this
    // function while Page still refers to one of its pages.
    preview.mCurrentReport = report;
    preview.Page = report->Page_Get(1);
}

// Geometry is relative to the direct parent, so nested offsets add up: PageCanvas at y 5 in
// PageFrame at y 2 in ControlsCanvas at y 2 lies 9 pixels below the preview's top edge.
TEST_F(PreviewView, ControlsComeFromOneTableWithParentRelativeGeometry) {
    PrintPreview preview;
    EXPECT_EQ(preview.size(), QSize(847, 309));
    struct Row {
        const char* name;
        QRect geometry;   // relative to its parent
        const char* parent;
        bool visible;
    };
    const Row rows[] = {
        {"ControlsCanvas", QRect(0, 2, 847, 307), "", true},
        {"BottomBarSeparator", QRect(0, 284, 846, 2), "ControlsCanvas", true},
        {"VerticalScrollBar", QRect(827, 4, 16, 279), "ControlsCanvas", true},
        {"PageFrame", QRect(0, 2, 824, 283), "ControlsCanvas", true},
        {"PageCanvas", QRect(0, 5, 818, 276), "PageFrame", false},
        {"ZoomList", QRect(614, 289, 95, 17), "ControlsCanvas", true},
        {"InputsPanel", QRect(0, -31, 846, 26), "", false},
        {"StoreList", QRect(62, 1, 299, 20), "InputsPanel", false},
        {"CancelReportCreateButton", QRect(1301, -32, 80, 20), "", true},
    };
    for (const Row& row : rows) {
        // The lookup goes by object name. The assert ends the test on a missing control, before
        // the null pointer is used below.
        QWidget* w = preview.Control(QString::fromLatin1(row.name));
        ASSERT_NE(w, nullptr) << row.name;
        EXPECT_EQ(w->geometry(), row.geometry) << row.name;
        const QWidget* parent = w->parentWidget();
        // A direct child of the preview is written as an empty parent name in the table, so the
        // preview's own object name does not matter.
        EXPECT_EQ(parent == &preview ? QString() : parent->objectName(), QString::fromLatin1(row.parent)) << row.name;
        // isHidden reads the control's own state. isVisible would be false for every row here, as
        // the preview itself has not been shown.
        EXPECT_EQ(!w->isHidden(), row.visible) << row.name;
    }
    EXPECT_EQ(preview.Control(QStringLiteral("nothing")), nullptr);
    // The rows above check nine controls in detail. This count covers the whole table and has to
    // change whenever a control is added or removed.
    EXPECT_EQ(PrintPreview::ControlTable().size(), 21u);
}

TEST_F(PreviewView, ControlsFollowTheirLockedEdgesWhenTheHostGivesItsSize) {
    PrintPreview preview;
    // Qt holds back the resize event of a hidden widget until it is shown, so showing comes first
    // and the resize below takes effect at once.
    preview.show();
    preview.resize(847, 535);   // the host window's size: 226 pixels taller
    struct Row {
        const char* name;
        QRect geometry;
    };
    // Expected values are written as start value plus 226, so the part that an anchor moves or
    // stretches stays readable. PageCanvas gets its growth through PageFrame, which is itself
    // stretched by the same amount.
    const Row rows[] = {
        {"ControlsCanvas", QRect(0, 2, 847, 533)},          // L T R B: stretches
        {"BottomBarSeparator", QRect(0, 284 + 226, 846, 2)},    // L R B: moves down
        {"VerticalScrollBar", QRect(827, 4, 16, 279 + 226)},          // T R B: stretches down
        {"ZoomList", QRect(614, 289 + 226, 95, 17)},             // R B: moves
        {"PageCanvas", QRect(0, 5, 818, 276 + 226)},            // inside PageFrame, stretches
        {"InputsPanel", QRect(0, -31, 846, 26)},                  // L T R: stays
        {"CancelReportCreateButton", QRect(1301, -32, 80, 20)},    // T R: width unchanged
    };
    for (const Row& row : rows)
        EXPECT_EQ(preview.Control(QString::fromLatin1(row.name))->geometry(), row.geometry) << row.name;
    // Now only the width grows, by 100. Controls held at the right edge move along, 1301 to 1401
    // and 614 to 714, and keep the vertical place they had.
    preview.resize(947, 535);
    EXPECT_EQ(preview.Control("CancelReportCreateButton")->geometry(), QRect(1401, -32, 80, 20));
    EXPECT_EQ(preview.Control("ZoomList")->geometry(), QRect(714, 289 + 226, 95, 17));
}

TEST_F(PreviewView, ANewPreviewHasItsStartValuesAndHiddenDisabledButtons) {
    CountingPreview preview;
    EXPECT_DOUBLE_EQ(preview.mScaleFactor, 1.0);
    EXPECT_EQ(preview.CurrentPage, 0);
    // -1 means that no end of the scroll bar has been noted from which wheel pushes could turn the
    // page.
    EXPECT_EQ(preview.PageTurner().mScrollbarVertical_LastValue, -1);
    EXPECT_TRUE(preview.Active);
    EXPECT_TRUE(preview.PrintAllButton()->isHidden());
    EXPECT_TRUE(preview.PrintCurrentPageButton()->isHidden());
    EXPECT_TRUE(preview.ModifyButton()->isHidden());
    // Set before opening on purpose: Event_Open puts the flag back to false, so a caller has to
    // set it after opening, as is done further down, for it to last.
    preview.PDF_Compress = true;
    preview.Event_Open();
    EXPECT_FALSE(preview.PDF_Compress);
    EXPECT_FALSE(preview.PrintAllButton()->isEnabled());
    // Nine entries match the seven percentages of the zoom test plus "Full page" and "Page width".
    // The index -1 asks for the selected row, which is "100 %" after opening.
    EXPECT_EQ(preview.ZoomList()->Data_Count(), 9);
    EXPECT_EQ(preview.ZoomList()->Data_Caption(-1), QStringLiteral("100 %"));
    preview.PDF_Compress = true;
    EXPECT_TRUE(preview.PDF_Compress);
    preview.ButtonVisible_Print(true);
    EXPECT_FALSE(preview.PrintAllButton()->isHidden());
}

TEST_F(PreviewView, WaitRequestsNestOnTheApplicationCursor) {
    PrintPreview preview;
    // The depth must not drop below zero. At -1 the next start would only bring it back to 0, and
    // the count would no longer match the open requests.
    preview.CursorWait_Stop();   // unmatched: nothing
    EXPECT_EQ(preview.mWaitCursorDepth, 0);
    EXPECT_FALSE(ReportSystem::App_CursorSet());
    preview.CursorWait_Start();
    preview.CursorWait_Start();
    EXPECT_EQ(ReportSystem::App_Cursor(), Qt::WaitCursor);
    // Two starts need two stops: the first takes the depth from 2 to 1 and keeps the cursor, the
    // second reaches 0 and removes it.
    preview.CursorWait_Stop();
    EXPECT_EQ(ReportSystem::App_Cursor(), Qt::WaitCursor);
    preview.CursorWait_Stop();
    EXPECT_FALSE(ReportSystem::App_CursorSet());
    // Qt keeps its own stack of override cursors. It must be empty as well, or an inner request
    // would have left a cursor behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(preview.mWaitCursorDepth, 0);
}

TEST_F(PreviewView, ZoomFactorsAndBuffersOfAnA4Page) {
    // A4 portrait at 288 dpi: a page picture of 2380 x 3368.
    PrintGlobals::instance().mPageWidth = 595;
    // At 288 dpi a point is four pixels, so 595 x 842 points give 2380 x 3368. The fixture resets
    // this shared print state after the test.
    PrintGlobals::instance().mPageHeight = 842;
    CountingPreview preview;
    showOneTablePage(preview);
    struct Row {
        const char* caption;
        double factor;
        QSize buffer;
    };
    // The factors equal percent / 288 rounded to two places: 175 / 288 = 0.6076 gives 0.61. The
    // buffer is the page picture times that rounded factor with the fraction cut off: 2380 * 0.17
    // = 404.6 gives 404, and 3368 * 0.17 = 572.56 gives 572.
    const Row rows[] = {
        {"50 %", 0.17, QSize(404, 572)},   {"75 %", 0.26, QSize(618, 875)},   {"100 %", 0.35, QSize(833, 1178)},
        {"125 %", 0.43, QSize(1023, 1448)}, {"150 %", 0.52, QSize(1237, 1751)}, {"175 %", 0.61, QSize(1451, 2054)},
        {"200 %", 0.69, QSize(1642, 2323)},
    };
    for (const Row& row : rows) {
        preview.Zoom_Preview(QString::fromLatin1(row.caption), false);
        EXPECT_DOUBLE_EQ(preview.mScaleFactor, row.factor) << row.caption;
        // The page picture keeps its full resolution at every zoom. Only the buffer scaled from it
        // changes size.
        EXPECT_EQ(preview.mPreviewPicture.size(), QSize(2380, 3368)) << row.caption;
        EXPECT_EQ(preview.mBufferImage.size(), row.buffer) << row.caption;
    }
    // Qt stores the resolution in dots per metre: 288 / 0.0254 = 11338.6, rounded to 11339.
    EXPECT_EQ(preview.mPreviewPicture.dotsPerMeterX(), 11339);   // 288 dpi
    // "Full page" on an 800 x 600 canvas: 0.18, 428 x 606, the page's left edge at 186.
    preview.PageCanvas()->resize(800, 600);
    // The height decides here: 600 / 3368 = 0.178, rounded up to 0.18, which makes the buffer 606
    // high and so 6 pixels taller than the canvas. The left edge is (800 - 428) / 2 = 186.
    preview.Zoom_Preview(QStringLiteral("Full page"), false);
    EXPECT_DOUBLE_EQ(preview.mScaleFactor, 0.18);
    EXPECT_EQ(preview.mBufferImage.size(), QSize(428, 606));
    EXPECT_EQ(preview.PagePosition(), QPoint(186, 0));
    // The width alone decides here: 818 / 2380 = 0.3437, rounded to 0.34.
    EXPECT_DOUBLE_EQ(PrintPreview::ZoomFactor(QStringLiteral("Page width"), QSize(818, 276)), 0.34);
    // An unknown caption gives the factor 0, which callers can tell from a real zoom.
    EXPECT_DOUBLE_EQ(PrintPreview::ZoomFactor(QStringLiteral("nothing"), QSize(818, 276)), 0.0);
}

TEST_F(PreviewView, AZoomReusesThePagePictureAndSelectingOnlyAppliesThroughTheList) {
    CountingPreview preview;
    showOneTablePage(preview);
    preview.Zoom_Preview(QStringLiteral("100 %"), false);
    // The cache key of a Qt image changes when its contents are replaced or altered, so an equal
    // key later shows that the page was not drawn again.
    const qint64 picture = preview.mPreviewPicture.cacheKey();
    // With true as the second argument the caption is also selected in the list, and the zoom
    // follows from that selection.
    preview.Zoom_Preview(QStringLiteral("150 %"), true);
    EXPECT_EQ(preview.ZoomList()->Data_Caption(-1), QStringLiteral("150 %"));
    EXPECT_DOUBLE_EQ(preview.mScaleFactor, 0.52);
    EXPECT_EQ(preview.mPreviewPicture.cacheKey(), picture);
    // A caption that is not in the list leaves the selection where it was.
    preview.Zoom_Preview(QStringLiteral("no such row"), true);
    EXPECT_EQ(preview.ZoomList()->Data_Caption(-1), QStringLiteral("150 %"));
    // Without a page: the factor is stored, no buffer.
    preview.Page = nullptr;
    // The buffer from the 150 % zoom has to go too, or a page that is no longer set could still be
    // painted.
    preview.Zoom_Preview(QStringLiteral("50 %"), false);
    EXPECT_DOUBLE_EQ(preview.mScaleFactor, 0.17);
    EXPECT_TRUE(preview.mBufferImage.isNull());
}

TEST_F(PreviewView, ScrollRangesComeFromTheBufferAndNegativeMaximumsClampToZero) {
    PrintPreview preview;
    preview.PageCanvas()->resize(818, 276);
    struct Row {
        QSize buffer;   // empty: no buffer
        int vertical, horizontal;
    };
    // A step is ten pixels and the fraction is cut off: (1178 - 276) / 10 gives 90, (833 - 818) /
    // 10 gives 1 and (301 - 276) / 10 gives 2. A buffer smaller than the canvas would give a
    // negative maximum, which becomes 0.
    const Row rows[] = {
        {QSize(833, 1178), 90, 1}, {QSize(404, 572), 29, 0}, {QSize(818, 301), 2, 0},
        {QSize(818, 276), 0, 0},   {QSize(300, 100), 0, 0},  {QSize(), 0, 0},
    };
    for (const Row& row : rows) {
        // Each row starts from a wide range and a moved position, so a maximum or value left over
        // from before would show up.
        preview.VerticalScrollBar()->setMaximum(100);
        preview.VerticalScrollBar()->setValue(50);
        preview.HorizontalScrollBar()->setMaximum(100);
        preview.HorizontalScrollBar()->setValue(5);
        preview.mBufferImage = row.buffer.isEmpty() ? QImage() : QImage(row.buffer, QImage::Format_ARGB32_Premultiplied);
        preview.Scrollbar_SetMaximum();
        EXPECT_EQ(preview.VerticalScrollBar()->maximum(), row.vertical) << row.buffer.width() << "x" << row.buffer.height();
        EXPECT_EQ(preview.HorizontalScrollBar()->maximum(), row.horizontal) << row.buffer.width();
        EXPECT_EQ(preview.VerticalScrollBar()->minimum(), 0);
        EXPECT_EQ(preview.HorizontalScrollBar()->minimum(), 0);
        // A range of 0 to 0 leaves the bar no value but 0, so the old position 50 must be gone.
        // Without a buffer only the range is checked.
        if (row.vertical == 0 && !row.buffer.isEmpty()) {
            EXPECT_EQ(preview.VerticalScrollBar()->value(), 0);
        }
        if (row.horizontal == 0 && !row.buffer.isEmpty()) {
            EXPECT_EQ(preview.HorizontalScrollBar()->value(), 0);
        }
    }
}

TEST_F(PreviewView, ThePageIsCentredOrScrolledByTenPixelsAStep) {
    PrintPreview preview;
    struct Row {
        QSize canvas, buffer;
        int horizontal, vertical;
        QPoint position;
    };
    // A page narrower than the canvas is centred with the half pixel dropped: (1000 - 833) / 2
    // gives 83, (121 - 100) / 2 gives 10. A wider one is shifted by its bar, 3 steps to -30.
    // Vertically the bar alone counts, 12 steps to -120, and the page starts at the top.
    const Row rows[] = {
        {QSize(1000, 700), QSize(833, 1178), 0, 12, QPoint(83, -120)},
        {QSize(800, 600), QSize(428, 606), 0, 0, QPoint(186, 0)},
        {QSize(121, 100), QSize(100, 200), 0, 0, QPoint(10, 0)},
        {QSize(100, 100), QSize(200, 200), 3, 0, QPoint(-30, 0)},
    };
    for (const Row& row : rows) {
        preview.PageCanvas()->resize(row.canvas);
        preview.mBufferImage = QImage(row.buffer, QImage::Format_ARGB32_Premultiplied);
        // The ranges are widened first because a scroll bar limits a new value to its current
        // range, and the positions of the row would be lost.
        preview.VerticalScrollBar()->setMaximum(100);
        preview.HorizontalScrollBar()->setMaximum(100);
        preview.VerticalScrollBar()->setValue(row.vertical);
        preview.HorizontalScrollBar()->setValue(row.horizontal);
        EXPECT_EQ(preview.PagePosition(), row.position) << row.canvas.width() << " " << row.buffer.width();
    }
}

TEST_F(PreviewView, WheelDeltasAddUpToSteps) {
    struct Row {
        std::vector<QPoint> pixel, angle;   // one event each
        std::vector<QPoint> steps;          // expected per event (down and right positive)
    };
    // Qt counts wheel movement up and left as positive, so the signs turn round. An angle of 120
    // or ten pixels make a step, and the rest is carried on: three times -60 give 0, 1, 0 with 60
    // left over. Three times -4 pixels give a step at the third, and -25 gives two steps at once.
    const Row rows[] = {
        {{}, {QPoint(0, -120), QPoint(0, 120)}, {QPoint(0, 1), QPoint(0, -1)}},
        {{}, {QPoint(0, -60), QPoint(0, -60), QPoint(0, -60)}, {QPoint(0, 0), QPoint(0, 1), QPoint(0, 0)}},
        {{QPoint(0, -4), QPoint(0, -4), QPoint(0, -4)}, {}, {QPoint(0, 0), QPoint(0, 0), QPoint(0, 1)}},
        {{QPoint(-25, 0)}, {}, {QPoint(2, 0)}},
    };
    for (const Row& row : rows) {
        // The caller owns the remainders and PreviewWheelSteps updates them, so they must outlive
        // a single event. Each row starts a new gesture with nothing left over.
        QPoint angleRest, pixelRest;
        const size_t n = std::max(row.pixel.size(), row.angle.size());
        for (size_t i = 0; i < n; ++i) {
            const QPoint pixel = i < row.pixel.size() ? row.pixel[i] : QPoint();
            // A pixel event carries a matching angle as well. With the factor 12, ten pixels come
            // out as 120, so both scales describe the same step.
            const QPoint angle = i < row.angle.size() ? row.angle[i] : pixel * 12;
            QWheelEvent e(QPointF(5, 5), QPointF(5, 5), pixel, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
            EXPECT_EQ(PreviewWheelSteps(e, angleRest, pixelRest), row.steps[i]) << i;
        }
    }
}

// A preview showing a built report of n pages at "100 %" (pages taller than the canvas).
class ShownPreview {
public:
    // Waiting here runs the event loop until the first report is on show. EXPECT is used because
    // an ASSERT returns from its function and cannot stand in a constructor.
    explicit ShownPreview(qint64 pages) : host(pages) { EXPECT_TRUE(host.showAndWait()); }
    // The host owns the window and the window owns the preview, so the reference holds as long as
    // this object lives.
    CountingPreview& p() { return *host.preview; }
    void scrollToBottom() {
        auto* v = p().VerticalScrollBar();
        // A scroll bar reports only real changes of value. Stepping to one above the end first
        // makes the next line an arrival at the bottom, even if the bar was there already.
        v->setValue(v->maximum() - 1);
        v->setValue(v->maximum());
    }
    // deltaY counts steps, positive downwards, and goes to the handler directly without a Qt
    // event. The result tells whether the wheel was taken.
    bool wheel(qint64 deltaY) { return p().PageCanvas_MouseWheel(p().PageCanvas(), 10, 10, 0, deltaY); }
    PreviewHost host;
};

TEST_F(PreviewView, TheFourthWheelPushAtThePageBottomTurnsThePage) {
    ShownPreview shown(5);
    CountingPreview& p = shown.p();
    ASSERT_EQ(p.CurrentPage, 1);
    p.GoTo_Page(3, true);
    ASSERT_EQ(p.CurrentPage, 3);
    // Without a real scroll range there would be no separate bottom to arrive at, and the pushes
    // below would prove nothing.
    ASSERT_GT(p.VerticalScrollBar()->maximum(), 1);
    // Moved to its end so that a reset to 0 by the page turn would be noticed wherever the page is
    // wider than the canvas.
    p.HorizontalScrollBar()->setValue(p.HorizontalScrollBar()->maximum());
    const int horizontal = p.HorizontalScrollBar()->value();
    shown.scrollToBottom();
    // Arriving at the bottom notes that end's value. From then on pushes in the same direction are
    // counted.
    EXPECT_EQ(p.PageTurner().mScrollbarVertical_LastValue, p.VerticalScrollBar()->maximum());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(shown.wheel(1));
        EXPECT_EQ(p.CurrentPage, 3) << i;
    }
    EXPECT_TRUE(shown.wheel(1));
    EXPECT_EQ(p.CurrentPage, 4);
    EXPECT_EQ(p.VerticalScrollBar()->value(), 0);            // the next page from its top
    EXPECT_EQ(p.HorizontalScrollBar()->value(), horizontal);  // the horizontal position kept
    // Right after a turn four wheel events are swallowed, whichever way they go, so a wheel still
    // running on does not scroll the new page. The fifth, with two steps, moves the bar from 0 to
    // 2.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(shown.wheel(i % 2 ? -1 : 1));
        EXPECT_EQ(p.VerticalScrollBar()->value(), 0) << i;
    }
    EXPECT_TRUE(shown.wheel(2));
    EXPECT_EQ(p.VerticalScrollBar()->value(), 2);
}

TEST_F(PreviewView, WheelAtTheTopOfPageOneOrTheBottomOfTheLastPageIsNoPush) {
    ShownPreview shown(2);
    CountingPreview& p = shown.p();
    // Eight pushes are twice what a turn takes, so a push counted by mistake would show.
    for (int i = 0; i < 8; ++i) shown.wheel(-1);
    EXPECT_EQ(p.CurrentPage, 1);
    p.GoTo_Page(2, true);
    shown.scrollToBottom();
    // On the last page the bottom is not noted as an end, as there is no page to turn to.
    EXPECT_EQ(p.PageTurner().mScrollbarVertical_LastValue, -1);
    for (int i = 0; i < 8; ++i) shown.wheel(1);
    EXPECT_EQ(p.CurrentPage, 2);
}

TEST_F(PreviewView, TurningBackByWheelShowsThePreviousPageFromItsBottom) {
    ShownPreview shown(5);
    CountingPreview& p = shown.p();
    p.GoTo_Page(3, true);
    // Moving away and back makes the top an arrival, which is noted with the value 0. Going to the
    // page does not replace this step.
    p.VerticalScrollBar()->setValue(1);   // a real change back to the top
    p.VerticalScrollBar()->setValue(0);
    EXPECT_EQ(p.PageTurner().mScrollbarVertical_LastValue, 0);
    for (int i = 0; i < 4; ++i) shown.wheel(-1);
    EXPECT_EQ(p.CurrentPage, 2);
    EXPECT_EQ(p.VerticalScrollBar()->value(), p.VerticalScrollBar()->maximum());
    // The new page opens at its bottom, but that does not count as an arrival, so the noted end is
    // cleared.
    EXPECT_EQ(p.PageTurner().mScrollbarVertical_LastValue, -1);
    // Pushing further down does not count until the view has left the bottom and come back.
    for (int i = 0; i < 4; ++i) shown.wheel(1);   // swallowed after the turn
    // Six more pushes would be enough for a turn if they counted. The page stays because the bar
    // has not left the bottom since the turn.
    for (int i = 0; i < 6; ++i) shown.wheel(1);
    EXPECT_EQ(p.CurrentPage, 2);
}

TEST_F(PreviewView, ACancelWithoutABuildOnlySetsTheFlagAndDisablesTheButton) {
    ShownPreview shown(2);
    CountingPreview& p = shown.p();
    // With no build running there is nothing to stop: the shown page and report stay, and the
    // single delivery from opening remains the only one.
    p.Report_Cancel();
    EXPECT_TRUE(PrintGlobals::instance().mCancelBuild);
    EXPECT_FALSE(p.CancelReportCreateButton()->isEnabled());
    EXPECT_EQ(p.CurrentPage, 1);
    EXPECT_TRUE(p.mCurrentReport);
    EXPECT_EQ(p.deliveries, 1);
}

TEST_F(PreviewView, APressOnTheVerticalBarAtAnEndTurnsThePage) {
    ShownPreview shown(3);
    CountingPreview& p = shown.p();
    p.GoTo_Page(2, true);
    EXPECT_FALSE(p.VerticalScrollBar_MouseDown(p.VerticalScrollBar(), 5, 5));   // not at an end: the bar's own
    // At a noted end one press turns the page at once, while the wheel needs four pushes.
    shown.scrollToBottom();
    EXPECT_TRUE(p.VerticalScrollBar_MouseDown(p.VerticalScrollBar(), 5, 5));
    EXPECT_EQ(p.CurrentPage, 3);
}

TEST_F(PreviewView, KeysTurnPagesAndEscapeCancels) {
    struct Row {
        int code;
        qint64 page;   // from page 3 of 12
        bool taken;
    };
    // Starting at page 3 of 12 gives first, last, previous and next page different numbers, so no
    // code can pass by landing on another one's target. A character without a function is not
    // taken and leaves the page alone.
    const Row rows[] = {
        {1, 1, true},  {28, 1, true}, {4, 12, true}, {29, 12, true}, {11, 2, true}, {30, 2, true},
        {12, 4, true}, {31, 4, true}, {32, 4, true}, {'a', 3, false},
    };
    ShownPreview shown(12);
    CountingPreview& p = shown.p();
    for (const Row& row : rows) {
        // Going back to page 3 each time keeps the rows independent of each other.
        p.GoTo_Page(3, true);
        EXPECT_EQ(p.Command_KeyDown(QString(QChar(row.code))), row.taken) << row.code;
        EXPECT_EQ(p.CurrentPage, row.page) << row.code;
    }
    int modifies = 0;
    p.OnReportModify = [&] { ++modifies; };
    EXPECT_TRUE(p.Command_KeyDown(QString(QChar(13))));
    EXPECT_EQ(modifies, 1);
    // Idle, Escape is left to the window, which closes on it.
    PrintGlobals::instance().mCancelBuild = false;
    // The flag was cleared just before, so it staying false shows that Escape asked for no cancel
    // here.
    EXPECT_FALSE(p.Command_KeyDown(QString(QChar(27))));
    EXPECT_FALSE(PrintGlobals::instance().mCancelBuild);
    // Busy: taken without effect, except Escape.
    p.PageSwitch()->PageChanging = true;
    // Idle, these two keys would go to page 4 and raise modifies to 2. While a page change is
    // marked as running they are taken, so they reach no one else, but they do nothing.
    EXPECT_TRUE(p.Command_KeyDown(QString(QChar(12))));
    EXPECT_TRUE(p.Command_KeyDown(QString(QChar(13))));
    EXPECT_EQ(p.CurrentPage, 3);
    EXPECT_EQ(modifies, 1);
    EXPECT_TRUE(p.Command_KeyDown(QString(QChar(27))));
    EXPECT_TRUE(PrintGlobals::instance().mCancelBuild);
    p.PageSwitch()->PageChanging = false;
    // The page change mark is cleared first, so the refusal below comes from the inactive preview
    // alone. Not taken differs from busy, where the key is used up.
    p.Active = false;
    EXPECT_FALSE(p.Command_KeyDown(QString(QChar(12))));
}

TEST_F(PreviewView, GoToPageClampsAndKeepsOnePictureWhateverThePageCount) {
    ShownPreview shown(12);
    CountingPreview& p = shown.p();
    const QSize picture = p.mPreviewPicture.size();
    struct Row {
        qint64 from, to, shown;
    };
    // Targets below 1 end on page 1 and targets above 12 on page 12. The rows also cover a target
    // equal to the current page, directly with 7 to 7 and after limiting with 12 to 99.
    const Row rows[] = {{1, 0, 1}, {12, 99, 12}, {3, 99, 12}, {3, -5, 1}, {7, 7, 7}};
    for (const Row& row : rows) {
        p.GoTo_Page(row.from, true);
        p.GoTo_Page(row.to, true);
        EXPECT_EQ(p.CurrentPage, row.shown) << row.from << "->" << row.to;
        // The page switch has to follow to the limited number, not to the one asked for.
        EXPECT_EQ(p.PageSwitch()->Index(), row.shown);
        EXPECT_EQ(p.mPreviewPicture.size(), picture);
        // The turning marks and the wait cursor must be back after every call, also when the page
        // did not change. A mark left set would make later keys be swallowed as busy.
        EXPECT_FALSE(p.TurningPage());
        EXPECT_FALSE(p.PageSwitch()->PageChanging);
        EXPECT_EQ(p.mWaitCursorDepth, 0);
    }
    // This is the way in from the page switch itself, called with the page already on show. The
    // page stays and the view stands at its top.
    p.PageSwitch_ItemChanged(p.PageSwitch(), 7);
    EXPECT_EQ(p.CurrentPage, 7);
    EXPECT_EQ(p.VerticalScrollBar()->value(), 0);
}

TEST_F(PreviewView, StatesOfThePageCanvas) {
    ShownPreview shown(1);
    CountingPreview& p = shown.p();
    // The small zoom leaves canvas free beside the page, so background and paper can both be
    // sampled.
    p.Zoom_Preview(QStringLiteral("50 %"), false);
    const QSize canvas = p.PageCanvas()->size();
    auto paint = [&] {
        QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
        // Black serves as the mark for untouched pixels, which the closed state at the end relies
        // on.
        image.fill(Qt::black);
        QPainter g(&image);
        p.drawIntoPreview(g);
        return image;
    };
    // Counts pure white pixels in the twelve rows just above the middle, where a centred text must
    // have strokes. Smoothed glyph edges are not pure white, so the limit of 20 is kept low.
    auto whiteInCentreRow = [&](const QImage& image) {
        int white = 0;
        for (int y = canvas.height() / 2 - 12; y < canvas.height() / 2; ++y)
            for (int x = 0; x < canvas.width(); ++x) white += image.pixel(x, y) == qRgb(255, 255, 255);
        return white;
    };
    // The page: paper at its position, background around it.
    QImage page = paint();
    EXPECT_EQ(page.pixel(0, 0), qRgb(0x85, 0x80, 0x7A));
    const QPoint at = p.PagePosition();
    // Two pixels inside the page's left edge. The same spot is sampled again during the build,
    // where it must show background instead of paper.
    EXPECT_EQ(page.pixel(at.x() + 2, 2), qRgb(255, 255, 255));
    // A running build: a white text in the middle, no paper.
    p.mFillReport = true;
    QImage waiting = paint();
    EXPECT_GT(whiteInCentreRow(waiting), 20);
    EXPECT_EQ(waiting.pixel(at.x() + 2, 2), qRgb(0x85, 0x80, 0x7A));
    p.mFillReport = false;
    // A report without pages.
    auto empty = std::make_shared<ReportDocument>();
    p.mCurrentReport = empty;
    // The buffer still holds the earlier page and is dropped, so white found in the middle can
    // only come from the message.
    p.mBufferImage = QImage();
    EXPECT_GT(whiteInCentreRow(paint()), 20);
    // No report at all: the background alone.
    p.mCurrentReport = nullptr;
    EXPECT_EQ(whiteInCentreRow(paint()), 0);
    // Closed: nothing drawn.
    p.mWindowIsOpen = false;
    // A closed preview does not even paint its background, so the black fill comes back unchanged.
    EXPECT_EQ(paint().pixel(0, 0), qRgb(0, 0, 0));
}

}  // namespace
