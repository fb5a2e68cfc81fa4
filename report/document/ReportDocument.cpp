// The report document: its build cycle, pages, borders and the export feed.

#include "report/document/ReportDocument.h"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <cstdlib>
#include <exception>
#include <set>
#include <vector>

#include "report/controls/ReportHost.h"
#include "report/controls/ReportInterfaces.h"
#include "report/document/ReportPreviewContainer.h"
#include "report/elements/ReportExportFilter.h"
#include "report/elements/PrintElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportPage.h"
#include "report/pages/ReportExportWalk.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportRun.h"
#include "report/util/ReportYield.h"
#include "report/util/ReportStrings.h"

namespace {

// One row of the paper table. The sides are stored by length, not as width and height, because
// Page_Setup decides which of them becomes the width once it knows the orientation.
struct PaperSize {
    qint64 code;
    qint64 shortSide;
    qint64 longSide;
};

// The codes need not be in order or without gaps, since paperOf compares them one by one. The
// position of the second row does matter: it is the fallback.
constexpr PaperSize kPaperSizes[] = {
    {3, 842, 1191}, {4, 595, 842}, {5, 420, 595}, {10, 612, 792}, {20, 459, 649}, {21, 312, 624}, {22, 323, 459},
};

const PaperSize& paperOf(qint64 code) {
    for (const PaperSize& p : kPaperSizes)
        if (p.code == code) return p;
    // The fallback is taken by index, so a row inserted before format 4 would change the default.
    // Code 9, for example, matches no row and gives {4, 595, 842}.
    return kPaperSizes[1];
}

// Shows the wait cursor for its lifetime when asked; the earlier cursor comes back on every
// path.
class ReportWaitCursor {
public:
    // Override cursors need a QGuiApplication; with no application, or a plain QCoreApplication,
    // the cast gives null and nothing is shown. mShown keeps that decision for the destructor.
    explicit ReportWaitCursor(bool show) : mShown(show && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (mShown) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~ReportWaitCursor() {
        // Qt stacks override cursors, so one restore must match one set; restoring without having
        // set would take away somebody else's cursor.
        if (mShown) QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time, so copying is ruled out.
    ReportWaitCursor(const ReportWaitCursor&) = delete;
    ReportWaitCursor& operator=(const ReportWaitCursor&) = delete;

private:
    bool mShown;
};

}  // namespace

ReportDocument::ReportDocument(std::shared_ptr<ReportPreviewContainer> preview) : mPreviewContainer(std::move(preview)) {
    // Called here as the document's own bodies: a subclass is not built yet.
    ReportDocument::Page_Setup(2, 4);
    ReportDocument::Set_BorderWidth_MM(15, 15, 15, 15);
    Expirydate = ReportDate::fromDateTime(ReportRun::instance().now());
    Mod_Timestamp = Expirydate;
}

ReportDocument::~ReportDocument() = default;

// ---- build ------------------------------------------------------------------------------------

ReportOutcome ReportDocument::Execute() {
    // A second build starts from an empty page list, so its pages are not added twice.
    Page_Last.reset();
    mPageList.clear();
    Page_Count = 0;
    mLastPage = 0;
    pagesChanged();
    // The exception is held instead of answered at once, so that Build_Stop still runs and the
    // receiver hears the end of the progress.
    std::exception_ptr failure;
    try {
        Build_Start();
        Build();
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs once on every path, also after a failed build.
    try {
        Build_Stop();
    } catch (...) {
        // The first failure wins: an error while stopping is reported only when the build itself
        // went through.
        if (!failure) failure = std::current_exception();
    }
    if (failure) {
        if (ReportHost* app = ReportHost::App()) app->Log(QStringLiteral("Exception in ReportDocument.Execute"), false);
        return ReportOutcome::failedBy(failure);
    }
    // A failure has already returned above, so it takes precedence over a cancel. Cancelled yields
    // before it reads the flag, so a cancel still waiting in the event loop can count here.
    return Cancelled() ? ReportOutcome::cancelled() : ReportOutcome::done();
}

void ReportDocument::Build_Start() {
    if (MessageReceiver) MessageReceiver->ReceiveProgressStart(QStringLiteral("Create report"), -1);
}

void ReportDocument::Build_Stop() { EndCreate(); }

// Stores the current page back under its number, in case Page_Last was given another page since
// Page_AddNew, and then lets go of it. After a build Page_Last is therefore null, while mLastPage
// keeps the number that Page_Delete(-1) uses.
void ReportDocument::EndCreate() {
    if (Page_Last) {
        mPageList[mLastPage] = Page_Last;
        Page_Last.reset();
    }
    if (MessageReceiver) MessageReceiver->ReceiveProgressStop();
}

bool ReportDocument::Cancelled() const {
    // A build tests the flag often: the moment to let the event loop turn (a cancel arrives so).
    ReportYield::yield();
    return PrintGlobals::instance().mCancelBuild;
}

// Applies the value to the pages that exist and keeps it in mBrightNess, from which Page_AddNew
// sets up later pages.
void ReportDocument::setBrightNess(qint64 percent) {
    mBrightNess = percent;
    for (qint64 n = 1; n <= Page_Count; ++n)
        if (const std::shared_ptr<ReportPage> page = Page_Get(n)) page->setBrightNess(percent);
}

// ---- pages ------------------------------------------------------------------------------------

void ReportDocument::Page_AddNew() {
    // Page_Last is public and may have been replaced, so the page being left is written back under
    // its number before the new one takes over.
    if (Page_Last) mPageList[mLastPage] = Page_Last;
    Page_Last = std::make_shared<ReportPage>();
    Page_Last->setBrightNess(mBrightNess);
    // The page is entered while still empty, so Page_Get and the element lookups can find it
    // during the build. With two pages present it gets number 3, and the count follows.
    mPageList[Page_Count + 1] = Page_Last;
    ++Page_Count;
    mLastPage = Page_Count;
    pagesChanged();
    // List, count and mLastPage already agree here, so a preview that asks for the new page at
    // once gets it. The yield comes last for the same reason.
    if (mPreviewContainer) mPreviewContainer->ReportCreate_addPage(Page_Count);
    if (MessageReceiver) MessageReceiver->ReceiveProgressUpdate(Page_Count);
    ReportYield::yield();
}

void ReportDocument::Page_Delete(qint64 number) {
    if (Page_Count == 0) return;
    if (number == -1) number = mLastPage;
    if (number < 1 || number > Page_Count) return;
    std::map<qint64, std::shared_ptr<ReportPage>> kept;
    // Rebuilds the list so that the numbers stay without gaps: deleting page 2 of 4 keeps 1 and
    // turns 3 into 2 and 4 into 3.
    for (qint64 i = 1; i <= Page_Count; ++i) {
        if (i == number) continue;
        const auto it = mPageList.find(i);
        if (it != mPageList.end()) kept[qint64(kept.size()) + 1] = it->second;
    }
    mPageList = std::move(kept);
    Page_Count = qint64(mPageList.size());
    mLastPage = Page_Count;
    // Page_Get checks against Page_Count, so the count must be set first. When the only page was
    // deleted this asks for page 0 and Page_Last becomes null.
    Page_Last = Page_Get(Page_Count);
    pagesChanged();
}

std::shared_ptr<ReportPage> ReportDocument::Page_Get(qint64 number) const {
    if (number < 1 || number > Page_Count) return nullptr;
    const auto it = mPageList.find(number);
    return it == mPageList.end() ? nullptr : it->second;
}

namespace {

// The allocator sorts small freed blocks into its free lists only when a larger block is
// asked for next; after a report of many pages that sorting would fall, all at once, on the
// next build's first page. Asking for one larger block after each page sorts them here, a
// page's worth at a time, between yields.
void settleFreedMemory() {
    // The volatile pointer keeps the compiler from dropping an allocation whose block is never
    // used.
    void* volatile block = std::malloc(4096);
    std::free(block);
}

}  // namespace

void ReportDocument::Pages_Release() {
    Page_Last.reset();
    mLastPage = 0;
    // Going from the end leaves the remaining pages numbered 1 to Page_Count, so nothing needs
    // renumbering between yields.
    while (!mPageList.empty()) {
        const auto last = std::prev(mPageList.end());
        std::shared_ptr<ReportPage> page = std::move(last->second);
        mPageList.erase(last);
        Page_Count = qint64(mPageList.size());
        pagesChanged();
        // The page goes only after the list and count no longer mention it, and before
        // settleFreedMemory, which is to sort the blocks it frees. A page that someone else still
        // holds lives on.
        page.reset();
        settleFreedMemory();
        ReportYield::yield();
    }
    Page_Count = 0;
    pagesChanged();
}

bool ReportDocument::Page_Reorder(const QString& order, const QString& separator) {
    if (order.isEmpty() || separator.isEmpty()) return false;
    const QString trimmed = ReportStrings::RemoveRightChar(order, separator, true);
    const QStringList entries = trimmed.split(separator);
    // Only a permutation is taken: every page named exactly once, nothing else.
    if (qint64(entries.size()) != Page_Count) return false;
    std::vector<qint64> numbers;
    std::set<qint64> seen;
    for (const QString& entry : entries) {
        const qint64 n = ReportConvert::AlphaToInt(entry);
        // With equal counts, existing numbers and no repeats, the order must be a permutation. For
        // three pages "2,2,1" stops at the second 2, before anything has been changed.
        if (!Page_Get(n) || !seen.insert(n).second) return false;
        numbers.push_back(n);
    }
    std::map<qint64, std::shared_ptr<ReportPage>> reordered;
    // Position gives the new number: "3,1,2" makes old page 3 the new page 1. The page objects
    // themselves are not touched.
    for (size_t i = 0; i < numbers.size(); ++i) reordered[qint64(i) + 1] = mPageList.at(numbers[i]);
    mPageList = std::move(reordered);
    // mLastPage is a position and stays, so a current page is exchanged for the one that now
    // stands there.
    if (Page_Last) Page_Last = Page_Get(mLastPage);
    pagesChanged();
    return true;
}

void ReportDocument::Page_Setup(qint64 orientation, qint64 paperFormat) {
    mPageOrientation = orientation;
    const PaperSize& paper = paperOf(paperFormat);
    // The code of the row found is stored, not the one passed in, so Get_PaperFormat answers 4
    // after an unknown format.
    mPaperFormat = paper.code;
    PrintGlobals& g = PrintGlobals::instance();
    // Format 4 gives 842 by 595 for orientation 1 and 595 by 842 for any other value.
    g.mPageWidth = orientation == 1 ? paper.longSide : paper.shortSide;
    g.mPageHeight = orientation == 1 ? paper.shortSide : paper.longSide;
}

// Converts and passes on to the virtual Set_BorderWidth_Pixel, so an override of that one also
// sees borders given in inches. The millimetre setter goes through ReportUnits instead and does
// not pass there.
void ReportDocument::Set_BorderWidth_Inch(double left, double right, double top, double bottom) {
    using ReportUnits::InchToPixel;
    Set_BorderWidth_Pixel(InchToPixel(left), InchToPixel(right), InchToPixel(top), InchToPixel(bottom));
}

void ReportDocument::Set_BorderWidth_MM(double left, double right, double top, double bottom) {
    ReportUnits::setLeftBorder_MM(left);
    ReportUnits::setRightBorder_MM(right);
    ReportUnits::setTopBorder_MM(top);
    ReportUnits::setBottomBorder_MM(bottom);
}

void ReportDocument::Set_BorderWidth_Pixel(double left, double right, double top, double bottom) {
    PrintGlobals& g = PrintGlobals::instance();
    g.mLeftBorder = left;
    g.mRightBorder = right;
    g.mTopBorder = top;
    g.mBottomBorder = bottom;
}

// Searches the pages in ascending number and answers the first hit, so of two elements with the
// same name on different pages the one on the lower page is found.
std::shared_ptr<PrintElement> ReportDocument::Element_Find(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    const qint64 count = Page_Count;
    for (qint64 n = 1; n <= count; ++n)
        if (const std::shared_ptr<ReportPage> page = Page_Get(n))
            if (std::shared_ptr<PrintElement> found = page->Element_Find(name)) return found;
    return nullptr;
}

std::shared_ptr<PrintElement> ReportDocument::Element_Find_Pos(double x, double y, qint64 number) const {
    const std::shared_ptr<ReportPage> page = Page_Get(number);
    return page ? page->Element_Find_Pos(x, y, nullptr) : nullptr;
}

bool ReportDocument::Page_HasRealPicture(qint64 number) const {
    const std::shared_ptr<ReportPage> page = Page_Get(number);
    return page && page->HasRealPicture();
}

// Asks the virtual Page_HasRealPicture for each page and stops at the first yes; a report without
// pages answers false.
bool ReportDocument::Report_HasRealPicture() const {
    for (qint64 n = 1; n <= Page_Count; ++n)
        if (Page_HasRealPicture(n)) return true;
    return false;
}

// ---- export -----------------------------------------------------------------------------------

ReportOutcome ReportDocument::ExportTo(ReportExportFilter* filter, bool waitCursor) {
    if (!filter) return ReportOutcome::done();
    filter->MessageReceiver_Export = MessageReceiver_Export;
    ReportWaitCursor cursor(waitCursor);
    bool stopped = false;
    // The local copy keeps the receiver alive, and the same one, until the export ends, even if
    // the member is exchanged meanwhile.
    const std::shared_ptr<ReportMessageReceiver> receiver = MessageReceiver_Export;
    try {
        std::vector<std::shared_ptr<ReportPage>> pages;
        // Page_Count is public and signed; a negative value cast to size_t would ask for an
        // enormous reserve.
        pages.reserve(size_t(std::max<qint64>(Page_Count, 0)));
        // The export works on its own list of shared pointers, so pages deleted or reordered while
        // it runs neither vanish nor change place in it.
        for (qint64 n = 1; n <= Page_Count; ++n) pages.push_back(Page_Get(n));
        // The walk calls this to learn whether to stop. Its answer is also kept in stopped, which
        // tells a cancelled export from a finished one below. Without a receiver it is always
        // false.
        ReportExportWalk::exportPages(pages, filter, [&receiver, &stopped] {
            stopped = receiver && receiver->ReceiveProgressAbort();
            return stopped;
        });
    } catch (...) {
        return ReportOutcome::failedBy(std::current_exception());
    }
    return stopped ? ReportOutcome::cancelled() : ReportOutcome::done();
}
