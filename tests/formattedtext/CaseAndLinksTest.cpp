// Letter case commands (conversions that change the number of characters included) and
// the hyperlink commands and queries.

#include "FTTestSupport.h"
#include "formattedtext/undo/FTUndoContent.h"

namespace {

class CaseAndLinks : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        mControl.TextChanged = [this](FormattedText&) { ++mTextChanged; };
    }
    QString text(FTInt p = 0) const { return mDoc->getParagraph(p)->getText(false); }
    // The runs of paragraph p with length, as "text" or "*text" for bold ones.
    QStringList runs(FTInt p = 0) const {
        QStringList out;
        for (const auto& item : mDoc->getParagraph(p)->items)
            if (const auto* r = dynamic_cast<const FTStyleRun*>(item.get()); r && r->length > 0)
                out << (r->bold ? QStringLiteral("*") : QString()) + r->text;
        return out;
    }
    std::shared_ptr<FTStyleRun> runAt(FTInt p, FTInt offset) {
        const auto para = mDoc->getParagraph(p);
        para->updatePositions(false);
        return std::dynamic_pointer_cast<FTStyleRun>(para->getItem(para->findItem(offset, false)));
    }
    QStringList undoNames() {
        QStringList out;
        for (const auto& item : mControl.getUndoManager()->undoStack)
            if (item->isUndoable()) out << item->getUndoName();  // past the empty typing steps
        return out;
    }
    int mTextChanged = 0;
};

}  // namespace

// ---- letter case ---------------------------------------------------------------------------------------

TEST_F(CaseAndLinks, UpperCaseKeepsTheRunsAttributes) {
    setText(QStringLiteral("bold italic"));
    mDoc->changeBoldStyle(at(0, 0), at(0, 4), true);
    mDoc->changeItalicStyle(at(0, 4), at(0, 11), true);
    select(0, 0, 0, 11);
    mControl.changeToUpperCase();
    EXPECT_EQ(text(), QStringLiteral("BOLD ITALIC"));
    EXPECT_TRUE(runAt(0, 2)->bold);
    EXPECT_TRUE(runAt(0, 8)->italic);
    EXPECT_FALSE(runAt(0, 8)->bold);
    EXPECT_EQ(undoNames(), QStringList{"Upper Case"});
    mControl.changeToLowerCase();
    EXPECT_EQ(text(), QStringLiteral("bold italic"));
}

TEST_F(CaseAndLinks, TitleCaseLooksAtTheCharacterBeforeTheRange) {
    setText(QStringLiteral("hello world"));
    select(0, 1, 0, 11);
    mControl.changeToTitleCase();
    EXPECT_EQ(text(), QStringLiteral("hello World"));

    // Runs "ab", "cd" and "ef", title case from "c" to the end: the split at the range's
    // start leaves an empty run in front, so "c" gets no prefix; later runs get none either.
    setText(QStringLiteral("abcdef"));
    mDoc->changeBoldStyle(at(0, 2), at(0, 4), true);
    mDoc->changeToTitleCase(at(0, 2), at(0, 6));
    EXPECT_EQ(text(), QStringLiteral("abCdEf"));
    // Inside one run the character before the range decides.
    setText(QStringLiteral("abcd"));
    mDoc->changeToTitleCase(at(0, 2), at(0, 4));
    EXPECT_EQ(text(), QStringLiteral("abcd"));

    // Whole paragraphs: every run converts as if it began a word.
    setText(QStringLiteral("x\ranother\ry"));
    mDoc->changeBoldStyle(at(1, 3), at(1, 7), true);
    mDoc->changeToTitleCase(at(0, 0), at(2, 1));
    EXPECT_EQ(runs(1), (QStringList{"Ano", "*Ther"}));

    setText(QStringLiteral("a\tbc"));  // a run right after a tab begins with a capital
    mDoc->changeToTitleCase(at(0, 1), at(0, 4));
    EXPECT_EQ(text(), QStringLiteral("a\tBc"));
}

// Conversions that change the number of characters keep the text whole and the range
// covering it.
TEST_F(CaseAndLinks, ConversionsThatChangeTheLength) {
    struct Case {
        QString before;
        void (FormattedText::*command)();
        QString after;
    };
    const Case cases[] = {
        {QStringLiteral("straße"), &FormattedText::changeToUpperCase, QStringLiteral("STRASSE")},
        {QStringLiteral("ŉx"), &FormattedText::changeToUpperCase, QStringLiteral("ʼNX")},
        {QStringLiteral("ﬁsh"), &FormattedText::changeToUpperCase, QStringLiteral("FISH")},
        {QStringLiteral("ﬁsh"), &FormattedText::changeToTitleCase, QStringLiteral("Fish")},
        {QStringLiteral("ßa"), &FormattedText::changeToTitleCase, QStringLiteral("Ssa")},
        {QStringLiteral("ŉa"), &FormattedText::changeToTitleCase, QStringLiteral("ʼNa")},
    };
    for (const auto& c : cases) {
        setText(c.before + QStringLiteral(" tail"));
        const FTInt n = CodePoints::length(c.before);
        select(0, 0, 0, n);
        (mControl.*c.command)();
        const FTInt grown = CodePoints::length(c.after) - n;
        EXPECT_EQ(text(), c.after + QStringLiteral(" tail"));
        EXPECT_EQ(mDoc->getParagraph(0)->getLength(), n + grown + 5);
        EXPECT_EQ(selection(), (Sel{0, 0, 0, n + grown})) << c.before.toStdString();
        const auto record = std::dynamic_pointer_cast<FTUndoContent>(mControl.getUndoManager()->undoStack.back());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->endPosition->offset, n + grown);  // the record covers the new text
        const auto p = mDoc->getParagraph(0);
        p->updatePositions(false);
        EXPECT_EQ(p->items.back()->getEndPosition(), p->getLength());
    }
    // The word at the caret: the next word is untouched.
    setText(QStringLiteral("maße zwei"));
    moveCaret(0, 1);
    mControl.changeToUpperCase();
    EXPECT_EQ(text(), QStringLiteral("MASSE zwei"));
}

TEST_F(CaseAndLinks, CaseWithoutAWordChangesNothing) {
    setText(QStringLiteral("word "));
    moveCaret(0, 5);
    mControl.changeToUpperCase();
    EXPECT_EQ(text(), QStringLiteral("word "));
    EXPECT_TRUE(undoNames().isEmpty());
    EXPECT_EQ(mTextChanged, 0);
    EXPECT_FALSE(mControl.getCurrentStyleBinding());
    moveCaret(0, 2);
    mControl.changeToUpperCase();
    EXPECT_EQ(text(), QStringLiteral("WORD "));
    EXPECT_EQ(mTextChanged, 1);
    mControl.changeToUpperCase();  // already upper case
    EXPECT_EQ(mTextChanged, 1);
    EXPECT_EQ(undoNames(), (QStringList{"Upper Case", "Upper Case"}));
}

TEST_F(CaseAndLinks, SeveralParagraphsAndTheSelectionAfterwards) {
    setText(QStringLiteral("abc\rdef\rghi"));
    select(0, 1, 2, 2);
    mControl.changeToUpperCase();
    EXPECT_EQ(text(0), QStringLiteral("aBC"));
    EXPECT_EQ(text(1), QStringLiteral("DEF"));
    EXPECT_EQ(text(2), QStringLiteral("GHi"));
    EXPECT_EQ(selection(), (Sel{0, 1, 2, 2}));
}

// ---- hyperlinks -------------------------------------------------------------------------------------

TEST_F(CaseAndLinks, LinkingTheSelection) {
    setText(QStringLiteral("see the docs\there"));
    select(0, 8, 0, 13);  // "docs" and the tab
    mControl.changeHyperLink(QStringLiteral("https://example.org"), true);
    EXPECT_TRUE(runAt(0, 9)->isHyperlink());
    EXPECT_FALSE(runAt(0, 8)->isHyperlink());
    EXPECT_FALSE(runAt(0, 14)->isHyperlink());
    const auto p = mDoc->getParagraph(0);
    const auto t = p->getItem(p->findItem(13, false));
    ASSERT_TRUE(std::dynamic_pointer_cast<FTTab>(t));
    EXPECT_EQ(t->extras().HyperLink, QStringLiteral("https://example.org"));
    EXPECT_TRUE(t->extras().inNewWindow);
    EXPECT_EQ(undoNames(), QStringList{"hyperlink"});
    EXPECT_EQ(mTextChanged, 0);

    bool newWindow = false;
    EXPECT_EQ(mControl.selectionHyperLink(newWindow), QStringLiteral("https://example.org"));
    EXPECT_TRUE(newWindow);
    select(0, 4, 0, 12);  // begins with unlinked text
    EXPECT_EQ(mControl.selectionHyperLink(newWindow), QString());
    Color n, r, v, d;
    bool un = false, ur = false, uv = false, ud = false;
    EXPECT_TRUE(mControl.selectionHyperLinkColor(n, r, v, d, un, ur, uv, ud));
    EXPECT_EQ(n, Color(0, 0, 255));
    EXPECT_EQ(d, Color(0xC0, 0xC0, 0xC0));
    EXPECT_TRUE(un && ur && uv && ud);
}

TEST_F(CaseAndLinks, TheLinkAroundTheCaret) {
    setText(QStringLiteral("go here now and there"));
    mDoc->changeHyperLink(at(0, 3), at(0, 11), QStringLiteral("a"), false);
    mDoc->changeBoldStyle(at(0, 5), at(0, 11), true);  // one link over two runs
    mDoc->changeHyperLink(at(0, 16), at(0, 21), QStringLiteral("b"), false);
    caret(0, 4);
    mControl.changeHyperLink(QStringLiteral("c"), true);  // re-targets the whole link
    EXPECT_EQ(runAt(0, 4)->extras().HyperLink, QStringLiteral("c"));
    EXPECT_EQ(runAt(0, 10)->extras().HyperLink, QStringLiteral("c"));
    EXPECT_EQ(runAt(0, 18)->extras().HyperLink, QStringLiteral("b"));
    caret(0, 14);  // inside "and": no link at or next to the caret
    mControl.changeHyperLink(QStringLiteral("x"), false);
    mControl.removeHyperLink();
    EXPECT_EQ(undoNames(), QStringList{"hyperlink"});

    // Recolouring and removal ignore a selection covering both links.
    select(0, 0, 0, 21);
    mDoc->getInsertionPoint()->setInsertionPoint(FTInt(0), FTInt(18), false, false);
    mControl.changeHyperLinkColor(Color(1, 1, 1), Color(2, 2, 2), Color(3, 3, 3), Color(4, 4, 4), false,
                                 true, true, false);
    const auto b = runAt(0, 18);
    EXPECT_TRUE(b->extras().useCustomHyperLinkColor);
    EXPECT_EQ(b->extras().hyperLinkColorVisited, Color(3, 3, 3));
    EXPECT_TRUE(b->extras().noHyperlinkUlNormal && b->extras().noHyperlinkUlDisabled);
    EXPECT_FALSE(b->extras().noHyperlinkUlRollover);
    EXPECT_FALSE(runAt(0, 4)->extras().useCustomHyperLinkColor);
    EXPECT_EQ(mControl.getUndoManager()->getUndoName(), QStringLiteral("hyperlinkcolor"));

    mControl.removeHyperLink();
    // The unlinked text joins its plain neighbour when the paragraph is tidied.
    const auto gone = runAt(0, 18);
    EXPECT_FALSE(gone->isHyperlink());
    EXPECT_EQ(gone, runAt(0, 14));
    EXPECT_FALSE(gone->extras().useCustomHyperLinkColor || gone->extras().noHyperlinkUlNormal);
    EXPECT_EQ(runAt(0, 4)->extras().HyperLink, QStringLiteral("c"));
    EXPECT_EQ(mTextChanged, 0);
}

// One link over a paragraph end is one link for the commands at the caret.
TEST_F(CaseAndLinks, ALinkAcrossParagraphs) {
    setText(QStringLiteral("one two\rthree four"));
    select(0, 4, 1, 5);
    mControl.changeHyperLink(QStringLiteral("u"), true);
    caret(1, 2);
    mControl.changeHyperLinkColor(Color(1, 1, 1), Color(2, 2, 2), Color(3, 3, 3), Color(4, 4, 4), true, true,
                                 true, true);
    EXPECT_TRUE(runAt(0, 5)->extras().useCustomHyperLinkColor);
    EXPECT_TRUE(runAt(1, 5)->extras().useCustomHyperLinkColor);
    EXPECT_FALSE(runAt(1, 6)->isHyperlink());
    mControl.defaultHyperLinkColor = Color(9, 9, 9);
    mControl.removeHyperLink();
    EXPECT_FALSE(runAt(0, 5)->isHyperlink());
    // "three" leads its paragraph, so tidying keeps its own attributes.
    const auto r = runAt(1, 5);
    EXPECT_FALSE(r->isHyperlink());
    EXPECT_TRUE(r->extras().inNewWindow);  // removal leaves the flag
    EXPECT_EQ(r->extras().hyperLinkColor, Color(9, 9, 9));
    EXPECT_FALSE(r->extras().useCustomHyperLinkColor);
    EXPECT_EQ(undoNames(), (QStringList{"hyperlink", "hyperlinkcolor", "hyperlink"}));
}

TEST_F(CaseAndLinks, LinkColoursFollowTheStoredOnes) {
    auto item = run(QStringLiteral("x"));
    // The item's own colours given back switch its custom colours off...
    item->changeHyperLinkColor(item->extras().hyperLinkColor, item->extras().hyperLinkColorRollover,
                               item->extras().hyperLinkColorVisited, item->extras().hyperLinkColorDisabled, true, true, false,
                               true);
    EXPECT_FALSE(item->extras().useCustomHyperLinkColor);
    EXPECT_TRUE(item->extras().noHyperlinkUlVisited);
    // ...while the control's defaults differ in the disabled colour and switch them on.
    item->changeHyperLinkColor(mControl.defaultHyperLinkColor, mControl.defaultHyperLinkColorRollover,
                               mControl.defaultHyperLinkColorVisited, mControl.defaultHyperLinkColorDisabled,
                               true, true, true, true);
    EXPECT_TRUE(item->extras().useCustomHyperLinkColor);
    // Removing a link gives back the control's default colours.
    mControl.defaultHyperLinkColor = Color(9, 9, 9);
    item->changeHyperLink(QStringLiteral("a"), false);
    item->changeHyperLinkColor(Color(1, 1, 1), Color(2, 2, 2), Color(3, 3, 3), Color(4, 4, 4), true, true,
                               true, true);
    item->removeHyperlinks();
    EXPECT_EQ(item->extras().hyperLinkColor, Color(9, 9, 9));
    EXPECT_FALSE(item->extras().useCustomHyperLinkColor);
}

TEST_F(CaseAndLinks, LinkedPicturesAreNoRunsForTheQueries) {
    auto pic = picture();
    pic->changeHyperLink(QStringLiteral("p"), false);
    auto p = mDoc->getParagraph(0);
    p->items.clear();
    p->addObjectFast(pic);
    p->updatePositions(true);
    select(0, 0, 0, 1);
    bool newWindow = true;
    EXPECT_EQ(mControl.selectionHyperLink(newWindow), QString());
    Color n, r, v, d;
    bool un, ur, uv, ud;
    EXPECT_FALSE(mControl.selectionHyperLinkColor(n, r, v, d, un, ur, uv, ud));
}

TEST_F(CaseAndLinks, ReadOnlyLinksStay) {
    setText(QStringLiteral("word"));
    mDoc->changeHyperLink(at(0, 0), at(0, 4), QStringLiteral("a"), false);
    caret(0, 2);
    mControl.ReadOnly = true;
    mControl.changeHyperLink(QStringLiteral("b"), false);
    mControl.removeHyperLink();
    EXPECT_EQ(runAt(0, 2)->extras().HyperLink, QStringLiteral("a"));
    EXPECT_TRUE(undoNames().isEmpty());
    bool newWindow = true;
    EXPECT_EQ(mControl.selectionHyperLink(newWindow), QStringLiteral("a"));
    EXPECT_FALSE(newWindow);
}
