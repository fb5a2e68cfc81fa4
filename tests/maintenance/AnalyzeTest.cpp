// The Analyze page: exactly one statement explained (never a second EXPLAIN), the grid
// holding EXPLAIN's own rows, NULL in red, the opcode pop-over on the second column, the
// history, and the status text.

#include <QPushButton>

#include "controls/chrome/FooterCanvas.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/popover/PopOverControl.h"
#include "editors/CodeEditField.h"
#include "mainwindow/opcodes/Opcode.h"
#include "mainwindow/pages/analyze/AnalyzePage.h"
#include "mainwindow/pages/analyze/AnalyzeSupport.h"
#include "platform/Color.h"
#include "tests/support/MaintenanceTestSupport.h"

namespace {

// Runs the Analyze page from its text field to its grid. The first test calls the static helpers
// alone: ExplainText returns the text to run, or an empty one with the reason in its second
// argument. The other tests share a fixture that opens a plain window on the Analyze panel;
// analyze() types and clicks, and the outcome is read from the grid, the footer message, the
// recorded boxes and the log. mAnalyzeQuery tells the outcomes apart: it is set after a successful
// EXPLAIN and empty after a refused text or an engine error.
TEST(AnalyzeText, OneStatementIsExplainedOnce) {
    const struct {
        const char* in;
        const char* out;  // empty: refused
    } cases[] = {
        {"SELECT 1", "EXPLAIN SELECT 1"},
        {"SELECT 1;", "EXPLAIN SELECT 1;"},
        {"explain select 1", "explain select 1"},
        {"EXPLAIN QUERY PLAN SELECT 1", "EXPLAIN QUERY PLAN SELECT 1"},
        {"SELECT 1; -- done\n ; /* more */", "EXPLAIN SELECT 1;"},
        {"SELECT ';' AS a", "EXPLAIN SELECT ';' AS a"},
        {"CREATE TRIGGER g AFTER INSERT ON t BEGIN DELETE FROM t; END;",
         "EXPLAIN CREATE TRIGGER g AFTER INSERT ON t BEGIN DELETE FROM t; END;"},
        {"SELECT 1; DELETE FROM t", ""},
        {"SELECT 1;SELECT 2;", ""},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_EQ(AnalyzeSupport::ExplainText(QString::fromUtf8(c.in), &why), QString::fromUtf8(c.out)) << c.in;
        // A reason is given exactly when the text is refused; *c.out is the first character, 0 for
        // the empty string.
        EXPECT_EQ(why.isEmpty(), *c.out != 0) << c.in;
    }
    EXPECT_EQ(AnalyzePage::StatusText(12, 8, "0.003"), QLatin1String("12 rows and 8 columns in 0.003 seconds"));
    EXPECT_EQ(AnalyzePage::StatusText(1, 1, "0.000"), QLatin1String("1 row and 1 column in 0.000 seconds"));
    EXPECT_EQ(AnalyzePage::StatusText(0, 8, "0.000"), QLatin1String("0 rows and 8 columns in 0.000 seconds"));
}

class AnalyzeTest : public ::testing::Test, public MaintenanceFixture {
protected:
    // The file must exist before the window opens it, and the panel is chosen before its page is
    // used. A failed ASSERT here makes gtest skip the test body, so the tests can use mPage
    // unchecked.
    void SetUp() override {
        ASSERT_TRUE(plainFile(path("a.db")));
        mWindow = showPlain(path("a.db"));
        mWindow->DoPanelAnalyze();
        mPage = dynamic_cast<AnalyzePage*>(&mWindow->page(WDatabase::kPageAnalyze));
        ASSERT_NE(mPage, nullptr);
    }
    void analyze(const QString& sql) {
        mWindow->AnalyzeField()->setText(sql);
        mWindow->AnalyzeButton()->click();
    }
    // Row and column count from 0. GetData returns everything through its reference arguments, of
    // which the text and, on request, the colour are passed on.
    QString cellText(qint64 row, qint64 column, Color* colour = nullptr) {
        InfiniteListBox* grid = mWindow->AnalyzeListBox();
        QString text;
        Color c;
        qint64 dx = 0, dy = 0;
        QImage picture;
        grid->GetData(row, column, grid->columns()[size_t(column)].type, text, c, dx, dy, picture);
        if (colour) *colour = c;
        return text;
    }
    QString status() const { return mWindow->FooterField()->mMessage; }
    // -1 stands for a failed query, so that an error cannot pass for an empty table.
    int rowsOfT() {
        auto rs = mWindow->db->SQLSelect("SELECT count(*) FROM t");
        return rs ? int(rs->IdxField(1).IntegerValue()) : -1;
    }
    RecordingWindow* mWindow = nullptr;
    AnalyzePage* mPage = nullptr;
};

TEST_F(AnalyzeTest, TheGridHoldsExplainsOwnRows) {
    analyze("SELECT * FROM t WHERE a = 'inside'");
    ASSERT_TRUE(mPage->mAnalyzeQuery);
    auto own = mWindow->db->SQLSelect("EXPLAIN SELECT * FROM t WHERE a = 'inside'");
    ASSERT_TRUE(own);
    const qint64 count = own->RecordCount();
    InfiniteListBox* grid = mWindow->AnalyzeListBox();
    ASSERT_EQ(grid->RowCount(), count);
    ASSERT_EQ(grid->ColumnCount(), own->ColumnCount());
    EXPECT_EQ(grid->ColumnName(1), QLatin1String("opcode"));
    // The grid counts rows and columns from 0 and the record set from 1, hence r + 1 and c + 1.
    for (qint64 r = 0; r < count; ++r) {
        own->GoToRow(r + 1);
        for (int c = 0; c < own->ColumnCount(); ++c) {
            const DatabaseField f = own->IdxField(c + 1);
            Color colour;
            EXPECT_EQ(cellText(r, c, &colour), f.IsNull() ? QStringLiteral("NULL") : f.StringValue()) << r << "," << c;
            if (f.IsNull()) {
                EXPECT_EQ(colour.toInteger(), 0xFF0000u);
            }
        }
    }
    // The time differs from run to run, so it is taken from the status itself: "0.003 seconds"
    // less the 8 characters of " seconds" leaves "0.003".
    EXPECT_EQ(status(), AnalyzePage::StatusText(count, own->ColumnCount(), status().section(" in ", 1).chopped(8)));
    EXPECT_TRUE(status().endsWith(" seconds"));
}

TEST_F(AnalyzeTest, ATextOfTwoStatementsRunsNothing) {
    ASSERT_EQ(rowsOfT(), 1);
    // The second statement is a DELETE so that running it would show at once in the row count.
    analyze("SELECT 1; DELETE FROM t");
    EXPECT_EQ(rowsOfT(), 1);
    EXPECT_FALSE(mPage->mAnalyzeQuery);
    EXPECT_TRUE(status().contains("one statement")) << status().toStdString();
    EXPECT_EQ(mWindow->AnalyzeListBox()->RowCount(), 0);
}

TEST_F(AnalyzeTest, BlanksBeepAndAnEngineErrorShowsTheFullText) {
    int beeped = 0;
    mWindow->SystemBeep = [&beeped] { ++beeped; };
    analyze("   \n ");
    EXPECT_EQ(beeped, 1);
    // Blank text ends with the beep alone; a box is kept for errors of the engine.
    EXPECT_EQ(ui.askedOf("message").size(), 0u);
    analyze("SELECT nope FROM t");
    const auto boxes = ui.askedOf("message");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QLatin1String("no such column: nope"));
    // The detail is the statement as it was run, with the added prefix, not as it was typed.
    EXPECT_EQ(boxes[0].detail, QLatin1String("EXPLAIN SELECT nope FROM t"));
    EXPECT_FALSE(mPage->mAnalyzeQuery);
}

TEST_F(AnalyzeTest, AClickOnTheOpcodeColumnShowsItsDescription) {
    analyze("SELECT a FROM t");
    ASSERT_TRUE(mPage->mAnalyzeQuery);
    InfiniteListBox* grid = mWindow->AnalyzeListBox();
    PopOverControl* pop = mWindow->EditCellPopControl();
    mPage->AnalyzeListBox_CellClick(0, 0, grid->columns()[0].type, false);
    EXPECT_FALSE(grid->PopOverControlVisible) << "the address column opens nothing";
    const QString opcode = cellText(0, 1);
    mPage->AnalyzeListBox_CellClick(0, 1, grid->columns()[1].type, false);
    EXPECT_TRUE(grid->PopOverControlVisible);
    ASSERT_TRUE(pop->cellData());
    // The pop-over carries the opcode's name as user data and its description as the value shown,
    // tagged read-only.
    EXPECT_EQ(pop->cellData()->userData, opcode);
    EXPECT_EQ(pop->cellData()->currentValue, Opcode::Desc(opcode));
    EXPECT_EQ(pop->cellData()->tag, CellData::kTagReadOnly);
    EXPECT_TRUE(pop->isVisible());
    pop->DoUpdate();
    EXPECT_FALSE(grid->PopOverControlVisible);
}

TEST_F(AnalyzeTest, TheHistoryKeepsStatementsWithoutThePrefixAndRecallsWithoutRunning) {
    analyze("SELECT a FROM t");
    analyze("explain SELECT b FROM u");
    QList<PopupItem> items;
    mWindow->SetUpHistoryMenu(items);
    ASSERT_EQ(items.size(), 2);
    // Newest first, and the "explain" typed in the second statement is gone from its entry.
    EXPECT_EQ(items[0].text, QLatin1String("SELECT b FROM u"));
    EXPECT_EQ(items[1].text, QLatin1String("SELECT a FROM t"));
    mWindow->AnalyzeField()->setText(QString());
    // The log's length before the recall is the measure: a statement that ran would have made it
    // longer.
    const int logged = logText(mWindow).size();
    // The menu asks for its answer during the click, so the answer has to be queued first.
    ui.popupAnswers.push_back("SELECT a FROM t");
    mWindow->AnalyzeHistoryButton()->click();
    EXPECT_EQ(mWindow->AnalyzeField()->text(), QLatin1String("SELECT a FROM t"));
    EXPECT_TRUE(mWindow->AnalyzeButton()->isEnabled());
    EXPECT_EQ(logText(mWindow).size(), logged) << "nothing ran";
}

}  // namespace
