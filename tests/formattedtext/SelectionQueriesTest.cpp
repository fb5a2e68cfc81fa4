// Selection queries: the flag queries with their mixed answer, the value queries with a
// sought value or allSame, the shadow and hyperlink queries, with and without a selection.

#include "FTTestSupport.h"
#include "formattedtext/FTMarker.h"

namespace {

class Queries : public DocFixture {
protected:
    // A paragraph 0 holding only the given items (caret at its start, nothing selected).
    std::shared_ptr<FTParagraph> only(std::initializer_list<std::shared_ptr<FTObject>> items) {
        auto p = mDoc->getParagraph(0);
        p->items.clear();
        for (const auto& item : items)
            p->addObjectFast(item);
        p->makeDirty();
        p->updatePositions(true);
        caret(0, 0);
        return p;
    }
};

}  // namespace

// ---- flags
// --------------------------------------------------------------------------------------------------

TEST_F(Queries, TheMixedAnswer) {
    setText(QStringLiteral("abcd"));
    select(0, 0, 0, 4);
    EXPECT_FALSE(mDoc->selectionBold(false));
    EXPECT_FALSE(mDoc->selectionBold(true));
    mDoc->changeBoldStyle(at(0, 0), at(0, 2), true);
    EXPECT_FALSE(mDoc->selectionBold(false));
    EXPECT_TRUE(mDoc->selectionBold(true));
    mDoc->changeBoldStyle(at(0, 0), at(0, 4), true);
    EXPECT_TRUE(mDoc->selectionBold(false));
    EXPECT_TRUE(mDoc->selectionBold(true));
    mControl.changeBoldStyle();  // bold throughout: the toggle takes it off everywhere
    EXPECT_FALSE(mDoc->selectionBold(true));
}

TEST_F(Queries, WhatTheWalkReads) {
    const auto marker = std::make_shared<FTMarker>(&mControl, 1);
    auto t = tab();
    t->underline = true;
    only({run(QString()), t, marker});
    select(0, 0, 0, 1);                      // only the tab
    EXPECT_TRUE(mDoc->selectionBold(false));  // no run read: the opposite of the answer
    EXPECT_FALSE(mDoc->selectionBold(true));
    EXPECT_TRUE(mDoc->selectionUnderline(false));  // the tab's own flag

    auto pic = picture();
    pic->strikeThrough = true;
    only({pic});
    select(0, 0, 0, 1);
    EXPECT_TRUE(mDoc->selectionStrikethrough(false));
    EXPECT_FALSE(mDoc->selectionItalic(true));
    mDoc->setSelectionRange();
    mDoc->setResizePicture(pic, mDoc->getParagraph(0));  // resize mode counts as a selection
    EXPECT_TRUE(mDoc->selectionStrikethrough(false));
    mDoc->clearResizePicture();

    setText(QStringLiteral("ab\rcd"));
    mDoc->changeBoldStyle(at(1, 0), at(1, 2), true);
    select(0, 0, 1, 0);  // ends at offset 0: nothing of "cd" is read
    EXPECT_FALSE(mDoc->selectionBold(true));
    select(0, 2, 1, 2);  // starts at the end of "ab"
    EXPECT_TRUE(mDoc->selectionBold(false));
    select(0, 1, 0, 1);  // start equals end: nothing read
    EXPECT_TRUE(mDoc->selectionBold(false));
}

TEST_F(Queries, ScriptLevels) {
    setText(QStringLiteral("ab"));
    mDoc->changeSubscript(at(0, 0), at(0, 1), true);
    mDoc->changeSuperscript(at(0, 1), at(0, 2), true);
    select(0, 0, 0, 1);
    EXPECT_TRUE(mDoc->selectionSubscript(false));
    EXPECT_FALSE(mDoc->selectionSuperscript(true));
    select(0, 1, 0, 2);
    EXPECT_TRUE(mDoc->selectionSuperscript(false));
    EXPECT_FALSE(mDoc->selectionSubscript(true));
}

TEST_F(Queries, WithoutASelectionTheTypingStyleComesFirst) {
    setText(QStringLiteral("ab "));
    mDoc->changeBoldStyle(at(0, 0), at(0, 3), true);
    moveCaret(0, 3);
    EXPECT_TRUE(mDoc->selectionBold(false));  // the run at the caret
    auto style = std::make_shared<FTCharacterStyle>(&mControl);
    style->setItalic(true);
    style->setMarkColor(Color(1, 1, 1));
    mControl.styleBinding = style;
    EXPECT_FALSE(mDoc->selectionBold(true));  // the typing style leaves bold undefined
    EXPECT_TRUE(mDoc->selectionItalic(false));
    EXPECT_FALSE(mDoc->selectionMarked(true));  // the mark asks the run only
    mControl.styleBinding.reset();
    only({picture()});
    EXPECT_FALSE(mDoc->selectionBold(true));  // no run at the caret
}

TEST_F(Queries, ReadingASelectionGivesRunsAFontOfTheirOwn) {
    setText(QStringLiteral("ab\rcd"));
    auto r = std::dynamic_pointer_cast<FTStyleRun>(mDoc->getParagraph(1)->items.back());
    r->mfont.clear();
    r->mfontSize = 0;
    caret(1, 1);
    mDoc->selectionBold(false);
    EXPECT_TRUE(r->mfont.isEmpty());  // no selection: nothing copied
    select(0, 1, 1, 1);
    mDoc->selectionBold(false);
    EXPECT_EQ(r->mfont, QStringLiteral("Arial"));
    EXPECT_EQ(r->mfontSize, 12);
}

TEST_F(Queries, AControlWithoutADocument) {
    mControl.setDoc(nullptr);
    EXPECT_THROW(mControl.selectionBold(false), NilObjectException);
    EXPECT_THROW(mControl.selectionFontSize(), NilObjectException);
    bool same = false;
    EXPECT_THROW(mControl.selectionFontColor(same), NilObjectException);
}

// ---- values ---------------------------------------------------------------------------------------------

TEST_F(Queries, SoughtValues) {
    setText(QStringLiteral("a\rb\rc"));
    mDoc->getParagraph(0)->setAlignment(2);
    mDoc->getParagraph(1)->setAlignment(2);
    mDoc->getParagraph(2)->setAlignment(3);
    select(0, 0, 2, 1);
    EXPECT_EQ(mDoc->selectionAlignment(-1), 0);
    EXPECT_EQ(mDoc->selectionAlignment(3), 3);
    EXPECT_EQ(mControl.selectionAlignment(), 0);
    select(0, 0, 1, 1);
    EXPECT_EQ(mControl.selectionAlignment(), 2);
    select(0, 1, 1, 0);  // from the end of one paragraph to the start of the next
    EXPECT_EQ(mControl.selectionAlignment(), 2);
    EXPECT_EQ(mControl.selectionFontSize(), 0);  // no run read
    select(0, 1, 0, 1);
    EXPECT_EQ(mControl.selectionAlignment(), 0);
    EXPECT_EQ(mControl.selectionLineSpacing(), 0.0);

    struct Sizes {
        FTInt a, b, c, sought, answer;
    };
    const Sizes sizes[] = {{12, 14, 16, 16, 0}, {12, 16, 14, 16, 16}, {12, 12, 12, -1, 12}};
    for (const auto& s : sizes) {
        setText(QStringLiteral("abc"));
        mDoc->changeSize(s.a, at(0, 0), at(0, 1));
        mDoc->changeSize(s.b, at(0, 1), at(0, 2));
        mDoc->changeSize(s.c, at(0, 2), at(0, 3));
        select(0, 0, 0, 3);
        EXPECT_EQ(mDoc->selectionFontSize(s.sought), s.answer) << s.a << s.b << s.c;
    }
}

// An opacity of 0 is a value like any other: runs without opacity next to runs of 40 are
// mixed, whichever comes first.
TEST_F(Queries, Opacity) {
    struct Case {
        double first, second;
        double answer;
    };
    const Case cases[] = {{0, 40, 0}, {40, 0, 0}, {40, 40, 40}, {37.9, 37.9, 37}, {0, 0, 0}};
    for (const auto& c : cases) {
        setText(QStringLiteral("ab"));
        mDoc->changeOpacity(c.first, at(0, 0), at(0, 1));
        mDoc->changeOpacity(c.second, at(0, 1), at(0, 2));
        select(0, 0, 0, 2);
        EXPECT_EQ(mControl.selectionOpacity(), c.answer) << c.first << " " << c.second;
    }
    setText(QStringLiteral("ab"));
    mDoc->changeOpacity(40, at(0, 0), at(0, 1));
    select(0, 0, 0, 2);
    EXPECT_EQ(mDoc->selectionOpacity(40), 40);  // the sought value met
    caret(0, 1);
    EXPECT_EQ(mControl.selectionOpacity(), 40.0);
}

TEST_F(Queries, FontNames) {
    setText(QStringLiteral("ab"));
    mDoc->changeFont(QStringLiteral("DejaVu Sans"), at(0, 1), at(0, 2));
    select(0, 0, 0, 2);
    EXPECT_EQ(mControl.selectionFontName(), QString());
    select(0, 1, 0, 2);
    EXPECT_EQ(mControl.selectionFontName(), QStringLiteral("DejaVu Sans"));
    auto r = std::dynamic_pointer_cast<FTStyleRun>(mDoc->getParagraph(0)->items.back());
    r->mfont.clear();  // a run without a name of its own counts as Arial
    EXPECT_EQ(mControl.selectionFontName(), QStringLiteral("Arial"));
}

TEST_F(Queries, LineSpacingAtTheCaret) {
    setText(QStringLiteral("ab"));
    mDoc->getParagraph(0)->setLineSpacing(1.5);
    EXPECT_EQ(mControl.selectionLineSpacing(), 1.5);
    mDoc->getInsertionPoint()->reset();  // no caret paragraph
    EXPECT_EQ(mControl.selectionLineSpacing(), 1.0);
    EXPECT_EQ(mControl.selectionAlignment(), 0);
}

TEST_F(Queries, ColoursAndAllSame) {
    setText(QStringLiteral("ab"));
    mDoc->changeBackgroundColor(at(0, 0), at(0, 1), Colors::White);
    mDoc->changeBackgroundColor(at(0, 1), at(0, 2), Color(255, 255, 0));
    mDoc->changeTextColor(at(0, 0), at(0, 2), Color(255, 0, 0));
    select(0, 0, 0, 2);
    bool same = true;
    EXPECT_EQ(mControl.selectionBackgroundColor(same), Colors::White);
    EXPECT_FALSE(same);
    EXPECT_EQ(mControl.selectionFontColor(same), Color(255, 0, 0));
    EXPECT_TRUE(same);
    EXPECT_TRUE(mControl.selectionHasBackgroundColor(same));
    EXPECT_TRUE(same);
    caret(0, 1);
    EXPECT_EQ(mControl.selectionFontColor(same), Color(255, 0, 0));
    EXPECT_TRUE(same);

    only({picture()});
    EXPECT_EQ(mControl.selectionBackgroundColor(same), Colors::White);  // no run at the caret
    EXPECT_FALSE(same);
    EXPECT_EQ(mControl.selectionFontColor(same), Colors::Black);
    EXPECT_FALSE(same);
    select(0, 0, 0, 1);  // only the picture: nothing read
    EXPECT_EQ(mControl.selectionFontColor(same), Colors::Black);
    EXPECT_TRUE(same);
    EXPECT_FALSE(mControl.selectionHasBackgroundColor(same));
    EXPECT_TRUE(same);
    EXPECT_EQ(mControl.selectionFontName(), QString());
    EXPECT_EQ(mControl.selectionOpacity(), 0);
    EXPECT_EQ(mControl.selectionAlignment(), 1);  // the picture's paragraph
}

TEST_F(Queries, Shadow) {
    auto plain = run(QStringLiteral("a"));
    plain->changeShadow(false, Color(1, 1, 1), 1, 1, 1, 1);
    auto t = tab();
    t->changeShadow(true, Color(2, 2, 2), 5, 6, 0.5, 30);
    only({plain, t});
    select(0, 0, 0, 2);
    Color color;
    double blur = 0, offset = 0, angle = 0, opacity = 0;
    EXPECT_TRUE(mControl.selectionShadow(color, blur, offset, angle, opacity, true));
    EXPECT_EQ(color, Color(2, 2, 2));
    EXPECT_EQ(blur, 6);
    EXPECT_EQ(offset, 5);
    EXPECT_EQ(angle, 30);
    EXPECT_EQ(opacity, 0.5);
    t->editExtras().hasShadow = false;  // none has one: false, with the last item's settings
    EXPECT_FALSE(mControl.selectionShadow(color, blur, offset, angle, opacity, true));
    EXPECT_EQ(color, Color(2, 2, 2));
    plain->editExtras().hasShadow = t->editExtras().hasShadow = true;
    EXPECT_TRUE(mControl.selectionShadow(color, blur, offset, angle, opacity, false));

    auto shadowed = picture();  // a picture with an image is read like any item
    shadowed->changeShadow(true, Color(3, 3, 3), 1, 2, 0.25, 45);
    only({shadowed});
    select(0, 0, 0, 1);
    EXPECT_TRUE(mControl.selectionShadow(color, blur, offset, angle, opacity, false));
    EXPECT_EQ(color, Color(3, 3, 3));

    only({picture()});
    color = Color(9, 9, 9);
    EXPECT_FALSE(mControl.selectionShadow(color, blur, offset, angle, opacity, false));
    EXPECT_EQ(color, Color(9, 9, 9));  // no run at the caret: untouched
    select(0, 0, 0, 0);                // start equals end: the opposite of the answer, untouched
    EXPECT_TRUE(mControl.selectionShadow(color, blur, offset, angle, opacity, false));
    EXPECT_EQ(color, Color(9, 9, 9));
}
