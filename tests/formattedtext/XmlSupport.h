#pragma once
// Shared set-up of the XML format's tests: reading written texts back as elements, the
// attribute order of an element as written, fixtures, and running a test once in the C
// locale and once in a locale that writes a decimal comma.

#include "FTTestSupport.h"
#include "formattedtext/FTXml.h"
#include "tests/support/TestSupport.h"

#include <QDomDocument>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>
#include <clocale>
#include <string>

namespace XmlTest {

// The attribute names of the n-th element of that name, in the order they are written.
inline QStringList attributeOrder(const QString& xml, const QString& elementName, int n = 0) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == elementName && n-- == 0) {
            QStringList names;
            for (const auto& a : reader.attributes()) names << a.name().toString();
            return names;
        }
    }
    return {};
}

// The n-th element of that name in a written text.
inline QDomElement element(const QString& xml, const QString& elementName, int n = 0) {
    static QDomDocument keep;  // the element lives as long as its document
    keep = FTXml::parse(xml);
    return keep.elementsByTagName(elementName).item(n).toElement();
}

// An element parsed from its own text.
inline QDomElement elementOf(const QString& xml) {
    static QDomDocument keep;
    keep = FTXml::parse(xml);
    return keep.documentElement();
}

inline QString fixture(const QString& name) {
    QFile file(TestSupport::dataPath(TABLORIA_TEST_DATA, name));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

}  // namespace XmlTest

// A document in use, in the locale of the test's parameter: "C", or "de_DE" (a decimal
// comma) for the Qt default locale and the C library's numbers where the system has it.
class XmlFixture : public DocFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        mSavedNumeric = std::setlocale(LC_NUMERIC, nullptr);
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
        if (std::string(GetParam()) != "C") std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    void TearDown() override {
        std::setlocale(LC_NUMERIC, mSavedNumeric.c_str());
        QLocale::setDefault(QLocale::c());
        DocFixture::TearDown();
    }
    std::string mSavedNumeric;
};

#define XML_LOCALES(Suite) INSTANTIATE_TEST_SUITE_P(Locales, Suite, ::testing::Values("C", "de_DE"))

namespace XmlTest {

// A picture whose every pixel differs, so that a wrong order shows.
inline QImage patterned(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) img.setPixel(x, y, qRgb(10 * x + 1, 20 * y + 2, x * h + y));
    return img;
}

// A document that uses every part of the format: named styles, page and margins, the
// XML texts, character formatting of every kind, a link, a shadow, a tab, a picture,
// paragraph attributes, tab stops of its own and a page break.
inline void buildRich(FormattedText& c) {
    const auto doc = c.getDoc();
    doc->deleteAll();
    doc->insertString(QStringLiteral("Title of the text\r"
                                     "Bold, italic and\tafter a tab\r"
                                     "A linked word, a shadow and x2 here\r"
                                     "Grüße, 日本語 and 🙂 at the end"));
    const auto range = [&](FTInt p1, FTInt o1, FTInt p2, FTInt o2) {
        doc->setSelectionRange(std::make_shared<FTInsertionOffset>(doc, p1, o1, false),
                               std::make_shared<FTInsertionOffset>(doc, p2, o2, false));
    };
    range(0, 0, 0, 17);
    c.changeSize(18);
    c.changeFont(QStringLiteral("Courier"));
    c.changeCenterAlignment();
    range(1, 0, 1, 4);
    c.changeBoldStyle();
    range(1, 6, 1, 12);
    c.changeItalicStyle();
    c.changeUnderlineStyle();
    range(2, 2, 2, 13);
    c.changeHyperLink(QStringLiteral("https://example.invalid/a?b=c&d=\"e\""), false);
    range(2, 15, 2, 23);
    c.changeShadow(true, Color(20, 30, 40), 2.5, 1.25, 40, 45);
    c.changeOpacity(12.5);
    range(2, 29, 2, 30);
    c.changeSuperscript();
    range(3, 0, 3, 5);
    c.changeTextColor(Color(200, 10, 20));
    c.changeMark(Color(250, 240, 10));
    c.changeStrikeThrough();
    range(3, 7, 3, 10);
    c.changeBackgroundColor(Color(1, 2, 3));
    c.changeSubscript();
    doc->deselectAll();
    doc->setInsertionPoint(3, 6, false);
    doc->insertPicture(patterned(7, 5));

    auto emphasis = std::make_shared<FTCharacterStyle>(&c, QStringLiteral("Emphasis"));
    emphasis->setBold(true);
    emphasis->setTextColor(Color(120, 0, 0));
    emphasis->setMarkColor();
    doc->addCharacterStyle(emphasis);
    auto heading = std::make_shared<FTParagraphStyle>(&c, QStringLiteral("Heading"));
    heading->setFontSize(16);
    heading->setAfterSpace(0.25);
    heading->setAlignment(2);
    heading->setLeftMargin(0.5);
    heading->setLineSpacing(1.2);
    doc->addParagraphStyle(heading);

    const auto p1 = doc->getParagraph(1);
    p1->addTabStop(0, 1.25);
    p1->addTabStop(2, 3.1);
    p1->setLeftMargin(0.3);
    p1->setFirstIndent(0.1);
    p1->setLineSpacing(1.5);
    p1->setBackgroundColor(Color(230, 240, 250));
    doc->getParagraph(2)->setPageBreak(true);
    doc->getParagraph(2)->setParagraphStyle(heading->getId(), false);
    doc->getParagraph(3)->setRightMargin(0.75);
    doc->getParagraph(3)->setBeforeSpace(0.125);

    doc->setPageSize(8.27, 11.69);
    doc->setMargins(0.75, 0.8, 1.1, 0.9);
    doc->setPageBackgroundColor(Color(255, 250, 240));
    doc->setXMLCreator(QStringLiteral("tests"));
    doc->setXMLFileType(QStringLiteral("note"));
    doc->setXMLFileVersion(QStringLiteral("2"));
    doc->setXMLDocumentTag(QStringLiteral("a <tag> & \"more\"\r\n\tlast"));
}

}  // namespace XmlTest
