// The control's character commands: which text they act on, their undo records, when the
// owner hears TextChanged, read-only controls, font names and named character styles.

#include "FTTestSupport.h"
#include "formattedtext/FTMarker.h"

namespace {

// Runs the control's character commands and checks three traces of each: the runs in the
// paragraph, the names on the undo stack and the number of TextChanged calls. A command acts on
// the selection if there is one, otherwise on the word around the caret, and outside a word on the
// typing style held in the current style binding. That last case changes no text and leaves no
// undo record. Tests set the text first, then the caret or selection, then call the command,
// because the caret decides which of these applies.
class EditorCommands : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        // Hooked up after the base set-up, so nothing done there is counted. setText() in the
        // tests does not raise the event either, so counts start at 0.
        mControl.TextChanged = [this](FormattedText& sender) {
            EXPECT_EQ(&sender, &mControl);
            ++mTextChanged;
        };
    }
    FTUndoManager& history() { return *mControl.getUndoManager(); }
    // Oldest first, so the list reads in the order the commands were given.
    QStringList undoNames() {
        QStringList out;
        for (const auto& item : history().undoStack)
            if (item->isUndoable()) out << item->getUndoName();  // past the empty typing steps
        return out;
    }
    // Per character of paragraph p, whether it is bold.
    QString boldMap(FTInt p = 0) const {
        // Other items, such as markers and pictures, add no letters, so the map can be shorter
        // than the list of items suggests. An empty run adds none either.
        QString out;
        for (const auto& item : mDoc->getParagraph(p)->items)
            if (const auto* r = dynamic_cast<const FTStyleRun*>(item.get()))
                out += QString(r->length, r->bold ? QLatin1Char('B') : QLatin1Char('.'));
        return out;
    }
    std::shared_ptr<FTStyleRun> runAt(FTInt p, FTInt offset) {
        const auto para = mDoc->getParagraph(p);
        // Brings the items' positions up to date before findItem() searches by them. Offsets here
        // count characters from 1: in "one mixed two" the word "mixed" is 5 to 9.
        para->updatePositions(false);
        // Null when the item found is not a style run. Callers use the result unchecked, so they
        // must ask for an offset inside text.
        return std::dynamic_pointer_cast<FTStyleRun>(para->getItem(para->findItem(offset, false)));
    }
    int mTextChanged = 0;
};

}  // namespace

TEST_F(EditorCommands, BoldTogglesOverASelection) {
    setText(QStringLiteral("abcd\refgh"));
    // Goes to the document, not the control, so it leaves no undo record and raises no
    // TextChanged. That is why both are counted as two below, not three.
    mDoc->changeBoldStyle(at(0, 0), at(0, 2), true);
    // Covers "bcd" and "ef". Only "b" is bold at this point, while the bold "a" lies outside and
    // must keep its style through both toggles.
    select(0, 1, 1, 2);
    mControl.changeBoldStyle();  // bold in part: bold throughout
    EXPECT_EQ(boldMap(0), QStringLiteral("BBBB"));
    EXPECT_EQ(boldMap(1), QStringLiteral("BB.."));
    mControl.changeBoldStyle();  // bold throughout: bold nowhere
    EXPECT_EQ(boldMap(0), QStringLiteral("B..."));
    EXPECT_EQ(boldMap(1), QStringLiteral("...."));
    EXPECT_EQ(undoNames(), (QStringList{"Bold", "Bold"}));
    EXPECT_EQ(mTextChanged, 2);
    EXPECT_EQ(selection(), (Sel{0, 1, 1, 2}));
}

TEST_F(EditorCommands, TheWordAtTheCaret) {
    setText(QStringLiteral("one mixed two"));
    // Six characters in, between "i" and "x" of "mixed". The whole word changes, yet no selection
    // is left behind and the caret stays where it was.
    moveCaret(0, 6);
    mControl.changeItalicStyle();
    EXPECT_TRUE(runAt(0, 5)->italic);
    EXPECT_TRUE(runAt(0, 9)->italic);
    EXPECT_FALSE(runAt(0, 10)->italic);
    EXPECT_FALSE(runAt(0, 4)->italic);
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(caretAt(), At(0, 6));
    EXPECT_EQ(undoNames(), QStringList{"Italic"});
    EXPECT_FALSE(mControl.getCurrentStyleBinding());
    EXPECT_EQ(mTextChanged, 1);
}

TEST_F(EditorCommands, OutsideAWordTheTypingStyleChanges) {
    setText(QStringLiteral("one, two"));
    // The start of "one", the gap between comma and space, and the end of "two". A caret at the
    // edge of a word does not count as being in it.
    for (const FTInt offset : {FTInt(0), FTInt(4), FTInt(8)}) {
        moveCaret(0, offset);
        // Drops the style of the round before. Otherwise the toggle could find underline already
        // on and switch it off.
        mControl.setStyleBinding(nullptr);
        mTextChanged = 0;
        mControl.changeUnderlineStyle();
        ASSERT_TRUE(mControl.getCurrentStyleBinding()) << offset;
        EXPECT_TRUE(mControl.getCurrentStyleBinding()->getUnderline());
        EXPECT_EQ(mTextChanged, 1);
    }
    EXPECT_TRUE(undoNames().isEmpty());
    moveCaret(0, 4);
    mControl.setStyleBinding(nullptr);
    mControl.changeSuperscript();
    mControl.changeSubscript();  // from superscript straight to subscript
    EXPECT_EQ(mControl.getCurrentStyleBinding()->getScriptLevel(), -1);
    mControl.changePlainStyle();
    EXPECT_EQ(mControl.getCurrentStyleBinding()->getScriptLevel(), 0);
}

// Nothing changes: no TextChanged for the owner.
TEST_F(EditorCommands, TextChangedOnlyWhenSomethingChanged) {
    setText(QStringLiteral("one two"));
    select(0, 0, 0, 3);
    mControl.changeTextColor(Colors::Black);  // already black
    EXPECT_EQ(mTextChanged, 0);
    // The record is written even though the colour stayed the same; only the event depends on a
    // real change.
    EXPECT_EQ(undoNames(), QStringList{"Text Color"});
    mControl.changeTextColor(Color(255, 0, 0));
    EXPECT_EQ(mTextChanged, 1);
    caret(0, 3);  // no word: opacity and shadow have nothing to change
    mControl.changeOpacity(50);
    mControl.changeShadow(true, Colors::Black, 1, 1, 1, 0);
    EXPECT_EQ(mTextChanged, 1);
    EXPECT_TRUE(mControl.getCurrentStyleBinding());  // made all the same
    // Sets the name the typing style already has, so the owner hears nothing.
    mControl.changeFont(mControl.getCurrentStyleBinding()->getFontName());
    EXPECT_EQ(mTextChanged, 1);
    mControl.changeCharacterStyle(0);  // the typing style's number is 0 already
    EXPECT_EQ(mTextChanged, 1);
    mControl.changeCharacterStyle(5);
    EXPECT_EQ(mTextChanged, 2);
    EXPECT_EQ(mControl.getCurrentStyleBinding()->getId(), 5);
}

TEST_F(EditorCommands, SizesAndTheirRecords) {
    setText(QStringLiteral("word"));
    moveCaret(0, 2);
    mControl.changeSize(20);
    EXPECT_EQ(runAt(0, 2)->fontSize(), 20);
    // From 20 up to 21, then down twice to 19, with one undo record for each step.
    mControl.makeFontBigger();
    mControl.makeFontSmaller();
    mControl.makeFontSmaller();
    EXPECT_EQ(runAt(0, 2)->fontSize(), 19);
    EXPECT_EQ(undoNames(), (QStringList{"Size", "Size", "Size", "Size"}));
    EXPECT_EQ(mTextChanged, 1);  // the size steps never raise it
    // Sizes are capped at 1000, and the same limit holds for a run, for the typing style and for
    // the control's default size.
    mControl.changeSize(5000);
    EXPECT_EQ(runAt(0, 2)->fontSize(), 1000);
    moveCaret(0, 4);
    mControl.changeSize(5000);
    EXPECT_EQ(mControl.getCurrentStyleBinding()->getFontSize(), 1000);
    mControl.changeSize(0);  // no size of its own: the control's default
    EXPECT_EQ(mControl.getCurrentStyleBinding()->getFontSize(), 12);
    mControl.setDefaultFontSize(5000);
    EXPECT_EQ(mControl.DefaultFontSize(), 1000);
}

TEST_F(EditorCommands, ColoursMarksAndTheirRemoval) {
    setText(QStringLiteral("word"));
    moveCaret(0, 1);
    mControl.changeBackgroundColor(Color(1, 2, 3));
    mControl.changeMark(Color(4, 5, 6));
    mControl.changeOpacity(30);
    mControl.changeShadow(true, Color(7, 7, 7), 2, 3, 0.4, 60);
    auto r = runAt(0, 1);
    EXPECT_TRUE(r->useBackgroundColor() && r->marked && r->extras().hasShadow);
    EXPECT_EQ(r->colorOpacity(), 30);
    // Without a colour, the command removes the attribute. The record has the same name as the one
    // for setting it.
    mControl.changeBackgroundColor();
    mControl.changeMark();
    // Looks the run up again, so the check reads what the paragraph holds now and not an object
    // from before the change.
    r = runAt(0, 1);
    EXPECT_FALSE(r->useBackgroundColor() || r->marked);
    EXPECT_EQ(undoNames(),
              (QStringList{"Background Color", "Mark", "opacity", "Shadow", "Background Color", "Mark"}));

    moveCaret(0, 4);
    mControl.setStyleBinding(nullptr);
    mControl.changeMark(Color(1, 1, 1));
    mControl.changeMark();
    // Starts as true so that the false checked below can only come from the call. In the typing
    // style a removed mark stays defined as off, whereas a removed background becomes undefined.
    bool on = true;
    EXPECT_TRUE(mControl.getCurrentStyleBinding()->isMarkDefined(on));
    EXPECT_FALSE(on);
    mControl.changeBackgroundColor(Color(1, 1, 1));
    mControl.changeBackgroundColor();
    EXPECT_FALSE(mControl.getCurrentStyleBinding()->isBackgroundColorDefined());
}

TEST_F(EditorCommands, ReadOnlyDoesNothing) {
    setText(QStringLiteral("word"));
    select(0, 0, 0, 4);
    // Set after the text and selection are in place, so the commands have something to act on and
    // only the flag can stop them.
    mControl.ReadOnly = true;
    mControl.changeBoldStyle();
    mControl.changeFont(QStringLiteral("DejaVu Sans"));
    mControl.changeCharacterStyle(3);
    mControl.changeToUpperCase();
    EXPECT_EQ(boldMap(), QStringLiteral("...."));
    EXPECT_EQ(mDoc->getParagraph(0)->getText(false), QStringLiteral("word"));
    EXPECT_TRUE(undoNames().isEmpty());
    EXPECT_EQ(mTextChanged, 0);
    EXPECT_FALSE(mDoc->selectionBold(true));  // queries still answer
}

TEST_F(EditorCommands, FontNames) {
    // Blanks around a name are cut, and the system names match as whole words in either case
    // shown: "system" becomes Arial but "Systems" is kept.
    const std::pair<QString, QString> names[] = {
        {QString(), QStringLiteral("Arial")},
        {QStringLiteral("  System  "), QStringLiteral("Arial")},
        {QStringLiteral("SmallSystem"), QStringLiteral("Arial")},
        {QStringLiteral("system"), QStringLiteral("Arial")},
        {QStringLiteral("  Courier New "), QStringLiteral("Courier New")},
        {QStringLiteral("Systems"), QStringLiteral("Systems")},
    };
    for (const auto& [given, normalised] : names)
        EXPECT_EQ(FormattedText::checkFontName(given), normalised);

    setText(QStringLiteral("word "));
    select(0, 0, 0, 4);
    mControl.changeFont(QStringLiteral("System"));
    EXPECT_EQ(runAt(0, 2)->font(), QStringLiteral("Arial"));
    caret(0, 5);
    mControl.changeFont(QStringLiteral("System"));  // the typing style keeps it as given
    EXPECT_EQ(mControl.getCurrentStyleBinding()->getFontName(), QStringLiteral("System"));
}

TEST_F(EditorCommands, NamedCharacterStyles) {
    auto quote = std::make_shared<FTCharacterStyle>(&mControl, QStringLiteral("Quote"));
    quote->setItalic(true);
    quote->setFontSize(18);
    quote->setBackgroundColor(Color(250, 250, 200));
    mDoc->addCharacterStyle(quote);
    setText(QStringLiteral("a quoted word"));
    // Bolds "quoted", characters 3 to 8. The style says nothing about bold, so this must survive
    // both applying and removing it.
    mDoc->changeBoldStyle(at(0, 2), at(0, 8), true);
    select(0, 2, 0, 8);
    mControl.changeCharacterStyle(quote->getId());
    auto r = runAt(0, 4);
    EXPECT_TRUE(r->italic && r->bold);
    EXPECT_EQ(r->fontSize(), 18);
    EXPECT_EQ(r->getCharacterStyle(), quote->getId());
    // Number 0 takes the style off: italic goes and the size returns from 18 to 12.
    mControl.changeCharacterStyle(0);  // the saved look comes back; the background stays
    r = runAt(0, 4);
    EXPECT_FALSE(r->italic);
    EXPECT_TRUE(r->bold);
    EXPECT_EQ(r->fontSize(), 12);
    EXPECT_EQ(r->getCharacterStyle(), 0);
    EXPECT_TRUE(r->useBackgroundColor());
    EXPECT_EQ(undoNames(), (QStringList{"Character Style", "Character Style"}));

    mControl.changeCharacterStyle(777);  // unregistered: recorded, nothing else changes
    EXPECT_EQ(runAt(0, 4)->getCharacterStyle(), 777);
    EXPECT_FALSE(runAt(0, 4)->italic);

    caret(0, 0);
    mControl.changeCharacterStyle(0);  // plain text that never had a style
    EXPECT_EQ(runAt(0, 1)->getCharacterStyle(), 0);

    // A style's attributes without naming it; the selection is not applied again.
    auto boldOnly = std::make_shared<FTCharacterStyle>(&mControl);
    boldOnly->setBold(true);
    mDoc->changeTextColor(at(0, 9), at(0, 13), Color(200, 0, 0));
    // Selects exactly the range that is updated, so a repeated selection would show up in the
    // counter. The handler is installed afterwards, which keeps this call out of the count.
    select(0, 9, 0, 13);
    int selectionChanges = 0;
    mControl.SelectionChanged = [&] { ++selectionChanges; };
    mDoc->updateWithStyle(at(0, 9), at(0, 13), boldOnly);
    EXPECT_TRUE(runAt(0, 11)->bold);
    EXPECT_EQ(runAt(0, 11)->textColor, Color(200, 0, 0));  // not defined by the style: kept
    EXPECT_EQ(runAt(0, 11)->getCharacterStyle(), 0);
    EXPECT_EQ(selectionChanges, 0);
}

TEST_F(EditorCommands, WithoutADocumentOrHistory) {
    setText(QStringLiteral("word"));
    // With the document taken away, commands throw instead of quietly doing nothing, as they do
    // for a read-only control.
    mControl.setDoc(nullptr);
    EXPECT_THROW(mControl.changeFont(QStringLiteral("x")), NilObjectException);
    EXPECT_THROW(mControl.changeBoldStyle(), NilObjectException);
}

// A marker holds no position: the word at the caret is still counted in positions.
TEST_F(EditorCommands, TheWordAtTheCaretBesideAMarker) {
    setText(QStringLiteral("abcd ef"));
    const auto p = mDoc->getParagraph(0);
    // The marker becomes item 0 and the text moves to item 1, but "a" is still the character at
    // position 1.
    p->insertObject(0, std::make_shared<FTMarker>(&mControl, 1), false);
    p->makeDirty();
    moveCaret(0, 2);
    // All of "abcd" must turn bold and nothing else. Counting the marker as a character would
    // shift the range by one.
    mControl.changeBoldStyle();
    EXPECT_EQ(boldMap(), QStringLiteral("BBBB..."));
    EXPECT_EQ(undoNames(), QStringList{"Bold"});
    // The character after a position is read by position too.
    EXPECT_EQ(mDoc->getCharacter(*mDoc->newInsertionOffset(0, 0)), QStringLiteral("a"));
    EXPECT_EQ(mDoc->getCharacter(*mDoc->newInsertionOffset(0, 4)), QStringLiteral(" "));
    // Position 7 is the end of "abcd ef", with no character after it, so the result is empty.
    EXPECT_EQ(mDoc->getCharacter(*mDoc->newInsertionOffset(0, 7)), QString());
}

TEST_F(EditorCommands, APictureBeingResizedIsTheRange) {
    setText(QStringLiteral("ab"));
    moveCaret(0, 1);
    // Splits the text into "a", the picture and "b", which are positions 1, 2 and 3. The picture
    // is therefore item 1, as the cast below relies on.
    mDoc->insertPicture(solidImage(10, 10));
    mDoc->compose();
    const auto p = mDoc->getParagraph(0);
    const auto pic = std::static_pointer_cast<FTPicture>(p->getItem(1));
    // While a picture is being resized, it takes the place of a selection: the colour goes to it
    // alone and the letters on both sides stay as they were.
    mDoc->setResizePicture(pic, p);
    mControl.changeBackgroundColor(Color(1, 2, 3));
    EXPECT_TRUE(pic->useBackgroundColor());
    EXPECT_FALSE(runAt(0, 1)->useBackgroundColor());
    EXPECT_FALSE(runAt(0, 3)->useBackgroundColor());
    EXPECT_EQ(undoNames(), QStringList{"Background Color"});
}
