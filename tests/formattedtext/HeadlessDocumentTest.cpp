// A document without a widget: composed, paginated and drawn through a headless owner,
// pixel for pixel as the control draws it; the revision counter; owners that go first.
// Nothing here makes a widget (ControlDrawing.cpp draws the control's side).

#include "ControlDrawing.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTHeadlessOwner.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Styled paragraphs: fonts, sizes, faces, colours, alignments, a tab, a picture, a
// paragraph background, emoji and Arabic, and enough text for several pages.
void styledDocument(FTOwner& owner, FTDocument& doc) {
    // A carriage return starts a new paragraph, and the numbers used below depend on that. From an
    // empty document this call makes paragraphs 0 and 1, the picture lands at the end of 1, the
    // next text adds 2 and 3, and the loop adds 4 to 73.
    doc.insertString(QStringLiteral("A heading in bold\rLeft\taligned text with a tab, then a picture: "));
    QImage picture(40, 24, QImage::Format_ARGB32);
    picture.fill(QColor(0, 128, 128));
    doc.insertPicture(std::make_shared<FTPicture>(&owner, picture, true, false));
    doc.insertString(QStringLiteral(" and more.\rCentred 👍🏽 مرحبا line\rRight aligned"));
    for (int i = 0; i < 70; ++i)
        doc.insertString(QStringLiteral("\rParagraph %1 of filler text that wraps onto a second line at the page's "
                                        "width, so that the document needs several pages in page view.").arg(i));
    const auto p0 = doc.getParagraph(0);
    // Positions count from 1 and include the last: "A heading in bold" has 17 characters, so 1 to
    // 17 covers the whole heading, as 1 to 4 covers "Left" in the next paragraph.
    p0->changeStyle(1, 17, 1, true);
    p0->changeSize(1, 17, 20);
    doc.getParagraph(1)->changeColor(1, 4, Color(200, 0, 0));
    doc.getParagraph(1)->setBackgroundColor(Color(230, 240, 255));
    doc.getParagraph(2)->setAlignment(2);
    doc.getParagraph(2)->changeStyle(1, 7, 2, true);
    doc.getParagraph(3)->setAlignment(3);
    doc.getParagraph(4)->changeFont(1, 9, QStringLiteral("DejaVu Sans"));
}

// Builds the headless half of the comparison. Whatever is set here must match what the control's
// side uses, since a single differing pixel fails the test.
QImage drawnHeadless(const ViewCase& view) {
    FTHeadlessOwner owner(view.mode);
    owner.setScale(view.zoom, false);
    auto doc = owner.getDoc();
    // The control's desk colour, and in edit view its page as wide as its display.
    owner.BackgroundColor = Color(160, 173, 205);
    // The border colours are worked out from the desk colour, so this has to come after the
    // assignment.
    doc->computeBorderColors(owner.BackgroundColor);
    // The page width is given in inches at 72 pixels each: a display of 500 pixels makes a page of
    // about 6.94 inches.
    if (view.mode == 2) doc->setPageWidth(view.width / 72.0);
    styledDocument(owner, *doc);
    // Negative values move the document up: at -300 the drawing starts 300 pixels further down in
    // it.
    owner.yDisplayPosition = view.yDisplayPosition;
    QImage image(view.width, view.height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, so it is filled to give the pixels that drawing leaves
    // alone a known colour.
    image.fill(owner.BackgroundColor.toQColor());
    QPainter painter(&image);
    owner.draw(painter, image.rect());
    return image;
}

}  // namespace

TEST(HeadlessDocument, DrawsPixelEqualToTheControl) {
    const ViewCase views[] = {
        {"page view", 0, 1.0, 700, 900, 0},
        {"page view, second page", 0, 1.0, 700, 600, -900},
        {"page view at 150 %", 0, 1.5, 900, 700, 0},
        {"page view at 60 %", 0, 0.6, 600, 700, 0},
        {"normal view", 1, 1.0, 650, 700, 0},
        {"normal view scrolled", 1, 1.0, 650, 500, -300},
        {"edit view", 2, 1.0, 500, 400, 0},
    };
    for (const auto& view : views) {
        // The count is taken before the headless drawing and checked before the control draws,
        // because the control is itself a widget and would blur the result.
        const int widgets = QApplication::allWidgets().size();
        const QImage headless = drawnHeadless(view);
        EXPECT_EQ(QApplication::allWidgets().size(), widgets) << view.name;  // no widget made
        const QImage control = drawnByControl(view, styledDocument);
        ASSERT_EQ(headless.size(), control.size()) << view.name;
        // Both images need the same format for the comparison to be about pixels alone.
        EXPECT_TRUE(headless == control.convertToFormat(headless.format())) << view.name;
        int ink = 0;
        // Only dark pixels count as ink. The desk colour has a grey value of 173 and the white
        // page 255, so neither passes the limit of 100.
        for (int y = 0; y < headless.height(); ++y)
            for (int x = 0; x < headless.width(); ++x) ink += qGray(headless.pixel(x, y)) < 100;
        EXPECT_GT(ink, 2000) << view.name;  // text was drawn, not only the background
    }
}

TEST(HeadlessDocument, ComposesAndPaginatesWithoutAWidget) {
    const int widgets = QApplication::allWidgets().size();
    FTHeadlessOwner owner(0);
    auto doc = owner.getDoc();
    styledDocument(owner, *doc);
    doc->compose();
    EXPECT_GE(doc->getNumberOfPages(), 3);
    const auto last = doc->getParagraph(doc->getParagraphCount() - 1);
    // Pages are numbered from 0, so the last paragraph must end on page count minus one.
    EXPECT_EQ(last->getLastProxyPage(), doc->getNumberOfPages() - 1);
    // Paragraph 5 is the second filler paragraph, the first one that keeps the default font, and
    // its text must wrap exactly once.
    EXPECT_EQ(doc->getParagraph(5)->getLineCount(), 2);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
}

// The steps share one document and run in order, so later ones build on earlier ones. The final
// deletion removes what selectAll selected, and the steps in between pass their own offsets or
// need none, so that selection has to last until then.
TEST(HeadlessDocument, RevisionCountsChangesNotLayoutOrCaret) {
    FTHeadlessOwner owner(0);
    auto doc = owner.getDoc();
    const auto raises = [&](const char* name, const std::function<void()>& step, bool expected) {
        const FTInt before = doc->getRevision();
        step();
        // Only whether the revision grew is checked, not by how much, so a step may count as
        // several changes.
        EXPECT_EQ(doc->getRevision() > before, expected) << name;
    };
    raises("typing", [&] { doc->insertString(QStringLiteral("Some text\rand more")); }, true);
    raises("composing", [&] { doc->compose(); }, false);
    raises("composing again", [&] { doc->compose(); }, false);
    raises("drawing", [&] {
        QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        owner.draw(painter, image.rect());
    }, false);
    raises("caret", [&] { doc->setInsertionPoint(0, 2, true); }, false);
    raises("selection", [&] { doc->selectAll(); }, false);
    raises("formatting", [&] {
        doc->changeBoldStyle(doc->newInsertionOffset(0, 0), doc->newInsertionOffset(0, 4), true);
    }, true);
    raises("paragraph background", [&] {
        doc->changeParagraphBackgroundColor(doc->newInsertionOffset(0, 0), doc->newInsertionOffset(1, 0),
                                            Color(1, 2, 3));
    }, true);
    raises("page size", [&] { doc->setPageSize(5.0, 7.0); }, true);
    raises("margins", [&] { doc->setMargins(0.5, 0.5, 0.5, 0.5); }, true);
    raises("a style", [&] { doc->addCharacterStyle(std::make_shared<FTCharacterStyle>(&owner, QStringLiteral("x"))); },
           true);
    raises("deleting", [&] { doc->deleteSelected(); }, true);
}

// The paragraph is held past the end of the block, where its owner is destroyed. From then on
// getControl must answer null instead of a dangling pointer, and control(), for callers that
// cannot do without an owner, must throw.
TEST(HeadlessDocument, ObjectsThatOutliveTheirOwnerFindItMissing) {
    std::shared_ptr<FTParagraph> kept;
    {
        FTHeadlessOwner owner(1);
        owner.getDoc()->insertString(QStringLiteral("text"));
        kept = owner.getDoc()->getParagraph(0);
        EXPECT_EQ(kept->getControl(), &owner);
    }
    EXPECT_EQ(kept->getControl(), nullptr);
    EXPECT_THROW(kept->control(), NilObjectException);
}

// Copies a composed document to a second owner and lays out only the copy. The settings are copied
// before the document, and the equal page counts show that both are laid out alike.
TEST(HeadlessDocument, ACopyIsLaidOutApart) {
    FTHeadlessOwner first(0), second(0);
    styledDocument(first, *first.getDoc());
    first.getDoc()->compose();
    // Read after the first layout, so any later rise would mean that copying or composing the copy
    // had touched the original.
    const FTInt composed = first.getDoc()->composedParagraphCount;
    second.copySettings(first);
    second.copyDocument(*first.getDoc());
    second.getDoc()->compose();
    EXPECT_EQ(second.getDoc()->getParagraphCount(), first.getDoc()->getParagraphCount());
    EXPECT_EQ(second.getDoc()->getNumberOfPages(), first.getDoc()->getNumberOfPages());
    EXPECT_EQ(second.getDoc()->getParagraph(2)->getText(false), first.getDoc()->getParagraph(2)->getText(false));
    // The copied paragraphs must belong to the new owner, or they would still depend on the first
    // one's lifetime.
    EXPECT_EQ(second.getDoc()->getParagraph(0)->getControl(), &second);
    EXPECT_EQ(first.getDoc()->composedParagraphCount, composed);  // the original was not laid out again
}
