// Typing into the Analyze and Chart pages' fields: a keystroke makes no copy of the field's
// whole text (the text is taken when the statement runs), and the page's button still
// follows whether there is any text.

#include <QPushButton>

#include "editors/CodeEditField.h"
#include "tests/support/MaintenanceTestSupport.h"

namespace {

class QueryPageKeystrokes : public ::testing::Test, public MaintenanceFixture {};

}  // namespace

TEST_F(QueryPageKeystrokes, AKeystrokeMakesNoCopyOfTheWholeText) {
    ASSERT_TRUE(plainFile(path("k.db")));
    RecordingWindow* w = showPlain(path("k.db"));
    const struct {
        const char* page;
        void (WDatabase::*show)();
        CodeEditField* (WDatabase::*field)() const;
        QPushButton* (WDatabase::*button)() const;
    } pages[] = {
        {"Analyze", &WDatabase::DoPanelAnalyze, &WDatabase::AnalyzeField, &WDatabase::AnalyzeButton},
        {"Chart", &WDatabase::DoPanelChart, &WDatabase::ChartEditField, &WDatabase::ChartGenerateButton},
    };
    const QString backspace(QChar(8));
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        (w->*p.show)();
        CodeEditField* field = (w->*p.field)();
        QPushButton* button = (w->*p.button)();
        field->setText(QStringLiteral("SELECT a FROM t WHERE a = 1;\n").repeated(2000));
        field->selectAll();
        const FTInt before = field->textsMade;
        for (const QString& key : {backspace, QStringLiteral("S"), backspace, QStringLiteral("x")}) {
            field->callKeyDown(key);
            EXPECT_EQ(button->isEnabled(), key != backspace) << key.toStdString();
        }
        EXPECT_EQ(field->textsMade, before) << "no keystroke made the whole text";
    }
}
