// Inline items in the XML format: the shared attributes, style runs, tabs, markers,
// pictures (pixels column by column, both layouts, the shown size, hostile sizes) and
// custom objects.

#include "XmlSupport.h"
#include "formattedtext/FTCustom.h"
#include "formattedtext/FTMarker.h"

using XmlTest::attributeOrder;

// Tests one inline item at a time, without loading a document. An item writes itself with getXML
// into an empty paragraph element, the text is parsed again, and the first child goes to the
// item's reading constructor, where its fields are compared. Hand-written attributes take the same
// route to reach cases the writer does not produce. The picture tests add the pixel order, the
// shown size, the cached encoding and the budget shared by one read. The custom objects at the end
// return through the owner's XmlObjectCreate hook, or as plain pictures when they write no element
// of their own.
class XmlItems : public XmlFixture {
protected:
    // The item's element as it is written into a paragraph's element.
    QString written(FTObject& item) {
        // The item appends its element to a parent and does not return it, so a bare paragraph
        // element is supplied. An item that writes nothing leaves this parent empty.
        QDomDocument d;
        QDomElement p = d.createElement("FTParagraph");
        d.appendChild(p);
        item.getXML(d, p);
        return FTXml::serialize(d);
    }
    QDomElement itemElement(const QString& xml) { return XmlTest::elementOf(xml).firstChildElement(); }
    std::shared_ptr<FTStyleRun> runFrom(const QString& attributes) {
        return std::make_shared<FTStyleRun>(&mControl, XmlTest::elementOf("<FTStyleRun " + attributes + "/>"), true);
    }
    template <typename Item>
    std::shared_ptr<Item> readBack(FTObject& item) {
        // The caller names the item type, because the constructor is chosen here and not from the
        // tag. A wrong tag would go unnoticed, so tests that care check tagName themselves.
        return std::make_shared<Item>(&mControl, itemElement(written(item)), true);
    }
};
XML_LOCALES(XmlItems);

TEST_P(XmlItems, APlainRunWritesSixAttributes) {
    auto r = run(QStringLiteral("plain"));
    const QString xml = written(*r);
    EXPECT_EQ(attributeOrder(xml, "FTStyleRun"), (QStringList{"cuto", "f", "s", "os", "te", "t"}));
    // The text is stored as base64 of its bytes, and "te" tells the reader so.
    EXPECT_EQ(itemElement(xml).attribute("t"), QStringLiteral("cGxhaW4="));
    // Without a font or size of its own it writes the control's, and holds them after reading.
    mControl.setDefaultFontSize(17);
    // An empty font and a size of 0 mean that the run uses the control's. The writer resolves
    // them, so the copy holds fixed values and no longer follows later changes of the control's
    // defaults.
    r->mfont.clear();
    r->mfontSize = 0;
    const auto copy = readBack<FTStyleRun>(*r);
    EXPECT_EQ(copy->mfont, QStringLiteral("Arial"));
    EXPECT_EQ(copy->mfontSize, 17);
}

TEST_P(XmlItems, EveryAttributeOfARunComesBack) {
    // Mixes letters outside ASCII, a character that takes two UTF-16 units, and the signs +, / and
    // =, which base64 uses itself.
    auto r = run(QStringLiteral("Grüße 日本 🙂 x+y/z="));
    r->bold = r->italic = r->underline = r->strikeThrough = true;
    r->setFont(QStringLiteral("Courier"));
    r->setFontSize(7);
    // The fractions used in this test, such as 10.5, 33.25 and 2.25, are exact in binary. That is
    // why plain equality works after the trip through decimal text.
    r->originalFontSize = 10.5;
    r->scriptLevel = -1;
    r->setCharacterStyle(33);
    r->changeBackgroundColor(Color(1, 2, 3));
    r->changeMark(Color(4, 5, 6));
    r->textColor = Color(7, 8, 9);
    // The second argument asks for a new window. The format has no place for it, so the copy is
    // expected to say false further down.
    r->changeHyperLink(QStringLiteral("https://example.invalid/"), true);
    r->changeHyperLinkColor(Color(10, 0, 0), Color(0, 10, 0), Color(0, 0, 10), Color(10, 10, 0), false, true, false,
                            true);
    r->editExtras().useCustomHyperLinkColor = true;
    r->changeOpacity(33.25);
    r->changeShadow(true, Color(11, 12, 13), 1.5, 2.25, 60, 90);
    const auto c = readBack<FTStyleRun>(*r);
    EXPECT_EQ(c->getText(false), r->getText(false));
    EXPECT_EQ(c->getLength(), r->getLength());
    EXPECT_NE(c->getId(), r->getId());  // a fresh id
    EXPECT_TRUE(c->bold && c->italic && c->underline && c->strikeThrough);
    EXPECT_EQ(c->font(), QStringLiteral("Courier"));
    EXPECT_EQ(c->fontSize(), 7);
    EXPECT_EQ(c->originalFontSize, 10.5);
    EXPECT_EQ(c->scriptLevel, -1);
    EXPECT_EQ(c->getCharacterStyle(), 33);
    EXPECT_TRUE(c->useBackgroundColor());
    EXPECT_EQ(c->backgroundColor, Color(1, 2, 3));
    EXPECT_TRUE(c->marked);
    EXPECT_EQ(c->markColor, Color(4, 5, 6));
    EXPECT_EQ(c->textColor, Color(7, 8, 9));
    EXPECT_EQ(c->extras().HyperLink, r->extras().HyperLink);
    EXPECT_FALSE(c->extras().inNewWindow);  // not stored
    Color n, ro, v, d;
    bool un, ur, uv, ud;
    c->getHyperLinkColorAndUnderline(n, ro, v, d, un, ur, uv, ud);
    EXPECT_EQ(n, Color(10, 0, 0));
    EXPECT_EQ(d, Color(10, 10, 0));
    // Compared with the source run and not with literals, so the check holds whichever way the
    // four underline arguments map to these switches.
    EXPECT_EQ(c->extras().noHyperlinkUlNormal, r->extras().noHyperlinkUlNormal);
    EXPECT_EQ(c->extras().noHyperlinkUlRollover, r->extras().noHyperlinkUlRollover);
    EXPECT_TRUE(c->extras().useCustomHyperLinkColor);
    EXPECT_EQ(c->colorOpacity(), 33.25);
    EXPECT_TRUE(c->extras().hasShadow);
    EXPECT_EQ(c->extras().shadowColor, Color(11, 12, 13));
    EXPECT_EQ(c->extras().shadowOffset, 1.5);
    EXPECT_EQ(c->extras().shadowBlur, 2.25);
    EXPECT_EQ(c->extras().shadowOpacity, 60.0);
    EXPECT_EQ(c->extras().shadowAngle, 90.0);
}

TEST_P(XmlItems, RunReaderTable) {
    struct Case {
        QString attributes;
        QString text;
        FTInt size;
        FTInt scriptLevel;
    };
    // Gives the fallback size a known value: in the table, 12 is expected when "s" is missing, 0
    // or negative.
    mControl.setDefaultFontSize(12);
    // Base64 is decoded only when "te" says true, in any letter case. A size loses its fraction,
    // so 10.7 gives 10. With both script switches on, "sps" wins and gives 1. The long base64
    // value holds a, CR, b, LF, c, character 1 and d, which leaves "abcd". The tab is written as a
    // reference, because the parser would turn a raw one into a space, and it is kept.
    const Case cases[] = {
        {"t='' te='true'", "", 12, 0},
        {"t='a+b/c=' te='false'", "a+b/c=", 12, 0},  // not encoded: taken as it is
        {"t='a+b/c='", "a+b/c=", 12, 0},
        {"t='YWI=' te='TRUE' s='10.7'", "ab", 10, 0},
        {"s='0'", "", 12, 0},
        {"s='-4'", "", 12, 0},
        {"sps='true' sbs='true'", "", 12, 1},
        {"sbs='true'", "", 12, -1},
        // Line ends and control characters cannot stand in a run.
        {"t='YQ1iCmMBZA==' te='true'", "abcd", 12, 0},
        {"t='a&#9;b'", "a\tb", 12, 0},
    };
    for (const auto& c : cases) {
        const auto r = runFrom(c.attributes);
        EXPECT_EQ(r->getText(false), c.text) << c.attributes.toStdString();
        // The length counts code points of the cleaned text. Characters that were dropped must not
        // be counted, or offsets in the paragraph would be wrong.
        EXPECT_EQ(r->getLength(), CodePoints::length(c.text));
        EXPECT_EQ(r->fontSize(), c.size) << c.attributes.toStdString();
        EXPECT_EQ(r->scriptLevel, c.scriptLevel) << c.attributes.toStdString();
    }
}

TEST_P(XmlItems, BlackTextAndAnEmptyLinkWriteNothing) {
    auto r = run(QStringLiteral("x"));
    // Sets link colours on a run that has no link. They are not written, so nothing starting with
    // "cushl" may appear in the text.
    r->changeHyperLinkColor(Color(1, 1, 1), Color(2, 2, 2), Color(3, 3, 3), Color(4, 4, 4), true, true, true, true);
    const QString xml = written(*r);
    EXPECT_FALSE(itemElement(xml).hasAttribute("tc"));
    EXPECT_FALSE(xml.contains(QStringLiteral("cushl")));
    // A missing "tc" and an explicit black read the same, so leaving the attribute out for black
    // text loses nothing.
    EXPECT_EQ(runFrom("tc='0 0 0'")->textColor, Colors::Black);
    EXPECT_EQ(runFrom("")->textColor, Colors::Black);
    // The run reader fills missing link colours from the control.
    mControl.defaultHyperLinkColorVisited = Color(5, 6, 7);
    EXPECT_EQ(runFrom("cushl='x'")->extras().hyperLinkColorVisited, Color(5, 6, 7));
}

TEST_P(XmlItems, ShadowValues) {
    // Gives the shadow's values without the attribute that switches it on. The numbers are stored
    // while hasShadow stays false, so code that draws must look at the flag and not at the values.
    const auto none = runFrom("cusb='3' cuso='4' cusop='5' cusa='6'");
    EXPECT_FALSE(none->extras().hasShadow);
    EXPECT_EQ(none->extras().shadowBlur, 3.0);  // read all the same
    const auto absent = runFrom("");
    EXPECT_EQ(absent->extras().shadowBlur + absent->extras().shadowOffset + absent->extras().shadowOpacity + absent->extras().shadowAngle, 0.0);
    EXPECT_EQ(absent->extras().shadowColor, Colors::Black);
}

TEST_P(XmlItems, ATabKeepsItsLinkButNotItsUnderlineSwitches) {
    auto t = tab();
    t->changeHyperLink(QStringLiteral("https://example.invalid/"), false);
    // The four false arguments are the underline switches. The colours come back from the text,
    // while the switches return to their default.
    t->changeHyperLinkColor(Color(1, 1, 1), Color(2, 2, 2), Color(3, 3, 3), Color(4, 4, 4), false, false, false, false);
    const QString xml = written(*t);
    EXPECT_EQ(itemElement(xml).tagName(), QStringLiteral("FTTab"));
    const auto c = readBack<FTTab>(*t);
    EXPECT_EQ(c->extras().HyperLink, t->extras().HyperLink);
    EXPECT_EQ(c->extras().hyperLinkColorRollover, Color(2, 2, 2));
    EXPECT_FALSE(c->extras().noHyperlinkUlNormal);
    const auto bare = std::make_shared<FTTab>(&mControl, XmlTest::elementOf("<FTTab cushl='x'/>"), true);
    // A tab's link without colours gets white. The run reader differs here and takes a missing
    // link colour from the control.
    EXPECT_EQ(bare->extras().hyperLinkColor, Colors::White);
}

TEST_P(XmlItems, AMarkerWritesNothing) {
    FTMarker marker(&mControl, 1);
    // The paragraph element stays without a child, so a marker leaves no trace in the text and is
    // not there after a load.
    EXPECT_TRUE(itemElement(written(marker)).isNull());
}

TEST_P(XmlItems, TheOwnerSeesTheItemBeforeItsLinkAndText) {
    // The "unset" start values separate two outcomes: if the handler never ran they would remain,
    // while an empty string shows that it ran before link and text were read.
    QString seenLink = QStringLiteral("unset"), seenText = QStringLiteral("unset");
    bool seenUnderline = false;
    mControl.XmlDecodeTag = [&](const QByteArray& data, FTBase& object) {
        // A cast to a reference throws when the type does not fit, so an object of another kind
        // would fail the test at once.
        auto& item = dynamic_cast<FTStyleRun&>(object);
        seenLink = item.extras().HyperLink;
        seenText = item.text;
        seenUnderline = item.underline;
        EXPECT_EQ(data, QByteArray("tag"));
    };
    // The underline is already set when the handler runs, but link and text are not. A handler may
    // rely on the former only, and what it writes to the link or text may be replaced afterwards.
    runFrom("tg='dGFn' u='true' cushl='x' t='YQ==' te='true'");
    EXPECT_TRUE(seenUnderline);
    EXPECT_EQ(seenLink, QString());
    EXPECT_EQ(seenText, QString());
}

// ---- pictures -----------------------------------------------------------------------------------------

TEST_P(XmlItems, APicturesPixelsGoColumnByColumn) {
    QImage img(2, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgb(1, 2, 3));     // top left
    img.setPixel(1, 0, qRgb(4, 5, 6));     // top right
    img.setPixel(0, 1, qRgb(7, 8, 9));     // bottom left
    img.setPixel(1, 1, qRgb(10, 11, 12));  // bottom right
    auto p = std::make_shared<FTPicture>(&mControl, img, true, false);
    const QDomElement e = itemElement(written(*p));
    // Three bytes per pixel in the order red, green, blue, going down the left column first: 1 2
    // 3, then 7 8 9, then the right column. Row by row, 4 5 6 would come second. The length is
    // passed explicitly, so the array's size does not depend on its content.
    EXPECT_EQ(FTXml::fromBase64(e.attribute("d")), QByteArray("\x01\x02\x03\x07\x08\x09\x04\x05\x06\x0a\x0b\x0c", 12));
    EXPECT_EQ(e.attribute("w"), QStringLiteral("2"));
    EXPECT_EQ(e.attribute("h"), QStringLiteral("2"));
    EXPECT_EQ(e.attribute("sw"), QStringLiteral("3"));  // shown at least 3 pixels wide
    EXPECT_EQ(attributeOrder(written(*p), "FTPicture"), (QStringList{"d", "w", "h", "sw", "sh", "cuto"}));
    const auto c = readBack<FTPicture>(*p);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) EXPECT_EQ(c->originalPicture.pixel(x, y), img.pixel(x, y)) << x << "," << y;
}

TEST_P(XmlItems, PictureDataTable) {
    // Nine bytes make three pixels: (10, 0, 0), (0, 20, 0) and (0, 0, 30). Their reds are
    // therefore 10, 0 and 0, and the same data fits both 3 x 1 and 1 x 3.
    const QString three = FTXml::base64(QByteArray("\x0a\x00\x00\x00\x14\x00\x00\x00\x1e", 9));
    QByteArray padded;  // 2 x 1 padded: 3 columns of 2 pixels
    // In the padded layout each side has one extra pixel, so 2 x 1 takes 3 x 2 pixels or 18 bytes.
    // The reds run from 10 to 60 down the columns: column 0 holds 10 and 20, column 1 holds 30 and
    // 40. The visible row therefore reads 10 and 30.
    for (int i = 0; i < 6; ++i) padded.append(char(10 * (i + 1))).append(char(1)).append(char(2));
    struct Case {
        QString attributes;
        QSize size;
        std::vector<std::pair<QPoint, int>> reds;  // red of pixels; -1: blank
    };
    // The reader picks the layout by the number of bytes. For 4 x 4 that would be 48 plain or 75
    // padded, so the three bytes given match neither and the picture stays blank. Sides of 0 or
    // less become 1.
    const Case cases[] = {
        {"w='3' h='1' d='" + three + "'", {3, 1}, {{{0, 0}, 10}, {{1, 0}, 0}, {{2, 0}, 0}}},
        {"w='1' h='3' d='" + three + "'", {1, 3}, {{{0, 0}, 10}, {{0, 1}, 0}, {{0, 2}, 0}}},
        {"w='4' h='3'", {4, 3}, {{{0, 0}, -1}, {{3, 2}, -1}}},
        {"w='4' h='3' d=''", {4, 3}, {{{1, 1}, -1}}},
        {"w='2' h='1' d='" + FTXml::base64(padded) + "'", {2, 1}, {{{0, 0}, 10}, {{1, 0}, 30}}},
        {"w='4' h='4' d='/wAA'", {4, 4}, {{{0, 0}, -1}}},  // neither layout: blank
        {"w='0' h='-3'", {1, 1}, {}},
    };
    for (const auto& c : cases) {
        const auto p = std::make_shared<FTPicture>(&mControl, XmlTest::elementOf("<FTPicture " + c.attributes + "/>"), true);
        EXPECT_EQ(p->originalPicture.size(), c.size) << c.attributes.toStdString();
        for (const auto& [point, red] : c.reds) {
            const QRgb px = p->originalPicture.pixel(point);
            // Blank means fully transparent, which tells a picture without usable data from one
            // that really holds black pixels.
            if (red < 0) EXPECT_EQ(qAlpha(px), 0) << c.attributes.toStdString();
            else EXPECT_EQ(qRed(px), red) << c.attributes.toStdString();
        }
    }
}

TEST_P(XmlItems, AHalfTransparentPixelComesBackOpaque) {
    QImage img(1, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(200, 100, 50, 128));
    auto p = std::make_shared<FTPicture>(&mControl, img, true, false);
    const auto c = readBack<FTPicture>(*p);
    EXPECT_EQ(qAlpha(c->originalPicture.pixel(0, 0)), 255);
    // The format has no room for alpha, so the colour must be stored unweighted. Multiplied by
    // 128/255, a red of 200 would come back as about 100, far outside the tolerance of 1.
    EXPECT_NEAR(qRed(c->originalPicture.pixel(0, 0)), 200, 1);  // its own red, not one darkened by the alpha
    EXPECT_NEAR(qBlue(c->originalPicture.pixel(0, 0)), 50, 1);
}

TEST_P(XmlItems, TheShownSize) {
    const QString data = FTXml::base64(QByteArray(10 * 6 * 3, '\x40'));
    const auto twice = std::make_shared<FTPicture>(
        &mControl, XmlTest::elementOf("<FTPicture w='10' h='6' sw='20' sh='12' d='" + data + "'/>"), true);
    EXPECT_EQ(twice->getWidth(1.0, 0), 20.0);
    EXPECT_EQ(twice->getHeight(1.0), 12.0);
    // The factor is the shown size divided by the picture's own: 20 / 10 = 2. Without "sw" and
    // "sh" it is 1, as the next picture shows.
    EXPECT_EQ(twice->scaledWidthFactor, 2.0);
    const auto own = std::make_shared<FTPicture>(&mControl, XmlTest::elementOf("<FTPicture w='10' h='6' d='" + data + "'/>"), true);
    EXPECT_EQ(own->getWidth(1.0, 0), 10.0);
    EXPECT_EQ(own->scaledWidthFactor, 1.0);
    // A resized picture written and read back keeps its shown size, pass after pass.
    auto resized = picture(7, 9);
    resized->setPictureSize(5, 11);
    auto again = readBack<FTPicture>(*resized);
    // Repeats the round trip so that a rounding error in the factor would add up and become
    // visible. One pass might hide it.
    for (int pass = 0; pass < 3; ++pass) again = readBack<FTPicture>(*again);
    EXPECT_EQ(again->getWidth(1.0, 0), resized->getWidth(1.0, 0));
    EXPECT_EQ(again->getHeight(1.0), resized->getHeight(1.0));
    EXPECT_EQ(written(*again), written(*resized));
}

TEST_P(XmlItems, SavingTwiceEncodesThePixelsOnce) {
    auto p = picture(30, 20);
    const QString first = written(*p);
    // This copy shares its buffer with the picture's cache. That makes the last check possible,
    // which asks whether the cache is still the same buffer and not merely equal text.
    const QString cached = p->hexPictureCache;
    ASSERT_FALSE(cached.isEmpty());
    p->originalPicture.fill(Qt::red);  // behind the cache's back: the cache is what is written
    // The writer does not compare the cache with the pixels. Code that changes originalPicture
    // directly must therefore drop the cache, or the old pixels are written.
    EXPECT_EQ(written(*p), first);
    EXPECT_TRUE(p->hexPictureCache.isSharedWith(cached));
}

TEST_P(XmlItems, HostileSizesAreBoundedAndShareOneBudget) {
    // Sides beyond the cap and no data: a blank picture of the smallest size, since the
    // read's budget cannot hold it; a shown size far beyond the page is not taken either.
    const QDomElement huge = XmlTest::elementOf("<FTPicture w='100000' h='100000' sw='1e300' sh='1e300'/>");
    const QDomElement large = XmlTest::elementOf("<FTPicture w='2048' h='2048'/>");
    {
        // The scope gives the control a pixel budget for as long as it lives, which is why the
        // inner block ends before the check for -1 below.
        FTXmlReadScope scope(&mControl);
        const auto first = std::make_shared<FTPicture>(&mControl, huge, true);
        EXPECT_EQ(first->originalPicture.size(), QSize(3, 3));
        // No scaled copy is made either, and the width of 3 below shows that the 1e300 was not
        // used for the shown size.
        EXPECT_TRUE(first->scaledPicture.isNull());
        EXPECT_EQ(first->getWidth(1.0, 0), 3.0);
        // One large blank picture fits the budget; the next does not.
        EXPECT_EQ(std::make_shared<FTPicture>(&mControl, large, true)->originalPicture.size(), QSize(2048, 2048));
        // The previous picture is already destroyed here, yet its 2048 x 2048 pixels still count.
        // The budget sums what one read has asked for and gives nothing back.
        EXPECT_EQ(std::make_shared<FTPicture>(&mControl, large, true)->originalPicture.size(), QSize(3, 3));
    }
    EXPECT_EQ(mControl.xmlPictureBudget, -1);  // outside a read there is none
    // Pictures shown larger than they are, but within the page, cost nothing.
    FTXmlReadScope scope(&mControl);
    // Covers 4 x 3 pixels of three bytes, 36 in total. Each side is then shown a hundred times
    // larger, at 400 x 300.
    const QString data = FTXml::base64(QByteArray(4 * 3 * 3, '\x20'));
    for (int i = 0; i < 40; ++i) {
        const auto shown = std::make_shared<FTPicture>(
            &mControl, XmlTest::elementOf("<FTPicture w='4' h='3' sw='400' sh='300' d='" + data + "'/>"), true);
        EXPECT_EQ(shown->getWidth(1.0, 0), 400.0);
    }
}

// ---- custom objects -----------------------------------------------------------------------------------

namespace {

// A custom object of 6 x 4 that records which hooks run and in what order. The hooks write to its
// members, which do not exist until the base constructor has finished, so tests build it through
// FTCustom's create functions and not directly.
class Stamp : public FTCustom {
public:
    Stamp(FormattedText* c, bool withSaveXml) : FTCustom(c, 6, 4, true), withSaveXml(withSaveXml) {}
    QStringList events;
    QString label;
    bool withSaveXml;

protected:
    void OpenXML(const QDomElement& e) override {
        events << "OpenXML";
        label = e.attribute("label");
    }
    void Open() override { events << "Open"; }
    void Paint(FTGraphics& g, bool, double) override {
        events << "Paint";
        g.setForeColor(Color(0, 0, 255));
        // Paints a corner of 2 x 2 and leaves the rest, so tests can tell painted pixels from the
        // white background.
        g.fillRect(0, 0, 2, 2);
    }
    QDomElement SaveXML(QDomDocument& d) override {
        // A null element says that the object has no form of its own. The writer then saves it as
        // an ordinary picture with its pixels.
        if (!withSaveXml) return QDomElement();
        QDomElement e = d.createElement("Stamp");
        e.setAttribute("label", "hello");
        // Clashes on purpose with an attribute the writer sets itself, to show which of the two
        // wins.
        e.setAttribute("w", "999");
        return e;
    }
};

}  // namespace

TEST_P(XmlItems, ACustomObjectWritesItsOwnElement) {
    auto stamp = FTCustom::create<Stamp>(&mControl, true);
    const QDomElement e = itemElement(written(*stamp));
    EXPECT_EQ(e.tagName(), QStringLiteral("Stamp"));
    EXPECT_EQ(e.attribute("label"), QStringLiteral("hello"));
    EXPECT_EQ(e.attribute("w"), QStringLiteral("6"));  // the writer's, not the owner's
    // The pixels are not stored, because an object read back through the owner's hook paints
    // itself again.
    EXPECT_FALSE(e.hasAttribute("d"));
    EXPECT_EQ(attributeOrder(written(*stamp), "Stamp"), (QStringList{"label", "w", "h", "sw", "sh", "cuto"}));
    // Read through the owner's hook: OpenXML, Open, Paint, in this order.
    mControl.XmlObjectCreate = [&](const QDomElement& element) -> std::shared_ptr<FTObject> {
        return FTCustom::createFromXml<Stamp>(element, &mControl, true);
    };
    // The function takes the paragraph's element, not the item's, and asks the owner about the
    // unknown tag "Stamp". The handler must be set by then.
    const auto items = FTParagraph::readXmlItems(&mControl, XmlTest::elementOf(written(*stamp)));
    ASSERT_EQ(items.size(), 1u);
    const auto copy = std::dynamic_pointer_cast<Stamp>(items[0]);
    ASSERT_TRUE(copy);
    // The order matters to a custom object: its attributes are read before it opens, and it paints
    // last, when its label is already known.
    EXPECT_EQ(copy->events, (QStringList{"OpenXML", "Open", "Paint"}));
    EXPECT_EQ(copy->label, QStringLiteral("hello"));
    EXPECT_EQ(copy->originalPicture.size(), QSize(6, 4));
    EXPECT_EQ(copy->originalPicture.pixelColor(0, 0), QColor(0, 0, 255));
    // The corner farthest from the painted square, and the last pixel of a 6 x 4 picture.
    EXPECT_EQ(copy->originalPicture.pixelColor(5, 3), QColor(Qt::white));
}

TEST_P(XmlItems, ACustomObjectWithoutSaveXmlIsAPlainPicture) {
    auto stamp = FTCustom::create<Stamp>(&mControl, false);
    const QDomElement e = itemElement(written(*stamp));
    EXPECT_EQ(e.tagName(), QStringLiteral("FTPicture"));
    // No XmlObjectCreate handler is needed here, since "FTPicture" is one of the editor's own
    // elements. The price is that the object's type is lost.
    const auto items = FTParagraph::readXmlItems(&mControl, XmlTest::elementOf(written(*stamp)));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FALSE(std::dynamic_pointer_cast<FTCustom>(items[0]));
    // The blue can only come from the stored pixels, so the object had been painted before it was
    // written.
    EXPECT_EQ(std::dynamic_pointer_cast<FTPicture>(items[0])->originalPicture.pixelColor(0, 0), QColor(0, 0, 255));
}
