// Drawing what changed: after typing, a caret move, a scroll or a change of the text's
// height, the display holds exactly what a whole drawing of the same state shows, while a
// keystroke draws only its paragraph's lines and the few around them; a keystroke
// replaces its paragraph's entry on the page in place.

#include "ViewSupport.h"

#include <QTest>
#include <functional>
#include <vector>

namespace {

// Mono 10: lines 11 pixels high; the display 282 x 182 beside the bars.
class ChangedLinesDraw : public ViewFixture {
protected:
    void openWith(FTInt mode, const QStringList& texts) {
        open(mode, 0.1);
        setTexts(texts);
        mControl->setFocusState(true);
        mControl->update(true, true);
    }
    // The typed text takes the style of the text it is typed into, so every line stays mono.
    static QStringList mixed(int n) {
        QStringList out;
        for (int i = 0; i < n; ++i) {
            switch (i % 6) {
            case 0: out << QStringLiteral("Line %1 gjpqy under the baseline").arg(i); break;
            case 1: out << QStringLiteral("%1 ").arg(i) + QString(70, u'w'); break;  // wraps
            case 2: out << QStringLiteral("Привет %1 мир").arg(i); break;
            case 3: out << QStringLiteral("مرحبا بالعالم %1").arg(i); break;
            case 4: out << QStringLiteral("你好世界 %1 汉字").arg(i); break;
            default: out << QString(); break;  // an empty paragraph
            }
        }
        return out;
    }
    void tick() { mControl->updateTimer->Event_Action(); }
    // The display as the changes left it, against a whole drawing of the same state.
    void expectAsAWholeDrawing(const char* step) {
        const QImage shown = mControl->getDisplayPicture().copy();
        const QRect caret = mControl->caretRect;
        mControl->draw();
        const QImage& whole = mControl->getDisplayPicture();
        ASSERT_EQ(shown.size(), whole.size()) << step;
        int differing = 0;
        QPoint firstDifference(-1, -1);
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (shown.pixel(x, y) != whole.pixel(x, y) && differing++ == 0) firstDifference = QPoint(x, y);
        EXPECT_EQ(differing, 0) << step << ": first at " << firstDifference.x() << ", " << firstDifference.y();
        EXPECT_EQ(caret, mControl->caretRect) << step;  // a blink puts the caret's pixels where they are
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(mControl, k, m);
        tick();
    }
    // Keys for plain letters, the text-input protocol for others (as an input method does).
    void type(const QString& text) {
        bool plain = true;
        for (const QChar c : text) plain = plain && c.unicode() >= 32 && c.unicode() < 127;
        if (plain) QTest::keyClicks(mControl, text);
        else mControl->insertInputText(text, nullptr);
        tick();
    }
};

struct Step {
    const char* name;
    std::function<void()> act;
};

}  // namespace

TEST_F(ChangedLinesDraw, EveryChangeLeavesTheDisplayAsAWholeDrawing) {
    for (const FTInt mode : {FTInt(1), FTInt(2)}) {
        SCOPED_TRACE(mode == 1 ? "normal view" : "edit view");
        openWith(mode, mixed(90));
        mVBar->setValue(11 * 20 + 5);  // a line cut at the top and one at the bottom
        mDoc->setInsertionPoint(24, 3, false);
        mControl->update(false, true);
        const std::vector<Step> steps = {
            {"a character typed", [&] { type(QStringLiteral("x")); }},
            {"characters typed until the paragraph wraps", [&] { for (int i = 0; i < 6; ++i) type(QString(9, u'k')); }},
            {"backspaces until it is one line again",
             [&] { for (int i = 0; i < 60; ++i) key(Qt::Key_Backspace); }},
            {"the caret moved down", [&] { key(Qt::Key_Down); }},
            {"the caret moved down into a wrapped paragraph", [&] { key(Qt::Key_Down); key(Qt::Key_Down); }},
            {"a character typed in a wrapped paragraph", [&] { type(QStringLiteral("y")); }},
            {"the caret moved up", [&] { key(Qt::Key_Up); }},
            {"typed in Arabic text", [&] { mDoc->setInsertionPoint(27, 2, false); mControl->update(); tick(); type(QStringLiteral("z")); }},
            {"typed in Chinese text", [&] { mDoc->setInsertionPoint(28, 2, false); mControl->update(); tick(); type(QStringLiteral("中")); }},
            {"a Return", [&] { key(Qt::Key_Return); }},
            {"a backspace joining two paragraphs", [&] { key(Qt::Key_Backspace); }},
            {"a selection", [&] { key(Qt::Key_Right, Qt::ShiftModifier); key(Qt::Key_Right, Qt::ShiftModifier); }},
            {"typing over the selection", [&] { type(QStringLiteral("q")); }},
            {"a wheel turn, then a character", [&] {
                 mControl->mouseWheelScroll(mHBar, mVBar, 0, 2, 4);
                 type(QStringLiteral("w"));
             }},
            {"typed in the line cut at the top", [&] {
                 mControl->vScrollTo(11 * 26 + 6);
                 mDoc->setInsertionPoint(26, 1, false);
                 mDoc->insertString(QStringLiteral("t"));
                 mControl->updateFlag = true;
                 tick();
             }},
            {"typed above the display", [&] {
                 mDoc->setInsertionPoint(2, 1, false);
                 mDoc->insertString(QStringLiteral("a"));
                 mControl->updateFlag = true;
                 tick();
             }},
            {"a caret blink", [&] {
                 mDoc->setInsertionPoint(30, 2, false);
                 mControl->update();
                 tick();
                 mControl->insertionPointTimer->Event_Action();
                 tick();
             }},
            {"the invisibles shown, then a character", [&] {
                 mControl->ShowInvisibles = mControl->ShowPilcrows = true;
                 type(QStringLiteral("v"));
             }},
            {"a paragraph grown at the display's bottom", [&] {
                 mDoc->setInsertionPoint(40, 0, false);
                 mControl->update();
                 tick();
                 for (int i = 0; i < 4; ++i) type(QString(12, u'm'));
             }},
        };
        for (const Step& s : steps) {
            s.act();
            expectAsAWholeDrawing(s.name);
        }
        mControl->ShowInvisibles = mControl->ShowPilcrows = false;
    }
}

// Regression: every keystroke drew every line of the display again.
TEST_F(ChangedLinesDraw, AKeystrokeDrawsItsParagraphAndTheLinesAroundIt) {
    openWith(2, numbered(100));
    mControl->vScrollTo(11 * 40);
    mDoc->setInsertionPoint(45, 2, false);
    mControl->update(false, true);
    const FTInt visible = mControl->getDisplayHeight() / 11;
    ASSERT_GT(visible, 12);
    FTInt drawn = mDoc->linesDrawnCount;
    type(QStringLiteral("x"));
    // The line, and those within the ink's reach above and below it.
    EXPECT_LE(mDoc->linesDrawnCount - drawn, 5);
    EXPECT_GT(mDoc->linesDrawnCount - drawn, 0);
    expectAsAWholeDrawing("a character");
    // A paragraph that grows a line moves every line below it: those are drawn, the ones
    // above are not.
    const auto paragraph = mDoc->getParagraph(45);
    while (paragraph->getLineCount() == 1) {
        ASSERT_LT(paragraph->getLength(), 100);
        drawn = mDoc->linesDrawnCount;
        type(QStringLiteral("k"));
    }
    const FTInt above = 45 - 40;
    EXPECT_LE(mDoc->linesDrawnCount - drawn, visible + 2 - above + 1);
    EXPECT_GE(mDoc->linesDrawnCount - drawn, visible - above);
    expectAsAWholeDrawing("a line more");
}

// Regression: composing the typed paragraph took its old part off the page's list, so the
// page was one short and every keystroke put all the paragraphs after it on the page again.
TEST_F(ChangedLinesDraw, AKeystrokeReplacesItsParagraphOnThePageInPlace) {
    openWith(1, numbered(300));
    mDoc->setInsertionPoint(150, 2, false);
    mControl->update(false, true);
    FTInt placed = mDoc->placedProxyCount;
    type(QStringLiteral("x"));
    EXPECT_EQ(mDoc->placedProxyCount - placed, 1);
    EXPECT_EQ(mDoc->getPage(0)->getParagraphCount(), mDoc->getParagraphCount());
    // A paragraph that grows a line: it and the ones below are placed again (from the start
    // of its block of the page's position table), not the ones above.
    const auto paragraph = mDoc->getParagraph(150);
    while (paragraph->getLineCount() == 1) {
        ASSERT_LT(paragraph->getLength(), 100);
        placed = mDoc->placedProxyCount;
        type(QStringLiteral("k"));
    }
    EXPECT_LE(mDoc->placedProxyCount - placed, 300 - 150 + FTPage::kBlockSize);
    EXPECT_EQ(mDoc->getPage(0)->getParagraphCount(), mDoc->getParagraphCount());
    // Each paragraph stands right below the one above it.
    const auto page = mDoc->getPage(0);
    for (FTInt i = 1; i < page->getParagraphCount(); ++i)
        ASSERT_EQ(page->findParagraphPosition(i),
                  page->findParagraphPosition(i - 1) + page->getParagraph(i - 1)->getHeight(i - 1 != 0, 1.0))
            << i;
    for (FTInt i = 0; i < page->getParagraphCount(); ++i)
        ASSERT_EQ(page->getParagraph(i)->getParent(), mDoc->getParagraph(i)) << i;
}

// A paragraph of thousands of wrapped lines, typed into with the display in its middle:
// only the lines in view are drawn, and they are what a whole drawing shows.
TEST_F(ChangedLinesDraw, TypingInAHugeParagraphDrawsTheLinesInView) {
    openWith(2, {QStringLiteral("Before"), QString(20000, u'x') + QStringLiteral(" end"), QStringLiteral("After")});
    const FTInt lines = mDoc->getParagraph(1)->getLineCount();
    ASSERT_GT(lines, 300);
    mControl->vScrollTo(11 * (lines / 2));
    mDoc->setInsertionPoint(1, 45 * (lines / 2) + 3, false);
    mControl->update(false, true);
    const FTInt visible = mControl->getDisplayHeight() / 11 + 2;
    for (const QString& text : {QStringLiteral("a"), QStringLiteral("b\u0000c"), QStringLiteral("ع")}) {
        const FTInt drawn = mDoc->linesDrawnCount;
        type(text);
        EXPECT_LE(mDoc->linesDrawnCount - drawn, visible);
        expectAsAWholeDrawing(qPrintable(QStringLiteral("typed in the middle: ") + text));
    }
}
