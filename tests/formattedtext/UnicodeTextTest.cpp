// Text the editor takes in and walks through: what prepareText lets in, grapheme clusters
// under the caret, and right-to-left runs.

#include "FTTestSupport.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTUtilities.h"

#include <QTextLayout>
#include <algorithm>
#include <set>

namespace {

QString u16(std::initializer_list<char16_t> units) {
    QString s;
    for (char16_t u : units) s.append(QChar(u));
    return s;
}

}  // namespace

// ---- prepareText ----------------------------------------------------------------------------

TEST(PrepareTextTest, DropsWhatNoFormatCanHold) {
    struct Case {
        const char* name;
        QString in;
        QString out;
    };
    const QString thumbsUp = QString::fromUcs4(U"\U0001F44D");
    // A surrogate counts as real only as a high unit directly followed by a low one, so the pair
    // in the wrong order loses both halves. U+1FFFE is itself stored as a valid pair, D83F DFFE,
    // so it has to be recognised by its code point and both units dropped. The neighbours row
    // guards the edges of the range FDD0 to FDEF against dropping one too many. In the last row
    // "\r\n" becomes "\r", the control 01 goes and the tab stays.
    const Case cases[] = {
        {"lone high surrogate", u16({u'a', 0xD83D, u'b'}), QStringLiteral("ab")},
        {"lone low surrogate", u16({u'a', 0xDC4D, u'b'}), QStringLiteral("ab")},
        {"pair in the wrong order", u16({0xDC4D, 0xD83D}), QString()},
        {"high surrogate at the end", u16({u'x', 0xD83D}), QStringLiteral("x")},
        {"U+FFFE and U+FFFF", u16({u'a', 0xFFFE, 0xFFFF, u'b'}), QStringLiteral("ab")},
        {"U+FDD0 and U+FDEF", u16({0xFDD0, u'a', 0xFDEF}), QStringLiteral("a")},
        {"U+1FFFE", QString::fromUcs4(U"a\U0001FFFEb"), QStringLiteral("ab")},
        {"U+10FFFF", QString::fromUcs4(U"\U0010FFFFz"), QStringLiteral("z")},
        {"neighbours of the noncharacters stay", u16({0xFDCF, 0xFDF0, 0xFFFD, 0xE000}),
         u16({0xFDCF, 0xFDF0, 0xFFFD, 0xE000})},
        {"a real pair stays", QStringLiteral("a") + thumbsUp, QStringLiteral("a") + thumbsUp},
        {"line ends and controls as before", QStringLiteral("a\r\nb\x01\td"), QStringLiteral("a\rb\td")},
    };
    for (const auto& c : cases) EXPECT_EQ(FTUtilities::prepareText(c.in), c.out) << c.name;
}

// The same filter seen through the document. D800, FFFF, DFFF and U+2FFFF are dropped, which
// leaves "ok", the paragraph break and one emoji.
TEST_F(DocFixture, InsertedTextSurvivesAnEncodingRoundTrip) {
    mDoc->insertString(u16({u'o', 0xD800, u'k', 0xFFFF, u'\r', 0xDFFF}) + QString::fromUcs4(U"\U0002FFFF\U0001F600"));
    const QString text = mDoc->getText(at(0, 0), at(1, mDoc->getParagraph(1)->getLength()));
    EXPECT_EQ(text, QStringLiteral("ok\r") + QString::fromUcs4(U"\U0001F600"));
    // toUtf8() cannot encode a lone surrogate and writes a replacement for it, so the text comes
    // back equal only if none got in.
    EXPECT_EQ(QString::fromUtf8(text.toUtf8()), text);
}

// ---- grapheme clusters ------------------------------------------------------------------------

namespace {

// The numbers beside these strings are code points, the unit in which the document counts offsets.
// The thumb is 4 UTF-16 units in the QString but moves the caret offset by 2.
const QString kThumbsUp = QString::fromUcs4(U"\U0001F44D\U0001F3FD");       // 2 code points
const QString kFlag = QString::fromUcs4(U"\U0001F1EB\U0001F1F7");           // 2
const QString kFamily = QString::fromUcs4(U"\U0001F469\u200D\U0001F469\u200D\U0001F467");  // 5
const QString kMarked = QStringLiteral("e\u0301\u0302");                    // 3
const QString kArabic = QStringLiteral("\u0645\u0631\u062D\u0628\u0627");   // 5, right to left

struct ClusterCase {
    const char* name;
    QString text;
    std::vector<FTInt> stops;  // every caret stop of the one paragraph, 0 and the length included
};

// The stops follow from the lengths: "x" ends at 1, the family's 5 code points run from 1 to 6,
// and "y" ends at 7, which gives 0, 1, 6, 7. Two flags in a row are four regional indicators that
// must split in pairs, hence 0, 2, 4. In the Arabic word each letter is a cluster, so each offset
// is a stop.
std::vector<ClusterCase> clusterCases() {
    return {
        {"emoji with a skin tone", QStringLiteral("a") + kThumbsUp + QStringLiteral("b"), {0, 1, 3, 4}},
        {"flag", kFlag + kFlag, {0, 2, 4}},
        {"family joined by ZWJ", QStringLiteral("x") + kFamily + QStringLiteral("y"), {0, 1, 6, 7}},
        {"letter with two marks", QStringLiteral("c") + kMarked + QStringLiteral("d"), {0, 1, 4, 5}},
        {"Arabic word", kArabic, {0, 1, 2, 3, 4, 5}},
        {"plain text", QStringLiteral("ab c"), {0, 1, 2, 3, 4}},
    };
}

}  // namespace

TEST_F(DocFixture, CaretMovesStopOnlyBetweenClusters) {
    for (const auto& c : clusterCases()) {
        setText(c.text);
        const FTInt length = mDoc->getParagraph(0)->getLength();
        // From the line's left end, Right visits every stop once (on the Arabic line from
        // its logical end at the left to its start at the right), then stays.
        const auto seen = mDoc->getParagraph(0)->getLine(0)->getCaretStops(1.0);
        // The leftmost stop is not offset 0 on the Arabic line but 5, so the start is taken from
        // the line itself.
        moveCaret(0, seen.front().count);
        std::vector<FTInt> visited{caretAt().second};
        // There are at most length + 1 stops, so length + 2 presses go past the last one and show
        // that the caret stays there. A press that leaves the offset unchanged is not recorded.
        for (FTInt i = 0; i < length + 2; ++i) {
            mDoc->moveInsertionPoint(1, true);
            if (caretAt().second != visited.back()) visited.push_back(caretAt().second);
        }
        // On the Arabic line the offsets come in falling order, while the expected stops are
        // listed in rising order.
        std::sort(visited.begin(), visited.end());
        EXPECT_EQ(visited, c.stops) << c.name;
        // Offsets inside a cluster are asked about as well: for two flags, 1 and 3 must be refused
        // while 0, 2 and 4 are accepted.
        for (FTInt k = 0; k <= length; ++k)
            EXPECT_EQ(mDoc->getParagraph(0)->isCaretOffset(k),
                      std::find(c.stops.begin(), c.stops.end(), k) != c.stops.end())
                << c.name << " at " << k;
    }
}

TEST_F(DocFixture, ClicksLandBetweenClusters) {
    for (const auto& c : clusterCases()) {
        setText(c.text);
        const auto line = mDoc->getParagraph(0)->getLine(0);
        const double width = line->getWidth(1.0);
        // The sweep begins 4 units left of the line, where a click must still give a valid stop,
        // and goes on in half steps to just before the right end.
        for (double x = -4; x < width - 1; x += 0.5) {
            const FTInt count = line->findOffset(x, 1.0);
            EXPECT_TRUE(std::find(c.stops.begin(), c.stops.end(), count) != c.stops.end())
                << c.name << " at x " << x << " gave " << count;
        }
    }
}

// The text is 1 + 2 + 3 + 2 = 8 code points. Backspace at 3 takes the thumb and leaves the caret
// at 1, Delete there takes the letter with both marks, and the last Backspace at 3 takes the flag.
// No paragraphs are joined, so the second argument plays no part in the checks.
TEST_F(DocFixture, BackspaceAndDeleteTakeAWholeCluster) {
    std::shared_ptr<FTParagraph> removed;
    setText(QStringLiteral("a") + kThumbsUp + kMarked + kFlag);
    moveCaret(0, 3);  // after the thumb
    mDoc->deleteCharacter(false, removed);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("a") + kMarked + kFlag});
    EXPECT_EQ(caretAt(), At(0, 1));
    mDoc->deleteCharacter(true, removed);  // the letter and both its marks
    EXPECT_EQ(texts(), QStringList{QStringLiteral("a") + kFlag});
    moveCaret(0, 3);
    mDoc->deleteCharacter(false, removed);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("a")});
    EXPECT_EQ(caretAt(), At(0, 1));
}

TEST_F(DocFixture, ShiftStepsSelectWholeClusters) {
    setText(QStringLiteral("a") + kThumbsUp + kFlag);
    moveCaret(0, 1);
    mDoc->anchor = FTDocument::AnchorTag::none;
    // With the thumb at 1 to 3 and the flag at 3 to 5, each step moves the end of the selection by
    // 2 offsets, forward and back.
    mDoc->addToSelection(1);
    EXPECT_EQ(selection(), (Sel{0, 1, 0, 3}));
    mDoc->addToSelection(1);
    EXPECT_EQ(selection(), (Sel{0, 1, 0, 5}));
    mDoc->addToSelection(-1);
    EXPECT_EQ(selection(), (Sel{0, 1, 0, 3}));
    mDoc->addToSelection(-1);  // the whole selection used up: a caret where it began
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(caretAt(), At(0, 1));
}

// ---- right-to-left runs ---------------------------------------------------------------------------

namespace {

// Where Qt puts the caret for each boundary of a text drawn in a left-to-right paragraph.
std::vector<double> qtCaretPlaces(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    // The direction is fixed because by default Qt takes it from the text, and a line beginning
    // with Arabic would then be laid out from the right.
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // One column more than the text has characters keeps it all on a single line, so every
    // boundary can be asked of this one line.
    line.setNumColumns(int(text.size()) + 1);
    layout.endLayout();
    std::vector<double> out;
    // cursorToX() takes UTF-16 positions. They equal the document's offsets only while each
    // character is a single unit, which holds for the Latin and Arabic text used here but would
    // not for emoji. The result has one place more than the text has characters.
    for (int i = 0; i <= text.size(); ++i) out.push_back(line.cursorToX(i));
    return out;
}

}  // namespace

TEST_F(DocFixture, TheCaretInArabicStandsWhereQtDrawsTheBoundary) {
    const QString text = QStringLiteral("Hi ") + kArabic + QStringLiteral(" ok");
    setText(text);
    const auto p = mDoc->getParagraph(0);
    // The font has to be the one the document gives its text, or the places would differ by more
    // than the tolerance of 0.01.
    const auto places = qtCaretPlaces(text, FTUtilities::makeFont(QStringLiteral("Arial"), 12, false, false));
    for (FTInt k = 0; k <= p->getLength(); ++k)
        EXPECT_NEAR(p->getLine(0)->getCaretX(k, 1.0), places[size_t(k)], 0.01) << k;
    // A click on the middle of a letter puts the caret beside that letter (the letters
    // inside the word: at its edges Qt's boundaries stand against the Latin text).
    const auto line = p->getLine(0);
    // The word covers offsets 3 to 8, so its letters start at 3, 4, 5, 6 and 7. The loop takes the
    // middle three and leaves out the two at the edges.
    for (FTInt k = 4; k < 7; ++k) {
        // The mean works in both directions; inside the word the place of k + 1 lies to the left
        // of the place of k.
        const double middle = (places[size_t(k)] + places[size_t(k + 1)]) / 2.0;
        const FTInt count = line->findOffset(middle, 1.0);
        EXPECT_TRUE(count == k || count == k + 1) << "letter " << k << " gave " << count;
    }
}

TEST_F(DocFixture, RightAndLeftGoAsTheLineIsSeen) {
    // A left-to-right run, a right-to-left run in bold, and a mixed run.
    setText(QStringLiteral("Hi ") + kArabic + QStringLiteral(" and ") + kArabic + QStringLiteral(" ok"));
    const auto p = mDoc->getParagraph(0);
    p->changeStyle(4, 8, 1, true);
    mDoc->compose();
    const auto caretX = [&] {
        const auto c = mDoc->getInsertionOffset();
        return p->getLine(0)->getCaretX(c->offset, 1.0);
    };
    // From the line's left end to its right end, and back.
    const auto stops = p->getLine(0)->getCaretStops(1.0);
    // This text has no cluster longer than one code point, so its 21 characters must give 22
    // stops.
    ASSERT_EQ(stops.size(), size_t(p->getLength() + 1));
    mDoc->setInsertionPoint(0, stops.front().count, false);
    double x = caretX();
    // The offsets jump and run backwards inside the Arabic words, so the order is checked against
    // the line's stops, while x must grow with every press. The way back expects the same stops in
    // reverse, with x falling.
    for (size_t i = 1; i < stops.size(); ++i) {
        mDoc->moveInsertionPoint(1, true);
        EXPECT_EQ(caretAt().second, stops[i].count) << i;
        EXPECT_GT(caretX(), x) << i;
        x = caretX();
    }
    for (size_t i = stops.size() - 1; i > 0; --i) {
        mDoc->moveInsertionPoint(-1, true);
        EXPECT_EQ(caretAt().second, stops[i - 1].count) << i;
        EXPECT_LT(caretX(), x) << i;
        x = caretX();
    }
}

TEST_F(DocFixture, ArabicIsDrawnWithinItsCaretPlaces) {
    setText(kArabic);
    const auto line = mDoc->getParagraph(0)->getLine(0);
    // The word reads from the right, so offset 0 stands at its right end and offset 5 at its left.
    const double right = line->getCaretX(0, 1.0), left = line->getCaretX(5, 1.0);
    EXPECT_GT(right, left + 20);
    QImage img = canvas(300, 60);
    {
        // The text is drawn from x = 10, which is why 10 is added to the caret places below. The
        // graphics object is destroyed at the end of this block, before the pixels are read.
        FTGraphics g(img);
        line->drawForegrounds(g, 0, 10, 40, 0, 300, true, 1.0);
    }
    // The starting values lie outside the 300-pixel image on opposite sides. If nothing is drawn,
    // the spread stays at -1001 and the last check fails.
    int inkLeft = 1000, inkRight = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y).lightness() < 160) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    // One pixel is allowed on each side for the rounding of the places and for soft glyph edges.
    EXPECT_GE(inkLeft, 10 + int(left) - 1);
    EXPECT_LE(inkRight, 10 + int(right) + 1);
    // The ink must also cover more than half of the word's width, so a single letter or stray dot
    // inside the limits is not enough.
    EXPECT_GT(inkRight - inkLeft, int(right - left) / 2);
}

TEST_F(DocFixture, SelectedArabicLettersAreHighlightedWhereTheyStand) {
    // Letters 2 and 3 of the word, alone in a run and inside Latin text.
    for (const QString& before : {QString(), QStringLiteral("Hi ")}) {
        setText(before + kArabic + (before.isEmpty() ? QString() : QStringLiteral(" ok")));
        const FTInt k = FTInt(before.size());
        // The second and third letters lie between offsets k + 1 and k + 3: 1 to 3 when the word
        // stands alone, 4 to 6 after "Hi ".
        select(0, k + 1, 0, k + 3);
        mControl.resizeDisplay(400, 200);
        mControl.update(true, true);
        const auto line = mDoc->getParagraph(0)->getLine(0);
        FTInt x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(line->getSelectionDimensions(x, y, w, h));
        // a is the place where the selection starts in the text, yet it is the right edge on
        // screen. The smaller of the two therefore gives the left side of the highlight, and the
        // absolute difference its width.
        const double a = line->getCaretX(k + 1, 1.0), b = line->getCaretX(k + 3, 1.0);
        EXPECT_NEAR(double(x), double(line->getXPos()) + std::min(a, b), 1.0) << before.toStdString();
        EXPECT_NEAR(double(w), std::abs(a - b) + 1.0, 1.0) << before.toStdString();
    }
}
