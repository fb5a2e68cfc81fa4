// Inserting XML at the caret: the two flags, several paragraphs, the caret after the
// inserted content, ranges put back exactly as undo puts them back, and hostile texts.

#include "XmlSupport.h"

class XmlInsert : public XmlFixture {
protected:
    // A fragment of paragraphs with the given alignments and texts.
    static QString fragment(std::initializer_list<std::pair<int, const char*>> paragraphs) {
        QString xml = QStringLiteral("<root><Paragraphs>");
        for (const auto& [alignment, text] : paragraphs)
            xml += QStringLiteral("<FTParagraph a='%1' ls='2'><FTStyleRun t='%2'/></FTParagraph>").arg(alignment).arg(text);
        return xml + QStringLiteral("</Paragraphs></root>");
    }
    FTInt alignment(FTInt paragraph) { return mDoc->getParagraph(paragraph)->getAlignment(); }
};
XML_LOCALES(XmlInsert);

TEST_P(XmlInsert, OneParagraphInTheMiddle) {
    setText(QStringLiteral("abcdefghij"));
    moveCaret(0, 5);
    mDoc->insertXml(fragment({{3, "XY"}}), false, false);
    EXPECT_EQ(texts(), QStringList{"abcdeXYfghij"});
    EXPECT_EQ(alignment(0), 1);
    EXPECT_EQ(caretAt(), (At{0, 7}));
    // The first flag decides for one paragraph; the second flag always takes them.
    mDoc->insertXml(fragment({{3, "Z"}}), true, false);
    EXPECT_EQ(alignment(0), 3);
    EXPECT_EQ(mDoc->getParagraph(0)->getLineSpacing(), 2.0);
    setText(QStringLiteral("abcdefghij"));
    moveCaret(0, 5);
    mDoc->insertXml(fragment({{2, "Z"}}), false, true);
    EXPECT_EQ(alignment(0), 2);
}

TEST_P(XmlInsert, ThreeParagraphsAtOffsetFive) {
    for (const bool second : {false, true}) {
        setText(QStringLiteral("abcdefghij"));
        moveCaret(0, 5);
        mDoc->insertXml(fragment({{3, "one"}, {2, "two"}, {3, "three"}}), false, second);
        EXPECT_EQ(texts(), (QStringList{"abcdeone", "two", "threefghij"}));
        EXPECT_EQ(caretAt(), (At{2, 5}));
        EXPECT_EQ(alignment(0), second ? 3 : 1);  // the caret was not at the start
        EXPECT_EQ(alignment(1), 2);
        EXPECT_EQ(alignment(2), 3);
    }
    // At the start of a paragraph the first one takes the attributes.
    setText(QStringLiteral("abc"));
    moveCaret(0, 0);
    mDoc->insertXml(fragment({{3, "one"}, {2, "two"}}), false, false);
    EXPECT_EQ(texts(), (QStringList{"one", "twoabc"}));
    EXPECT_EQ(alignment(0), 3);
}

TEST_P(XmlInsert, TheSelectionIsReplaced) {
    setText(QStringLiteral("keep this and that"));
    select(0, 5, 0, 9);
    mDoc->insertXml(fragment({{1, "THAT"}}), false, false);
    EXPECT_EQ(texts(), QStringList{"keep THAT and that"});
    EXPECT_FALSE(mDoc->isSelected());
}

TEST_P(XmlInsert, EmptyTextsAndTextsWithoutParagraphs) {
    setText(QStringLiteral("some text"));
    select(0, 0, 0, 5);
    mDoc->insertXml(QString(), false, false);
    EXPECT_EQ(texts(), QStringList{"some text"});
    EXPECT_TRUE(mDoc->isSelected());
    int tags = 0;
    mControl.XmlDecodeTag = [&](const QByteArray&, FTBase&) { ++tags; };
    mDoc->insertXml(QStringLiteral("<root tg='eA=='><version c='x'/><ParagraphStyles><FTParagraphStyle n='New'/>"
                                  "</ParagraphStyles></root>"),
                   false, false);
    EXPECT_EQ(texts(), QStringList{"text"});  // only the selection went
    EXPECT_EQ(tags, 1);
    EXPECT_FALSE(mDoc->hasParagraphStyle(QStringLiteral("New")));  // no styles are taken
    EXPECT_EQ(mDoc->getXMLCreator(), QString());
}

TEST_P(XmlInsert, TheControlRemovesNulsAndTellsTheOwner) {
    int changes = 0;
    mControl.TextChanged = [&](FormattedText&) { ++changes; };
    setText(QStringLiteral("ab"));
    moveCaret(0, 1);
    mControl.insertXML(fragment({{1, "x"}}).insert(6, QChar(0)).insert(20, QChar(0)));
    EXPECT_EQ(texts(), QStringList{"axb"});
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(mControl.getUndoManager()->isUndoable());
}

// What undo and redo rely on: a range written as XML, deleted, and inserted again at its
// start gives the document back as it was.
TEST_P(XmlInsert, ARangePutBackGivesTheSameDocument) {
    struct Range {
        FTInt p1, o1, p2, o2;
    };
    const Range ranges[] = {
        {1, 6, 1, 12},  // inside a paragraph
        {1, 3, 2, 9},   // over a paragraph end
        {0, 0, 3, 8},   // from a paragraph's start
        {0, 5, 3, 0},   // ending at a paragraph's start
        {2, 0, 2, 35},  // one whole paragraph
        {3, 5, 3, 8},   // around a picture
    };
    for (const auto& r : ranges) {
        XmlTest::buildRich(mControl);
        const QString before = mDoc->getXML();
        const QString kept = mDoc->getXML(at(r.p1, r.o1), at(r.p2, r.o2));
        mDoc->deleteSegment(at(r.p1, r.o1), at(r.p2, r.o2));
        mDoc->setInsertionPoint(r.p1, r.o1, false);
        mDoc->insertXml(kept, false, false);
        EXPECT_EQ(caretAt(), (At{r.p2, r.o2})) << r.p1 << "," << r.o1 << " " << r.p2 << "," << r.o2;
        EXPECT_EQ(mDoc->getXML(), before) << r.p1 << "," << r.o1 << " " << r.p2 << "," << r.o2;
    }
}

// ---- hostile texts ---------------------------------------------------------------------------------

TEST_P(XmlInsert, HostileTexts) {
    struct Case {
        const char* file;
        bool readable;  // whether a load and an insertion succeed
        QString loadedText;
    };
    const Case cases[] = {
        {"hostile/huge-picture.ftx", true, QStringLiteral("a b")},
        {"hostile/no-paragraphs.ftx", true, QString()},
        {"hostile/empty-paragraph-styles.ftx", true, QStringLiteral("kept")},
        {"hostile/comments.ftx", true, QStringLiteral("one\rtwo")},
        {"hostile/no-line-spacing.ftx", true, QStringLiteral("spacing")},
        {"hostile/doctype-entity.ftx", false, QString()},
        {"hostile/malformed.ftx", false, QString()},
        {"hostile/deep.ftx", false, QString()},
    };
    for (const auto& c : cases) {
        const QString text = XmlTest::fixture(QString::fromLatin1(c.file));
        ASSERT_FALSE(text.isEmpty()) << c.file;
        // Loading: at least one paragraph whatever happens.
        XmlTest::buildRich(mControl);
        const FTInt defaultId = mDoc->defaultParagraphStyle->getId();
        if (c.readable) {
            mDoc->setXML(text);
            EXPECT_EQ(mDoc->getText(), c.loadedText) << c.file;
        } else {
            EXPECT_THROW(mDoc->setXML(text), XMLException) << c.file;
            EXPECT_EQ(mDoc->getText(), QString()) << c.file;
        }
        EXPECT_GE(mDoc->getParagraphCount(), 1) << c.file;
        for (const auto& p : mDoc->paragraphs) EXPECT_GT(p->getLineSpacing(), 0.0) << c.file;
        EXPECT_NE(mDoc->defaultParagraphStyle, nullptr);
        (void)defaultId;
        mDoc->compose();
        // Inserting: a text that cannot be read leaves the selection and the content.
        XmlTest::buildRich(mControl);
        select(1, 2, 2, 4);
        const QString before = mDoc->getXML();
        if (c.readable) {
            mDoc->insertXml(text, false, false);
            EXPECT_FALSE(mDoc->isSelected()) << c.file;
        } else {
            EXPECT_THROW(mDoc->insertXml(text, false, false), XMLException) << c.file;
            EXPECT_EQ(selection(), (Sel{1, 2, 2, 4})) << c.file;
            EXPECT_EQ(mDoc->getXML(), before) << c.file;
        }
        EXPECT_GE(mDoc->getParagraphCount(), 1) << c.file;
        mDoc->compose();
    }
}

TEST_P(XmlInsert, AnEmptyParagraphStylesKeepsTheDefaultStyle) {
    const auto style = mDoc->defaultParagraphStyle;
    auto named = std::make_shared<FTParagraphStyle>(&mControl, QStringLiteral("Named"));
    mDoc->addParagraphStyle(named);
    mDoc->setXML(XmlTest::fixture(QStringLiteral("hostile/empty-paragraph-styles.ftx")));
    EXPECT_EQ(mDoc->defaultParagraphStyle, style);
    EXPECT_TRUE(mDoc->hasParagraphStyle(QStringLiteral("Named")));
}
