// What the status line says after a run: every time in seconds is written one way, with the
// zero before the point (the SQL page, the Data page, VACUUM alike), and a run that failed
// says so instead of keeping what the run before it said.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <functional>

#include "controls/chrome/FooterCanvas.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "tests/mainwindow/DataTestSupport.h"

namespace status_line_test {

const QString kSchema = QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);"
                                       "INSERT INTO t VALUES (1, 'one'), (2, 'two');");

bool isError(WDatabase* w) {
    FooterCanvas probe;
    probe.SetError(QStringLiteral("probe"));
    return w->FooterField()->mIcon == probe.mIcon;
}

TEST(StatusLine, TimesKeepTheirZeroAndAFailedRunSaysItFailed) {
    DataFixture d;
    d.open(kSchema);
    Wiring::WireWindows();  // VACUUM runs through the maintenance command
    const struct {
        const char* what;
        std::function<void()> act;
        const char* said;  // the whole status line, as a pattern
        bool error;
    } kCases[] = {
        {"a table shown on the Data page", [&] { d.show("t"); },
         R"(^2 rows and 3 columns in \d+\.\d{3} seconds$)", false},
        {"a change run on the SQL page",
         [&] {
             d.w->DoPanelSQL();
             d.w->sqlPage().setEditorText("UPDATE t SET name = name WHERE id = 1");
             d.w->SQLExecuteButton()->click();
         },
         R"(^1 affected row\(s\) \(Time: \d+\.\d{3} seconds \)$)", false},
        {"a run that fails after it",
         [&] {
             d.w->sqlPage().setEditorText("SELECT * FROM nosuch");
             d.w->SQLExecuteButton()->click();
         },
         R"(^The run failed: no such table: nosuch$)", true},
        {"a query run on the SQL page",
         [&] {
             d.w->sqlPage().setEditorText("SELECT * FROM t");
             d.w->SQLExecuteButton()->click();
         },
         R"(^2 rows and 2 columns in \d+\.\d{3} seconds$)", false},
        {"VACUUM",
         [&] {
             d.answerYes(true);
             MainWindowHooks::instance().RunMaintenanceCommand(*d.w, "DatabaseVacuum");
         },
         R"(^VACUUM successfully performed in \d+\.\d{3} seconds$)", false},
    };
    for (const auto& c : kCases) {
        c.act();
        EXPECT_TRUE(QRegularExpression(QLatin1String(c.said)).match(d.status()).hasMatch())
            << c.what << ": " << d.status().toStdString();
        EXPECT_EQ(isError(d.w), c.error) << c.what;
    }
    EXPECT_EQ(d.f.ui.askedOf("message").size(), 2u) << "the failure's message, VACUUM's question";
}

}  // namespace status_line_test
