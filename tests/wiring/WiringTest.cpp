// The program's wiring: after it, every hook of every hook table is set; and a hook set
// later is what the menus call.

#include <gtest/gtest.h>

#include <QSet>
#include <type_traits>

#include "app/AppHooks.h"
#include "app/core/App.h"
#include "app/core/FileTypes.h"
#include "app/menus/AppMenuBar.h"
#include "mainwindow/MainWindowHooks.h"
#include "platform/HookTable.h"
#include "report/elements/ReportUnits.h"
#include "report/pdf/PdfSyntax.h"
#include "maintenance/MaintenanceHooks.h"
#include "tests/support/PrefTestSupport.h"
#include "tests/support/TestUiService.h"
#include "wiring/Wiring.h"

namespace {

// Puts every table back as a test process starts: nothing set beyond the defaults.
struct Unwired {
    ~Unwired() {
        AppHooks::instance().reset();
        MainWindowHooks::instance() = MainWindowHooks{};
        MaintenanceHooks::instance() = MaintenanceHooks{};
    }
};

}  // namespace

TEST(Wiring, EveryHookIsSet) {
    Unwired unwired;
    // Unwired, the tables name what is missing.
    EXPECT_TRUE(Wiring::UnsetHooks().contains("AppHooks::MakeMainWindow"));
    EXPECT_TRUE(Wiring::UnsetHooks().contains("MainWindowHooks::TableDesigner"));
    EXPECT_TRUE(Wiring::UnsetHooks().contains("MaintenanceHooks::OpenImportWindow"));
    Wiring::WireProgram();
    EXPECT_EQ(Wiring::UnsetHooks().join(", ").toStdString(), "");
}

// A table made empty names each of its hooks, once.
template <typename Table>
void expectEveryHookNamed(const char* name) {
    Table table;
    if constexpr (std::is_same_v<Table, AppHooks>) table = AppHooks{};  // not even the defaults
    HookTable::Unset unset(name);
    table.forEach(unset);
    EXPECT_EQ(unset.names.size(), Table::kHookCount) << name;
    EXPECT_EQ(QSet<QString>(unset.names.begin(), unset.names.end()).size(), Table::kHookCount) << name;
}

TEST(Wiring, EachTableNamesEveryHookOnce) {
    expectEveryHookNamed<AppHooks>("AppHooks");
    expectEveryHookNamed<MainWindowHooks>("MainWindowHooks");
    expectEveryHookNamed<MaintenanceHooks>("MaintenanceHooks");
}

// The application's menus read the help viewer when a command runs, so a viewer set after
// the application object was made is the one used.
TEST(Wiring, TheHelpCommandsUseTheViewerSetAfterTheApplicationWasMade) {
    Unwired unwired;
    FreshHome home;
    TestUiService ui;
    App app(AppMenuBar::create());
    App::Register(&app);
    EXPECT_FALSE(app.menuHandlers().services().helpPage());
    QStringList pages;
    AppHooks::instance().LoadHelpPage = [&pages](const QString& page, const QString& title) {
        pages << page << title;
    };
    EXPECT_TRUE(app.menuHandlers().services().helpPage());
    EXPECT_TRUE(app.menuHandlers().HelpSQLite_Action());
    EXPECT_EQ(pages, QStringList({"lang.html", "SQLite Language Reference"}));
    App::Register(nullptr);
}

TEST(Wiring, TheReportsPdfFileTypesComeLast) {
    Unwired unwired;
    Wiring::WireProgram();
    Wiring::WireProgram();   // wiring twice registers them once
    // The application's own sets first; the last initialiser registered makes ReportPdfFileTypes.
    // (static: the initialiser stays registered for the rest of the process)
    static int pdfRuns = 0;
    addFileTypeInitializer([] { pdfRuns = ReportPdfFileTypes::PDF() ? 1 : -1; });
    InitFileTypes();
    EXPECT_EQ(pdfRuns, 1);
    ASSERT_TRUE(ReportPdfFileTypes::PDF());
    EXPECT_EQ(ReportPdfFileTypes::PDF()->name, "application/pdf");
    EXPECT_EQ(ReportPdfFileTypes::PDF()->extensions, ".pdf");
    EXPECT_EQ(ReportPdfFileTypes::PDF()->typeCode, "pdf");
    ASSERT_EQ(ReportPdfFileTypes::pAllFileTypes().size(), 2u);
    EXPECT_EQ(ReportPdfFileTypes::pAllFileTypes()[1]->name, "jede Datei");
    EXPECT_TRUE(ReportPdfFileTypes::Alle()->admits("anything"));
    EXPECT_NE(PdfFileTypes::PDF(), ReportPdfFileTypes::PDF());
    // The report forms' set, registered before the PDF writer's.
    ASSERT_TRUE(FormFileTypes::dvf());
    EXPECT_EQ(FormFileTypes::dvf()->name, "Formulardatei");
    EXPECT_EQ(FormFileTypes::ALLE()->name, "Alle Dateien");
    // "*.*" is any file, with or without a dot, in the dialogs' filter too.
    EXPECT_TRUE(FormFileTypes::ALLE()->admits("README"));
    EXPECT_TRUE(FormFileTypes::ALLE()->admits("form.dvf"));
    EXPECT_EQ(FormFileTypes::ALLE()->qtFilter(), "Alle Dateien (*)");
}
