// Paragraphs in the XML format: their attributes, tab stops and items, written and read
// back, read into a new paragraph and inserted into an existing one.

#include "XmlSupport.h"
#include "formattedtext/FTTabStop.h"

using XmlTest::attributeOrder;
using XmlTest::elementOf;

// Checks paragraph XML in both directions. A paragraph of the fixture's document is serialized and
// its text examined for attribute order and values; hand-written or freshly written XML is then
// parsed into a newly added paragraph, or inserted into one that already has content. Tab stops
// are compared as short texts, so a mismatch is readable in the test output. Callbacks on the
// shared control have to be assigned before the read that is to trigger them.
class XmlParagraph : public XmlFixture {
protected:
    // The element is attached to the document before getXML fills it; QDomElement is a handle to a
    // shared node, so what is set through it shows up when the whole document is serialized.
    QString written(FTParagraph& p) {
        QDomDocument d;
        QDomElement e = d.createElement("FTParagraph");
        d.appendChild(e);
        p.getXML(d, e);
        return FTXml::serialize(d);
    }
    // A new paragraph of the document reading the element.
    std::shared_ptr<FTParagraph> read(const QString& xml) {
        auto p = mDoc->addNewParagraph();
        // elementOf keeps a single parsed document that its next call replaces, so the element is
        // consumed at once and not stored.
        p->addXmlNode(elementOf(xml));
        return p;
    }
    QStringList stops(const FTParagraph& p) {
        QStringList out;
        for (const auto& s : p.tabStops)
            out << QString::number(s->getTabType()) + "@" + QString::number(s->getTabStop()) + (s->isDefault ? "d" : "");
        return out;
    }
};
// GoogleTest runs a TEST_P only for an instantiated suite; this runs each test below with "C" and
// with "de_DE".
XML_LOCALES(XmlParagraph);

TEST_P(XmlParagraph, ANewParagraphWritesLineSpacingAlignmentAndStyle) {
    auto p = mDoc->getParagraph(0);
    // With a space of 0 no "as" is written; EveryValueComesBack sets 0.2 and finds "as" in first
    // place.
    p->setAfterSpace(0);
    EXPECT_EQ(attributeOrder(written(*p), "FTParagraph"), (QStringList{"ls", "a", "ps"}));
    const QDomElement e = elementOf(written(*p));
    EXPECT_EQ(e.attribute("ls"), QStringLiteral("1"));
    EXPECT_EQ(e.attribute("a"), QStringLiteral("1"));
    EXPECT_EQ(e.firstChildElement().tagName(), QStringLiteral("FTStyleRun"));
}

TEST_P(XmlParagraph, EveryValueComesBack) {
    auto heading = std::make_shared<FTParagraphStyle>(&mControl, QStringLiteral("Heading"));
    // The style has to be in the document, because "ps" holds a name that the reader looks up
    // there to get the id.
    mDoc->addParagraphStyle(heading);
    setText(QStringLiteral("text\twith a tab"));
    auto p = mDoc->getParagraph(0);
    p->setAfterSpace(0.2);
    // 1/7 has no finite decimal form, so a text with too few digits would change the value.
    p->setBeforeSpace(1.0 / 7.0);
    p->setLineSpacing(1.75);
    p->setAlignment(3);
    p->setLeftMargin(0.4);
    p->setRightMargin(0.6);
    p->setFirstIndent(-0.25);
    p->setBackgroundColor(Color(10, 20, 30));
    p->setPageBreak(true);
    // Only the id is assigned, directly in the attributes, so the values set above stay as they
    // are.
    p->pa.edit().paragraphStyle = heading->getId();
    p->addTabStop(1, 2.5);
    const QString xml = written(*p);
    EXPECT_EQ(attributeOrder(xml, "FTParagraph"),
              (QStringList{"as", "bs", "ls", "a", "lm", "rm", "bc", "fi", "pb", "ps", "ts"}));
    EXPECT_EQ(elementOf(xml).attribute("pb"), QStringLiteral("True"));
    const auto copy = read(xml);
    EXPECT_EQ(copy->getParagraphAttributes(), p->getParagraphAttributes());
    EXPECT_EQ(copy->getText(false), QStringLiteral("text\twith a tab"));
    // Stops read from XML are expected without the default mark, so this also requires p to hold
    // only stops of its own.
    EXPECT_EQ(stops(*copy), stops(*p));
}

TEST_P(XmlParagraph, AttributeReaderTable) {
    struct Case {
        QString attributes;
        FTInt alignment;
        bool pageBreak;
        double lineSpacing;
    };
    // An alignment outside 1 to 3 falls back to 1, and a fraction is cut off: 2.7 gives 2. Only
    // the word "true", in whatever letter case, turns the page break on; "1" does not.
    const Case cases[] = {
        {"pb='true'", 1, true, 1},    {"pb='TRUE'", 1, true, 1},  {"pb='True'", 1, true, 1},
        {"pb='1'", 1, false, 1},      {"pb='yes'", 1, false, 1},  {"", 1, false, 1},
        {"a='0'", 1, false, 1},       {"a='4'", 1, false, 1},     {"a='2.7'", 2, false, 1},
        {"a='3' ls='2.5'", 3, false, 2.5},
        {"ls='0'", 1, false, 1},      {"ls='-1'", 1, false, 1},   // no line collapses
    };
    for (const auto& c : cases) {
        const auto p = read("<FTParagraph " + c.attributes + "/>");
        EXPECT_EQ(p->getAlignment(), c.alignment) << c.attributes.toStdString();
        EXPECT_EQ(p->getPageBreak(), c.pageBreak) << c.attributes.toStdString();
        EXPECT_EQ(p->getLineSpacing(), c.lineSpacing) << c.attributes.toStdString();
        // No row gives "bc" or "as", so these are the reader's values for missing attributes.
        EXPECT_EQ(p->getBackgroundColor(), Colors::White);
        EXPECT_EQ(p->getAfterParagraphSpace(), 0.0);
    }
}

TEST_P(XmlParagraph, AnUnknownStyleNameGivesTheDefaultStylesIdAndNoValues) {
    auto style = std::make_shared<FTParagraphStyle>(&mControl, QStringLiteral("Real"));
    // A margin other than 0 would reveal a reader that copied the style's values along with its
    // id.
    style->setLeftMargin(2);
    mDoc->addParagraphStyle(style);
    const auto unknown = read("<FTParagraph ps='Nowhere'/>");
    EXPECT_EQ(unknown->getParagraphStyle(), mDoc->defaultParagraphStyle->getId());
    // The lookup ignores letter case: "REAL" finds "Real".
    const auto known = read("<FTParagraph ps='REAL'/>");
    EXPECT_EQ(known->getParagraphStyle(), style->getId());
    EXPECT_EQ(known->getLeftMargin(), 0.0);  // only the id is taken
}

TEST_P(XmlParagraph, TabStopTable) {
    struct Case {
        QString ts;
        QStringList expected;
    };
    // An entry is type:position; a missing position is 0 and a third part is dropped. The stops
    // end up ordered by position: in the third row the empty entry comes second in the text, yet
    // its 0@0 is first in the list.
    const Case cases[] = {
        {"0:1.5 2:3", {"0@1.5", "2@3"}},
        {" 0:1 ", {"0@1"}},
        {"0:1  0:2", {"0@0", "0@1", "0@2"}},  // an empty entry between two blanks
        {"5", {"5@0"}},
        {"1:2:3", {"1@2"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const auto p = read("<FTParagraph ts='" + c.ts + "'/>");
        EXPECT_EQ(stops(*p), c.expected) << c.ts.toStdString();
    }
    // Beyond the bound, the rest is left out.
    QStringList many;
    // The positions all differ, so the count cannot fall short because of duplicates.
    for (int i = 0; i < FTParagraph::kMaxXmlTabStops + 50; ++i) many << "0:" + QString::number(i);
    EXPECT_EQ(read("<FTParagraph ts='" + many.join(' ') + "'/>")->tabStops.size(), size_t(FTParagraph::kMaxXmlTabStops));
}

TEST_P(XmlParagraph, AComposedParagraphWritesTheDefaultStopsItTookUp) {
    setText(QStringLiteral("a\tb"));
    const auto p = mDoc->getParagraph(0);
    ASSERT_FALSE(p->getTabStops().empty());  // composition asks for them
    const QString xml = written(*p);
    const QString ts = elementOf(xml).attribute("ts");
    // The trailing blank pins the second position to 1, where 1.5 would also begin with "1:1", and
    // shows that another stop follows.
    EXPECT_TRUE(ts.startsWith(QStringLiteral("1:0.5 1:1 ")));
    const auto copy = read(xml);
    EXPECT_EQ(copy->tabStops.size(), p->tabStops.size());
    EXPECT_FALSE(copy->tabStops.front()->isDefault);  // now the paragraph's own
}

TEST_P(XmlParagraph, WithoutTsThereAreNoStopsOfItsOwn) {
    const auto p = read("<FTParagraph/>");
    EXPECT_TRUE(p->tabStops.empty());
    // Inserting without taking the attributes still replaces the stops.
    setText(QStringLiteral("abc"));
    const auto target = mDoc->getParagraph(0);
    target->addTabStop(0, 1);
    // The element has no "ts", so its empty list replaces the stop just added, while a='3' is
    // ignored.
    target->insertXmlNode(elementOf("<FTParagraph a='3'><FTStyleRun t='x'/></FTParagraph>"), 1, false);
    EXPECT_TRUE(target->tabStops.empty());
    EXPECT_EQ(target->getAlignment(), 1);
}

TEST_P(XmlParagraph, ItemsByNameWhateverTheirLetterCase) {
    const auto p = read("<FTParagraph><ftstylerun t='ab'/><FTTAB/><FtPicture w='2' h='2'/><FTStyleRun t='c' b='true'/></FTParagraph>");
    // The picture counts as one character and appears as a blank between the tab and "c".
    EXPECT_EQ(p->getText(false), QStringLiteral("ab\t c"));
    EXPECT_EQ(p->getItemCount(), 4);
}

TEST_P(XmlParagraph, AnUnknownChildReachesTheOwnerOnceAndReadingGoesOn) {
    QStringList unrecognised;
    mControl.UnrecognizedXmlObject = [&](const QDomElement& e) { unrecognised << e.tagName(); };
    // A null result means that the owner creates nothing for the tag, which leaves it to be
    // reported as unrecognised.
    mControl.XmlObjectCreate = [](const QDomElement&) -> std::shared_ptr<FTObject> { return nullptr; };
    const auto p = read("<FTParagraph><FTStyleRun t='a'/><Odd/><FTStyleRun t='b' i='true'/></FTParagraph>");
    EXPECT_EQ(unrecognised, QStringList{"Odd"});
    EXPECT_EQ(p->getText(false), QStringLiteral("ab"));
}

TEST_P(XmlParagraph, InsertingCountsTheCharactersThatWentIn) {
    setText(QStringLiteral("0123456789"));
    const auto p = mDoc->getParagraph(0);
    const QDomElement e = elementOf("<FTParagraph><FTStyleRun t='abcde'/><FTTab/></FTParagraph>");
    // Five letters and a tab make 6, placed after the first four digits.
    EXPECT_EQ(p->insertXmlNode(e, 4, false), 6);
    EXPECT_EQ(p->getText(false), QStringLiteral("0123abcde\t456789"));
    // Into an empty paragraph the items are the whole content.
    const auto empty = mDoc->addNewParagraph();
    EXPECT_EQ(empty->insertXmlNode(e, 0, true), 6);
    EXPECT_EQ(empty->getText(false), QStringLiteral("abcde\t"));
    // Just the run and the tab: no empty run is left beside them.
    EXPECT_EQ(empty->getItemCount(), 2);
    // Pictures a control does not allow are not counted.
    mControl.AllowPictures = false;
    EXPECT_EQ(p->insertXmlNode(elementOf("<FTParagraph><FTPicture w='3' h='3'/><FTStyleRun t='z'/></FTParagraph>"), 0, false), 1);
}

TEST_P(XmlParagraph, TheOwnerSeesThePargraphTagAfterItsAttributes) {
    int calls = 0;
    FTInt alignmentSeen = 0, itemsSeen = -1;
    mControl.XmlDecodeTag = [&](const QByteArray&, FTBase& object) {
        if (auto* p = dynamic_cast<FTParagraph*>(&object)) {
            ++calls;
            alignmentSeen = p->getAlignment();
            // Holds the text length, not a number of items. 0 shows that the callback runs before
            // the runs are read, and the initial -1 tells that apart from no call.
            itemsSeen = p->getLength();
        }
    };
    read("<FTParagraph a='2' tg='eA=='><FTStyleRun t='abc'/></FTParagraph>");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(alignmentSeen, 2);
    EXPECT_EQ(itemsSeen, 0);
    // Inserting without the attributes: the target's own attributes.
    setText(QStringLiteral("xy"));
    mDoc->getParagraph(0)->setAlignment(3);
    mDoc->getParagraph(0)->insertXmlNode(elementOf("<FTParagraph a='2' tg='eA=='/>"), 1, false);
    // The variable still held 2 from the first read, so 3 also proves that the callback ran again.
    EXPECT_EQ(alignmentSeen, 3);
}
