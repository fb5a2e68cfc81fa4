// Plain text out of and into documents and the control: paragraphs joined by CR, line
// ends of every kind splitting paragraphs, control characters removed, tabs as tab items,
// pictures as blanks, ranges, and the control's whole replacement.

#include "FTTestSupport.h"
#include "platform/Text.h"

// Feeds strings through setText and compares what getText joins with the paragraphs themselves, so
// that a wrong split cannot hide behind a right join. Positions are pairs of paragraph and offset,
// both counted from 0. The later tests go through the control's setText, which replaces the
// content of the same document, and also check the undo history, the change reports and the hold
// on updates.
class PlainText : public DocFixture {};

TEST_F(PlainText, WholeTextJoinsParagraphsWithCarriageReturns) {
    EXPECT_EQ(mDoc->getText(), QString());  // one empty paragraph
    mDoc->addNewParagraph();
    // The CR stands between paragraphs and not after each one, so two empty paragraphs give a
    // single "\r".
    EXPECT_EQ(mDoc->getText(), QStringLiteral("\r"));
    // The engine, files and the clipboard get line feeds from their one conversion.
    mDoc->setText(QStringLiteral("a\rb"));
    EXPECT_EQ(Text::toPlatformLineEndings(mDoc->getText()), QStringLiteral("a\nb"));
}

TEST_F(PlainText, SettingTextSplitsAtEveryKindOfLineEnd) {
    struct Case {
        QString in;
        QStringList paragraphs;
        QString whole;
    };
    // CR LF is one line end only in that order: "a\n\rb" has two and gets an empty paragraph
    // between them. A line end at the very end opens an empty last paragraph, and text that is
    // empty or loses all its characters still leaves one paragraph.
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}, "a\rb"},
        {"a\nb", {"a", "b"}, "a\rb"},
        {"a\rb", {"a", "b"}, "a\rb"},
        {"a\n\rb", {"a", "", "b"}, "a\r\rb"},
        {"a\r\n", {"a", ""}, "a\r"},
        {"", {""}, ""},
        {"\x01\x02\x1f", {""}, ""},
        {"x\x01\x08y\x0b\x0c\x0e\x1fz", {"xyz"}, "xyz"},
        {"col1\tcol2\r\tlead", {"col1\tcol2", "\tlead"}, "col1\tcol2\r\tlead"},
        {QString("a") + QChar(0) + "b", {"ab"}, "ab"},
    };
    // All cases share one document, so each one also shows that the text of the case before is
    // replaced and not added to.
    for (const auto& c : cases) {
        mDoc->setText(c.in);
        EXPECT_EQ(texts(), c.paragraphs) << c.in.toStdString();
        EXPECT_EQ(mDoc->getText(), c.whole) << c.in.toStdString();
        EXPECT_EQ(caretAt(), (At{0, 0}));
    }
}

TEST_F(PlainText, ATabBecomesATabItemInTheDefaultStyle) {
    mDoc->setText(QStringLiteral("a\tb"));
    const auto p = mDoc->getParagraph(0);
    ASSERT_EQ(p->getItemCount(), 3);
    EXPECT_TRUE(dynamic_cast<FTTab*>(p->getItem(1).get()));
    const auto* run = asRun(p->getItem(0));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->fontSize(), mDoc->defaultParagraphStyle->getFontSize());
    EXPECT_EQ(p->getParagraphStyle(), mDoc->defaultParagraphStyle->getId());
}

TEST_F(PlainText, SettingTextKeepsStylesAndPage) {
    auto heading = std::make_shared<FTParagraphStyle>(&mControl, QStringLiteral("Heading"));
    mDoc->addParagraphStyle(heading);
    mDoc->setPageSize(5, 7);
    // This selection spans no characters; after the replacement isSelected must be false.
    select(0, 0, 0, 0);
    mDoc->setText(QStringLiteral("new"));
    EXPECT_TRUE(mDoc->hasParagraphStyle(QStringLiteral("Heading")));
    EXPECT_EQ(mDoc->getPageWidth(), 5.0);
    EXPECT_FALSE(mDoc->isSelected());
}

TEST_F(PlainText, APictureReadsAsABlank) {
    setText(QStringLiteral("ab"));
    // The picture goes between the two letters and reads as one character there.
    moveCaret(0, 1);
    mDoc->insertPicture(solidImage(4, 4));
    EXPECT_EQ(mDoc->getText(), QStringLiteral("a b"));
}

TEST_F(PlainText, RangeText) {
    setText(QStringLiteral("0123456789\rmiddle\rend part"));
    // The end offset is exclusive: 2 to 5 gives the characters at 2, 3 and 4.
    EXPECT_EQ(mDoc->getText(at(0, 2), at(0, 5)), QStringLiteral("234"));
    EXPECT_EQ(mDoc->getText(at(0, 4), at(0, 4)), QString());
    EXPECT_EQ(mDoc->getText(at(0, 7), at(2, 3)), QStringLiteral("789\rmiddle\rend"));
    EXPECT_EQ(mDoc->getText(at(0, 0), at(5, 1)), QString());  // no such paragraph
    // Two equal positions between two style runs.
    select(0, 0, 0, 3);
    // Bold on the first three characters splits the paragraph into the runs "012" and "3456789",
    // so offset 3 is their border and the range 2 to 5 takes text from both.
    mControl.changeBoldStyle();
    EXPECT_EQ(mDoc->getParagraph(0)->getItemCount(), 2);
    EXPECT_EQ(mDoc->getText(at(0, 3), at(0, 3)), QString());
    EXPECT_EQ(mDoc->getText(at(0, 2), at(0, 5)), QStringLiteral("234"));
}

TEST_F(PlainText, TheControlReplacesItsContentAndForgetsItsHistory) {
    int changes = 0;
    mControl.TextChanged = [&](FormattedText&) { ++changes; };
    setText(QStringLiteral("some text"));
    select(0, 0, 0, 4);
    mControl.changeBoldStyle();
    // Without something to undo here, the check after the replacement would prove nothing.
    ASSERT_TRUE(mControl.getUndoManager()->isUndoable());
    // Drops what the preparation reported, so that the count covers the replacement alone.
    changes = 0;
    mControl.setText(QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(mDoc->getText(), QStringLiteral("one\rtwo"));
    EXPECT_FALSE(mControl.getUndoManager()->isUndoable());
    EXPECT_FALSE(mControl.getUndoManager()->isRedoable());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(caretAt(), (At{0, 0}));
    EXPECT_FALSE(mControl.inhibitUpdates);
    // Held off by the caller: still held off after.
    mControl.setInhibitUpdates(true);
    mControl.setText(QStringLiteral("x"));
    EXPECT_TRUE(mControl.inhibitUpdates);
    mControl.setInhibitUpdates(false);
}

TEST_F(PlainText, TheControlGivesUpdatesBackWhenTheOwnerFails) {
    // The exception leaves through setText, yet the hold on updates must be released and the new
    // text stays in place.
    mControl.TextChanged = [](FormattedText&) { throw InvalidArgumentException(QStringLiteral("owner")); };
    EXPECT_THROW(mControl.setText(QStringLiteral("x")), InvalidArgumentException);
    EXPECT_FALSE(mControl.inhibitUpdates);
    EXPECT_EQ(mDoc->getText(), QStringLiteral("x"));
}

TEST_F(PlainText, InitializingAgainChangesNothing) {
    FTUtilities::initialize();
    const double width = FTUtilities::fontStringWidth(QStringLiteral("Arial"), 12, false, false, QStringLiteral("abc"));
    FTUtilities::initialize();
    EXPECT_EQ(FTUtilities::fontStringWidth(QStringLiteral("Arial"), 12, false, false, QStringLiteral("abc")), width);
}
