// Composition of the document into lines and pages.
//
// STAND-IN: until the layout layer arrives, composition lays out the dirty paragraphs
// (FTParagraph::composeLines, one line per paragraph unless lines were given) and places
// every paragraph as one proxy on page 0, top to bottom from the top margin, at the left
// margin. Page view, pagination and drawing replace this with the layout layer; the
// editing model only relies on the interfaces used here (pages of proxies, lines).

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FormattedText.h"

void FTDocument::compose() {
    composeParagraphs();
    if (pages.empty()) addNewPage(0, false);
    pages.resize(1);
    const auto& page = pages.front();
    page->clear();
    const double scale = getControl() ? getControl()->getDisplayScale() : 1.0;
    const double x = FTUtilities::getScaledLength(getLeftMargin(), scale, 72.0);
    double y = FTUtilities::getScaledLength(getTopMargin(), scale, 72.0);
    for (const auto& p : paragraphs) {
        p->clearProxies(-1);
        auto proxy = std::make_shared<FTParagraphProxy>(getControl(), p, 0, 0, p->getLineCount() - 1, y);
        proxy->xPos = x;
        proxy->yPos = y;
        p->proxies.push_back(proxy);
        page->paragraphs.push_back(proxy);
        y += p->getHeight() * scale;
    }
    dirtyIndexes.clear();
    allPagesDirty = false;
}

void FTDocument::composeParagraphs() {
    checkFirstParagraph();
    for (const auto& p : paragraphs) p->composeLines();
}

std::shared_ptr<FTPage> FTDocument::addNewPage(FTInt index, bool) {
    auto page = std::make_shared<FTPage>(getControl());
    page->absolutePage = index;
    const FTInt at = std::clamp<FTInt>(index, 0, FTInt(pages.size()));
    pages.insert(pages.begin() + at, page);
    return page;
}

void FTDocument::clearPages() {
    for (const auto& page : pages) page->clear();
    pages.clear();
}

FTInt FTDocument::findVisiblePage(FTInt verticalPosition) const {
    const auto* c = getControl();
    if (!c || !c->isPageViewMode()) return 0;
    const FTInt divisor = FTUtilities::toInt(c->getScale() * double(getPageHeightLength()) + double(getPageSpace()));
    return divisor == 0 ? verticalPosition : verticalPosition / divisor;
}
