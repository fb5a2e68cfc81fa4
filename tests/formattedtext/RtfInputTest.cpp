// RTF into documents: the LibreOffice fixtures loaded whole, and the reader bridge's rules
// for insertion at the caret, paragraph attributes, runs, styles and the page.

#include "RtfSupport.h"
#include "formattedtext/FTHeadlessOwner.h"
#include "formattedtext/FTTabStop.h"

#include <QRegularExpression>
#include <cmath>
#include <iterator>

using RtfInput = RtfFixture;

// ---- the LibreOffice fixtures ------------------------------------------------------------------

struct FixtureCase {
    const char* file;
    QString firstParagraph;
};

TEST_F(RtfInput, LibreOfficeFixturesLoadWithTheirText) {
    const FixtureCase cases[] = {
        {"bold.rtf", QStringLiteral("Plain bold plain.")},
        {"cyrillic.rtf", QStringLiteral("Привет, мир")},
        {"accents.rtf", QStringLiteral("été café")},
        {"link.rtf", QStringLiteral("See the Café menu today.")},
        {"indent.rtf", QStringLiteral("Indented by half an inch.")},
        {"picture.rtf", QStringLiteral("Before   after")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray rtf = rtfFixture(QString::fromLatin1(c.file));
        ASSERT_FALSE(rtf.isEmpty());
        load(rtf);
        // Every fixture ends its one paragraph with a paragraph end.
        EXPECT_EQ(texts(), QStringList({c.firstParagraph, QString()}));
        EXPECT_EQ(caretAt(), At(0, 0));
        EXPECT_FALSE(mControl.getUndoManager()->isUndoable());
    }
}

// The word processors' RTF of the RTF library's fixtures (tests/rtf/data/README.md), loaded
// as a user's paste or file would be: every word and every table cell where the second
// reader found it; headers, footers and notes stay out of the text.
TEST_F(RtfInput, WordProcessorCorpusLoadsEveryCellAndWordInPlace) {
    const QStringList files = rtfFixtureNames();
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        load(rtfFixture(name));
        QString expected = QString::fromUtf8(rtfFixture(QString(name).replace(QStringLiteral(".rtf"), QStringLiteral(".txt"))));
        ASSERT_FALSE(expected.isEmpty());
        const auto words = [](QString text) {
            // The second reader writes a footnote's mark as plain digits, the editor as
            // superscript ones.
            const QStringView superscripts(u"\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079");
            for (QChar& c : text)
                if (const qsizetype digit = superscripts.indexOf(c); digit >= 0) c = QChar(u'0' + int(digit));
            // Cut at ASCII white space only: a no-break space belongs to its word.
            return text.split(QRegularExpression(QStringLiteral("[ \\t\\r\\n]+")), Qt::SkipEmptyParts);
        };
        EXPECT_EQ(words(texts().join(u'\n')), words(expected));
    }
}

TEST_F(RtfInput, BoldFixtureHasOneBoldWord) {
    load(rtfFixture(QStringLiteral("bold.rtf")));
    auto* bold = runWith(QStringLiteral("bold"));
    auto* plain = runWith(QStringLiteral("Plain"));
    ASSERT_TRUE(bold && plain);
    EXPECT_EQ(bold->text, QStringLiteral("bold"));
    EXPECT_TRUE(bold->bold);
    EXPECT_FALSE(plain->bold);
    EXPECT_FALSE(runWith(QStringLiteral(" plain."))->bold);
    EXPECT_EQ(bold->fontSize(), 12);
}

TEST_F(RtfInput, IndentFixtureIsHalfAnInchInAndTakesItsPage) {
    load(rtfFixture(QStringLiteral("indent.rtf")));
    const auto p = mDoc->getParagraph(0);
    EXPECT_DOUBLE_EQ(p->getLeftMargin(), 0.5);
    EXPECT_DOUBLE_EQ(p->getFirstIndent(), 0.0);
    EXPECT_DOUBLE_EQ(p->getAfterParagraphSpace(), 140.0 / 1440.0);
    EXPECT_NEAR(p->getLineSpacing(), 276.0 / 240.0, 1e-9);
    EXPECT_EQ(p->getAlignment(), 1);
    // A4 with LibreOffice's HTML page margins, twips converted once.
    EXPECT_NEAR(mDoc->getPageWidth(), 11906.0 / 1440.0, 1e-9);
    EXPECT_NEAR(mDoc->getPageHeight(), 16838.0 / 1440.0, 1e-9);
    EXPECT_NEAR(mDoc->getLeftMargin(), 1134.0 / 1440.0, 1e-9);
    EXPECT_NEAR(mDoc->getRightMargin(), 567.0 / 1440.0, 1e-9);
    // The stylesheet's paragraph styles came with it.
    EXPECT_TRUE(mDoc->hasParagraphStyle(QStringLiteral("Text Body")));
    EXPECT_NEAR(mDoc->getParagraphStyle(QStringLiteral("Text Body"))->getLineSpacing(), 276.0 / 240.0, 1e-9);
}

TEST_F(RtfInput, LinkAndPictureFixturesKeepTheirItems) {
    load(rtfFixture(QStringLiteral("link.rtf")));
    auto* link = runWith(QStringLiteral("Café menu"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->extras().HyperLink, QStringLiteral("https://example.com/menu"));
    EXPECT_TRUE(runWith(QStringLiteral("See the"))->extras().HyperLink.isEmpty());

    load(rtfFixture(QStringLiteral("picture.rtf")));
    const QStringList items = itemsOf(0);
    ASSERT_TRUE(items.contains(QStringLiteral("pic")));
    for (const auto& item : mDoc->getParagraph(0)->items) {
        if (auto* pic = dynamic_cast<FTPicture*>(item.get())) {
            EXPECT_EQ(pic->getOriginalPicture().size(), QSize(2, 2));
        }
    }
}

// ---- insertion at the caret ------------------------------------------------------------------------

TEST_F(RtfInput, InsertionSplitsAtTheCaretAndLaterParagraphsTakeTheirAttributes) {
    setText(QStringLiteral("xyz"));
    mDoc->getParagraph(0)->setAlignment(3);
    moveCaret(0, 2);
    EXPECT_TRUE(mDoc->insertRtfString("{\\rtf1\\ansi a\\par \\qc b}"));
    EXPECT_EQ(texts(), QStringList({QStringLiteral("xya"), QStringLiteral("bz")}));
    EXPECT_EQ(caretAt(), At(1, 1));
    EXPECT_EQ(mDoc->getParagraph(0)->getAlignment(), 3);  // kept: neither empty nor at its start
    EXPECT_EQ(mDoc->getParagraph(1)->getAlignment(), 2);  // the attributes in force at the end
}

TEST_F(RtfInput, FirstParagraphTakesTheAttributesOnlyWhenEmptyOrAtItsStart) {
    struct Case {
        QString text;
        FTInt offset;
        FTInt alignment;
    };
    const Case cases[] = {
        {QString(), 0, 2},                // empty paragraph
        {QStringLiteral("xyz"), 0, 2},    // insertion at its start
        {QStringLiteral("xyz"), 3, 3},    // at its end: its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(c.offset));
        setText(c.text);
        mDoc->getParagraph(0)->setAlignment(3);
        moveCaret(0, c.offset);
        mDoc->insertRtfString("{\\rtf1 \\qc a}");
        EXPECT_EQ(mDoc->getParagraphCount(), 1);
        EXPECT_EQ(mDoc->getParagraph(0)->getAlignment(), c.alignment);
    }
}

TEST_F(RtfInput, TextEndingWithAParagraphEndLeavesTheRestInANewParagraph) {
    setText(QStringLiteral("xyz"));
    moveCaret(0, 1);
    mDoc->insertRtfString("{\\rtf1 ab\\par}");
    EXPECT_EQ(texts(), QStringList({QStringLiteral("xab"), QStringLiteral("yz")}));
    EXPECT_EQ(caretAt(), At(1, 0));
}

TEST_F(RtfInput, InsertionReplacesTheSelectionAndNeverThePage) {
    setText(QStringLiteral("one two three"));
    mDoc->setPageSize(5.0, 7.0);
    select(0, 4, 0, 7);
    mDoc->insertRtfString("{\\rtf1\\paperw20000\\margl2880 2}");
    EXPECT_EQ(texts(), QStringList({QStringLiteral("one 2 three")}));
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_DOUBLE_EQ(mDoc->getPageWidth(), 5.0);
    EXPECT_DOUBLE_EQ(mDoc->getLeftMargin(), 1.0);
}

TEST_F(RtfInput, EmptyTextInsertsNothing) {
    setText(QStringLiteral("abc"));
    select(0, 1, 0, 2);
    EXPECT_FALSE(mDoc->insertRtfString(QByteArray()));
    EXPECT_EQ(texts(), QStringList({QStringLiteral("abc")}));
    EXPECT_EQ(selection(), (Sel{0, 1, 0, 2}));
}

TEST_F(RtfInput, TheWholeTextIsReadBeforeTheDocumentChanges) {
    setText(QStringLiteral("abc"));
    select(0, 1, 0, 2);
    const QString before = mDoc->getXML();
    FTRtfReader reader(*mDoc, false, false);
    reader.read("{\\rtf1 new\\par text}");
    EXPECT_TRUE(reader.isRead());
    EXPECT_EQ(mDoc->getXML(), before);
    EXPECT_EQ(selection(), (Sel{0, 1, 0, 2}));

    // A read that did not reach its end applies nothing.
    FTRtfReader unread(*mDoc, false, false);
    unread.apply();
    EXPECT_EQ(mDoc->getXML(), before);
}

// ---- runs and characters --------------------------------------------------------------------------

TEST_F(RtfInput, TabsSplitRunsAndSpecialCharactersArePlain) {
    struct Case {
        QByteArray rtf;
        QStringList items;
        QString text;
    };
    const Case cases[] = {
        {"{\\rtf1 a\\tab\\tab b}", {"\"a\"", "tab", "\"\"", "tab", "\"b\""}, QStringLiteral("a\t\tb")},
        // A no-break space and a non-breaking hyphen keep what they are.
        {"{\\rtf1 a\\~b\\_c\\-d}", {}, QStringLiteral("a\u00a0b\u2011cd")},
        {"{\\rtf1 \\{x\\}\\\\}", {}, QStringLiteral("{x}\\")},
        {"{\\rtf1 a\\'01\\'0d b}", {}, QStringLiteral("a b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf.toStdString());
        load(c.rtf);
        EXPECT_EQ(mDoc->getParagraph(0)->getText(false), c.text);
        if (!c.items.isEmpty()) {
            QStringList items = itemsOf(0);
            // The paragraph may keep an empty run of its own at the end.
            while (items.size() > c.items.size() && items.last() == QStringLiteral("\"\"")) items.removeLast();
            EXPECT_EQ(items, c.items);
        }
    }
}

TEST_F(RtfInput, ParagraphAttributesConvertFromTwipsOnce) {
    struct Case {
        QByteArray words;
        double left, right, first, before, after, spacing;
        FTInt alignment;
    };
    const Case cases[] = {
        {"", 0, 0, 0, 0, 0, 1, 1},
        {"\\li720", 0.5, 0, 0, 0, 0, 1, 1},
        {"\\li1440\\ri720\\fi-360", 1.0, 0.5, -0.25, 0, 0, 1, 1},
        {"\\sb240\\sa120", 0, 0, 0, 240 / 1440.0, 120 / 1440.0, 1, 1},
        {"\\sl360", 0, 0, 0, 0, 0, 1.5, 1},
        {"\\qr", 0, 0, 0, 0, 0, 1, 3},
        {"\\qj", 0, 0, 0, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        load("{\\rtf1\\pard" + c.words + " text\\par}");
        const auto p = mDoc->getParagraph(0);
        EXPECT_DOUBLE_EQ(p->getLeftMargin(), c.left);
        EXPECT_DOUBLE_EQ(p->getRightMargin(), c.right);
        EXPECT_DOUBLE_EQ(p->getFirstIndent(), c.first);
        EXPECT_DOUBLE_EQ(p->getBeforeParagraphSpace(), c.before);
        EXPECT_DOUBLE_EQ(p->getAfterParagraphSpace(), c.after);
        EXPECT_DOUBLE_EQ(p->getLineSpacing(), c.spacing);
        EXPECT_EQ(p->getAlignment(), c.alignment);
    }
}

// Margins that leave no room on the page (6.5 inches between the page margins) are cut back
// as the paragraph's own margin check does for typed values: the side the alignment does
// not use goes first, then both.
TEST_F(RtfInput, ReadMarginsWiderThanThePageAreCutBack) {
    struct Case {
        QByteArray words;
        double left, right;
    };
    const Case cases[] = {
        {"\\li1440\\ri720", 1.0, 0.5},               // room left: kept
        {"\\li7200\\ri4320", 5.0, 0},                // left aligned: the right margin goes
        {"\\qr\\li7200\\ri4320", 0, 3.0},            // right aligned: the left one
        {"\\qc\\li2880\\ri7200", 0, 0},              // centred: both
        {"\\li10080", 0, 0},                         // wider than the page alone: both
        {"\\li4680\\ri4680", 3.25, 0},               // exactly the room between the margins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        // Every paragraph of a longer text is checked, not only the first.
        load("{\\rtf1\\pard first\\par\\pard" + c.words + " text\\par}");
        ASSERT_DOUBLE_EQ(mDoc->getMarginWidth(), 6.5);
        const auto p = mDoc->getParagraph(1);
        EXPECT_EQ(p->getText(false), QStringLiteral("text"));
        EXPECT_DOUBLE_EQ(p->getLeftMargin(), c.left);
        EXPECT_DOUBLE_EQ(p->getRightMargin(), c.right);
    }
}

TEST_F(RtfInput, EachParagraphTakesItsOwnItemsAndTheAttributesInForceAtItsEnd) {
    // Attributes that change, stay for several paragraphs and come back; runs and tabs that
    // differ in number from one paragraph to the next.
    load("{\\rtf1\\pard\\qc one\\par {\\b two} three\\par\\pard\\li720 four\\tab five\\par six\\par"
         "\\pard\\qc\\par seven {\\i eight} nine}");
    struct Row {
        QString text;
        FTInt alignment;
        double left;
    };
    const Row rows[] = {
        {"one", 2, 0},
        {"two three", 2, 0},
        {"four\tfive", 1, 0.5},
        {"six", 1, 0.5},
        {"", 2, 0},
        {"seven eight nine", 2, 0},
    };
    ASSERT_EQ(mDoc->getParagraphCount(), FTInt(std::size(rows)));
    for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) {
        SCOPED_TRACE(i);
        const auto p = mDoc->getParagraph(i);
        EXPECT_EQ(p->getText(false), rows[i].text);
        EXPECT_EQ(p->getAlignment(), rows[i].alignment);
        EXPECT_DOUBLE_EQ(p->getLeftMargin(), rows[i].left);
    }
}

TEST_F(RtfInput, TabStopsArriveInInches) {
    load("{\\rtf1\\pard\\tx720\\tx2160 a\\tab b\\par}");
    const auto& stops = mDoc->getParagraph(0)->getTabStops();
    ASSERT_GE(stops.size(), 2u);
    EXPECT_DOUBLE_EQ(stops[0]->getTabStop(), 0.5);
    EXPECT_DOUBLE_EQ(stops[1]->getTabStop(), 1.5);
}

// Runs read from the same short text share one string: a long text holds such runs by the
// hundred thousand (a table's numbers, one-word lines, the spaces between formatted words),
// and a block apiece is memory a load has to take and touch. Long texts keep their own; a
// run that changes leaves the others as they were.
TEST_F(RtfInput, RunsOfTheSameShortTextShareOneString) {
    const QByteArray longText = "a text longer than twenty-four characters";
    load("{\\rtf1\\ansi one\\par two\\par one\\par \\u1605?\\u1585?\\par {\\b \\u1605?\\u1585?}\\par " + longText +
         "\\par " + longText + "\\par x\\u0?y\\par x\\u0?y\\par \\u20013?\\u25991?\\par \\u20013?\\u25991?\\par "
         "\\u-10179?\\u-8694?\\par \\u-10179?\\u-8694?\\par}");
    const auto run = [&](FTInt paragraph) { return asRun(mDoc->getParagraph(paragraph)->items.front()); };
    const auto same = [&](FTInt a, FTInt b) { return run(a)->text.constData() == run(b)->text.constData(); };
    ASSERT_EQ(texts(), QStringList({"one", "two", "one", "\u0645\u0631", "\u0645\u0631", QString::fromLatin1(longText),
                                    QString::fromLatin1(longText), "xy", "xy", "\u4e2d\u6587", "\u4e2d\u6587",
                                    "\U0001F60A", "\U0001F60A", QString()}));
    EXPECT_TRUE(same(0, 2));
    EXPECT_FALSE(same(0, 1));
    EXPECT_TRUE(same(3, 4));  // in runs of other attributes too
    EXPECT_TRUE(run(4)->bold && !run(3)->bold);
    EXPECT_FALSE(same(5, 6));
    EXPECT_TRUE(same(9, 10));
    run(2)->insertText(4, QStringLiteral("s"));
    EXPECT_EQ(run(2)->text, QStringLiteral("ones"));
    EXPECT_EQ(run(0)->text, QStringLiteral("one"));
}

TEST_F(RtfInput, CharacterAttributesOntoRuns) {
    load("{\\rtf1{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue220;}"
         "plain {\\super\\fs24 up}{\\super two}{\\cf1\\cb2\\ul\\strike col}{\\i\\fs40 big}}");
    auto* up = runWith(QStringLiteral("up"));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->scriptLevel, 1);
    EXPECT_EQ(up->fontSize(), 7);  // 0.66 x 12, truncated
    EXPECT_DOUBLE_EQ(up->originalFontSize, 12.0);
    EXPECT_EQ(runWith(QStringLiteral("two"))->fontSize(), mControl.DefaultFontSize());

    auto* plain = runWith(QStringLiteral("plain"));
    EXPECT_EQ(plain->textColor, Colors::Black);
    EXPECT_FALSE(plain->useBackgroundColor());
    auto* col = runWith(QStringLiteral("col"));
    EXPECT_EQ(col->textColor, Color(200, 0, 0));
    EXPECT_TRUE(col->useBackgroundColor());
    EXPECT_EQ(col->getBackgroundColor(), Color(0, 0, 220));
    EXPECT_TRUE(col->underline && col->strikeThrough);
    auto* big = runWith(QStringLiteral("big"));
    EXPECT_TRUE(big->italic);
    EXPECT_EQ(big->fontSize(), 20);
}

// Each paragraph the reader splits off holds the runs read for it and nothing else: the
// empty run the split left in it gives way (a long document would carry one per line).
TEST_F(RtfInput, ASplitOffParagraphHoldsOnlyItsReadRuns) {
    // A document without a control, which leaves the paragraphs as read (no layout tidies them).
    FTHeadlessOwner owner(2);
    mDoc = owner.getDoc();
    mDoc->setRTF("{\\rtf1 one\\par two\\par {\\b three} four\\par\\i\\par five}");
    ASSERT_EQ(texts(), QStringList({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three four"),
                                    QString(), QStringLiteral("five")}));
    EXPECT_EQ(itemsOf(1), QStringList({"\"two\""}));
    EXPECT_EQ(itemsOf(2), QStringList({"\"three\"", "\" four\""}));
    EXPECT_TRUE(asRun(mDoc->getParagraph(2)->items.front())->bold);
    EXPECT_EQ(itemsOf(4), QStringList({"\"five\""}));
    // An empty paragraph keeps its run, which carries the look at its end.
    ASSERT_EQ(itemsOf(3), QStringList({"\"\""}));
    EXPECT_TRUE(asRun(mDoc->getParagraph(3)->items.front())->italic);
}

// Reading does no layout's work: a long text read is measured only where it is laid out,
// so its runs carry no measuring caches until then.
TEST_F(RtfInput, ReadRunsCarryNoMeasuresUntilLaidOut) {
    FTHeadlessOwner owner(2);
    mDoc = owner.getDoc();
    mDoc->setRTF("{\\rtf1 one\\par {\\b two} three\\par four}");
    ASSERT_EQ(texts(), QStringList({QStringLiteral("one"), QStringLiteral("two three"), QStringLiteral("four")}));
    const auto runs = [&] {
        std::vector<FTStyleRun*> all;
        for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i)
            for (const auto& item : mDoc->getParagraph(i)->items)
                if (auto* run = asRun(item)) all.push_back(run);
        return all;
    };
    for (const auto* run : runs()) EXPECT_FALSE(run->hasMeasures()) << run->text.toStdString();
    mDoc->compose();
    for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) EXPECT_GT(mDoc->getParagraph(i)->getHeight(true), 0.0);
    for (const auto* run : runs())
        if (run->getLength() > 0) {
            EXPECT_TRUE(run->hasMeasures()) << run->text.toStdString();
        }
}

TEST_F(RtfInput, AnEmptyParagraphKeepsTheCharacterAttributesAtItsEnd) {
    load("{\\rtf1 a\\par\\b\\fs36\\par c}");
    ASSERT_EQ(texts(), QStringList({QStringLiteral("a"), QString(), QStringLiteral("c")}));
    const auto* empty = asRun(mDoc->getParagraph(1)->items.front());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->bold);
    EXPECT_EQ(empty->fontSize(), 18);
}

// ---- styles and the page ----------------------------------------------------------------------------

TEST_F(RtfInput, StylesheetStylesReplaceThoseOfTheSameNameOrNumber) {
    auto mine = std::make_shared<FTParagraphStyle>(&mControl, QStringLiteral("Quote"));
    mine->setLeftMargin(2.0);
    mDoc->addParagraphStyle(mine);
    auto character = std::make_shared<FTCharacterStyle>(&mControl, QStringLiteral("Old"));
    character->setId(10);
    mDoc->addCharacterStyle(character);

    mDoc->insertRtfString("{\\rtf1{\\stylesheet{\\s3\\li720\\sl360\\slmult0 Quote;}"
                         "{\\s4\\sl240\\slmult1 Single;}{\\*\\cs10\\b Strong;}}x}");
    const auto quote = mDoc->getParagraphStyle(QStringLiteral("Quote"));
    EXPECT_NE(quote, mine);
    EXPECT_DOUBLE_EQ(quote->getLeftMargin(), 0.5);
    EXPECT_DOUBLE_EQ(quote->getLineSpacing(), 1.5);
    EXPECT_DOUBLE_EQ(mDoc->getParagraphStyle(QStringLiteral("Single"))->getLineSpacing(), 1.0);
    const auto strong = mDoc->getCharacterStyle(10);
    ASSERT_TRUE(strong);
    EXPECT_EQ(strong->getStyleName(), QStringLiteral("Strong"));
    EXPECT_TRUE(strong->getBold() && strong->isBoldDefined());
}

TEST_F(RtfInput, LoadingWithoutPageSettingsGivesOneInchMarginsOnLetter) {
    mDoc->setPageSize(4, 4);
    mDoc->setMargins(0.2, 0.2, 0.2, 0.2);
    load("{\\rtf1 text}");
    EXPECT_DOUBLE_EQ(mDoc->getPageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(mDoc->getPageHeight(), 11.0);
    for (double m : {mDoc->getLeftMargin(), mDoc->getRightMargin(), mDoc->getTopMargin(), mDoc->getBottomMargin()})
        EXPECT_DOUBLE_EQ(m, 1.0);
}
