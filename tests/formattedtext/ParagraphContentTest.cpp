// Paragraph content: appending items, paragraphs and plain text.

#include "FTTestSupport.h"
#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTMarker.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTTab.h"

#include <functional>

// These tests build a paragraph by appending and then inspect its item list, length, positions and
// flags. Each test starts with mParagraph, newly added to the fixture's document and holding one
// empty run, so expected counts depend on whether that run is replaced, filled or kept. Items
// arrive singly, as an array, as plain text or from another paragraph, and a run folds into the
// last one when their styles match. Positions count from 1 and are checked after numbering. The
// last test changes attributes that several paragraphs have in common and checks that the change
// stays with one of them.
class Content : public FTFixture {
protected:
    std::shared_ptr<FTParagraph> mParagraph = mDoc->addNewParagraph();
    // Bold makes the run differ from a plain run(), so appending it after plain text gives a
    // separate item instead of folding.
    std::shared_ptr<FTStyleRun> boldRun(const QString& text) {
        auto r = run(text);
        r->bold = true;
        return r;
    }
    // Lists the text item by item, so a fold or an extra empty run shows up, which the joined text
    // of the paragraph would hide.
    QStringList texts() const {
        QStringList out;
        for (const auto& item : mParagraph->items) out << item->getText(false);
        return out;
    }
};

TEST_F(Content, NewParagraphHoldsOneEmptyRun) {
    ASSERT_EQ(mParagraph->getItemCount(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<FTStyleRun>(mParagraph->getItem(0)));
    EXPECT_EQ(mParagraph->getLength(), 0);
    EXPECT_EQ(mParagraph->getItem(0)->getParagraph(), mParagraph);
    // An index past the last item gives a null pointer, not an exception.
    EXPECT_EQ(mParagraph->getItem(1), nullptr);
    EXPECT_EQ(mParagraph->pa->alignment, 1);
    EXPECT_TRUE(mParagraph->isDirty());
}

TEST_F(Content, ZeroLengthItemsAreKeptOnlyWhileThereIsRoom) {
    // Emptying the list directly removes the initial run, so the first append meets a paragraph
    // with no items at all.
    mParagraph->items.clear();
    mParagraph->addObject(run(QString()));  // no items yet: kept
    EXPECT_EQ(mParagraph->getItemCount(), 1);
    mParagraph->addObject(std::make_shared<FTMarker>(&mControl, 1));  // one item: kept
    mParagraph->addObject(boldRun(QStringLiteral("b")));
    EXPECT_EQ(mParagraph->getItemCount(), 3);
    mParagraph->addObject(boldRun(QString()));  // two or more: an empty run is dropped...
    EXPECT_EQ(mParagraph->getItemCount(), 3);
    mParagraph->addObject(std::make_shared<FTMarker>(&mControl, 2));  // ...a marker is not
    EXPECT_EQ(mParagraph->getItemCount(), 4);
}

TEST_F(Content, TheInitialEmptyRunGivesWayToAnotherStyle) {
    mParagraph->addObject(boldRun(QStringLiteral("bold")));
    // The count stays 1 because the empty plain run is replaced; had it been kept in front, there
    // would be two items.
    ASSERT_EQ(mParagraph->getItemCount(), 1);
    EXPECT_EQ(mParagraph->getItem(0)->getText(false), QStringLiteral("bold"));
    auto q = mDoc->addNewParagraph();
    q->addObject(run(QString()));  // same style: folded, nothing appended
    EXPECT_EQ(q->getItemCount(), 1);
}

TEST_F(Content, SameStyleFoldsIntoTheLastRunWithoutDirtying) {
    mParagraph->addObject(run(QStringLiteral("one ")));
    // Cleared by hand, so that the check further down shows the effect of the second append alone.
    mParagraph->dirty = false;
    mParagraph->addObject(run(QStringLiteral("two")));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("one two")}));
    // Folding invalidates the stored length by setting it to -1. The field is looked at before
    // getLength() counts again: 4 characters of "one " plus 3 of "two" make 7.
    EXPECT_EQ(mParagraph->length, -1);
    EXPECT_FALSE(mParagraph->dirty);
    EXPECT_EQ(mParagraph->getLength(), 7);
}

TEST_F(Content, PicturesAreDroppedWhileNotAllowed) {
    mControl.AllowPictures = false;
    QImage img(10, 10, QImage::Format_ARGB32);
    img.fill(Qt::red);
    mParagraph->addObject(std::make_shared<FTPicture>(&mControl, img, true, false));
    // The refused picture leaves no trace, and the initial empty run is still there.
    EXPECT_EQ(mParagraph->getItemCount(), 1);
    mControl.AllowPictures = true;
    mParagraph->addObject(std::make_shared<FTPicture>(&mControl, img, true, false));
    // Unlike a run of another style, a picture does not push out the initial empty run: it goes in
    // behind it, giving two items.
    EXPECT_EQ(mParagraph->getItemCount(), 2);
    // With true, a picture reads as a single null character; the empty run in front adds nothing
    // to the text.
    EXPECT_EQ(mParagraph->getText(true), QString(QChar(0)));
}

TEST_F(Content, LineEndingsAreRemovedFromRuns) {
    // Of the six characters, "\r", "\n" and the second "\n" are taken out and nothing is put in
    // their place, so three remain.
    mParagraph->addObject(boldRun(QStringLiteral("a\r\nb\nc")));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("abc")}));
    EXPECT_EQ(mParagraph->getLength(), 3);
}

TEST_F(Content, PlainTextBecomesRunsAndTabs) {
    // With -1 the caller leaves the counting to addText(). The line ending disappears without a
    // space, so both words end up in one run.
    mParagraph->addText(QStringLiteral("one\r\ntwo"), -1);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("onetwo")}));
    auto q = mDoc->addNewParagraph();
    q->addText(QStringLiteral("a\tb"), 99);  // a wrong length is counted again
    // "a" takes the place of the initial empty run, then come the tab and "b": three items for
    // three characters.
    ASSERT_EQ(q->getItemCount(), 3);
    EXPECT_TRUE(std::dynamic_pointer_cast<FTTab>(q->getItem(1)));
    EXPECT_EQ(q->getLength(), 3);
    auto r = mDoc->addNewParagraph();
    r->addText(QStringLiteral("a\t\tb"), -1);  // the empty run between the tabs is dropped
    ASSERT_EQ(r->getItemCount(), 4);
    EXPECT_EQ(r->getText(false), QStringLiteral("a\t\tb"));
}

TEST_F(Content, PlainTextTakesTheParagraphStyle) {
    auto style = std::make_shared<FTParagraphStyle>(&mControl, QStringLiteral("Code"));
    style->setFontName(QStringLiteral("DejaVu Sans Mono"));
    style->setFontSize(10);
    // The paragraph is handed only the style's id, so the style is entered in the document first,
    // where that id can be found.
    mDoc->paragraphStyles[style->getStyleName()] = style;
    mParagraph->setParagraphStyle(style->getId(), true);
    mParagraph->addText(QStringLiteral("select 1;"), -1);
    // The text was given no font of its own, so the name and size on this run can only have come
    // from the paragraph style.
    auto r = std::dynamic_pointer_cast<FTStyleRun>(mParagraph->getItem(0));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->font(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(r->fontSize(), 10);
}

TEST_F(Content, TextOutsideTheBasicPlaneCountsByCharacter) {
    // The string holds six UTF-16 units: two for each of the two emoji, one for "e" and one for
    // the combining accent. The length is 4, because a surrogate pair counts as one character
    // while the accent still counts as its own.
    const QString text = QString::fromUcs4(U"\U0001F600\U0001F680") + QStringLiteral("e\u0301");
    mParagraph->addText(text, -1);
    EXPECT_EQ(mParagraph->getLength(), 4);
    // Item positions are read next, so they are numbered first. The single run starts at 1 and
    // ends at 4, in characters and not in UTF-16 units.
    mParagraph->updatePositions(true);
    EXPECT_EQ(mParagraph->getItem(0)->getEndPosition(), 4);
}

TEST_F(Content, TestItems) {
    // With true the test text arrives as one run in place of the initial one; with false, further
    // down, it arrives as nine items.
    mParagraph->addTestItems(true, QString(), 0);
    EXPECT_EQ(mParagraph->getLength(), 314);
    EXPECT_EQ(mParagraph->getItemCount(), 1);
    auto q = mDoc->addNewParagraph();
    q->addTestItems(true, QStringLiteral(">"), 2);
    EXPECT_EQ(q->getLength(), 135);
    auto r = mDoc->addNewParagraph();
    r->addTestItems(false, QString(), 0);
    // Runs 5, 7 and 9 match the first run's plain style, but never follow a run of it.
    EXPECT_EQ(r->getItemCount(), 9);
    EXPECT_EQ(std::dynamic_pointer_cast<FTStyleRun>(r->getItem(1))->fontSize(), 20);
}

TEST_F(Content, AddingAnArrayMarksAndNumbers) {
    mParagraph->addObjects({boldRun(QStringLiteral("ab")), std::make_shared<FTTab>(&mControl, true), run(QStringLiteral("c"))});
    EXPECT_EQ(mParagraph->getItemCount(), 3);
    // "ab" takes positions 1 and 2 and the tab takes 3, so "c" starts at 4.
    EXPECT_EQ(mParagraph->getItem(2)->getStartPosition(), 4);
    // addObjects() numbers the items itself, so no updatePositions() call is needed before reading
    // positions.
    EXPECT_FALSE(mParagraph->positionsChanged);
}

TEST_F(Content, AppendingAParagraphFoldsAndRenumbers) {
    mParagraph->addText(QStringLiteral("first "), -1);
    auto q = mDoc->addNewParagraph();
    q->addText(QStringLiteral("second"), -1);
    q->addObject(std::make_shared<FTTab>(&mControl, true));
    q->addObject(boldRun(QStringLiteral("third")));
    auto tab = q->getItem(1);
    // "second" has the style of "first " and folds into it, while the tab and the bold run are
    // appended as the same objects. Afterwards both paragraphs list the tab, but its
    // getParagraph() names the receiver, so a change to the tab shows in both lists.
    mParagraph->addParagraph(*q);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("first second"), QStringLiteral("\t"), QStringLiteral("third")}));
    EXPECT_EQ(tab->getParagraph(), mParagraph);  // the item itself moved, not a copy
    EXPECT_EQ(q->getItemCount(), 3);    // the other paragraph is left as it was
    mParagraph->updatePositions(false);
    // Positions must run on without gaps or overlaps: "first second" takes 1 to 12, the tab 13 and
    // "third" 14 to 18.
    FTInt expected = 1;
    for (const auto& item : mParagraph->items) {
        EXPECT_EQ(item->getStartPosition(), expected);
        expected = item->getEndPosition() + 1;
    }
}

TEST_F(Content, MissingItemsAreCallerErrors) {
    // The null pointer is rejected before the list is touched, which the unchanged count below
    // confirms.
    EXPECT_THROW(mParagraph->addObject(nullptr), NilObjectException);
    EXPECT_THROW(mParagraph->addObjectFast(nullptr), NilObjectException);
    EXPECT_EQ(mParagraph->getItemCount(), 1);
}

TEST_F(Content, ParagraphsCompareByContent) {
    mParagraph->addText(QStringLiteral("Same"), -1);
    auto q = mDoc->addNewParagraph();
    q->addText(QStringLiteral("same"), -1);
    // "Same" and "same" compare equal, so letter case plays no part in the order.
    EXPECT_EQ(mParagraph->compare(*q), 0);
    q->addObject(boldRun(QStringLiteral("!")));
    // Once "!" is appended, the other text is longer with an equal beginning, so this paragraph
    // sorts before it.
    EXPECT_EQ(mParagraph->compare(*q), -1);
    const QStringList lines = mParagraph->dump().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.first(), QStringLiteral("---------------------------------------"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Paragraph index: %1").arg(mParagraph->getAbsoluteIndex()));
    EXPECT_TRUE(lines.contains(QStringLiteral("text: \"Same\"")));
}

TEST_F(Content, SpellingDirtyOnlyWhileCheckingAsYouType) {
    mParagraph->addText(QStringLiteral("x"), -1);
    // Adding text leaves the flag down while checking as you type is off; the same request raises
    // it once the setting is on.
    EXPECT_FALSE(mParagraph->spellingDirty);
    mControl.SpellCheckWhileTyping = true;
    mParagraph->makeSpellingDirty();
    EXPECT_TRUE(mParagraph->spellingDirty);
}

// Paragraphs share one attribute record until one changes its own: every change through a
// setter, the XML reader or a whole record reaches that paragraph alone.
TEST_F(Content, AttributeChangesReachOnlyTheirParagraph) {
    // Pairs one way of changing an attribute with a test for whether a paragraph shows the new
    // value; the name labels a failure.
    struct Case {
        const char* name;
        std::function<void(FTParagraph&)> change;
        std::function<bool(const FTParagraph&)> changed;
    };
    const std::vector<Case> cases = {
        {"alignment", [](FTParagraph& x) { x.setAlignment(3); }, [](const FTParagraph& x) { return x.getAlignment() == 3; }},
        {"line spacing", [](FTParagraph& x) { x.setLineSpacing(2.0); }, [](const FTParagraph& x) { return x.getLineSpacing() == 2.0; }},
        {"space after", [](FTParagraph& x) { x.setAfterSpace(0.5); }, [](const FTParagraph& x) { return x.getAfterParagraphSpace() == 0.5; }},
        {"left margin", [](FTParagraph& x) { x.setLeftMargin(1.0); }, [](const FTParagraph& x) { return x.getLeftMargin() == 1.0; }},
        {"background", [](FTParagraph& x) { x.setBackgroundColor(Color(1, 2, 3)); },
         [](const FTParagraph& x) { return x.getBackgroundColor() == Color(1, 2, 3); }},
        {"page break", [](FTParagraph& x) { x.setPageBreak(true); }, [](const FTParagraph& x) { return x.getPageBreak(); }},
        {"whole record", [](FTParagraph& x) {
             // Because of auto this is a copy, so setting firstIndent affects no paragraph until
             // the record is handed back through the setter.
             auto a = x.getParagraphAttributes();
             a.firstIndent = 0.25;
             x.setParagraphAttributes(a);
         }, [](const FTParagraph& x) { return x.getFirstIndent() == 0.25; }},
    };
    for (const Case& c : cases) {
        // The new paragraph takes its attributes from mParagraph, which no case changes, so the
        // cases start alike and do not affect one another.
        const auto first = mDoc->addNewParagraph(mParagraph);
        const auto second = mDoc->addNewParagraph(first);  // takes first's attributes
        // If the two did not start out equal, the later checks for a difference would prove
        // nothing.
        ASSERT_TRUE(first->getParagraphAttributes() == second->getParagraphAttributes()) << c.name;
        c.change(*second);
        EXPECT_TRUE(c.changed(*second)) << c.name;
        // A setter that wrote into the common record would show here, and in mParagraph below, as
        // well as in the paragraph it was called on.
        EXPECT_FALSE(c.changed(*first)) << c.name;
        EXPECT_FALSE(c.changed(*mParagraph)) << c.name;
        // A paragraph that takes the other's attributes sees the change, and then changes alone.
        first->copyParagraphStyle(*second, false);
        EXPECT_TRUE(c.changed(*first)) << c.name;
        // Alignment 2 is neither the initial 1 nor the 3 set by the alignment case, so finding it
        // in second could only mean that the two still share a record after the copy.
        first->setAlignment(2);
        EXPECT_NE(second->getAlignment(), 2) << c.name;
    }
}
