// The Data grid's set-up and its cells: the red NULL, the BLOB icon, and text cut at 512
// characters (Utils::kShownCellCharacters) in the window's encoding.

#include "mainwindow/pages/data/DataPage.h"

#include <QImage>

#include "app/prefs/Pref.h"
#include "app/util/SqlTextHelpers.h"
#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ActionBarButton.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DisplayReads.h"
#include "mainwindow/pages/GridCells.h"
#include "mainwindow/pages/data/DataIcons.h"
#include "platform/Color.h"
#include "platform/db/Database.h"
#include "platform/db/ReadBudget.h"

void DataPage::DataListBox_Open() {
    InfiniteListBox* grid = mWindow.DataListBox();
    grid->Sortable = true;
    grid->ColumnsResizable = true;
    grid->VerticalSeparators = false;
    grid->setRowHeight(20);
    grid->PopOverEnabled = Pref::Get(QStringLiteral("ENABLE_INLINE_EDIT")).toString() == QLatin1String("1");
    ActionBar* bar = mWindow.DataActionBar();
    if (bar->customButtons.size() > 1) {
        ActionBarButton& manage = *bar->customButtons[1];
        manage.setIcon(grid->PopOverEnabled ? DataIcons::PopoverActive() : DataIcons::PopoverInactive());
        manage.iconDisabled =
            grid->PopOverEnabled ? DataIcons::PopoverActive_Disabled() : DataIcons::PopoverInactive_Disabled();
        bar->update();
    }
    mWindow.SetStatusMessage(grid->PopOverEnabled ? QStringLiteral("In-place cell editing on")
                                                  : QStringLiteral("In-place cell editing off"),
                             WDatabase::kStatusMessage);
}

bool DataPage::DataListBox_GetData(qint64 row, qint64 column, qint64 type, QString& text, Color& colour, qint64&,
                                   qint64& dy, QImage& picture) {
    if (!mDataQuery || !mWindow.db) return false;
    DataQuery& q = *mDataQuery;
    const qint64 seekBefore = q.currentSeek;
    // While long work holds the connection, only rows already held are painted.
    const bool heldOnly = mBusy || mWindow.db->StatementRunning();
    std::optional<DatabaseField> field;
    {
        // The row's own select is the grid's business, not the user's: it stays out of the log.
        TracePause pause(mWindow);
        const ReadBudget budget(mWindow.db.get());
        field = QueryRows::dataCell(*mWindow.db, q, row, column, heldOnly);
    }
    if (!heldOnly) askForRowsNear(row);
    if (!field) {
        // Held only, or not read yet: painted again once it is.
        if (heldOnly || row >= q.numRecords) return false;
        if (q.currentSeek != row) {
            if (seekBefore != row)
                mWindow.SetStatusMessage(QStringLiteral("GoToRow failed"), WDatabase::kStatusError);
            return false;
        }
        // The row was reached but holds no such value (deleted meanwhile): NULL.
    }
    // The rowid column of a table read row by row shows its text as it is.
    if (field && !field->IsNull() && type != CellData::kTagBlob && column == 0 && q.hasRowIDColumn && !q.isComplete) {
        text = field->StringValue();
        return false;
    }
    return GridCells::Show(field, type, mWindow.mCurrentEncoding, Utils::kShownCellCharacters, text, colour, dy, picture);
}
