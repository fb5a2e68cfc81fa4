// Spell-check state: what is sent to the owner, how marks are set and cleared, the
// background pass, and the small utilities (script levels, ids, lengths).

#include "FTTestSupport.h"
#include "formattedtext/FTSpellCheckWord.h"
#include "formattedtext/FTTimers.h"

namespace {

class Spelling : public DocFixture {
protected:
    QStringList sent;
    std::vector<FTSpellCheckWord> answer;
    void SetUp() override {
        DocFixture::SetUp();
        control.SpellCheckParagraph = [this](const QString& text) {
            sent << text;
            return answer;
        };
    }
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
    answer = {FTSpellCheckWord(6, 10)};
    auto p = doc->getParagraph(0);
    p->spellCheckParagraph(false);
    EXPECT_EQ(sent, QStringList{QStringLiteral("Helo wrold xy")});
    ASSERT_EQ(p->getItemCount(), 3);
    QList<FTInt> lengths;
    for (const auto& item : p->items) lengths << item->getLength();
    EXPECT_EQ(lengths, (QList<FTInt>{5, 5, 3}));
    EXPECT_EQ(marks(*p), (QList<bool>{false, true, false}));
    EXPECT_TRUE(p->isDirty());
    EXPECT_FALSE(p->isSpellingDirty());
}

TEST_F(Spelling, EmptyAndBlankParagraphsAreNotSent) {
    setText(QStringLiteral("\r \t "));
    auto blank = doc->getParagraph(1);
    blank->spellingDirty = true;
    doc->getParagraph(0)->spellCheckParagraph(false);
    blank->spellCheckParagraph(false);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(blank->isSpellingDirty());
}

TEST_F(Spelling, ClearedMarksAreRedrawn) {
    setText(QStringLiteral("Helo there"));
    answer = {FTSpellCheckWord(1, 4)};
    auto p = doc->getParagraph(0);
    p->spellCheckParagraph(false);
    doc->compose();
    ASSERT_FALSE(p->isDirty());

    // Without a handler nothing is marked; marks that went away must be drawn away.
    control.SpellCheckParagraph = nullptr;
    p->spellCheckParagraph(false);
    EXPECT_EQ(marks(*p), QList<bool>{false});
    EXPECT_TRUE(p->isDirty());
    doc->compose();
    p->spellCheckParagraph(false);
    EXPECT_FALSE(p->isDirty());  // nothing was marked, nothing to redraw

    answer = {FTSpellCheckWord(1, 4)};
    control.SpellCheckParagraph = [this](const QString&) { return answer; };
    p->spellCheckParagraph(false);
    doc->compose();
    doc->clearMisspelledIndicators();
    EXPECT_EQ(marks(*p), (QList<bool>{false, false}));
    EXPECT_TRUE(p->isDirty());
}

TEST_F(Spelling, TypingMakesParagraphsSpellingDirtyOnlyWhenAsked) {
    setText(QStringLiteral("abc"));
    doc->insertString(QStringLiteral("d"));
    EXPECT_FALSE(doc->getParagraph(0)->isSpellingDirty());
    control.SpellCheckWhileTyping = true;
    doc->insertString(QStringLiteral("e"));
    EXPECT_TRUE(doc->getParagraph(0)->isSpellingDirty());
    // Composing a spelling-dirty paragraph checks it.
    doc->compose();
    EXPECT_EQ(sent, QStringList{QStringLiteral("abcde")});
    EXPECT_FALSE(doc->getParagraph(0)->isSpellingDirty());

    auto p = doc->getParagraph(0);
    p->deleteSegment(1, 5);
    p->makeSpellingDirty();
    EXPECT_FALSE(p->isSpellingDirty());  // an empty paragraph needs no check
}

TEST_F(Spelling, CheckingTheWholeDocument) {
    setText(QStringLiteral("one\rtwo\rthree"));
    doc->checkSpelling(false);
    EXPECT_EQ(sent, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));

    // In the background: one paragraph a tick; a restart during a pass makes one more.
    sent.clear();
    control.checkSpelling(true);
    auto& timer = *doc->spellCheckTimer;
    EXPECT_TRUE(timer.isRunning());
    timer.tick();
    doc->checkSpelling(true);
    doc->checkSpelling(true);
    for (int i = 0; i < 3; ++i) timer.tick();  // two, three, end of the pass
    EXPECT_TRUE(timer.isRunning());
    for (int i = 0; i < 4; ++i) timer.tick();
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(sent.size(), 6);
}

TEST_F(Spelling, DisposingStopsTheTimers) {
    doc->checkSpelling(true);
    ASSERT_TRUE(doc->spellCheckTimer->isRunning());
    doc->dispose();
    EXPECT_FALSE(doc->spellCheckTimer);
    EXPECT_FALSE(doc->updateDataTimer);
    EXPECT_EQ(doc->getParagraph(0), nullptr);
    EXPECT_EQ(doc->getParagraphCount(), 0);
}

// ---- utilities ----------------------------------------------------------------------------------------

TEST(FTUtilitiesSmall, ScriptLevels) {
    struct Case { FTInt level; bool subscript; FTInt result; };
    for (const auto& c : {Case{0, false, 1}, Case{1, false, 0}, Case{-1, false, 1}, Case{0, true, -1},
                          Case{-1, true, 0}, Case{1, true, -1}})
        EXPECT_EQ(FTUtilities::flipScriptLevel(c.level, c.subscript), c.result) << c.level << c.subscript;
}

TEST(FTUtilitiesSmall, ScaledLengths) {
    EXPECT_DOUBLE_EQ(FTUtilities::getScaledLength(1.0, 1.0, 72.0), 72.0);
    EXPECT_DOUBLE_EQ(FTUtilities::getScaledLength(0.5, 2.0, 72.0), 72.0);
}
