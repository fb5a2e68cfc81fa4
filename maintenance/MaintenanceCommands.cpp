#include "maintenance/MaintenanceCommands.h"

#include <QApplication>

#include "maintenance/DatabaseCopy.h"
#include "maintenance/Encryption.h"
#include "maintenance/Extensions.h"
#include "maintenance/MaintenanceHost.h"
#include "maintenance/MaintenanceSupport.h"
#include "maintenance/SqlImport.h"
#include "maintenance/Verify.h"
#include "maintenance/WAttachments.h"
#include "maintenance/WSettings.h"
#include "platform/UiService.h"

namespace Maintenance {

namespace {

struct Command {
    const char* item;
    bool (*run)(MaintenanceHost&);
};

bool settings(MaintenanceHost& host) {
    DoPanelSettings(host);
    return true;
}

const Command kCommands[] = {
    {"FileDump", &DatabaseCopy::FileDump},
    {"FileImport", &SqlImport::FileImport},
    {"FileImportSQL", &SqlImport::FileImportSQL},
    {"EncryptionAdd", &Encryption::EncryptionAdd},
    {"EncryptionChange", &Encryption::EncryptionChange},
    {"EncryptionRemove", &Encryption::EncryptionRemove},
    {"DatabaseLoadSQLiteExtension", &Extensions::LoadSQLiteExtension},
    {"DatabaseSettings", &settings},
    {"DatabaseAttachments", &DatabaseAttachments},
    {"DatabaseVacuum", &Verify::DoPanelVacuum},
};

const Command* find(const QString& item) {
    for (const Command& c : kCommands)
        if (item == QLatin1String(c.item)) return &c;
    return nullptr;
}

}  // namespace

bool RunCommand(MaintenanceHost& host, const QString& item) {
    const Command* command = find(item);
    if (!command) return false;
    MaintenanceSupport::Busy busy(host.window());
    if (!busy.acquired()) {
        QApplication::beep();
        return true;
    }
    return command->run(host);
}

void LoadExtensions(MaintenanceHost& host) { Extensions::LoadExtensions(host); }

void DoPanelSettings(MaintenanceHost& host) {
    WSettings window(host.window().db.get(), &host.window());
    UiService::instance().runDialog(&window);
}

bool DatabaseAttachments(MaintenanceHost& host) {
    WAttachments window(host.window().db.get(), host.helperDatabase(), &host.window());
    UiService::instance().runDialog(&window);
    return true;
}

}  // namespace Maintenance
