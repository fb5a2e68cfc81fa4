// Escape closes the windows that show a report or a page as it closes every other window:
// the detailed analyzer (stopping its run, as closing does) and the help viewer of the
// language references. A focused field inside them cannot keep the key.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <functional>

#include "editors/SimpleEditField.h"
#include "mainwindow/pages/sql/WDetailedAnalyzer.h"
#include "scripting/WWeb.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/SqliteTool.h"

namespace escape_closes_test {

// Shows window, makes it the active one and presses Escape in focused; answers whether the
// window closed.
bool escapeCloses(QWidget* window, QWidget* focused) {
    QPointer<QWidget> guard(window);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !guard || !guard->isVisible();
}

TEST(EscapeCloses, TheDetailedAnalyzerAndTheHelpViewer) {
    MainWindowFixture f;
    const QString path = f.file("analyzed.db");
    SqliteTool::run(path, "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    WDatabase* w = f.showFile(path);
    const struct {
        const char* window;
        std::function<std::pair<QWidget*, QWidget*>()> open;  // the window and its focused field
    } kCases[] = {
        {"detailed analyzer",
         [w]() -> std::pair<QWidget*, QWidget*> {
             WDetailedAnalyzer* a = WDetailedAnalyzer::OpenFor(*w);
             if (!a) return {nullptr, nullptr};
             return {a, a->LogField()};
         }},
        {"help viewer",
         []() -> std::pair<QWidget*, QWidget*> {
             WWeb* web = WWeb::instance();
             return {web, web->HelpViewer};
         }},
    };
    for (const auto& c : kCases) {
        const auto [window, field] = c.open();
        if (!window) {
            ADD_FAILURE() << c.window << " did not open (is sqlite3_analyzer installed?)";
            continue;
        }
        EXPECT_TRUE(escapeCloses(window, field)) << c.window;
    }
}

}  // namespace escape_closes_test
