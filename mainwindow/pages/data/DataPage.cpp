// The Data page's life, its tree, and showing an object: selection, no selection, sorting
// by a header click, and the Database > Edit Table items.

#include "mainwindow/pages/data/DataPage.h"

#include <QStackedWidget>
#include <QTableWidget>

#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WProgress.h"
#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ActionBarButton.h"
#include "controls/chrome/HeaderBar.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "controls/sourcelist/SourceList.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/Durations.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DisplayReads.h"
#include "mainwindow/pages/data/DataBusy.h"
#include "mainwindow/schematree/SchemaSections.h"
#include "platform/KeyState.h"
#include "platform/db/Database.h"
#include "schema/DatabaseExtensions.h"

DataPage::DataPage(WDatabase& window) : DBPage(window, WDatabase::kPageData) {}
// The timer may never have been made or may already be gone; deleting a null pointer does nothing.
DataPage::~DataPage() { delete mFillTimer.data(); }

// Only installs callbacks and reads nothing. It has to run before Open(), because the tree's
// open() there raises the Open callback that attachTree() sets, and that callback builds the
// sections.
void DataPage::AttachHandlers() {
    attachTree();
    attachFilters();
    attachActions();
    attachEditing();
    attachLayout();
}

// The controls' Open events in the window's order: the action bar's before the grid's.
void DataPage::Open() {
    mWindow.DataSourceListbox()->open();  // raises its Open once, unless its first show did
    DataFiltersActionBar_Open();
    DataActionBar_Open();
    DataListBox_Open();
    DataSplitter_Open();
}

FormattedText* DataPage::Editor() const { return mWindow.DataSQL(); }

// The tree's sections follow structure changes with the Design tree's (DesignTree.cpp);
// a shown object whose item went is cleared through the tree's NoSelection.
void DataPage::StructureChanged(int) {}

QTableWidget* DataPage::filterList() const { return mWindow.DataFiltersListbox(); }

void DataPage::attachTree() {
    SourceList* tree = mWindow.DataSourceListbox();
    tree->ClickedButtonTriggerASelectedItem = true;
    tree->Open = [this] { DataSourceListbox_Open(); };
    tree->SelectedItem = [this](const SourceListItemPtr& item) { DataSourceListbox_SelectedItem(item); };
    tree->NoSelection = [this] { DataSourceListbox_NoSelection(); };
}

// ---- the tree -----------------------------------------------------------------------------

void DataPage::DataSourceListbox_Open() { SetUpDataSourceListBox(); }

// Without a database each section is still appended, with an empty list of entries. The setup
// phase brackets both the filling and the folding, so a new step that changes the tree belongs
// between the two SetSetupPhase calls.
void DataPage::SetUpDataSourceListBox() {
    SourceList* tree = mWindow.DataSourceListbox();
    Database* db = mWindow.db.get();
    // Held until the function returns, so it covers the schema reads of all three sections.
    const TracePause pause(mWindow);
    tree->SetSetupPhase(true);
    // The order here is the order in which the sections are appended: kind 9, the system tables,
    // goes between the other two.
    for (int kind : {1, 9, 2}) {
        const std::vector<SchemaSections::Entry> entries =
            db ? SchemaSections::Entries(*db, kind) : std::vector<SchemaSections::Entry>{};
        SchemaSections::Append(*tree, SchemaSections::SectionName(kind), entries);
    }
    // These two start folded; a section that GetSection does not find is skipped.
    for (const char* name : {"SYSTEM", "VIEWS"})
        if (const SourceListItemPtr section = tree->GetSection(QString::fromLatin1(name))) section->setExpanded(false);
    tree->SetSetupPhase(false);
}

// Section headings show nothing. An item is shown from scratch: no sort order, and reset true so
// that columns, header and buttons are rebuilt for it.
void DataPage::DataSourceListbox_SelectedItem(const SourceListItemPtr& item) {
    if (!item || item->Section) return;
    if (!mWindow.CheckHidePopOver()) return;
    SelectDataSourceListBox(item->Name, item->Tag.toLongLong(), QString(), true);
}

// Ignored while a query runs, since SelectDataSourceListBox is then still at work and will settle
// the panel itself. The fill is stopped before the query it reads for is released.
void DataPage::DataSourceListbox_NoSelection() {
    if (mBusy) return;
    stopFill();
    mDataQuery.reset();
    clearPanel();
    mWindow.SetStatusMessage(QString(), WDatabase::kStatusMessage);
}

// Empties the controls only; mDataQuery is the caller's to drop first, as
// DataSourceListbox_NoSelection does.
void DataPage::clearPanel() {
    InfiniteListBox* grid = mWindow.DataListBox();
    grid->SetColumnsInfo(0, QString(), QString(), QString(), QString(), 100);
    grid->setRowCount(0);
    grid->ReloadData();
    mWindow.DataSQL()->setText(QString());
    filterList()->setRowCount(0);
    ActionBar* filters = mWindow.DataFiltersActionBar();
    filters->AddButtonEnabled = filters->RemoveButtonEnabled = false;
    filters->update();
    ActionBar* bar = mWindow.DataActionBar();
    bar->AddButtonEnabled = bar->RemoveButtonEnabled = false;
    for (const auto& button : bar->customButtons) button->enabled = false;
    bar->update();
    HeaderBar* header = mWindow.DataHeader();
    header->Title = QStringLiteral("FILTERS");
    header->update();
}

// ---- showing an object ----------------------------------------------------------------------

bool DataPage::SelectDataSourceListBox(const QString& name, qint64 kind, const QString& orderBy, bool reset,
                                       qint64 rows) {
    // Refuses to start a second display inside a running one. The result is true once the object
    // is shown, even if rows are still being read; busy, cancelled and failed displays give false.
    if (mBusy || (mWindow.db && mWindow.db->StatementRunning())) return false;
    bool cancelled = false;
    QString error;
    // Kept apart from mDataQuery until the outcome is known, so the rows on show survive a
    // cancelled query.
    std::unique_ptr<DataQuery> query;
    {
        // This block sets how long the page counts as busy: at its end the progress window goes
        // first, then the busy guard, before the panel is touched.
        DataBusy busy(mBusy);
        // A server gives no progress call back: its window shows while the query runs.
        std::unique_ptr<WProgress> serverProgress;
        if (mWindow.db && mWindow.db->IsServer()) {
            serverProgress = std::make_unique<WProgress>(QStringLiteral("Performing Nimbra query..."), true);
            serverProgress->ShowWithin(&mWindow);
        }
        // A caller may ask for more rows than kFirstRows, never for fewer.
        query = PerformDataQuery(name, kind, orderBy, &cancelled, &error, std::max(rows, QueryRows::kFirstRows));
    }
    // A cancelled display leaves the panel as it was.
    if (cancelled) {
        mWindow.SetStatusMessage(QStringLiteral("Showing %1 was cancelled.").arg(name), WDatabase::kStatusWarning);
        return false;
    }

    // Comes after the cancel check, so that a cancelled display does not stop the fill of the rows
    // still shown.
    stopFill();
    // The same rows in another order (a header click): their count, known already, stands
    // while the new order is read.
    const DataQuery* old = mDataQuery.get();
    // Both statements are cut at their first " ORDER BY ", so "SELECT * FROM t ORDER BY a ASC" and
    // the same with DESC both compare as "SELECT * FROM t". The old count is trusted only if that
    // read ran to its end without being stopped, capped or failing; otherwise numRecords is not
    // the total.
    const bool sameRows = old && query && old->Name == query->Name && old->Tag == query->Tag &&
                          old->SortBy != query->SortBy &&
                          old->runSql.section(QStringLiteral(" ORDER BY "), 0, 0).trimmed() ==
                              query->runSql.section(QStringLiteral(" ORDER BY "), 0, 0).trimmed() &&
                          old->params == query->params && QueryRows::readDone(*old) && !old->stopped &&
                          !old->capped && old->rs && !old->rs->Error() && old->fullSql.isEmpty();
    // With 5000 rows read in the old order, 5000 is expected of the new one; 0 means no count is
    // known. It must be taken before the reset below, which leaves old dangling.
    mExpectedRows = sameRows ? old->numRecords : 0;
    // If the new query failed, mDataQuery stays null from here, and ShowAgain() and sorting do
    // nothing until an object is shown.
    mDataQuery.reset();
    InfiniteListBox* grid = mWindow.DataListBox();
    // A sort passes false and keeps the grid's columns, the header's title and the state of the
    // buttons.
    if (reset) {
        grid->SetColumnsInfo(0, QString(), QString(), QString(), QString(), 100);
        grid->setRowCount(0);
        grid->ReloadData();
        mWindow.DataSQL()->setText(QString());
        ActionBar* filters = mWindow.DataFiltersActionBar();
        // A system table is never filtered: no filter can be added to one.
        filters->AddButtonEnabled = kind != 9;
        filters->RemoveButtonEnabled = false;
        filters->update();
        HeaderBar* header = mWindow.DataHeader();
        header->Title = QStringLiteral("FILTERS FOR ") + name;
        header->update();
        ActionBar* bar = mWindow.DataActionBar();
        bar->AddButtonEnabled = kind != QueryRows::kView;
        bar->RemoveButtonEnabled = false;
        // The first custom button starts disabled and the others enabled: three buttons give off,
        // on, on.
        for (std::size_t i = 0; i < bar->customButtons.size(); ++i) bar->customButtons[i]->enabled = i != 0;
        bar->update();
    }
    refillFilterList(name, kind);
    if (!query) {
        // The status line said the rows were being read: it says they were not.
        mWindow.SetStatusMessage(QStringLiteral("Showing %1 failed: %2").arg(name, error), WDatabase::kStatusError);
        Dialogs::ShowError(QStringLiteral("Query error."), error, &mWindow);
        return false;
    }
    // Set before the grid is given its row count and reloaded, and before the status is written,
    // as those steps work from mDataQuery.
    mDataQuery = std::move(query);
    if (reset)
        grid->SetColumnsInfo(mDataQuery->numColumns, mDataQuery->colWidths, mDataQuery->colNames, QString(),
                             mDataQuery->colTags, 100);
    // A finished read has its own count, so the expected one is dropped before shownRowCount() is
    // asked.
    if (QueryRows::readDone(*mDataQuery)) mExpectedRows = 0;
    grid->setRowCount(shownRowCount());
    grid->ReloadData();
    mWindow.DataSQL()->setText(mDataQuery->sql);
    // A finished read reports its totals at once; otherwise startFill() goes on with the remaining
    // rows.
    if (QueryRows::readDone(*mDataQuery)) showDisplayStatus();
    else startFill();
    return true;
}

// Needs a non-null mDataQuery and a read that is done or capped, since numRecords is shown as it
// stands.
void DataPage::showDisplayStatus() {
    const DataQuery& q = *mDataQuery;
    if (q.capped) {
        mWindow.SetStatusMessage(QStringLiteral("More than %1 rows and %2 columns in %3; more are read as you scroll on.")
                                     .arg(q.numRecords)
                                     .arg(q.numColumns)
                                     .arg(Durations::SecondsText(qint64(q.queryTime * 1'000'000.0 + 0.5))),
                                 WDatabase::kStatusMessage);
        return;
    }
    // Only a count of exactly 1 takes the singular, so an empty table reads "0 rows and 3 columns
    // in". The time is scaled by a million and rounded by adding a half: 0.0123456 becomes 12346.
    const QString text = QString::number(q.numRecords) +
                         (q.numRecords == 1 ? QStringLiteral(" row and ") : QStringLiteral(" rows and ")) +
                         QString::number(q.numColumns) +
                         (q.numColumns == 1 ? QStringLiteral(" column in ") : QStringLiteral(" columns in ")) +
                         Durations::SecondsText(qint64(q.queryTime * 1'000'000.0 + 0.5));
    mWindow.SetStatusMessage(text, WDatabase::kStatusMessage);
}

// Runs the query anew in the same sort order, for instance after a filter was changed. The three
// values are copied because SelectDataSourceListBox releases mDataQuery while it still uses its
// arguments.
void DataPage::ShowAgain() {
    if (!mDataQuery) return;
    const QString name = mDataQuery->Name;
    const qint64 kind = mDataQuery->Tag;
    const QString sort = mDataQuery->SortBy;
    SelectDataSourceListBox(name, kind, sort, true);
}

void DataPage::DataListBox_SortBy(const QString& column, bool ascending) {
    if (!mDataQuery || mBusy) return;
    if (!mWindow.CheckHidePopOver()) return;
    // Keep the capitals and the single spaces: SelectDataSourceListBox looks for exactly " ORDER
    // BY " when it decides whether two queries differ in their order alone.
    const QString sort = QStringLiteral(" ORDER BY ") + DatabaseExtensions::SQLiteEscapeColumn(column) +
                         (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    SelectDataSourceListBox(mDataQuery->Name, mDataQuery->Tag, sort, false);
}

// Returns true on every path, also when busy or when the editor reports no change, so the result
// does not tell whether a record was written.
bool DataPage::EditTableItem(const QString& table) {
    if (mBusy) return true;
    if (!runRecordEditor(table, QStringLiteral("-1"))) return true;
    // The rows are read again only if this page is in front and shows the very table that was
    // edited.
    if (mWindow.shownPage() == WDatabase::kPageData && mDataQuery && mDataQuery->Name == table) ShowAgain();
    return true;
}
