// The document's range walk: which paragraphs a range changes and how, what is selected
// afterwards, and ranges that name no paragraph.

#include "FTTestSupport.h"

namespace {

// Runs formatting commands over small documents and reads the outcome back from the style runs
// themselves. A test loads text with setText, where \r parts the paragraphs, names a range by two
// paragraph and offset positions, calls a change command, and then checks run attributes, the
// selection or how often SelectionChanged fired. The bold() helper condenses a document to one
// string per paragraph, so a range's whole reach can be compared at once.
class DocumentFormatting : public DocFixture {
protected:
    // Per paragraph, the bold stretches joined by "+", "-" where none.
    QStringList bold() const {
        QStringList out;
        for (const auto& p : mDoc->paragraphs) {
            QStringList parts;
            // Runs of length 0 are passed over, so an empty paragraph reads "-" even when its run
            // is bold; tests on empty paragraphs look at firstRun instead.
            for (const auto& item : p->items)
                if (const auto* r = dynamic_cast<const FTStyleRun*>(item.get());
                    r && r->bold && r->length > 0)
                    parts << r->text;
            out << (parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char('+')));
        }
        return out;
    }
    // Gives null when the paragraph's first item is not a style run, and callers dereference it
    // unchecked, so use it only on paragraphs that start with a run.
    std::shared_ptr<FTStyleRun> firstRun(FTInt paragraph) const {
        return std::dynamic_pointer_cast<FTStyleRun>(mDoc->getParagraph(paragraph)->getItem(0));
    }
};

struct WalkCase {
    Sel range;
    QStringList bold;
};

}  // namespace

TEST_F(DocumentFormatting, RangesAcrossParagraphs) {
    const WalkCase cases[] = {
        {{0, 1, 0, 3}, {"bc", "-", "-"}},     {{0, 0, 0, 5}, {"abcde", "-", "-"}},
        {{0, 2, 2, 2}, {"cde", "fgh", "ij"}}, {{0, 0, 2, 4}, {"abcde", "fgh", "ijkl"}},
        {{0, 2, 2, 0}, {"cde", "fgh", "-"}},  // ends at offset 0: nothing of the last
        {{0, 5, 1, 2}, {"-", "fg", "-"}},     // starts at the first one's end
        {{1, 1, 1, 1}, {"-", "-", "-"}},      // an empty range
    };
    for (const auto& c : cases) {
        // Loaded anew for each case, or bold from the previous range would remain. For {0, 2, 2,
        // 2} the walk takes "cde" from offset 2 on, all of "fgh", and "ij" before offset 2.
        setText(QStringLiteral("abcde\rfgh\rijkl"));
        mDoc->changeBoldStyle(at(c.range[0], c.range[1]), at(c.range[2], c.range[3]), true);
        EXPECT_EQ(bold(), c.bold) << c.range[0] << "," << c.range[1] << " " << c.range[2] << ","
                                  << c.range[3];
    }
}

TEST_F(DocumentFormatting, EmptyParagraphsAtTheEndsTakeTheChange) {
    // Four paragraphs, of which 1 and 3 are empty. The range ends at offset 0 of the last, which
    // would leave a paragraph with text untouched.
    setText(QStringLiteral("ab\r\rcd\r"));
    mDoc->changeBoldStyle(at(0, 0), at(3, 0), true);
    EXPECT_TRUE(firstRun(1)->bold);
    EXPECT_TRUE(firstRun(3)->bold);
    setText(QStringLiteral("ab\r"));
    // The colour is set first so that the second call, which passes none, has something to remove
    // at both ends.
    mDoc->changeBackgroundColor(at(0, 0), at(1, 0), Color(1, 1, 1));
    mDoc->changeBackgroundColor(at(0, 0), at(1, 0));  // ends always as ranges, (1, 0) here
    EXPECT_FALSE(firstRun(1)->useBackgroundColor());
    EXPECT_FALSE(firstRun(0)->useBackgroundColor());
}

TEST_F(DocumentFormatting, MiddleParagraphsChangeWholeWhateverTheyHold) {
    setText(QStringLiteral("ab\rx\ty\rcd"));
    mDoc->changeUnderlineStyle(at(0, 1), at(2, 1), true);
    // Checks the items rather than the runs, so the tab between "x" and "y" must carry the
    // underline too.
    for (const auto& item : mDoc->getParagraph(1)->items)
        EXPECT_TRUE(item->underline);
}

TEST_F(DocumentFormatting, PositionsOutsideTheDocumentChangeNothing) {
    setText(QStringLiteral("ab\rcd"));
    select(0, 0, 1, 2);
    int changes = 0;
    mControl.SelectionChanged = [&] { ++changes; };
    mDoc->changeBoldStyle(at(0, 0), std::make_shared<FTInsertionOffset>(mDoc, 2, 0, false), true);
    auto unset = at(0, 0);
    unset->clear();  // paragraph -1
    mDoc->changeBoldStyle(unset, at(1, 1), true);
    mDoc->changeBoldStyle(at(1, 1), at(0, 1), true);  // backwards over two paragraphs
    EXPECT_EQ(bold(), (QStringList{"-", "-"}));
    // A range that is turned down must not even clear and reapply the selection, which would
    // notify.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(selection(), (Sel{0, 0, 1, 2}));
    EXPECT_THROW(mDoc->changeBoldStyle(nullptr, at(0, 1), true), NilObjectException);
    EXPECT_THROW(mDoc->changeBoldStyle(at(0, 0), nullptr, true), NilObjectException);
}

TEST_F(DocumentFormatting, TheSelectionIsAppliedAgain) {
    setText(QStringLiteral("abcde\rfgh"));
    select(0, 1, 1, 2);
    int changes = 0;
    mControl.SelectionChanged = [&] { ++changes; };
    mDoc->changeItalicStyle(at(0, 1), at(1, 2), true);
    EXPECT_EQ(changes, 2);  // cleared and set again
    EXPECT_EQ(selection(), (Sel{0, 1, 1, 2}));
    caret(0, 0);
    // Reset after the caret is placed, so only the command is counted; with nothing selected there
    // is nothing to reapply.
    changes = 0;
    mDoc->changeItalicStyle(at(0, 1), at(0, 2), false);
    EXPECT_EQ(changes, 0);
}

TEST_F(DocumentFormatting, EveryAttributeCommandReachesTheRuns) {
    setText(QStringLiteral("abc"));
    const auto s = at(0, 0), e = at(0, 3);
    mDoc->changeFont(QStringLiteral(" System "), s, e);
    mDoc->changeSize(20, s, e);
    mDoc->makeFontBigger(s, e);
    mDoc->changeTextColor(s, e, Color(1, 2, 3));
    mDoc->changeMark(s, e, Color(4, 5, 6));
    mDoc->changeOpacity(25, s, e);
    mDoc->changeShadow(true, Color(7, 7, 7), 1, 2, 0.5, 90, s, e);
    mDoc->changeStrikeThrough(s, e, true);
    mDoc->changeSuperscript(s, e, true);
    // This pointer is still read after the later commands, so the test relies on them changing the
    // run in place.
    const auto r = std::dynamic_pointer_cast<FTStyleRun>(mDoc->getParagraph(0)->items.back());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->font(), QStringLiteral("Arial"));
    EXPECT_EQ(r->scriptLevel, 1);
    // 20 grows to 21, and 0.66 x 21 = 13.86 reads as 13: the fraction is dropped, not rounded.
    EXPECT_EQ(r->fontSize(), 13);  // 0.66 x 21
    EXPECT_EQ(r->textColor, Color(1, 2, 3));
    EXPECT_TRUE(r->marked && r->strikeThrough && r->extras().hasShadow);
    EXPECT_EQ(r->colorOpacity(), 25);
    EXPECT_EQ(r->extras().shadowOffset, 1);
    EXPECT_EQ(r->extras().shadowBlur, 2);
    mDoc->changePlainStyle(s, e, false);
    mDoc->makeFontSmaller(s, e);
    EXPECT_EQ(r->scriptLevel, 0);
    EXPECT_FALSE(r->strikeThrough);
    // One step below the 13 read earlier; the 21 from before the superscript does not return, or
    // this would be 20.
    EXPECT_EQ(r->fontSize(), 12);
    mDoc->changeSubscript(s, e, true);
    EXPECT_EQ(r->scriptLevel, -1);
}
