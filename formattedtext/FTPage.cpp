#include "formattedtext/FTPage.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FormattedText.h"
#include "platform/Exceptions.h"

std::shared_ptr<FTParagraphProxy> FTPage::findParagraph(FTInt, FTInt y, double scale, bool) const {
    for (const auto& proxy : paragraphs) {
        const double top = proxy->yPos;
        if (top <= double(y) && double(y) <= top + double(proxy->getHeight(scale))) return proxy;
    }
    return nullptr;
}

std::shared_ptr<FTInsertionOffset> FTPage::getBeginOffset() const {
    if (paragraphs.empty()) throwOutOfBounds(0, 0);
    const auto& proxy = paragraphs.front();
    const auto p = proxy->getParent();
    if (!p) throwNilObject("paragraph of a proxy");
    return std::make_shared<FTInsertionOffset>(requireDoc(), p->getAbsoluteIndex(),
                                               p->getLineLength(0, proxy->getLineStart() - 1), false);
}

std::shared_ptr<FTInsertionOffset> FTPage::getEndOffset() const {
    if (paragraphs.empty()) throwOutOfBounds(0, 0);
    const auto& proxy = paragraphs.back();
    const auto p = proxy->getParent();
    if (!p) throwNilObject("paragraph of a proxy");
    FTInt first = 0, last = 0;
    proxy->getStartAndEndLines(first, last);
    FTInt offset = p->getLineLength(0, last);
    if (last < p->getLineCount() - 1) offset -= 1;  // the paragraph goes on on a later page
    return std::make_shared<FTInsertionOffset>(requireDoc(), p->getAbsoluteIndex(), offset, false);
}

bool FTPage::isPointBeforeParagraphs(FTInt y) const {
    return !paragraphs.empty() && double(y) < paragraphs.front()->yPos;
}

bool FTPage::isPointAfterParagraphs(FTInt y) const {
    if (paragraphs.empty()) return false;
    const auto& last = paragraphs.back();
    return double(y) > double(FTUtilities::toInt(last->yPos + last->getHeight(control().getDisplayScale())));
}

bool FTPage::containsPicture(const FTPicture& picture) const {
    for (const auto& proxy : paragraphs)
        if (proxy->containsPicture(picture)) return true;
    return false;
}
