// Style records, the document's registries and default paragraph style, and paragraphs
// following a paragraph style.

#include "FTTestSupport.h"
#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTTabStop.h"

namespace {

// Adds nothing to FTFixture except a suite name; the tests work on its control (mControl) and
// document (mDoc). They go from single records, where each attribute is a value plus a defined
// flag, to the registries that find records by id or name, and then to paragraphs that take their
// values from a record. GoogleTest builds a new fixture object for each test.
class Styles : public FTFixture {};

}  // namespace

// ---- records
// ----------------------------------------------------------------------------------------------

TEST_F(Styles, NewRecords) {
    // A record made without a name has id 0, while the named ones below get positive ids that
    // differ from each other.
    FTCharacterStyle plain(&mControl);
    EXPECT_EQ(plain.getId(), 0);
    EXPECT_TRUE(plain.getStyleName().isEmpty());
    // Starts as true so the check after the call proves that isMarkDefined writes its argument
    // even when it returns false.
    bool on = true;
    EXPECT_FALSE(plain.isMarkDefined(on));
    EXPECT_FALSE(on);
    EXPECT_FALSE(plain.isBoldDefined() || plain.isFontNameDefined() || plain.isBackgroundColorDefined());
    FTCharacterStyle a(&mControl, QStringLiteral("A")), b(&mControl, QStringLiteral("B"));
    EXPECT_GT(a.getId(), 0);
    EXPECT_NE(a.getId(), b.getId());
    FTParagraphStyle ps(&mControl);
    // The value and the defined flag are separate: an unset alignment reads -1, but an unset line
    // spacing reads an ordinary 1.0, so only the flag tells whether the style asks for it.
    EXPECT_EQ(ps.getAlignment(), -1);
    EXPECT_EQ(ps.getLineSpacing(), 1.0);
    EXPECT_FALSE(ps.isAlignmentDefined() || ps.isLineSpacingDefined());
    EXPECT_EQ(ps.getAfterSpace() + ps.getBeforeSpace() + ps.getFirstIndent() + ps.getLeftMargin() +
                  ps.getRightMargin(),
              0);
}

TEST_F(Styles, SettersDefineAndClearingDiffers) {
    FTCharacterStyle s(&mControl);
    // An untouched record could read false here as well; the flag is what separates "remove bold"
    // from "leave bold alone".
    s.setBold(false);
    EXPECT_FALSE(s.getBold());
    EXPECT_TRUE(s.isBoldDefined());  // the style now removes bold
    s.setBackgroundColor(Color(1, 2, 3));
    // Called without a colour, this setter returns the value to white and also drops the flag. The
    // mark setter below differs: it resets the colour but keeps the flag, and reports the off
    // state through the argument.
    s.setBackgroundColor();
    EXPECT_EQ(s.getBackgroundColor(), Colors::White);
    EXPECT_FALSE(s.isBackgroundColorDefined());
    s.setMarkColor(Color(4, 5, 6));
    bool on = false;
    EXPECT_TRUE(s.isMarkDefined(on));
    EXPECT_TRUE(on);
    s.setMarkColor();
    EXPECT_TRUE(s.isMarkDefined(on));  // a cleared mark stays defined, as not marked
    EXPECT_FALSE(on);
    EXPECT_EQ(s.getMarkColor(), Colors::White);
}

TEST_F(Styles, SizeStepsAndPlain) {
    struct Step {
        FTInt from;
        bool bigger;
        FTInt to;
    };
    // The upper limit only matters when growing: 1500 made bigger lands on 1000, while 1500 made
    // smaller is simply 1499. Shrinking stops at 1, and a size of 0 is lifted to 1.
    const Step steps[] = {{1000, true, 1000}, {999, true, 1000}, {1500, true, 1000},
                          {1, false, 1},      {0, false, 1},     {1500, false, 1499}};
    for (const auto& step : steps) {
        FTCharacterStyle s(&mControl);
        // Writing the field directly allows a start outside 1 to 1000 and leaves the defined flag
        // unset, so the last check shows that stepping the size does not define it either.
        s.fontSize = step.from;
        step.bigger ? s.makeFontBigger() : s.makeFontSmaller();
        EXPECT_EQ(s.getFontSize(), step.to) << step.from;
        EXPECT_FALSE(s.isFontSizeDefined());
    }
    FTCharacterStyle s(&mControl);
    s.setFontName(QStringLiteral("DejaVu Sans"));
    s.setFontSize(20);
    // Plain is not the same as empty: font name and size survive with their flags, while
    // background, text colour and script level become defined, so the style now asks for white,
    // black and no script shift.
    s.setPlain();
    EXPECT_EQ(s.getFontName(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(s.isFontNameDefined() && s.isFontSizeDefined());
    EXPECT_TRUE(s.isBackgroundColorDefined() && s.isTextColorDefined() && s.isScriptLevelDefined());
    EXPECT_EQ(s.getBackgroundColor(), Colors::White);
    EXPECT_EQ(s.getTextColor(), Colors::Black);
}

TEST_F(Styles, SnapshotOfARun) {
    auto plain = run(QStringLiteral("x"));
    // Taking a snapshot defines bold, underline and script level even though this run has them
    // switched off. Mark and background are defined only if the run was given them, as the second
    // run below shows.
    FTCharacterStyle a(&mControl, *plain);
    bool on = true;
    EXPECT_FALSE(a.isMarkDefined(on));
    EXPECT_FALSE(a.isBackgroundColorDefined());
    EXPECT_EQ(a.getBackgroundColor(), plain->getBackgroundColor());  // the value is carried
    EXPECT_TRUE(a.isBoldDefined() && a.isUnderlineDefined() && a.isScriptLevelDefined());
    EXPECT_EQ(a.getFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(a.getFontSize(), 12);
    EXPECT_EQ(a.getId(), 0);

    auto marked = run(QStringLiteral("y"));
    marked->changeMark(Color(9, 9, 0));
    marked->changeBackgroundColor(Color(1, 1, 1));
    marked->bold = true;
    FTCharacterStyle b(&mControl, *marked);
    EXPECT_TRUE(b.isMarkDefined(on));
    EXPECT_TRUE(on);
    EXPECT_TRUE(b.isBackgroundColorDefined());
    EXPECT_TRUE(b.getBold());
}

// Strike-through and the mark state are copied too, and a paragraph style keeps its
// paragraph attributes.
TEST_F(Styles, CloneCopiesEveryAttribute) {
    FTCharacterStyle s(&mControl, QStringLiteral("Quote"));
    s.setStrikeThrough(true);
    s.setMarkColor(Color(1, 2, 3));
    s.setItalic(true);
    s.setScriptLevel(-1);
    // The clone keeps the name but gets an id of its own. Since hasSameValues still holds, that
    // comparison does not take the id into account.
    const auto c = s.clone();
    EXPECT_EQ(c->getStyleName(), QStringLiteral("Quote"));
    EXPECT_NE(c->getId(), s.getId());
    EXPECT_TRUE(c->hasSameValues(s));
    EXPECT_TRUE(c->getStrikeThrough() && c->isStrikeThroughDefined());
    bool on = false;
    // The left side of && is evaluated first, so the call has filled in the variable by the time
    // the right side reads it.
    EXPECT_TRUE(c->isMarkDefined(on) && on);

    FTParagraphStyle ps(&mControl, QStringLiteral("Body"));
    ps.setBold(true);
    ps.setLeftMargin(0.5);
    // The cast gives null unless clone() really built a paragraph style, so the assertion has to
    // come before the pointer is used. A clone cut down to the character attributes would fail
    // here.
    const auto pc = std::dynamic_pointer_cast<FTParagraphStyle>(ps.clone());
    ASSERT_TRUE(pc);
    EXPECT_TRUE(pc->getBold());
    EXPECT_EQ(pc->getLeftMargin(), 0.5);
    EXPECT_TRUE(pc->isLeftMarginDefined());
}

// A record belongs to a control; a copy of one survives the control.
TEST_F(Styles, RecordsNeedAControl) {
    auto r = run(QStringLiteral("x"));
    EXPECT_THROW(FTCharacterStyle{nullptr}, NilObjectException);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma inside them would split the macro's arguments.
    EXPECT_THROW((FTCharacterStyle{nullptr, QStringLiteral("A")}), NilObjectException);
    EXPECT_THROW((FTCharacterStyle{nullptr, *r}), NilObjectException);
    EXPECT_THROW(FTParagraphStyle{nullptr}, NilObjectException);
    EXPECT_THROW(FTParagraphStyle{FTParagraph(nullptr)}, NilObjectException);

    auto owner = std::make_unique<FormattedText>();
    FTParagraphStyle s(owner.get(), QStringLiteral("Body"));
    s.setBold(true);
    // From here the record outlives its control. Cloning must therefore take neither the values
    // nor the new id from the control, because reading it would touch a destroyed object.
    owner.reset();
    const auto c = s.clone();
    EXPECT_EQ(c->getStyleName(), QStringLiteral("Body"));
    EXPECT_TRUE(c->getBold());
    EXPECT_NE(c->getId(), s.getId());
}

// The snapshot is bound to the paragraph's control and document.
TEST_F(Styles, SnapshotOfAParagraph) {
    auto p = mDoc->addNewParagraph();
    p->setAlignment(3);
    p->setLeftMargin(0.25);
    p->setLineSpacing(1.5);
    p->setBackgroundColor(Color(10, 20, 30));
    // Unlike the snapshot of a run, this one carries alignment, margin and line spacing as values
    // without defining them; of the attributes checked, only the background comes out defined.
    FTParagraphStyle s(*p);
    EXPECT_EQ(s.getControl(), &mControl);
    EXPECT_EQ(s.getDocument(), mDoc);
    EXPECT_EQ(s.getAlignment(), 3);
    EXPECT_EQ(s.getLeftMargin(), 0.25);
    EXPECT_EQ(s.getLineSpacing(), 1.5);
    EXPECT_FALSE(s.isAlignmentDefined() || s.isLeftMarginDefined() || s.isLineSpacingDefined());
    EXPECT_TRUE(s.isBackgroundColorDefined());
    EXPECT_EQ(s.getBackgroundColor(), Color(10, 20, 30));
}

// ---- registries
// -------------------------------------------------------------------------------------------

TEST_F(Styles, Registries) {
    // Paragraph style lookups fall back to the default style for id 0, an empty name or an unknown
    // key, so they give null only when there is no default. An unknown character style id gives
    // null, which callers have to handle.
    EXPECT_EQ(mDoc->getParagraphStyle(0), mDoc->defaultParagraphStyle);
    EXPECT_EQ(mDoc->getParagraphStyle(QString()), mDoc->defaultParagraphStyle);
    EXPECT_EQ(mDoc->getCharacterStyle(424242), nullptr);
    EXPECT_FALSE(mDoc->hasCharacterStyle(QStringLiteral("Nope")));

    auto body = std::make_shared<FTParagraphStyle>(&mControl, QStringLiteral("Body"));
    auto other = std::make_shared<FTParagraphStyle>(&mControl, QStringLiteral("BODY"));
    mDoc->addParagraphStyle(body);
    EXPECT_TRUE(mDoc->hasParagraphStyle(QStringLiteral("body")));
    EXPECT_EQ(mDoc->getParagraphStyle(body->getId()), body);
    mDoc->addParagraphStyle(other);  // the same name, letter case aside: replaces
    EXPECT_EQ(mDoc->getParagraphStyle(QStringLiteral("Body")), other);
    // Replacing by name also retires the old record's id, so a paragraph still holding that id
    // would now resolve to the default style.
    EXPECT_EQ(mDoc->getParagraphStyle(body->getId()), mDoc->defaultParagraphStyle);

    // Character styles are kept by id, so two with the same name live side by side. Which of them
    // a lookup by name returns is left open, and the check accepts either.
    auto c1 = std::make_shared<FTCharacterStyle>(&mControl, QStringLiteral("Code"));
    auto c2 = std::make_shared<FTCharacterStyle>(&mControl, QStringLiteral("Code"));
    mDoc->addCharacterStyle(c1);
    mDoc->addCharacterStyle(c2);
    EXPECT_EQ(mDoc->getCharacterStyle(c1->getId()), c1);
    EXPECT_EQ(mDoc->getCharacterStyle(c2->getId()), c2);
    const auto byName = mDoc->getCharacterStyle(QStringLiteral("code"));
    EXPECT_TRUE(byName == c1 || byName == c2);
    auto replacement = std::make_shared<FTCharacterStyle>(&mControl, QStringLiteral("New"));
    // Takes over an id already in use, since for character styles it is the id, not the name, that
    // makes a new record replace an old one.
    replacement->setId(c1->getId());
    mDoc->addCharacterStyle(replacement);
    EXPECT_EQ(mDoc->getCharacterStyle(c1->getId()), replacement);

    mDoc->clearParagraphStyles();
    mDoc->clearCharacterStyles();
    EXPECT_EQ(mDoc->getParagraphStyle(QStringLiteral("Body")), mDoc->defaultParagraphStyle);
    EXPECT_EQ(mDoc->getCharacterStyle(c2->getId()), nullptr);
    EXPECT_THROW(mDoc->addCharacterStyle(nullptr), NilObjectException);
    EXPECT_THROW(mDoc->addParagraphStyle(nullptr), NilObjectException);
}

TEST_F(Styles, DefaultParagraphStyleFromTheControl) {
    // This is a reference to the document's own pointer, so the checks on the built-in default
    // must come before setDefaultParagraphStyle puts another style there.
    const auto& d = mDoc->defaultParagraphStyle;
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getId(), 0);
    EXPECT_TRUE(d->getStyleName().isEmpty());
    EXPECT_EQ(d->getFontName(), mControl.DefaultFont());
    EXPECT_EQ(d->getFontSize(), mControl.DefaultFontSize());
    EXPECT_EQ(d->getTextColor(), mControl.DefaultTextColor());
    EXPECT_EQ(d->getAfterSpace(), 0.15);
    EXPECT_TRUE(d->isAfterSpaceDefined() && d->isFontNameDefined() && d->isTextColorDefined());
    EXPECT_FALSE(d->isBoldDefined() || d->isAlignmentDefined() || d->isLineSpacingDefined());

    // An owner's answer keeps everything it set and is numbered 0.
    mControl.DefaultParagraphStyle = [&] {
        // The name gives this style a positive id, which createDefaultParagraphStyle turns into 0.
        // The result is not filled up from the built-in default: its after space stays undefined
        // instead of becoming 0.15.
        auto s = std::make_shared<FTParagraphStyle>(&mControl, QStringLiteral("Code"));
        s->setFontName(QStringLiteral("DejaVu Sans Mono"));
        s->setFontSize(11);
        return s;
    };
    const auto answered = mDoc->createDefaultParagraphStyle();
    EXPECT_EQ(answered->getId(), 0);
    EXPECT_EQ(answered->getFontName(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_FALSE(answered->isAfterSpaceDefined());
    mDoc->setDefaultParagraphStyle(answered);
    auto p = mDoc->addNewParagraph();
    EXPECT_EQ(p->getParagraphStyle(), 0);
    EXPECT_EQ(std::static_pointer_cast<FTStyleRun>(p->getItem(0))->font(),
              QStringLiteral("DejaVu Sans Mono"));
}

// ---- paragraphs following a paragraph style -------------------------------------------------------------

TEST_F(Styles, ParagraphTakesItsStyle) {
    auto style = std::make_shared<FTParagraphStyle>(&mControl, QStringLiteral("Indented"));
    style->setLeftMargin(0.5);
    style->setAlignment(2);
    style->setBeforeSpace(0.1);  // spaces and line spacing come whether defined or not
    // Writing the field sets no flag, so the 2.0 read from the paragraph below comes from an
    // undefined value.
    style->lineSpacing = 2.0;
    style->setBold(true);
    mDoc->addParagraphStyle(style);
    auto p = paragraphOf({run(QStringLiteral("ab")), tab()});
    // The indent and right margin start away from zero so that the zeros below prove they were
    // reset: 0.3 and 0.7 both become 0 because the style does not define them.
    p->setFirstIndent(0.3);
    p->setRightMargin(0.7);
    p->setBackgroundColor(Color(1, 2, 3));
    // With false only the paragraph's own attributes change and its runs stay as they are. The
    // later call with true applies the character attributes too, and it does so although the
    // paragraph already has this style id.
    p->setParagraphStyle(style->getId(), false);
    EXPECT_EQ(p->getParagraphStyle(), style->getId());
    EXPECT_EQ(p->getLeftMargin(), 0.5);
    EXPECT_EQ(p->getFirstIndent(), 0);  // undefined: 0
    EXPECT_EQ(p->getRightMargin(), 0);
    EXPECT_EQ(p->getAlignment(), 2);
    EXPECT_EQ(p->getBeforeParagraphSpace(), 0.1);
    EXPECT_EQ(p->getLineSpacing(), 2.0);
    EXPECT_EQ(p->getBackgroundColor(), Color(1, 2, 3));  // not touched
    EXPECT_FALSE(std::static_pointer_cast<FTStyleRun>(p->getItem(0))->bold);
    p->setParagraphStyle(style->getId(), true);
    EXPECT_TRUE(std::static_pointer_cast<FTStyleRun>(p->getItem(0))->bold);
    EXPECT_TRUE(p->isDirty());
}

// A style read from a file may carry any alignment; 0 or 4 would leave the paragraph
// placed nowhere.
TEST_F(Styles, AStyleAlignmentOutsideOneToThreeIsLeft) {
    for (const FTInt alignment : {FTInt(0), FTInt(4), FTInt(-1)}) {
        // All three records share a name, so each registration replaces the one before; the lookup
        // by id still works because the loop uses the newest record.
        auto style = std::make_shared<FTParagraphStyle>(&mControl, QStringLiteral("Odd"));
        style->setAlignment(alignment);
        mDoc->addParagraphStyle(style);
        auto p = mDoc->addNewParagraph();
        // Starts at 3 so that the 1 expected below must have been written by the style and cannot
        // be left over.
        p->setAlignment(3);
        p->setParagraphStyle(style->getId(), false);
        EXPECT_EQ(p->getAlignment(), 1) << alignment;
    }
}

TEST_F(Styles, UnknownStyleIdTakesTheDefaultOrOnlyTheId) {
    auto p = mDoc->addNewParagraph();
    p->setAlignment(3);
    p->setLeftMargin(0.4);
    // The unknown id is stored as given, while the values come from the default style: its
    // undefined alignment becomes 1, its undefined margin 0, and its after space is 0.15.
    p->setParagraphStyle(987654, true);
    EXPECT_EQ(p->getParagraphStyle(), 987654);
    EXPECT_EQ(p->getAlignment(), 1);
    EXPECT_EQ(p->getLeftMargin(), 0);
    EXPECT_EQ(p->getAfterParagraphSpace(), 0.15);
    // Without a default style there is nothing to take values from, so the next call stores the id
    // and leaves the alignment at 3.
    mDoc->defaultParagraphStyle.reset();
    p->setAlignment(3);
    p->setParagraphStyle(123, true);
    EXPECT_EQ(p->getParagraphStyle(), 123);
    EXPECT_EQ(p->getAlignment(), 3);
}

TEST_F(Styles, CopyingAParagraphsStyle) {
    auto source = mDoc->addNewParagraph();
    source->setAlignment(3);
    source->setBackgroundColor(Color(5, 5, 5));
    source->setPageBreak(true);
    source->addTabStop(1, 1.5);
    auto target = mDoc->addNewParagraph();
    target->copyParagraphStyle(*source, true);
    EXPECT_EQ(target->getParagraphAttributes(), source->getParagraphAttributes());
    ASSERT_EQ(target->tabStops.size(), 1u);
    EXPECT_NE(target->tabStops[0], source->tabStops[0]);  // a clone, not the same stop
    auto made = mDoc->addNewParagraph(source);
    EXPECT_EQ(made->getParagraphAttributes(), source->getParagraphAttributes());
    EXPECT_EQ(made->tabStops.size(), 1u);
    // Clearing the target's stops before copying the source's would empty the list when both are
    // the same paragraph.
    source->copyParagraphStyle(*source, false);  // from itself: its tab stops stay
    EXPECT_EQ(source->tabStops.size(), 1u);
}

TEST_F(Styles, UpdateSettingsCopiesThroughTheSetters) {
    auto p = mDoc->addNewParagraph();
    FTParagraphStyle s(&mControl);
    // The fields are written directly so that the bad values reach updateSettings unchanged. The
    // paragraph's setters turn 7 into 1 and -1 into 0.
    s.alignment = 7;    // corrected by the setter
    s.leftMargin = -1;  // so is a negative margin
    s.afterSpace = 0.3;
    s.setBackgroundColor(Color(8, 8, 8));
    p->updateSettings(s);
    EXPECT_EQ(p->getAlignment(), 1);
    EXPECT_EQ(p->getLeftMargin(), 0);
    EXPECT_EQ(p->getAfterParagraphSpace(), 0.3);
    // The background is copied here, whereas setParagraphStyle leaves the paragraph's colour
    // alone.
    EXPECT_EQ(p->getBackgroundColor(), Color(8, 8, 8));
    EXPECT_EQ(p->getParagraphStyle(), 0);
}
