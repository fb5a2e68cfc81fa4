// The selection: storing and clearing the range, its length, the anchor, and extending it
// by characters with Shift+Left/Right.

#include "FTTestSupport.h"

namespace {

using Anchor = FTDocument::AnchorTag;

// Keeps the range, the caret and the anchor consistent with one another, because a Shift+arrow
// step starts from all three. The anchor names the end that moves: left for the start, right for
// the end, none when no step has been taken.
class Selection : public DocFixture {
protected:
    // Shift+arrow as the control sends it.
    void shift(FTInt n) { mDoc->addToSelection(n); }
    // Builds the state that earlier Shift+arrow steps would leave, with the caret on the moving
    // end: the end of the range for right, its start for left. Anchor::none also puts the caret at
    // the start.
    void selectWithAnchor(const Sel& s, Anchor a) {
        mDoc->setSelectionRange(mDoc->newInsertionOffset(s[0], s[1]), mDoc->newInsertionOffset(s[2], s[3]));
        mDoc->anchor = a;
        if (a == Anchor::right) mDoc->setInsertionPoint(s[2], s[3], false);
        else mDoc->setInsertionPoint(s[0], s[1], false);
    }
};

}  // namespace

TEST_F(Selection, NothingSelected) {
    setText(QStringLiteral("abc\rdef"));
    moveCaret(1, 1);
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(mDoc->getSelectionLength(), 0);
    FTInt first = -1, last = -1;
    // With no selection both indexes fall back to the caret's paragraph. The -1 seeds show that
    // the call really writes them.
    mDoc->getSelectedParagraphIndexes(first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    const auto selected = mDoc->getSelectedParagraphs();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], mDoc->getParagraph(1));
    EXPECT_FALSE(mDoc->isPositionSelected(*mDoc->newInsertionOffset(1, 1)));
}

TEST_F(Selection, SelectAllAndItsLength) {
    mDoc->selectAll();
    EXPECT_TRUE(mDoc->isSelected());
    EXPECT_EQ(selection(), (Sel{0, 0, 0, 0}));
    // Both ends are at (0, 0), so the offsets alone look like an empty range; the differing bias
    // marks the paragraph itself as selected.
    EXPECT_TRUE(mDoc->selectStart->bias);
    EXPECT_FALSE(mDoc->selectEnd->bias);
    EXPECT_EQ(mDoc->getSelectionLength(), 1);  // an empty paragraph's mark

    setText(QStringLiteral("abcde\rfgh"));
    mDoc->selectAll();
    EXPECT_EQ(selection(), (Sel{0, 0, 1, 3}));
    // 5 characters of "abcde" plus 3 of "fgh": the break between the paragraphs adds nothing.
    EXPECT_EQ(mDoc->getSelectionLength(), 8);
    EXPECT_FALSE(mDoc->getInsertionPoint()->getCaretState());

    setText(QStringLiteral("abcde\r\rfghi"));
    mDoc->setSelectionRange(0, 3, 2, 0);
    // "de" gives 2 and the empty middle paragraph 1. The last paragraph has text but none of it is
    // selected, so it adds 0.
    EXPECT_EQ(mDoc->getSelectionLength(), 3);
    setText(QStringLiteral("abcde\r"));
    mDoc->setSelectionRange(0, 3, 1, 0);
    EXPECT_EQ(mDoc->getSelectionLength(), 3);  // two characters and the empty last paragraph's mark
}

TEST_F(Selection, RangesAndNotifications) {
    setText(QStringLiteral("abcdef\rghi"));
    int changes = 0;
    mControl.SelectionChanged = [&] { ++changes; };
    // The overload taking offset objects checks their order, and clearing still notifies once.
    mDoc->setSelectionRange(mDoc->newInsertionOffset(1, 1), mDoc->newInsertionOffset(0, 2));
    EXPECT_FALSE(mDoc->isSelected());  // a reversed pair clears
    EXPECT_EQ(changes, 1);
    mDoc->setSelectionRange(1, 1, 0, 2);  // the numbers are stored as they are
    EXPECT_EQ(selection(), (Sel{1, 1, 0, 2}));
    EXPECT_FALSE(mDoc->isPositionSelected(*mDoc->newInsertionOffset(0, 4)));
    mDoc->setSelectionRange(0, 2, 1, 1);
    // Both ends of the range count as inside it.
    EXPECT_TRUE(mDoc->isPositionSelected(*mDoc->newInsertionOffset(0, 2)));
    EXPECT_TRUE(mDoc->isPositionSelected(*mDoc->newInsertionOffset(1, 1)));
    EXPECT_FALSE(mDoc->isPositionSelected(*mDoc->newInsertionOffset(1, 2)));
    EXPECT_EQ(changes, 3);

    // The flag stops selectAll, which leaves the range stored above, but not a range set by
    // numbers.
    mControl.InhibitSelections = true;
    mDoc->selectAll();
    EXPECT_EQ(selection(), (Sel{0, 2, 1, 1}));
    mDoc->setSelectionRange(0, 0, 0, 1);
    EXPECT_EQ(selection(), (Sel{0, 0, 0, 1}));
}

TEST_F(Selection, DeselectingKeepsTheCaretsColumn) {
    setText(QStringLiteral("abcdef"));
    moveCaret(0, 4);
    // A planted value: a column worked out again from offset 4 would replace it.
    mDoc->getInsertionPoint()->caretOffset = 99.0;
    mDoc->selectAll();
    mDoc->deselectAll();
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(caretAt(), At(0, 4));
    EXPECT_DOUBLE_EQ(mDoc->getInsertionPoint()->caretOffset, 99.0);
}

TEST_F(Selection, AnchorFollowsTheCaret) {
    setText(QStringLiteral("abcdef"));
    mDoc->setAnchor();
    EXPECT_EQ(mDoc->anchor, Anchor::none);
    mDoc->setSelectionRange(0, 1, 0, 4);
    moveCaret(0, 1);
    mDoc->setAnchor();
    EXPECT_EQ(mDoc->anchor, Anchor::left);
    moveCaret(0, 4);
    mDoc->setAnchor();
    EXPECT_EQ(mDoc->anchor, Anchor::right);
}

TEST_F(Selection, UpdatingSelectionAndAnchor) {
    setText(QStringLiteral("abcdef"));
    // The anchor set beforehand decides where the caret lands: right sends it to the range's end,
    // (0, 3).
    mDoc->anchor = Anchor::right;
    mDoc->updateSelectionAndAnchor(true, mDoc->newInsertionOffset(0, 1), mDoc->newInsertionOffset(0, 3));
    EXPECT_EQ(selection(), (Sel{0, 1, 0, 3}));
    EXPECT_EQ(caretAt(), At(0, 3));
    mDoc->updateSelectionAndAnchor(false, nullptr, nullptr);
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(mDoc->anchor, Anchor::none);
}

TEST_F(Selection, ReselectStoresTheRangeAgain) {
    setText(QStringLiteral("abcdef"));
    mDoc->setSelectionRange(0, 1, 0, 3);
    int changes = 0;
    mControl.SelectionChanged = [&] { ++changes; };
    mDoc->reselect();
    EXPECT_EQ(selection(), (Sel{0, 1, 0, 3}));
    // The range is the same as before, yet listeners must still be told. The number of calls is
    // left open.
    EXPECT_GE(changes, 1);
}

TEST_F(Selection, SelectedParagraphsAreOneRun) {
    setText(QStringLiteral("a\rb\rc\rd"));
    mDoc->setSelectionRange(1, 0, 2, 1);
    const auto selected = mDoc->getSelectedParagraphs();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0], mDoc->getParagraph(1));
    FTInt first = 0, last = 0;
    mDoc->getSelectedParagraphIndexes(first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
}

// ---- Shift+Left/Right --------------------------------------------------------------------------------

TEST_F(Selection, ExtendingByCharacters) {
    struct Case {
        const char* name;
        QString text;
        Sel before;  // {-1, ...}: no selection, the caret at before[2], before[3]
        Anchor anchor;
        FTInt n;
        Sel after;
        Anchor anchorAfter;
        At caret;
    };
    const QString two = QStringLiteral("abc\rde");
    // In an existing selection the end of one paragraph and the start of the next count as one
    // place, so a step from (0, 3) goes to (1, 1) and one from (1, 0) to (0, 2). Where the ends
    // cross, the fixed end stays and the anchor flips: the start at 2 moved by 2 reaches 4, past
    // the fixed 3, giving 3 to 4 with the anchor right.
    const Case cases[] = {
        {"from a caret at a paragraph start", two, {-1, 0, 1, 0}, Anchor::none, -1, {0, 3, 1, 0}, Anchor::left, {0, 3}},
        {"left end steps over the paragraph end", two, {1, 0, 1, 2}, Anchor::left, -1, {0, 2, 1, 2}, Anchor::left, {0, 2}},
        {"right end steps over the paragraph start", QStringLiteral("abc\rde"), {0, 1, 0, 3}, Anchor::right, 1,
         {0, 1, 1, 1}, Anchor::right, {1, 1}},
        {"right end shrinks over the paragraph start", two, {0, 1, 1, 1}, Anchor::right, -1, {0, 1, 0, 3},
         Anchor::right, {0, 3}},
        {"the moving start passes the end", QStringLiteral("abcdef"), {0, 2, 0, 3}, Anchor::left, 2, {0, 3, 0, 4},
         Anchor::right, {0, 4}},
        {"the moving end passes the start", QStringLiteral("abcdef"), {0, 2, 0, 3}, Anchor::right, -2, {0, 1, 0, 2},
         Anchor::left, {0, 1}},
        {"a selection made otherwise stays", QStringLiteral("abcdef"), {0, 0, 0, 6}, Anchor::none, 1, {0, 0, 0, 6},
         Anchor::none, {0, 0}},
        {"the mark of an empty paragraph", QStringLiteral("a\r\rb"), {-1, 0, 1, 0}, Anchor::none, 1, {1, 0, 1, 0},
         Anchor::right, {1, 0}},
    };
    for (const auto& c : cases) {
        setText(c.text);
        if (c.before[0] < 0) {
            moveCaret(c.before[2], c.before[3]);
            // The cases share one document, so a caret case must not depend on the anchor the case
            // before it left.
            mDoc->anchor = Anchor::none;
        } else {
            selectWithAnchor(c.before, c.anchor);
        }
        shift(c.n);
        // Holds even where no character is covered, as from (0, 3) to (1, 0).
        EXPECT_TRUE(mDoc->isSelected()) << c.name;
        EXPECT_EQ(selection(), c.after) << c.name;
        EXPECT_EQ(mDoc->anchor, c.anchorAfter) << c.name;
        EXPECT_EQ(caretAt(), c.caret) << c.name;
    }
}

TEST_F(Selection, ExtendingFromACaretThenShrinkingAway) {
    setText(QStringLiteral("abc\rde"));
    moveCaret(1, 0);
    shift(-1);
    // The first step from a caret only crosses the break, (1, 0) to (0, 3), and covers no
    // character. The second one takes in the "c".
    EXPECT_EQ(mDoc->getSelectionLength(), 0);
    shift(-1);
    EXPECT_EQ(selection(), (Sel{0, 2, 1, 0}));
    EXPECT_EQ(mDoc->getSelectionLength(), 1);
    // The step that uses up the whole selection leaves a plain caret at the fixed end.
    shift(1);
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(mDoc->anchor, Anchor::none);
    EXPECT_EQ(caretAt(), At(1, 0));
}

TEST_F(Selection, ExtendingStopsAtTheDocumentsEnds) {
    setText(QStringLiteral("abc"));
    moveCaret(0, 0);
    shift(-1);
    EXPECT_FALSE(mDoc->isSelected());
    // A step that cannot move must leave no anchor behind, or the next one would start from a
    // selection that does not exist.
    EXPECT_EQ(mDoc->anchor, Anchor::none);
    moveCaret(0, 3);
    shift(1);
    EXPECT_FALSE(mDoc->isSelected());
    setText(QStringLiteral("a\r"));
    moveCaret(1, 0);
    shift(1);  // an empty last paragraph is the document's end
    EXPECT_FALSE(mDoc->isSelected());
}

TEST_F(Selection, EmptyParagraphMarkSelection) {
    setText(QStringLiteral("a\r\rb"));
    moveCaret(1, 0);
    // Unlike the empty last paragraph, an empty one with text after it can be selected by a step:
    // both ends stay at (1, 0) and its mark counts as 1.
    shift(1);
    EXPECT_TRUE(mDoc->selectStart->bias);
    EXPECT_FALSE(mDoc->selectEnd->bias);
    EXPECT_EQ(mDoc->getSelectionLength(), 1);
}
