// Formatting, page set-up, page break, paste, drop, move and picture size steps: what undo
// and redo give back and select, and the names the Edit menu shows.

#include "UndoSupport.h"

#include "formattedtext/undo/FTUndoContent.h"
#include "formattedtext/undo/FTUndoPage.h"
#include "formattedtext/undo/FTUndoPaste.h"

namespace {

// These tests run a command, or make the same edits by hand and save the step themselves, and then
// check what undo and redo do to the document, the selection and the step's name. Each test begins
// with the same five paragraphs, and the offsets used below are counted in them. The steps saved
// by hand show the data each kind needs: positions, the removed or inserted XML and, for a move,
// paragraph attributes. Content and attributes that an edit destroys therefore have to be read
// before it.
class UndoItems : public UndoFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, since start() works on the document and control it prepares.
        UndoFixture::SetUp();
        start(QStringLiteral("alpha beta\rgamma delta\repsilon zeta\reta theta\riota"));
    }
};

}  // namespace

// Every formatting command of the control records one step under its name, and undoing it
// gives the document back exactly; redoing gives the formatted one back.
TEST_F(UndoItems, EveryCommandIsOneNamedStepUndoneAndRedone) {
    // The name is both the expected menu name and, in the loop, the key that decides whether a
    // case needs preparation, so renaming a case can also drop its preparation.
    struct Case {
        const char* name;
        std::function<void()> command;
    };
    const Color red(0xC0, 0x20, 0x20);
    // The names are compared exactly, including the lower-case "hyperlink" and "opacity". "Size"
    // appears twice because setting a size and making the font bigger record steps under the same
    // name.
    const Case cases[] = {
        {"Background Color", [&] { mControl.changeBackgroundColor(red); }},
        {"Bold", [&] { mControl.changeBoldStyle(); }},
        {"Character Style", [&] { mControl.changeCharacterStyle(0); }},
        {"Font", [&] { mControl.changeFont(QStringLiteral("Courier")); }},
        {"hyperlink", [&] { mControl.changeHyperLink(QStringLiteral("https://example.invalid"), false); }},
        {"Italic", [&] { mControl.changeItalicStyle(); }},
        {"Mark", [&] { mControl.changeMark(red); }},
        {"opacity", [&] { mControl.changeOpacity(50); }},
        {"Plain", [&] { mControl.changePlainStyle(); }},
        {"Shadow", [&] { mControl.changeShadow(true, red, 2, 3, 50, 45); }},
        {"Size", [&] { mControl.changeSize(20); }},
        {"Size", [&] { mControl.makeFontBigger(); }},
        {"Strikethrough", [&] { mControl.changeStrikeThrough(); }},
        {"Subscript", [&] { mControl.changeSubscript(); }},
        {"Superscript", [&] { mControl.changeSuperscript(); }},
        {"Text Color", [&] { mControl.changeTextColor(red); }},
        {"Lower Case", [&] { mControl.changeToLowerCase(); }},
        {"Title Case", [&] { mControl.changeToTitleCase(); }},
        {"Upper Case", [&] { mControl.changeToUpperCase(); }},
        {"Underline", [&] { mControl.changeUnderlineStyle(); }},
        {"Center Alignment", [&] { mControl.changeCenterAlignment(); }},
        {"Left Alignment", [&] { mControl.changeLeftAlignment(); }},
        {"Right Alignment", [&] { mControl.changeRightAlignment(); }},
        {"Line Spacing", [&] { mControl.changeLineSpacing(2.0); }},
        {"Paragraph Color", [&] { mControl.changeParagraphBackgroundColor(red); }},
        {"Paragraph Margins", [&] { mControl.changeParagraphMargins(1, 2, 0.2, 0.3, 0.1, 0.1, 0.1); }},
        {"Paragraph Style", [&] { mControl.setParagraphStyle(0); }},
    };
    for (const auto& c : cases) {
        start(QStringLiteral("alpha beta\rgamma delta\repsilon zeta"));
        // The selection starts and ends inside paragraphs, so character commands have to split
        // runs while paragraph commands have to reach beyond the selected text.
        select(1, 2, 2, 4);
        // The sample text is lower case, so changing it to lower case would have no visible
        // effect; the text is made upper case first. Left alignment is prepared in the same way,
        // by aligning right.
        if (QString::fromLatin1(c.name) == QStringLiteral("Title Case")) mControl.changeToUpperCase();
        if (QString::fromLatin1(c.name) == QStringLiteral("Lower Case")) mControl.changeToUpperCase();
        if (QString::fromLatin1(c.name) == QStringLiteral("Left Alignment")) mControl.changeRightAlignment();
        // Taken after the preparation, because one undo must return to the prepared text and not
        // to the original sample.
        const QString before = mDoc->getXML();
        const QStringList stepsBefore = stepNames();
        c.command();
        const QString after = mDoc->getXML();
        EXPECT_EQ(history().getUndoName(), QString::fromLatin1(c.name));
        undo();
        EXPECT_EQ(mDoc->getXML(), before) << c.name;
        EXPECT_TRUE(mDoc->isSelected()) << c.name;
        EXPECT_EQ(history().getRedoName(), QString::fromLatin1(c.name));
        redo();
        EXPECT_EQ(mDoc->getXML(), after) << c.name;
        // Preparation may already have recorded a step, so the count is compared with the earlier
        // one. Redo must bring back the same step and not add another.
        EXPECT_EQ(stepNames().size(), stepsBefore.size() + 1) << c.name;
    }
}

TEST_F(UndoItems, BoldUndoneSelectsTheSameRange) {
    select(0, 6, 1, 5);
    mControl.changeBoldStyle();
    // The caret is moved to another paragraph so that the selection seen after undo must come from
    // the step and cannot be left over from before.
    moveTo(3, 0);
    undo();
    EXPECT_EQ(selection(), (Sel{0, 6, 1, 5}));
    EXPECT_FALSE(mControl.selectionBold(true));
    redo();
    EXPECT_EQ(selection(), (Sel{0, 6, 1, 5}));
    EXPECT_TRUE(mControl.selectionBold(false));
}

TEST_F(UndoItems, AParagraphCommandCoversWholeParagraphs) {
    moveTo(1, 3);
    mControl.changeCenterAlignment();
    auto* step = dynamic_cast<FTUndoParagraph*>(history().peek(1).get());  // below the empty typing step
    ASSERT_TRUE(step);
    undo();
    // 1 is the alignment the paragraph had before centring; 11 in the next check is the length of
    // "gamma delta".
    EXPECT_EQ(mDoc->getParagraph(1)->getAlignment(), 1);
    EXPECT_EQ(selection(), (Sel{1, 0, 1, 11}));  // the whole paragraph

    // The step widens the range to whole paragraphs: the start goes from offset 5 to 0, and the
    // end from 2 to 9, the length of "eta theta".
    select(1, 5, 3, 2);
    mControl.changeRightAlignment();
    step = dynamic_cast<FTUndoParagraph*>(history().peek(0).get());  // on top: the selection stays
    ASSERT_TRUE(step);
    EXPECT_EQ(step->startPosition->paragraph, 1);
    EXPECT_EQ(step->startPosition->offset, 0);
    EXPECT_EQ(step->endPosition->paragraph, 3);
    EXPECT_EQ(step->endPosition->offset, 9);
    EXPECT_FALSE(step->newContent.isEmpty());
}

TEST_F(UndoItems, EqualTextsStillMakeAStep) {
    // The old and new content passed here are identical. The history does not compare them, so a
    // step is recorded, and undoing it still selects the saved range.
    history().saveContent(QStringLiteral("Bold"), at(0, 0), at(0, 5), mDoc->getXML(at(0, 0), at(0, 5)),
                          mDoc->getXML(at(0, 0), at(0, 5)));
    const QString before = mDoc->getXML();
    EXPECT_TRUE(history().isUndoable());
    undo();
    EXPECT_EQ(mDoc->getXML(), before);
    EXPECT_EQ(selection(), (Sel{0, 0, 0, 5}));
}

TEST_F(UndoItems, MarginsAndPageSize) {
    // The current values are read instead of written out, so the test does not depend on the
    // default margins.
    const auto margins = mDoc->getDisplayMargins();
    setMargins(0.5, 0.6, 0.7, 0.8);
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Margins"));
    undo();
    EXPECT_EQ(mDoc->getDisplayMargins(), margins);
    EXPECT_FALSE(mDoc->hasDirtyParagraphs());  // composed again by the update
    redo();
    EXPECT_EQ(mDoc->getDisplayMargins(), (FTUtilities::DisplayMargins{0.5, 0.6, 0.7, 0.8}));

    // Despite its name, getDocumentMargins returns the page's width and height, as the comparison
    // with 5 and 7 shows.
    const auto size = mDoc->getDocumentMargins();
    setPageSize(5, 7);
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Page Size"));
    // setPageSize may have raised this flag already, so it is lowered to make sure that the undo
    // itself asks for a new background.
    mControl.backgroundInvalid = false;
    undo();
    EXPECT_EQ(mDoc->getDocumentMargins(), size);
    EXPECT_TRUE(mControl.backgroundInvalid);
    redo();
    EXPECT_EQ(mDoc->getDocumentMargins(), (FTUtilities::DocumentMargins{5, 7}));
}

TEST_F(UndoItems, PageBreaks) {
    // At the caret, in the middle of a paragraph.
    const QString before = mDoc->getXML();
    moveTo(1, 6);
    // The step is saved before the break goes in, while the caret still marks the place of the
    // break. A null end and an empty string mean that no selection was replaced.
    history().savePageBreak(mDoc->getInsertionOffset(), nullptr, QString());
    mDoc->insertPageBreak(mDoc->getInsertionOffset());
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Page Break"));
    const QString after = mDoc->getXML();
    undo();
    EXPECT_EQ(mDoc->getXML(), before);
    EXPECT_EQ(caretAt(), (At{1, 6}));
    redo();
    EXPECT_EQ(mDoc->getXML(), after);
    // The break splits paragraph 1 at offset 6, and the second half, now paragraph 2, carries the
    // page break flag.
    EXPECT_TRUE(mDoc->getParagraph(2)->getPageBreak());

    // Over a selection.
    start(QStringLiteral("alpha beta\rgamma delta"));
    const QString plain = mDoc->getXML();
    // The selection runs from behind "al" to behind "gam", so deleting it leaves "al" and "ma
    // delta", which the break then keeps as two paragraphs.
    select(0, 2, 1, 3);
    std::shared_ptr<FTInsertionOffset> s, e;
    mDoc->getSelectionRange(s, e);
    // The removed content has to be read before deleteSelected, as afterwards there is nothing
    // left for undo to put back.
    const QString removed = mDoc->getXML(s, e);
    mDoc->deleteSelected();
    history().savePageBreak(s, e, removed);
    mDoc->insertPageBreak(s);
    undo();
    EXPECT_EQ(mDoc->getXML(), plain);
    EXPECT_EQ(selection(), (Sel{0, 2, 1, 3}));
    redo();
    EXPECT_EQ(texts(), (QStringList{"al", "ma delta"}));

    // A break whose position was never set changes nothing either way.
    auto unset = mDoc->newInsertionOffset(0, 0);
    unset->clear();
    history().savePageBreak(unset, nullptr, QString());
    // The earlier page break is still in the history, so the text can stay unchanged only if undo
    // uses up the step with the unset position and not the one below it.
    const QString now = mDoc->getXML();
    undo();
    EXPECT_EQ(mDoc->getXML(), now);
    redo();
    EXPECT_EQ(mDoc->getXML(), now);
}

TEST_F(UndoItems, PasteWithAndWithoutASelection) {
    const QString fragment = mDoc->getXML(at(1, 0), at(1, 5));  // "gamma"
    const QString plain = mDoc->getXML();
    // Nothing selected.
    moveTo(0, 5);
    // Pasted at offset 5, the five letters of "gamma" stand between "alpha" and " beta", and the
    // caret ends at 5 + 5 = 10.
    paste(fragment);
    EXPECT_EQ(texts()[0], QStringLiteral("alphagamma beta"));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Paste"));
    undo();
    EXPECT_EQ(mDoc->getXML(), plain);
    EXPECT_FALSE(mDoc->isSelected());
    redo();
    EXPECT_EQ(texts()[0], QStringLiteral("alphagamma beta"));
    // As after the paste itself: the caret after the pasted text, nothing selected.
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(caretAt(), (At{0, 10}));
    // Removes the first paste again, so that the second half starts from the plain text its undo
    // is compared with.
    undo();
    // Over a selection spanning paragraphs.
    select(0, 6, 2, 3);
    // The selection covers "beta", the whole second paragraph and "eps", so "alpha " and "ilon
    // zeta" close around "gamma". The caret ends at 6 + 5 = 11.
    paste(fragment);
    EXPECT_EQ(texts()[0], QStringLiteral("alpha gammailon zeta"));
    undo();
    EXPECT_EQ(mDoc->getXML(), plain);
    EXPECT_EQ(selection(), (Sel{0, 6, 2, 3}));
    redo();
    EXPECT_EQ(texts()[0], QStringLiteral("alpha gammailon zeta"));
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(caretAt(), (At{0, 11}));
}

TEST_F(UndoItems, ACustomInsertionCarriesItsCallersName) {
    moveTo(0, 5);
    std::shared_ptr<FTInsertionOffset> s, e;
    // With nothing selected, the start offset filled in here is the caret before the insertion;
    // together with the offset read after it, it encloses the new content.
    const QString replaced = mDoc->getSelectedXML(s, e);
    mDoc->insertPicture(solidImage(20, 20));
    const auto after = mDoc->getInsertionOffset();
    history().saveCustomInsertion(QStringLiteral("Insert Chart"), s, e, after, replaced, mDoc->getXML(s, after),
                                  mDoc->getParagraph(0)->getParagraphAttributes());
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Insert Chart"));
    undo();
    EXPECT_EQ(texts()[0], QStringLiteral("alpha beta"));
    redo();
    // A picture takes up one position, here from 5 to 6, and is looked up by the offset behind it.
    EXPECT_TRUE(mDoc->getPictureAtOffset(*at(0, 6)));
}

TEST_F(UndoItems, DropAndMove) {
    const QString plain = mDoc->getXML();
    // Drop: content inserted at the drop point.
    moveTo(1, 5);
    // The two offsets read around the insertion mark the dropped text. " dropped" has 8
    // characters, so it runs from 5 to 13, and redo leaves the caret at 13.
    const auto start = mDoc->getInsertionOffset();
    mDoc->insertString(QStringLiteral(" dropped"));
    const auto end = mDoc->getInsertionOffset();
    history().saveDrop(start, end, mDoc->getXML(start, end), at(0, 0), at(0, 5));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Drop"));
    undo();
    EXPECT_EQ(mDoc->getXML(), plain);
    redo();
    EXPECT_EQ(texts()[1], QStringLiteral("gamma dropped delta"));
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(caretAt(), (At{1, 13}));
    undo();

    // Move within a paragraph: "alpha" moved behind "beta".
    select(0, 0, 0, 6);
    // The moved XML and the paragraph attributes are read while the text is still in its old
    // place.
    const QString moved = mDoc->getXML(at(0, 0), at(0, 6));
    const auto firstPa = mDoc->getParagraph(0)->getParagraphAttributes();
    mDoc->deleteSelected();
    // Removing the six characters "alpha " leaves "beta", so offset 4 is its end, counted after
    // the deletion. The moved text then covers 4 to 10.
    mDoc->setInsertionPoint(0, 4, false);
    mDoc->insertXml(moved, false, false);
    mDoc->setSelectionRange(at(0, 4), at(0, 10));
    history().saveMove(at(0, 0), at(0, 4), at(0, 10), moved, firstPa, firstPa);
    EXPECT_EQ(texts()[0], QStringLiteral("betaalpha "));
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Move"));
    undo();
    EXPECT_EQ(mDoc->getXML(), plain);
    // Undo selects the text at its old place and redo at its new one, so the step has to know both
    // ranges.
    EXPECT_EQ(selection(), (Sel{0, 0, 0, 6}));
    redo();
    EXPECT_EQ(texts()[0], QStringLiteral("betaalpha "));
    EXPECT_EQ(selection(), (Sel{0, 4, 0, 10}));
}

TEST_F(UndoItems, AMoveOverTwoParagraphsGivesEachItsAttributesBack) {
    mDoc->getParagraph(1)->setAlignment(2);
    mDoc->getParagraph(2)->setAlignment(3);
    const QString plain = mDoc->getXML();
    // "delta\repsilon" moved to the end of "iota".
    select(1, 6, 2, 7);
    // The two paragraphs have different alignments, and the deletion joins what is left of them.
    // Attributes of both the first and the last paragraph are therefore saved before it.
    const QString moved = mDoc->getXML(at(1, 6), at(2, 7));
    const auto firstPa = mDoc->getParagraph(1)->getParagraphAttributes();
    const auto lastPa = mDoc->getParagraph(2)->getParagraphAttributes();
    mDoc->deleteSelected();
    // "iota" was paragraph 4, but the deletion joined paragraphs 1 and 2, so it is now paragraph
    // 3. The target passed to saveMove uses this later numbering, while the source position uses
    // the earlier one.
    mDoc->setInsertionPoint(3, 4, false);
    mDoc->insertXml(moved, false, false);
    const auto newEnd = mDoc->getInsertionOffset();
    history().saveMove(at(1, 6), at(3, 4), newEnd, moved, firstPa, lastPa);
    undo();
    EXPECT_EQ(mDoc->getXML(), plain);
    EXPECT_EQ(mDoc->getParagraph(1)->getAlignment(), 2);
    EXPECT_EQ(mDoc->getParagraph(2)->getAlignment(), 3);
}

TEST_F(UndoItems, PictureSizes) {
    setText(QStringLiteral("ab"));
    moveCaret(0, 1);
    auto picture = std::make_shared<FTPicture>(&mControl, solidImage(200, 100), true, false);
    mDoc->insertPicture(picture);
    mDoc->compose();
    // Clears whatever the set-up recorded, so that the resize is the step undone below.
    history().clear();
    resizePicture(0, 2, 300, 150);
    EXPECT_EQ(history().getUndoName(), QStringLiteral("Image Resize"));
    // Resize mode is switched on so that the check after undo proves that undo leaves it; the
    // picture is then selected as the ordinary range 1 to 2.
    mDoc->setResizePictureAtOffset(*at(0, 2));
    undo();
    EXPECT_EQ(pictureWidth(0, 2), 200);
    EXPECT_EQ(selection(), (Sel{0, 1, 0, 2}));
    EXPECT_FALSE(mDoc->isInResizeMode());
    redo();
    EXPECT_EQ(pictureWidth(0, 2), 300);
    EXPECT_EQ(selection(), (Sel{0, 1, 0, 2}));

    // Nothing recorded for an unchanged size or a size of 0.
    history().clear();
    // The last four numbers are the old width and height, then the new ones. The calls cover an
    // equal size, a new width of 0 and an old height of -1, and each is dropped.
    history().saveImageChange(at(0, 2), 300, 150, 300, 150);
    history().saveImageChange(at(0, 2), 300, 150, 0, 150);
    history().saveImageChange(at(0, 2), 300, -1, 30, 150);
    EXPECT_FALSE(history().isUndoable());

    // A position that holds no picture any more: the step changes nothing.
    history().saveImageChange(at(0, 1), 10, 10, 20, 20);
    // Offset 1 lies behind the letter "a" and not behind a picture, so undo finds nothing to
    // resize there and must leave the document as it is.
    const QString now = mDoc->getXML();
    undo();
    EXPECT_EQ(mDoc->getXML(), now);
}
