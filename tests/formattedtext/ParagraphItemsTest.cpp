// Paragraph items: lookup by position, splitting, copying, counting words, tidying, the
// attributes and tab stops, and the paragraph's view of the selection.

#include "FTTestSupport.h"
#include "formattedtext/FTMarker.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTTabStop.h"

namespace {

// Builds small paragraphs from runs, tabs, pictures and markers through the shared fixture, then
// checks what the paragraph reports about them. Positions count from 1 across the items in order,
// while item indexes count from 0, and many expectations rest on converting between the two.
// Several calls change the item list as they work: splitting adds runs, while comparing and
// tidying merge or drop them, so the order of calls within a test matters. Later tests cover the
// clamping of attributes, the merging of the document's default tab stops, and selections, whose
// offsets count from 0.
class Items : public FTFixture {
protected:
    std::shared_ptr<FTStyleRun> savedEmpty() {
        auto r = run(QString());
        r->setSaveState(true);
        return r;
    }
};

}  // namespace

TEST_F(Items, ANewParagraphHoldsOneEmptyRun) {
    auto p = mDoc->addNewParagraph();
    EXPECT_EQ(p->getItemCount(), 1);
    EXPECT_EQ(p->getLength(), 0);
    EXPECT_FALSE(p->hasContent());
    EXPECT_EQ(p->getWordCount(), 0);
    EXPECT_TRUE(p->isDirty());
}

// The lookups answer differently when the position lies outside the text. Past the end, findItem
// gives the item count (3 here), findItemReverse falls back to 0, and findRunItem and
// getIndexOffsetFromPosition set the index to -1. A caller must test for the right one.
TEST_F(Items, LookupByPosition) {
    // "ab" 1-2, tab 3, "cd" 4-5.
    auto p = paragraphOf({run(QStringLiteral("ab")), tab(), run(QStringLiteral("cd"))});
    EXPECT_EQ(p->getLength(), 5);
    EXPECT_EQ(p->findItem(3, false), 1);
    EXPECT_EQ(p->findItem(6, false), 3);
    EXPECT_EQ(p->findItemReverse(6, false), 0);
    EXPECT_EQ(p->findItem(0, false), 0);
    FTInt index = 0, offset = 0;
    // Position 4 is the "c" of "cd", so the offset within a run counts from 1. Offset 0 comes back
    // for position 0, before any text.
    p->findRunItem(4, index, offset);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(offset, 1);
    p->findRunItem(0, index, offset);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(offset, 0);
    p->findRunItem(9, index, offset);
    EXPECT_EQ(index, -1);
    p->getIndexOffsetFromPosition(5, index, offset);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(offset, 2);
    p->getIndexOffsetFromPosition(6, index, offset);
    EXPECT_EQ(index, -1);

    // An empty run after "ab": found with includeEmpty, not without.
    auto q = paragraphOf({run(QStringLiteral("ab")), run(QString()), tab()});
    EXPECT_EQ(q->findItem(2, true), 1);
    EXPECT_EQ(q->findItem(2, false), 0);
    auto r = paragraphOf({run(QString()), run(QStringLiteral("x"))});
    EXPECT_EQ(r->findItem(0, true), 0);

    auto empty = mDoc->addNewParagraph();
    empty->clearItems(-1);
    // With no items at all, both directions give -1, unlike the count or 0 they give for a
    // position past the end of a filled paragraph.
    EXPECT_EQ(empty->findItem(1, true), -1);
    EXPECT_EQ(empty->findItemReverse(1, true), -1);
    EXPECT_FALSE(empty->hasContent());
}

TEST_F(Items, SplittingRunsOnly) {
    auto p = paragraphOf({run(QStringLiteral("abcde"))});
    // Offset 6 is past the five characters, so nothing is split.
    p->splitItem(0, 6);
    EXPECT_EQ(p->getItemCount(), 1);
    // A split offset names the first character of the right-hand part. Splitting at 1 therefore
    // leaves an empty run on the left and all five characters on the right, still starting at
    // position 1.
    p->splitItem(0, 1);
    ASSERT_EQ(p->getItemCount(), 2);
    EXPECT_EQ(p->getItem(0)->getLength(), 0);
    EXPECT_EQ(p->getItem(1)->getLength(), 5);
    EXPECT_EQ(p->getItem(1)->getStartPosition(), 1);

    auto q = paragraphOf({run(QStringLiteral("abcd")), tab(), run(QStringLiteral("ef"))});
    // Position 3 is the "c" inside "abcd". The run is cut into "ab" and "cd", and the result is
    // the index of the item that now begins at that position.
    EXPECT_EQ(q->findAndSplitSegment(3), 1);
    EXPECT_EQ(q->getItem(1)->getText(false), QStringLiteral("cd"));
    // A tab is never cut in two or listed twice.
    const auto theTab = q->getItem(2);
    q->splitItem(2, 1);
    EXPECT_EQ(q->getItemCount(), 4);
    // The items are now "ab", "cd", the tab and "ef". The tab already starts at position 5, so its
    // index comes back without a cut.
    EXPECT_EQ(q->findAndSplitSegment(5), 2);
    EXPECT_EQ(q->getItem(2), theTab);
    EXPECT_EQ(q->findAndSplitSegment(99), q->getItemCount());
}

TEST_F(Items, NearestTabBeforeAnItem) {
    auto t = tab();
    t->setTabPosition(1.0);
    auto p = paragraphOf({t, run(QString()), run(QStringLiteral("x"))});
    // The result is a distance, not a yes or no: a tab position of 1 inch gives 72. The empty run
    // between the tab and "x" is passed over, but in the next paragraph the picture and text
    // before the item give 0.
    EXPECT_EQ(p->isPreviousItemTab(2), 72);
    EXPECT_EQ(p->isPreviousItemTab(0), 0);
    auto q = paragraphOf({run(QStringLiteral("ab")), picture(), run(QStringLiteral("c"))});
    EXPECT_EQ(q->isPreviousItemTab(2), 0);
}

TEST_F(Items, WordsAndSpaces) {
    struct Case { QString text; FTInt words; };
    // An apostrophe stays inside a word, while an underscore separates two. The last case has
    // characters beyond ASCII, the final one stored as a surrogate pair in a QString, and that
    // pair still counts as one word.
    const Case cases[] = {{QStringLiteral("can't stop"), 2}, {QStringLiteral(" a, b "), 2},
                          {QStringLiteral("snake_case"), 2}, {QString(), 0},
                          {QString::fromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80"), 2}};
    for (const auto& c : cases) {
        auto p = paragraphOf({run(c.text)});
        EXPECT_EQ(p->getWordCount(), c.words) << c.text.toStdString();
    }
    EXPECT_TRUE(FTParagraph::isSpace(QString()));
    EXPECT_TRUE(FTParagraph::isSpace(QStringLiteral("\t")));
    EXPECT_FALSE(FTParagraph::isSpace(QStringLiteral("a")));
}

TEST_F(Items, ContentAndTidying) {
    EXPECT_TRUE(paragraphOf({tab()})->hasContent());
    EXPECT_TRUE(paragraphOf({picture()})->hasContent());
    EXPECT_FALSE(paragraphOf({std::make_shared<FTMarker>(&mControl, 1)})->hasContent());
    // A marker alone is not content, yet the same marker behind an empty run is, so the answer
    // depends on the whole list and not on each item separately.
    EXPECT_TRUE(paragraphOf({run(QString()), std::make_shared<FTMarker>(&mControl, 1)})->hasContent());

    // The save state protects an empty run from tidying. Of the five items only the plain empty
    // run goes, which moves the kept one from index 3 to 2.
    auto kept = savedEmpty();
    auto p = paragraphOf({run(QStringLiteral("a")), run(QString()), tab(), kept, tab()});
    p->removeEmptyStyleRuns();
    EXPECT_EQ(p->getItemCount(), 4);
    EXPECT_EQ(p->getItem(2), kept);
}

TEST_F(Items, CopiesOwnTheirItems) {
    auto p = paragraphOf({run(QStringLiteral("ab")), tab(), run(QStringLiteral("cd"))});
    p->tag = QStringLiteral("mine");
    p->setAlignment(3);
    auto copy = p->clone();
    // The copy has no place in a document yet, hence index -1 and an id of its own. The tag and
    // the attributes do come along.
    EXPECT_EQ(copy->getAbsoluteIndex(), -1);
    EXPECT_NE(copy->getId(), p->getId());
    EXPECT_EQ(std::any_cast<QString>(copy->tag), QStringLiteral("mine"));
    EXPECT_EQ(copy->getAlignment(), 3);
    EXPECT_EQ(copy->getText(false), QStringLiteral("ab\tcd"));
    ASSERT_EQ(copy->getItemCount(), 3);
    for (FTInt i = 0; i < 3; ++i) {
        EXPECT_NE(copy->getItem(i), p->getItem(i));
        // Each copied item must point back to the copy. An item still naming the source paragraph
        // would answer for the wrong one.
        EXPECT_EQ(copy->getItem(i)->getParagraph(), copy);
    }
    EXPECT_EQ(p->getItem(1)->getParagraph(), p);  // the source keeps its tab

    auto abcd = paragraphOf({run(QStringLiteral("abcd"))});
    // Both bounds are positions counted from 1 and both are included, so 1 to 2 gives "ab". An end
    // past the text, such as 9, stops at the last character.
    EXPECT_EQ(abcd->clone(1, 2)->getText(false), QStringLiteral("ab"));
    EXPECT_EQ(abcd->clone(1, 9)->getText(false), QStringLiteral("abcd"));
    EXPECT_EQ(abcd->clone(2, 3)->getText(false), QStringLiteral("bc"));
    // The range starts and ends inside runs: position 2 is "b", 3 the tab and 4 "c". Both runs are
    // trimmed and the tab is kept whole.
    EXPECT_EQ(p->clone(2, 4)->getText(false), QStringLiteral("b\tc"));

    const auto pic = picture();
    // cloneItem hands a picture back as the same object, whereas a run is really copied.
    EXPECT_EQ(p->cloneItem(pic), pic);
    EXPECT_NE(p->cloneItem(p->getItem(0)), p->getItem(0));
}

TEST_F(Items, ComparingTidiesFirst) {
    auto a = paragraphOf({run(QStringLiteral("ab")), run(QStringLiteral("c"))});
    auto b = paragraphOf({run(QStringLiteral("ABC"))});
    EXPECT_EQ(a->compare(*b), 0);
    // compare ignores case, but it also changes its left side: "ab" and "c" have been joined into
    // one run. Item indexes held from before the call no longer fit.
    EXPECT_EQ(a->getItemCount(), 1);
    auto c = paragraphOf({run(QStringLiteral("ab")), tab()});
    EXPECT_EQ(a->compare(*c), -1);
}

TEST_F(Items, DumpListsTheItems) {
    auto p = paragraphOf({run(QStringLiteral("x"))});
    p->setAbsoluteIndex(4);
    const QStringList lines = p->dump().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.at(0), QStringLiteral("---------------------------------------"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Paragraph index: 4"));
    EXPECT_EQ(lines.at(2), lines.at(0));
    EXPECT_EQ(lines.at(3), QString());
    // The empty last entry means the dump ends with a newline, because split keeps empty parts.
    EXPECT_EQ(lines.last(), QString());
}

TEST_F(Items, ClearingAndReparenting) {
    auto p = paragraphOf({run(QStringLiteral("ab")), tab()});
    // The argument is the last index to keep: 0 leaves one item, -1 used elsewhere leaves none,
    // and 5 lies past the end and removes nothing.
    p->clearItems(0);
    EXPECT_EQ(p->getItemCount(), 1);
    p->clearItems(5);
    EXPECT_EQ(p->getItemCount(), 1);
    FormattedText other;
    p->setParent(&other);
    EXPECT_EQ(p->getControl(), &other);
    // Changing the parent has to reach the items too, since each one holds its own control
    // pointer.
    EXPECT_EQ(p->getItem(0)->getControl(), &other);
    p->clear();
    EXPECT_EQ(p->getItemCount(), 0);
}

// ---- attributes and tab stops --------------------------------------------------------------------

TEST_F(Items, AttributeSettersKeepTheirRanges) {
    auto p = mDoc->addNewParagraph();
    struct Case { FTInt alignment; FTInt stored; };
    // Alignments run from 1 to 3, and a value outside that range becomes 1.
    for (const auto& c : {Case{0, 1}, Case{4, 1}, Case{3, 3}, Case{2, 2}}) {
        p->setAlignment(c.alignment);
        EXPECT_EQ(p->getAlignment(), c.stored);
    }
    // NaN needs its own case because every ordered comparison with it is false, so a test for
    // "zero or less" alone would let it through.
    for (const auto& [value, stored] : {std::pair{0.0, 1.0}, {-2.0, 1.0}, {1.5, 1.5}, {std::nan(""), 1.0}}) {
        p->setLineSpacing(value);
        EXPECT_DOUBLE_EQ(p->getLineSpacing(), stored);
    }
    p->setLeftMargin(-0.5);
    EXPECT_DOUBLE_EQ(p->getLeftMargin(), 0.0);
    // Unlike the left margin, which stops at 0, the first indent may be negative.
    p->setFirstIndent(-0.25);
    EXPECT_DOUBLE_EQ(p->getFirstIndent(), -0.25);
    // A cached width of -1 means it must be measured again. Setting a space drops the cache, while
    // assigning attributes equal to the present ones leaves the 3.0 alone.
    p->layoutCaches().singleLineWidth = 3.0;
    p->setBeforeSpace(0.5);
    EXPECT_DOUBLE_EQ(p->layoutCaches().singleLineWidth, -1.0);
    EXPECT_DOUBLE_EQ(p->getBeforeParagraphSpaceLength(), 36.0);
    p->layoutCaches().singleLineWidth = 3.0;
    p->setParagraphAttributes(p->getParagraphAttributes());
    EXPECT_DOUBLE_EQ(p->layoutCaches().singleLineWidth, 3.0);
    p->setBackgroundColor(Color(255, 0, 0));
    p->setBackgroundColor();
    EXPECT_EQ(p->getBackgroundColor(), Colors::White);
}

TEST_F(Items, MarginsLeaveRoomForText) {
    mDoc->setLeftMargin(1.25);
    mDoc->setRightMargin(1.25);  // a text width of 6 inches
    auto p = mDoc->addNewParagraph();
    p->setLeftMargin(4);
    p->setRightMargin(3);
    // The margins 4 and 3 need 7 inches of the 6 available, so the right one is given up and the
    // left one kept. A left margin of 7 does not fit even alone and becomes 0 as well.
    p->verifyAttributes();
    EXPECT_DOUBLE_EQ(p->getLeftMargin(), 4);
    EXPECT_DOUBLE_EQ(p->getRightMargin(), 0);
    p->setLeftMargin(7);
    p->verifyAttributes();
    EXPECT_DOUBLE_EQ(p->getLeftMargin(), 0);
    EXPECT_DOUBLE_EQ(p->getRightMargin(), 0);
    // With alignment 3 the preference turns round: 2 and 5 again exceed 6, and now the left margin
    // is given up.
    p->setAlignment(3);
    p->setLeftMargin(2);
    p->setRightMargin(5);
    p->verifyAttributes();
    EXPECT_DOUBLE_EQ(p->getLeftMargin(), 0);
    EXPECT_DOUBLE_EQ(p->getRightMargin(), 5);
}

TEST_F(Items, TabStops) {
    FTTabStop stop(&mControl, 2, 1.5, true);
    auto copy = stop.clone();
    EXPECT_EQ(copy->getTabType(), 2);
    EXPECT_DOUBLE_EQ(copy->getTabStop(), 1.5);
    EXPECT_TRUE(copy->isDefault);
    mDoc->defaultTabStops = {std::make_shared<FTTabStop>(&mControl, 0, 0.5, true),
                            std::make_shared<FTTabStop>(&mControl, 0, 1.0, true),
                            std::make_shared<FTTabStop>(&mControl, 0, 1.5, true)};
    auto p = mDoc->addNewParagraph();
    // The own stop at 0.75 hides the default at 0.5, which lies before it, so the merged list is
    // 0.75, 1.0 and 1.5. Reading the stops does the merge and clears addDefaultTabStops so that it
    // is not repeated.
    p->addTabStop(1, 0.75);
    const auto stops = p->getTabStops();
    ASSERT_EQ(stops.size(), 3u);  // the own stop, then the defaults beyond it, merged in
    EXPECT_DOUBLE_EQ(stops[1]->getTabStop(), 1.0);
    EXPECT_EQ(stops[1], mDoc->defaultTabStops[1]);  // shared, not copied
    EXPECT_FALSE(p->addDefaultTabStops);
    p->addTabStop(1, 0.25);  // the merged stops go; the next merge brings them back
    EXPECT_EQ(p->tabStops.size(), 2u);
    // Turning the flag off by hand holds back the merge, so the paragraph's own stops, 0.25 and
    // 0.75, are all that is returned.
    p->addDefaultTabStops = false;
    EXPECT_EQ(p->getTabStops().size(), 2u);
    p->clearTabStops();
    EXPECT_TRUE(p->addDefaultTabStops);
    EXPECT_TRUE(p->tabStops.empty());
}

// ---- the paragraph's view of the selection ---------------------------------------------------------

TEST_F(Items, SelectionSeenFromAParagraph) {
    auto p = paragraphOf({run(QStringLiteral("abcde"))});
    paragraphOf({run(QStringLiteral("fg"))});
    // Offsets lie between characters: 1 to 4 covers "bcd" and leaves out both ends of "abcde".
    select(0, 1, 0, 4);
    EXPECT_TRUE(p->hasSelection());
    EXPECT_EQ(p->getSelectionStartOffset(), 1);
    EXPECT_EQ(p->getSelectionEndOffset(), 4);
    EXPECT_FALSE(p->isFirstPositionSelected());
    EXPECT_FALSE(p->isLastPositionSelected());
    EXPECT_FALSE(p->isAllSelected());

    // The selection runs on into the next paragraph, so for this one it ends at its own length, 5.
    select(0, 0, 1, 1);
    EXPECT_EQ(p->getSelectionStartOffset(), 0);
    EXPECT_EQ(p->getSelectionEndOffset(), 5);
    EXPECT_TRUE(p->isAllSelected());

    auto far = paragraphOf({run(QStringLiteral("xyz"))});
    EXPECT_FALSE(far->hasSelection());
    // Outside the selection the start is the paragraph's length and the end is 0. The reversed
    // pair gives an empty range, so check hasSelection before using the offsets.
    EXPECT_EQ(far->getSelectionStartOffset(), 3);
    EXPECT_EQ(far->getSelectionEndOffset(), 0);

    mDoc->setSelectionRange();
    EXPECT_TRUE(p->hasSelection());  // paragraph 0 answers for a missing selection
    EXPECT_FALSE(far->hasSelection());

    auto bare = mDoc->addNewParagraph();
    bare->clearItems(-1);
    EXPECT_FALSE(bare->isFirstPositionSelected());
    EXPECT_FALSE(bare->isLastPositionSelected());
    EXPECT_FALSE(bare->isAllSelected());
    EXPECT_EQ(bare->getSelectionStartOffset(), 0);
    EXPECT_EQ(bare->getSelectionEndOffset(), 0);
}

TEST_F(Items, FirstSelectedPositionSkipsEmptyItems) {
    // Two paragraphs in front put p at index 2, away from paragraph 0, which reports a selection
    // even when none is set.
    for (int i = 0; i < 2; ++i) paragraphOf({run(QStringLiteral("zz"))});
    auto p = paragraphOf({run(QString()), run(QStringLiteral("abc"))});
    paragraphOf({run(QStringLiteral("after"))});
    select(2, 0, 3, 2);
    EXPECT_TRUE(p->isFirstPositionSelected());  // follows "abc", not the empty run
    ASSERT_TRUE(p->isLastPositionSelected());
    // isAllSelected follows the first item, here the empty run, while isFirstPositionSelected
    // looks past it to "abc". The two can therefore disagree.
    EXPECT_EQ(p->isAllSelected(), p->getItem(0)->isFirstPositionSelected());
}
