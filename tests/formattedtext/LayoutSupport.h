#pragma once
// Set-up of the layout tests: documents whose text is in Liberation Mono at 10 units, a
// font in which every character is exactly 6 units wide (11 high, ascent 8), so that
// line breaks, widths and positions can be stated as numbers. Widths are points at 72
// units per inch; the wrap width is set through the page width (1-inch margins).

#include "FTTestSupport.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraphProxy.h"

#include <QStringList>

constexpr double kCharWidth = 6.0;
constexpr int kMonoHeight = 11;
constexpr int kMonoAscent = 8;

class LayoutFixture : public FTFixture {
protected:
    void SetUp() override { mDoc->deleteAll(); }

    // A run of text in the fixture's font.
    std::shared_ptr<FTStyleRun> mono(const QString& text) {
        auto r = run(text);
        r->setFont(QStringLiteral("Liberation Mono"));
        r->setFontSize(10);
        return r;
    }
    // The document's text width (the wrap width of paragraphs without margins), points.
    void setTextWidth(double points) { mDoc->setPageSize(2.0 + points / 72.0, mDoc->getPageHeight()); }
    // Replaces the content with paragraphs holding the items given, and composes.
    void setParagraphs(const std::vector<std::vector<std::shared_ptr<FTObject>>>& content) {
        mDoc->deleteAll();
        mDoc->clearParagraphs();
        for (const auto& items : content) {
            auto p = mDoc->addNewParagraph();
            // Heights here are those of the lines alone: no space after the paragraph.
            p->setAfterSpace(0.0);
            p->items.clear();
            for (const auto& item : items) p->addObjectFast(item);
            p->updatePositions(true);
            p->makeDirty();
        }
        mDoc->compose();
    }
    // One paragraph of mono text per entry.
    void setTexts(const QStringList& texts) {
        std::vector<std::vector<std::shared_ptr<FTObject>>> content;
        for (const auto& t : texts) content.push_back({mono(t)});
        setParagraphs(content);
    }
    std::shared_ptr<FTParagraph> para(FTInt index) const { return mDoc->getParagraph(index); }
    QStringList lineTexts(FTInt paragraph) const {
        QStringList out;
        for (const auto& line : para(paragraph)->lines()) out << line->getText();
        return out;
    }
    std::vector<FTInt> lineTypes(FTInt paragraph) const {
        std::vector<FTInt> out;
        for (const auto& line : para(paragraph)->lines()) out.push_back(line->getLineType());
        return out;
    }
    // Draws the document into a display of the given size.
    void drawAll(int width = 700, int height = 900) {
        mControl.resizeDisplay(width, height);
        mControl.update(true, true);
    }
    // An item of fixed metrics, one character long.
    std::shared_ptr<FixedItem> block(double width, double height) {
        return std::make_shared<FixedItem>(&mControl, width, height * 0.8, height);
    }
    // Items as wide as the default text (468 points), so each makes a line of its height.
    std::vector<std::shared_ptr<FTObject>> linesOf(const std::vector<double>& heights) {
        std::vector<std::shared_ptr<FTObject>> items;
        for (const double h : heights) items.push_back(block(468, h));
        return items;
    }
};
