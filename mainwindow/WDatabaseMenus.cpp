// The window's side of the menu bar: its 35 handlers, registered by item name; the enabling
// pass that fits the items to the window's state; the window updates on resizing; the
// commands of this window (Close, Print, Cell Size); the menus that follow the open database
// (Database > Encoding, the window's text encoding, and Database > Edit Table, its tables);
// and the Script menu's handlers, which hand over to MainWindowScripts.

#include <QApplication>
#include <QScopedValueRollback>

#include "app/menus/AppMenuBar.h"
#include "app/menus/AppMenuItems.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/sourcelist/SourceList.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/MainWindowScripts.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DBPage.h"
#include "mainwindow/pages/data/DataPage.h"
#include "mainwindow/pages/design/DesignPage.h"
#include "platform/db/SQLite3Database.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/MenuBar.h"
#include "schema/DatabaseExtensions.h"

namespace {

// The registration table, in registration order: a handler takes no argument, or the index
// of the chosen member for the numbered families.
struct Registration {
    const char* item;
    bool (WDatabase::*plain)();
    bool (WDatabase::*indexed)(qint64);
};

const Registration kRegistrations[] = {
    {"CellSizeDecrease", &WDatabase::CellSizeDecrease_Action, nullptr},
    {"CellSizeIncrease", &WDatabase::CellSizeIncrease_Action, nullptr},
    {"DatabaseAttachments", &WDatabase::DatabaseAttachments_Action, nullptr},
    {"DatabaseCreateIndex", &WDatabase::DatabaseCreateIndex_Action, nullptr},
    {"DatabaseCreateTable", &WDatabase::DatabaseCreateTable_Action, nullptr},
    {"DatabaseCreateTrigger", &WDatabase::DatabaseCreateTrigger_Action, nullptr},
    {"DatabaseCreateView", &WDatabase::DatabaseCreateView_Action, nullptr},
    {"DatabaseDetailedAnalyzer", &WDatabase::DatabaseDetailedAnalyzer_Action, nullptr},
    {"DatabaseLoadSQLiteExtension", &WDatabase::DatabaseLoadSQLiteExtension_Action, nullptr},
    {"DatabaseSettings", &WDatabase::DatabaseSettings_Action, nullptr},
    {"DatabaseVacuum", &WDatabase::DatabaseVacuum_Action, nullptr},
    {"EditAlterTable", &WDatabase::EditAlterTable_Action, nullptr},
    {"EditTableItem", nullptr, &WDatabase::EditTableItem_Action},
    {"EncodingItem", nullptr, &WDatabase::EncodingItem_Action},
    {"EncryptionAdd", &WDatabase::EncryptionAdd_Action, nullptr},
    {"EncryptionChange", &WDatabase::EncryptionChange_Action, nullptr},
    {"EncryptionRemove", &WDatabase::EncryptionRemove_Action, nullptr},
    {"FileClose", &WDatabase::FileClose_Action, nullptr},
    {"FileDump", &WDatabase::FileDump_Action, nullptr},
    {"FileExport", &WDatabase::FileExport_Action, nullptr},
    {"FileImport", &WDatabase::FileImport_Action, nullptr},
    {"FileImportSQL", &WDatabase::FileImportSQL_Action, nullptr},
    {"FilePrint", &WDatabase::FilePrint_Action, nullptr},
    {"GoToAnalyze", &WDatabase::GoToAnalyze_Action, nullptr},
    {"GoToChart", &WDatabase::GoToChart_Action, nullptr},
    {"GoToData", &WDatabase::GoToData_Action, nullptr},
    {"GoToDesign", &WDatabase::GoToDesign_Action, nullptr},
    {"GoToLog", &WDatabase::GoToLog_Action, nullptr},
    {"GoToSQL", &WDatabase::GoToSQL_Action, nullptr},
    {"GoToVerify", &WDatabase::GoToVerify_Action, nullptr},
    {"ScriptEditItem", nullptr, &WDatabase::ScriptEditItem_Action},
    {"ScriptItem", nullptr, &WDatabase::ScriptItem_Action},
    {"ScriptNew", &WDatabase::ScriptNew_Action, nullptr},
    {"WindowMinimize", &WDatabase::WindowMinimize_Action, nullptr},
    {"WindowZoom", &WDatabase::WindowZoom_Action, nullptr},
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

bool WDatabase::FileClose_Action() {
    close();
    return true;
}

bool WDatabase::FilePrint_Action() {
    MainWindowHooks::need(MainWindowHooks::instance().ShowPrintWindow, "ShowPrintWindow")(*this);
    return true;
}

bool WDatabase::CellSizeDecrease_Action() {
    ChangeCellSize(-1);
    return true;
}

bool WDatabase::CellSizeIncrease_Action() {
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
}

// ---- the maintenance commands, run through their hook -----------------------------------

bool WDatabase::maintenance(const QString& item) {
    return MainWindowHooks::need(MainWindowHooks::instance().RunMaintenanceCommand, "RunMaintenanceCommand")(*this,
                                                                                                        item);
}

bool WDatabase::DatabaseAttachments_Action() { return maintenance(QStringLiteral("DatabaseAttachments")); }
bool WDatabase::DatabaseLoadSQLiteExtension_Action() { return maintenance(QStringLiteral("DatabaseLoadSQLiteExtension")); }
bool WDatabase::DatabaseSettings_Action() { return maintenance(QStringLiteral("DatabaseSettings")); }
bool WDatabase::DatabaseVacuum_Action() { return maintenance(QStringLiteral("DatabaseVacuum")); }
bool WDatabase::EncryptionAdd_Action() { return maintenance(QStringLiteral("EncryptionAdd")); }
bool WDatabase::EncryptionChange_Action() { return maintenance(QStringLiteral("EncryptionChange")); }
bool WDatabase::EncryptionRemove_Action() { return maintenance(QStringLiteral("EncryptionRemove")); }
bool WDatabase::FileDump_Action() { return maintenance(QStringLiteral("FileDump")); }
bool WDatabase::FileImport_Action() { return maintenance(QStringLiteral("FileImport")); }
bool WDatabase::FileImportSQL_Action() { return maintenance(QStringLiteral("FileImportSQL")); }

// ---- the Design page's commands ---------------------------------------------------------

DesignPage& WDatabase::designPage() const { return dynamic_cast<DesignPage&>(page(kPageDesign)); }

bool WDatabase::DatabaseCreateIndex_Action() { return designPage().DatabaseCreate(3); }
bool WDatabase::DatabaseCreateTable_Action() { return designPage().DatabaseCreate(1); }
bool WDatabase::DatabaseCreateTrigger_Action() { return designPage().DatabaseCreate(4); }
bool WDatabase::DatabaseCreateView_Action() { return designPage().DatabaseCreate(2); }
// Without a selected object in the schema tree there is nothing to alter (not handled).
bool WDatabase::EditAlterTable_Action() { return designPage().EditAlterTable(); }

DataPage& WDatabase::dataPage() const { return dynamic_cast<DataPage&>(page(kPageData)); }

// An entry made for a table has the tag 1; the menu bar's placeholder has none.
bool WDatabase::EditTableItem_Action(qint64 index) {
    const auto item = EditTableItem(index);
    if (!item || item->tag().toInt() != 1) return false;
    MainWindowHooks::need(MainWindowHooks::instance().RecordEditor, "RecordEditor");
    return dataPage().EditTableItem(TextOfCaption(item->caption()));
}

// ---- Encoding ---------------------------------------------------------------------------

void WDatabase::UpdateEncodingMenu() {
    if (mCurrentEncoding.isNull()) return;
    const auto menu = DatabaseEncoding();
    for (int i = 0; i < menu->count(); ++i)
        if (const auto entry = menu->item(i)) entry->setChecked(entry->tag().toInt() == mCurrentEncoding.code());
}

bool WDatabase::EncodingItem_Action(qint64 index) {
    const auto entry = EncodingItem(index);
    mCurrentEncoding = TextEncoding::fromCode(entry->tag().toInt());
    UpdateEncodingMenu();
    return false;
}

// ---- Edit Table -------------------------------------------------------------------------

void WDatabase::UpdateTablesMenu() {
    const QScopedValueRollback<bool> quiet(mDisableTrace, true);
    const auto menu = DatabaseEditTable();
    for (int i = menu->count() - 1; i >= 0; --i) menu->remove(i);
    QStringList names;
    if (db) DatabaseExtensions::GetTables(*db, names);
    for (const QString& name : names) {
        const auto made = ::EditTableItem::create(menuBarModel());
        made->setCaption(CaptionOf(name));
        made->setTag(1);
        const auto copy = made->clone();
        made->close();
        menu->append(copy);
    }
}

// ---- Script -----------------------------------------------------------------------------

bool WDatabase::ScriptItem_Action(qint64 index) { return mScripts->run(index); }
bool WDatabase::ScriptEditItem_Action(qint64 index) { return mScripts->edit(index); }
bool WDatabase::ScriptNew_Action() { return mScripts->create(); }
