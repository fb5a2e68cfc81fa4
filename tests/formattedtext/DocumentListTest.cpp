// The document object and its paragraph list: construction, tear-down, comparison,
// creating, splitting, joining, removing, renumbering and finding paragraphs.

#include "FTTestSupport.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTTimers.h"

namespace {

// Drives the document's paragraph list directly through mDoc, which starts without paragraphs.
// Tests append text with paragraph(), call one list operation, then compare the whole list with
// texts() and the stored numbers with expectIndexesInOrder(). Both checks matter, because an
// operation can put the paragraphs in the right order and still leave their own index fields
// stale. Composing is a separate step, so line and proxy data exist only after a test asks for it.
class ParagraphList : public FTFixture {
protected:
    // An empty string skips addText, so the paragraph stays at length 0 but still takes a place in
    // the list.
    std::shared_ptr<FTParagraph> paragraph(const QString& text) {
        auto p = mDoc->addNewParagraph();
        if (!text.isEmpty()) p->addText(text, -1);
        return p;
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& p : mDoc->paragraphs) out << p->getText(false);
        return out;
    }
    // Position in the list and stored index must agree. The check is non-fatal, so one run reports
    // each paragraph that is off.
    void expectIndexesInOrder() {
        for (FTInt i = 0; i < mDoc->getParagraphCount(); ++i) EXPECT_EQ(mDoc->getParagraph(i)->getAbsoluteIndex(), i);
    }
};

}  // namespace

TEST_F(ParagraphList, AFreshDocument) {
    EXPECT_EQ(mDoc->getParagraphCount(), 0);
    EXPECT_TRUE(mDoc->pages.empty());
    EXPECT_EQ(mDoc->anchor, FTDocument::AnchorTag::none);
    EXPECT_FALSE(mDoc->selectStart->isSet());
    EXPECT_FALSE(mDoc->selectEnd->isSet());
    EXPECT_FALSE(mDoc->isSelected());
    EXPECT_EQ(mDoc->pageBackgroundColor, Colors::White);
    EXPECT_FALSE(mDoc->spellCheckTimer->isRunning());

    // Each of the seven steps is (i + 1) eighths of the base colour: 128 / 8 = 16, so red runs 16,
    // 32, up to 112.
    mDoc->computeBorderColors(Color(0x80, 0x80, 0x80));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(mDoc->borderColors[i].red, 16 * (i + 1));

    // On an empty list every question has an answer.
    EXPECT_EQ(mDoc->getParagraph(0), nullptr);
    EXPECT_EQ(mDoc->getLength(), 0);
    EXPECT_EQ(mDoc->getLineCount(), 0);
    EXPECT_FALSE(mDoc->hasContent());
    EXPECT_NO_THROW(mDoc->checkFirstParagraph());
    EXPECT_EQ(mDoc->addNewParagraph()->getAbsoluteIndex(), 0);

    // Density is read by the document created after the switch, so the test makes a new one
    // instead of asking mDoc.
    mControl.setDoubleDensity(true);
    EXPECT_DOUBLE_EQ(FTDocument::create(&mControl, Colors::White)->getResolution(), 144.0);
}

TEST_F(ParagraphList, ComparingAndMovingDocuments) {
    paragraph(QStringLiteral("abc"));
    EXPECT_EQ(mDoc->compare(mDoc.get()), 0);
    EXPECT_EQ(mDoc->compare(nullptr), -1);
    FormattedText other;
    auto copy = other.getDoc();
    // Differs from mDoc's text in case only, and still compares as equal. One more paragraph in
    // the other document, even an empty one, then gives -1.
    copy->addNewParagraph()->addText(QStringLiteral("ABC"), -1);
    EXPECT_EQ(mDoc->compare(copy.get()), 0);
    copy->addNewParagraph();
    EXPECT_EQ(mDoc->compare(copy.get()), -1);
    mDoc->setParentControl(&other);
    EXPECT_EQ(mDoc->getControl(), &other);
    EXPECT_EQ(mDoc->getParagraph(0)->getControl(), &mControl);
    // Puts the fixture's control back before the local one goes out of scope, since mDoc outlives
    // this test body and would keep a pointer to a destroyed control.
    mDoc->setParentControl(&mControl);
    EXPECT_TRUE(mDoc->dump().contains(QStringLiteral("Paragraph index: 0")));
    EXPECT_THROW(mDoc->audit(), OutOfBoundsException);  // not composed: no proxies
}

TEST_F(ParagraphList, NeighboursAndSums) {
    paragraph(QStringLiteral("abc"));
    paragraph(QString());
    auto last = paragraph(QStringLiteral("defg"));
    EXPECT_EQ(mDoc->getPreviousParagraph(0), nullptr);
    EXPECT_EQ(mDoc->getNextParagraph(2), nullptr);
    EXPECT_EQ(mDoc->getNextParagraph(1), last);
    // Sums the lengths in front: 3 for "abc" plus 0 for the empty paragraph. Paragraph marks add
    // nothing, so the whole document is 3 + 0 + 4 = 7.
    EXPECT_EQ(mDoc->getParagraphStart(2), 3);
    EXPECT_EQ(mDoc->getParagraphStart(last), 3);
    EXPECT_EQ(mDoc->getLength(), 7);
    EXPECT_EQ(mDoc->findParagraphIndex(last->getId()), 2);
    EXPECT_EQ(mDoc->findParagraphOffset(last->getId()), 3);
    EXPECT_EQ(mDoc->findParagraphOffset(-5), -1);
    auto stranger = FTParagraph::create(&mControl, -1, 0);
    // A paragraph that is not in the list is no error: the sum runs to the end and gives the full
    // length. Only a bad index or a null pointer throws.
    EXPECT_EQ(mDoc->getParagraphStart(stranger), 7);
    EXPECT_THROW(mDoc->getParagraphStart(9), OutOfBoundsException);
    EXPECT_THROW(mDoc->getParagraphStart(std::shared_ptr<FTParagraph>()), NilObjectException);
    EXPECT_EQ(mDoc->getNextAbsoluteIndex(), 3);
}

TEST_F(ParagraphList, AnyParagraphWithContentCounts) {
    paragraph(QString());
    paragraph(QStringLiteral("text"));
    EXPECT_TRUE(mDoc->hasContent());
    // Takes out all four characters but leaves the paragraph in the list, so hasContent() must
    // look at the contents and not at the count.
    mDoc->getParagraph(1)->deleteSegment(1, 4);
    EXPECT_FALSE(mDoc->hasContent());
}

TEST_F(ParagraphList, SplittingAParagraph) {
    auto hello = paragraph(QStringLiteral("Hello"));
    paragraph(QStringLiteral("after"));
    hello->setAlignment(2);
    // Offset 2 leaves "He" behind and moves "llo" to a new paragraph with the same alignment.
    // "after" shifts from index 1 to 2, and the insertion point goes to the start of the new
    // paragraph.
    auto second = mDoc->insertNewParagraph(hello, 2);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("He"), QStringLiteral("llo"), QStringLiteral("after")}));
    EXPECT_EQ(second->getAbsoluteIndex(), 1);
    EXPECT_EQ(second->getAlignment(), 2);
    EXPECT_EQ(mDoc->getInsertionOffset()->paragraph, 1);
    EXPECT_EQ(mDoc->getInsertionOffset()->offset, 0);
    expectIndexesInOrder();

    auto bold = mDoc->addNewParagraph();
    bold->clearItems(-1);
    auto r = run(QStringLiteral("Hello"));
    r->bold = true;
    bold->addObject(r);
    // Splitting at the very end still gives the new paragraph one run, of length 0, which carries
    // the bold setting on.
    auto tail = mDoc->insertNewParagraph(bold, 5);
    EXPECT_EQ(bold->getText(false), QStringLiteral("Hello"));
    ASSERT_EQ(tail->getItemCount(), 1);
    EXPECT_EQ(tail->getLength(), 0);
    EXPECT_TRUE(dynamic_cast<FTStyleRun&>(*tail->getItem(0)).bold);

    auto tabbed = paragraph(QStringLiteral("x"));
    tabbed->addObject(std::make_shared<FTTab>(&mControl, true));
    // Offset 2 lies behind the "x" and the tab. The item the new paragraph starts with has to be a
    // style run, not another tab.
    auto afterTab = mDoc->insertNewParagraph(tabbed, 2);
    ASSERT_EQ(afterTab->getItemCount(), 1);
    EXPECT_NE(dynamic_cast<FTStyleRun*>(afterTab->getItem(0).get()), nullptr);

    // A paragraph number outside the list gives a null result, while a null paragraph pointer
    // throws.
    EXPECT_EQ(mDoc->insertNewParagraph(mDoc->newInsertionOffset(99, 0)), nullptr);
    EXPECT_THROW(mDoc->insertNewParagraph(std::shared_ptr<FTParagraph>(), 0), NilObjectException);
}

TEST_F(ParagraphList, JoiningKeepsTheFirstParagraphsAttributes) {
    auto first = paragraph(QStringLiteral("one "));
    auto second = paragraph(QStringLiteral("two"));
    paragraph(QStringLiteral("three"));
    first->setAlignment(3);
    first->setLeftMargin(0.5);
    second->setAlignment(2);
    mDoc->combineParagraphs(0);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("one two"), QStringLiteral("three")}));
    EXPECT_EQ(first->getAlignment(), 3);
    EXPECT_DOUBLE_EQ(first->getLeftMargin(), 0.5);
    expectIndexesInOrder();
    // Index 1 is now the last paragraph, with nothing after it to join, so the call changes
    // nothing.
    mDoc->combineParagraphs(1);
    EXPECT_EQ(mDoc->getParagraphCount(), 2);
    EXPECT_THROW(mDoc->combineParagraphs(-1), OutOfBoundsException);
}

TEST_F(ParagraphList, InsertingAndRemoving) {
    paragraph(QStringLiteral("a"));
    auto b = paragraph(QStringLiteral("b"));
    // Inserts a copy and leaves the numbering alone: the copy has -1 and the others keep their old
    // values until updateParagraphIndexes() runs.
    auto copy = mDoc->insertParagraph(b, 0);
    EXPECT_EQ(copy->getAbsoluteIndex(), -1);
    EXPECT_EQ(mDoc->getParagraph(1)->getAbsoluteIndex(), 0);  // stale until renumbered
    mDoc->updateParagraphIndexes(0);
    expectIndexesInOrder();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}));

    mDoc->deleteParagraph(-7);
    EXPECT_EQ(mDoc->getParagraphCount(), 3);
    // Deletes by id and renumbers by itself, unlike insertParagraph() above. An unknown id, as in
    // the call before, is ignored.
    mDoc->deleteParagraph(copy->getId());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    expectIndexesInOrder();
    EXPECT_THROW(mDoc->removeParagraph(2), OutOfBoundsException);
    EXPECT_THROW(mDoc->updateParagraphIndexes(-1), OutOfBoundsException);

    auto front = mDoc->insertNewParagraph();
    EXPECT_EQ(mDoc->getParagraph(0), front);
    expectIndexesInOrder();
    mDoc->clearParagraphs();
    EXPECT_EQ(mDoc->getParagraphCount(), 0);
}

TEST_F(ParagraphList, AFirstParagraphWithAPageBreakGetsOneInFront) {
    auto p = paragraph(QStringLiteral("text"));
    paragraph(QStringLiteral("more"));
    p->setPageBreak(true);
    // Composing puts an empty paragraph before the one with the page break, so two become three
    // and p moves to index 1. The empty one has a line too, which makes three lines.
    mDoc->compose();
    ASSERT_EQ(mDoc->getParagraphCount(), 3);
    EXPECT_EQ(mDoc->getParagraph(0)->getLength(), 0);
    EXPECT_EQ(mDoc->getParagraph(1), p);
    EXPECT_EQ(mDoc->getLineCount(), 3);
}
