// Document positions (clamping, moving by characters, distance, boundaries) and the caret
// (normalising moves, reporting them, proxies).

#include "FTTestSupport.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTParagraphProxy.h"

namespace {

// Exercises document positions first and then the caret, which keeps such a position in io. A
// position is compared as a triple of paragraph, offset and bias; the bias tells which side it
// leans to where one offset has two places, as at a line break, and true leans forward. Offsets
// run from 0 to the paragraph's length + 1. The caret tests send raw requests through
// setInsertionPoint, then look at the normalised io and at what reached InsertionPointChanged.
class Positions : public DocFixture {
protected:
    // Builds the position as given: a paragraph that does not exist is kept, which the tests with
    // paragraphs 7 and 9 rely on.
    std::shared_ptr<FTInsertionOffset> pos(FTInt p, FTInt o, bool bias = false) {
        return std::make_shared<FTInsertionOffset>(mDoc, p, o, bias);
    }
    static std::tuple<FTInt, FTInt, bool> triple(const std::shared_ptr<FTInsertionOffset>& p) {
        return {p->paragraph, p->offset, p->bias};
    }
};

using Triple = std::tuple<FTInt, FTInt, bool>;

}  // namespace

TEST_F(Positions, ClampingIntoTheDocument) {
    const auto empty = std::make_shared<FTDocument>(nullptr);
    FTInsertionOffset lonely(empty, 3, 4, false);
    EXPECT_NO_THROW(lonely.checkOffset());  // no paragraphs: nothing to clamp to
    EXPECT_EQ(lonely.paragraph, 3);

    setText(QStringLiteral("0123456789\r\rabc"));
    auto p = pos(0, 0);
    // Paragraph 0 has 10 characters, so 11 is its highest offset. In these cases a result at
    // offset 0 leans forward and the others lean back.
    const struct { FTInt para, offset; Triple expected; } cases[] = {
        {5, 3, {2, 3, false}},    // past the last paragraph: the end
        {0, 40, {0, 11, false}},  // past length + 1
        {0, 11, {0, 11, false}},  // length + 1 stays
        {1, 7, {1, 0, true}},     // an empty paragraph
        {0, -3, {0, 0, true}},
        {0, 4, {0, 4, false}},
    };
    for (const auto& c : cases) {
        p->set(c.para, c.offset);
        EXPECT_EQ(triple(p), c.expected) << c.para << "," << c.offset;
    }
    p->set();
    EXPECT_EQ(triple(p), (Triple{0, 0, true}));
}

TEST_F(Positions, MovingByCharactersCountsParagraphEnds) {
    setText(QStringLiteral("abcde\rfgh"));
    // Crossing a paragraph end costs one step: from the end of "abcde", 1 leads to the start of
    // "fgh" and 2 to behind its "f". A move by 0 still normalises: length + 1 becomes the start of
    // the next paragraph, or the end of the text in the last one.
    const struct { FTInt para, offset, n; Triple expected; } cases[] = {
        {0, 5, 1, {1, 0, true}},   {0, 5, 2, {1, 1, false}},   {0, 5, 100, {1, 3, false}},
        {1, 0, -1, {0, 5, false}}, {1, 0, -2, {0, 4, false}},  {1, 0, -100, {0, 0, true}},
        {0, 3, 0, {0, 3, false}},  {0, 6, 0, {1, 0, true}},    {1, 4, 0, {1, 3, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(triple(pos(c.para, c.offset)->plus(c.n)), c.expected)
            << c.para << "," << c.offset << " + " << c.n;
    }
    setText(QStringLiteral("\rabc"));
    EXPECT_EQ(triple(pos(1, 0)->minus(1)), (Triple{0, 0, true}));
    auto gone = pos(7, 0);
    // A position in a paragraph that does not exist has nowhere to move from, and the result is
    // null instead of an exception.
    EXPECT_EQ(gone->plus(1), nullptr);
}

TEST_F(Positions, DistanceCountsEmptyParagraphsButNoEnds) {
    setText(QStringLiteral("abcde\rfg\r\rhij"));
    // Three characters of "abcde" from offset 2 on and one of "fg" make 4; the paragraph end
    // between them adds nothing. The sign is positive when the object called lies after the
    // argument.
    EXPECT_EQ(pos(1, 1)->findDistance(*pos(0, 2)), 4);
    EXPECT_EQ(pos(0, 2)->findDistance(*pos(1, 1)), -4);
    EXPECT_EQ(pos(3, 1)->findDistance(*pos(1, 1)), 3);  // 1 of "fg", the empty one, 1 of "hij"
    EXPECT_EQ(pos(0, 4)->findDistance(*pos(0, 1)), 3);
}

TEST_F(Positions, ComparisonIgnoresTheBias) {
    setText(QStringLiteral("abcdef\rx\rghijk"));
    EXPECT_EQ(pos(2, 4, true)->compare(pos(2, 4, false).get()), 0);
    auto unset = pos(0, 0);
    unset->clear();
    // A cleared position compares as -1 from either side, so the result gives no usable order when
    // one of the two is unset.
    EXPECT_EQ(pos(1, 1)->compare(unset.get()), -1);
    EXPECT_EQ(unset->compare(pos(1, 1).get()), -1);
    EXPECT_EQ(triple(unset->clone()), (Triple{0, 0, false}));
    // The copy made by the document does not take over the bias.
    EXPECT_FALSE(mDoc->newInsertionOffset(*pos(1, 1, true))->bias);
}

TEST_F(Positions, BoundariesAndMoves) {
    setText(QStringLiteral("abc\r\rde"));
    // In an empty paragraph the beginning and the end share offset 0, and the bias alone tells
    // them apart: true is the beginning, false the end. In a paragraph with text the offset
    // decides, whatever the bias.
    EXPECT_TRUE(pos(1, 0, true)->isBeginningOfParagraph());
    EXPECT_FALSE(pos(1, 0, true)->isEndOfParagraph());
    EXPECT_TRUE(pos(1, 0, false)->isEndOfParagraph());
    EXPECT_TRUE(pos(0, 0, false)->isBeginningOfParagraph());
    EXPECT_TRUE(pos(0, 3, true)->isEndOfParagraph());
    EXPECT_TRUE(pos(2, 2)->isEnd());
    EXPECT_FALSE(pos(1, 0)->isEnd());
    EXPECT_TRUE(pos(0, 0)->isBeginning());
    EXPECT_THROW(pos(9, 0)->isEndOfParagraph(), NilObjectException);

    auto p = pos(0, 1);
    p->moveToPreviousParagraph();
    // There is no paragraph before the first, so the position stays where it is, offset included;
    // the same holds for the move forward from the last one.
    EXPECT_EQ(triple(p), (Triple{0, 1, false}));
    p->moveToNextParagraph();
    EXPECT_EQ(triple(p), (Triple{1, 0, true}));
    p->moveToEnd();
    EXPECT_EQ(triple(p), (Triple{2, 2, false}));
    p->moveToNextParagraph();
    EXPECT_EQ(triple(p), (Triple{2, 2, false}));
    p->moveToPreviousParagraph();
    // Moving back into the empty paragraph leaves the bias false, while moving forward into it set
    // it to true.
    EXPECT_EQ(triple(p), (Triple{1, 0, false}));
    p->moveToBeginning();
    EXPECT_EQ(triple(p), (Triple{0, 0, true}));
    EXPECT_EQ(p->dump(), QStringLiteral("(0, 0, True)"));
}

TEST_F(Positions, RangeEndsGetTheirBias) {
    setText(QStringLiteral("abc\r\rdef"));
    // Both flags start out opposite to what is expected, so each must really be set. With both
    // ends in one empty paragraph, the start takes its beginning and the end takes its end.
    auto s = pos(1, 0, false), e = pos(1, 0, true);
    FTInsertionOffset::setRelativeEndBias(*s, *e);
    EXPECT_TRUE(s->bias);
    EXPECT_FALSE(e->bias);
    // Here the start sits behind "abc" and leans back, and the end sits before "def" and leans
    // forward.
    auto s2 = pos(0, 3, true), e2 = pos(2, 0, false);
    FTInsertionOffset::setRelativeEndBias(*s2, *e2);
    EXPECT_FALSE(s2->bias);
    EXPECT_TRUE(e2->bias);
}

TEST_F(Positions, LineBoundaries) {
    setText(QStringLiteral("abcdefgh"));
    mDoc->getParagraph(0)->layoutLines({5, 3});
    ASSERT_EQ(mDoc->getParagraph(0)->getLineCount(), 2);
    ASSERT_EQ(mDoc->getParagraph(0)->getLine(0)->getLength(), 5);
    bool startsLine = false;
    EXPECT_TRUE(pos(0, 5)->isBetweenLines(startsLine));
    EXPECT_FALSE(startsLine);  // the end of line 0 when leaning back
    EXPECT_TRUE(pos(0, 5, true)->isBetweenLines(startsLine));
    EXPECT_TRUE(startsLine);
    EXPECT_FALSE(pos(0, 3)->isBetweenLines());
    // The end of the paragraph counts as a line boundary too, though no line follows.
    EXPECT_TRUE(pos(0, 8)->isBetweenLines());
}

// ---- the caret ---------------------------------------------------------------------------------------

TEST_F(Positions, CaretMovesAreNormalisedAndReported) {
    setText(QStringLiteral("abcdefghij\rk\rlmn"));
    std::vector<std::pair<Triple, Triple>> reports;
    mControl.InsertionPointChanged = [&](const std::shared_ptr<FTInsertionOffset>& from,
                                        const std::shared_ptr<FTInsertionOffset>& to) {
        reports.push_back({triple(from), triple(to)});
    };
    auto caret = mDoc->getInsertionPoint();
    caret->setInsertionPoint(2, 3, false, false);
    // After the reset the caret has no current paragraph, but it still remembers (2, 3) as its
    // last place: the next report names it as the origin.
    caret->reset();
    EXPECT_EQ(caret->getCurrentParagraph(), nullptr);
    reports.clear();

    caret->setInsertionPoint(7, 0, false, true);  // past the last paragraph: the end
    EXPECT_EQ(triple(caret->io), (Triple{2, 3, false}));
    EXPECT_TRUE(reports.empty());                 // it is where it was before the reset
    // A negative paragraph leads to the start of the document, and the offset 9 is dropped.
    caret->setInsertionPoint(-4, 9, false, false);
    EXPECT_EQ(triple(caret->io), (Triple{0, 0, true}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, (Triple{2, 3, false}));
    caret->setInsertionPoint(0, 40, false, true);
    EXPECT_EQ(triple(caret->io), (Triple{0, 11, true}));  // length + 1, the bias asked for
    EXPECT_TRUE(caret->isAtEndOfParagraph());
    caret->setInsertionPoint(0, 10, false, false);
    // Offset 10 is the text's length and does not count as the end for the caret, while length + 1
    // just did.
    EXPECT_FALSE(caret->isAtEndOfParagraph());

    // The same place with the other bias changes the bias and reports nothing.
    reports.clear();
    caret->setInsertionPoint(0, 10, false, true);
    EXPECT_TRUE(caret->getBias());
    EXPECT_TRUE(reports.empty());

    caret->setInsertionPoint(0, 0, false, false);  // the document's start always leans forward
    EXPECT_EQ(triple(caret->io), (Triple{0, 0, true}));

    // getOffset hands out a copy, so changing it must not move the caret.
    auto copy = caret->getOffset();
    copy->offset = 3;
    EXPECT_EQ(caret->io->offset, 0);
}

TEST_F(Positions, ScratchCaretsReportNothing) {
    setText(QStringLiteral("abc"));
    int reports = 0;
    mControl.InsertionPointChanged = [&](const auto&, const auto&) { ++reports; };
    // The last argument keeps this caret from reporting; its own previousInsertionOffset still
    // follows the move.
    FTInsertionPoint scratch(&mControl, mDoc, false);
    scratch.setInsertionPoint(0, 2, false, false);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(scratch.previousInsertionOffset->offset, 2);
    // While the control is not initialized, even the document's own caret stays silent.
    mControl.initialized = false;
    mDoc->setInsertionPoint(0, 1, false);
    EXPECT_EQ(reports, 0);
}

TEST_F(Positions, CaretFindsItsProxyAndMeasuresItsColumn) {
    setText(QStringLiteral("abcdefghij"));
    auto p = mDoc->getParagraph(0);
    p->layoutLines({5, 5});
    p->editProxies().clear();
    auto first = std::make_shared<FTParagraphProxy>(&mControl, p, 0, 0, 0, 0.0);
    auto second = std::make_shared<FTParagraphProxy>(&mControl, p, 1, 1, 1, 0.0);
    p->editProxies() = FTParagraph::ProxyList{first, second};
    auto caret = mDoc->getInsertionPoint();
    caret->setInsertionPoint(0, 7, true, false);
    EXPECT_EQ(caret->currentProxyParagraph, second->getProxyId());
    EXPECT_DOUBLE_EQ(caret->caretOffset, p->getLine(1)->getOffsetWidth(2, 1.0));
    EXPECT_EQ(caret->getCurrentProxyParagraph(), second);

    // Into a named proxy: the offset counts from its first line, and it stays chosen.
    caret->setInsertionPoint(first, 5, false, false);
    // Offset 5 is also where the second proxy starts; the caret stays in the first because that
    // one was named.
    EXPECT_EQ(caret->io->offset, 5);
    EXPECT_EQ(caret->currentProxyParagraph, first->getProxyId());
    caret->setInsertionPoint(second, 3, false, false);
    // The second proxy's line starts at 5, so 3 within it is 5 + 3 = 8 in the paragraph.
    EXPECT_EQ(caret->io->offset, 8);
    // The proxy counts offsets from its own first line: 8 lies beyond it, the whole height.
    EXPECT_EQ(caret->getHeightToOffset(), FTUtilities::toInt(p->getLine(1)->height));
}

TEST_F(Positions, ResettingTheCaret) {
    setText(QStringLiteral("abc"));
    // Turns the caret on first, so that finding it off below shows the work of the reset.
    mDoc->blinkCaret(true);
    EXPECT_TRUE(mDoc->getInsertionPoint()->getCaretState());
    mDoc->resetInsertionCaret();
    EXPECT_EQ(caretAt(), At(0, 0));
    EXPECT_TRUE(mDoc->getInsertionPoint()->getBias());
    EXPECT_FALSE(mDoc->getInsertionPoint()->getCaretState());
    EXPECT_NE(mDoc->getInsertionPoint()->currentProxyParagraph, -1);
}
