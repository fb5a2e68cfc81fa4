// The report document: its build cycle, pages, page set-up, the export feed, printing onto
// a surface and the user inputs of its pages.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <functional>
#include <QPainter>
#include <QTemporaryDir>
#include <stdexcept>
#include <unistd.h>

#include "tests/support/ElementsTestSupport.h"
#include "PagesTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTPrinterSetup.h"
#include "report/controls/ReportInterfaces.h"
#include "report/document/ReportDocument.h"
#include "report/document/ReportPreviewContainer.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/PrintElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/pages/ReportPage.h"
#include "report/settings/NamedValues.h"
#include "tests/support/TestUiService.h"

namespace {

// Drives a report document from build to output and checks it through small doubles: reports with
// known pages, a receiver that logs progress and can ask to stop, and a print surface that keeps
// its sheets as pictures. A test usually runs Execute first, because Build makes the pages that
// deleting, exporting, printing and saving work on. Page set-up, resolution and the cancel flag
// live in shared globals rather than in the report, so several tests look there after a call and
// expect a print resolution of 288 even when the work failed or was stopped. Saved PDFs are read
// back from temporary folders, partly with outside command line tools.
class ReportDocumentTest : public PrintGlobalsTest {};

// The name of the one element of page n.
QString pageName(const ReportDocument& report, qint64 n) {
    // Page and element numbers both start at 1. The page must exist, since the result of Page_Get
    // is used unchecked; an element that is no PrintElement gives an empty name.
    const auto element = std::dynamic_pointer_cast<PrintElement>(report.Page_Get(n)->Element(1));
    return element ? element->Name : QString();
}

// Writes down what a report tells its receiver, in order.
class DocumentReceiver : public ReportMessageReceiver {
public:
    QStringList calls;
    int abortFrom = -1;   // ReceiveProgressAbort answers true from this call on (0: the first)
    int abortCalls = 0;
    void ReceiveLogEntry(const QString&, bool) override {}
    void ReceiveMessage(qint64, const ReportValue&) override {}
    // The counter moves only while abortFrom is 0 or more, and it is compared before it is raised.
    // With abortFrom 2 the calls see 0, 1 and 2, so the first two answer false and the third and
    // later ones true. Tests use this to place a stop at an exact point of the work.
    bool ReceiveProgressAbort() override { return abortFrom >= 0 && abortCalls++ >= abortFrom; }
    void ReceiveProgressStart(const QString& caption, qint64 total) override {
        calls << QStringLiteral("start %1 %2").arg(caption).arg(total);
    }
    void ReceiveProgressStop() override { calls << QStringLiteral("stop"); }
    void ReceiveProgressText(const QString& text) override { calls << QStringLiteral("text ") + text; }
    void ReceiveProgressUpdate(qint64 count) override { calls << QStringLiteral("update %1").arg(count); }
};

class DocumentPreview : public ReportPreviewContainer {
public:
    std::vector<qint64> counts;
    // Keeps each page count it is told, so a test can see how far the count ran and where it
    // started again.
    void ReportCreate_addPage(qint64 pageCount) override { counts.push_back(pageCount); }
};

// A report of `pages` pages, each holding one rectangle named "r<page>"; it can fail after
// a number of pages, at a changed resolution.
class PagesReport : public ReportDocument {
public:
    using ReportDocument::ReportDocument;
    int pages = 2;
    int failAfter = -1;
    int builds = 0;

protected:
    void Build() override {
        ++builds;
        // Building at another resolution makes a leak visible: the exception below leaves through
        // this scope, and the failure test then expects 288 again in the globals.
        const DpiScope building(300);
        for (int i = 1; i <= pages; ++i) {
            // The check comes before the page is added, so failAfter is the number of complete
            // pages left behind. With pages 3 and failAfter 2 the throw comes at i = 3, after r1
            // and r2. The default of -1 never matches, because i - 1 starts at 0.
            if (i - 1 == failAfter) throw std::runtime_error("the data went away");
            Page_AddNew();
            Page_Last->Element_Add(pagesRect(QStringLiteral("r%1").arg(i), 0, 0, 200, 200));
        }
    }
};

}  // namespace

TEST_F(ReportDocumentTest, NewReportHoldsTheDefaultsAndResetsThePageSetup) {
    // Spoils two of the shared values first, so that the sizes checked below can only come from
    // the constructor and not from what the globals held before.
    globals().mPageWidth = 1;
    globals().mTopBorder = 1;
    ReportDocument report;
    EXPECT_EQ(report.Page_Count, 0);
    EXPECT_EQ(report.Page_Get(1), nullptr);
    EXPECT_EQ(report.BrightNess(), 100);
    EXPECT_EQ(report.MeasuringUnit, 1);
    EXPECT_EQ(report.Version(), 1);
    EXPECT_EQ(report.Datasource, "none");
    EXPECT_EQ(report.PictureFolder_Extension, "pictures");
    EXPECT_TRUE(report.PictureInFolder);
    EXPECT_TRUE(report.PrinterSetup_Auto);
    EXPECT_EQ(report.Get_PaperFormat(), 4);
    EXPECT_EQ(report.Get_PageOrientation(), 2);
    // 595 by 842 is A4 upright in points, 72 to the inch. The four borders are 15 mm in the same
    // unit: 1.5 / 2.54 * 72 = 42.5197.
    EXPECT_EQ(globals().mPageWidth, 595);
    EXPECT_EQ(globals().mPageHeight, 842);
    for (double border : {globals().mLeftBorder, globals().mRightBorder,
                          globals().mTopBorder, globals().mBottomBorder})
        EXPECT_NEAR(border, 42.5196850393695, 1e-9);
    EXPECT_FALSE(report.HasUserEditableElements());
}

TEST_F(ReportDocumentTest, ExecuteTwiceGivesThePagesOnce) {
    auto receiver = std::make_shared<DocumentReceiver>();
    auto preview = std::make_shared<DocumentPreview>();
    PagesReport report(preview);
    report.pages = 3;
    report.MessageReceiver = receiver;
    EXPECT_TRUE(report.Execute().isDone());
    EXPECT_TRUE(report.Execute().isDone());
    EXPECT_EQ(report.builds, 2);
    EXPECT_EQ(report.Page_Count, 3);
    EXPECT_EQ(report.Pages().size(), 3u);
    // Page_Last serves the build while it adds pages and is empty once Execute has ended. Code
    // that runs after the build has to fetch pages by number.
    EXPECT_EQ(report.Page_Last, nullptr);
    EXPECT_NE(report.Element_Find("r3"), nullptr);
    // The second run counts from 1 again, which shows that the old pages are dropped before the
    // new ones are built. Had they been kept, the counts would go on with 4, 5, 6.
    EXPECT_EQ(preview->counts, (std::vector<qint64>{1, 2, 3, 1, 2, 3}));
    // The total is announced as -1, as the number of pages is not known before the build has run.
    // Each added page then gives one update with the count so far, and a single stop closes the
    // run.
    const QStringList once{"start Create report -1", "update 1", "update 2", "update 3", "stop"};
    EXPECT_EQ(receiver->calls, once + once);
}

TEST_F(ReportDocumentTest, AFailedBuildKeepsItsPagesStopsOnceAndRestoresTheResolution) {
    auto receiver = std::make_shared<DocumentReceiver>();
    PagesReport report;
    report.pages = 3;
    report.failAfter = 2;
    report.MessageReceiver = receiver;
    const ReportOutcome outcome = report.Execute();
    EXPECT_TRUE(outcome.isFailed());
    EXPECT_EQ(outcome.message, "the data went away");
    // The two pages finished before the exception stay in the report and can still be fetched,
    // although the outcome is a failure.
    EXPECT_EQ(report.Page_Count, 2);
    EXPECT_NE(report.Page_Get(2), nullptr);
    EXPECT_EQ(receiver->calls.count("stop"), 1);
    EXPECT_EQ(globals().mPrintDpi, 288);
}

TEST_F(ReportDocumentTest, ACancelledBuildAnswersCancelled) {
    PagesReport report;
    // The flag is raised before Execute, so this also holds Execute to not clearing it on entry.
    // No receiver is set; the flag alone has to end the build.
    globals().mCancelBuild = true;
    EXPECT_TRUE(report.Execute().isCancelled());
}

TEST_F(ReportDocumentTest, DeletingPagesRenumbersTheRest) {
    struct Case {
        qint64 deleted;
        QStringList remaining;
    };
    // -1 stands for the last page, while 0 and 4 lie outside the three pages and change nothing.
    // The pages behind a deleted one move up: after deleting 2, r3 is found as page 2.
    const Case cases[] = {
        {2, {"r1", "r3"}}, {-1, {"r1", "r2"}}, {0, {"r1", "r2", "r3"}}, {4, {"r1", "r2", "r3"}}, {1, {"r2", "r3"}},
    };
    for (const Case& c : cases) {
        PagesReport report;
        report.pages = 3;
        report.Execute();
        report.Page_Delete(c.deleted);
        QStringList names;
        for (qint64 n = 1; n <= report.Page_Count; ++n) names << pageName(report, n);
        EXPECT_EQ(names, c.remaining) << c.deleted;
        // Only where a page really went is Page_Last checked: a deletion sets it to the new last
        // page.
        if (c.remaining.size() == 2) {
            EXPECT_EQ(report.Page_Last, report.Page_Get(2));
        }
    }
}

TEST_F(ReportDocumentTest, ReorderTakesOnlyAPermutation) {
    struct Case {
        QString order;
        bool taken;
        QStringList result;
    };
    // The list names the old page numbers in their new order, so "2;3;1" puts r2 first. One
    // separator at the end and trailing blanks are accepted. A repeated, missing, surplus or
    // unreadable number refuses the whole list, and the pages then stay as they were instead of
    // being moved in part.
    const Case cases[] = {
        {"3;1;2;", true, {"r3", "r1", "r2"}},
        {"3;1;2  ", true, {"r3", "r1", "r2"}},
        {"2;3;1", true, {"r2", "r3", "r1"}},
        {"1;1;2", false, {"r1", "r2", "r3"}},
        {"1;2", false, {"r1", "r2", "r3"}},
        {"1;2;3;4", false, {"r1", "r2", "r3"}},
        {"1;x;3", false, {"r1", "r2", "r3"}},
        {"", false, {"r1", "r2", "r3"}},
    };
    for (const Case& c : cases) {
        PagesReport report;
        report.pages = 3;
        report.Execute();
        EXPECT_EQ(report.Page_Reorder(c.order, ";"), c.taken) << c.order.toStdString();
        QStringList names;
        for (qint64 n = 1; n <= report.Page_Count; ++n) names << pageName(report, n);
        EXPECT_EQ(names, c.result) << c.order.toStdString();
        EXPECT_EQ(report.Page_Count, 3);
    }
}

TEST_F(ReportDocumentTest, PageSetupAndBorders) {
    struct Case {
        qint64 orientation, format;
        qint64 storedFormat, width, height;
    };
    // Orientation 1 lays the sheet on its side, so format 4 gives 842 by 595 where orientation 2
    // gives 595 by 842. The unknown format 7 is stored as 4 and gets its size. One report takes
    // all the cases in turn, so each call must replace what the one before it set.
    const Case cases[] = {
        {1, 4, 4, 842, 595},  {2, 7, 4, 595, 842},   {0, 10, 10, 612, 792}, {1, 3, 3, 1191, 842},
        {2, 5, 5, 420, 595},  {2, 20, 20, 459, 649}, {1, 21, 21, 624, 312}, {2, 22, 22, 323, 459},
    };
    ReportDocument report;
    for (const Case& c : cases) {
        report.Page_Setup(c.orientation, c.format);
        EXPECT_EQ(report.Get_PaperFormat(), c.storedFormat);
        EXPECT_EQ(report.Get_PageOrientation(), c.orientation);
        EXPECT_EQ(globals().mPageWidth, c.width) << c.format;
        EXPECT_EQ(globals().mPageHeight, c.height) << c.format;
    }
    // The arguments run left, right, top, bottom. Inches are turned into points, so 1 becomes 72
    // and 0.5 becomes 36, while the pixel variant below stores its numbers unchanged.
    report.Set_BorderWidth_Inch(1, 1, 0.5, 0.5);
    EXPECT_NEAR(globals().mLeftBorder, 72, 1e-9);
    EXPECT_NEAR(globals().mRightBorder, 72, 1e-9);
    EXPECT_NEAR(globals().mTopBorder, 36, 1e-9);
    EXPECT_NEAR(globals().mBottomBorder, 36, 1e-9);
    report.Set_BorderWidth_Pixel(10, 20, 30, 40);
    EXPECT_EQ(globals().mLeftBorder, 10);
    EXPECT_EQ(globals().mRightBorder, 20);
    EXPECT_EQ(globals().mTopBorder, 30);
    EXPECT_EQ(globals().mBottomBorder, 40);
}

TEST_F(ReportDocumentTest, BrightnessReachesEveryPageAndLaterOnes) {
    PagesReport report;
    report.Execute();
    report.setBrightNess(150);
    EXPECT_EQ(report.Page_Get(1)->brightNess(), 150);
    EXPECT_EQ(report.Page_Get(2)->brightNess(), 150);
    // A page added after the setting was made must take it over too; passing it on only to the
    // pages present at the time would leave this one at another brightness.
    report.Page_AddNew();
    EXPECT_EQ(report.Page_Last->brightNess(), 150);
}

TEST_F(ReportDocumentTest, ExportFeedAndItsEnds) {
    {
        ReportDocument empty;
        // Having no filter is not an error: the export ends as done. With a filter, a report
        // without pages still sends the opening and closing calls, so a filter that opens its
        // output in one and closes it in the other stays balanced.
        EXPECT_TRUE(empty.ExportTo(nullptr, true).isDone());
        RecordingFilter filter;
        EXPECT_TRUE(empty.ExportTo(&filter, true).isDone());
        ASSERT_EQ(filter.calls.size(), 2u);
        EXPECT_EQ(filter.calls[0].call, "onBeginDoc");
        EXPECT_EQ(filter.calls[1].call, "onEndDoc");
    }
    PagesReport report;
    report.Execute();
    {
        // Aborted from the start: the filter hears nothing, but holds the receiver.
        auto receiver = std::make_shared<DocumentReceiver>();
        receiver->abortFrom = 0;
        report.MessageReceiver_Export = receiver;
        RecordingFilter filter;
        EXPECT_TRUE(report.ExportTo(&filter, false).isCancelled());
        EXPECT_TRUE(filter.calls.empty());
        EXPECT_EQ(filter.MessageReceiver_Export, receiver);
    }
    {
        // Aborted at the second page: page 1 whole, onBeginPage for page 2, onEndDoc.
        auto receiver = std::make_shared<DocumentReceiver>();
        // The third question is the first to be answered with true, and it comes after page 2 has
        // begun. That page therefore gets neither onData nor onEndPage, but onEndDoc still follows
        // so that the filter can close its document.
        receiver->abortFrom = 2;
        report.MessageReceiver_Export = receiver;
        RecordingFilter filter;
        EXPECT_TRUE(report.ExportTo(&filter, false).isCancelled());
        QStringList calls;
        for (const auto& c : filter.calls) calls << c.call;
        EXPECT_EQ(calls, (QStringList{"onBeginDoc", "onBeginPage", "onData", "onEndPage", "onBeginPage", "onEndDoc"}));
    }
    {
        // A failing filter ends the export without onEndDoc; the caller is told.
        report.MessageReceiver_Export.reset();
        struct FailingFilter : RecordingFilter {
            bool onBeginPage(ReportPage* page) override {
                RecordingFilter::onBeginPage(page);
                // The base class has already noted the call when the size is read. At page 1 the
                // list holds onBeginDoc and onBeginPage, 2 entries, and goes on; page 1 adds
                // onData and onEndPage, so at page 2 it holds 5 and the filter throws. The
                // receiver had to be removed beforehand, as the one from the block above would
                // answer every further question with a stop.
                if (calls.size() > 3) throw std::runtime_error("disk full");
                return true;
            }
        } filter;
        const ReportOutcome outcome = report.ExportTo(&filter, true);
        EXPECT_TRUE(outcome.isFailed());
        EXPECT_EQ(outcome.message, "disk full");
        EXPECT_NE(filter.calls.back().call, "onEndDoc");
    }
}

namespace {

// A print surface on pictures: each sheet is kept, the copies it asks for the program to
// make are given.
class PictureSheets : public FTPrintSurface {
public:
    // The first sheet is open as soon as the surface exists, so graphics() can be used before any
    // NextPage. It also means that a print which draws nothing still leaves one white sheet.
    explicit PictureSheets(FTInt copies) : mCopies(copies) { startSheet(); }
    ~PictureSheets() override { finish(); }
    FTGraphics& graphics() override { return *mGraphics; }
    FTInt Copies() const override { return mCopies; }
    bool NextPage() override {
        if (failAt >= 0 && int(sheets.size()) + 1 >= failAt) return false;
        finish();
        startSheet();
        return true;
    }
    // The colour at a point of every sheet, in order.
    std::vector<QRgb> colorsAt(int x, int y) {
        // Closes the sheet still being drawn, since only closed sheets are in the list. After this
        // call there is no painter and graphics() must not be used until NextPage has started
        // another sheet.
        finish();
        std::vector<QRgb> colors;
        for (const QImage& sheet : sheets) colors.push_back(sheet.pixel(x, y));
        return colors;
    }
    std::vector<QImage> sheets;
    int failAt = -1;   // NextPage fails when this sheet would start

private:
    void startSheet() {
        mImage = QImage(595, 842, QImage::Format_RGB32);
        // A new QImage holds undefined pixels. White gives the tests a known colour for a sheet on
        // which nothing was drawn.
        mImage.fill(Qt::white);
        mPainter = std::make_unique<QPainter>(&mImage);
        mGraphics = std::make_unique<FTGraphics>(*mPainter, 595, 842);
    }
    void finish() {
        // Makes a second call harmless: colorsAt and the destructor both finish, and the last
        // sheet must be kept only once. The order below matters too: the graphics object was built
        // on the painter and goes first, and the painter ends before the picture it paints on is
        // stored and later replaced.
        if (!mPainter) return;
        mGraphics.reset();
        mPainter->end();
        mPainter.reset();
        sheets.push_back(mImage);
    }
    FTInt mCopies;
    QImage mImage;
    std::unique_ptr<QPainter> mPainter;
    std::unique_ptr<FTGraphics> mGraphics;
};

class ColouredPagesReport : public ReportDocument {
protected:
    void Build() override {
        // One colour per page lets a single pixel tell which page a sheet shows. Border and
        // filling share the colour, so the sample does not depend on where the border runs.
        for (const Color& colour : {Color(255, 0, 0), Color(0, 0, 255)}) {
            Page_AddNew();
            auto rect = pagesRect(QStringLiteral("r"), 0, 0, 200, 200);
            rect->FillRectangle = true;
            rect->FillColor = colour;
            rect->BorderColor = colour;
            Page_Last->Element_Add(rect);
        }
    }
};

}  // namespace

TEST_F(ReportDocumentTest, CopiesArePrintedAsWholeRunsFromOneDrawingEach) {
    ColouredPagesReport report;
    report.Execute();
    PictureSheets sheets(3);
    EXPECT_TRUE(report.printOnto(sheets, 72, 1, 2).isDone());
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    // The copies come out collated, pages 1 and 2 and then both again, not page 1 three times
    // followed by page 2 three times.
    EXPECT_EQ(sheets.colorsAt(120, 120), (std::vector<QRgb>{red, blue, red, blue, red, blue}));
    EXPECT_EQ(globals().mPrintDpi, 288);
    // A printer that makes the copies itself asks for one run.
    PictureSheets one(1);
    report.printOnto(one, 72, 1, 2);
    EXPECT_EQ(one.colorsAt(120, 120).size(), 2u);
    // A printer that stops taking pages: the caller hears it, the resolution comes back.
    PictureSheets failing(3);
    failing.failAt = 3;
    EXPECT_TRUE(report.printOnto(failing, 600, 1, 2).isFailed());
    EXPECT_EQ(globals().mPrintDpi, 288);
}

// The receiver is asked after every sheet whether to stop: a stop asked ends the print with
// the sheets drawn so far, whichever way the copies are made.
TEST_F(ReportDocumentTest, APrintStopsAtTheSheetAfterTheStopIsAsked) {
    ColouredPagesReport report;
    report.Execute();
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
    // For one copy the question follows each printed sheet. For three copies both pages are drawn
    // first, with questions 0 and 1, and then printed, with question 2 after red and question 3
    // after blue. So a stop from call 1 leaves just the white sheet the surface opened itself, and
    // a stop from call 3 leaves one full copy. The stop also comes before the next sheet is
    // started, or a white one would follow.
    const struct {
        FTInt copies;
        int abortFrom;
        std::vector<QRgb> sheets;
    } cases[] = {
        {1, 0, {red}},         // page by page: the first sheet, then the stop
        {3, 1, {white}},       // drawings kept for the copies: stopped before a sheet is printed
        {3, 3, {red, blue}},   // the first copy printed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.copies << " copies, stop from call " << c.abortFrom);
        auto receiver = std::make_shared<DocumentReceiver>();
        receiver->abortFrom = c.abortFrom;
        report.MessageReceiver = receiver;
        PictureSheets sheets(c.copies);
        EXPECT_TRUE(report.printOnto(sheets, 72, 1, 2).isCancelled());
        EXPECT_EQ(sheets.colorsAt(120, 120), c.sheets);
        EXPECT_EQ(globals().mPrintDpi, 288);
    }
    report.MessageReceiver = nullptr;
}

TEST_F(ReportDocumentTest, PdfSavesAnnounceTheirWorkAndHandBackTheLists) {
    PagesReport report;
    report.Execute();
    report.Page_Get(1)->FileName = "A";
    report.Page_Get(2)->FileName = "B";
    auto receiver = std::make_shared<DocumentReceiver>();
    report.MessageReceiver = receiver;
    QTemporaryDir dir;
    const FolderItem folder = FolderItem::fromNative(dir.path());
    EXPECT_TRUE(report.PDF_Save_AllPages(folder.child("all.pdf"), false, false, false, false, false).isDone());
    EXPECT_TRUE(report.PDF_Save_Page(folder.child("one.pdf"), false, false, 1, false, false).isDone());
    EXPECT_TRUE(readBytes(dir.filePath("all.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(readBytes(dir.filePath("one.pdf")).startsWith("%PDF"));
    // The stale entries show that a save empties both lists before filling them.
    QStringList created{"stale"}, replaced{"stale"};
    EXPECT_TRUE(report.PDF_Save_ByPageFileName(folder, false, false, true, &created, &replaced, false, false).isDone());
    EXPECT_EQ(created, (QStringList{"A", "B"}));
    EXPECT_TRUE(replaced.isEmpty());
    // The same save into the same folder: both files exist by now, so the names move from the
    // created list to the replaced one.
    report.PDF_Save_ByPageFileName(folder, false, false, true, &created, &replaced, false, false);
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(replaced, (QStringList{"A", "B"}));
    QStringList announced;
    // Updates are left out, since this test fixes only how often work is announced and with which
    // total: 2 for the whole report, 1 for the single page, and 2 for each of the saves by name.
    for (const QString& call : receiver->calls)
        if (!call.startsWith("update")) announced << call;
    EXPECT_EQ(announced, (QStringList{"start Create PDF... 2", "stop", "start Create PDF... 1", "stop",
                                      "start Create PDF... 2", "stop", "start Create PDF... 2", "stop"}));
}

TEST_F(ReportDocumentTest, PageNamesGiveOneFilePerName) {
    struct Case {
        QStringList names;
        QStringList created;
        std::vector<int> pagesOfFirst;
    };
    // Pages with the same name share a file even when another page lies between them, as in A, B,
    // A. A page without a name at the front joins the first named file, so A has two pages in the
    // third case as well.
    const Case cases[] = {
        {{"A", "A", "B"}, {"A", "B"}, {2}},
        {{"A", "B", "A"}, {"A", "B"}, {2}},
        {{"", "A", "B"}, {"A", "B"}, {2}},
    };
    for (const Case& c : cases) {
        PagesReport report;
        report.pages = 3;
        report.Execute();
        for (qint64 n = 1; n <= 3; ++n) report.Page_Get(n)->FileName = c.names[n - 1];
        QTemporaryDir dir;
        QStringList created, replaced;
        EXPECT_TRUE(report
                        .PDF_Save_ByPageFileName(FolderItem::fromNative(dir.path()), false, false, true, &created,
                                                 &replaced, false, false)
                        .isDone());
        EXPECT_EQ(created, c.created) << c.names.join(",").toStdString();
        const ReportToolRun info = runReportTool("pdfinfo", {dir.filePath("A")});
        EXPECT_TRUE(info.out.contains(QByteArray("Pages:           ") + QByteArray::number(c.pagesOfFirst[0])))
            << c.names.join(",").toStdString() << info.out.toStdString();
    }
}

TEST_F(ReportDocumentTest, ASaveKeepsCharactersBeyondWindows1252AndCountsOnlyThoseNoFontHas) {
    struct Case {
        QString text;
        QString message;   // the start of the outcome's message; empty: none
    };
    // Characters are counted as code points, not as UTF-16 units: the two from plane 16 take four
    // units but count as 2. In the mixed text only the two Tamil letters count, not the Latin ones
    // around them. A missing glyph is reported in the message only; the save itself still ends as
    // done.
    const std::vector<Case> cases = {
        {QString::fromUtf8("\u03a9 and \u03a3, caf\u00e9"), QString()},
        // Two private-use characters of plane 16: no font of the set-up has them.
        {QString::fromUtf8("ok ") + QString::fromUcs4(U"\U0010FFFD\U0010FFFC"), QStringLiteral("2 character(s) have no glyph")},
        // Complex scripts the set-up installs a font for (Lohit Devanagari, Loma)...
        {QString::fromUtf8("नमस्ते दुनिया हिन्दी"), QString()},
        {QString::fromUtf8("ชาวโลก ภาษาไทย"), QString()},
        // ...and scripts no installed font covers: Qt draws boxes with an engine that holds no
        // font data, which must be counted, never read.
        {QString::fromUtf8("தமிழ்"), QStringLiteral("5 character(s) have no glyph")},
        {QString::fromUtf8("বাংলা"), QStringLiteral("5 character(s) have no glyph")},
        {QString::fromUtf8("ខ្មែរ"), QStringLiteral("5 character(s) have no glyph")},
        {QString::fromUtf8("mixed அ and ক"), QStringLiteral("2 character(s) have no glyph")},
    };
    for (const Case& c : cases) {
        struct TextReport : ReportDocument {
            QString text;
            void Build() override {
                Page_AddNew();
                Page_Last->Element_Add(pagesText("t", text));
            }
        } report;
        report.text = c.text;
        report.Execute();
        QTemporaryDir dir;
        const ReportOutcome outcome =
            report.PDF_Save_AllPages(FolderItem::fromNative(dir.filePath("t.pdf")), false, false, false, false, false);
        EXPECT_TRUE(outcome.isDone()) << c.text.toStdString();
        if (c.message.isEmpty()) EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        else EXPECT_TRUE(outcome.message.startsWith(c.message)) << c.text.toStdString() << ": " << outcome.message.toStdString();
        // The file is sound and gives every character back, those without a font included.
        const QString pdf = dir.filePath("t.pdf");
        EXPECT_EQ(runReportTool("qpdf", {"--check", pdf}).exitCode, 0) << c.text.toStdString();
        const ReportToolRun text = runReportTool("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        EXPECT_TRUE(QString::fromUtf8(text.out).split(u'\n').contains(c.text)) << text.out.toStdString();
    }
}

TEST_F(ReportDocumentTest, ASaveThatCannotBeWrittenReachesTheCaller) {
    PagesReport report;
    report.Execute();
    QTemporaryDir dir;
    // A plain file stands where the path needs a folder, so the save cannot succeed whatever
    // rights the user running the test has.
    writeBytes(dir.filePath("plain"), "x");
    const ReportOutcome outcome = report.PDF_Save_AllPages(FolderItem::fromNative(dir.filePath("plain/x.pdf")), false,
                                                           false, false, false, false);
    EXPECT_TRUE(outcome.isFailed());
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_EQ(readBytes(dir.filePath("plain")), "x");
}

TEST_F(ReportDocumentTest, ASaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    PagesReport report;
    report.Execute();
    QTemporaryDir dir;
    writeBytes(dir.filePath("old.pdf"), "old");
    // Only the folder loses its write permission; the rights of old.pdf are left alone. The save
    // is expected to fail all the same, so it has to depend on making a new file in the folder
    // rather than on writing over the old one.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const ReportOutcome outcome =
        report.PDF_Save_AllPages(FolderItem::fromNative(dir.filePath("old.pdf")), false, false, false, false, false);
    // Given back before the checks, because the temporary folder could not remove its contents at
    // the end without it.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(outcome.isFailed());
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_EQ(readBytes(dir.filePath("old.pdf")), "old");
}

TEST_F(ReportDocumentTest, PrintingAsksNothingWithoutAPageAndStopsAtACancelledDialog) {
    TestUiService ui;
    PagesReport report;
    report.Execute();
    // None of these numbers is a page of the two-page report, so there is nothing to ask about.
    // Unlike in Page_Delete, -1 does not mean the last page here.
    for (qint64 page : {0, -1, 3}) EXPECT_TRUE(report.Print_Page(page, true).isDone());
    EXPECT_TRUE(ui.askedOf("print").empty());
    auto receiver = std::make_shared<DocumentReceiver>();
    report.MessageReceiver = receiver;
    ui.printAnswers = {false, false, false, false};
    EXPECT_TRUE(report.Print_AllPages(true).isCancelled());
    EXPECT_TRUE(report.Print_Page(1, true).isCancelled());
    EXPECT_EQ(ui.askedOf("print").size(), 2u);
    // The dialog comes before any progress is announced; otherwise a cancelled print would leave a
    // start in the receiver's list.
    EXPECT_TRUE(receiver->calls.isEmpty());
    EXPECT_EQ(globals().mPrintDpi, 288);
}

namespace {

// Page 1 holds nothing the user can change and page 2 holds two fields, so a test can tell whether
// inputs are filed under the page's own number or merely counted up.
class EditableReport : public ReportDocument {
public:
    bool editableOnSecond = true;

protected:
    void Build() override {
        Page_AddNew();
        Page_Last->Element_Add(pagesText("plain", "x"));
        Page_AddNew();
        auto box = std::make_shared<CheckboxElement>();
        box->Name = "ok";
        box->setAllowUserEdit(editableOnSecond);
        box->setValue(false);
        Page_Last->Element_Add(box);
        auto text = pagesText("note", "hello");
        text->setAllowUserEdit(true);
        Page_Last->Element_Add(text);
    }
};

}  // namespace

TEST_F(ReportDocumentTest, UserInputsTravelByPageNumber) {
    EditableReport report;
    // Asking before the build matters: the answer is kept, and the same question after Execute
    // fails if the build does not discard it.
    EXPECT_FALSE(report.HasUserEditableElements());   // asked before the build
    report.Execute();
    EXPECT_TRUE(report.HasUserEditableElements());   // the build changed the pages
    EXPECT_FALSE(report.HasUserChanged());
    const std::shared_ptr<NamedValues> inputs = report.UserInputs_Get();
    ASSERT_NE(inputs, nullptr);
    // Only pages with editable fields get an entry. Its name is the page number as text, and its
    // value is another list that leads from element name to content, with a checkbox written as 0
    // or 1.
    ASSERT_EQ(inputs->Count(), 1);
    EXPECT_EQ(inputs->Name(0), "2");
    const auto page = inputs->Value(0).objectAs<NamedValues>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ValueOfName("note").toText(), "hello");
    EXPECT_EQ(page->ValueOfName("ok").toText(), "0");

    auto changed = std::make_shared<NamedValues>();
    changed->Append("note", ReportValue("bye"), false);
    // A tick is recognised despite the blanks and capitals around the word; read back, it is the
    // plain 1.
    changed->Append("ok", ReportValue(" JA "), false);
    NamedValues loaded;
    // Names that fit no page, or are no number at all, must be passed over without ending the
    // load, as the valid entry for page 2 comes after them.
    for (const char* name : {"0", "-1", "7", "x"}) loaded.Append(name, ReportValue(std::shared_ptr<ReportObject>(changed)), false);
    loaded.Append("2", ReportValue(std::shared_ptr<ReportObject>(changed)), false);
    report.UserInputs_Load(&loaded);
    EXPECT_TRUE(report.HasUserChanged());
    const auto after = report.UserInputs_Get()->Value(0).objectAs<NamedValues>();
    EXPECT_EQ(after->ValueOfName("note").toText(), "bye");
    EXPECT_EQ(after->ValueOfName("ok").toText(), "1");

    report.setEnable_UserEditable(true);
    EXPECT_TRUE(report.Enable_UserEditable());
    // Deleting the page with the fields drops the kept answer.
    report.Page_Delete(2);
    // The only fields were on the deleted page. With none left, UserInputs_Get answers with a null
    // pointer and not with an empty list, so callers have to check it.
    EXPECT_FALSE(report.HasUserEditableElements());
    EXPECT_EQ(report.UserInputs_Get(), nullptr);
}

// A report without pages would make no PDF at all: every save says why and writes nothing,
// where it used to answer done.
TEST_F(ReportDocumentTest, SavingAReportWithoutPagesSaysWhyAndWritesNothing) {
    QTemporaryDir dir;
    ReportDocument report;
    // A build that adds no page is still a success; it is the saving that refuses.
    ASSERT_TRUE(report.Execute().isDone());
    ASSERT_EQ(report.Page_Count, 0);
    const FolderItem file = FolderItem::fromNative(dir.filePath("empty.pdf"));
    const struct {
        const char* what;
        std::function<ReportOutcome()> save;
    } cases[] = {
        {"all pages", [&] { return report.PDF_Save_AllPages(file, true, false, false, false, false); }},
        {"one page", [&] { return report.PDF_Save_Page(file, true, false, 0, false, false); }},
        {"by page names", [&] {
             return report.PDF_Save_ByPageFileName(FolderItem::fromNative(dir.path()), true, false, true, nullptr,
                                                   nullptr, false, false);
         }},
    };
    for (const auto& c : cases) {
        const ReportOutcome outcome = c.save();
        EXPECT_TRUE(outcome.isFailed()) << c.what;
        EXPECT_TRUE(outcome.message.contains("no pages")) << c.what << ": " << outcome.message.toStdString();
    }
    // Looks at the whole folder, so an empty or half-written file left by any of the three saves
    // would be noticed, whatever its name.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}
