#include "maintenance/MaintenanceCommands.h"

#include <QApplication>

#include "maintenance/DatabaseCopy.h"
#include "maintenance/Encryption.h"
#include "maintenance/Extensions.h"
#include "maintenance/MaintenanceHost.h"
#include "maintenance/MaintenanceSupport.h"
#include "maintenance/SqlImport.h"
#include "maintenance/Vacuum.h"
#include "maintenance/WAttachments.h"
#include "maintenance/WSettings.h"
#include "platform/UiService.h"

namespace Maintenance {

namespace {

struct Command {
    const char* item;
    bool (*run)(MaintenanceHost&);
    // Set for a command that cannot run inside a transaction: what the refusal asks to do
    // again once the user's transaction has ended.
    const char* outsideTransaction = nullptr;
};

bool settings(MaintenanceHost& host) {
    DoPanelSettings(host);
    return true;
}

const Command kCommands[] = {
    // The copy attaches its file to the connection; the import window's own transaction
    // cannot start inside one; the encryption swaps the file under the connection.
    {"FileDump", &DatabaseCopy::FileDump, "dump the database"},
    {"FileImport", &SqlImport::FileImport, "import the file"},
    {"FileImportSQL", &SqlImport::FileImportSQL},
    {"EncryptionAdd", &Encryption::EncryptionAdd, "add the encryption"},
    {"EncryptionChange", &Encryption::EncryptionChange, "change the encryption"},
    {"EncryptionRemove", &Encryption::EncryptionRemove, "remove the encryption"},
    {"DatabaseLoadSQLiteExtension", &Extensions::LoadSQLiteExtension},
    {"DatabaseSettings", &settings},
    {"DatabaseAttachments", &DatabaseAttachments},
    {"DatabaseVacuum", &Vacuum::DoPanelVacuum, "run VACUUM"},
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
    if (command->outsideTransaction &&
        MaintenanceSupport::refusedInTransaction(host.window().db.get(), &host.window(),
                                                 QString::fromLatin1(command->outsideTransaction)))
        return true;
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
