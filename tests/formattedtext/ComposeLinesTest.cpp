// Line breaking and composed lines: where lines break for each alignment, line types,
// items that cannot be split, recomposition from the edited line, and the line record's
// own measuring and trimming. Text is Liberation Mono at 10 (6 units a character).

#include "LayoutSupport.h"

#include "formattedtext/FTMarker.h"

#include <algorithm>
#include <functional>

namespace {

class Compose : public LayoutFixture {};

std::shared_ptr<FTStyleRun> colored(std::shared_ptr<FTStyleRun> r, const Color& c) {
    r->textColor = c;
    return r;
}

}  // namespace

// ---- where lines break --------------------------------------------------------------------------

TEST_F(Compose, BreaksByAlignment) {
    struct Case {
        QString text;
        FTInt alignment;
        double widthInChars;
        QStringList lines;
    };
    const Case cases[] = {
        // Left and centre keep the break space at the end of the first line.
        {QStringLiteral("aaaa bbbb"), 1, 7, {QStringLiteral("aaaa "), QStringLiteral("bbbb")}},
        {QStringLiteral("aaaa bbbb"), 2, 7, {QStringLiteral("aaaa "), QStringLiteral("bbbb")}},
        // Right ends the line on the word; the next line begins with the space.
        {QStringLiteral("aaaa bbbb"), 3, 7, {QStringLiteral("aaaa"), QStringLiteral(" bbbb")}},
        // Several spaces all stay on the first line.
        {QStringLiteral("aaaa   bbbb"), 1, 7, {QStringLiteral("aaaa   "), QStringLiteral("bbbb")}},
        // Exactly as wide as the line: one line.
        {QStringLiteral("aaaa bbbb"), 1, 9, {QStringLiteral("aaaa bbbb")}},
        // A word wider than the line breaks where the width runs out.
        {QStringLiteral("aaaaaaaaaa"), 1, 4, {QStringLiteral("aaaa"), QStringLiteral("aaaa"), QStringLiteral("aa")}},
        // A character wider than the line makes a line by itself.
        {QStringLiteral("abc"), 1, 0.5, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        // A line reaching the paragraph's end keeps its trailing spaces.
        {QStringLiteral("aaaa bb   "), 2, 7, {QStringLiteral("aaaa bb   ")}},
        {QStringLiteral("aaaa bb   "), 3, 7, {QStringLiteral("aaaa bb   ")}},
    };
    for (const auto& c : cases) {
        setTextWidth(c.widthInChars * kCharWidth);
        setTexts({c.text});
        para(0)->setAlignment(c.alignment);
        mDoc->compose();
        EXPECT_EQ(lineTexts(0), c.lines) << c.text.toStdString() << " alignment " << c.alignment;
        // Lines cover the paragraph without gap: each starts where the previous ended.
        FTInt next = 1;
        for (const auto& line : para(0)->lines()) {
            EXPECT_EQ(line->getParagraphOffset(), next);
            EXPECT_DOUBLE_EQ(line->getWidth(1.0), kCharWidth * double(line->getLength()));
            next += line->getLength();
        }
    }
}

TEST_F(Compose, LineTypesAndTheEmptyParagraph) {
    setTextWidth(5 * kCharWidth);
    setTexts({QString(), QStringLiteral("aaaa"), QStringLiteral("aaaa bbbb"), QStringLiteral("aaaa bbbb cccc")});
    const auto empty = para(0)->getLine(0);
    ASSERT_EQ(para(0)->getLineCount(), 1);
    EXPECT_EQ(empty->getParagraphOffset(), 0);
    EXPECT_EQ(empty->getLength(), 0);
    EXPECT_EQ(lineTypes(0), (std::vector<FTInt>{4}));
    EXPECT_EQ(lineTypes(1), (std::vector<FTInt>{4}));
    EXPECT_EQ(lineTypes(2), (std::vector<FTInt>{1, 3}));
    EXPECT_EQ(lineTypes(3), (std::vector<FTInt>{1, 2, 3}));
    // The first and last lines carry the paragraph's spacing.
    para(3)->setBeforeSpace(0.25);
    para(3)->setAfterSpace(0.5);
    mDoc->compose();
    EXPECT_DOUBLE_EQ(para(3)->getLine(0)->getBeforeSpace(), 0.25);
    EXPECT_DOUBLE_EQ(para(3)->getLine(1)->getBeforeSpace(), 0.0);
    EXPECT_DOUBLE_EQ(para(3)->getLine(2)->getAfterSpace(), 0.5);
}

TEST_F(Compose, ItemsThatCannotBeSplit) {
    setTextWidth(36);
    // Whole items adding up exactly to the width: the last of them ends the line whole.
    setParagraphs({{colored(mono(QStringLiteral("aaa")), Color(200, 0, 0)), mono(QStringLiteral("bbb")),
                    colored(mono(QStringLiteral("cc")), Color(0, 0, 200))}});
    EXPECT_EQ(lineTexts(0), (QStringList{QStringLiteral("aaabbb"), QStringLiteral("cc")}));

    // A tab crossing the width stays on its line (default stops every 0.5 inch).
    setTextWidth(54);
    setParagraphs({{mono(QStringLiteral("aaaaaaaa")), tab(), mono(QStringLiteral("b"))}});
    EXPECT_EQ(lineTexts(0), (QStringList{QStringLiteral("aaaaaaaa\t"), QStringLiteral("b")}));

    // A picture crossing the width after other items starts the next line; one wider than
    // the line at its start is a line of its own.
    setTextWidth(60);
    setParagraphs({{mono(QStringLiteral("ab")), picture(100, 20), mono(QStringLiteral("cd"))}});
    EXPECT_EQ(lineTexts(0), (QStringList{QStringLiteral("ab"), QStringLiteral(" "), QStringLiteral("cd")}));
    EXPECT_EQ(para(0)->getLine(1)->getItem(0), para(0)->getItem(1));  // shared, not copied
}

TEST_F(Compose, SingleLineViewKeepsOneLine) {
    setTextWidth(5 * kCharWidth);
    setTexts({QStringLiteral("aaaa bbbb cccc")});
    ASSERT_EQ(para(0)->getLineCount(), 3);
    mControl.Mode = 3;
    para(0)->makeDirty();
    mDoc->compose();
    EXPECT_EQ(lineTexts(0), (QStringList{QStringLiteral("aaaa bbbb cccc")}));
    EXPECT_EQ(lineTypes(0), (std::vector<FTInt>{4}));
}

TEST_F(Compose, NoWidthStillLaysOutEveryCharacter) {
    // Margins leaving no room (or less than none): lines of one character, never none.
    for (const double textWidth : {0.0, -30.0}) {
        mDoc->setPageSize(2.0, 11.0);
        mDoc->setMargins(1.0 - textWidth / 144.0, 1.0 - textWidth / 144.0, 1.0, 1.0);
        setTexts({QStringLiteral("abc"), QString()});
        EXPECT_EQ(lineTexts(0), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        EXPECT_EQ(para(1)->getLineCount(), 1);
    }
    // A first-line indent wider than the text: the first line still takes a character.
    mDoc->setMargins(1.0, 1.0, 1.0, 1.0);
    setTextWidth(60);
    setTexts({QStringLiteral("abcdefghij")});
    para(0)->setFirstIndent(2.0);
    mDoc->compose();
    EXPECT_EQ(lineTexts(0), (QStringList{QStringLiteral("a"), QStringLiteral("bcdefghij")}));
}

// ---- recomposition ----------------------------------------------------------------------------------

TEST_F(Compose, AnInsertionKeepsTheLinesBeforeTheEditedOne) {
    setTextWidth(5 * kCharWidth);
    setTexts({QStringLiteral("aaaa bbbb cccc dddd eeee")});
    ASSERT_EQ(para(0)->getLineCount(), 5);
    const auto before = para(0)->lines();
    const auto insertAt = [&](FTInt offset) {
        mDoc->setInsertionPoint(0, offset, false);
        mDoc->insertString(QStringLiteral("x"));
    };
    insertAt(16);  // in line 3
    mDoc->compose();
    EXPECT_EQ(para(0)->getLine(0), before[0]);
    EXPECT_EQ(para(0)->getLine(1), before[1]);
    EXPECT_NE(para(0)->getLine(2), before[2]);
    EXPECT_EQ(lineTexts(0), (QStringList{QStringLiteral("aaaa "), QStringLiteral("bbbb "), QStringLiteral("cccc "),
                                         QStringLiteral("dxddd "), QStringLiteral("eeee")}));

    // In the second line: the lines from the one before it are new up to the first line of
    // the unchanged end, which begins inside the run typed into (the whole text is one run):
    // that line and the ones after it are kept, moved by the character.
    const auto second = para(0)->lines();
    insertAt(6);
    mDoc->compose();
    EXPECT_NE(para(0)->getLine(0), second[0]);
    EXPECT_NE(para(0)->getLine(1), second[1]);
    for (size_t i = 2; i < second.size(); ++i) EXPECT_EQ(para(0)->getLine(FTInt(i)), second[i]);
    EXPECT_EQ(lineTexts(0), (QStringList{QStringLiteral("aaaa "), QStringLiteral("bxbbb "), QStringLiteral("cccc "),
                                         QStringLiteral("dxddd "), QStringLiteral("eeee")}));

    // Two changes before a composition: the lines are all laid out again, so an earlier
    // change is never hidden behind kept lines.
    const auto third = para(0)->lines();
    insertAt(1);
    insertAt(20);
    mDoc->compose();
    EXPECT_NE(para(0)->getLine(0), third[0]);
    EXPECT_EQ(lineTexts(0).join(QString()), QStringLiteral("axaaa bxbbb cccc dxdxdd eeee"));
}

// ---- what lines hold ---------------------------------------------------------------------------------

namespace {

// Runs "aaaa ", "bbbb ", ... in two alternating colours (so that none joins its neighbour).
std::vector<std::shared_ptr<FTObject>> stripes(const QStringList& texts,
                                               const std::function<std::shared_ptr<FTStyleRun>(const QString&)>& mono) {
    std::vector<std::shared_ptr<FTObject>> out;
    for (int i = 0; i < texts.size(); ++i)
        out.push_back(colored(mono(texts[i]), i % 2 ? Color(0xC0, 0, 0) : Color(0, 0, 0xC0)));
    return out;
}

// Whether the line holds at k the paragraph's own item at index (not a copy).
bool holdsOwn(const FTLine& line, FTInt k, const FTParagraph& p, FTInt index) {
    return line.items[size_t(k)] == p.items[size_t(index)] && !line.items[size_t(k)]->lineCopy;
}

}  // namespace

TEST_F(Compose, LinesHoldTheParagraphsOwnRunsTakenWholeAndCopiesOfParts) {
    const QStringList texts = {QStringLiteral("aaaa "), QStringLiteral("bbbb "), QStringLiteral("cccc "),
                               QStringLiteral("dddd "), QStringLiteral("eeee")};
    const auto make = [this](const QString& t) { return mono(t); };
    setTextWidth(5 * kCharWidth);
    setParagraphs({stripes(texts, make)});
    const auto p = para(0);
    ASSERT_EQ(p->getLineCount(), 5);
    for (FTInt i = 0; i < 5; ++i) {
        const auto line = p->getLine(i);
        ASSERT_EQ(line->getItemCount(), 1) << i;
        EXPECT_TRUE(holdsOwn(*line, 0, *p, i)) << "line " << i;
    }
    // Lines of three characters cut the runs: the lines hold copies of the parts, and the
    // paragraph's runs keep their whole texts.
    setTextWidth(3 * kCharWidth);
    mDoc->markAllParagraphsDirty();
    mDoc->compose();
    ASSERT_GT(p->getLineCount(), 5);
    for (const auto& line : p->lines())
        for (const auto& item : line->items)
            if (item->getLength() < 4) {
                EXPECT_TRUE(item->lineCopy) << item->getText(false).toStdString();
            }
    for (FTInt i = 0; i < 5; ++i) EXPECT_EQ(p->getItem(i)->getText(false), texts[i]);
    EXPECT_EQ(lineTexts(0).join(QString()), texts.join(QString()));
}

TEST_F(Compose, TrimmingALinesEdgeChangesACopyNotTheParagraphsRun) {
    // An underlined run ending in spaces ends the line: its spaces lose the underline on the
    // line alone.
    setTextWidth(10 * kCharWidth);
    auto plain = mono(QStringLiteral("ab"));
    auto underlined = mono(QStringLiteral("cd  "));
    underlined->underline = true;
    setParagraphs({{plain, underlined}});
    const auto p = para(0);
    ASSERT_EQ(p->getLineCount(), 1);
    EXPECT_EQ(underlined->getText(false), QStringLiteral("cd  "));
    EXPECT_TRUE(underlined->underline);
    const auto line = p->getLine(0);
    ASSERT_EQ(line->getItemCount(), 3);
    EXPECT_EQ(line->getItem(0), std::static_pointer_cast<FTObject>(plain));
    EXPECT_EQ(line->getItem(1)->getText(false), QStringLiteral("cd"));
    EXPECT_TRUE(line->getItem(1)->underline);
    EXPECT_EQ(line->getItem(2)->getText(false), QStringLiteral("  "));
    EXPECT_FALSE(line->getItem(2)->underline);
    EXPECT_TRUE(line->getItem(1)->lineCopy && line->getItem(2)->lineCopy);
}

TEST_F(Compose, KeptLinesHoldTheRunsTheParagraphHoldsNow) {
    const QStringList texts = {QStringLiteral("aaaa "), QStringLiteral("bbbb "), QStringLiteral("cccc "),
                               QStringLiteral("dddd "), QStringLiteral("eeee")};
    const auto make = [this](const QString& t) { return mono(t); };
    setTextWidth(5 * kCharWidth);
    setParagraphs({stripes(texts, make)});
    const auto p = para(0);
    ASSERT_EQ(p->getLineCount(), 5);
    const auto before = p->lines();
    // A key in the fourth line: the last line is kept, still holding the paragraph's run.
    mDoc->setInsertionPoint(0, 16, false);
    mDoc->insertString(QStringLiteral("x"));
    mDoc->compose();
    EXPECT_EQ(p->getLine(p->getLineCount() - 1), before[4]);
    EXPECT_TRUE(holdsOwn(*p->getLine(p->getLineCount() - 1), 0, *p, p->getItemCount() - 1));
    // The last run exchanged behind the hint's back for one of another look: a key in the
    // first line keeps no line that still holds the run that went.
    const auto last = p->getItemCount() - 1;
    auto other = std::static_pointer_cast<FTStyleRun>(p->items[size_t(last)]->clone());
    other->textColor = Color(0, 0x80, 0);
    other->setParagraph(p);
    p->items[size_t(last)] = other;
    p->updatePositions(true);
    mDoc->setInsertionPoint(0, 1, false);
    mDoc->insertString(QStringLiteral("y"));
    mDoc->compose();
    const auto end = p->getLine(p->getLineCount() - 1);
    ASSERT_EQ(end->getItemCount(), 1);
    EXPECT_EQ(end->getItem(0), std::static_pointer_cast<FTObject>(other));
    EXPECT_EQ(end->getItem(0)->textColor, Color(0, 0x80, 0));
    for (const auto& line : p->lines())
        for (const auto& item : line->items)
            if (!item->lineCopy) {
                EXPECT_NE(std::find(p->items.begin(), p->items.end(), item), p->items.end())
                    << item->getText(false).toStdString();
            }
}

TEST_F(Compose, CleanParagraphsAreLeftAlone) {
    setTexts({QStringLiteral("abc")});
    const auto line = para(0)->getLine(0);
    para(0)->setComposeLinesHint(1);
    para(0)->composeLines();
    EXPECT_EQ(para(0)->getLine(0), line);
}

// ---- lines and offsets ------------------------------------------------------------------------------

TEST_F(Compose, FindingTheLineOfAnOffset) {
    setTexts({QStringLiteral("abcdefghijk")});
    para(0)->layoutLines({6, 5});
    struct Case {
        FTInt first, offset;
        bool bias;
        FTInt line, inLine;
    };
    const Case cases[] = {
        {0, 6, false, 0, 6}, {0, 6, true, 1, 6},  {0, 7, false, 1, 1},  {0, 0, false, 0, 0},
        {0, 11, true, 1, 5}, {0, 20, false, 1, 5}, {1, 2, false, 1, 5},
    };
    for (const auto& c : cases) {
        FTInt line = -1, inLine = -1;
        para(0)->findLine(c.first, c.offset, c.bias, line, inLine);
        EXPECT_EQ(line, c.line) << c.offset << " " << c.bias;
        EXPECT_EQ(inLine, c.inLine) << c.offset << " " << c.bias;
    }
    EXPECT_EQ(para(0)->getLine(-1), nullptr);
    EXPECT_EQ(para(0)->getLine(2), nullptr);
    EXPECT_EQ(para(0)->getLineLength(1, 0), 0);
    EXPECT_EQ(para(0)->getCaretOffset(3, false), 18);
    EXPECT_TRUE(para(0)->hasLineId(para(0)->getLine(0)->getId()));
    EXPECT_FALSE(para(0)->hasLineId(para(0)->getLine(1)->getId()));

    auto bare = FTParagraph::create(&mControl, 5, 0);
    bare->editLines().clear();
    FTInt line = -1, inLine = -1;
    bare->findLine(0, 3, false, line, inLine);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(inLine, 0);
}

TEST_F(Compose, CaretPlaceFollowsAlignmentAndIndent) {
    setTextWidth(300);
    setTexts({QStringLiteral("aaaaaaaaaa bbbbbbbbbbbbbbbb")});
    para(0)->layoutLines({11, 16});
    const double firstWidth = para(0)->getLine(0)->getWidth(1.0), secondWidth = para(0)->getLine(1)->getWidth(1.0);
    struct Case {
        FTInt alignment;
        double indent;
        FTInt offset;
        double x;
    };
    const Case cases[] = {
        {1, 0.5, 3, 36 + 18},                               // first line: the indent
        {1, 0.5, 14, 18},                                   // later lines: none
        {2, 0.0, 14, (300 - secondWidth) / 2 + 18},          // centred
        {2, 0.5, 3, 36 + (300 - 36 - firstWidth) / 2 + 18},  // centred after the indent
        {3, 0.5, 14, 300 - secondWidth + 18},                // right: no indent
    };
    for (const auto& c : cases) {
        para(0)->pa.edit().alignment = c.alignment;
        para(0)->pa.edit().firstIndent = c.indent;
        mDoc->setInsertionPoint(0, c.offset, false);
        double x = 0, y = 0, ascent = 0, descent = 0;
        para(0)->getInsertionPoint(0, *mDoc->getInsertionPoint(), x, y, ascent, descent);
        EXPECT_DOUBLE_EQ(x, c.x) << c.alignment << " " << c.offset;
        EXPECT_EQ(ascent, kMonoAscent);
        EXPECT_EQ(descent, kMonoHeight - kMonoAscent);
    }
}

TEST_F(Compose, DumpOfTheLines) {
    setTexts({QString(), QString(), QString(), QStringLiteral("ab")});
    const QStringList text = para(3)->dumpLines().split(QLatin1Char('\n'));
    const QString rule(39, QLatin1Char('-')), shortRule(16, QLatin1Char('-'));
    ASSERT_GE(text.size(), 10);
    EXPECT_EQ(text.mid(0, 9), (QStringList{rule, QStringLiteral("Paragraph index: 3"), rule, QString(), shortRule,
                                           QStringLiteral("Line index: 0"), shortRule, QString(),
                                           QStringLiteral("Paragraph offset: 1")}));
    EXPECT_EQ(text.last(), QString());
}

// ---- the line record -------------------------------------------------------------------------------

TEST_F(Compose, LineRecordMeasures) {
    auto p = paragraphOf({});
    FTLine line(&mControl, p, 3, 1.5);
    EXPECT_EQ(line.getItemCount(), 1);
    EXPECT_EQ(line.getLength(), 0);
    EXPECT_EQ(line.getLineType(), 2);
    auto five = mono(QStringLiteral("abcde"));
    line.addObject(five);
    EXPECT_EQ(line.getItemCount(), 1);
    EXPECT_EQ(line.getLength(), 5);
    EXPECT_EQ(five->getStartPosition(), 3);
    auto tall = block(10, 12);
    line.addObject(tall);
    EXPECT_EQ(tall->getStartPosition(), 8);
    EXPECT_DOUBLE_EQ(line.getHeight(1.0), 18.0);  // 12 x 1.5
    EXPECT_DOUBLE_EQ(line.getDescent(1.0), 18.0 - line.getAscent(1.0));
    line.setLineType(4, 0.25, 0.5);
    EXPECT_DOUBLE_EQ(line.getLineHeight(false, 2.0), line.getHeight(2.0) + 72);
    EXPECT_DOUBLE_EQ(line.getLineHeight(true, 2.0), line.getHeight(2.0) + 108);
    // The width is kept at scale 1 only.
    line.getWidth(2.0);
    EXPECT_DOUBLE_EQ(line.width, -1.0);
    EXPECT_DOUBLE_EQ(line.getWidth(1.0), 40.0);
    EXPECT_DOUBLE_EQ(line.width, 40.0);
    EXPECT_DOUBLE_EQ(line.getOffsetWidth(0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(line.getOffsetWidth(2, 1.0), 12.0);
    EXPECT_DOUBLE_EQ(line.getOffsetWidth(9, 1.0), line.getOffsetWidth(6, 1.0));
    EXPECT_EQ(line.getOffsetAscent(6, 1.0), tall->getAscent(1.0));
    EXPECT_EQ(line.getOffsetAscent(0, 1.0), five->getAscent(1.0));
    EXPECT_EQ(line.getItemFromOffset(8), tall);
    EXPECT_EQ(line.getItemFromOffset(9), nullptr);
}

TEST_F(Compose, PicturesGetADescent) {
    auto p = paragraphOf({});
    auto a = picture(10, 40), b = picture(10, 100);
    FTLine line(&mControl, p, 1, 1.0);
    line.addObject(a);
    line.addObject(b);
    line.computeDecent();
    EXPECT_DOUBLE_EQ(a->descent, 5.0);
    EXPECT_DOUBLE_EQ(b->descent, 5.0);
    auto r = mono(QStringLiteral("x"));
    line.addObject(r);
    line.computeDecent();
    EXPECT_DOUBLE_EQ(b->descent, r->getDescent(1.0));
}

TEST_F(Compose, TrimKeepsMarksOffEdgeSpaces) {
    auto p = paragraphOf({});
    const auto trimmed = [&](std::vector<std::shared_ptr<FTObject>> items) {
        auto line = std::make_shared<FTLine>(&mControl, p, 4, 1.0);
        for (const auto& item : items) line->addObject(item);
        line->trim();
        return line;
    };
    auto u = mono(QStringLiteral("  word  "));
    u->underline = true;
    auto line = trimmed({u});
    ASSERT_EQ(line->getItemCount(), 3);
    const std::vector<std::pair<QString, bool>> parts = {
        {QStringLiteral("  "), false}, {QStringLiteral("word"), true}, {QStringLiteral("  "), false}};
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(line->getItem(FTInt(i))->getText(false), parts[i].first);
        EXPECT_EQ(line->getItem(FTInt(i))->underline, parts[i].second);
    }
    EXPECT_EQ(line->getItem(1)->getStartPosition(), 6);
    EXPECT_EQ(line->getItem(2)->getStartPosition(), 10);

    // The leading pass goes on past an unmarked run; the trailing pass stops at one.
    auto second = mono(QStringLiteral(" b"));
    second->strikeThrough = true;
    line = trimmed({mono(QStringLiteral("a ")), second, mono(QStringLiteral("c "))});
    EXPECT_FALSE(line->getItem(1)->strikeThrough);  // the leading space split off
    EXPECT_EQ(line->getItem(1)->getText(false), QStringLiteral(" "));
    EXPECT_TRUE(line->getItem(2)->strikeThrough);

    auto markedTab = tab();
    markedTab->underline = true;
    line = trimmed({markedTab, mono(QStringLiteral("x"))});
    EXPECT_FALSE(line->getItem(0)->underline);
    EXPECT_TRUE(markedTab->underline);  // a tab taken whole is the paragraph's: the line changed a copy
    EXPECT_EQ(line->getLength(), 2);
}

TEST_F(Compose, LineTextAndEmptiness) {
    auto p = paragraphOf({});
    FTLine line(&mControl, p, 1, 1.0);
    EXPECT_TRUE(line.isEmpty(true));
    line.addObject(mono(QStringLiteral("   ")));
    EXPECT_TRUE(line.isEmpty(false));
    EXPECT_FALSE(line.isEmpty(true));
    FTLine mixed(&mControl, p, 1, 1.0);
    mixed.addObject(mono(QStringLiteral("a")));
    mixed.addObject(tab());
    mixed.addObject(picture());
    mixed.addObject(std::make_shared<FTMarker>(&mControl, 1));
    mixed.addObject(mono(QStringLiteral("b")));
    EXPECT_EQ(mixed.getText(), QStringLiteral("a\t  b"));
    EXPECT_TRUE(mixed.hasTabs());
    EXPECT_EQ(mixed.dump().left(5), QStringLiteral("a<tab"));
}

// Regression: every line took a copy of each tab it holds (a pasted row of ten cells, nine
// copies of 128 bytes). A line takes the paragraph's own tab as it takes a whole run; each
// tab lies on one line, and after an edit that keeps later lines their tabs still reach the
// stops a fresh layout gives them.
TEST_F(Compose, LinesHoldTheParagraphsOwnTabsAtTheStopsOfAFreshLayout) {
    setTextWidth(20 * kCharWidth);
    std::vector<std::shared_ptr<FTObject>> cells;
    for (int i = 0; i < 8; ++i) {
        cells.push_back(mono(QStringLiteral("aaaa")));
        cells.push_back(tab());
    }
    setParagraphs({cells});
    const auto p = para(0);
    ASSERT_GT(p->getLineCount(), 2);
    FTInt tabs = 0;
    for (const auto& line : p->lines())
        for (FTInt k = 0; k < line->getItemCount(); ++k)
            if (dynamic_cast<FTTab*>(line->items[size_t(k)].get())) {
                const auto own = std::find(p->items.begin(), p->items.end(), line->items[size_t(k)]);
                ASSERT_NE(own, p->items.end());
                EXPECT_TRUE(holdsOwn(*line, k, *p, FTInt(own - p->items.begin())));
                ++tabs;
            }
    EXPECT_EQ(tabs, 8);
    const auto layout = [&] {
        QStringList out;
        for (const auto& line : p->lines()) out << line->getText() + QStringLiteral(" %1").arg(line->getWidth(1.0));
        return out;
    };
    for (const QString& typed : {QStringLiteral("x"), QStringLiteral("xxxxx"), QStringLiteral("yyyyyyyyyyyy")}) {
        mDoc->setInsertionPoint(0, 2, false);
        mDoc->insertString(typed);
        mDoc->compose();
        const QStringList edited = layout();
        mDoc->markAllParagraphsDirty();
        mDoc->compose();
        EXPECT_EQ(edited, layout()) << typed.toStdString();
    }
}
