// The editor's XML format for whole documents and ranges: the envelope, writing and
// loading, the owner's hooks and tag data, cloning, appending and the selection as XML.
// The round trips run once in the C locale and once with a decimal comma.

#include "XmlSupport.h"
#include "formattedtext/FTCustom.h"
#include "formattedtext/FTTabStop.h"

using XmlTest::attributeOrder;
using XmlTest::element;

// Checks the document's XML writer and reader against each other through the public calls of a
// control and its document. Text usually goes from getXML of the fixture's document into a second
// FormattedText, whose values are then compared, so nothing can pass merely because the old state
// was still there. Other tests feed hand-written XML to setXML or insertXml and watch the owner's
// callbacks, which must be set before the call they observe. The last groups cover clone,
// appendFT, appendXML and getSelectedXML, then the control's own setXML, which adds undo history,
// change notice and update locking to the document's load.
class XmlDocument : public XmlFixture {
protected:
    // A second control holding the text, loaded as a whole document.
    QString reloaded(const QString& xml) {
        // The control is local and dies on return, so the result is a plain string with no tie to
        // the document that wrote it. AllowPictures is set before the load, as it is wherever this
        // class loads into a second control.
        FormattedText other;
        other.AllowPictures = true;
        other.getDoc()->setXML(xml);
        return other.getDoc()->getXML();
    }
};
XML_LOCALES(XmlDocument);

// Compares text with text, so a value lost or reformatted by either the reader or the writer shows
// up as a difference. Two loads are needed: the first shows that nothing changed, the second that
// the result is stable.
TEST_P(XmlDocument, WritingTwiceAfterReadingGivesTheSameText) {
    XmlTest::buildRich(mControl);
    const QString first = mDoc->getXML();
    const QString second = reloaded(first);
    EXPECT_EQ(reloaded(second), second);
    EXPECT_EQ(second, first);
    // A foreign text (indented, commented, attributes in another order) settles after one pass.
    const QString foreign = XmlTest::fixture(QStringLiteral("sample.ftx"));
    // An empty string would load as one empty paragraph and settle at once, so the comparison
    // below would pass without having read the sample.
    ASSERT_FALSE(foreign.isEmpty());
    const QString settled = reloaded(foreign);
    // The settled text is compared with its own reload and not with the foreign one, whose
    // indentation and attribute order the writer does not reproduce.
    EXPECT_EQ(reloaded(settled), settled);
}

TEST_P(XmlDocument, ReadingBackGivesTheSameDocument) {
    XmlTest::buildRich(mControl);
    const QString xml = mDoc->getXML();
    FormattedText other;
    other.AllowPictures = true;
    const auto copy = other.getDoc();
    copy->setXML(xml);
    EXPECT_EQ(copy->getText(), mDoc->getText());
    // The page values are literals and not the source's getters, so they also pin what buildRich
    // sets. Both differ from the 8.5 by 11 of a new document, which shows that they came from the
    // text.
    EXPECT_EQ(copy->getPageWidth(), 8.27);
    EXPECT_EQ(copy->getPageHeight(), 11.69);
    EXPECT_EQ(copy->getDisplayMargins(), mDoc->getDisplayMargins());
    EXPECT_EQ(copy->getPageBackgroundColor(), Color(255, 250, 240));
    EXPECT_EQ(copy->getXMLCreator(), QStringLiteral("tests"));
    EXPECT_EQ(copy->getXMLFileType(), QStringLiteral("note"));
    EXPECT_EQ(copy->getXMLFileVersion(), QStringLiteral("2"));
    // XML parsers turn a raw line end or tab inside an attribute into a space. The value survives
    // only if the writer stores such characters as character references, next to the usual escapes
    // for the angle brackets, ampersand and quotes.
    EXPECT_EQ(copy->getXMLDocumentTag(), QStringLiteral("a <tag> & \"more\"\r\n\tlast"));
    // An ASSERT, because the loop and the checks after it index paragraphs up to 3 and must not
    // run on a shorter document.
    ASSERT_EQ(copy->getParagraphCount(), 4);
    for (FTInt i = 0; i < 4; ++i) {
        auto mine = mDoc->getParagraph(i)->getParagraphAttributes();
        auto theirs = copy->getParagraph(i)->getParagraphAttributes();
        EXPECT_EQ(theirs, mine) << "paragraph " << i;
        EXPECT_EQ(copy->getParagraph(i)->compare(*mDoc->getParagraph(i)), 0) << "paragraph " << i;
    }
    const auto heading = copy->getParagraphStyle(QStringLiteral("heading"));
    EXPECT_EQ(heading->getStyleName(), QStringLiteral("Heading"));
    EXPECT_EQ(heading->getLineSpacing(), 1.2);
    // A paragraph refers to its style by id. The expected id is taken from the style found by name
    // in the copy, so the check is that the link still resolves there.
    EXPECT_EQ(copy->getParagraph(2)->getParagraphStyle(), heading->getId());
    ASSERT_TRUE(copy->getCharacterStyle(QStringLiteral("Emphasis")));
    EXPECT_EQ(copy->getCharacterStyle(QStringLiteral("Emphasis"))->getTextColor(), Color(120, 0, 0));
    const auto& stops = copy->getParagraph(1)->tabStops;
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[1]->getTabType(), 2);
    EXPECT_EQ(stops[1]->getTabStop(), 3.1);
    // The caret stands at the start.
    EXPECT_EQ(copy->getInsertionOffset()->paragraph, 0);
    EXPECT_EQ(copy->getInsertionOffset()->offset, 0);
}

// Pins the exact envelope of an untouched document: element names, attribute order and default
// values. Changing a default or the order in the writer breaks this test even when reading back
// still works.
TEST_P(XmlDocument, ANewDocumentsEnvelope) {
    const QString xml = mDoc->getXML();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml")));
    // No XmlEncodeTag handler is set here, so the root has no "tg" and therefore no attribute.
    EXPECT_EQ(attributeOrder(xml, "root"), QStringList());
    EXPECT_EQ(attributeOrder(xml, "version"), (QStringList{"c", "ft", "fv", "dt"}));
    // A missing attribute would also compare equal to the empty string. The order check above
    // proves that the four are present, and this one that they are empty.
    for (const char* key : {"c", "ft", "fv", "dt"}) EXPECT_EQ(element(xml, "version").attribute(key), QString());
    EXPECT_EQ(attributeOrder(xml, "FTDocument"), (QStringList{"bm", "lm", "pbc", "ph", "pw", "rm", "tm"}));
    const QDomElement page = element(xml, "FTDocument");
    EXPECT_EQ(page.attribute("pbc"), QStringLiteral("255 255 255"));
    EXPECT_EQ(page.attribute("ph"), QStringLiteral("11"));
    // The decimal sign must be a point in both locales, since the decimal comma run expects this
    // same text. Whole numbers carry no fraction, as with "11" above.
    EXPECT_EQ(page.attribute("pw"), QStringLiteral("8.5"));
    for (const char* key : {"bm", "lm", "rm", "tm"}) EXPECT_EQ(page.attribute(key), QStringLiteral("1"));
    // The children of the root in the writer's order; the default paragraph style first.
    const QDomElement root = XmlTest::elementOf(xml);
    QStringList names;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) names << e.tagName();
    EXPECT_EQ(names, (QStringList{"version", "FTDocument", "ParagraphStyles", "CharacterStyles", "Paragraphs"}));
    EXPECT_EQ(root.firstChildElement("ParagraphStyles").childNodes().count(), 1);
    EXPECT_EQ(root.firstChildElement("Paragraphs").childNodes().count(), 1);
    EXPECT_EQ(element(xml, "FTParagraphStyle").attribute("as"), QStringLiteral("0.15"));
    // Read back, the same values.
    FormattedText other;
    other.AllowPictures = true;
    // Moves the page away from its defaults first. Without this, 8.5 and 11 would also be found in
    // a reader that ignored the page element.
    other.getDoc()->setPageSize(3, 4);
    other.getDoc()->setXML(xml);
    EXPECT_EQ(other.getDoc()->getPageWidth(), 8.5);
    EXPECT_EQ(other.getDoc()->getPageHeight(), 11.0);
    EXPECT_EQ(other.getDoc()->getDisplayMargins(), (FTUtilities::DisplayMargins{1, 1, 1, 1}));
    EXPECT_EQ(other.getDoc()->getParagraphCount(), 1);
}

TEST_P(XmlDocument, AnEmptyTextLeavesOneEmptyParagraphAndTheRestAsItWas) {
    for (const QString& text : {QString(), QStringLiteral("  \r\n\t ")}) {
        // Built again for each text, because the load of the previous pass has already emptied the
        // document.
        XmlTest::buildRich(mControl);
        const auto margins = mDoc->getDisplayMargins();
        // Both a null string and one of white space count as an empty text. It raises no
        // XMLException, and it clears the paragraphs while page, creator and styles stay.
        mDoc->setXML(text);
        EXPECT_EQ(mDoc->getParagraphCount(), 1);
        EXPECT_EQ(mDoc->getText(), QString());
        EXPECT_EQ(mDoc->getDisplayMargins(), margins);
        EXPECT_EQ(mDoc->getXMLCreator(), QStringLiteral("tests"));
        EXPECT_TRUE(mDoc->hasParagraphStyle(QStringLiteral("Heading")));
    }
}

// One text covers several rules: the root's name does not matter, "paragraphs" and
// "PARAGRAPHSTYLES" are recognised in any case, and a second paragraph list adds to the first.
// Elements are applied as they come, so a style must stand before the paragraphs that name it.
TEST_P(XmlDocument, ChildrenAreHandledInTheOrderOfTheTextWhateverTheirLetterCase) {
    QStringList unknown;
    int ends = 0;
    mDoc->LoadXMLItem = [&](const QDomElement& e) { unknown << e.tagName(); };
    mDoc->EndXMLLoad = [&] { ++ends; };
    mDoc->setXML(QStringLiteral(
        "<whatever><paragraphs><FTParagraph ps='Big'><FTStyleRun t='one'/></FTParagraph></paragraphs>"
        "<Extra a='1'/>"
        "<PARAGRAPHSTYLES><FTParagraphStyle n='' sid='0'/><FTParagraphStyle n='Big' sid='77' s='30'/></PARAGRAPHSTYLES>"
        "<Paragraphs><FTParagraph ps='Big'><FTStyleRun t='two'/></FTParagraph></Paragraphs></whatever>"));
    // LoadXMLItem is called for children the loader does not know. Here that is "Extra" alone,
    // which also shows that the oddly cased names were recognised.
    EXPECT_EQ(unknown, QStringList{"Extra"});
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(mDoc->getText(), QStringLiteral("one\rtwo"));
    // The first paragraph came before the style: it names the default style.
    EXPECT_EQ(mDoc->getParagraph(0)->getParagraphStyle(), 0);
    // By now 'Big' is known and the name resolves to its sid, 77. The same name in the first list
    // found nothing and fell back to 0.
    EXPECT_EQ(mDoc->getParagraph(1)->getParagraphStyle(), 77);
}

TEST_P(XmlDocument, MissingPageValuesAndFreeVersionTexts) {
    // Sets a colour other than white, so that the check below shows the missing "pbc" resetting
    // the page and not just leaving it alone.
    mDoc->setPageBackgroundColor(Color(1, 2, 3));
    mDoc->setXML(QStringLiteral("<root><version ft='anything at all'/><FTDocument bm='2' lm='1' ph='11' pw='8.5' rm='1'/>"
                               "<Paragraphs><FTParagraph/></Paragraphs></root>"));
    EXPECT_EQ(mDoc->getPageBackgroundColor(), Colors::White);
    // A missing margin reads as 0, not as the 1 a new document starts with. The page element
    // therefore replaces the margins as a set and does not merge with the old ones.
    EXPECT_EQ(mDoc->getTopMargin(), 0.0);
    EXPECT_EQ(mDoc->getBottomMargin(), 2.0);
    EXPECT_EQ(mDoc->getXMLFileType(), QStringLiteral("anything at all"));
    EXPECT_EQ(mDoc->getXMLCreator(), QString());
}

TEST_P(XmlDocument, ARangeInsideOneParagraph) {
    XmlTest::buildRich(mControl);
    // Offsets count from 0 and the end is exclusive: in "Bold, italic" the word starts at 6 and
    // has six letters, which gives 6 to 12.
    const QString xml = mDoc->getXML(at(1, 6), at(1, 12));
    const QDomElement root = XmlTest::elementOf(xml);
    const QDomElement list = root.firstChildElement("Paragraphs");
    EXPECT_EQ(list.childNodes().count(), 1);
    FormattedText other;
    other.AllowPictures = true;
    other.getDoc()->setXML(xml);
    EXPECT_EQ(other.getDoc()->getText(), QStringLiteral("italic"));
    // The styles and the page are those of the whole document.
    EXPECT_EQ(other.getDoc()->getPageWidth(), 8.27);
    EXPECT_TRUE(other.getDoc()->hasParagraphStyle(QStringLiteral("Heading")));
    EXPECT_TRUE(other.getDoc()->hasCharacterStyle(QStringLiteral("Emphasis")));
}

// The first and last paragraphs are cut at the given offsets while the one between stays whole.
// The third contributes its first 8 characters, "A linked", and the second keeps its left margin
// of 0.3.
TEST_P(XmlDocument, ARangeOverSeveralParagraphs) {
    XmlTest::buildRich(mControl);
    FormattedText other;
    other.AllowPictures = true;
    other.getDoc()->setXML(mDoc->getXML(at(0, 6), at(2, 8)));
    EXPECT_EQ(other.getDoc()->getText(), QStringLiteral("of the text\rBold, italic and\tafter a tab\rA linked"));
    EXPECT_EQ(other.getDoc()->getParagraph(1)->getLeftMargin(), 0.3);
    // Unordered positions give no paragraph at all.
    EXPECT_EQ(XmlTest::elementOf(mDoc->getXML(at(1, 5), at(1, 2))).firstChildElement("Paragraphs").childNodes().count(), 0);
}

// The content is already gone when the parser's error arrives, so a failed load does not bring the
// old text back. It does leave one paragraph, which the rest of the editor can go on working with.
TEST_P(XmlDocument, AMalformedTextLeavesOneEmptyParagraphAndTheErrorReachesTheCaller) {
    XmlTest::buildRich(mControl);
    EXPECT_THROW(mDoc->setXML(QStringLiteral("<root><Paragraphs><FTParagraph>")), XMLException);
    EXPECT_EQ(mDoc->getParagraphCount(), 1);
    EXPECT_EQ(mDoc->getText(), QString());
    // What was read before the error keeps its new value.
    EXPECT_THROW(mDoc->setXML(QStringLiteral("<root><version c='early'/><Paragraphs><FTParagraph/></Paragraphs>")),
                 XMLException);
    // The version element precedes the break in the text, yet its 'early' is not taken: parsing
    // finishes before values are applied. An error raised by an owner's handler behaves
    // differently, as the next test shows.
    EXPECT_EQ(mDoc->getXMLCreator(), QStringLiteral("tests"));  // nothing is read from a text that does not parse
    EXPECT_EQ(mDoc->getParagraphCount(), 1);
}

// The text is well formed, so reading starts and the creator is stored before the second
// paragraph's tag makes the handler throw. The first paragraph had been read by then, but the
// paragraphs are dropped together and a single empty one remains.
TEST_P(XmlDocument, AnOwnersErrorLeavesWhatWasReadAndOneEmptyParagraph) {
    mControl.XmlDecodeTag = [](const QByteArray&, FTBase&) { throw InvalidArgumentException(QStringLiteral("no")); };
    EXPECT_THROW(mDoc->setXML(QStringLiteral("<root><version c='early'/><Paragraphs>"
                                            "<FTParagraph><FTStyleRun t='a'/></FTParagraph>"
                                            "<FTParagraph tg='YQ=='><FTStyleRun t='b'/></FTParagraph>"
                                            "</Paragraphs></root>")),
                 InvalidArgumentException);
    EXPECT_EQ(mDoc->getXMLCreator(), QStringLiteral("early"));
    EXPECT_EQ(mDoc->getParagraphCount(), 1);
    EXPECT_EQ(mDoc->getText(), QString());
}

// The hook receives the live document and its root, so what it appends becomes part of the output.
// A range does not call it, which the count of 1 after two writes confirms.
TEST_P(XmlDocument, SaveXmlMayAddToTheWholeDocumentOnly) {
    int calls = 0;
    mDoc->SaveXML = [&](QDomDocument& d, QDomElement& root) {
        ++calls;
        root.appendChild(d.createElement("Mine"));
    };
    EXPECT_TRUE(mDoc->getXML().contains(QStringLiteral("<Mine/>")));
    EXPECT_FALSE(mDoc->getXML(at(0, 0), at(0, 0)).contains(QStringLiteral("<Mine/>")));
    EXPECT_EQ(calls, 1);
}

// ---- the owner's hooks and tag data ---------------------------------------------------------------

TEST_P(XmlDocument, WithoutAHandlerNoElementCarriesATag) {
    XmlTest::buildRich(mControl);
    EXPECT_FALSE(mDoc->getXML().contains(QStringLiteral("tg=")));
    // A handler that answers the empty text for some objects: only the others carry one.
    mControl.XmlEncodeTag = [](const FTBase& object) {
        // The hook gets different kinds of object through their common base and tells them apart
        // by a cast. An empty answer means no "tg" attribute, so the four paragraphs of the rich
        // document give the count of four below.
        return dynamic_cast<const FTParagraph*>(&object) ? QStringLiteral("p") : QString();
    };
    const QString xml = mDoc->getXML();
    EXPECT_EQ(xml.count(QStringLiteral("tg=")), 4);
    // The writer encodes the handler's answer: the single byte of "p" becomes "cA==" in base64. An
    // owner therefore returns plain text and must not encode it again.
    EXPECT_EQ(element(xml, "FTParagraph").attribute("tg"), QStringLiteral("cA=="));
    EXPECT_EQ(attributeOrder(xml, "FTParagraph").back(), QStringLiteral("tg"));
}

TEST_P(XmlDocument, TheDocumentsTagTravelsWithInsertedText) {
    mControl.XmlEncodeTag = [](const FTBase& object) {
        return dynamic_cast<const FTDocument*>(&object) ? QStringLiteral("abc") : QString();
    };
    const QString xml = mDoc->getXML();
    EXPECT_EQ(element(xml, "root").attribute("tg"), QStringLiteral("YWJj"));
    FormattedText other;
    other.AllowPictures = true;
    other.getDoc()->deleteAll();
    QByteArray seen;
    const FTBase* seenObject = nullptr;
    other.XmlDecodeTag = [&](const QByteArray& data, FTBase& object) {
        seen = data;
        // Keeps the address, to check below that the handler was given the receiving document
        // itself.
        seenObject = &object;
    };
    other.getDoc()->insertXml(xml, false, false);
    EXPECT_EQ(seen, QByteArray("abc"));
    EXPECT_EQ(seenObject, other.getDoc().get());
    // A whole-document load does not read the root's tag, but does read one on "FTDocument".
    seenObject = nullptr;
    // Loads the very text whose root tag insertXml has just delivered. The pointer was cleared
    // first, so that its staying null proves the handler was not called.
    other.getDoc()->setXML(xml);
    EXPECT_EQ(seenObject, nullptr);
    // The value decodes to "xy", different from the earlier "abc", so a leftover from the
    // insertion cannot satisfy the check.
    other.getDoc()->setXML(QStringLiteral("<root><FTDocument tg='eHk='/></root>"));
    EXPECT_EQ(seen, QByteArray("xy"));
    EXPECT_EQ(seenObject, other.getDoc().get());
}

TEST_P(XmlDocument, TagsAreDecodedOnlyWhenThereIsATagAndAHandler) {
    // Holds both cases in one text: an empty tag on the paragraph and a filled one, "a" in base64,
    // on the run.
    const QString xml = QStringLiteral("<root><Paragraphs><FTParagraph tg=''><FTStyleRun t='a' tg='YQ=='/></FTParagraph>"
                                       "</Paragraphs></root>");
    mDoc->setXML(xml);  // no handler: the value is dropped
    EXPECT_EQ(mDoc->getText(), QStringLiteral("a"));
    int calls = 0;
    mControl.XmlDecodeTag = [&](const QByteArray& data, FTBase& object) {
        ++calls;
        EXPECT_EQ(data, QByteArray("a"));
        EXPECT_TRUE(dynamic_cast<FTStyleRun*>(&object));
    };
    mDoc->setXML(xml);
    EXPECT_EQ(calls, 1);  // the empty "tg" of the paragraph raises nothing
}

TEST_P(XmlDocument, StyleTagsReachTheOwnerButTheDefaultStyles) {
    QStringList names;
    mControl.XmlDecodeTag = [&](const QByteArray& data, FTBase& object) {
        // The cast also accepts paragraph styles, as "Two" in the result shows. The decoded bytes
        // are appended to the name, so each entry proves which tag reached which style.
        if (auto* style = dynamic_cast<FTCharacterStyle*>(&object)) names << style->getStyleName() + "=" + data;
    };
    mDoc->setXML(QStringLiteral("<root><ParagraphStyles><FTParagraphStyle n='Default' tg='MQ=='/>"
                               "<FTParagraphStyle n='Two' tg='Mg=='/></ParagraphStyles>"
                               "<CharacterStyles><FTCharacterStyle n='Three' sid='5' tg='Mw=='/></CharacterStyles></root>"));
    // The tag of the first paragraph style decodes to "1" and is absent, because that entry is
    // read into the document's default style. Its name is still applied, as the next check shows.
    EXPECT_EQ(names, (QStringList{"Two=2", "Three=3"}));
    EXPECT_EQ(mDoc->defaultParagraphStyle->getStyleName(), QStringLiteral("Default"));
}

TEST_P(XmlDocument, UnknownItemElementsGoToTheOwner) {
    const QString xml = QStringLiteral("<root><Paragraphs><FTParagraph><FTStyleRun t='a'/><Gadget/>"
                                       "<FTStyleRun t='b' b='true'/></FTParagraph></Paragraphs></root>");
    mDoc->setXML(xml);  // no handlers: skipped silently
    EXPECT_EQ(mDoc->getText(), QStringLiteral("ab"));
    QStringList asked, unrecognised;
    // Returning null declines the element. The reader then reports it through
    // UnrecognizedXmlObject and goes on with the next item, so "a" and "b" are both kept.
    mControl.XmlObjectCreate = [&](const QDomElement& e) -> std::shared_ptr<FTObject> {
        asked << e.tagName();
        return nullptr;
    };
    mControl.UnrecognizedXmlObject = [&](const QDomElement& e) { unrecognised << e.tagName(); };
    mDoc->setXML(xml);
    EXPECT_EQ(asked, QStringList{"Gadget"});
    EXPECT_EQ(unrecognised, QStringList{"Gadget"});
    EXPECT_EQ(mDoc->getText(), QStringLiteral("ab"));
    // An item the owner makes joins the paragraph like the editor's own.
    mControl.XmlObjectCreate = [&](const QDomElement&) -> std::shared_ptr<FTObject> { return tab(); };
    unrecognised.clear();
    mDoc->setXML(xml);
    EXPECT_EQ(mDoc->getText(), QStringLiteral("a\tb"));
    // The second hook is a fallback: once XmlObjectCreate returns an object, the element no longer
    // counts as unrecognised.
    EXPECT_TRUE(unrecognised.isEmpty());
}

TEST_P(XmlDocument, TheAttributeListHooksReachTheOwner) {
    QXmlStreamReader reader(QStringLiteral("<x a='1'/>"));
    // The reader stands before the document at first. The attributes exist only after it has moved
    // to the start element.
    reader.readNextStartElement();
    const QXmlStreamAttributes attributes = reader.attributes();
    int created = 0, unrecognised = 0, loaded = 0;
    mControl.XmlObjectCreateFromAttributeList = [&](const QXmlStreamAttributes& a) -> std::shared_ptr<FTObject> {
        created += a.value("a") == u"1";
        return nullptr;
    };
    mControl.UnrecognizedXmlObjectFromAttributeList = [&](const QXmlStreamAttributes&) { ++unrecognised; };
    mDoc->LoadXMLItemFromAttributeList = [&](const QXmlStreamAttributes&) { ++loaded; };
    // These hooks are called directly, with a list built by hand, and not by way of a load. Null
    // from the owner's handler must come back as null.
    EXPECT_EQ(static_cast<FTOwner&>(mControl).callXmlObjectCreate(attributes), nullptr);
    static_cast<FTOwner&>(mControl).callUnrecognizedXmlObject(attributes);
    mDoc->callXMLItemFromAttributeList(attributes);
    // Each of the three calls adds one. The first adds it only when attribute "a" arrives with the
    // value 1, so the sum also covers the passing of the list.
    EXPECT_EQ(created + unrecognised + loaded, 3);
}

// ---- cloning, appending, the selection --------------------------------------------------------------

TEST_P(XmlDocument, ACloneHoldsCopiesOfTheParagraphsBoundToTheReceivingControl) {
    XmlTest::buildRich(mControl);
    FormattedText other;
    other.AllowPictures = true;
    // The clone takes the paragraphs but not the page or the styles. The source is 8.27 wide and
    // has a "Heading" style, while the copy has the 8.5 of a new document and no such style.
    const auto copy = mControl.clone(&other);
    EXPECT_EQ(copy->getParagraphCount(), 4);
    EXPECT_EQ(copy->getText(), mDoc->getText());
    EXPECT_EQ(copy->getPageWidth(), 8.5);
    EXPECT_EQ(copy->getDisplayMargins(), (FTUtilities::DisplayMargins{1, 1, 1, 1}));
    EXPECT_EQ(copy->getPageBackgroundColor(), Colors::White);
    EXPECT_FALSE(copy->hasParagraphStyle(QStringLiteral("Heading")));
    EXPECT_TRUE(copy->characterStyles.empty());
    for (const auto& p : copy->paragraphs) {
        EXPECT_EQ(p->getControl(), &other);
        EXPECT_EQ(p->getDocument(), copy);
        for (const auto& item : p->items) {
            EXPECT_EQ(item->getControl(), &other);
            EXPECT_EQ(item->getDocument(), copy);
        }
        // Compares pointers, so a count of 0 means the copy shares no paragraph object with the
        // source. A shared one would be changed by edits in either control.
        EXPECT_EQ(std::count(mDoc->paragraphs.begin(), mDoc->paragraphs.end(), p), 0);
    }
}

TEST_P(XmlDocument, AppendingOneWordJoinsTheLastParagraphAndTakesItsAttributes) {
    // The joined paragraph keeps its text and gains the source's alignment of 3. The caret ends
    // after the added word: 4 letters of "last" and 4 of "word" give offset 8.
    setText(QStringLiteral("first\rlast"));
    FormattedText other;
    other.AllowPictures = true;
    other.getDoc()->deleteAll();
    other.getDoc()->insertString(QStringLiteral("word"));
    other.getDoc()->getParagraph(0)->setAlignment(3);
    mControl.appendFT(&other);
    EXPECT_EQ(mDoc->getText(), QStringLiteral("first\rlastword"));
    EXPECT_EQ(mDoc->getParagraph(1)->getAlignment(), 3);
    EXPECT_EQ(caretAt(), (At{1, 8}));
}

TEST_P(XmlDocument, AppendingThreeParagraphs) {
    setText(QStringLiteral("start"));
    select(0, 0, 0, 2);  // a selection is dropped, not replaced
    FormattedText other;
    other.AllowPictures = true;
    other.getDoc()->deleteAll();
    other.getDoc()->insertString(QStringLiteral("a\rb\rc"));
    mDoc->appendFT(&other);
    // The first source paragraph joins "start" and the other two follow as paragraphs of their
    // own, so the caret ends in paragraph 2 after the single letter "c".
    EXPECT_EQ(mDoc->getText(), QStringLiteral("starta\rb\rc"));
    EXPECT_EQ(caretAt(), (At{2, 1}));
    EXPECT_FALSE(mDoc->isSelected());
}

TEST_P(XmlDocument, AppendingTheEmptyTextOnlyMovesTheCaretToTheEnd) {
    setText(QStringLiteral("one\rtwo"));
    // Starts away from the end, so that the caret's move is visible although the empty text adds
    // nothing.
    moveCaret(0, 1);
    mDoc->appendXML(QString());
    EXPECT_EQ(mDoc->getText(), QStringLiteral("one\rtwo"));
    EXPECT_EQ(caretAt(), (At{1, 3}));
}

TEST_P(XmlDocument, TheSelectionAsXml) {
    setText(QStringLiteral("one two three"));
    moveCaret(0, 4);
    std::shared_ptr<FTInsertionOffset> start, end;
    // Without a selection the text is empty, but both positions are still filled in, at the caret.
    // Callers can read them after either outcome.
    EXPECT_EQ(mDoc->getSelectedXML(start, end), QString());
    EXPECT_EQ(start->offset, 4);
    EXPECT_EQ(end->offset, 4);
    select(0, 4, 0, 7);
    const QString xml = mDoc->getSelectedXML(start, end);
    EXPECT_EQ(start->offset, 4);
    EXPECT_EQ(end->offset, 7);
    EXPECT_EQ(XmlTest::elementOf(xml).firstChildElement("Paragraphs").childNodes().count(), 1);
    FormattedText other;
    other.AllowPictures = true;
    other.getDoc()->setXML(xml);
    EXPECT_EQ(other.getDoc()->getText(), QStringLiteral("two"));
}

// ---- the control ---------------------------------------------------------------------------------------

TEST_P(XmlDocument, TheControlsLoadClearsTheHistoryAndTellsTheOwnerOnce) {
    int changes = 0;
    mControl.TextChanged = [&](FormattedText&) { ++changes; };
    XmlTest::buildRich(mControl);
    // Makes sure there is a history to clear. Otherwise the check after the load could pass
    // without the load having done anything.
    ASSERT_TRUE(mControl.getUndoManager()->isUndoable());
    const QString xml = mDoc->getXML();
    const QString text = mDoc->getText();
    // Building the document may have raised the event already, so counting starts afresh for the
    // load alone.
    changes = 0;
    mControl.setXML(xml);
    EXPECT_FALSE(mControl.getUndoManager()->isUndoable());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(mDoc->getText(), text);
    EXPECT_FALSE(mControl.inhibitUpdates);
}

TEST_P(XmlDocument, TheControlGivesUpdatesBackOnEveryPath) {
    int changes = 0;
    mControl.TextChanged = [&](FormattedText&) { ++changes; };
    // A failed load ends with updates on again and no TextChanged, even though the content has
    // been replaced by one empty paragraph.
    EXPECT_THROW(mControl.setXML(QStringLiteral("<root><Paragraphs>")), XMLException);
    EXPECT_FALSE(mControl.inhibitUpdates);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(mDoc->getParagraphCount(), 1);
    // Held off by the caller before: still held off after, both ways.
    mControl.setInhibitUpdates(true);
    mControl.setXML(QStringLiteral("<root/>"));
    // The load restores the state it found and does not simply switch updates on. The next call
    // checks the same when it leaves by an exception, so nested holds by a caller stay intact.
    EXPECT_TRUE(mControl.inhibitUpdates);
    EXPECT_THROW(mControl.setXML(QStringLiteral("<<")), XMLException);
    EXPECT_TRUE(mControl.inhibitUpdates);
    mControl.setInhibitUpdates(false);
}

TEST_P(XmlDocument, WhatXmlCannotCarryIsLeftOutSoTheTextAlwaysReadsBack) {
    // Character 1 is not allowed in XML 1.0, not even as a reference, and neither are the lone
    // surrogate and U+FFFF below. Written as they are, they would make the whole text unreadable.
    // Dropping them turns the name into "badname" and the creator into "xyz".
    mDoc->addParagraphStyle(std::make_shared<FTParagraphStyle>(&mControl, QString("bad") + QChar(1) + "name"));
    mDoc->setXMLCreator(QString("x") + QChar(0xD800) + "y" + QChar(0xFFFF) + "z");
    const QString xml = mDoc->getXML();
    FormattedText other;
    other.AllowPictures = true;
    other.getDoc()->setXML(xml);
    EXPECT_TRUE(other.getDoc()->hasParagraphStyle(QStringLiteral("badname")));
    EXPECT_EQ(other.getDoc()->getXMLCreator(), QStringLiteral("xyz"));
}
