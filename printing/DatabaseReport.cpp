/*
 * Sets up a report's build and fills its pages on demand. Build takes the options, sets the paper
 * and resets the counters; a subclass then adds pages, each of which gets one shared hook and its
 * own number. When a page's elements are first needed, the hook draws the bands and the subclass's
 * content, then marks the page as kept. The bands read the counters at that moment, so these
 * members must hold their values after the build ends.
 */
#include "printing/DatabaseReport.h"

#include <QLocale>
#include <algorithm>

#include "platform/Clock.h"
#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/TextElement.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"

using ReportUnits::MMToPixel;
using ReportUnits::PixelToMM;

DatabaseReport::DatabaseReport(std::shared_ptr<const PrintOptions> options)
    : ReportDocument(nullptr), mOptionSource(std::move(options)), mAlive(std::make_shared<int>(0)) {}

DatabaseReport::~DatabaseReport() = default;

void DatabaseReport::setHeader_Subtitle(const QString& subtitle) { mSubtitles.append(subtitle); }
void DatabaseReport::setHeader_Title(const QString& title) { mTitles.append(title); }

// Asks PrintGlobals at each call, so the result follows the page set-up in force at that moment.
double DatabaseReport::printableWidth() {
    const PrintGlobals& g = PrintGlobals::instance();
    return double(g.mPageWidth) - g.mLeftBorder - g.mRightBorder;
}

double DatabaseReport::printableHeight() {
    const PrintGlobals& g = PrintGlobals::instance();
    return double(g.mPageHeight) - g.mTopBorder - g.mBottomBorder;
}

// A subclass may call this before the base Build and both see one reading. Once the base Build has
// run, use options() instead: the flag is down again, and another call would read the options
// anew.
const PrintOptionValues& DatabaseReport::takeOptions() {
    if (!mOptionsTaken) {
        mOptionValues = mOptionSource ? mOptionSource->values() : PrintOptionsSource::take();
        mOptionsTaken = true;
    }
    return mOptionValues;
}

void DatabaseReport::Build() {
    takeOptions();
    // The next build takes them anew.
    mOptionsTaken = false;
    if (Cancelled()) return;
    // These numbers mean pages of the previous build; left in, they would make keepFilled release
    // new pages that bear the same numbers.
    mKept.clear();
    if (!mTitles.isEmpty()) mTitleText = mTitles.last();
    if (mOptionValues.printSQL && !mSubtitles.isEmpty()) mSubtitle = mSubtitles.last();
    ++mBuildCount;
    // Comes before mFooterTop, which is worked out from the page set-up through printableHeight.
    PageSetup();
    mPagesAdded = 0;
    mSheetRow = 0;
    mSheetInRow = -1;
    // A subclass has to call setPage_SheetsToTheRight after this Build, as a value set earlier is
    // lost here.
    mSheetsToTheRight = 0;
    mBuildDate = Clock::instance().wallClock();
    mHeaderBottom = int(MMToPixel(22));
    mFooterTop = int(printableHeight() - MMToPixel(8));
}

void DatabaseReport::PageSetup() {
    Page_Setup(mOptionValues.landscape ? 1 : 2, mOptionValues.paperA4 ? 4 : 10);
    Set_BorderWidth_MM(15, 15, 15, 15);
}

void DatabaseReport::Page_AddNew() {
    ReportDocument::Page_AddNew();
    if (!mFillHook) {
        const std::weak_ptr<int> alive = mAlive;
        // A page may outlive the report (a caller holding it): the hook then adds nothing.
        mFillHook = std::make_shared<const ReportPage::FillHook>([this, alive](ReportPage& page, qint64 number) {
            if (alive.expired()) return;
            Page_Fill(page, number);
            keepFilled(number);
        });
    }
    // The number travels with the page, which is what lets one hook serve them all.
    Page_Last->setFill(mFillHook, Page_Count);
    Page_CountAdded();
}

// With one sheet to the right, pages 1 to 4 give (mSheetRow, mSheetInRow) = (0,0), (0,1), (1,0),
// (1,1): the row's increase is taken back unless the previous page was the last of its row. With
// none, mSheetInRow stays -1.
void DatabaseReport::Page_CountAdded() {
    ++mPagesAdded;
    ++mSheetRow;
    if (mSheetsToTheRight > 0) {
        if (mSheetInRow == mSheetsToTheRight) mSheetInRow = -1;
        else --mSheetRow;
        ++mSheetInRow;
    }
}

void DatabaseReport::Page_Fill(ReportPage& page, qint64 number) {
    if (Page_HasBands()) {
        Band_Header(page);
        Band_Footer(page, number);
    }
    Page_FillContent(page, number);
}

// With pages 1 to 4 kept, filling page 5 releases page 1. A number can stand in the queue twice,
// and each entry counts towards the limit.
void DatabaseReport::keepFilled(qint64 number) {
    mKept.push_back(number);
    while (mKept.size() > std::size_t(kKeptPages)) {
        const qint64 oldest = mKept.front();
        mKept.pop_front();
        // A page filled again meanwhile is still among the kept ones.
        if (std::find(mKept.begin(), mKept.end(), oldest) != mKept.end()) continue;
        if (const std::shared_ptr<ReportPage> page = Page_Get(oldest)) page->releaseElements();
    }
}

void DatabaseReport::releaseFilledPages() {
    for (const qint64 number : mKept)
        if (const std::shared_ptr<ReportPage> page = Page_Get(number)) page->releaseElements();
    mKept.clear();
}

// Page 3 of the second build is "Page_3_-1_2", or "Page_3_0_2" with one sheet to the right. The
// build count keeps names of different builds apart.
QString DatabaseReport::PageNrElementName(qint64 number) const {
    const qint64 sheet = mSheetsToTheRight > 0 ? (number - 1) % (mSheetsToTheRight + 1) : -1;
    return QStringLiteral("Page_%1_%2_%3").arg(number).arg(sheet).arg(mBuildCount);
}

// With two sheets to the right and six pages added, page 5 is row 1 + 4/3 = 2, sheet 1 + 4%3 = 2,
// hence "Page 2.2/2.3".
QString DatabaseReport::Band_PageNumberText(qint64 number) const {
    if (mSheetsToTheRight <= 0) return QStringLiteral("Page %1/%2").arg(number).arg(mPagesAdded);
    const qint64 sheets = mSheetsToTheRight + 1;
    const qint64 row = 1 + (number - 1) / sheets;
    const qint64 sheet = 1 + (number - 1) % sheets;
    return QStringLiteral("Page %1.%2/%3.%4").arg(row).arg(sheet).arg(mSheetRow + 1).arg(sheets);
}

namespace {

std::shared_ptr<LineElement> ruleAcross(double topMM) {
    auto line = std::make_shared<LineElement>(0, topMM, 0, 0.5);
    line->Length_Pixel = DatabaseReport::printableWidth();
    line->Thickness_Pixel = 1;
    return line;
}

std::shared_ptr<TextElement> bandText(double leftMM, double topMM, const QString& text, int size) {
    auto element = std::make_shared<TextElement>(leftMM, topMM, text, size, QStringLiteral("Arial"));
    element->Font->Bold = true;
    return element;
}

}  // namespace

void DatabaseReport::Band_Header(ReportPage& page) {
    auto group = std::make_shared<ReportGroup>(0, 0);
    if (!mTitleText.isEmpty()) group->Element_Add(bandText(0, 5, mTitleText, 12));
    if (!mSubtitle.isEmpty()) group->Element_Add(bandText(0, 11, mSubtitle, 9));
    if (mOptionValues.logo && !mOptionValues.logo->image.isNull()) {
        auto logo = std::make_shared<ImageElement>();
        logo->Picture = mOptionValues.logo;
        // Smaller logos keep their size. The 17 mm limit stays above the rule at 18 mm.
        if (logo->Width_MM_Scaled() > 50 || logo->Height_MM_Scaled() > 17) logo->ScaleTo(50, 17);
        // Follows the scaling, since the left edge depends on the scaled width.
        logo->Left_Pixel = printableWidth() - logo->Width_Pixel_Scaled();
        logo->Top_Pixel = 0;
        group->Element_Add(logo);
    }
    group->Element_Add(ruleAcross(18));
    page.Element_Add(group);
}

void DatabaseReport::Band_Footer(ReportPage& page, qint64 number) {
    const double width = printableWidth();
    auto group = std::make_shared<ReportGroup>(0, PixelToMM(printableHeight()));
    group->Element_Add(ruleAcross(0));
    const QLocale locale;
    // Uses the build's time, not the present one, so a page filled again later shows the same
    // footer.
    auto date = bandText(0, 1,
                         locale.toString(mBuildDate.date(), QLocale::ShortFormat) + u' ' +
                             locale.toString(mBuildDate.time(), QLocale::ShortFormat),
                         12);
    date->Align = QStringLiteral("left");
    date->Width_Pixel = width / 2;
    group->Element_Add(date);
    auto pageNumber = bandText(0, 1, Band_PageNumberText(number), 12);
    pageNumber->Align = QStringLiteral("right");
    pageNumber->Width_Pixel = width;
    pageNumber->Name = PageNrElementName(number);
    group->Element_Add(pageNumber);
    // The group's height is known only once its elements are in; now it moves up to end at the
    // bottom of the printable area.
    group->setTop_Pixel(printableHeight() - MMToPixel(group->Height_MM()));
    page.Element_Add(group);
}
