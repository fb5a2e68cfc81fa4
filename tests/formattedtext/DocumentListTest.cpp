// The document object and its paragraph list: construction, tear-down, comparison,
// creating, splitting, joining, removing, renumbering and finding paragraphs.

#include "FTTestSupport.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTTimers.h"

namespace {

class ParagraphList : public FTFixture {
protected:
    std::shared_ptr<FTParagraph> paragraph(const QString& text) {
        auto p = doc->addNewParagraph();
        if (!text.isEmpty()) p->addText(text, -1);
        return p;
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& p : doc->paragraphs) out << p->getText(false);
        return out;
    }
    void expectIndexesInOrder() {
        for (FTInt i = 0; i < doc->getParagraphCount(); ++i) EXPECT_EQ(doc->getParagraph(i)->getAbsoluteIndex(), i);
    }
};

}  // namespace

TEST_F(ParagraphList, AFreshDocument) {
    EXPECT_EQ(doc->getParagraphCount(), 0);
    EXPECT_TRUE(doc->pages.empty());
    EXPECT_EQ(doc->anchor, FTDocument::AnchorTag::none);
    EXPECT_FALSE(doc->selectStart->isSet());
    EXPECT_FALSE(doc->selectEnd->isSet());
    EXPECT_FALSE(doc->isSelected());
    EXPECT_EQ(doc->pageBackgroundColor, Colors::White);
    EXPECT_FALSE(doc->spellCheckTimer->isRunning());

    doc->computeBorderColors(Color(0x80, 0x80, 0x80));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(doc->borderColors[i].red, 16 * (i + 1));

    // On an empty list every question has an answer.
    EXPECT_EQ(doc->getParagraph(0), nullptr);
    EXPECT_EQ(doc->getLength(), 0);
    EXPECT_EQ(doc->getLineCount(), 0);
    EXPECT_FALSE(doc->hasContent());
    EXPECT_NO_THROW(doc->checkFirstParagraph());
    EXPECT_EQ(doc->addNewParagraph()->getAbsoluteIndex(), 0);

    control.setDoubleDensity(true);
    EXPECT_DOUBLE_EQ(FTDocument::create(&control, Colors::White)->getResolution(), 144.0);
}

TEST_F(ParagraphList, ComparingAndMovingDocuments) {
    paragraph(QStringLiteral("abc"));
    EXPECT_EQ(doc->compare(doc.get()), 0);
    EXPECT_EQ(doc->compare(nullptr), -1);
    FormattedText other;
    auto copy = other.getDoc();
    copy->addNewParagraph()->addText(QStringLiteral("ABC"), -1);
    EXPECT_EQ(doc->compare(copy.get()), 0);
    copy->addNewParagraph();
    EXPECT_EQ(doc->compare(copy.get()), -1);
    doc->setParentControl(&other);
    EXPECT_EQ(doc->getControl(), &other);
    EXPECT_EQ(doc->getParagraph(0)->getControl(), &control);
    doc->setParentControl(&control);
    EXPECT_TRUE(doc->dump().contains(QStringLiteral("Paragraph index: 0")));
    EXPECT_THROW(doc->audit(), OutOfBoundsException);  // not composed: no proxies
}

TEST_F(ParagraphList, NeighboursAndSums) {
    paragraph(QStringLiteral("abc"));
    paragraph(QString());
    auto last = paragraph(QStringLiteral("defg"));
    EXPECT_EQ(doc->getPreviousParagraph(0), nullptr);
    EXPECT_EQ(doc->getNextParagraph(2), nullptr);
    EXPECT_EQ(doc->getNextParagraph(1), last);
    EXPECT_EQ(doc->getParagraphStart(2), 3);
    EXPECT_EQ(doc->getParagraphStart(last), 3);
    EXPECT_EQ(doc->getLength(), 7);
    EXPECT_EQ(doc->findParagraphIndex(last->getId()), 2);
    EXPECT_EQ(doc->findParagraphOffset(last->getId()), 3);
    EXPECT_EQ(doc->findParagraphOffset(-5), -1);
    auto stranger = FTParagraph::create(&control, -1, 0);
    EXPECT_EQ(doc->getParagraphStart(stranger), 7);
    EXPECT_THROW(doc->getParagraphStart(9), OutOfBoundsException);
    EXPECT_THROW(doc->getParagraphStart(std::shared_ptr<FTParagraph>()), NilObjectException);
    EXPECT_EQ(doc->getNextAbsoluteIndex(), 3);
}

TEST_F(ParagraphList, AnyParagraphWithContentCounts) {
    paragraph(QString());
    paragraph(QStringLiteral("text"));
    EXPECT_TRUE(doc->hasContent());
    doc->getParagraph(1)->deleteSegment(1, 4);
    EXPECT_FALSE(doc->hasContent());
}

TEST_F(ParagraphList, SplittingAParagraph) {
    auto hello = paragraph(QStringLiteral("Hello"));
    paragraph(QStringLiteral("after"));
    hello->setAlignment(2);
    auto second = doc->insertNewParagraph(hello, 2);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("He"), QStringLiteral("llo"), QStringLiteral("after")}));
    EXPECT_EQ(second->getAbsoluteIndex(), 1);
    EXPECT_EQ(second->getAlignment(), 2);
    EXPECT_EQ(doc->getInsertionOffset()->paragraph, 1);
    EXPECT_EQ(doc->getInsertionOffset()->offset, 0);
    expectIndexesInOrder();

    auto bold = doc->addNewParagraph();
    bold->clearItems(-1);
    auto r = run(QStringLiteral("Hello"));
    r->bold = true;
    bold->addObject(r);
    auto tail = doc->insertNewParagraph(bold, 5);
    EXPECT_EQ(bold->getText(false), QStringLiteral("Hello"));
    ASSERT_EQ(tail->getItemCount(), 1);
    EXPECT_EQ(tail->getLength(), 0);
    EXPECT_TRUE(dynamic_cast<FTStyleRun&>(*tail->getItem(0)).bold);

    auto tabbed = paragraph(QStringLiteral("x"));
    tabbed->addObject(std::make_shared<FTTab>(&control, true));
    auto afterTab = doc->insertNewParagraph(tabbed, 2);
    ASSERT_EQ(afterTab->getItemCount(), 1);
    EXPECT_NE(dynamic_cast<FTStyleRun*>(afterTab->getItem(0).get()), nullptr);

    EXPECT_EQ(doc->insertNewParagraph(doc->newInsertionOffset(99, 0)), nullptr);
    EXPECT_THROW(doc->insertNewParagraph(std::shared_ptr<FTParagraph>(), 0), NilObjectException);
}

TEST_F(ParagraphList, JoiningKeepsTheFirstParagraphsAttributes) {
    auto first = paragraph(QStringLiteral("one "));
    auto second = paragraph(QStringLiteral("two"));
    paragraph(QStringLiteral("three"));
    first->setAlignment(3);
    first->setLeftMargin(0.5);
    second->setAlignment(2);
    doc->combineParagraphs(0);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("one two"), QStringLiteral("three")}));
    EXPECT_EQ(first->getAlignment(), 3);
    EXPECT_DOUBLE_EQ(first->getLeftMargin(), 0.5);
    expectIndexesInOrder();
    doc->combineParagraphs(1);
    EXPECT_EQ(doc->getParagraphCount(), 2);
    EXPECT_THROW(doc->combineParagraphs(-1), OutOfBoundsException);
}

TEST_F(ParagraphList, InsertingAndRemoving) {
    paragraph(QStringLiteral("a"));
    auto b = paragraph(QStringLiteral("b"));
    auto copy = doc->insertParagraph(b, 0);
    EXPECT_EQ(copy->getAbsoluteIndex(), -1);
    EXPECT_EQ(doc->getParagraph(1)->getAbsoluteIndex(), 0);  // stale until renumbered
    doc->updateParagraphIndexes(0);
    expectIndexesInOrder();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}));

    doc->deleteParagraph(-7);
    EXPECT_EQ(doc->getParagraphCount(), 3);
    doc->deleteParagraph(copy->getId());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    expectIndexesInOrder();
    EXPECT_THROW(doc->removeParagraph(2), OutOfBoundsException);
    EXPECT_THROW(doc->updateParagraphIndexes(-1), OutOfBoundsException);

    auto front = doc->insertNewParagraph();
    EXPECT_EQ(doc->getParagraph(0), front);
    expectIndexesInOrder();
    doc->clearParagraphs();
    EXPECT_EQ(doc->getParagraphCount(), 0);
}

TEST_F(ParagraphList, AFirstParagraphWithAPageBreakGetsOneInFront) {
    auto p = paragraph(QStringLiteral("text"));
    paragraph(QStringLiteral("more"));
    p->setPageBreak(true);
    doc->compose();
    ASSERT_EQ(doc->getParagraphCount(), 3);
    EXPECT_EQ(doc->getParagraph(0)->getLength(), 0);
    EXPECT_EQ(doc->getParagraph(1), p);
    EXPECT_EQ(doc->getLineCount(), 3);
}
