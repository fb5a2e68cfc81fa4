// The control's paragraph commands: the paragraphs they change, their undo records,
// TextChanged, read-only controls, margins and their check, and paragraph styles.

#include "FTTestSupport.h"
#include "formattedtext/undo/FTUndoContent.h"

namespace {

// Each test starts from the same four one-line paragraphs, runs commands of the control on a
// caret, a selection or named paragraphs, and then reads three things back: the paragraphs' own
// values, the undo stack and the number of TextChanged calls. The helpers turn the first two into
// plain values, so that one comparison also shows that neighbouring paragraphs were left alone.
class ParagraphCommands : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        // The count starts at zero for the commands: the expected totals leave no room for a call
        // made by filling in the text.
        mControl.TextChanged = [this](FormattedText&) { ++mTextChanged; };
        setText(QStringLiteral("one\rtwo\rthree\rfour"));
    }
    std::vector<FTInt> alignments() const {
        std::vector<FTInt> out;
        for (const auto& p : mDoc->paragraphs)
            out.push_back(p->getAlignment());
        return out;
    }
    // The paragraphs the last record covers.
    std::pair<FTInt, FTInt> recorded() {
        // {-1, -1} means there is nothing to undo and {-2, -2} that the step found is not a
        // paragraph record, so neither can be mistaken for a real range.
        const auto& history = *mControl.getUndoManager();
        if (!history.isUndoable()) return {-1, -1};
        // The top step, or the one below the empty typing step that follows it.
        auto top = history.peek(0);
        if (!top->isUndoable()) top = history.peek(1);
        const auto* r = dynamic_cast<const FTUndoParagraph*>(top.get());
        return r ? std::pair<FTInt, FTInt>{r->startPosition->paragraph, r->endPosition->paragraph}
                 : std::pair<FTInt, FTInt>{-2, -2};
    }
    size_t records() const {
        size_t n = 0;
        // The bool adds 0 or 1, which keeps empty typing steps out of the count.
        for (const auto& item : mControl.getUndoManager()->undoStack) n += item->isUndoable();
        return n;
    }
    int mTextChanged = 0;
};

}  // namespace

TEST_F(ParagraphCommands, AlignmentOfTheCaretsParagraphOrTheSelectedOnes) {
    caret(1, 1);
    mControl.changeCenterAlignment();
    EXPECT_EQ(alignments(), (std::vector<FTInt>{1, 2, 1, 1}));
    EXPECT_EQ(recorded(), (std::pair<FTInt, FTInt>{1, 1}));
    // The selection starts and ends inside paragraphs, yet 0 to 2 change as a whole, including
    // paragraph 1, which was already centred (2).
    select(0, 1, 2, 2);
    mControl.changeRightAlignment();
    EXPECT_EQ(alignments(), (std::vector<FTInt>{3, 3, 3, 1}));
    EXPECT_EQ(recorded(), (std::pair<FTInt, FTInt>{0, 2}));
    EXPECT_EQ(mControl.getUndoManager()->getUndoName(), QStringLiteral("Right Alignment"));
    EXPECT_EQ(mTextChanged, 2);
    mControl.changeRightAlignment();  // nothing to change: recorded, but no TextChanged
    EXPECT_EQ(mTextChanged, 2);
    EXPECT_EQ(records(), 3u);
    // Values outside 1 to 3 fall back to 1. The selection still covers paragraph 0, which goes
    // from 3 to 1 on the first pass and must stay 1 on the second.
    for (const FTInt odd : {FTInt(0), FTInt(4)}) {
        mDoc->setParagraphAlignment(odd);
        EXPECT_EQ(mDoc->getParagraph(0)->getAlignment(), 1);
    }
}

TEST_F(ParagraphCommands, LineSpacingAndBackground) {
    select(1, 0, 2, 1);
    mControl.changeLineSpacing(1.5);
    EXPECT_EQ(mDoc->getParagraph(1)->getLineSpacing(), 1.5);
    EXPECT_EQ(mDoc->getParagraph(2)->getLineSpacing(), 1.5);
    EXPECT_EQ(mDoc->getParagraph(0)->getLineSpacing(), 1.0);
    // Zero and negative spacing become 1.0; the first pass starts from 1.5, so the fallback is
    // seen to be written.
    for (const double odd : {0.0, -2.0}) {
        mControl.changeLineSpacing(odd);
        EXPECT_EQ(mDoc->getParagraph(1)->getLineSpacing(), 1.0);
    }
    mControl.changeParagraphBackgroundColor(Color(200, 200, 255));
    EXPECT_EQ(mDoc->getParagraph(2)->getBackgroundColor(), Color(200, 200, 255));
    EXPECT_EQ(mDoc->getParagraph(3)->getBackgroundColor(), Colors::White);
    EXPECT_EQ(selection(), (Sel{1, 0, 2, 1}));  // applied again
    // With the selection gone, the call without a colour resets paragraph 2 to white and leaves
    // paragraph 1 coloured.
    caret(2, 0);
    mControl.changeParagraphBackgroundColor();
    EXPECT_EQ(mDoc->getParagraph(2)->getBackgroundColor(), Colors::White);
    EXPECT_EQ(mDoc->getParagraph(1)->getBackgroundColor(), Color(200, 200, 255));
    EXPECT_EQ(mControl.getUndoManager()->getUndoName(), QStringLiteral("Paragraph Color"));
}

// Read-only means read-only for the margins too.
TEST_F(ParagraphCommands, ReadOnlyChangesNoParagraph) {
    mControl.ReadOnly = true;
    // All four paragraphs are selected, so a command that got through would show in the loop
    // below.
    select(0, 0, 3, 1);
    mControl.changeCenterAlignment();
    mControl.changeLineSpacing(2);
    mControl.changeParagraphBackgroundColor(Color(1, 1, 1));
    mControl.setParagraphStyle(5);
    mControl.changeParagraphMargins(0, 3, 0.1, 0.2, 0.3, 0.4, 0.5);
    mControl.changeParagraphMargins(mDoc->getParagraph(1), 0.1, 0.2, 0.3, 0.4, 0.5);
    for (const auto& p : mDoc->paragraphs) {
        EXPECT_EQ(p->getAlignment(), 1);
        EXPECT_EQ(p->getLeftMargin(), 0);
        EXPECT_EQ(p->getParagraphStyle(), 0);
    }
    EXPECT_EQ(records(), 0u);
    EXPECT_EQ(mTextChanged, 0);
}

TEST_F(ParagraphCommands, MarginChecks) {
    struct Case {
        double left, right, first;
        bool valid;
    };
    // Margins of 3.25 and 3.25 take up 6.5 and are refused, while 3 and 3 pass until a first
    // indent of 1.5 brings the sum to 7.5. A first indent may go down to -1 with no left margin,
    // but not to -1.01. NaN compares false with everything, so a check made only of "too large"
    // tests would let it through.
    const Case cases[] = {{0, 0, -1, true},           {0, 0, -1.5, false}, {0, 0, -1.01, false},
                          {3.25, 3.25, 0, false},     {3, 3, 0, true},     {3, 3, 1.5, false},
                          {std::nan(""), 0, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(mControl.isValidParagraphMargins(c.left, c.right, c.first), c.valid)
            << c.left << " " << c.right << " " << c.first;
}

// The record covers exactly the paragraphs the margins were given to.
TEST_F(ParagraphCommands, MarginsOfTheNamedParagraphs) {
    caret(0, 0);
    // The arguments after the range are first indent, left, right, before and after, whereas
    // isValidParagraphMargins takes the first indent last. Five different values expose a swap.
    // The end, 10, is cut to the last paragraph, 3, and the caret in paragraph 0 plays no part.
    mControl.changeParagraphMargins(2, 10, 0.25, 0.5, 0.75, 0.1, 0.2);
    for (const FTInt i : {FTInt(2), FTInt(3)}) {
        const auto p = mDoc->getParagraph(i);
        EXPECT_EQ(p->getFirstIndent(), 0.25);
        EXPECT_EQ(p->getLeftMargin(), 0.5);
        EXPECT_EQ(p->getRightMargin(), 0.75);
        EXPECT_EQ(p->getBeforeParagraphSpace(), 0.1);
        EXPECT_EQ(p->getAfterParagraphSpace(), 0.2);
    }
    EXPECT_EQ(mDoc->getParagraph(1)->getLeftMargin(), 0);
    EXPECT_EQ(recorded(), (std::pair<FTInt, FTInt>{2, 3}));
    EXPECT_EQ(mControl.getUndoManager()->getUndoName(), QStringLiteral("Paragraph Margins"));
    EXPECT_EQ(mTextChanged, 1);

    mControl.changeParagraphMargins(3, 2, 0, 0, 0, 0, 0);  // no paragraph: no record
    mControl.changeParagraphMargins(-1, 2, 0, 0, 0, 0, 0);
    mControl.changeParagraphMargins(0, 0, 0, 9, 0, 0, 0);  // rejected margins
    EXPECT_EQ(records(), 1u);
    EXPECT_EQ(mTextChanged, 1);

    // A negative first indent is accepted here beside a left margin of 1, and the record covers
    // just the paragraph passed in.
    mControl.changeParagraphMargins(mDoc->getParagraph(1), -0.5, 1, 0, 0, 0);
    EXPECT_EQ(mDoc->getParagraph(1)->getFirstIndent(), -0.5);
    EXPECT_EQ(recorded(), (std::pair<FTInt, FTInt>{1, 1}));
    EXPECT_THROW(mControl.changeParagraphMargins(nullptr, 0, 0, 0, 0, 0), NilObjectException);
}

TEST_F(ParagraphCommands, ParagraphStyles) {
    auto style = std::make_shared<FTParagraphStyle>(&mControl, QStringLiteral("Heading"));
    style->setAlignment(2);
    style->setBold(true);
    mDoc->addParagraphStyle(style);
    select(1, 1, 2, 1);
    int selectionChanges = 0;
    mControl.SelectionChanged = [&] { ++selectionChanges; };
    mControl.setParagraphStyle(style->getId());
    EXPECT_EQ(mDoc->getParagraph(1)->getParagraphStyle(), style->getId());
    EXPECT_EQ(mDoc->getParagraph(2)->getAlignment(), 2);
    EXPECT_EQ(mDoc->getParagraph(3)->getAlignment(), 1);
    // The style reaches the text runs as well as the paragraph's own attributes.
    EXPECT_TRUE(std::dynamic_pointer_cast<FTStyleRun>(mDoc->getParagraph(2)->items.back())->bold);
    EXPECT_EQ(selection(), (Sel{1, 1, 2, 1}));
    // One command raises SelectionChanged twice, even though the selection ends where it began.
    EXPECT_EQ(selectionChanges, 2);
    EXPECT_EQ(mControl.getUndoManager()->getUndoName(), QStringLiteral("Paragraph Style"));

    // Set directly on the paragraph, this adds nothing to mTextChanged; it gives the next command
    // a margin to clear.
    mDoc->getParagraph(1)->setLeftMargin(0.5);
    mControl.setParagraphStyle(4242);  // no such style: the default's attributes
    // The unknown id is stored as given, while the alignment drops from 2 to 1 and the margin from
    // 0.5 to 0.
    EXPECT_EQ(mDoc->getParagraph(1)->getParagraphStyle(), 4242);
    EXPECT_EQ(mDoc->getParagraph(1)->getLeftMargin(), 0);
    EXPECT_EQ(mDoc->getParagraph(1)->getAlignment(), 1);
    EXPECT_EQ(mTextChanged, 2);
}
