// Named styles in the XML format: every attribute written always and in order, the flags
// the format carries and those it does not, and the readers' defaults.

#include "XmlSupport.h"

using XmlTest::elementOf;

namespace {

// Checks named character and paragraph styles by writing them to XML and constructing new styles
// from the result. The writer puts out a fixed list of attributes even for values that are not
// defined, whereas the reader has to fill in whatever is missing, including "defined" flags that
// have no attribute of their own. The tests therefore compare values and flags separately. A
// paragraph style writes the character attributes first and its own after them, so both expected
// lists share one beginning.
const QStringList kCharacterKeys{"n", "sid", "bc", "bcd", "b", "f", "s", "i", "mc",
                                 "mo", "md", "sl", "sld", "st", "tc", "tcd", "u"};
// Built from kCharacterKeys during static initialization, which follows the order of definition
// within a source file; the character list has to stay above this one.
const QStringList kParagraphKeys =
    kCharacterKeys + QStringList{"as", "a", "bs", "fi", "fid", "lm", "lmd", "rm", "rmd", "ls"};

}  // namespace

class XmlStyles : public XmlFixture {
protected:
    // The style written into a fresh element, as text.
    template <typename Style>
    QString written(const Style& style, const QString& name) {
        QDomDocument d;
        QDomElement e = d.createElement(name);
        d.appendChild(e);
        // The tag is written second, so that "tg" comes after the style's own attributes when the
        // control has an encoder.
        style.getXML(e);
        style.getXMLTagData(e);
        return FTXml::serialize(d);
    }
    // The copy reads "sid" as well and so has the same id as its source; it is not added to the
    // document.
    template <typename Style>
    std::shared_ptr<Style> readBack(const Style& style, const QString& name) {
        return std::make_shared<Style>(&mControl, elementOf(written(style, name)));
    }
};
XML_LOCALES(XmlStyles);

TEST_P(XmlStyles, EveryAttributeIsWrittenInOrder) {
    FTCharacterStyle character(&mControl, QStringLiteral("Quiet"));
    // Hardly anything is set on this style, yet the full list of keys is expected.
    character.setFontSize(9);
    EXPECT_EQ(XmlTest::attributeOrder(written(character, "FTCharacterStyle"), "FTCharacterStyle"), kCharacterKeys);
    FTParagraphStyle paragraph(&mControl, QStringLiteral("Body"));
    EXPECT_EQ(XmlTest::attributeOrder(written(paragraph, "FTParagraphStyle"), "FTParagraphStyle"), kParagraphKeys);
    // An undefined text colour still writes its stored colour.
    const QDomElement e = elementOf(written(character, "FTCharacterStyle"));
    EXPECT_EQ(e.attribute("tc"), QStringLiteral("0 0 0"));
    EXPECT_EQ(e.attribute("tcd"), QStringLiteral("false"));
    // With the owner's tag: one more, last.
    mControl.XmlEncodeTag = [](const FTBase&) { return QStringLiteral("t"); };
    EXPECT_EQ(XmlTest::attributeOrder(written(paragraph, "FTParagraphStyle"), "FTParagraphStyle"),
              kParagraphKeys + QStringList{"tg"});
}

TEST_P(XmlStyles, ACharacterStyleReadBack) {
    FTCharacterStyle style(&mControl, QStringLiteral("Loud"));
    style.setItalic(true);
    style.setFontName(QStringLiteral("Courier"));
    style.setFontSize(14);
    style.setTextColor(Color(10, 20, 30));
    style.setBackgroundColor(Color(1, 2, 3));
    style.setScriptLevel(-1);
    style.setMarkColor();  // turns marking off
    const auto copy = readBack(style, "FTCharacterStyle");
    EXPECT_EQ(copy->getId(), style.getId());
    EXPECT_EQ(copy->getStyleName(), QStringLiteral("Loud"));
    // Copies only the FTCharacterValues part of the style, which leaves name and id out of the
    // comparison; they are checked separately above.
    FTCharacterValues expected = style;
    // The six flags the format does not carry read as defined.
    expected.boldDefined = expected.underlineDefined = expected.strikeThroughDefined = true;
    EXPECT_TRUE(static_cast<const FTCharacterValues&>(*copy) == expected);
    // isMarkDefined also reports the on/off state through its argument. Starting from true, a
    // false afterwards must come from the call.
    bool on = true;
    EXPECT_TRUE(copy->isMarkDefined(on));
    EXPECT_FALSE(on);
    EXPECT_EQ(elementOf(written(style, "FTCharacterStyle")).attribute("mo"), QStringLiteral("false"));
    EXPECT_EQ(elementOf(written(style, "FTCharacterStyle")).attribute("md"), QStringLiteral("true"));
    // Bold was not defined; read back it is, with the value it held.
    EXPECT_TRUE(copy->isBoldDefined());
    EXPECT_FALSE(copy->getBold());
}

TEST_P(XmlStyles, AParagraphStyleReadBackLosesFourFlags) {
    FTParagraphStyle style(&mControl, QStringLiteral("Heading"));
    style.setAlignment(3);
    style.setAfterSpace(0.2);
    style.setBeforeSpace(0.1);
    style.setLineSpacing(1.25);
    style.setFirstIndent(0.3);
    // 1/3 has no finite decimal form, and the comparison below is exact, so the written text must
    // carry enough digits to restore the same double.
    style.setRightMargin(1.0 / 3.0);
    const auto copy = readBack(style, "FTParagraphStyle");
    EXPECT_EQ(copy->getAlignment(), 3);
    // Alignment, the two paragraph spaces and line spacing have no flag among the keys. Their
    // values come back but read as not defined, the reverse of bold or underline, which read as
    // defined.
    EXPECT_FALSE(copy->isAlignmentDefined());
    EXPECT_EQ(copy->getAfterSpace(), 0.2);
    EXPECT_FALSE(copy->isAfterSpaceDefined());
    EXPECT_EQ(copy->getBeforeSpace(), 0.1);
    EXPECT_FALSE(copy->isBeforeSpaceDefined());
    EXPECT_EQ(copy->getLineSpacing(), 1.25);
    EXPECT_FALSE(copy->isLineSpacingDefined());
    EXPECT_EQ(copy->getFirstIndent(), 0.3);
    EXPECT_TRUE(copy->isFirstIndentDefined());
    EXPECT_EQ(copy->getRightMargin(), 1.0 / 3.0);
    EXPECT_TRUE(copy->isRightMarginDefined());
    // Never set above, so its written flag "lmd" is false; the margin flags are really read and
    // not assumed.
    EXPECT_FALSE(copy->isLeftMarginDefined());
}

TEST_P(XmlStyles, ReadersTruncateAndFillIn) {
    const auto character = std::make_shared<FTCharacterStyle>(
        &mControl, elementOf(QStringLiteral("<FTCharacterStyle sid='12.9' s='10.7'/>")));
    // Fractions are cut off, not rounded: rounding would give 13 here and 11 for the font size.
    EXPECT_EQ(character->getId(), 12);
    EXPECT_EQ(character->getFontSize(), 10);
    EXPECT_EQ(character->getTextColor(), Colors::White);  // no "tc": white, not defined
    EXPECT_FALSE(character->isTextColorDefined());
    EXPECT_EQ(character->getFontName(), QString());  // no "f": empty, defined
    EXPECT_TRUE(character->isFontNameDefined());
    const auto paragraph = std::make_shared<FTParagraphStyle>(&mControl, elementOf(QStringLiteral("<FTParagraphStyle a='7'/>")));
    // A style keeps an alignment outside 1 to 3, whereas a paragraph's own "a" of 4 reads as 1.
    EXPECT_EQ(paragraph->getAlignment(), 7);
    // No "ls" (or one of 0 or less) would collapse the lines: it reads as single spacing.
    EXPECT_EQ(paragraph->getLineSpacing(), 1.0);
    const auto negative = std::make_shared<FTParagraphStyle>(&mControl, elementOf(QStringLiteral("<FTParagraphStyle ls='-2'/>")));
    EXPECT_EQ(negative->getLineSpacing(), 1.0);
}

TEST_P(XmlStyles, TheAttributeListFormReadsAlike) {
    FTParagraphStyle style(&mControl, QStringLiteral("Both"));
    style.setLeftMargin(0.5);
    // Underline is a character value, so the comparison covers both halves of a paragraph style.
    style.setUnderline(true);
    const QString xml = written(style, "FTParagraphStyle");
    QXmlStreamReader reader(xml);
    // The reader must stand on the start element, since attributes() returns those of the current
    // one.
    reader.readNextStartElement();
    const auto fromList = std::make_shared<FTParagraphStyle>(&mControl, reader.attributes());
    const auto fromElement = std::make_shared<FTParagraphStyle>(&mControl, elementOf(xml));
    EXPECT_TRUE(fromList->hasSameValues(*fromElement));
    // Name and id are compared on their own, in addition to the values.
    EXPECT_EQ(fromList->getStyleName(), fromElement->getStyleName());
    EXPECT_EQ(fromList->getId(), fromElement->getId());
}
