// Plain text out of and into documents and the control: paragraphs joined by CR, line
// ends of every kind splitting paragraphs, control characters removed, tabs as tab items,
// pictures as blanks, ranges, and the control's whole replacement.

#include "FTTestSupport.h"
#include "platform/Text.h"

class PlainText : public DocFixture {};

TEST_F(PlainText, WholeTextJoinsParagraphsWithCarriageReturns) {
    EXPECT_EQ(doc->getText(), QString());  // one empty paragraph
    doc->addNewParagraph();
    EXPECT_EQ(doc->getText(), QStringLiteral("\r"));
    // The engine, files and the clipboard get line feeds from their one conversion.
    doc->setText(QStringLiteral("a\rb"));
    EXPECT_EQ(Text::toPlatformLineEndings(doc->getText()), QStringLiteral("a\nb"));
}

TEST_F(PlainText, SettingTextSplitsAtEveryKindOfLineEnd) {
    struct Case {
        QString in;
        QStringList paragraphs;
        QString whole;
    };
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
    for (const auto& c : cases) {
        doc->setText(c.in);
        EXPECT_EQ(texts(), c.paragraphs) << c.in.toStdString();
        EXPECT_EQ(doc->getText(), c.whole) << c.in.toStdString();
        EXPECT_EQ(caretAt(), (At{0, 0}));
    }
}

TEST_F(PlainText, ATabBecomesATabItemInTheDefaultStyle) {
    doc->setText(QStringLiteral("a\tb"));
    const auto p = doc->getParagraph(0);
    ASSERT_EQ(p->getItemCount(), 3);
    EXPECT_TRUE(dynamic_cast<FTTab*>(p->getItem(1).get()));
    const auto* run = asRun(p->getItem(0));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->fontSize(), doc->defaultParagraphStyle->getFontSize());
    EXPECT_EQ(p->getParagraphStyle(), doc->defaultParagraphStyle->getId());
}

TEST_F(PlainText, SettingTextKeepsStylesAndPage) {
    auto heading = std::make_shared<FTParagraphStyle>(&control, QStringLiteral("Heading"));
    doc->addParagraphStyle(heading);
    doc->setPageSize(5, 7);
    select(0, 0, 0, 0);
    doc->setText(QStringLiteral("new"));
    EXPECT_TRUE(doc->hasParagraphStyle(QStringLiteral("Heading")));
    EXPECT_EQ(doc->getPageWidth(), 5.0);
    EXPECT_FALSE(doc->isSelected());
}

TEST_F(PlainText, APictureReadsAsABlank) {
    setText(QStringLiteral("ab"));
    moveCaret(0, 1);
    doc->insertPicture(solidImage(4, 4));
    EXPECT_EQ(doc->getText(), QStringLiteral("a b"));
}

TEST_F(PlainText, RangeText) {
    setText(QStringLiteral("0123456789\rmiddle\rend part"));
    EXPECT_EQ(doc->getText(at(0, 2), at(0, 5)), QStringLiteral("234"));
    EXPECT_EQ(doc->getText(at(0, 4), at(0, 4)), QString());
    EXPECT_EQ(doc->getText(at(0, 7), at(2, 3)), QStringLiteral("789\rmiddle\rend"));
    EXPECT_EQ(doc->getText(at(0, 0), at(5, 1)), QString());  // no such paragraph
    // Two equal positions between two style runs.
    select(0, 0, 0, 3);
    control.changeBoldStyle();
    EXPECT_EQ(doc->getParagraph(0)->getItemCount(), 2);
    EXPECT_EQ(doc->getText(at(0, 3), at(0, 3)), QString());
    EXPECT_EQ(doc->getText(at(0, 2), at(0, 5)), QStringLiteral("234"));
}

TEST_F(PlainText, TheControlReplacesItsContentAndForgetsItsHistory) {
    int changes = 0;
    control.TextChanged = [&](FormattedText&) { ++changes; };
    setText(QStringLiteral("some text"));
    select(0, 0, 0, 4);
    control.changeBoldStyle();
    ASSERT_TRUE(control.getUndoManager()->isUndoable());
    changes = 0;
    control.setText(QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(doc->getText(), QStringLiteral("one\rtwo"));
    EXPECT_FALSE(control.getUndoManager()->isUndoable());
    EXPECT_FALSE(control.getUndoManager()->isRedoable());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(caretAt(), (At{0, 0}));
    EXPECT_FALSE(control.inhibitUpdates);
    // Held off by the caller: still held off after.
    control.setInhibitUpdates(true);
    control.setText(QStringLiteral("x"));
    EXPECT_TRUE(control.inhibitUpdates);
    control.setInhibitUpdates(false);
}

TEST_F(PlainText, TheControlGivesUpdatesBackWhenTheOwnerFails) {
    control.TextChanged = [](FormattedText&) { throw InvalidArgumentException(QStringLiteral("owner")); };
    EXPECT_THROW(control.setText(QStringLiteral("x")), InvalidArgumentException);
    EXPECT_FALSE(control.inhibitUpdates);
    EXPECT_EQ(doc->getText(), QStringLiteral("x"));
}

TEST_F(PlainText, InitializingAgainChangesNothing) {
    FTUtilities::initialize();
    const double width = FTUtilities::fontStringWidth(QStringLiteral("Arial"), 12, false, false, QStringLiteral("abc"));
    FTUtilities::initialize();
    EXPECT_EQ(FTUtilities::fontStringWidth(QStringLiteral("Arial"), 12, false, false, QStringLiteral("abc")), width);
}
