// Style runs: text editing, the typing cache, case changes, attributes and copying, with
// text outside the Basic Multilingual Plane and combining marks.

#include "FTTestSupport.h"
#include "formattedtext/FTCharacterStyle.h"

namespace {
// "a", grinning face (two UTF-16 units), "e", combining acute, "b": five characters.
const QString kMixed = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("e\u0301b");
}  // namespace

TEST_F(FTFixture, NewRunResolvesFontAndSizeOnce) {
    FTStyleRun r(&mControl, true);
    EXPECT_EQ(r.font(), QStringLiteral("Arial"));
    EXPECT_EQ(r.mfont, QStringLiteral("Arial"));
    EXPECT_EQ(r.fontSize(), 12);
    mControl.setDefaultFontSize(20);
    EXPECT_EQ(r.fontSize(), 12);  // resolved values stay
    for (FTInt bad : {0, -5}) {
        r.changeSize(bad);
        EXPECT_EQ(r.fontSize(), 20);
    }
}

TEST_F(FTFixture, FontSizeStaysBetweenOneAndAThousand) {
    FTStyleRun r(&mControl, true);
    r.setFontSize(1000);
    r.makeFontBigger();
    EXPECT_EQ(r.fontSize(), 1000);
    r.setFontSize(1);
    r.makeFontSmaller();
    EXPECT_EQ(r.fontSize(), 1);
}

TEST_F(FTFixture, ScriptLevelsShrinkAndRestoreTheSize) {
    FTStyleRun r(&mControl, true);
    r.setFontSize(12);
    struct Step { FTInt code; bool on; FTInt size, level; };
    const Step steps[] = {{5, true, 7, 1}, {5, false, 12, 0}, {5, true, 7, 1},
                          {6, true, 7, -1}, {6, false, 12, 0}};
    for (const auto& s : steps) {
        r.changeStyle(s.code, s.on);
        EXPECT_EQ(r.mfontSize, s.size) << s.code << s.on;
        EXPECT_EQ(r.scriptLevel, s.level) << s.code << s.on;
    }
    EXPECT_EQ(r.originalFontSize, 12);
    r.changeStyle(5, true);
    r.changeStyle(0, true);  // plain keeps the reduced size
    EXPECT_EQ(r.scriptLevel, 0);
    EXPECT_EQ(r.mfontSize, 7);
    r.changeStyle(5, true);
    EXPECT_EQ(r.mfontSize, 4);
}

// A run without a size of its own shows the control's default; raising it shrinks that.
TEST_F(FTFixture, RaisingARunWithoutItsOwnSizeShrinksTheDefault) {
    FTStyleRun r(&mControl, true);
    r.changeStyle(5, true);
    EXPECT_EQ(r.fontSize(), 7);
    r.changeStyle(5, false);
    EXPECT_EQ(r.fontSize(), 12);
    r.setFontSize(1);
    r.changeStyle(6, true);  // never below 1, which would read as the default again
    EXPECT_EQ(r.fontSize(), 1);
}

TEST_F(FTFixture, StyleCodesOfARun) {
    FTStyleRun r(&mControl, true);
    r.changeStyle(1, true);
    r.changeStyle(2, true);
    r.changeStyle(3, true);
    EXPECT_TRUE(r.bold && r.italic && r.underline);
    r.measures().textAscent = 5;
    r.changeStyle(99, true);  // unknown code: only the reset
    EXPECT_EQ(r.measures().textAscent, -1);
    r.changeStyle(0, false);
    EXPECT_FALSE(r.bold || r.italic || r.underline);
}

TEST_F(FTFixture, TypingReusesTheTailAndKeepsOrder) {
    auto r = run(QStringLiteral("Hello world"));
    paragraphOf({r});
    r->insertText(5, QStringLiteral("X"));  // after "Hello"
    EXPECT_EQ(r->textCache(), QStringLiteral(" world"));
    r->insertText(6, QStringLiteral("Y"));
    r->insertText(7, QStringLiteral("Z"));
    EXPECT_EQ(r->text, QStringLiteral("HelloXYZ world"));
    EXPECT_EQ(r->length, 14);
    r->insertText(r->getStartPosition() - 1, QStringLiteral(">"));
    EXPECT_EQ(r->text, QStringLiteral(">HelloXYZ world"));
}

TEST_F(FTFixture, TypingAfterAnEditEarlierInTheParagraphLandsInPlace) {
    auto first = run(QStringLiteral("ab"));
    first->bold = true;
    auto second = run(QStringLiteral("cdef"));
    auto p = paragraphOf({first, second});
    second->insertText(4, QStringLiteral("X"));  // "cdXef", next keystroke expected at 5
    EXPECT_EQ(second->textCacheOffset(), 5);
    // Two characters typed earlier in the paragraph move the run by two...
    first->appendText(QStringLiteral("12"));
    p->updatePositions(true);
    // ...so position 5 is now the run's "c": the tail kept after "X" must not be used.
    second->insertText(5, QStringLiteral("Y"));
    EXPECT_EQ(second->text, QStringLiteral("cYdXef"));
    EXPECT_EQ(second->length, 6);
}

TEST_F(FTFixture, DeletingText) {
    auto r = run(QStringLiteral("x"));
    paragraphOf({r});
    r->deleteText(1);
    EXPECT_EQ(r->length, 0);
    EXPECT_TRUE(r->text.isEmpty());

    auto s = run(QStringLiteral("abcdef"));
    s->deleteRight(7);
    EXPECT_EQ(s->text, QStringLiteral("abcdef"));
    s->deleteMid(2, 3);
    EXPECT_EQ(s->text, QStringLiteral("adef"));
    s->deleteLeft(2);
    EXPECT_EQ(s->text, QStringLiteral("def"));
    s->deleteRight(0);
    EXPECT_EQ(s->length, 0);
}

TEST_F(FTFixture, DeleteLeftOfOneDropsCachesAndSaveState) {
    auto r = run(QStringLiteral("abc"));
    paragraphOf({r});
    r->insertText(1, QStringLiteral("Z"));
    r->measures().textHeight = 9;
    r->setSaveState(true);
    r->deleteLeft(1);
    EXPECT_EQ(r->text, QStringLiteral("aZbc"));
    EXPECT_EQ(r->textCacheOffset(), -1);
    EXPECT_EQ(r->measures().textHeight, -1);
    EXPECT_FALSE(r->isSaved());
}

TEST_F(FTFixture, EmptinessAndLineEndings) {
    auto spaces = run(QStringLiteral("   "));
    EXPECT_TRUE(spaces->isEmpty(false));
    EXPECT_FALSE(spaces->isEmpty(true));
    auto lines = run(QStringLiteral("a\rb\nc\r\nd"));
    lines->removeLineEndings();
    EXPECT_EQ(lines->text, QStringLiteral("abcd"));
    EXPECT_EQ(lines->length, 4);
}

TEST_F(FTFixture, CaseChanges) {
    auto r = run(QStringLiteral("hello wORLD"));
    r->changeToTitleCase(QString());
    EXPECT_EQ(r->text, QStringLiteral("Hello WORLD"));
    auto cont = run(QStringLiteral("llo there"));
    cont->changeToTitleCase(QStringLiteral("e"));  // continues a word
    EXPECT_EQ(cont->text, QStringLiteral("llo There"));
    cont->changeToUpperCase();
    EXPECT_EQ(cont->text, QStringLiteral("LLO THERE"));
    cont->changeToLowerCase();
    EXPECT_EQ(cont->text, QStringLiteral("llo there"));
}

TEST_F(FTFixture, UpperCaseThatGrowsTheTextRecountsTheLength) {
    auto r = run(QStringLiteral("straße"));
    r->changeToUpperCase();
    EXPECT_EQ(r->text, QStringLiteral("STRASSE"));
    EXPECT_EQ(r->length, 7);
    EXPECT_EQ(r->getText(7, 7), QStringLiteral("E"));
}

TEST_F(FTFixture, CharactersAreCodePoints) {
    auto r = run(kMixed);
    paragraphOf({r});
    EXPECT_EQ(r->length, 5);
    EXPECT_EQ(r->getEndPosition(), 5);
    EXPECT_EQ(r->getCharacter(2), QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(r->getText(3, 4), QStringLiteral("e\u0301"));
    EXPECT_EQ(r->getText(4, 99), QStringLiteral("\u0301b"));
    EXPECT_EQ(r->getCharacter(6), QString());
    r->insertText(2, QStringLiteral("|"));  // after the emoji, never inside it
    EXPECT_EQ(r->text, QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("|e\u0301b"));
    r->deleteText(2);  // the emoji, both halves
    EXPECT_EQ(r->text, QStringLiteral("a|e\u0301b"));
    EXPECT_EQ(r->length, 5);
    r->deleteText(4);  // the combining mark is a character of its own
    EXPECT_EQ(r->text, QStringLiteral("a|eb"));
    r->changeToTitleCase(QString());
    EXPECT_EQ(r->text, QStringLiteral("A|Eb"));
}

TEST_F(FTFixture, CloneCopiesTextStyleAndSnapshot) {
    auto r = run(QStringLiteral("text"));
    r->bold = true;
    r->setFontSize(14);
    r->saveDefaultCharacterStyle();
    r->setSaveState(true);
    r->measures().textAscent = 11;
    auto c = std::dynamic_pointer_cast<FTStyleRun>(r->clone());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->getId(), r->getId());
    EXPECT_EQ(c->text, QStringLiteral("text"));
    EXPECT_TRUE(c->bold);
    EXPECT_EQ(c->fontSize(), 14);
    EXPECT_EQ(c->measures().textAscent, 11);
    EXPECT_FALSE(c->isSaved());
    ASSERT_TRUE(c->defaultCharacterStyle());
    EXPECT_NE(c->defaultCharacterStyle(), r->defaultCharacterStyle());
    EXPECT_EQ(c->defaultCharacterStyle()->getFontSize(), 14);
}

// Runs keep the font name as one shared copy, the script level as a sign and the trim side
// with the rare attributes: what they read back and copy stays what was set.
TEST_F(FTFixture, NarrowRunFieldsKeepWhatWasSet) {
    struct Case { FTInt styleLevel, runLevel; };
    const Case cases[] = {{1, 1}, {-1, -1}, {0, 0}, {2, 1}, {-300, -1}, {256, 1}};
    for (const auto& c : cases) {
        FTStyleRun r(&mControl, true);
        FTCharacterStyle style(&mControl);
        style.setScriptLevel(c.styleLevel);
        r.updateWithStyle(&style);
        EXPECT_EQ(r.scriptLevel, c.runLevel) << c.styleLevel;
        QStringList lines;
        r.dump(lines);
        EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("scriptLevel: %1").arg(c.runLevel))) << c.styleLevel;
    }

    FTStyleRun a(&mControl, true), b(&mControl, true);
    a.setFont(QStringLiteral("Courier New"));
    b.setFont(QString(QStringLiteral("Courier")) + QStringLiteral(" New"));
    EXPECT_EQ(a.font(), QStringLiteral("Courier New"));
    EXPECT_TRUE(a.mfont == b.mfont);
    b.setFont(QStringLiteral("Times New Roman"));
    EXPECT_EQ(a.font(), QStringLiteral("Courier New"));
    EXPECT_EQ(b.font(), QStringLiteral("Times New Roman"));

    a.setFontSize(1000);
    a.setTrimSide(2);
    auto copy = std::dynamic_pointer_cast<FTStyleRun>(a.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->font(), QStringLiteral("Courier New"));
    EXPECT_EQ(copy->fontSize(), 1000);
    EXPECT_EQ(copy->getTrimSide(), 2);
    a.setTrimSide(0);
    EXPECT_EQ(a.getTrimSide(), 0);
    EXPECT_EQ(copy->getTrimSide(), 2);
}

// Runs made from one shared short text hold equal strings; a change to one run's text
// (typing, cutting, a case change) gives that run a string of its own and leaves the
// others as they were, whatever the text holds.
TEST_F(FTFixture, RunsSharingATextChangeAlone) {
    const QString arabic = QString::fromUtf8("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7");  // five letters
    const QString withNul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    const QString longest(FTStyleRun::kSharedTextLength, u'x');
    const QString tooLong(FTStyleRun::kSharedTextLength + 1, u'y');
    struct Case {
        QString text;
        bool shared;
    } cases[] = {{QStringLiteral("SELECT"), true}, {QStringLiteral(" "), true}, {withNul, true},
                 {kMixed, true},                   {arabic, true},            {longest, true},
                 {tooLong, false},                 {QString(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString first = FTStyleRun::sharedText(c.text);
        const QString second = FTStyleRun::sharedText(QStringView(c.text));
        EXPECT_EQ(first, c.text);
        EXPECT_EQ(second, c.text);
        EXPECT_EQ(first.isSharedWith(second), c.shared);
        if (c.text.isEmpty()) continue;
        const FTInt length = run(c.text)->getLength();
        struct Change {
            const char* name;
            std::function<void(FTStyleRun&)> apply;
        } changes[] = {{"typing", [](FTStyleRun& r) { r.insertText(r.getStartPosition(), QStringLiteral("Z")); }},
                       {"cut", [](FTStyleRun& r) { r.deleteMid(1, 1); }},
                       {"capitals", [](FTStyleRun& r) { r.changeToUpperCase(); }},
                       {"lower case", [](FTStyleRun& r) { r.changeToLowerCase(); }}};
        for (const auto& change : changes) {
            SCOPED_TRACE(change.name);
            auto changed = run(FTStyleRun::sharedText(c.text));
            auto kept = run(FTStyleRun::sharedText(c.text));
            change.apply(*changed);
            EXPECT_EQ(kept->text, c.text);
            EXPECT_EQ(kept->getLength(), length);
            EXPECT_EQ(FTStyleRun::sharedText(c.text), c.text);
        }
    }
}
