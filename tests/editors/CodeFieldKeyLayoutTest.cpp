// What one key lays out again in a long line of a code field: the lines the key did not
// reach stay the objects they were, laid out as a fresh layout of the same text lays them
// out; and a paste leaves every run in the field's own font size, so the first key after it
// has no size to mend; lines typed or pasted into a fresh field sit as a set text's do.

#include "EditorsTestSupport.h"
#include "editors/FieldLook.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"
#include "formattedtext/FTLine.h"

#include <QApplication>
#include <QClipboard>
#include <memory>
#include <vector>

namespace {

class CodeFieldKeyLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SQLiteReservedKeywords::Init(); }
    // As the SQL page sets its field up: its look (13 points, not the control's 12), a bar.
    void SetUp() override { open(mField); }
    static void open(SQLiteEditField& field) {
        field.resize(560, 200);
        FieldLook look;
        look.keywords = true;
        FieldLooks::ApplyAndOpen(field, look);
    }
    FTParagraph& line0() { return *mField.getDoc()->getParagraph(0); }
    std::vector<std::shared_ptr<FTLine>> lines() {
        std::vector<std::shared_ptr<FTLine>> out;
        for (FTInt i = 0; i < line0().getLineCount(); ++i) out.push_back(line0().getLine(i));
        return out;
    }
    // The paragraph's line starts, as a fresh field laying out the same text has them.
    static std::vector<FTInt> starts(const FTParagraph& p) {
        std::vector<FTInt> out;
        for (FTInt i = 0; i < p.getLineCount(); ++i) out.push_back(p.getLine(i)->getParagraphOffset());
        return out;
    }
    std::vector<FTInt> freshStarts() {
        SQLiteEditField fresh;
        open(fresh);
        fresh.setText(line0().getText(false));
        return starts(*fresh.getDoc()->getParagraph(0));
    }
    SQLiteEditField mField;
};

// Lines of the paragraph that are the same objects in both lists (counted by position).
int keptLines(const std::vector<std::shared_ptr<FTLine>>& before, const std::vector<std::shared_ptr<FTLine>>& after) {
    int kept = 0;
    for (const auto& line : after)
        for (const auto& old : before) kept += line == old ? 1 : 0;
    return kept;
}

// A key in the middle of one line of tabs, and of x-TAB pairs, set as the field's text:
// the lines after the key's line are kept (moved by one character), and the whole equals a
// fresh layout.
TEST_F(CodeFieldKeyLayout, KeyInTheMiddleOfALongLineKeepsTheLinesAfterIt) {
    for (const QString& text : {QString(1200, u'\t'), QStringLiteral("x\t").repeated(600)}) {
        mField.setText(text);
        ASSERT_GT(line0().getLineCount(), 40);
        mField.setInsertionPoint(0, text.size() / 2, true);
        mField.update(true, true);
        const auto before = lines();
        mField.callKeyDown(QStringLiteral("x"));
        mField.update(true, true);
        const auto after = lines();
        EXPECT_GT(keptLines(before, after), int(after.size()) / 2 - 3) << text.size();
        EXPECT_EQ(starts(line0()), freshStarts());
    }
}

// A key near the start of a long run (a line of words and spaces reads as one plain run)
// lays out the lines around it from stretches of the run ahead: the whole rest is not
// measured again.
TEST_F(CodeFieldKeyLayout, KeyInALongRunMeasuresNotTheWholeRun) {
    mField.setText(QStringLiteral("word ").repeated(700));
    mField.setInsertionPoint(0, 100, true);
    mField.update(true, true);
    mField.callKeyDown(QStringLiteral("x"));
    mField.update(true, true);
    std::shared_ptr<FTStyleRun> longest;
    for (const auto& item : line0().items)
        if (const auto run = std::dynamic_pointer_cast<FTStyleRun>(item); run && (!longest || run->length > longest->length))
            longest = run;
    ASSERT_TRUE(longest);
    ASSERT_GT(longest->length, FTStyleRun::kExactSpan);
    EXPECT_FALSE(longest->hasSpanTable());
    EXPECT_EQ(starts(line0()), freshStarts());
}

// A long line pasted into the field, then the first key at its end: every run the paste
// left is in the field's size, and the key keeps the lines before its own.
TEST_F(CodeFieldKeyLayout, FirstKeyAfterAPasteKeepsTheLinesBeforeIt) {
    QApplication::clipboard()->setText(QStringLiteral("x\t").repeated(600));
    mField.editPasteAction();
    mField.update(true, true);
    ASSERT_GT(line0().getLineCount(), 40);
    for (const auto& item : line0().items) {
        if (const auto run = std::dynamic_pointer_cast<FTStyleRun>(item)) {
            EXPECT_EQ(run->fontSize(), mField.DefaultFontSize());
        }
    }
    const auto before = lines();
    mField.callKeyDown(QStringLiteral("x"));
    mField.update(true, true);
    const auto after = lines();
    EXPECT_GT(keptLines(before, after), int(after.size()) - 4);
    EXPECT_EQ(starts(line0()), freshStarts());
}

// A fresh field's lines sit directly under one another in its own size however the text
// arrives: typed, pasted, or set. The empty line a field begins with once had the built-in
// space after each line, and every line typed or pasted copied it.
TEST_F(CodeFieldKeyLayout, LinesTypedOrPastedIntoAFreshFieldSitAsSetLinesDo) {
    const auto heights = [](SQLiteEditField& field) {
        field.update(true, true);
        std::vector<double> out;
        for (FTInt i = 0; i < field.getDoc()->getParagraphCount(); ++i)
            out.push_back(field.getDoc()->getParagraph(i)->getHeight(true));
        return out;
    };
    SQLiteEditField set;
    open(set);
    set.setText(QStringLiteral("select 1;\rselect 2;"));
    const std::vector<double> wanted = heights(set);
    ASSERT_EQ(wanted.size(), 2u);

    SQLiteEditField typed;
    open(typed);
    for (const QString& key : {QStringLiteral("select 1;"), QStringLiteral("\r"), QStringLiteral("select 2;")})
        typed.callKeyDown(key);
    EXPECT_EQ(heights(typed), wanted);

    SQLiteEditField pasted;
    open(pasted);
    QApplication::clipboard()->setText(QStringLiteral("select 1;\nselect 2;"));
    pasted.editPasteAction();
    EXPECT_EQ(heights(pasted), wanted);
    for (const auto& item : pasted.getDoc()->getParagraph(0)->items) {
        if (const auto run = std::dynamic_pointer_cast<FTStyleRun>(item)) {
            EXPECT_EQ(run->fontSize(), 13);
        }
    }
}

}  // namespace
