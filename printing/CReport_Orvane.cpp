/*
 * Gives report pages a common header and footer and fills each page through a hook, not when it is
 * added. Build takes the options and resets the counters, then Page_AddNew counts each page and
 * attaches the hook. When the hook runs, it draws the bands, lets Page_FillContent add the rest
 * and notes the page as filled. Only a limited number of filled pages is kept, the oldest being
 * emptied first, so content must be reproducible for a page number at a later time.
 */
#include "printing/CReport_Orvane.h"

#include <QLocale>
#include <algorithm>

#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/TextElement.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"

using ReportUnits::MMToPixel;
using ReportUnits::PixelToMM;

CReport_Orvane::CReport_Orvane(std::shared_ptr<const PrintOptions> options)
    : ReportDocument(nullptr), eoOptionSource(std::move(options)), eoAlive(std::make_shared<int>(0)) {}

CReport_Orvane::~CReport_Orvane() = default;

void CReport_Orvane::setHeader_Subtitle(const QString& subtitle) { esSubtitles.append(subtitle); }
void CReport_Orvane::setHeader_Title(const QString& title) { esTitles.append(title); }

double CReport_Orvane::printableWidth() {
    const PrintGlobals& g = PrintGlobals::instance();
    return double(g.giPrint_PageWidth) - g.gdPrint_LeftBorder_Pixel - g.gdPrint_RightBorder_Pixel;
}

double CReport_Orvane::printableHeight() {
    const PrintGlobals& g = PrintGlobals::instance();
    return double(g.giPrint_PageHeight) - g.gdPrint_TopBorder_Pixel - g.gdPrint_BottomBorder_Pixel;
}

// Takes the options once and returns the same values until the next Build, so a caller that asks
// beforehand sees what the build will use. Build clears only the flag; the values stay for the
// pages filled afterwards.
const PrintOptionValues& CReport_Orvane::takeOptions() {
    if (!ebOptionsTaken) {
        eoOptions = eoOptionSource ? eoOptionSource->values() : PrintOptionsSource::take();
        ebOptionsTaken = true;
    }
    return eoOptions;
}

void CReport_Orvane::Build() {
    takeOptions();
    // The next build takes them anew.
    ebOptionsTaken = false;
    if (Cancelled()) return;
    // Numbers noted by an earlier build would count against the limit and could empty pages of
    // this one.
    eoKept.clear();
    if (!esTitles.isEmpty()) esTitle = esTitles.last();
    if (eoOptions.printSQL && !esSubtitles.isEmpty()) esSubtitle = esSubtitles.last();
    ++eiRun;
    PageSetup();
    eiPage = 0;
    eiPageR = 0;
    eiPageRight = -1;
    eiNrOfRightPages = 0;
    edBuildDate = QDateTime::currentDateTime();
    // The header's rule lies at 18 mm, which leaves 4 mm of clearance below it.
    eiHeaderBottom = int(MMToPixel(22));
    eiFooterTop = int(printableHeight() - MMToPixel(8));
}

void CReport_Orvane::PageSetup() {
    Page_Setup(eoOptions.landscape ? 1 : 2, eoOptions.paperA4 ? 4 : 10);
    Set_BorderWidth_MM(15, 15, 15, 15);
}

void CReport_Orvane::Page_AddNew() {
    ReportDocument::Page_AddNew();
    if (!eoFillHook) {
        // One hook serves all pages, since each page hands in its own number.
        const std::weak_ptr<int> alive = eoAlive;
        // A page may outlive the report (a caller holding it): the hook then adds nothing.
        eoFillHook = std::make_shared<const ReportPage::FillHook>([this, alive](ReportPage& page, qint64 number) {
            if (alive.expired()) return;
            Page_Fill(page, number);
            keepFilled(number);
        });
    }
    // Page_Count is read after the base class has added the page, so it is the new page's number.
    Page_Last->setFill(eoFillHook, Page_Count);
    Page_AddNew_MyCompanyHeaderAndFooter();
}

void CReport_Orvane::Page_AddNew_MyCompanyHeaderAndFooter() {
    ++eiPage;
    ++eiPageR;
    // With 2 right pages a row has 3 sheets. Pages 1 to 3 move eiPageRight through 0, 1, 2 and
    // leave eiPageR at 0; page 4 finds eiPageRight at 2, starts again at 0 and lets eiPageR reach
    // 1. So eiPageR counts the rows before the current one.
    if (eiNrOfRightPages > 0) {
        if (eiPageRight == eiNrOfRightPages) eiPageRight = -1;
        else --eiPageR;
        ++eiPageRight;
    }
}

void CReport_Orvane::Page_Fill(ReportPage& page, qint64 number) {
    if (Page_HasBands()) {
        MyCompany_Header(page);
        MyCompany_Footer(page, number);
    }
    Page_FillContent(page, number);
}

// Every fill appends its number, so a page can be listed more than once. In 5, 6, 5 the first 5 is
// dropped without emptying the page, because the later entry still keeps it.
void CReport_Orvane::keepFilled(qint64 number) {
    eoKept.push_back(number);
    while (eoKept.size() > std::size_t(kKeptPages)) {
        const qint64 oldest = eoKept.front();
        eoKept.pop_front();
        // A page filled again meanwhile is still among the kept ones.
        if (std::find(eoKept.begin(), eoKept.end(), oldest) != eoKept.end()) continue;
        if (const std::shared_ptr<ReportPage> page = Page_Get(oldest)) page->releaseElements();
    }
}

// Pages that keepFilled dropped are empty already, so going through the kept numbers is enough.
void CReport_Orvane::releaseFilledPages() {
    for (const qint64 number : eoKept)
        if (const std::shared_ptr<ReportPage> page = Page_Get(number)) page->releaseElements();
    eoKept.clear();
}

// Page 4 of run 1 is named Page_4_-1_1 without right pages and Page_4_0_1 with 2 of them. The
// sheet counts from 0 here but from 1 in the printed footer.
QString CReport_Orvane::PageNrElementName(qint64 number) const {
    const qint64 sheet = eiNrOfRightPages > 0 ? (number - 1) % (eiNrOfRightPages + 1) : -1;
    return QStringLiteral("Page_%1_%2_%3").arg(number).arg(sheet).arg(eiRun);
}

QString CReport_Orvane::MyCompany_Footer_PageNr(qint64 number) const {
    // The totals are the counters at the time of filling, so a page filled in the middle of a
    // build shows the count reached so far.
    if (eiNrOfRightPages <= 0) return QStringLiteral("Page %1/%2").arg(number).arg(eiPage);
    const qint64 sheets = eiNrOfRightPages + 1;
    // With 3 sheets to a row, page 5 of 6 is row 1 + 4/3 = 2 and sheet 1 + 4%3 = 2, printed as
    // Page 2.2/2.3.
    const qint64 row = 1 + (number - 1) / sheets;
    const qint64 sheet = 1 + (number - 1) % sheets;
    return QStringLiteral("Page %1.%2/%3.%4").arg(row).arg(sheet).arg(eiPageR + 1).arg(sheets);
}

namespace {

std::shared_ptr<LineElement> ruleAcross(double topMM) {
    auto line = std::make_shared<LineElement>(0, topMM, 0, 0.5);
    line->Length_Pixel = CReport_Orvane::printableWidth();
    line->Thickness_Pixel = 1;
    return line;
}

std::shared_ptr<TextElement> bandText(double leftMM, double topMM, const QString& text, int size) {
    auto element = std::make_shared<TextElement>(leftMM, topMM, text, size, QStringLiteral("Arial"));
    element->Font->Bold = true;
    return element;
}

}  // namespace

void CReport_Orvane::MyCompany_Header(ReportPage& page) {
    auto group = std::make_shared<ReportGroup>(0, 0);
    if (!esTitle.isEmpty()) group->Element_Add(bandText(0, 5, esTitle, 12));
    if (!esSubtitle.isEmpty()) group->Element_Add(bandText(0, 11, esSubtitle, 9));
    if (eoOptions.logo && !eoOptions.logo->image.isNull()) {
        auto logo = std::make_shared<ImageElement>();
        logo->Picture = eoOptions.logo;
        // Only a logo beyond 50 by 17 mm is scaled; the height limit keeps it above the rule at 18
        // mm.
        if (logo->Width_MM_Scaled() > 50 || logo->Height_MM_Scaled() > 17) logo->ScaleTo(50, 17);
        // Must follow the scaling, as the right alignment uses the scaled width.
        logo->Left_Pixel = printableWidth() - logo->Width_Pixel_Scaled();
        logo->Top_Pixel = 0;
        group->Element_Add(logo);
    }
    group->Element_Add(ruleAcross(18));
    page.Element_Add(group);
}

void CReport_Orvane::MyCompany_Footer(ReportPage& page, qint64 number) {
    const double width = printableWidth();
    auto group = std::make_shared<ReportGroup>(0, PixelToMM(printableHeight()));
    group->Element_Add(ruleAcross(0));
    const QLocale locale;
    auto date = bandText(0, 1,
                         locale.toString(edBuildDate.date(), QLocale::ShortFormat) + u' ' +
                             locale.toString(edBuildDate.time(), QLocale::ShortFormat),
                         12);
    date->Align = QStringLiteral("left");
    date->Width_Pixel = width / 2;
    group->Element_Add(date);
    auto pageNumber = bandText(0, 1, MyCompany_Footer_PageNr(number), 12);
    pageNumber->Align = QStringLiteral("right");
    // Date and page number share one line: the date has the left half, and the number is aligned
    // to the right within the full width.
    pageNumber->Width_Pixel = width;
    pageNumber->Name = PageNrElementName(number);
    group->Element_Add(pageNumber);
    // The group's height is known only once its elements are in, so it starts at the bottom edge
    // and is moved up by that height here.
    group->setTop_Pixel(printableHeight() - MMToPixel(group->Height_MM()));
    page.Element_Add(group);
}
