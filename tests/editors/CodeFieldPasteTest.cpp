// A code field taking many lines at once as the SQL page's field does: the relayout when
// its width changes (the bar appearing after a paste), the view following the caret after
// a paste or a redo, and clipboards of every format judged against the paste limits.

#include "EditorsTestSupport.h"
#include "editors/SQLiteEditField.h"
#include "editors/SQLiteReservedKeywords.h"

#include <QStringList>

namespace {

class CodeFieldPaste : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SQLiteReservedKeywords::Init(); }
    void SetUp() override {
        field.Softwrap = true;
        openField(field, 600, 200);
    }
    FTDocument& doc() { return *field.getDoc(); }
    SQLiteEditField field;
};

// count lines of SQL, LF-ended; the line at long (when given) much wider than the field.
QString sqlLines(int count, int longLine = -1) {
    QStringList out;
    for (int i = 0; i < count; ++i) out << QStringLiteral("SELECT id, name FROM orders WHERE id = %1;").arg(i);
    if (longLine >= 0) out[longLine] = QStringLiteral("SELECT ") + QStringList(40, QStringLiteral("amount")).join(u'+');
    return out.join(u'\n');
}

std::shared_ptr<FTStyleRun> firstTextRun(const FTParagraph& p) {
    for (const auto& item : p.items)
        if (auto run = std::dynamic_pointer_cast<FTStyleRun>(item); run && run->getLength() > 0) return run;
    return nullptr;
}

}  // namespace

// Regression: a change of the field's width (its bar appearing after a paste, the window
// resized) made every line anew from nothing: every run measured and every line coloured
// again, which doubled the cost of a long paste. The lines wrap at the new width from
// the runs' kept measures and colours.
TEST_F(CodeFieldPaste, AWidthChangeWrapsTheLinesAgainWithoutMeasuringOrColouringThemAgain) {
    field.setText(sqlLines(30, 10));
    const auto wrapped = doc().getParagraph(10);
    const FTInt linesBefore = wrapped->getLineCount();
    const auto run = firstTextRun(*doc().getParagraph(0));
    ASSERT_TRUE(run);
    ASSERT_NE(run->unitWidth, FTStyleRun::kNoUnitWidth);
    run->unitWidth = 79;  // marks the kept width: a measure taken again differs from it
    const auto runsBefore = runsOf(doc(), 3);
    field.coloredParagraphs = 0;

    field.resizeDisplay(300, 200);
    EXPECT_GT(wrapped->getLineCount(), linesBefore);
    EXPECT_EQ(run->unitWidth, 79u);
    EXPECT_EQ(field.coloredParagraphs, 0);
    EXPECT_EQ(runsOf(doc(), 3), runsBefore);
    EXPECT_EQ(field.text(), sqlLines(30, 10));
}
