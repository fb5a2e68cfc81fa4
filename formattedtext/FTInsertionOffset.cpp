/*
 * Answers and changes text positions by asking the document for paragraph lengths as they are
 * needed; no length is cached. Both set forms store their numbers first and end in checkOffset,
 * while copy, clear and the moves write the fields directly. A document that is gone is met in two
 * ways: getParagraph, plus and moveToNextParagraph answer null or do nothing, whereas whatever
 * goes through requireDocument or requireParagraph throws. plus walks the paragraphs on local
 * numbers and puts the result into a new position; findDistance weighs paragraph ends differently,
 * so the two are not inverses of each other.
 */
#include "formattedtext/FTInsertionOffset.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTUtilities.h"
#include "platform/Exceptions.h"

#include <cstdlib>

namespace {
// Steps are bounded so that offset + n cannot overflow; no document comes near this.
constexpr FTInt kMaxStep = FTInt(1) << 60;
}  // namespace

FTInsertionOffset::FTInsertionOffset(const std::shared_ptr<FTDocument>& document, FTInt p, FTInt o,
                                     bool b)
    : doc(document), paragraph(std::max<FTInt>(p, 0)), offset(std::max<FTInt>(o, 0)), bias(b) {}

FTInsertionOffset::FTInsertionOffset(const std::shared_ptr<FTDocument>& document) : doc(document) {}

std::shared_ptr<FTDocument> FTInsertionOffset::requireDocument() const {
    auto d = doc.lock();
    if (!d) throwNilObject("document of a position");
    return d;
}

std::shared_ptr<FTParagraph> FTInsertionOffset::requireParagraph(FTInt index) const {
    auto p = requireDocument()->getParagraph(index);
    if (!p) throwNilObject("paragraph of a position");
    return p;
}

// ---- construction and copying -------------------------------------------------------------

std::shared_ptr<FTInsertionOffset> FTInsertionOffset::clone() const {
    // Goes through the constructor, which raises negative numbers to 0: the clone of an unset
    // position is therefore set, at (0, 0) with bias false.
    return std::make_shared<FTInsertionOffset>(doc.lock(), paragraph, offset, bias);
}

void FTInsertionOffset::copy(const FTInsertionOffset& other) {
    paragraph = other.paragraph;
    offset = other.offset;
    bias = other.bias;
}

void FTInsertionOffset::clear() {
    // The document pointer stays, so a later set can place the position again.
    paragraph = -1;
    offset = -1;
    bias = false;
}

void FTInsertionOffset::set(const FTInsertionOffset* other) {
    if (other) copy(*other);
    else {
        paragraph = 0;
        offset = 0;
        bias = true;
    }
    checkOffset();
}

void FTInsertionOffset::set(FTInt p, FTInt o) {
    // Stored as given, unlike in the constructor, which raises a negative paragraph to 0; callers
    // pass an index of at least 0.
    paragraph = p;
    offset = std::max<FTInt>(o, 0);
    bias = o <= 0;
    checkOffset();
}

void FTInsertionOffset::checkOffset() {
    const auto d = requireDocument();
    const FTInt count = d->getParagraphCount();
    // Without paragraphs there is nothing to clamp to, and the numbers stay as they are.
    if (count <= 0) return;
    // With 3 paragraphs, paragraph 5 becomes paragraph 2 at its full length. The early return
    // skips the rule for empty paragraphs below, so an empty last paragraph reached this way keeps
    // bias false, which means its end.
    if (paragraph > count - 1) {
        paragraph = count - 1;
        offset = requireParagraph(paragraph)->getLength();
        bias = false;
        return;
    }
    const FTInt length = requireParagraph(paragraph)->getLength();
    // Tested before the upper limit, because length + 1 would let offset 1 stand in an empty
    // paragraph. With length 4, offset 5 is kept and offset 9 becomes 5.
    if (length == 0) {
        offset = 0;
        bias = true;
    } else if (offset > length + 1) {
        offset = length + 1;
        bias = false;
    }
}

// ---- reading ----------------------------------------------------------------------------------

std::shared_ptr<FTParagraph> FTInsertionOffset::getParagraph() const {
    const auto d = doc.lock();
    return d ? d->getParagraph(paragraph) : nullptr;
}

bool FTInsertionOffset::isEnd() const {
    const auto d = requireDocument();
    const FTInt count = d->getParagraphCount();
    if (count == 0 || paragraph != count - 1) return false;
    // Not an equality test, since offset may also be length + 1. The bias plays no part, so a
    // position in an empty last paragraph is at the end with either bias.
    return offset >= requireParagraph(paragraph)->getLength();
}

bool FTInsertionOffset::isBeginningOfParagraph() const {
    const FTInt length = requireParagraph(paragraph)->getLength();
    // In an empty paragraph offset 0 is both beginning and end, and only the bias tells them
    // apart; elsewhere the offset decides alone.
    return length > 0 ? offset == 0 : bias;
}

bool FTInsertionOffset::isEndOfParagraph() const {
    const FTInt length = requireParagraph(paragraph)->getLength();
    return length > 0 ? offset >= length : !bias;
}

bool FTInsertionOffset::isBetweenLines(bool& startsLine) const {
    const auto p = requireParagraph(paragraph);
    FTInt line = 0, inLine = 0;
    p->findLine(0, offset, bias, line, inLine);
    // At a soft break a forward bias answers the later line, whose start this is.
    if (const auto l = p->getLine(line); l && line > 0 && offset == l->getParagraphOffset() - 1) inLine = 0;
    // The start is tested first, so a position on an empty line is reported as starting it, not as
    // ending it.
    if (inLine == 0) {
        startsLine = true;
        return true;
    }
    startsLine = false;
    const auto l = p->getLine(line);
    return l && inLine == l->getLength();
}

bool FTInsertionOffset::isBetweenLines() const {
    bool scratch = false;
    return isBetweenLines(scratch);
}

// ---- moving in place --------------------------------------------------------------------

void FTInsertionOffset::moveToBeginning() {
    paragraph = 0;
    offset = 0;
    bias = true;
}

void FTInsertionOffset::moveToBeginningOfParagraph() {
    offset = 0;
    bias = true;
}

void FTInsertionOffset::moveToEnd() {
    const auto d = requireDocument();
    // Looked up before any field is written, so a throw here leaves the position where it was.
    const auto last = requireParagraph(d->getParagraphCount() - 1);
    paragraph = last->getAbsoluteIndex();
    offset = last->getLength();
    bias = false;
}

void FTInsertionOffset::moveToEndOfParagraph() {
    offset = requireParagraph(paragraph)->getLength();
    bias = false;
}

void FTInsertionOffset::moveToNextParagraph() {
    const auto d = doc.lock();
    // Stays put in the last paragraph. An unset position holds paragraph -1, so in a document with
    // paragraphs it passes this test and lands at the start of the first one.
    if (!d || paragraph + 1 > d->getParagraphCount() - 1) return;
    paragraph += 1;
    offset = 0;
    bias = true;
}

void FTInsertionOffset::moveToPreviousParagraph() {
    if (paragraph <= 0) return;
    // Fetched before the index changes, so that a throw cannot leave the new paragraph paired with
    // the old offset.
    const FTInt length = requireParagraph(paragraph - 1)->getLength();
    paragraph -= 1;
    offset = length;
    bias = false;
}

// ---- arithmetic ----------------------------------------------------------------------------

std::shared_ptr<FTInsertionOffset> FTInsertionOffset::plus(FTInt n) const {
    const auto d = doc.lock();
    if (!d) return nullptr;
    auto p = d->getParagraph(paragraph);
    if (!p) return nullptr;
    n = std::clamp(n, -kMaxStep, kMaxStep);
    FTInt i = paragraph;
    FTInt target = offset + n;
    FTInt resultParagraph = i, resultOffset = target;
    const FTInt last = d->getParagraphCount() - 1;
    const auto lengthOf = [&](FTInt index) { return requireParagraph(index)->getLength(); };
    // With paragraph lengths 3, 0 and 2, (0, 2) plus 3 has target 5. Leaving paragraph 0 takes 3 +
    // 1 and leaves 1; leaving the empty paragraph takes 0 + 1 and leaves 0; the result is (2, 0).
    if (target > lengthOf(i)) {
        // Forward: each paragraph end is one step.
        for (;;) {
            target -= lengthOf(i) + 1;
            ++i;
            if (i > last) {
                resultParagraph = last;
                resultOffset = lengthOf(last);
                break;
            }
            if (target <= lengthOf(i)) {
                resultParagraph = i;
                resultOffset = target;
                break;
            }
        }
    } else if (target < 0) {
        // Counts the steps still to go back. With the same lengths, (2, 0) minus 3 spends one step
        // to enter paragraph 1, which has no characters to spend, and one to enter paragraph 0;
        // the last step leads from its end, 3, to offset 2.
        FTInt still = -target;
        for (;;) {
            if (i == 0) {
                resultParagraph = 0;
                resultOffset = 0;
                break;
            }
            --i;
            still -= 1;  // from the start of a paragraph to the end of the one before
            if (still <= lengthOf(i)) {
                resultParagraph = i;
                resultOffset = lengthOf(i) - still;
                break;
            }
            still -= lengthOf(i);
        }
    }
    auto result = std::make_shared<FTInsertionOffset>(d);
    result->set(resultParagraph, resultOffset);
    result->bias = result->offset == 0;
    return result;
}

FTInt FTInsertionOffset::findDistance(const FTInsertionOffset& other) const {
    if (paragraph == other.paragraph) return offset - other.offset;
    const bool thisLater = paragraph > other.paragraph;
    const FTInsertionOffset& earlier = thisLater ? other : *this;
    const FTInsertionOffset& later = thisLater ? *this : other;
    const auto lengthOf = [&](FTInt index) { return requireParagraph(index)->getLength(); };
    // With lengths 3, 0 and 2, the distance from (0, 1) to (2, 2) is 2 for the rest of paragraph
    // 0, 1 for the empty paragraph and 2 in the last, so 5; plus needs 6 steps for the same way.
    FTInt sum = std::llabs(std::max<FTInt>(lengthOf(earlier.paragraph), 1) - earlier.offset);
    for (FTInt i = earlier.paragraph + 1; i < later.paragraph; ++i) sum += std::max<FTInt>(lengthOf(i), 1);
    sum += std::min(lengthOf(later.paragraph), later.offset);
    return thisLater ? sum : -sum;
}

int FTInsertionOffset::compare(const FTInsertionOffset* other) const {
    // Two unset positions also give -1, whichever is asked, so 0 is answered only for two set
    // positions and the result is no ordering until both are set.
    if (!other || paragraph < 0 || other->paragraph < 0) return -1;
    if (paragraph != other->paragraph) return paragraph < other->paragraph ? -1 : 1;
    if (offset != other->offset) return offset < other->offset ? -1 : 1;
    return 0;
}

void FTInsertionOffset::setRelativeEndBias(FTInsertionOffset& start, FTInsertionOffset& end) {
    // The -1 for a paragraph that does not exist matches no offset from 0 up, so such an end gets
    // no backward bias from the length test.
    const auto lengthOf = [](const FTInsertionOffset& p) {
        const auto para = p.getParagraph();
        return para ? para->getLength() : FTInt(-1);
    };
    // The order of the tests matters in an empty paragraph, where 0 is also the length: start
    // tries 0 first and gets true, end tries the length first and gets false. Offsets inside a
    // paragraph keep the bias they had.
    if (start.offset == 0) start.bias = true;
    else if (start.offset == lengthOf(start)) start.bias = false;
    if (end.offset == lengthOf(end)) end.bias = false;
    else if (end.offset == 0) end.bias = true;
}

QString FTInsertionOffset::dump() const {
    return QStringLiteral("(%1, %2, %3)").arg(paragraph).arg(offset).arg(FTUtilities::boolText(bias));
}
