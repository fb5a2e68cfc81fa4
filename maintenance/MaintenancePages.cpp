/*
 * Maps three page indexes of the main window to newly made page objects that the caller owns; the
 * concrete page classes are included here, so MaintenancePages.h needs only DBPage.
 */
#include "maintenance/MaintenancePages.h"

#include "maintenance/AnalyzePage.h"
#include "maintenance/ChartPage.h"
#include "maintenance/VerifyPage.h"
#include "mainwindow/WDatabase.h"

namespace Maintenance {

std::unique_ptr<DBPage> MakePage(WDatabase& window, int index) {
    switch (index) {
    case WDatabase::kPageVerify: return std::make_unique<VerifyPage>(window);
    case WDatabase::kPageAnalyze: return std::make_unique<AnalyzePage>(window);
    case WDatabase::kPageChart: return std::make_unique<ChartPage>(window);
    default: return nullptr;
    }
}

}  // namespace Maintenance
