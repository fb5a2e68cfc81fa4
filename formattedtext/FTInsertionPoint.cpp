/*
 * Places the caret, finds the proxy that shows it and tells the control about moves. The overloads
 * for a position, a paragraph object and a proxy reduce their argument to a paragraph index and an
 * offset and pass it on to the index overload. The proxy is remembered by id, not as an object,
 * and getCurrentProxyParagraph resolves that id at each use. setProxy is a one-time signal from
 * the proxy overload to findProxy: while it is false, the id just stored survives the next search.
 */
#include "formattedtext/FTInsertionPoint.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"

FTInsertionPoint::FTInsertionPoint(FTOwner* control, const std::shared_ptr<FTDocument>& document,
                                   bool track)
    : FTBase(control, document),
      io(std::make_shared<FTInsertionOffset>(document, 0, 0, false)),
      trackChanges(track) {
    // A first move to the document start asks for bias true, which differs from this false, so it
    // runs in full; compare ignores the bias, so it is not reported as a change.
    previousInsertionOffset = io->clone();
}

std::shared_ptr<FTInsertionOffset> FTInsertionPoint::getOffset() const { return io->clone(); }

bool FTInsertionPoint::getBias() const { return io->bias; }

void FTInsertionPoint::setBias(bool value) { io->bias = value; }

double FTInsertionPoint::getCaretOffset(bool recompute) {
    if (recompute) calculateCaretOffset();
    return caretOffset;
}

void FTInsertionPoint::calculateCaretOffset() {
    // Zeroed first, so a caret without a paragraph ends with 0 and not with the offset of its
    // former place.
    caretOffset = 0.0;
    const auto p = getCurrentParagraph();
    if (!p) return;
    double x = 0.0, y = 0.0, ascent = 0.0, descent = 0.0;
    p->getInsertionPoint(0, *this, x, y, ascent, descent);
    caretOffset = x;
}

std::shared_ptr<FTParagraph> FTInsertionPoint::getCurrentParagraph() const {
    return io->isSet() ? io->getParagraph() : nullptr;
}

std::shared_ptr<FTParagraphProxy> FTInsertionPoint::getCurrentProxyParagraph() {
    if (currentProxyParagraph < 0) return nullptr;
    const auto p = getCurrentParagraph();
    if (!p) throwNilObject("paragraph of the caret");
    if (auto proxy = p->getProxyById(currentProxyParagraph)) return proxy;
    // The id no longer matches a proxy of this paragraph. Composing comes before findProxy, which
    // searches the proxies the paragraph has at that moment; the answer can still be null.
    requireDoc()->compose();
    findProxy();
    const auto again = getCurrentParagraph();
    return again ? again->getProxyById(currentProxyParagraph) : nullptr;
}

void FTInsertionPoint::findProxy() {
    if (currentProxyParagraph != -1 && !setProxy) {
        setProxy = true;  // the proxy a caller chose stays, once
        return;
    }
    const auto d = getDocument();
    const auto p = d ? d->getParagraph(io->paragraph) : nullptr;
    if (!p) return;
    // A single proxy needs no line search.
    if (p->getProxyItemCount() == 1) {
        currentProxyParagraph = p->getProxyItem(0)->getProxyId();
        return;
    }
    FTInt line = 0, inLine = 0;
    p->findLine(0, io->offset, io->bias, line, inLine);
    for (FTInt i = 0; i < p->getProxyItemCount(); ++i) {
        const auto proxy = p->getProxyItem(i);
        FTInt first = 0, last = 0;
        proxy->getStartAndEndLines(first, last);
        if (first <= line && line <= last) {
            currentProxyParagraph = proxy->getProxyId();
            return;
        }
    }
}

FTInt FTInsertionPoint::getHeightToOffset() {
    // No remembered proxy gives 0, while a remembered one that cannot be found even after
    // composing throws.
    if (currentProxyParagraph == -1) return 0;
    const auto proxy = getCurrentProxyParagraph();
    if (!proxy) throwNilObject("proxy of the caret");
    return FTUtilities::toInt(
        proxy->findLineHeightToOffset(io->offset, false, control().getDisplayScale()));
}

bool FTInsertionPoint::isAtEndOfParagraph() const {
    const auto p = getCurrentParagraph();
    return p && io->offset == p->getLength() + 1;
}

void FTInsertionPoint::reset() {
    caretState = false;
    io->clear();
    caretOffset = 0.0;
    currentProxyParagraph = -1;
}

// ---- moves ------------------------------------------------------------------------------

void FTInsertionPoint::setInsertionPoint(const std::shared_ptr<FTInsertionOffset>& position,
                                         bool recompute) {
    if (!position) setInsertionPoint(FTInt(0), FTInt(0), recompute, true);
    else setInsertionPoint(position->paragraph, position->offset, recompute, position->bias);
}

void FTInsertionPoint::setInsertionPoint(const std::shared_ptr<FTParagraph>& paragraph, FTInt offset,
                                         bool recompute, bool bias) {
    if (!paragraph) return;
    setInsertionPoint(paragraph->getAbsoluteIndex(), offset, recompute, bias);
}

void FTInsertionPoint::setInsertionPoint(const std::shared_ptr<FTParagraphProxy>& proxy, FTInt offset,
                                         bool recompute, bool bias) {
    if (!proxy) throwNilObject("proxy");
    const auto p = proxy->getParent();
    if (!p) throwNilObject("paragraph of a proxy");
    currentProxyParagraph = proxy->getProxyId();
    // Turns an offset within the proxy into one within the paragraph: if the lines before the
    // proxy hold 40 characters, offset 5 becomes 45.
    const FTInt start = p->getLineLength(0, proxy->getLineStart() - 1);
    // Must precede the move, whose findProxy would otherwise replace the id stored above.
    setProxy = false;
    setInsertionPoint(p->getAbsoluteIndex(), offset + start, recompute, bias);
}

void FTInsertionPoint::setInsertionPoint(FTInt p, FTInt o, bool recompute, bool b) {
    const auto& prev = previousInsertionOffset;
    // reset unsets io but keeps the previous position; without the isSet test, a move back to that
    // same place would return here and leave the caret unplaced.
    if (io->isSet() && prev && p == prev->paragraph && o == prev->offset && b == prev->bias) {
        if (recompute) calculateCaretOffset();
        return;
    }
    const auto d = requireDoc();
    const FTInt count = d->getParagraphCount();
    if (p < 0) {
        p = 0;
        o = 0;
        b = true;
    } else if (p > count - 1) {
        p = std::max<FTInt>(count - 1, 0);
        const auto last = d->getParagraph(p);
        if (!last) throwNilObject("paragraph for the caret");
        o = last->getLength();
        b = false;
    }
    if (o < 0) o = 0;
    // Also overrides the false set above: in a document of one empty paragraph, a request for
    // paragraph 3 ends as (0, 0) with bias true.
    if (p == 0 && o == 0) b = true;
    io->set(p, o);
    // io->set derives a bias from the offset, so the requested one is written afterwards.
    // findProxy reads paragraph, offset and bias from io and therefore has to follow.
    io->bias = b;
    findProxy();
    if (recompute) calculateCaretOffset();
    if (trackChanges && (!prev || prev->compare(io.get()) != 0))
        if (auto* c = getControl()) c->callInsertionPointChangedEvent(prev, io);
    // Replaced only after the event, because prev refers to this member and the event needs the
    // old position.
    previousInsertionOffset = io->clone();
}
