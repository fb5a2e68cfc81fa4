// Paragraph formatting: isolating a range of characters into whole items, the commands in
// their whole and range forms, the script rule, size steps, spelling marks and moving a
// paragraph to another control.

#include "FTTestSupport.h"
#include "formattedtext/FTMarker.h"

namespace {

// These tests check how a formatting command reaches exactly the characters it was given. A range
// is first isolated: runs are cut at its ends until it consists of whole items, and the change is
// then made on those items. Ranges count positions from 1 with both ends included, a first
// position of 0 means the same as 1, and an end past the text is drawn in. The commands without a
// range work on the items as they are, without cutting. Comparing item texts shows where cuts were
// made.
class ParagraphFormatting : public FTFixture {
protected:
    // The items as texts: runs by their text, a tab as "\t", a marker as "|".
    static QStringList itemTexts(const FTParagraph& p) {
        QStringList out;
        for (const auto& item : p.items) {
            if (const auto* r = dynamic_cast<const FTStyleRun*>(item.get()))
                out << r->text;
            else if (dynamic_cast<const FTTab*>(item.get()))
                out << QStringLiteral("\t");
            else if (dynamic_cast<const FTMarker*>(item.get()))
                out << QStringLiteral("|");
            else
                out << QStringLiteral("?");
        }
        return out;
    }
    // The texts of the bold runs.
    static QStringList boldTexts(const FTParagraph& p) {
        QStringList out;
        for (const auto& item : p.items)
            if (const auto* r = dynamic_cast<const FTStyleRun*>(item.get()); r && r->bold) out << r->text;
        return out;
    }
    // The initial run is cleared and the texts go in through addObjectFast(), which keeps
    // neighbours of equal style apart where addObject() would fold them. The dirty flag is cleared
    // last, so that a test sees what its own call did.
    std::shared_ptr<FTParagraph> paragraphOfTexts(const QStringList& texts) {
        auto p = mDoc->addNewParagraph();
        p->items.clear();
        for (const auto& t : texts)
            p->addObjectFast(run(t));
        p->updatePositions(true);
        p->dirty = false;
        return p;
    }
};

// first and last are character positions, while firstItem and lastItem are indexes into the list
// as it stands after the cuts.
struct SetupCase {
    QStringList runs;
    FTInt first, last;
    QStringList after;
    FTInt firstItem, lastItem;
};

}  // namespace

TEST_F(ParagraphFormatting, SetupChangeIsolatesTheRange) {
    // "Hello" with 2 to 4 is cut before "e" and after the second "l", leaving "ell" as item 1. A
    // range that starts at the beginning of a run can still leave an empty run in front, as 1 to 4
    // does, so callers must use the returned indexes. A leading empty run that was already there
    // is skipped, even when the range starts at 0.
    const SetupCase cases[] = {
        {{"Hello"}, 2, 4, {"H", "ell", "o"}, 1, 1},
        {{"Hello"}, 1, 5, {"Hello"}, 0, 0},
        {{"Hello"}, 1, 4, {"", "Hell", "o"}, 1, 1},
        {{"Hello"}, 0, 4, {"", "Hell", "o"}, 1, 1},
        {{"Hello"}, 3, 5, {"He", "llo"}, 1, 1},
        {{"Hello"}, 2, 99, {"H", "ello"}, 1, 1},
        {{"ab", "cdef"}, 2, 5, {"a", "b", "cde", "f"}, 1, 2},
        {{"ab", "cdef"}, 3, 6, {"ab", "cdef"}, 1, 1},
        {{"ab", "cd", "ef"}, 3, 6, {"ab", "", "cd", "ef"}, 2, 3},
        {{"ab", "cd"}, 1, 3, {"ab", "c", "d"}, 0, 1},
        {{"ab", "cd"}, 0, 3, {"ab", "c", "d"}, 0, 1},
        {{"", "Hello", " world"}, 0, 5, {"", "Hello", " world"}, 1, 1},
        {{"", "Hello", " world"}, 1, 5, {"", "Hello", " world"}, 1, 1},
    };
    for (const auto& c : cases) {
        auto p = paragraphOfTexts(c.runs);
        // -7 cannot be an item index, so a value that setupChange() failed to write would be
        // noticed.
        FTInt firstItem = -7, lastItem = -7;
        ASSERT_TRUE(p->setupChange(c.first, c.last, firstItem, lastItem)) << c.runs.join('/').toStdString();
        EXPECT_EQ(itemTexts(*p), c.after) << c.first << ".." << c.last;
        EXPECT_EQ(firstItem, c.firstItem) << c.first << ".." << c.last;
        EXPECT_EQ(lastItem, c.lastItem) << c.first << ".." << c.last;
        // An accepted range marks the paragraph dirty even when no run had to be cut, as with 1 to
        // 5 of "Hello".
        EXPECT_TRUE(p->isDirty());
    }
}

TEST_F(ParagraphFormatting, EmptyRangesAndRangesPastTheEndChangeNothing) {
    // The first three ranges end before they begin, or before position 1; the last begins after
    // the fifth and final character.
    const std::pair<FTInt, FTInt> ranges[] = {{0, 0}, {1, 0}, {3, 2}, {6, 9}};
    for (const auto& [first, last] : ranges) {
        auto p = paragraphOfTexts({"Hello"});
        FTInt firstItem = -7, lastItem = -7;
        EXPECT_FALSE(p->setupChange(first, last, firstItem, lastItem));
        // On refusal the output indexes are left untouched, so they mean something only after a
        // true result.
        EXPECT_EQ(firstItem, -7);
        EXPECT_FALSE(p->isDirty());
        p->changeStyle(first, last, 1, true);
        EXPECT_TRUE(boldTexts(*p).isEmpty());
        EXPECT_EQ(itemTexts(*p), QStringList{"Hello"});
    }
    // A paragraph without characters accepts every range on its first item.
    for (const auto& [first, last] : ranges) {
        auto p = paragraphOfTexts({""});
        FTInt firstItem = -7, lastItem = -7;
        EXPECT_TRUE(p->setupChange(first, last, firstItem, lastItem));
        EXPECT_EQ(firstItem, 0);
        EXPECT_EQ(lastItem, 0);
        // The same ranges that change nothing in a text set the style of the single empty run
        // here.
        p->changeStyle(first, last, 1, true);
        EXPECT_TRUE(std::static_pointer_cast<FTStyleRun>(p->getItem(0))->bold);
    }
}

TEST_F(ParagraphFormatting, OnlyTheRangeChangesAndTheRestKeepsItsLook) {
    auto p = paragraphOfTexts({"Hello"});
    p->changeStyle(2, 4, 1, true);
    EXPECT_EQ(boldTexts(*p), QStringList{"ell"});
    // The range covers the pieces "H" and "ell" left by the first change and stops before "o" at
    // position 5.
    p->changeColor(0, 4, Color(200, 0, 0));  // "o" keeps black
    const auto last = std::static_pointer_cast<FTStyleRun>(p->items.back());
    EXPECT_EQ(last->text, QStringLiteral("o"));
    EXPECT_EQ(last->textColor, Colors::Black);
}

TEST_F(ParagraphFormatting, TabsAndMarkersAreNeverSplitAndTextCommandsPassThemOver) {
    auto t = tab();
    // A colour that no command below uses, so any change to the tab would show.
    t->textColor = Color(9, 9, 9);
    auto p = paragraphOf(
        {run(QStringLiteral("ab")), t, std::make_shared<FTMarker>(&mControl, 1), run(QStringLiteral("cd"))});
    // "ab" takes 1 to 2, the tab 3 and "cd" 4 to 5, while the marker takes no position. The range
    // 1 to 5 is therefore the whole paragraph and needs no cut.
    p->changeColor(1, 5, Color(0, 0, 255));
    p->changeFont(1, 5, QStringLiteral("DejaVu Sans"));
    p->changeSize(1, 5, 30);
    p->makeFontBigger(1, 5);
    EXPECT_EQ(t->textColor, Color(9, 9, 9));
    const auto cd = std::static_pointer_cast<FTStyleRun>(p->items.back());
    EXPECT_EQ(cd->textColor, Color(0, 0, 255));
    EXPECT_EQ(cd->font(), QStringLiteral("DejaVu Sans"));
    // The size set to 30, plus one step from makeFontBigger().
    EXPECT_EQ(cd->fontSize(), 31);

    p->changeStyle(1, 5, 3, true);  // underline reaches every item
    EXPECT_TRUE(t->underline);
    p->changeStyle(1, 5, 0, false);  // plain: every item's text colour black
    EXPECT_FALSE(t->underline);
    EXPECT_EQ(t->textColor, Colors::Black);
    EXPECT_EQ(itemTexts(*p), (QStringList{"ab", "\t", "|", "cd"}));
}

TEST_F(ParagraphFormatting, WholeFormsChangeEveryItemInPlace) {
    auto t = tab();
    auto p = paragraphOf({run(QStringLiteral("ab")), t, run(QStringLiteral("cd"))});
    // Cleared so that the dirty flag checked below must come from the whole-paragraph commands.
    p->dirty = false;
    p->changeBackgroundColor(Color(1, 2, 3));
    p->changeMark(Color(4, 5, 6));
    p->changeOpacity(40);
    p->changeShadow(true, Color(7, 8, 9), 2, 3, 0.5, 45);
    EXPECT_TRUE(p->isDirty());
    EXPECT_EQ(p->getItemCount(), 3);
    for (const auto& item : p->items) {
        EXPECT_TRUE(item->useBackgroundColor());
        EXPECT_EQ(item->getBackgroundColor(), Color(1, 2, 3));
        EXPECT_TRUE(item->marked);
        EXPECT_EQ(item->colorOpacity(), 40);
        EXPECT_TRUE(item->extras().hasShadow);
        EXPECT_EQ(item->extras().shadowAngle, 45);
    }
    // Called without a colour, the commands switch the background and the mark off for the tab as
    // well as for the runs.
    p->changeBackgroundColor();
    p->changeMark();
    for (const auto& item : p->items) {
        EXPECT_FALSE(item->useBackgroundColor());
        EXPECT_EQ(item->getBackgroundColor(), Color(1, 2, 3));  // the value stays
        EXPECT_FALSE(item->marked);
    }
}

TEST_F(ParagraphFormatting, ScriptRule) {
    auto r = run(QStringLiteral("x"));
    auto p = paragraphOf({r});
    r->setFontSize(12);
    p->changeStyle(5, true);
    // Superscript reduces 12 to 7 and raises the script level to 1; switching it off brings back
    // 12 and level 0.
    EXPECT_EQ(r->fontSize(), 7);
    EXPECT_EQ(r->scriptLevel, 1);
    p->changeStyle(5, false);
    EXPECT_EQ(r->fontSize(), 12);
    EXPECT_EQ(r->scriptLevel, 0);
    p->changeStyle(5, true);
    // The size has already been reduced, so going from superscript to subscript changes just the
    // level and does not shrink the run twice.
    p->changeStyle(6, true);  // straight to subscript: the reduced size stays
    EXPECT_EQ(r->fontSize(), 7);
    EXPECT_EQ(r->scriptLevel, -1);
    p->changeStyle(0, false);  // plain keeps the size
    EXPECT_EQ(r->fontSize(), 7);
    EXPECT_EQ(r->scriptLevel, 0);
    // Plain has put the level back to 0 but left the size at 7. The run therefore counts as
    // ordinary text of size 7, and the next superscript reduces it again, to 4.
    p->changeStyle(5, true);
    EXPECT_EQ(r->fontSize(), 4);

    // A run without a size of its own is reduced from the size it shows.
    auto unset = run(QStringLiteral("y"));
    auto q = paragraphOf({unset});
    // A stored size of 0 means that the run has none of its own and shows the control's 12, so it
    // too goes to 7 and back to 12.
    unset->mfontSize = 0;
    q->changeStyle(6, true);
    EXPECT_EQ(unset->fontSize(), 7);
    q->changeStyle(6, false);
    EXPECT_EQ(unset->fontSize(), 12);
}

TEST_F(ParagraphFormatting, SizeStepsStayWithinOneToAThousand) {
    auto big = run(QStringLiteral("a"));
    auto small = run(QStringLiteral("b"));
    auto unset = run(QStringLiteral("c"));
    big->setFontSize(1000);
    small->setFontSize(1);
    // The runs hold one character each, so positions 1, 2 and 3 address them separately.
    auto p = paragraphOf({big, small, unset});
    unset->mfontSize = 0;
    p->makeFontBigger(1, 1);
    p->makeFontSmaller(2, 2);
    p->makeFontBigger(3, 3);
    EXPECT_EQ(big->fontSize(), 1000);
    EXPECT_EQ(small->fontSize(), 1);
    EXPECT_EQ(unset->fontSize(), 13);  // from the control's default of 12
    // 1500 is above the limit, and the run gets 1000.
    p->changeSize(1500);
    EXPECT_EQ(big->fontSize(), 1000);
    p->changeSize(0);  // 0 or less: the control's default
    EXPECT_EQ(small->fontSize(), 12);
}

TEST_F(ParagraphFormatting, MisspelledMarksSplitOnlyWhereSomethingChanges) {
    auto p = paragraphOfTexts({"one two three"});
    p->changeMisspelledWord(5, 7, false);  // nothing carries a mark: no split, not dirty
    EXPECT_EQ(itemTexts(*p), QStringList{"one two three"});
    EXPECT_FALSE(p->isDirty());
    // "one " covers 1 to 4, so 5 to 7 is exactly "two", and the run is cut on both sides of it.
    p->changeMisspelledWord(5, 7, true);
    EXPECT_EQ(itemTexts(*p), (QStringList{"one ", "two", " three"}));
    EXPECT_TRUE(std::static_pointer_cast<FTStyleRun>(p->getItem(1))->misspelled);
    EXPECT_FALSE(std::static_pointer_cast<FTStyleRun>(p->getItem(2))->misspelled);
    // A differing run after the range is enough for the range to be split and set.
    auto q = paragraphOfTexts({"ab", "cd"});
    std::static_pointer_cast<FTStyleRun>(q->getItem(0))->misspelled = true;
    // "a" already carries the mark, but the unmarked "cd" differs from the value asked for. That
    // is enough to cut "ab", with an empty run in front because the range starts at the run's
    // beginning.
    q->changeMisspelledWord(1, 1, true);
    EXPECT_EQ(itemTexts(*q), (QStringList{"", "a", "b", "cd"}));
}

TEST_F(ParagraphFormatting, ChangeParentRebindsParagraphAndItems) {
    FormattedText other;
    auto p = paragraphOf({run(QStringLiteral("ab")), tab()});
    p->dirty = false;
    p->changeParent(&other);
    // The new control brings its own document along, and the items are rebound together with the
    // paragraph so that they do not keep pointing to the old control.
    EXPECT_EQ(p->getControl(), &other);
    EXPECT_EQ(p->getDocument(), other.getDoc());
    for (const auto& item : p->items) {
        EXPECT_EQ(item->getControl(), &other);
        EXPECT_EQ(item->getDocument(), other.getDoc());
    }
    // Changing the control does not by itself mark the paragraph dirty.
    EXPECT_FALSE(p->isDirty());
}
