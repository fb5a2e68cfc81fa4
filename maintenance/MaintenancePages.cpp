#include "maintenance/MaintenancePages.h"

#include "maintenance/VerifyPage.h"
#include "mainwindow/WDatabase.h"

namespace Maintenance {

std::unique_ptr<DBPage> MakePage(WDatabase& window, int index) {
    switch (index) {
    case WDatabase::kPageVerify: return std::make_unique<VerifyPage>(window);
    default: return nullptr;
    }
}

}  // namespace Maintenance
