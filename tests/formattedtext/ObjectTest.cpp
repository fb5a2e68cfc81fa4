// Inline item base: defaults, attribute commands, hyperlink colours, selection questions,
// markers and script tags.

#include "FTTestSupport.h"
#include "formattedtext/FTHeadlessOwner.h"
#include "formattedtext/FTMarker.h"
#include "formattedtext/FTScriptTag.h"

#include <QApplication>
#include <QPalette>

// Pins down what the inline item base answers by itself, and what markers, script tags and items
// in paragraphs make of it. Attribute tests use loose items that know only the control. Selection
// tests first place items in paragraphs, because an item translates the document's selection into
// its own positions and needs its paragraph for that. The last test has its own owner instead of
// the fixture's control, so that it can destroy owner and documents in turn and watch the items'
// links go empty.
TEST_F(FTFixture, NewItemIsOneOpaqueCharacter) {
    auto item = std::make_shared<FTObject>(&mControl, true);
    EXPECT_GT(item->getId(), 0);
    EXPECT_EQ(item->getLength(), 1);
    item->setPosition(5);
    EXPECT_EQ(item->getStartPosition(), 5);
    EXPECT_EQ(item->getEndPosition(), 5);
    EXPECT_EQ(item->getText(false), QStringLiteral(" "));
    // The item stands in text as a space, as a null character when the flag is true, and as "@"
    // when read by position, so results of the different readers must not be compared with each
    // other.
    EXPECT_EQ(item->getText(true), QString(QChar(0)));
    // A range reaching past the item's single character is cut to it: 1 to 9 still gives one
    // space.
    EXPECT_EQ(item->getText(1, 9), QStringLiteral(" "));
    EXPECT_EQ(item->getCharacter(1), QStringLiteral("@"));
    EXPECT_EQ(item->getAscent(1.0), 0.0);
    EXPECT_EQ(item->getHeight(2.0), 0.0);
    EXPECT_EQ(item->getDescent(1.0), 0.0);
    EXPECT_EQ(item->getWidth(1.0, 0.0), 0.0);
    EXPECT_EQ(item->getWidth(1, 1, 1.0, 0.0), 0.0);
    EXPECT_TRUE(item->isMonolithic());
    EXPECT_FALSE(item->isResizable());
    // The base item calls itself the same as anything, even a run, so true from it says nothing
    // about equal looks.
    EXPECT_TRUE(item->isSame(*run(QStringLiteral("x"))));
    // A change made through the returned pointer therefore changes the original too.
    EXPECT_EQ(item->clone(), item);  // the base item is not copied
    EXPECT_EQ(item->lastDrawnX(), -11);
    // The constructor's second argument decides whether the item gets an id; without one it stays
    // 0.
    EXPECT_EQ(std::make_shared<FTObject>(&mControl, false)->getId(), 0);
}

TEST_F(FTFixture, ZeroLengthItemEndsBeforeItStarts) {
    FTMarker marker(&mControl, 1);
    marker.setPosition(5);
    EXPECT_EQ(marker.getStartPosition(), 5);
    // The end is start + length - 1, here 5 + 0 - 1 = 4. Loops from start to end thus pass over
    // such an item without a special case.
    EXPECT_EQ(marker.getEndPosition(), 4);
}

TEST_F(FTFixture, StyleCodesOnTheBaseItem) {
    FTObject item(&mControl, false);
    item.underline = item.strikeThrough = true;
    item.textColor = Color(1, 2, 3);
    item.changeStyle(1, true);  // bold: not an item attribute
    EXPECT_TRUE(item.underline);
    // Code 0 resets underline, strike-through and text colour together, even though the flag
    // passed is false.
    item.changeStyle(0, false);
    EXPECT_FALSE(item.underline);
    EXPECT_FALSE(item.strikeThrough);
    EXPECT_EQ(item.textColor, Colors::Black);
    item.changeStyle(4, true);
    EXPECT_TRUE(item.strikeThrough);
    // The underline went with the reset above, so strike-through alone is enough for hasLines.
    EXPECT_TRUE(item.hasLines());
    item.clearLines();
    EXPECT_FALSE(item.hasLines());
}

TEST_F(FTFixture, BackgroundAndMarkKeepTheirColourWhenSwitchedOff) {
    FTObject item(&mControl, false);
    item.changeBackgroundColor(Color(0, 255, 0));
    // Without a colour the call only switches the background off. Readers have to ask
    // useBackgroundColor first, since getBackgroundColor goes on returning the old green.
    item.changeBackgroundColor();
    EXPECT_EQ(item.getBackgroundColor(), Color(0, 255, 0));
    EXPECT_FALSE(item.useBackgroundColor());
    item.changeMark(Color(9, 9, 9));
    item.changeMark();
    EXPECT_FALSE(item.marked);
    EXPECT_EQ(item.markColor, Color(9, 9, 9));
    // Four different numbers, so that two arguments stored in each other's place would be noticed.
    item.changeShadow(true, Color(1, 1, 1), 2, 3, 4, 5);
    EXPECT_EQ(item.extras().shadowOffset, 2);
    EXPECT_EQ(item.extras().shadowBlur, 3);
    EXPECT_EQ(item.extras().shadowOpacity, 4);
    EXPECT_EQ(item.extras().shadowAngle, 5);
}

TEST_F(FTFixture, HyperlinkColoursFallBackToTheControl) {
    FTObject item(&mControl, false);
    const Color blue(0, 0, 0xFF), red(0xFF, 0, 0), purple(0x80, 0, 0x80), grey(0xC0, 0xC0, 0xC0);
    // The last argument chooses custom colours. With false the four colours passed are ignored in
    // favour of the control's, yet the underline flags are still taken over.
    item.changeHyperLinkColor(blue, red, purple, grey, true, true, true, false);
    EXPECT_FALSE(item.extras().useCustomHyperLinkColor);
    EXPECT_EQ(item.getHyperLinkColor(3), Color(0xCC, 0xCC, 0xCC));  // the control's, not C0C0C0
    EXPECT_TRUE(item.extras().noHyperlinkUlDisabled);
    item.changeHyperLinkColor(blue, red, purple, Color(1, 2, 3), true, true, true, true);
    EXPECT_TRUE(item.extras().useCustomHyperLinkColor);
    EXPECT_EQ(item.getHyperLinkColor(3), Color(1, 2, 3));
    // An index outside the known link states gives black instead of failing.
    EXPECT_EQ(item.getHyperLinkColor(7), Colors::Black);
    item.changeHyperLink(QStringLiteral("https://example.org"), true);
    // Removing the link empties the address and returns to the control's colours, but leaves the
    // new-window flag set.
    item.removeHyperlinks();
    EXPECT_TRUE(item.extras().HyperLink.isEmpty());
    EXPECT_TRUE(item.extras().inNewWindow);  // kept
    EXPECT_FALSE(item.extras().useCustomHyperLinkColor);
    EXPECT_EQ(item.extras().hyperLinkColorDisabled, Color(0xCC, 0xCC, 0xCC));
}

TEST_F(FTFixture, CopyCarriesTheIdButNotThePlace) {
    FTObject source(&mControl, true), target(&mControl, false);
    source.underline = true;
    // The setter takes page, x and y at once; passing the item's own page and y back changes x
    // alone.
    source.setLastDrawnCoordinates(source.lastDrawnPage(), 40, source.lastDrawnY());
    source.tag = 7;
    target.setLastDrawnCoordinates(target.lastDrawnPage(), 3, target.lastDrawnY());
    // Copies from the object into the argument. The target was made without an id and now shares
    // the source's, so an id does not tell an item from its copy.
    source.copy(target);
    EXPECT_EQ(target.getId(), source.getId());
    EXPECT_TRUE(target.underline);
    EXPECT_EQ(target.lastDrawnX(), 3);
    // The tag holds a value of any type, and the cast throws unless that type is exactly int.
    EXPECT_EQ(std::any_cast<int>(target.tag), 7);
}

// A copy takes the link, the shadow and the selection band whichever side carries them:
// a plain source leaves the target plain again.
TEST_F(FTFixture, CopyCarriesTheLinkShadowAndBandEitherWay) {
    // Fills link, link colours, shadow and selection band with values that differ from a new
    // item's, so a field left uncopied shows in either direction.
    const auto dress = [](FTObject& item) {
        item.changeHyperLink(QStringLiteral("https://example.org"), true);
        item.changeHyperLinkColor(Color(1, 2, 3), Color(4, 5, 6), Color(7, 8, 9), Color(10, 11, 12), false,
                                  true, true, true);
        item.changeShadow(true, Color(9, 9, 9), 1, 2, 3, 4);
        item.saveSelectDimensions(5, 6, 7, 8);
    };
    struct Case {
        const char* name;
        bool sourceDressed;
        bool targetDressed;
        bool whole;  // copy, else copyLinkAndShadow
    };
    const Case cases[] = {
        {"dressed onto plain, whole", true, false, true},
        {"plain onto dressed, whole", false, true, true},
        {"dressed onto plain, link and shadow", true, false, false},
        {"plain onto dressed, link and shadow", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The third item is never touched and serves as the measure of what a plain item's extras
        // look like.
        FTObject source(&mControl, false), target(&mControl, false), plain(&mControl, false);
        if (c.sourceDressed) dress(source);
        if (c.targetDressed) dress(target);
        if (c.whole) source.copy(target);
        else source.copyLinkAndShadow(target);
        const FTObject::Extras& got = target.extras();
        const FTObject::Extras& want = source.extras();
        EXPECT_EQ(got.HyperLink, want.HyperLink);
        EXPECT_EQ(got.hyperLinkColorVisited, want.hyperLinkColorVisited);
        EXPECT_EQ(got.useCustomHyperLinkColor, want.useCustomHyperLinkColor);
        EXPECT_EQ(got.noHyperlinkUlNormal, want.noHyperlinkUlNormal);
        EXPECT_EQ(got.hasShadow, want.hasShadow);
        EXPECT_EQ(got.shadowAngle, want.shadowAngle);
        // The new-window flag and the band are compared only after a whole copy; copyLinkAndShadow
        // is not held to them.
        if (c.whole) {
            EXPECT_EQ(got.inNewWindow, want.inNewWindow);
            EXPECT_EQ(got.selectWidth, want.selectWidth);
        }
        // Compares the extras as a whole, which also catches a leftover in a field not listed
        // above.
        if (!c.sourceDressed && c.whole) {
            EXPECT_TRUE(got == plain.extras());
        }
    }
}

TEST_F(FTFixture, ForegroundPaintRecordsThePlaceEvenWithoutAHandler) {
    FTObject item(&mControl, false);
    QImage img = canvas();
    FTGraphics g(img);
    // The item has nothing of its own to paint, but the page, x and y passed must be stored all
    // the same.
    item.drawForeground(g, 3, 10, 20, 0, 100, 0, 0, false, 1.0);
    FTInt page, x, y;
    item.getLastDrawnCoordinates(page, x, y);
    EXPECT_EQ(page, 3);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

// ---- selection -----------------------------------------------------------------------------

class ItemSelection : public FTFixture {
protected:
    // Paragraph 0: "abc" (1..3), the item at 4..9, "jk" (10..11); paragraph 1 empty;
    // paragraph 2: "xyz".
    void SetUp() override {
        // The last argument is the length: 6 characters after the 3 of "abc" give positions 4 to
        // 9.
        mItem = std::make_shared<FixedItem>(&mControl, 60, 12, 15, 6);
        paragraphOf({run(QStringLiteral("abc")), mItem, run(QStringLiteral("jk"))});
        paragraphOf({run(QString())});
        paragraphOf({run(QStringLiteral("xyz"))});
    }
    std::shared_ptr<FixedItem> mItem;
};

TEST_F(ItemSelection, PartOfTheItemWithinOneParagraph) {
    // Offsets lie between characters, so 2 to 5 covers characters 3 to 5. The item starts at 4,
    // which makes its own position the paragraph's minus 3: first is 0 and last is 2.
    select(0, 2, 0, 5);
    FTInt first, last;
    mItem->getSelection(first, last);
    EXPECT_EQ(first, 0);  // unclamped: the selection starts before the item
    EXPECT_EQ(last, 2);
    EXPECT_TRUE(mItem->isSelected());
    EXPECT_FALSE(mItem->isFirstPositionSelected());
    EXPECT_FALSE(mItem->isLastPositionSelected());
}

TEST_F(ItemSelection, EmptyRangeInsideTheItemSelectsNothing) {
    // Start and end at offset 5 give first 6 - 3 = 3 and last 5 - 3 = 2. A last below first is how
    // an empty range is told.
    select(0, 5, 0, 5);
    FTInt first, last;
    mItem->getSelection(first, last);
    EXPECT_FALSE(mItem->isSelected());
    EXPECT_EQ(last, first - 1);
}

TEST_F(ItemSelection, SelectionAcrossParagraphs) {
    select(0, 5, 2, 1);
    FTInt first, last;
    mItem->getSelection(first, last);
    EXPECT_EQ(first, 3);
    // The selection runs on into a later paragraph, so the item is taken to its end and last is
    // its length, 6.
    EXPECT_EQ(last, 6);
    EXPECT_TRUE(mItem->isLastPositionSelected());
    auto empty = mDoc->getParagraph(1)->getItem(0);
    empty->getSelection(first, last);
    // An empty run inside the selection has no character to report, so both values are -1 and
    // emptySelect, set by the same call, carries the answer.
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    EXPECT_TRUE(empty->emptySelect);
    // The first selected character is 11 and the item ends at 9, so it stays out although the
    // selection goes on for two more paragraphs.
    select(0, 10, 2, 1);  // starts after the item
    EXPECT_FALSE(mItem->isSelected());
}

TEST_F(ItemSelection, ZeroLengthItemCountsWhenTheSelectionCrossesItsParagraph) {
    // Paragraph 3: "x", a marker (start 2, end 1), "yz".
    auto marker = std::make_shared<FTMarker>(&mControl, 1);
    paragraphOf({run(QStringLiteral("x")), marker, run(QStringLiteral("yz"))});
    // Ends at offset 0, before the "x" that precedes the marker, and still counts the marker in.
    select(0, 1, 3, 0);  // ends in its paragraph: wherever it stands
    EXPECT_TRUE(marker->isSelected());
    select(3, 0, 3, 2);  // within one paragraph: starts before it and reaches past it
    EXPECT_TRUE(marker->isSelected());
    select(3, 1, 3, 3);  // starts at its place
    EXPECT_FALSE(marker->isSelected());
}

TEST_F(ItemSelection, AnItemWithoutParagraphIsAMissingObject) {
    // A selection is present, so the exception comes from the missing paragraph and not from
    // having nothing to compare with.
    select(0, 1, 0, 2);
    FixedItem loose(&mControl, 10);
    EXPECT_THROW(loose.isSelected(), NilObjectException);
}

TEST_F(FTFixture, ObjectColourIsDarkenedAndClamped) {
    FTObject item(&mControl, false);
    EXPECT_EQ(item.getObjectColor(), Color(0xDA, 0xDA, 0xDA));
    item.changeBackgroundColor(Colors::White);
    EXPECT_EQ(item.getObjectColor(), Color(0xA8, 0xA8, 0xA8));
    // The palette belongs to the whole application. It is put back at the end, and the check in
    // between is an EXPECT so that a failure does not skip that step.
    const QPalette saved = QApplication::palette();
    QPalette p = saved;
    p.setColor(QPalette::Active, QPalette::Highlight, QColor(10, 200, 30));
    QApplication::setPalette(p);
    mControl.setFocusState(true);
    // With the focus set the highlight colour is used, although the item still has its white
    // background. Each part drops by 50: 200 becomes 150, while 10 and 30 would fall below zero
    // and stop there.
    EXPECT_EQ(item.getObjectColor(), Color(0, 150, 0));  // never below 0
    QApplication::setPalette(saved);
}

// ---- markers and script tags -----------------------------------------------------------------

TEST_F(FTFixture, MarkersKeepTheirPlace) {
    auto m1 = std::make_shared<FTMarker>(&mControl, 1);
    auto m2 = std::make_shared<FTMarker>(&mControl, 2);
    auto text = run(QStringLiteral("abc"));
    paragraphOf({m1, m2, text});
    EXPECT_EQ(m1->getStartPosition(), 1);
    EXPECT_EQ(m1->getEndPosition(), 0);
    // Markers take up no room, so the second marker and the text all start at 1.
    EXPECT_EQ(m2->getStartPosition(), 1);
    EXPECT_EQ(m2->getEndPosition(), 0);
    EXPECT_EQ(text->getStartPosition(), 1);
    EXPECT_EQ(m1->getId(), 0);
    auto copy = std::dynamic_pointer_cast<FTMarker>(m2->clone());
    ASSERT_TRUE(copy);
    // The clone has type 0 although m2 was made with 2, so the type cannot be relied on after
    // copying.
    EXPECT_EQ(copy->type, 0);
    EXPECT_EQ(copy->getLength(), 0);
}

TEST_F(FTFixture, RemovingMarkersRenumbersTheRest) {
    auto p = paragraphOf({run(QStringLiteral("ab")), std::make_shared<FTMarker>(&mControl, 1),
                          run(QStringLiteral("cd"))});
    // Taking out the marker makes the two runs neighbours, and the same call joins and renumbers
    // them.
    p->removeMarkers();
    ASSERT_EQ(p->getItemCount(), 1);  // the two runs of one style are joined
    EXPECT_EQ(p->getText(false), QStringLiteral("abcd"));
    EXPECT_EQ(p->getItem(0)->getEndPosition(), 4);
}

TEST(FTScriptTagTest, LevelsOfALineAndTheNext) {
    struct Case { FTInt level, type, current, next; };
    // For level 2, types 2 and 3 put the line itself one level lower, at 1, and types 1 and 2 put
    // the next line one higher, at 3. Type 0 changes neither, and the pair of -1 passes through as
    // it is.
    const Case cases[] = {{-1, -1, -1, -1}, {2, 2, 1, 3}, {2, 1, 2, 3}, {2, 3, 1, 2}, {2, 0, 2, 2}};
    for (const auto& c : cases) {
        FTScriptTag tag;
        tag.level = c.level;
        tag.type = c.type;
        EXPECT_EQ(tag.currentLineLevel(), c.current) << c.level << "/" << c.type;
        EXPECT_EQ(tag.nextLineLevel(), c.next) << c.level << "/" << c.type;
    }
}

// An object's links to its owner and its document answer them while they live and read as
// missing once they go, whichever object, copy or other document they came through.
TEST(ObjectLinks, ReadAsMissingOnceTheOwnerOrTheDocumentGoes) {
    auto owner = std::make_unique<FTHeadlessOwner>();
    // A raw pointer, used only for comparing: a shared one would keep the document alive after the
    // owner goes and spoil the checks at the end.
    const FTDocument* ownersDocument = owner->getDoc().get();
    auto item = std::make_shared<FTObject>(owner.get(), true);
    // The base item's clone is the item itself, so this is a second handle to one object.
    auto copy = item->clone();
    EXPECT_EQ(item->getControl(), owner.get());
    EXPECT_EQ(item->getDocument().get(), ownersDocument);

    auto other = FTDocument::create(owner.get(), Colors::White);
    auto elsewhere = std::make_shared<FTObject>(owner.get(), true);
    elsewhere->setParent(owner.get(), other);
    EXPECT_EQ(elsewhere->getDocument(), other);
    EXPECT_EQ(other->getDocument(), other);  // a document links to itself
    EXPECT_EQ(item->getDocument().get(), ownersDocument);
    // Drops the handle that keeps the document alive. Neither the document's link to itself nor
    // the item's link may hold it, or getDocument would still find it.
    other.reset();
    EXPECT_EQ(elsewhere->getDocument(), nullptr);
    EXPECT_THROW(elsewhere->requireDoc(), NilObjectException);
    // The other document's end must not disturb items that belong to the owner's own.
    EXPECT_EQ(item->getDocument().get(), ownersDocument);

    // The items outlive their owner here. Afterwards the get calls return null, while control()
    // throws, so code that may run this late has to use the former and test the result.
    owner.reset();
    for (const auto& object : {item, copy, elsewhere}) {
        EXPECT_EQ(object->getControl(), nullptr);
        EXPECT_EQ(object->getDocument(), nullptr);
        EXPECT_THROW(object->control(), NilObjectException);
    }
}
