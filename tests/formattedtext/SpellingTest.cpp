// Spell-check state: what is sent to the owner, how marks are set and cleared, the
// background pass, and the small utilities (script levels, ids, lengths).

#include "FTTestSupport.h"
#include "formattedtext/FTSpellCheckWord.h"
#include "formattedtext/FTTimers.h"

namespace {

// Plays the owner's part in spell checking: the handler records each text it receives in mSent and
// returns whatever mAnswer holds. Tests load a document, choose the answer, then start a check
// directly on a paragraph, through compose() or by ticking the background timer. The results are
// read back from mSent, from the runs' flags through marks(), and from two separate paragraph
// flags, one for redrawing and one for checking.
class Spelling : public DocFixture {
protected:
    QStringList mSent;
    std::vector<FTSpellCheckWord> mAnswer;
    void SetUp() override {
        DocFixture::SetUp();
        // mAnswer is read at each call through this, so a test can change the answer after SetUp.
        mControl.SpellCheckParagraph = [this](const QString& text) {
            mSent << text;
            return mAnswer;
        };
    }
    // Gives one flag per run that holds text, in order. Empty runs and items of other kinds are
    // left out, so the length of the list also shows how the text was split.
    static QList<bool> marks(const FTParagraph& p) {
        QList<bool> out;
        for (const auto& item : p.items)
            if (auto* r = dynamic_cast<FTStyleRun*>(item.get()); r && r->getLength() > 0) out << r->misspelled;
        return out;
    }
};

}  // namespace

TEST_F(Spelling, MarksTheOwnersWords) {
    setText(QStringLiteral("Helo wrold xy"));
    // Positions count from 1 and include both ends: in "Helo wrold xy" the characters 6 to 10 are
    // "wrold".
    mAnswer = {FTSpellCheckWord(6, 10)};
    auto p = mDoc->getParagraph(0);
    p->spellCheckParagraph(false);
    EXPECT_EQ(mSent, QStringList{QStringLiteral("Helo wrold xy")});
    ASSERT_EQ(p->getItemCount(), 3);
    QList<FTInt> lengths;
    for (const auto& item : p->items) lengths << item->getLength();
    // The run is split around the marked word into "Helo ", "wrold" and " xy"; the lengths still
    // add up to 13.
    EXPECT_EQ(lengths, (QList<FTInt>{5, 5, 3}));
    EXPECT_EQ(marks(*p), (QList<bool>{false, true, false}));
    // The two flags move in opposite directions: new marks need a redraw, while the check itself
    // is done.
    EXPECT_TRUE(p->isDirty());
    EXPECT_FALSE(p->isSpellingDirty());
}

TEST_F(Spelling, EmptyAndBlankParagraphsAreNotSent) {
    setText(QStringLiteral("\r \t "));
    auto blank = mDoc->getParagraph(1);
    // Set by hand so that the check can be seen to clear it, though nothing is sent.
    blank->spellingDirty = true;
    mDoc->getParagraph(0)->spellCheckParagraph(false);
    blank->spellCheckParagraph(false);
    EXPECT_TRUE(mSent.isEmpty());
    EXPECT_FALSE(blank->isSpellingDirty());
}

TEST_F(Spelling, ClearedMarksAreRedrawn) {
    setText(QStringLiteral("Helo there"));
    mAnswer = {FTSpellCheckWord(1, 4)};
    auto p = mDoc->getParagraph(0);
    p->spellCheckParagraph(false);
    // Composing clears the redraw flag, so a dirty paragraph further down can only come from the
    // next check.
    mDoc->compose();
    ASSERT_FALSE(p->isDirty());

    // Without a handler nothing is marked; marks that went away must be drawn away.
    mControl.SpellCheckParagraph = nullptr;
    p->spellCheckParagraph(false);
    // A single flag shows that the two runs were joined again once the mark was gone.
    EXPECT_EQ(marks(*p), QList<bool>{false});
    EXPECT_TRUE(p->isDirty());
    mDoc->compose();
    p->spellCheckParagraph(false);
    EXPECT_FALSE(p->isDirty());  // nothing was marked, nothing to redraw

    mAnswer = {FTSpellCheckWord(1, 4)};
    mControl.SpellCheckParagraph = [this](const QString&) { return mAnswer; };
    p->spellCheckParagraph(false);
    mDoc->compose();
    mDoc->clearMisspelledIndicators();
    // Two flags: clearing the indicators removes the marks but leaves the run split, unlike the
    // check without a handler above.
    EXPECT_EQ(marks(*p), (QList<bool>{false, false}));
    EXPECT_TRUE(p->isDirty());
}

TEST_F(Spelling, TypingMakesParagraphsSpellingDirtyOnlyWhenAsked) {
    setText(QStringLiteral("abc"));
    mDoc->insertString(QStringLiteral("d"));
    EXPECT_FALSE(mDoc->getParagraph(0)->isSpellingDirty());
    mControl.SpellCheckWhileTyping = true;
    mDoc->insertString(QStringLiteral("e"));
    EXPECT_TRUE(mDoc->getParagraph(0)->isSpellingDirty());
    // Composing a spelling-dirty paragraph checks it.
    mDoc->compose();
    // A single entry with both typed letters shows that typing only sets the flag; the owner is
    // first asked when the document is composed.
    EXPECT_EQ(mSent, QStringList{QStringLiteral("abcde")});
    EXPECT_FALSE(mDoc->getParagraph(0)->isSpellingDirty());

    auto p = mDoc->getParagraph(0);
    // Removes all five characters, since the range counts from 1 and includes its end.
    p->deleteSegment(1, 5);
    p->makeSpellingDirty();
    EXPECT_FALSE(p->isSpellingDirty());  // an empty paragraph needs no check
}

TEST_F(Spelling, CheckingTheWholeDocument) {
    setText(QStringLiteral("one\rtwo\rthree"));
    // With false the whole document is checked before the call returns, in paragraph order.
    mDoc->checkSpelling(false);
    EXPECT_EQ(mSent, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));

    // In the background: one paragraph a tick; a restart during a pass makes one more.
    mSent.clear();
    mControl.checkSpelling(true);
    auto& timer = *mDoc->spellCheckTimer;
    EXPECT_TRUE(timer.isRunning());
    timer.tick();
    // Two restarts during one pass are merged into a single further pass, which begins when the
    // current one ends.
    mDoc->checkSpelling(true);
    mDoc->checkSpelling(true);
    for (int i = 0; i < 3; ++i) timer.tick();  // two, three, end of the pass
    EXPECT_TRUE(timer.isRunning());
    // Three paragraphs and the tick that finds the end.
    for (int i = 0; i < 4; ++i) timer.tick();
    EXPECT_FALSE(timer.isRunning());
    // Two passes of three paragraphs; a pass for each restart would have sent nine.
    EXPECT_EQ(mSent.size(), 6);
}

TEST_F(Spelling, DisposingStopsTheTimers) {
    mDoc->checkSpelling(true);
    ASSERT_TRUE(mDoc->spellCheckTimer->isRunning());
    // Both timers are released, not just stopped, and the paragraphs go too. Afterwards a lookup
    // answers null and the count is 0.
    mDoc->dispose();
    EXPECT_FALSE(mDoc->spellCheckTimer);
    EXPECT_FALSE(mDoc->updateDataTimer);
    EXPECT_EQ(mDoc->getParagraph(0), nullptr);
    EXPECT_EQ(mDoc->getParagraphCount(), 0);
}

// ---- utilities ----------------------------------------------------------------------------------------

TEST(FTUtilitiesSmall, ScriptLevels) {
    // Asking for the level a run already has returns it to 0, and asking for the other one
    // switches straight over: from 1, subscript gives -1 and superscript gives 0.
    struct Case { FTInt level; bool subscript; FTInt result; };
    for (const auto& c : {Case{0, false, 1}, Case{1, false, 0}, Case{-1, false, 1}, Case{0, true, -1},
                          Case{-1, true, 0}, Case{1, true, -1}})
        EXPECT_EQ(FTUtilities::flipScriptLevel(c.level, c.subscript), c.result) << c.level << c.subscript;
}

TEST(FTUtilitiesSmall, ScaledLengths) {
    EXPECT_DOUBLE_EQ(FTUtilities::getScaledLength(1.0, 1.0, 72.0), 72.0);
    // 0.5 x 2.0 x 72 = 72, so a doubled scale makes up for half the length.
    EXPECT_DOUBLE_EQ(FTUtilities::getScaledLength(0.5, 2.0, 72.0), 72.0);
}
