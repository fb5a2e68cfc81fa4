// Words and hyperlinks: the divider test, word edges, word-wise caret targets, words that
// hold two offsets, hyperlink extents, the word count and reading aloud.

#include "FTTestSupport.h"
#include "formattedtext/FTPicture.h"

namespace {

// The tests check how a document finds words and links around a place given as paragraph and
// offset, and how it counts and speaks text. A \r in the text starts a new paragraph, and a
// picture or a tab takes up one offset like a character. Some searches take an explicit place and
// others start from the caret, which has to be moved first. Boundary searches return whether they
// found something and hand the two ends back through their arguments.
class Words : public DocFixture {
protected:
    std::shared_ptr<FTInsertionOffset> pos(FTInt p, FTInt o) { return mDoc->newInsertionOffset(p, o); }
    // The word-wise target from a caret place, as (paragraph, offset).
    At wordMove(FTInt p, FTInt o, bool forward, bool skip) {
        // The search starts at the caret, so the caret has to be placed before the call.
        moveCaret(p, o);
        const auto target = mDoc->findWordBoundaryAtInsertion(forward, skip);
        return {target->paragraph, target->offset};
    }
    // Appends a run carrying its own link target, then renumbers the paragraph so that offsets
    // count the new run.
    void addLink(FTInt p, const QString& text, const QString& target) {
        auto r = run(text);
        r->editExtras().HyperLink = target;
        mDoc->getParagraph(p)->addObject(r);
        mDoc->getParagraph(p)->updatePositions(true);
    }
};

}  // namespace

TEST(WordDividers, Table) {
    struct Case { QString text; bool divider; };
    // The comma is a divider alone but not in "a,", so a longer text does not count as one merely
    // for containing a divider. The apostrophe stays inside words, while the underscore splits
    // them.
    const Case cases[] = {
        {QString(), false},           {QStringLiteral("'"), false},     {QStringLiteral("_"), true},
        {QString::fromUtf8("\xC3\xA9"), false}, {QStringLiteral("7"), false}, {QStringLiteral("a,"), false},
        {QStringLiteral(","), true},  {QStringLiteral(" "), true},      {QString(QChar(0)), true},
        {QStringLiteral("@"), true},  {QStringLiteral("~"), true},      {QStringLiteral("Z"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(FTUtilities::isWordDivider(c.text), c.divider) << c.text.toStdString();
}

TEST(WordDividers, EndOfWord) {
    EXPECT_EQ(FTUtilities::findEndOfWord(QStringLiteral("foo bar"), 2, true), 3);
    // Backward results are one more than the index of the word's first letter: "bar" begins at 4
    // and gives 5, "foo" begins at 0 and gives 1.
    EXPECT_EQ(FTUtilities::findEndOfWord(QStringLiteral("foo bar"), 6, false), 5);
    EXPECT_EQ(FTUtilities::findEndOfWord(QStringLiteral("foo"), 1, true), 3);
    EXPECT_EQ(FTUtilities::findEndOfWord(QStringLiteral("foo"), 3, false), 1);
    // Starting just after the space, the forward search gives the space's index 3 and not the end
    // of "bar" at 7.
    EXPECT_EQ(FTUtilities::findEndOfWord(QStringLiteral("foo bar"), 4, true), 3);
    EXPECT_EQ(FTUtilities::findEndOfWord(QStringLiteral("foo bar"), 4, false), 5);
}

TEST_F(Words, WordAroundAnOffset) {
    setText(QStringLiteral("foo bar"));
    std::shared_ptr<FTInsertionOffset> start, end;
    EXPECT_TRUE(mDoc->findWordBoundaryAtOffset(pos(0, 5), start, end));
    EXPECT_EQ(start->offset, 4);
    EXPECT_EQ(end->offset, 7);
    // Both edges of a word count as outside it here; only an offset strictly between them finds
    // the word.
    for (FTInt o : {0, 3, 4, 7}) {
        std::shared_ptr<FTInsertionOffset> s, e;
        EXPECT_FALSE(mDoc->findWordBoundaryAtOffset(pos(0, o), s, e)) << o;
    }
    moveCaret(0, 2);
    // Clears the first result, so the offsets checked below must come from the caret variant.
    start.reset();
    end.reset();
    EXPECT_TRUE(mDoc->findWordBoundaryAtInsertion(start, end));
    EXPECT_EQ(start->offset, 0);
    EXPECT_EQ(end->offset, 3);
    auto unset = pos(0, 0);
    unset->clear();
    EXPECT_FALSE(mDoc->findWordBoundaryAtOffset(unset, start, end));
}

TEST_F(Words, WordMoves) {
    setText(QStringLiteral("foo bar"));
    EXPECT_EQ(wordMove(0, 0, true, false), At(0, 3));
    // With skip, the move also crosses the divider: forward it goes on from 3 to 4, backward from
    // 4 to 3.
    EXPECT_EQ(wordMove(0, 0, true, true), At(0, 4));
    EXPECT_EQ(wordMove(0, 7, false, false), At(0, 4));
    EXPECT_EQ(wordMove(0, 7, false, true), At(0, 3));
    // At the end of the text the target is the place itself.
    EXPECT_EQ(wordMove(0, 7, true, false), At(0, 7));

    setText(QStringLiteral("  foo"));
    EXPECT_EQ(wordMove(0, 2, false, false), At(0, 0));
    EXPECT_EQ(wordMove(0, 5, false, false), At(0, 2));
    // A single leading space is taken along with the word, so the move ends at 0 and not at 1.
    // With two spaces, as above, it stops at the word's start, 2.
    setText(QStringLiteral(" foo"));
    EXPECT_EQ(wordMove(0, 4, false, false), At(0, 0));
    EXPECT_EQ(wordMove(0, 2, false, false), At(0, 0));

    // The empty middle paragraph is a stop of its own in both directions. Leaving it forwards goes
    // to the end of "bar", not to its start.
    setText(QStringLiteral("foo\r\rbar"));
    EXPECT_EQ(wordMove(0, 3, true, false), At(1, 0));
    EXPECT_EQ(wordMove(2, 0, false, false), At(1, 0));
    EXPECT_EQ(wordMove(1, 0, true, false), At(2, 3));
}

TEST_F(Words, APictureSplitsWordsButJoinsAWordMove) {
    setText(QStringLiteral("abcd"));
    mDoc->getParagraph(0)->insertPicture(2, solidImage(8, 8));  // "ab" picture "cd"
    std::shared_ptr<FTInsertionOffset> start, end;
    EXPECT_TRUE(mDoc->findWordBoundaryAtOffset(pos(0, 1), start, end));
    EXPECT_EQ(end->offset, 2);
    EXPECT_FALSE(mDoc->inSameWord(*pos(0, 1), *pos(0, 4)));
    // The picture takes offset 2 to 3, so "cd" ends at 5, and the move runs there without stopping
    // at the picture.
    EXPECT_EQ(wordMove(0, 0, true, false), At(0, 5));
}

TEST_F(Words, SameWord) {
    setText(QStringLiteral("foo bar\rbaz"));
    // Unlike the search around an offset, this test counts a word's edges as part of it: 4 and 7
    // both belong to "bar". Offsets 3 and 4 lie on either side of the space.
    EXPECT_TRUE(mDoc->inSameWord(*pos(0, 4), *pos(0, 7)));
    EXPECT_FALSE(mDoc->inSameWord(*pos(0, 3), *pos(0, 4)));
    EXPECT_FALSE(mDoc->inSameWord(*pos(0, 5), *pos(1, 1)));
    EXPECT_TRUE(mDoc->inSameWord(*pos(0, 2), *pos(0, 2)));
}

TEST_F(Words, HyperlinksAcrossRunsAndParagraphs) {
    setText(QStringLiteral("see "));
    addLink(0, QStringLiteral("the "), QStringLiteral("https://a.example"));
    // A separate run whose address differs only in case still continues the link. The runs cover 4
    // to 8 and 8 to 12, and the other address begins at 12.
    auto bold = run(QStringLiteral("site"));
    bold->bold = true;
    bold->editExtras().HyperLink = QStringLiteral("HTTPS://A.EXAMPLE");
    mDoc->getParagraph(0)->addObject(bold);
    addLink(0, QStringLiteral(" other"), QStringLiteral("https://b.example"));
    mDoc->compose();
    moveCaret(0, 6);
    std::shared_ptr<FTInsertionOffset> start, end;
    ASSERT_TRUE(mDoc->findHyperLinkBoundaryAtOffset(mDoc->getInsertionOffset(), start, end));
    EXPECT_EQ(start->offset, 4);
    EXPECT_EQ(end->offset, 12);

    moveCaret(0, 1);
    // Emptied so that the check on start shows a failed search leaves it unset.
    start = end = nullptr;
    EXPECT_FALSE(mDoc->findHyperLinkBoundaryAtOffset(mDoc->getInsertionOffset(), start, end));
    EXPECT_FALSE(start);

    // A link goes on across a paragraph end and a tab.
    setText(QStringLiteral("x"));
    addLink(0, QStringLiteral("one"), QStringLiteral("https://c.example"));
    moveCaret(0, 4);
    mDoc->insertString(QStringLiteral("\r"));
    // Leaves the new paragraph with only the items added below: the tab at 0, "two" from 1 to 4,
    // then "!" without the link, which ends the extent at 4.
    mDoc->getParagraph(1)->clearItems(-1);
    mDoc->getParagraph(1)->addObject(tab());
    addLink(1, QStringLiteral("two"), QStringLiteral("https://c.example"));
    addLink(1, QStringLiteral("!"), QString());
    moveCaret(1, 3);
    ASSERT_TRUE(mDoc->findHyperLinkBoundaryAtOffset(mDoc->getInsertionOffset(), start, end));
    EXPECT_EQ((Sel{start->paragraph, start->offset, end->paragraph, end->offset}), (Sel{0, 1, 1, 4}));
}

TEST_F(Words, CountingAndSpeaking) {
    setText(QStringLiteral("two words\rand three more"));
    EXPECT_EQ(mDoc->getWordCount(), 5);
    QStringList spoken;
    mControl.SpeechOutput = [&](const QString& text, bool interrupt) {
        EXPECT_TRUE(interrupt);
        spoken << text;
    };
    // Nothing is selected yet, so the output is not called at all.
    mDoc->speak();
    EXPECT_TRUE(spoken.isEmpty());
    // The selection runs from "words" to the end of "and" and is spoken in one call, with the
    // paragraph end kept as \r.
    mDoc->setSelectionRange(0, 4, 1, 3);
    mDoc->speak();
    EXPECT_EQ(spoken, QStringList{QStringLiteral("words\rand")});
}
