// The data action bar under the grid: a new row and the selected row in the record editor,
// removing the selected rows, inline editing on and off, and exporting the rows shown.

#include "mainwindow/pages/data/DataPage.h"

#include "app/dialogs/Dialogs.h"
#include "app/prefs/Pref.h"
#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ActionBarButton.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/controls/StatementProgress.h"
#include "mainwindow/pages/DisplayReads.h"
#include "mainwindow/pages/data/DataBusy.h"
#include "mainwindow/pages/data/DataIcons.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/SQLite3Database.h"
#include "schema/DatabaseExtensions.h"

namespace {

constexpr int kInterrupted = 9;  // the engine's code of an interrupted statement

// The identifier set here is what DataActionBar_CustomButtonPressed compares against, so both
// places must spell it alike. A button starts disabled; DataListBox_CellClick enables the first
// one once a row is clicked.
std::shared_ptr<ActionBarButton> customButton(const char* identifier, const QPixmap& icon, const QPixmap& disabled,
                                              const char* tooltip) {
    auto button = std::make_shared<ActionBarButton>(QString::fromLatin1(identifier), icon);
    button->iconDisabled = disabled;
    button->setTooltip(QString::fromLatin1(tooltip));
    button->enabled = false;
    return button;
}

// Deletes the rows of keys as one change (ChangeScope: a transaction of its own, or a
// savepoint in the user's open transaction), each DELETE with its key bound; stops at the
// first failure or a cancel, and then undoes everything it removed.
struct Removal {
    // Can be set together with failure, when the cancel interrupted a running DELETE; a reader has
    // to test this one first.
    bool cancelled = false;
    QString failure;  // the engine's message
    // Stays 0 unless the whole change was committed.
    qsizetype removed = 0;
    bool transactionEnded = false;  // the engine ended the user's transaction on the failure
};

// A local connection compiles the statement once and binds it anew for each key; without one,
// SQLExecute runs the text per key. Either way the same statement serves all keys, so each key
// must have as many values, in the same order, as the condition it was built with.
Removal removeRows(Database& db, const QString& statement, const std::vector<CellWriteBack::RowKey>& keys,
                   StatementProgress& progress) {
    Removal out;
    ChangeScope change(db, keys.size() == 1 ? QStringLiteral("The removal of 1 row")
                                            : QStringLiteral("The removal of %1 rows").arg(keys.size()));
    if (!change.Begin()) {
        out.failure = change.error();
        return out;
    }
    SQLiteConnection* sqlite = db.Local();
    std::unique_ptr<SQLite3VM> vm = sqlite ? sqlite->Compile(statement) : nullptr;
    // A failure set here keeps the loop from starting and leads straight to the rollback below.
    if (sqlite && !vm) out.failure = db.ErrorMessage();
    for (std::size_t i = 0; i < keys.size() && out.failure.isEmpty(); ++i) {
        // Looked at before each row, so a cancel between two rows ends the loop with no failure
        // text.
        if (progress.Poll()) {
            out.cancelled = true;
            break;
        }
        const CellWriteBack::RowKey& key = keys[i];
        if (vm) {
            // A statement that has been stepped must be reset before it takes new values.
            // Parameters count from 1, so key.values[0] goes to parameter 1. The first bind that
            // fails skips the rest and the step.
            bool bound = vm->Reset();
            for (std::size_t k = 0; k < key.values.size(); ++k) bound = bound && vm->Bind(int(k + 1), key.values[k]);
            const int rc = bound ? vm->VMStep() : vm->ErrorCode();
            // A DELETE of this form yields no rows, so kDone is the one result that means success.
            if (rc != SQLite3VM::kDone) {
                // An interrupt counts as a cancel only if the progress was cancelled; otherwise it
                // is reported as a failure like other errors.
                out.cancelled = rc == kInterrupted && progress.cancelled();
                out.failure = vm->ErrorMessage().isEmpty() ? db.ErrorMessage() : vm->ErrorMessage();
            }
        } else {
            db.SQLExecute(statement, key.values);
            if (db.Error()) out.failure = db.ErrorMessage();
        }
        if (out.failure.isEmpty()) ++out.removed;
    }
    // Released before the change is closed, so that no statement of the removal is still open at
    // the commit or rollback.
    vm.reset();
    if (out.cancelled || !out.failure.isEmpty()) {
        change.Rollback();
        // The rollback brings the rows back: with 5 keys and the third failing, removed goes from
        // 2 to 0.
        out.removed = 0;
    } else if (!change.Commit()) {
        out.failure = change.error();
        out.removed = 0;
    }
    if (!out.failure.isEmpty()) out.failure = change.failureText(out.failure);
    // Asked last, after the commit or rollback has run.
    out.transactionEnded = change.userTransactionEnded();
    return out;
}

}  // namespace

// The callbacks hold a bare this, so the page must outlive every call the bar makes through them.
void DataPage::attachActions() {
    ActionBar* bar = mWindow.DataActionBar();
    bar->AddButtonPressed = [this] { DataActionBar_AddButtonPressed(); };
    bar->RemoveButtonPressed = [this] { DataActionBar_RemoveButtonPressed(); };
    bar->CustomButtonPressed = [this](const QString& identifier) { DataActionBar_CustomButtonPressed(identifier); };
    bar->Open = [this] { DataActionBar_Open(); };
}

void DataPage::DataActionBar_Open() {
    ActionBar* bar = mWindow.DataActionBar();
    bar->hasAddButton = bar->hasRemovebutton = true;
    // Added once, however often the bar opens. The order matters: other code reaches EditRecord as
    // customButtons[0] and ManagePopover as customButtons[1].
    if (bar->customButtons.empty()) {
        bar->AddButton(customButton("EditRecord", DataIcons::EditRecord(), DataIcons::EditRecord_Disabled(),
                                    "Edit row in a separate panel"));
        bar->AddButton(customButton("ManagePopover", DataIcons::PopoverActive(), DataIcons::PopoverActive_Disabled(),
                                    "Enable/Disable inline editing"));
        bar->AddButton(customButton("ExportRecordSet", DataIcons::ExportRecordSet(),
                                    DataIcons::ExportRecordSet_Disabled(), "Export RecordSet"));
    }
    bar->AddButtonHelp = QStringLiteral("Add a new row");
    bar->RemoveButtonHelp = QStringLiteral("Remove selected row");
    // The page opens it, and the bar again when it is first shown: what is shown stays.
    if (!mDataQuery) bar->AddButtonEnabled = bar->RemoveButtonEnabled = false;
    bar->update();
}

// A true result makes the callers read the grid again through ShowAgain. The rowid "0" asks for a
// new record.
bool DataPage::runRecordEditor(const QString& table, const QString& rowid) {
    return MainWindowHooks::need(MainWindowHooks::instance().RecordEditor, "RecordEditor")(mWindow, table, rowid);
}

void DataPage::DataActionBar_AddButtonPressed() {
    if (!mWindow.CheckHidePopOver()) return;
    if (!mDataQuery || mBusy) return;
    if (runRecordEditor(mDataQuery->Name, QStringLiteral("0"))) ShowAgain();
}

// The key is named for a single row only; for more, the text gives just the count. The three
// values go in with one arg call, so a table name that itself contains %1 is left as it is.
QString DataPage::RemoveQuestion(const QString& keyName, const QString& keyText, const QString& table, qsizetype count) {
    if (count == 1)
        return QStringLiteral("Are you sure you want to permanently remove the record with %1 %2 from table %3?")
            .arg(keyName, keyText, table);
    return QStringLiteral("Are you sure you want to permanently remove all %1 selected records?").arg(count);
}

void DataPage::DataActionBar_RemoveButtonPressed() {
    if (!mWindow.CheckHidePopOver()) return;
    if (!mDataQuery || mBusy || !mWindow.db) return;
    std::vector<CellWriteBack::RowKey> keys;
    for (qint64 row : mWindow.DataListBox()->selectedRows()) {
        if (row < 0) continue;
        // Rows without a valid key are dropped here, so the question counts the rows that will be
        // deleted, which can be fewer than those selected.
        CellWriteBack::RowKey key = rowKeyAt(row);
        if (key.isValid()) keys.push_back(std::move(key));
    }
    if (keys.empty()) return;
    const QString table = mDataQuery->Name;
    // Named as the row is found: a table whose own column is called rowid is read by _rowid_.
    const QString keyName = mDataQuery->hasRowIDColumn ? mDataQuery->rowIDName : QStringLiteral("key");
    const QString question = RemoveQuestion(keyName, QueryRows::keyText(keys.front()), table, qsizetype(keys.size()));
    if (!Dialogs::ShowYesNo(question,
                            QStringLiteral("This action cannot be undone, once these records have been removed; there "
                                           "is no way to get them back."),
                            &mWindow))
        return;

    // The condition comes from the first key and holds for the others because only the bound
    // values differ from row to row.
    const QString statement =
        QStringLiteral("DELETE FROM ") + DatabaseExtensions::SQLiteEscape(table) + QueryRows::keyCondition(keys.front()) + u';';
    // Declared outside the scope so that the busy mark, the trace pause and the progress have
    // ended before the messages and ShowAgain below.
    Removal outcome;
    {
        // While this is set, clicks and the other bar actions return early and the grid paints
        // only rows it already holds.
        DataBusy busy(mBusy);
        // One log line for the removal, not one per row.
        TracePause pause(mWindow);
        StatementProgress progress(&mWindow, mWindow.db.get(), QStringLiteral("Removing %1 rows...").arg(keys.size()));
        outcome = removeRows(*mWindow.db, statement, keys, progress);
    }
    // Tested before failure, since an interrupted DELETE sets both and would otherwise open an
    // error dialog. The grid is not read again, as its rows are unchanged.
    if (outcome.cancelled) {
        mWindow.SetStatusMessage(QStringLiteral("Removing the rows was cancelled: nothing was removed.") +
                                     (outcome.transactionEnded ? u' ' + ChangeScope::EndedByEngineText() : QString()),
                                 WDatabase::kStatusWarning);
        return;
    }
    if (!outcome.failure.isEmpty()) {
        mWindow.AddLog(statement + QStringLiteral(" failed; nothing was removed."));
        Dialogs::ShowError(outcome.failure, statement, &mWindow);
    } else {
        mWindow.AddLog(statement + QStringLiteral(" removed %1 rows.").arg(outcome.removed));
    }
    // Also reached after a failure, so the grid shows what the table holds now.
    ShowAgain();
}

void DataPage::DataActionBar_CustomButtonPressed(const QString& identifier) {
    if (!mWindow.CheckHidePopOver()) return;
    if (mBusy) return;
    InfiniteListBox* grid = mWindow.DataListBox();
    if (identifier == QLatin1String("ExportRecordSet")) {
        if (!mDataQuery) return;
        // The export gets the query text and its parameters, not the rows the grid has read so
        // far.
        MainWindowHooks::need(MainWindowHooks::instance().ShowExport, "ShowExport")(mWindow, mDataQuery->Name, mDataQuery->wholeSql,
                                                                       mDataQuery->params, {});
    } else if (identifier == QLatin1String("EditRecord")) {
        if (!mDataQuery) return;
        const qint64 row = grid->SelectedRow();
        if (row < 0) return;
        const CellWriteBack::RowKey key = rowKeyAt(row);
        if (!key.isValid()) return;
        // The record editor finds its row by rowid, so a row known only by its key columns is
        // turned away with a message.
        if (!mDataQuery->hasRowIDColumn) {
            mWindow.SetStatusMessage(
                QStringLiteral("Edit Record: %1 has no rowid; edit its rows in the grid.").arg(mDataQuery->Name),
                WDatabase::kStatusWarning);
            return;
        }
        if (runRecordEditor(mDataQuery->Name, QueryRows::keyText(key))) ShowAgain();
    } else if (identifier == QLatin1String("ManagePopover")) {
        // Needs no open table. When on, a click on a cell opens the cell editor; when off, a
        // double click opens the record editor instead.
        grid->PopOverEnabled = !grid->PopOverEnabled;
        const bool on = grid->PopOverEnabled;
        ActionBar* bar = mWindow.DataActionBar();
        if (bar->customButtons.size() > 1) {
            bar->customButtons[1]->setIcon(on ? DataIcons::PopoverActive() : DataIcons::PopoverInactive());
            bar->customButtons[1]->iconDisabled =
                on ? DataIcons::PopoverActive_Disabled() : DataIcons::PopoverInactive_Disabled();
            bar->update();
        }
        // DataListBox_Open reads this back and takes only "1" as on.
        Pref::Set(QStringLiteral("ENABLE_INLINE_EDIT"), on ? QStringLiteral("1") : QStringLiteral("0"));
        mWindow.SetStatusMessage(on ? QStringLiteral("In-place cell editing on") : QStringLiteral("In-place cell editing off"),
                                 WDatabase::kStatusMessage);
    }
}
