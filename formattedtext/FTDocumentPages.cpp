// Placing composed paragraphs on pages through proxies.
//
// Normal view (and edit and single-line view): one long page, numbered 0, listing the
// first (full) proxy of every paragraph; only the paragraphs between the first and the
// last recomposed one get new proxies. When no paragraph came or went, only their entries
// of the page change, and only they are placed again when they kept their heights (a
// keystroke costs its paragraph, not the document), or they and all below them when not;
// otherwise the page is rebuilt.
//
// Page view: pages of a fixed usable height (the margin height in points at scale 1, the
// budget). A paragraph that fits where the previous one ended gets one full proxy; one
// that does not is split by lines over the following pages; a page break starts a new
// page. A run of lines fits only when its heights add up to less than the space left. A
// line taller than a whole page stands alone on a page of its own and the rest of its
// paragraph continues on the pages after it. Proxies are rebuilt from the first
// recomposed paragraph (to the end when heights changed or all pages were stale), and the
// pages from two before to two after the rebuilt range are refilled; pages past the last
// paragraph's last proxy are removed.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTLine.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"

using FTUtilities::toInt;

namespace {
constexpr FTInt kPagesAround = 2;
}  // namespace

// ---- normal view ----------------------------------------------------------------------------------

void FTDocument::composeNormalViewPages() {
    if (dirtyIndexes.empty()) {
        bool anyDirty = false;
        for (const auto& p : paragraphs) anyDirty = anyDirty || p->isDirty();
        if (!anyDirty) return;
    }
    // The page's entries of the paragraphs given new proxies are replaced in place below
    // when no paragraph came or went: their old proxies are let go of the page first, so
    // that clearing them (composition, new proxies) does not take them off its list (a
    // search and a shift of the whole list each, and a list one short, which no longer
    // fits in place).
    const auto letGo = [this](FTInt index) {
        if (pages.size() != 1 || !pages.front() || pages.front()->getParagraphCount() != getParagraphCount()) return;
        if (index < 0 || index >= getParagraphCount()) return;
        const auto& proxies = paragraphs[size_t(index)]->proxies();
        if (!proxies.empty() && pages.front()->paragraphs[size_t(index)] == proxies.front()) proxies.front()->page = -1;
    };
    for (const FTInt index : dirtyIndexes.ascending())
        if (index >= 0 && index < getParagraphCount() && paragraphs[size_t(index)]->isDirty()) letGo(index);
    FTInt first = 0, last = 0;
    bool heightsChanged = false;
    composeParagraphs(first, last, heightsChanged);
    for (FTInt i = std::max<FTInt>(first, 0); i <= last && i < getParagraphCount(); ++i) letGo(i);
    composeNormalProxies(first, last);
    // The usual keystroke: the same paragraphs. Only the new proxies go on the page, and
    // only they are placed (compose), or they and all below them when a height changed;
    // anything else puts the paragraphs on the page again. A change of everything (zoom,
    // margins, a new text) places everything.
    const bool everything = first <= 0 && last >= getParagraphCount() - 1;
    const bool inPlace = !everything && pages.size() == 1 && pages.front() &&
                         pages.front()->getParagraphCount() == getParagraphCount() &&
                         (!heightsChanged || normalPageHoldsBefore(std::max<FTInt>(first, 0)));
    if (!inPlace) {
        // Lines added at the end (the log's append) or paragraphs that came or went in the
        // middle: the page's entries before the first recomposed paragraph stand, so only
        // the rest is put on the page again and placed.
        if (!everything && refillNormalPageFrom(first)) return;
        composeNormalPages();
        return;
    }
    FTPage& page = *pages.front();
    for (FTInt i = std::max<FTInt>(first, 0); i <= last && i < getParagraphCount(); ++i) {
        const auto& p = paragraphs[size_t(i)];
        if (!TB_CHECK(p->getProxyItemCount() > 0)) p->addFullProxy(0, -1.0);
        const auto proxy = p->getProxyItem(0);
        page.paragraphs[size_t(i)] = proxy;
        proxy->setPage(page);
    }
    // A height changed: everything from the first recomposed paragraph moves.
    if (heightsChanged && first > 0) {
        normalRefilledFrom = first;
        return;
    }
    if (heightsChanged) return;  // compose places every proxy
    normalPlacedFirst = first;
    normalPlacedLast = last;
}

bool FTDocument::normalPageHoldsBefore(FTInt first) const {
    if (pages.size() != 1 || !pages.front()) return false;
    const FTPage& page = *pages.front();
    if (page.getParagraphCount() < first || first > getParagraphCount()) return false;
    // Each entry before first must still be its paragraph's proxy: a paragraph that went or
    // came without being recomposed (nothing marks it) would shift them. A comparison of
    // pointers each, nothing measured or placed.
    for (FTInt i = 0; i < first; ++i) {
        const auto& proxies = paragraphs[size_t(i)]->proxies();
        if (proxies.empty() || page.paragraphs[size_t(i)] != proxies.front()) return false;
    }
    return true;
}

bool FTDocument::refillNormalPageFrom(FTInt first) {
    if (first <= 0 || !normalPageHoldsBefore(first)) return false;
    FTPage& page = *pages.front();
    page.paragraphs.resize(size_t(first));
    page.paragraphs.reserve(paragraphs.size());
    for (FTInt i = first; i < getParagraphCount(); ++i) {
        const auto& p = paragraphs[size_t(i)];
        if (!TB_CHECK(p->getProxyItemCount() > 0)) p->addFullProxy(0, -1.0);
        page.addParagraph(p->getProxyItem(0));
    }
    normalRefilledFrom = first;
    return true;
}

void FTDocument::composeNormalProxies(FTInt first, FTInt last) {
    for (FTInt i = std::max<FTInt>(first, 0); i <= last && i < getParagraphCount(); ++i)
        paragraphs[size_t(i)]->addFullProxy(0, -1.0);
}

void FTDocument::composeNormalPages() {
    for (const auto& page : pages) page->clear();
    pages.clear();
    auto page = std::make_shared<FTPage>(getControl(), self());
    page->setAbsolutePage(0);
    pages.push_back(page);
    page->paragraphs.reserve(paragraphs.size());
    for (const auto& p : paragraphs) {
        // Every composed paragraph has a proxy; one that lost it gets it back.
        if (!TB_CHECK(p->getProxyItemCount() > 0)) p->addFullProxy(0, -1.0);
        page->addParagraph(p->getProxyItem(0));
    }
}

// ---- page view -------------------------------------------------------------------------------------------

void FTDocument::composePageViewPages() {
    if (paragraphs.empty()) return;
    const FTInt lastIndex = getParagraphCount() - 1;
    FTInt first = 0, last = 0;
    bool heightsChanged = false;
    if (allPagesDirty) {
        allPagesDirty = false;
        if (!dirtyIndexes.empty()) composeParagraphs(first, last, heightsChanged);
        else first = 0;
        composePageProxies(first, lastIndex, true);
        const FTInt start = std::max<FTInt>(paragraphs[size_t(first)]->getFirstProxyPage() - kPagesAround, 0);
        const FTInt end = paragraphs.back()->getLastProxyPage() + kPagesAround;
        composePagePages(start, end, true);
        return;
    }
    if (dirtyIndexes.empty()) return;
    composeParagraphs(first, last, heightsChanged);
    composePageProxies(first, last, heightsChanged);
    const FTInt start = std::max<FTInt>(paragraphs[size_t(first)]->getFirstProxyPage() - kPagesAround, 0);
    const FTInt end = paragraphs[size_t(last)]->getLastProxyPage() + kPagesAround;
    composePagePages(start, end, heightsChanged);
}

void FTDocument::composePageProxies(FTInt first, FTInt last, bool toEnd) {
    const double budget = FTUtilities::getScaledLength(getMarginHeight(), 1.0, 72.0);
    const FTInt lastIndex = getParagraphCount() - 1;
    if (toEnd) last = lastIndex;
    first = std::max<FTInt>(first, 0);
    // Continue below the previous paragraph's last part; from the top when it has none.
    if (first > 0 && !TB_CHECK(paragraphs[size_t(first - 1)]->getProxyItemCount() > 0)) {
        first = 0;
        last = lastIndex;
    }
    FTInt page = 0;
    double position = 0.0;
    const auto below = [](FTParagraphProxy& proxy) {
        const double p = proxy.getComposePosition();
        return p + double(proxy.getHeight(p > 0, 1.0));
    };
    if (first > 0) {
        const auto& previous = paragraphs[size_t(first - 1)];
        const auto proxy = previous->getProxyItem(previous->getProxyItemCount() - 1);
        page = proxy->getPage();
        position = below(*proxy);
    }
    for (FTInt i = first; i <= last && i <= lastIndex; ++i) {
        const auto& p = paragraphs[size_t(i)];
        p->clearProxies(-1);
        ++placedProxyCount;
        const bool pageBreak = p->getPageBreak();
        if (pageBreak) {
            ++page;
            position = 0.0;
        }
        const double h = p->getHeight(!pageBreak);
        if (h + position <= budget) {
            p->addFullProxy(page, position);
            position += h;
            continue;
        }
        FTInt a = 0, b = 0;
        if (p->getProxyLines(toInt(budget - position), a, b, true)) {
            p->addPartialProxy(page, a, b, position);
        } else {
            // Not even the first line fits in the space left: a new page.
            position = 0.0;
            ++page;
            if (p->getProxyLines(toInt(budget), a, b, true)) {
                --i;  // placed again from the top of the new page
                continue;
            }
            // Its first line alone is taller than a page: it stands on this page alone.
            p->addPartialProxy(page, 0, 0, 0.0);
        }
        // The rest of the paragraph on the following pages, a too tall line on a page of
        // its own.
        while (true) {
            if (p->getProxyLines(toInt(budget), a, b, false)) {
                p->addPartialProxy(++page, a, b, 0.0);
                continue;
            }
            const FTInt next = p->getProxyItem(p->getProxyItemCount() - 1)->getLineEnd() + 1;
            if (next > p->getLineCount() - 1) break;
            p->addPartialProxy(++page, next, next, 0.0);
        }
        position = below(*p->getProxyItem(p->getProxyItemCount() - 1));
    }
}

void FTDocument::composePagePages(FTInt startPage, FTInt endPage, bool toEnd) {
    if (paragraphs.empty()) return;
    const FTInt lastIndex = getParagraphCount() - 1;
    const auto appendPage = [this]() {
        auto page = std::make_shared<FTPage>(getControl(), self());
        pages.push_back(page);
        page->setAbsolutePage(getNumberOfPages() - 1);
        return getNumberOfPages() - 1;
    };
    startPage = std::max<FTInt>(startPage, 0);
    FTInt current = 0;
    if (startPage > getNumberOfPages() - 1) {
        current = appendPage();
    } else {
        current = startPage;
        pages[size_t(current)]->clear();
    }
    for (FTInt i = findStartParagraph(startPage); i <= lastIndex; ++i) {
        const auto placed = paragraphs[size_t(i)]->proxies();  // a copy: the loop reads only
        for (const auto& proxy : placed) {
            const FTInt q = proxy->getPage();
            if (q < current) continue;
            if (q > current) {
                if (q > getNumberOfPages() - 1) {
                    current = appendPage();
                } else if (!toEnd && q > endPage) {
                    break;
                } else {
                    current = q;
                    pages[size_t(current)]->clear();
                }
            }
            pages[size_t(current)]->addParagraph(proxy);
        }
    }
    const auto& lastParagraph = paragraphs.back();
    if (lastParagraph->getProxyItemCount() == 0) return;
    const FTInt lastPage = lastParagraph->getLastProxyPage();
    while (getNumberOfPages() - 1 > lastPage && lastPage >= 0) {
        pages.back()->clear();
        pages.pop_back();
    }
}

// ---- pages -------------------------------------------------------------------------------------------------

std::shared_ptr<FTPage> FTDocument::addNewPage(FTInt index, bool reuse) {
    if (index < 0) return nullptr;
    if (index > getNumberOfPages() - 1) {
        std::shared_ptr<FTPage> page;
        if (auto* c = getControl()) page = c->callNewPage();
        if (!page) page = std::make_shared<FTPage>(getControl(), self());
        pages.push_back(page);
        page->setAbsolutePage(getNumberOfPages() - 1);
        return page;
    }
    const auto& page = pages[size_t(index)];
    if (reuse || index == 0) {
        page->clear();
        return page;
    }
    // The content before the page ends with the last proxy of the page before it; when the
    // page after this one already begins with the line that follows, this page is not
    // needed.
    const auto before = pages[size_t(index - 1)];
    const auto next = getPage(index + 1);
    if (before->getParagraphCount() > 0 && next) {
        const auto proxy = before->getParagraph(before->getParagraphCount() - 1);
        const auto p = proxy->getParent();
        std::shared_ptr<FTLine> following;
        if (p && proxy->getLineEnd() + 1 < p->getLineCount()) following = p->getLine(proxy->getLineEnd() + 1);
        else if (p)
            if (const auto after = getParagraph(p->getAbsoluteIndex() + 1)) following = after->getLine(0);
        if (following && next->getFirstLineId() == following->getId()) return nullptr;
    }
    page->clear();
    return page;
}

void FTDocument::clearPages() {
    for (const auto& page : pages) page->clear();
    pages.clear();
}
