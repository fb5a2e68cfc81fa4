// Lines appended to the end of a long code field, as the window's log and the script
// window's log append them: each append lays out and places its own lines, whatever the
// field holds; a line put in the middle places the lines from it on (from the start of its
// block of the page), where laying out the whole field again would put them.

#include "EditorsTestSupport.h"
#include "editors/SimpleEditField.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraphProxy.h"

#include <functional>
#include <vector>

namespace {

QString logLine(int i) {
    return QStringLiteral("2024-03-09 07:05:%1 SELECT * FROM \"t\" WHERE rowid = %2;\n")
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i);
}

// What the log page does: the caret to the end, the entry inserted there.
void appendAtEnd(SimpleEditField& field, const QString& text) {
    const auto doc = field.getDoc();
    const FTInt last = doc->getParagraphCount() - 1;
    doc->setInsertionPoint(last, doc->getParagraph(last)->getLength(), true);
    field.insertText(text, false);
}

struct Placement {
    FTInt composed = 0;
    FTInt placed = 0;
};

Placement costOf(SimpleEditField& field, const std::function<void()>& change) {
    const auto doc = field.getDoc();
    const FTInt composed = doc->composedParagraphCount, placed = doc->placedProxyCount;
    change();
    return {doc->composedParagraphCount - composed, doc->placedProxyCount - placed};
}

// The normal page's proxies' tops and its block table.
struct Layout {
    std::vector<double> tops;
    std::vector<FTInt> blocks;
    bool operator==(const Layout&) const = default;
};

Layout layoutOf(const FTDocument& doc) {
    Layout out;
    const auto page = doc.getPage(0);
    if (!page) return out;
    for (const auto& proxy : page->paragraphs) out.tops.push_back(proxy->getYPosition());
    out.blocks = page->positions;
    return out;
}

class CodeFieldAppend : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        openField(mField);
        mField.setSoftwrap(GetParam(), true);
        mField.ReadOnly = true;
    }
    SimpleEditField mField;
};

TEST_P(CodeFieldAppend, AnAppendCostsItsOwnLinesHoweverLongTheField) {
    for (int i = 0; i < 100; ++i) appendAtEnd(mField, logLine(i));
    const Placement small = costOf(mField, [&] { appendAtEnd(mField, logLine(100)); });
    for (int i = 101; i < 2000; ++i) appendAtEnd(mField, logLine(i));
    ASSERT_EQ(mField.getDoc()->getParagraphCount(), 2001);
    const Placement large = costOf(mField, [&] { appendAtEnd(mField, logLine(2000)); });
    EXPECT_LE(large.composed, 2);  // the line ended and the empty one after it
    EXPECT_EQ(large.composed, small.composed);
    EXPECT_LE(large.placed, 4);
    EXPECT_EQ(large.placed, small.placed);
    // The field holds every entry in order, the last one at the end.
    EXPECT_EQ(mField.getDoc()->getParagraph(2000)->getText(false), logLine(2000).chopped(1));
    EXPECT_TRUE(mField.getDoc()->getParagraph(2001)->getText(false).isEmpty());
}

TEST_P(CodeFieldAppend, ALineInTheMiddlePlacesFromItOnWhereAWholeLayoutWould) {
    for (int i = 0; i < 300; ++i) appendAtEnd(mField, logLine(i));
    const auto doc = mField.getDoc();
    const struct {
        FTInt paragraph;
        QString text;
    } cases[] = {
        {150, QStringLiteral("inserted\r")},     // a new line in the middle
        {10, QStringLiteral("a\rb\rc\r")},        // three, near the top
        {297, QStringLiteral("near the end\r")},  // in the last block
        {0, QStringLiteral("first\r")},           // before everything
        {50, QStringLiteral("longer ") .repeated(40)},  // a line that grows (and wraps in edit view)
    };
    for (const auto& c : cases) {
        const FTInt before = doc->getParagraphCount();
        doc->setInsertionPoint(c.paragraph, 0, true);
        const Placement cost = costOf(mField, [&] { mField.insertText(c.text, false); });
        // Placed again: from the start of the changed line's block of the page on.
        const FTInt blockStart = c.paragraph / FTPage::kBlockSize * FTPage::kBlockSize;
        EXPECT_LE(cost.placed, before + 4 - blockStart) << c.paragraph;
        const Layout placed = layoutOf(*doc);
        ASSERT_EQ(FTInt(placed.tops.size()), doc->getParagraphCount());
        mField.updateFull();  // every line laid out and placed again
        EXPECT_EQ(layoutOf(*doc), placed) << c.paragraph;
    }
}

INSTANTIATE_TEST_SUITE_P(WrappedOrNot, CodeFieldAppend, ::testing::Bool());

}  // namespace
