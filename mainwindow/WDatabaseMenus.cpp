// The window's side of the menu bar: its 35 handlers, registered by item name; the enabling
// pass that fits the items to the window's state; the window updates on resizing; and the
// commands of this window (Close, Print, Cell Size).

#include <QApplication>

#include "app/menus/AppMenuBar.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/sourcelist/SourceList.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DBPage.h"
#include "mainwindow/pages/data/DataPage.h"
#include "mainwindow/pages/design/DesignPage.h"
#include "platform/db/SQLite3Database.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/MenuBar.h"

namespace {

// The registration table, in registration order: a handler takes no argument, or the index
// of the chosen member for the numbered families.
struct Registration {
    const char* item;
    bool (WDatabase::*plain)();
    bool (WDatabase::*indexed)(qint64);
};

const Registration kRegistrations[] = {
    {"CellSizeDecrease", &WDatabase::_CellSizeDecrease_Action, nullptr},
    {"CellSizeIncrease", &WDatabase::_CellSizeIncrease_Action, nullptr},
    {"DatabaseAttachments", &WDatabase::_DatabaseAttachments_Action, nullptr},
    {"DatabaseCreateIndex", &WDatabase::_DatabaseCreateIndex_Action, nullptr},
    {"DatabaseCreateTable", &WDatabase::_DatabaseCreateTable_Action, nullptr},
    {"DatabaseCreateTrigger", &WDatabase::_DatabaseCreateTrigger_Action, nullptr},
    {"DatabaseCreateView", &WDatabase::_DatabaseCreateView_Action, nullptr},
    {"DatabaseDetailedAnalyzer", &WDatabase::_DatabaseDetailedAnalyzer_Action, nullptr},
    {"DatabaseLoadSQLiteExtension", &WDatabase::_DatabaseLoadSQLiteExtension_Action, nullptr},
    {"DatabaseSettings", &WDatabase::_DatabaseSettings_Action, nullptr},
    {"DatabaseVacuum", &WDatabase::_DatabaseVacuum_Action, nullptr},
    {"EditAlterTable", &WDatabase::_EditAlterTable_Action, nullptr},
    {"EditTableItem", nullptr, &WDatabase::_EditTableItem_Action},
    {"EncodingItem", nullptr, &WDatabase::_EncodingItem_Action},
    {"EncryptionAdd", &WDatabase::_EncryptionAdd_Action, nullptr},
    {"EncryptionChange", &WDatabase::_EncryptionChange_Action, nullptr},
    {"EncryptionRemove", &WDatabase::_EncryptionRemove_Action, nullptr},
    {"FileClose", &WDatabase::_FileClose_Action, nullptr},
    {"FileDump", &WDatabase::_FileDump_Action, nullptr},
    {"FileExport", &WDatabase::_FileExport_Action, nullptr},
    {"FileImport", &WDatabase::_FileImport_Action, nullptr},
    {"FileImportSQL", &WDatabase::_FileImportSQL_Action, nullptr},
    {"FilePrint", &WDatabase::_FilePrint_Action, nullptr},
    {"GoToAnalyze", &WDatabase::_GoToAnalyze_Action, nullptr},
    {"GoToChart", &WDatabase::_GoToChart_Action, nullptr},
    {"GoToData", &WDatabase::_GoToData_Action, nullptr},
    {"GoToDesign", &WDatabase::_GoToDesign_Action, nullptr},
    {"GoToLog", &WDatabase::_GoToLog_Action, nullptr},
    {"GoToSQL", &WDatabase::_GoToSQL_Action, nullptr},
    {"GoToVerify", &WDatabase::_GoToVerify_Action, nullptr},
    {"ScriptEditItem", nullptr, &WDatabase::_ScriptEditItem_Action},
    {"ScriptItem", nullptr, &WDatabase::_ScriptItem_Action},
    {"ScriptNew", &WDatabase::_ScriptNew_Action, nullptr},
    {"WindowMinimize", &WDatabase::_WindowMinimize_Action, nullptr},
    {"WindowZoom", &WDatabase::_WindowZoom_Action, nullptr},
};

}  // namespace

// ---- registration -----------------------------------------------------------------------

void WDatabase::AddMenuHandlers(QObject* target) {
    auto* window = dynamic_cast<WDatabase*>(target);
    if (!window) throw TypeMismatchException(QStringLiteral("Menu handlers are added to a main window only."));
    CommandRouter& router = AppCommandRouter();
    for (const Registration& row : kRegistrations) {
        const QString item = QString::fromLatin1(row.item);
        if (row.indexed) {
            const auto f = row.indexed;
            router.addWindowHandler(window, item, [window, f](qint64 index) { return (window->*f)(index); });
        } else {
            const auto f = row.plain;
            router.addWindowHandler(window, item, [window, f] { return (window->*f)(); });
        }
    }
}

// ---- enabling ---------------------------------------------------------------------------

void WDatabase::EnableMenuItems(MenuBar&) { Event_EnableMenuItems(); }

void WDatabase::Event_EnableMenuItems() {
    const bool local = isLocal();
    const bool keyed = !mKey.isEmpty();
    const bool sqlcipher = db && db->IsSQLCipher();
    const int shown = shownPage();
    const bool gridPage = shown == kPageData || shown == kPageSQL;

    FileClose()->setEnabled(true);
    FileImport()->setEnabled(true);
    FileImportSQL()->setEnabled(true);
    FileExport()->setEnabled(true);
    FileDump()->setEnabled(local);
    FilePrint()->setEnabled(true);
    EditAlterTable()->setEnabled(false);
    EditDrop()->setEnabled(false);
    if (shown == kPageDesign) {
        if (const auto item = DesignListbox()->GetSelectedItem()) {
            EditAlterTable()->setEnabled(item->Tag.toInt() == 1);
            EditDrop()->setEnabled(true);
        }
    }
    EditCellSize()->setEnabled(true);
    CellSizeIncrease()->setEnabled(gridPage);
    CellSizeDecrease()->setEnabled(gridPage);
    DatabaseCreateTable()->setEnabled(true);
    DatabaseCreateIndex()->setEnabled(true);
    DatabaseCreateTrigger()->setEnabled(true);
    DatabaseCreateView()->setEnabled(true);
    DatabaseVacuum()->setEnabled(true);
    // A database in memory has no file to encrypt.
    const bool file = local && kind() != Kind::InMemory;
    DatabaseEncryption()->setEnabled(file);
    EncryptionAdd()->setEnabled(file && !keyed);
    EncryptionRemove()->setEnabled(file && keyed && !sqlcipher);
    EncryptionChange()->setEnabled(file && keyed);
    DatabaseAttachments()->setEnabled(local);
    DatabaseLoadSQLiteExtension()->setEnabled(local);
    DatabaseSettings()->setEnabled(true);
    // The shared bar's Encoding and Edit Table menus follow the front window, except while
    // it shows its SQL page: they then keep what the last rebuild made.
    if (shown != kPageSQL) {
        UpdateEncodingMenu();
        UpdateTablesMenu();
        const auto editTable = DatabaseEditTable();
        editTable->setEnabled(editTable->count() > 0);
        if (editTable->isEnabled())
            for (const auto& entry : editTable->children()) entry->setEnabled(true);
    }
    for (const auto& item : {GoToDesign(), GoToData(), GoToSQL(), GoToVerify(), GoToAnalyze(), GoToChart(), GoToLog()})
        item->setEnabled(true);
}

// Fits the page editors to the window: while the size is dragged only the shown page's
// (Design to Chart), once it settles all seven.
void WDatabase::PerformWindowUpdates(bool live) {
    auto fit = [](FormattedText* editor) {
        if (editor) editor->updateFull();
    };
    if (live) {
        const int shown = shownPage();
        if (shown >= kPageDesign && shown <= kPageChart) fit(page(shown).Editor());
        return;
    }
    for (int i = 0; i < kPageCount; ++i) fit(page(i).Editor());
}

// ---- this window's commands -------------------------------------------------------------

bool WDatabase::_FileClose_Action() {
    close();
    return true;
}

bool WDatabase::_FilePrint_Action() {
    MainWindowHooks::need(MainWindowHooks::instance().ShowPrintWindow, "ShowPrintWindow")(*this);
    return true;
}

bool WDatabase::_CellSizeDecrease_Action() {
    ChangeCellSize(-1);
    return true;
}

bool WDatabase::_CellSizeIncrease_Action() {
    ChangeCellSize(1);
    return true;
}

// The row height of the Data grid on the Data page, of the SQL grid elsewhere; never below
// kMinimumRowHeight (a beep instead), no upper limit. The slider stays where it is.
void WDatabase::ChangeCellSize(qint64 delta) {
    InfiniteListBox* grid = shownPage() == kPageData ? DataListBox() : SQLListBox();
    const qint64 height = grid->RowHeight() + delta;
    if (height < kMinimumRowHeight) {
        if (SystemBeep) SystemBeep();
        return;
    }
    grid->setRowHeight(height);
}

void WDatabase::StructModifiedCallback(int kind) {
    for (const auto& p : mPages) p->StructureChanged(kind);
    if (kind == 1) UpdateTablesMenu();
    UpdateAutoCompletionOptions(0);
}

// ---- the maintenance commands, run through their hook -----------------------------------

bool WDatabase::maintenance(const QString& item) {
    return MainWindowHooks::need(MainWindowHooks::instance().RunMaintenanceCommand, "RunMaintenanceCommand")(*this,
                                                                                                        item);
}

bool WDatabase::_DatabaseAttachments_Action() { return maintenance(QStringLiteral("DatabaseAttachments")); }
bool WDatabase::_DatabaseLoadSQLiteExtension_Action() { return maintenance(QStringLiteral("DatabaseLoadSQLiteExtension")); }
bool WDatabase::_DatabaseSettings_Action() { return maintenance(QStringLiteral("DatabaseSettings")); }
bool WDatabase::_DatabaseVacuum_Action() { return maintenance(QStringLiteral("DatabaseVacuum")); }
bool WDatabase::_EncryptionAdd_Action() { return maintenance(QStringLiteral("EncryptionAdd")); }
bool WDatabase::_EncryptionChange_Action() { return maintenance(QStringLiteral("EncryptionChange")); }
bool WDatabase::_EncryptionRemove_Action() { return maintenance(QStringLiteral("EncryptionRemove")); }
bool WDatabase::_FileDump_Action() { return maintenance(QStringLiteral("FileDump")); }
bool WDatabase::_FileImport_Action() { return maintenance(QStringLiteral("FileImport")); }
bool WDatabase::_FileImportSQL_Action() { return maintenance(QStringLiteral("FileImportSQL")); }

// ---- the Design page's commands ---------------------------------------------------------

DesignPage& WDatabase::designPage() const { return dynamic_cast<DesignPage&>(page(kPageDesign)); }

bool WDatabase::_DatabaseCreateIndex_Action() { return designPage().DatabaseCreate(3); }
bool WDatabase::_DatabaseCreateTable_Action() { return designPage().DatabaseCreate(1); }
bool WDatabase::_DatabaseCreateTrigger_Action() { return designPage().DatabaseCreate(4); }
bool WDatabase::_DatabaseCreateView_Action() { return designPage().DatabaseCreate(2); }
// Without a selected object in the schema tree there is nothing to alter (not handled).
bool WDatabase::_EditAlterTable_Action() { return designPage().EditAlterTable(); }

DataPage& WDatabase::dataPage() const { return dynamic_cast<DataPage&>(page(kPageData)); }

// An entry made for a table has the tag 1; the menu bar's placeholder has none.
bool WDatabase::_EditTableItem_Action(qint64 index) {
    const auto item = EditTableItem(index);
    if (!item || item->tag().toInt() != 1) return false;
    MainWindowHooks::need(MainWindowHooks::instance().RecordEditor, "RecordEditor");
    return dataPage().EditTableItem(TextOfCaption(item->caption()));
}
