// A composed paragraph's heights (whole, of a line range, baseline distances) and its
// list of proxies: the parts of it placed on pages.
//
// Heights are points at scale 1 unless a scale is given. The height (kept with the layout
// caches) is the space before + the space after + every line's height, stored as computed
// by computeHeight (-1 before the first composition). The space lengths are cached until the next reset.
//
// Proxies are kept in the order they were added (page order during page composition);
// clearing one takes it off this list and off its page's list.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTLine.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"

// Read from the attributes each time: a product costs less than a cache in every paragraph.
double FTParagraph::getBeforeParagraphSpaceLength() const {
    return FTUtilities::getScaledLength(pa->beforeSpace, 1.0, 72.0);
}

double FTParagraph::getAfterParagraphSpaceLength() const {
    return FTUtilities::getScaledLength(pa->afterSpace, 1.0, 72.0);
}

void FTParagraph::computeHeight() {
    double sum = 0.0;
    for (const auto& line : lines()) sum += line->getHeight(1.0);
    const double spaces = getBeforeParagraphSpaceLength() + getAfterParagraphSpaceLength();
    layoutCaches().height = spaces + sum;
}

double FTParagraph::getHeight(bool spaceBefore) {
    const double height = mLayoutData ? mLayoutData->height : -1.0;
    return spaceBefore ? height : height - getBeforeParagraphSpaceLength();
}

double FTParagraph::getHeight(bool spaceBefore, FTInt firstLine, FTInt lastLine, double scale) {
    if (lastLine < firstLine) return 0.0;
    double total = spaceBefore ? FTUtilities::getScaledLength(pa->beforeSpace, 1.0, 72.0) : 0.0;
    const FTInt lastIndex = getLineCount() - 1;
    for (FTInt i = std::max<FTInt>(firstLine, 0); i <= lastLine && i <= lastIndex; ++i)
        total += lines()[size_t(i)]->getHeight(1.0);
    if (lastLine == lastIndex) total += FTUtilities::getScaledLength(pa->afterSpace, 1.0, 72.0);
    return total * scale;
}

double FTParagraph::getBaseLineOffset(FTInt firstLine, FTInt lastLine) {
    const double scale = control().getDisplayScale();
    double sum = 0.0;
    for (FTInt i = firstLine; i <= lastLine; ++i) {
        const auto above = getLine(i - 1), line = getLine(i);
        if (!above) throwOutOfBounds(i - 1, getLineCount());
        if (!line) throwOutOfBounds(i, getLineCount());
        sum += above->getDescent(1.0) + line->getAscent(1.0);
    }
    return sum * scale;
}

// ---- proxies --------------------------------------------------------------------------------------

void FTParagraph::addFullProxy(FTInt page, double composePosition) {
    clearProxies(-1);
    editProxies().push_back(std::make_shared<FTParagraphProxy>(getControl(), self(), page, 0, getLineCount() - 1,
                                                         composePosition));
}

void FTParagraph::addPartialProxy(FTInt page, FTInt firstLine, FTInt lastLine, double composePosition) {
    editProxies().push_back(
        std::make_shared<FTParagraphProxy>(getControl(), self(), page, firstLine, lastLine, composePosition));
}

void FTParagraph::clearProxies(FTInt page) {
    // Clearing a proxy takes it off this list too, so the walk goes from the end.
    for (FTInt i = getProxyItemCount() - 1; i >= 0; --i) {
        if (i >= getProxyItemCount()) continue;
        const auto proxy = proxies()[size_t(i)];
        if (proxy->getAbsolutePage() < page) continue;
        proxy->clear();
        if (i < getProxyItemCount() && proxies()[size_t(i)] == proxy) editProxies().erase(editProxies().begin() + i);
    }
}

void FTParagraph::detachProxies() {
    if (!mLayoutData) return;
    for (const auto& proxy : mLayoutData->proxies) proxy->detach();
    mLayoutData->proxies.clear();
}

void FTParagraph::removeProxy(FTInt proxyId) {
    if (!proxies().empty()) FTParagraphProxy::removeFrom(editProxies(), proxyId);
}

std::shared_ptr<FTParagraphProxy> FTParagraph::getProxyItem(FTInt index) const {
    if (index < 0 || index >= getProxyItemCount()) throwOutOfBounds(index, getProxyItemCount());
    return proxies()[size_t(index)];
}

std::shared_ptr<FTParagraphProxy> FTParagraph::getProxyById(FTInt proxyId) const {
    for (const auto& proxy : proxies())
        if (proxy->getProxyId() == proxyId) return proxy;
    return nullptr;
}

FTInt FTParagraph::getFirstProxyPage() const { return getProxyItem(0)->getPage(); }

FTInt FTParagraph::getLastProxyPage() const { return getProxyItem(getProxyItemCount() - 1)->getPage(); }

bool FTParagraph::hasPageProxy(FTInt page) const {
    for (const auto& proxy : proxies())
        if (proxy->getPage() == page) return true;
    return false;
}

bool FTParagraph::getProxyLines(FTInt availableHeight, FTInt& firstLine, FTInt& lastLine, bool clear) {
    if (clear) clearProxies(-1);
    firstLine = proxies().empty() ? 0 : proxies().back()->getLineEnd() + 1;
    if (firstLine > getLineCount() - 1) return false;
    lastLine = getLineCount() - 1;
    double sum = 0.0;
    for (FTInt i = firstLine; i <= lastLine; ++i) {
        sum += lines()[size_t(i)]->getLineHeight(true, 1.0);
        if (sum >= double(availableHeight)) {
            if (i == firstLine) return false;  // not even one line fits
            lastLine = i - 1;
            return true;
        }
    }
    return true;
}

std::shared_ptr<FTParagraphProxy> FTParagraph::getProxy(FTInt firstLine, FTInt availableHeight, bool spaceBefore,
                                                        double composePosition) {
    if (proxies().empty()) return nullptr;
    const double scale = control().getDisplayScale();
    if (availableHeight <= 0) return nullptr;
    const auto first = getLine(firstLine);
    if (!first) return nullptr;
    double m = first->getHeight(1.0) * scale;
    if (firstLine == 0 && spaceBefore) m += getBeforeParagraphSpaceLength();
    FTInt total = FTUtilities::toInt(m);
    if (availableHeight < total) return nullptr;
    FTInt lastLine = -1;
    for (FTInt i = firstLine + 1; i < getLineCount(); ++i) {
        total = FTUtilities::toInt(lines()[size_t(i)]->getHeight(1.0) * scale + double(total));
        if (availableHeight <= total) {
            lastLine = i - 1;
            break;
        }
    }
    return std::make_shared<FTParagraphProxy>(getControl(), self(), -1, firstLine, lastLine, composePosition);
}
