// Hit testing, caret movement and extending the selection by lines, on composed lines.
// Wrapped paragraphs are laid out by hand (layoutLines) so that every line break is known.
// Points are tested against what the last drawing recorded, so the fixture draws the
// document into the control's display after every change.

#include "FTTestSupport.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTTab.h"

#include <QScrollBar>

namespace {

using Anchor = FTDocument::AnchorTag;

class Lines : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        mControl.resizeDisplay(700, 900);
    }
    void setText(const QString& text) {
        DocFixture::setText(text);
        mControl.draw();
    }
    // Lays paragraph p out in lines of the given lengths, places the pages again and draws.
    void wrap(FTInt p, std::vector<FTInt> lengths) {
        mDoc->getParagraph(p)->layoutLines(lengths);
        mDoc->compose();
        mControl.draw();
    }
    std::shared_ptr<FTLine> line(FTInt p, FTInt l) { return mDoc->getParagraph(p)->getLine(l); }
    // The left edge of text and the top of paragraph p's line l, in the control's pixels.
    FTInt left() const { return 72; }
    FTInt top(FTInt p, FTInt l = 0) { return line(p, l)->getTop(); }
    FTInt prefix(FTInt p, FTInt l, FTInt k) { return FTUtilities::toInt(line(p, l)->getOffsetWidth(k, 1.0)); }
    std::tuple<FTInt, FTInt, bool> caret() const {
        const auto c = mDoc->getInsertionOffset();
        return {c->paragraph, c->offset, c->bias};
    }
    FTInt column() { return FTUtilities::toInt(mDoc->getInsertionPoint()->getCaretOffset(false)); }
    void down() { mDoc->moveInsertionPointByLine(1, column(), mControl.getDisplayScale()); }
    void up() { mDoc->moveInsertionPointByLine(-1, column(), mControl.getDisplayScale()); }
};

using Caret = std::tuple<FTInt, FTInt, bool>;

}  // namespace

// ---- points to positions ---------------------------------------------------------------------------

TEST_F(Lines, PointsOverText) {
    setText(QStringLiteral("abcdef\rghij"));
    const FTInt y = top(0) + 2;
    auto at = mDoc->findInsertionOffset(left() + prefix(0, 0, 3), y);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->offset, 3);
    // At the midpoint of a character the caret goes after it; one pixel before, before it.
    const FTInt d = prefix(0, 0, 4) - prefix(0, 0, 3);
    const double mid = prefix(0, 0, 3) + d / 2.0;
    EXPECT_EQ(mDoc->findInsertionOffset(left() + FTInt(std::ceil(mid)), y)->offset, 4);
    EXPECT_EQ(mDoc->findInsertionOffset(left() + FTInt(std::ceil(mid)) - 1, y)->offset, 3);
    // Left of the line: its start, leaning forward; right of the last line: length + 1.
    auto leftOf = mDoc->findInsertionOffset(10, y);
    EXPECT_EQ(leftOf->offset, 0);
    EXPECT_TRUE(leftOf->bias);
    EXPECT_EQ(mDoc->findInsertionOffset(left() + 400, y)->offset, 7);
    auto second = mDoc->findCharacterOffset(left() + prefix(1, 0, 2), top(1) + 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->paragraph, 1);
    EXPECT_EQ(second->offset, 2);
}

TEST_F(Lines, PointsOffText) {
    setText(QStringLiteral("abcdef\rghij"));
    auto above = mDoc->findInsertionOffset(left(), 10);
    ASSERT_TRUE(above);
    EXPECT_EQ(above->paragraph, 0);
    EXPECT_EQ(above->offset, 0);
    auto below = mDoc->findInsertionOffset(left(), 700);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->paragraph, 1);
    EXPECT_EQ(below->offset, 4);
    EXPECT_FALSE(mDoc->findCharacterOffset(left(), 10));
    EXPECT_FALSE(mDoc->findXYOffset(left(), 700));
    EXPECT_FALSE(mDoc->findXYOffset(700, top(0) + 2));  // right of the page's width
    EXPECT_TRUE(mDoc->findXYOffset(612, top(0) + 2));    // exactly on it passes

    // A gap between two paragraphs' proxies is the one place with no position at all.
    auto second = mDoc->getParagraph(1)->getProxyItem(0);
    second->yPos += 40;
    const FTInt gap = top(0) + FTInt(line(0, 0)->height) + 20;
    EXPECT_FALSE(mDoc->findInsertionOffset(left(), gap));
    EXPECT_FALSE(mDoc->findCharacterOffset(left(), gap));
    bool bias = true;
    moveCaret(1, 2);
    EXPECT_FALSE(mDoc->findInsertionPoint(left(), gap, bias));
    EXPECT_EQ(caretAt(), At(1, 2));
    EXPECT_TRUE(mDoc->findInsertionPoint(10, top(0) + 2, bias));
    EXPECT_TRUE(bias);
    EXPECT_EQ(caretAt(), At(0, 0));
}

TEST_F(Lines, WrappedLines) {
    setText(QStringLiteral("abcdefghij"));
    wrap(0, {4, 3, 3});
    const auto p = mDoc->getParagraph(0);
    // Right of a middle line: that line's end, leaning back.
    auto end = mDoc->findInsertionOffset(left() + 300, top(0, 1) + 2);
    EXPECT_EQ(end->offset, 7);
    EXPECT_FALSE(end->bias);
    auto startOfSecond = mDoc->findInsertionOffset(5, top(0, 1) + 2);
    EXPECT_EQ(startOfSecond->offset, 4);
    EXPECT_TRUE(startOfSecond->bias);

    EXPECT_EQ(mDoc->findLineOffset(p, 0, -1, 1.0), 0);
    EXPECT_EQ(mDoc->findLineOffset(p, 0, 3, 1.0), 11);
    EXPECT_EQ(mDoc->findLineOffset(p, 999, 2, 1.0), 11);  // beyond the last line's width
    EXPECT_EQ(mDoc->findLineOffset(p, 999, 1, 1.0), 7);   // a middle line's end

    EXPECT_TRUE(mDoc->isOffsetBetweenLines(*mDoc->newInsertionOffset(0, 4)));
    EXPECT_FALSE(mDoc->isOffsetBetweenLines(*mDoc->newInsertionOffset(0, 5)));
    EXPECT_FALSE(mDoc->isOffsetBetweenLines(*mDoc->newInsertionOffset(0, 10)));
    setText(QString());
    EXPECT_TRUE(mDoc->isOffsetBetweenLines(*mDoc->newInsertionOffset(0, 0)));
}

TEST_F(Lines, SelectionLines) {
    setText(QStringLiteral("abcdefghij\rk\rl\rm\rn\ropq"));
    wrap(0, {5, 5});
    FTInt sp = -1, sl = -1, ep = -1, el = -1;
    moveCaret(0, 7);
    mDoc->findSelectionLines(sp, sl, ep, el);
    EXPECT_EQ((std::array<FTInt, 4>{sp, sl, ep, el}), (std::array<FTInt, 4>{0, 1, 0, 1}));
    mDoc->setSelectionRange(0, 6, 5, 0);
    mDoc->findSelectionLines(sp, sl, ep, el);
    EXPECT_EQ((std::array<FTInt, 4>{sp, sl, ep, el}), (std::array<FTInt, 4>{0, 1, 4, 0}));
    mDoc->setSelectionRange(0, 0, 0, 0);
    mDoc->findSelectionLines(sp, sl, ep, el);
    EXPECT_EQ(ep, 0);
    EXPECT_EQ(el, 0);
}

TEST_F(Lines, CharactersAndItemsAtPositions) {
    setText(QStringLiteral("abcd"));
    auto before = mDoc->getObjectAtOffset(*mDoc->newInsertionOffset(0, 2));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->getText(false), QStringLiteral("b"));
    EXPECT_EQ(mDoc->getCharacter(*mDoc->newInsertionOffset(0, 2)), QStringLiteral("c"));
    EXPECT_EQ(mDoc->getCharacter(*mDoc->newInsertionOffset(0, 4)), QString());
    dynamic_cast<FTStyleRun&>(*before).setText(QStringLiteral("zz"), -1);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("abcd")});
    auto first = mDoc->getObjectAtOffset(*mDoc->newInsertionOffset(0, 0));
    EXPECT_EQ(first->getLength(), 0);
    EXPECT_FALSE(mDoc->getObjectAtOffset(*mDoc->newInsertionOffset(5, 0)));
    EXPECT_FALSE(mDoc->getPictureAtOffset(*mDoc->newInsertionOffset(0, 2)));

    setText(QStringLiteral("0123456789\r\r0123456"));
    EXPECT_EQ(mDoc->insertionPointToOffset(2, 3), 13);
    EXPECT_EQ(mDoc->insertionPointToOffset(2, 99), 17);
    EXPECT_EQ(mDoc->insertionPointToOffset(3, 0), 17);
    EXPECT_EQ(mDoc->insertionPointToOffset(-1, 4), 0);
}

TEST_F(Lines, StartParagraphOfAPage) {
    for (int i = 0; i < 20; ++i) mDoc->insertString(QStringLiteral("p\r"));
    mDoc->compose();
    // Paragraphs 0-11 on page 0, paragraph 11 goes on on page 1 with 12-15, then page 2.
    const auto placeOn = [&](FTInt index, std::vector<FTInt> onPages) {
        auto p = mDoc->getParagraph(index);
        p->editProxies().clear();
        for (FTInt page : onPages) p->editProxies().push_back(std::make_shared<FTParagraphProxy>(&mControl, p, page, 0, 0, 0.0));
    };
    for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) placeOn(i, {i <= 11 ? 0 : i < 16 ? 1 : 2});
    placeOn(11, {0, 1});
    EXPECT_EQ(mDoc->findStartParagraph(0), 0);
    EXPECT_EQ(mDoc->findStartParagraph(1), 10);
    EXPECT_EQ(mDoc->findStartParagraph(2), 15);
}

// ---- moving the caret -----------------------------------------------------------------------------

TEST_F(Lines, CharacterStepsOntoASoftBreak) {
    setText(QStringLiteral("abcdefghij"));
    wrap(0, {5, 5});
    moveCaret(0, 4);
    mDoc->moveInsertionPoint(1, true);
    EXPECT_EQ(caret(), (Caret{0, 5, true}));
    moveCaret(0, 6);
    mDoc->moveInsertionPoint(-1, true);
    EXPECT_EQ(caret(), (Caret{0, 5, true}));
    moveCaret(0, 0);
    mDoc->moveInsertionPoint(-1, true);
    EXPECT_EQ(caretAt(), At(0, 0));
}

TEST_F(Lines, UpAndDownKeepTheColumn) {
    setText(QStringLiteral("wwwwwwwwwwwwwwww\rw\rwwwwwwwwwwwwwwww"));
    moveCaret(0, 12);
    const FTInt startColumn = column();
    down();
    EXPECT_EQ(caretAt(), At(1, 1));  // the short line's end
    down();
    EXPECT_EQ(caretAt(), At(2, 12));
    up();
    up();
    EXPECT_EQ(caretAt(), At(0, 12));
    EXPECT_EQ(column(), startColumn);
}

TEST_F(Lines, UpAndDownAtTheDocumentsEnds) {
    setText(QStringLiteral("abcdef\rghijkl"));
    moveCaret(1, 3);
    down();
    EXPECT_EQ(caret(), (Caret{1, 6, false}));
    down();
    EXPECT_EQ(caret(), (Caret{1, 6, false}));
    moveCaret(0, 3);
    up();
    EXPECT_EQ(caret(), (Caret{0, 0, true}));

    // A move never passes more than one paragraph boundary.
    setText(QStringLiteral("abcdef\rghijklmnop"));
    wrap(1, {4, 4, 4});
    wrap(0, {3, 3});
    moveCaret(1, 5);
    mDoc->moveInsertionPointByLine(-3, 0, 1.0);
    EXPECT_EQ(caretAt(), At(0, 3));
}

TEST_F(Lines, MovingToALine) {
    setText(QStringLiteral("abcdefghij"));
    wrap(0, {5, 5});
    const auto p = mDoc->getParagraph(0);
    mDoc->moveToLine(p, 1, 0, 1.0);
    EXPECT_EQ(caret(), (Caret{0, 5, true}));
    mDoc->moveToLine(p, 0, 999, 1.0);
    EXPECT_EQ(caret(), (Caret{0, 5, false}));
    mDoc->moveToLine(p, 1, 999, 1.0);
    EXPECT_EQ(caret(), (Caret{0, 10, false}));  // the paragraph's length, not length + 1
    moveCaret(0, 7);
    mDoc->moveInsertionPointInCurrentLine(0, 1.0);
    EXPECT_EQ(caret(), (Caret{0, 5, true}));
}

TEST_F(Lines, LineStartAndEnd) {
    setText(QStringLiteral("abcdefghij"));
    wrap(0, {5, 5});
    mDoc->setInsertionPoint(0, 5, true);  // end of line 0, leaning back
    mDoc->moveInsertionPointToLineStart(true);
    EXPECT_EQ(caret(), (Caret{0, 0, true}));
    mDoc->moveInsertionPointToLineStart(true);
    EXPECT_EQ(caret(), (Caret{0, 0, true}));
    mDoc->getInsertionPoint()->setInsertionPoint(0, 5, true, true);  // start of line 1
    mDoc->moveInsertionPointToLineEnd(true);
    EXPECT_EQ(caret(), (Caret{0, 10, false}));
    mDoc->getInsertionPoint()->setInsertionPoint(0, 2, true, false);
    mDoc->moveInsertionPointToLineEnd(true);
    EXPECT_EQ(caret(), (Caret{0, 5, false}));
    mDoc->moveInsertionPointToEnd(true);
    EXPECT_EQ(caret(), (Caret{0, 10, false}));
    mDoc->moveInsertionPointToBeginning(true);
    EXPECT_EQ(caret(), (Caret{0, 0, true}));
}

TEST_F(Lines, ZoomKeepsTheMiddleOfTheLine) {
    mControl.setScale(2.0, false);
    setText(QStringLiteral("nnnnnnnnnn"));
    wrap(0, {5, 5});
    moveCaret(0, 2);
    EXPECT_GT(column(), 0);
    down();
    EXPECT_EQ(caretAt(), At(0, 7));
}

TEST_F(Lines, MovingToAPageScrollsOnly) {
    mControl.Mode = 0;  // page view: pages of 792 and a gap of 10
    setText(QStringLiteral("abc"));
    moveCaret(0, 2);
    auto* bar = new FTScrollbar(Qt::Vertical);  // the control takes it over
    mControl.GetVerticalScrollbar = [bar] { return bar; };
    mControl.openScrollbars();
    ASSERT_EQ(mControl.getVScrollbar(), bar);
    bar->setRange(0, 1000);
    mDoc->moveToPage(1);
    EXPECT_EQ(bar->value(), 792 + 10);
    mDoc->moveToPage(7);
    EXPECT_EQ(bar->value(), 1000);
    EXPECT_EQ(caretAt(), At(0, 2));
}

// ---- Shift+Up/Down -----------------------------------------------------------------------------------

TEST_F(Lines, ExtendingByLinesAndBack) {
    setText(QStringLiteral("wwwwwwwwww\rwwwwwwwwww\rwwwwwwwwww"));
    moveCaret(0, 4);
    mDoc->addToSelectionByLine(1);
    EXPECT_EQ(selection(), (Sel{0, 4, 1, 4}));
    EXPECT_EQ(mDoc->anchor, Anchor::right);
    EXPECT_EQ(caretAt(), At(1, 4));
    mDoc->addToSelectionByLine(1);
    EXPECT_EQ(selection(), (Sel{0, 4, 2, 4}));
    mDoc->addToSelectionByLine(-1);
    EXPECT_EQ(selection(), (Sel{0, 4, 1, 4}));
    mDoc->addToSelectionByLine(-1);  // the ends meet: a plain caret
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(mDoc->anchor, Anchor::none);
    EXPECT_EQ(caretAt(), At(0, 4));
}

TEST_F(Lines, ExtendingByLinesAtTheEnds) {
    setText(QStringLiteral("abcdef\rghij"));
    moveCaret(1, 2);
    mDoc->addToSelectionByLine(1);
    EXPECT_EQ(selection(), (Sel{1, 2, 1, 5}));  // the document's end, past the last line
    mDoc->setSelectionRange();
    mDoc->anchor = Anchor::none;

    // With the anchor left and the start on the first line, Up takes the start to 0.
    setText(QStringLiteral("abcdef\rabcdef"));
    mDoc->setSelectionRange(0, 3, 1, 3);
    mDoc->anchor = Anchor::left;
    mDoc->setInsertionPoint(0, 3, true);
    mDoc->addToSelectionByLine(-1);
    EXPECT_EQ(selection(), (Sel{0, 0, 1, 3}));
    EXPECT_EQ(caretAt(), At(0, 0));

    mDoc->selectAll();
    mDoc->anchor = Anchor::none;
    moveCaret(0, 2);
    mDoc->selectAll();
    mDoc->addToSelectionByLine(1);
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(caretAt(), At(0, 2));
}

TEST_F(Lines, ExtendingUpwardSwapsTheEnds) {
    setText(QStringLiteral("wwwwwwwwww"));
    wrap(0, {5, 5});
    moveCaret(0, 7);
    mDoc->addToSelectionByLine(-1);
    EXPECT_EQ(selection(), (Sel{0, 2, 0, 7}));
    EXPECT_EQ(mDoc->anchor, Anchor::left);
    EXPECT_EQ(caretAt(), At(0, 2));
    // With the anchor right and the end moving above the start, the ends swap.
    mDoc->setSelectionRange(0, 6, 0, 8);
    mDoc->anchor = Anchor::right;
    mDoc->setInsertionPoint(0, 8, true);
    mDoc->addToSelectionByLine(-1);
    EXPECT_EQ(mDoc->anchor, Anchor::left);
    EXPECT_EQ(selection(), (Sel{0, 3, 0, 6}));
}

TEST_F(Lines, ExtendingDownOverAPictureOrTab) {
    setText(QStringLiteral("abcdef\rab\tcd"));
    moveCaret(0, 2);
    // The column lands right before the tab on the next line: the tab is taken in.
    const auto p = mDoc->getParagraph(1);
    p->updatePositions(false);
    mDoc->getInsertionPoint()->caretOffset = line(1, 0)->getOffsetWidth(2, 1.0);
    mDoc->addToSelectionByLine(1);
    EXPECT_EQ(selection(), (Sel{0, 2, 1, 3}));
}
