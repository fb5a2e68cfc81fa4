/*
 * Turns the typed statement into an EXPLAIN query, runs it and lets the grid pull the resulting
 * rows cell by cell. The button checks the text through AnalyzeSupport, PerformAnalyzeQuery
 * replaces mAnalyzeQuery, and the grid's callbacks then read that result. They share one cursor,
 * so a callback calls seek for its row before it reads a field. A click on an opcode takes the
 * same path and ends in the pop-over with its description.
 */
#include "mainwindow/pages/analyze/AnalyzePage.h"

#include <QCursor>
#include <QPushButton>

#include "app/dialogs/Dialogs.h"
#include "app/util/ElapsedText.h"
#include "controls/chrome/Splitter.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/popover/CellData.h"
#include "controls/popover/PopOverControl.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/opcodes/Opcode.h"
#include "mainwindow/pages/GridCells.h"
#include "mainwindow/pages/analyze/AnalyzeSupport.h"
#include "platform/Color.h"
#include "platform/EdgeLocks.h"
#include "platform/UiService.h"
#include "platform/db/Database.h"
#include "schema/DatabaseExtensions.h"

#include <QStackedWidget>

AnalyzePage::AnalyzePage(WDatabase& window) : DBPage(window, WDatabase::kPageAnalyze) {}

// Defined here because the header only forward-declares RecordSet, and deleting the result needs
// the complete type.
AnalyzePage::~AnalyzePage() = default;

void AnalyzePage::AttachHandlers() {
    QObject::connect(mWindow.AnalyzeButton(), &QPushButton::clicked, mWindow.AnalyzeButton(),
                     [this] { AnalyzeButton_Action(); });
    QObject::connect(mWindow.AnalyzeHistoryButton(), &QPushButton::clicked, mWindow.AnalyzeHistoryButton(),
                     [this] { AnalyzeHistoryButton_Action(); });
    mWindow.AnalyzeField()->TextChanged = [this](FormattedText&) { AnalyzeField_TextChanged(); };
    InfiniteListBox* grid = mWindow.AnalyzeListBox();
    grid->GetData = [this](qint64 row, qint64 column, qint64 type, QString& text, Color& colour, qint64& dx,
                           qint64& dy, QImage& picture) {
        return AnalyzeListBox_GetData(row, column, type, text, colour, dx, dy, picture);
    };
    grid->NumberAt = [this](qint64 row, qint64 column) {
        // The null check comes first because seek dereferences mAnalyzeQuery. Grid columns count
        // from 0 and IdxField from 1, hence the + 1 here and in the other callbacks.
        if (!mAnalyzeQuery || !seek(row)) return GridText::NumberKind::None;
        return GridCells::NumberKind(mAnalyzeQuery->rs->IdxField(int(column) + 1));
    };
    grid->GetRowID = [](qint64) { return QString(); };
    grid->GetTableName = [] { return QString(); };
    grid->CellClick = [this](qint64 row, qint64 column, qint64 type, const QString&, const QString&, bool byMouse,
                             bool) { AnalyzeListBox_CellClick(row, column, type, byMouse); };
    grid->Scrolled = [this](qint64 dx, qint64 dy) { AnalyzeListBox_Scrolled(dx, dy); };
    Splitter* splitter = mWindow.AnalyzeSplitter();
    // Moving the splitter changes the places of field, grid and splitter, so the locks of all
    // three are rebased on the new geometry. The field is then redrawn in full for its new size.
    splitter->Moved = [this](int) {
        EdgeLocks& locks = mWindow.locksOf(mWindow.DBPagePanel()->widget(index()));
        for (QWidget* w : {static_cast<QWidget*>(mWindow.AnalyzeField()), static_cast<QWidget*>(mWindow.AnalyzeListBox()),
                           static_cast<QWidget*>(mWindow.AnalyzeSplitter())})
            locks.rebase(w);
        mWindow.AnalyzeField()->updateFull();
    };
}

void AnalyzePage::Open() {
    FormattedText* field = mWindow.AnalyzeField();
    field->Mode = 2;  // soft wrap
    field->update(true, true);
    Splitter* splitter = mWindow.AnalyzeSplitter();
    splitter->Attach(mWindow.AnalyzeField(), false);
    splitter->Attach(mWindow.AnalyzeListBox(), false);
}

FormattedText* AnalyzePage::Editor() const { return mWindow.AnalyzeField(); }

void AnalyzePage::AnalyzeField_TextChanged() {
    // Every keystroke comes here: the field tells emptiness without making its whole text,
    // which is taken only when the statement runs.
    mWindow.AnalyzeButton()->setEnabled(!mWindow.AnalyzeField()->isEmpty());
}

void AnalyzePage::AnalyzeButton_Action() {
    // The editor's text has LF line ends already.
    const QString text = mWindow.AnalyzeField()->text().trimmed();
    if (text.isEmpty()) {
        if (mWindow.SystemBeep) mWindow.SystemBeep();
        return;
    }
    QString why;
    // "SELECT 1;" comes back as "EXPLAIN SELECT 1;", while "SELECT 1; SELECT 2" comes back empty
    // with the reason in why.
    const QString sql = AnalyzeSupport::ExplainText(text, &why);
    if (sql.isEmpty()) {
        mWindow.SetStatusMessage(why, WDatabase::kStatusWarning);
        return;
    }
    PerformAnalyzeQuery(sql);
}

// Singular and plural are chosen separately for rows and columns: 1 and 8 give "1 row and 8
// columns in ", and 0 takes the plural. The time arrives already formatted.
QString AnalyzePage::StatusText(qint64 rows, int columns, const QString& time) {
    return QString::number(rows) + (rows == 1 ? QStringLiteral(" row and ") : QStringLiteral(" rows and ")) +
           QString::number(columns) + (columns == 1 ? QStringLiteral(" column in ") : QStringLiteral(" columns in ")) +
           time + QStringLiteral(" seconds");
}

void AnalyzePage::PerformAnalyzeQuery(const QString& sql) {
    // The result goes before the grid is reloaded, so its callbacks find null rather than old
    // rows. Clearing first also means that a failed statement, or a window without a database,
    // leaves an empty grid.
    mAnalyzeQuery.reset();
    InfiniteListBox* grid = mWindow.AnalyzeListBox();
    grid->SetColumnsInfo(0, QString(), QString(), QString(), QString(), 100);
    grid->setRowCount(0);
    grid->ReloadData();
    if (!mWindow.db) return;
    Database& db = *mWindow.db;

    const qint64 start = ElapsedText::nowMicroseconds();
    auto rs = db.SQLSelect(sql);
    // The time is taken right after SQLSelect, so filling the grid is not part of it.
    const QString time = ElapsedText::seconds(ElapsedText::nowMicroseconds() - start);
    if (db.Error() || !rs) {
        Dialogs::ShowError(db.Error() ? db.ErrorMessage() : QStringLiteral("The statement gave no result."), sql,
                           &mWindow);
        return;
    }
    // The history keeps the statement as typed, without the prefix.
    const QString statement =
        sql.startsWith(QLatin1String("EXPLAIN "), Qt::CaseInsensitive) && !sql.mid(8).trimmed().isEmpty()
            ? sql.mid(8)
            : sql;
    // Reached only by a statement that ran without error. "EXPLAIN SELECT 1" is stored as "SELECT
    // 1"; the test wants a blank after the word, so a text with a line end there is stored whole.
    mWindow.HistoryAdd(statement);

    auto q = std::make_unique<AnalyzeQuery>();
    q->numColumns = rs->ColumnCount();
    q->numRecords = rs->RecordCount();
    QStringList names, types, widths;
    for (int c = 0; c < q->numColumns; ++c) {
        const QString name = rs->ColumnName(c);
        // The storage class decides the width entry below: 50 for a blob, 80 for a number, 0 for
        // the rest.
        const int kind = DatabaseExtensions::DatabaseIntTypeToSQLite(rs->ColumnType(c));
        if (name.toLower() == QLatin1String("rowid")) q->rowIDColumn = c + 1;
        names << name;
        types << QString::number(kind);
        widths << (kind == CellData::kTagBlob ? QStringLiteral("50")
                                              : kind == CellData::kTagNumeric ? QStringLiteral("80") : QStringLiteral("0"));
    }
    q->sql = sql;
    // Moved only after the loop above has read the columns through rs.
    q->rs = std::move(rs);
    // Copied out because q is null once it has moved into mAnalyzeQuery, and the grid and the
    // status line still need both counts.
    const qint64 records = q->numRecords;
    const int columns = q->numColumns;
    mAnalyzeQuery = std::move(q);
    // mAnalyzeQuery is in place by now, so any cell the grid asks for from here on can be
    // answered. Names are joined with character 3 instead of a comma, because a column name may
    // itself contain a comma.
    grid->SetColumnsInfo(columns, widths.join(u','), names.join(QChar(3)), QString(), types.join(u','), 100);
    grid->setRowCount(records);
    grid->ReloadData();
    mWindow.SetStatusMessage(StatusText(records, columns, time), WDatabase::kStatusMessage);
}

// Puts the shared result on a grid row. The caller must have checked that mAnalyzeQuery is not
// null. Reading several cells of one row moves the cursor once, since currentSeek remembers the
// row; its start value of -1 makes row 0 seek too. GoToRow counts from 1, so grid row 0 is asked
// for as 1.
bool AnalyzePage::seek(qint64 row) {
    AnalyzeQuery& q = *mAnalyzeQuery;
    if (row == q.currentSeek) return true;
    if (mWindow.db && q.rs && mWindow.db->GoToRow(q.rs.get(), row + 1)) {
        q.currentSeek = row;
        return true;
    }
    mWindow.SetStatusMessage(QStringLiteral("Unable to seek to current row."), WDatabase::kStatusWarning);
    return false;
}

bool AnalyzePage::AnalyzeListBox_GetData(qint64 row, qint64 column, qint64 type, QString& text, Color& colour,
                                         qint64&, qint64& dy, QImage& picture) {
    // False tells the grid there is no cell to show, either because no result is held or because
    // the row could not be reached.
    if (!mAnalyzeQuery || !seek(row)) return false;
    // As the SQL page's result grid shows a statement's rows: whole, by storage class.
    return GridCells::Show(mAnalyzeQuery->rs->IdxField(int(column) + 1), type, mWindow.mCurrentEncoding, -1, text,
                           colour, dy, picture);
}

void AnalyzePage::AnalyzeListBox_CellClick(qint64 row, qint64 column, qint64 type, bool byMouse) {
    // Only the opcode column reacts. The column is tested first, so a click elsewhere neither
    // seeks nor changes the status line.
    if (column != 1 || !mAnalyzeQuery || !seek(row)) return;
    const DatabaseField value = mAnalyzeQuery->rs->IdxField(int(column) + 1);
    // NULL and blob values become an empty opcode, which the pop-over shows as "N/A" without
    // asking Opcode::Desc.
    const QString opcode = value.IsNull() || type == CellData::kTagBlob ? QString() : value.StringValue();
    InfiniteListBox* grid = mWindow.AnalyzeListBox();
    PopOverControl* pop = mWindow.EditCellPopControl();
    // Grid place and click point must be in the coordinates of one widget: the pop-over's parent,
    // or the window when it has none.
    QWidget* frame = pop->parentWidget() ? pop->parentWidget() : &mWindow;
    const QPoint gridPlace = grid->mapTo(frame, QPoint(0, 0));

    auto d = std::make_shared<CellData>();
    d->row = row;
    d->column = column;
    d->listBoxTag = CellData::kAnalyzeGrid;
    d->listBoxLeft = gridPlace.x();
    d->listBoxTop = gridPlace.y();
    d->listBoxWidth = grid->width();
    d->listBoxHeight = grid->height();
    d->listBoxHeaderSize = grid->HeaderHeight();
    d->w = &mWindow;
    d->tag = CellData::kTagReadOnly;
    d->userData = opcode;
    d->currentValue = opcode.isEmpty() ? QStringLiteral("N/A") : Opcode::Desc(opcode);
    d->hideCancelButton = true;

    QPoint at;
    if (byMouse) {
        at = frame->mapFromGlobal(QCursor::pos());
    } else {
        // Without a mouse the pop-over opens at the cell. The horizontal scroll is taken off x: a
        // grid at 20, a cell at 300 and a scroll of 50 give 270.
        qint64 x = 0, y = 0;
        grid->CellCoordinates(row, column, x, y);
        at = QPoint(int(gridPlace.x() + x - grid->HScrollBarValue()), int(gridPlace.y() + y));
    }
    // Set before the pop-over opens and cleared by its callback, because AnalyzeListBox_Scrolled
    // moves the pop-over only while this is true. The callback captures the grid, not the page.
    grid->PopOverControlVisible = true;
    pop->ShowPopOverAtMouseClick(
        d, at.x(), at.y(), [grid](const CellDataPtr&) { grid->PopOverControlVisible = false; }, nullptr, nullptr);
}

void AnalyzePage::AnalyzeListBox_Scrolled(qint64 dx, qint64 dy) {
    InfiniteListBox* grid = mWindow.AnalyzeListBox();
    if (grid->PopOverControlVisible)
        mWindow.EditCellPopControl()->ScrollPopOver(int(dx), int(dy * grid->RowHeight()));
}

void AnalyzePage::AnalyzeHistoryButton_Action() {
    // The SQL page's history, with the saved SQL after it.
    const std::optional<QString> chosen = mWindow.ChooseFromHistory(mWindow.AnalyzeHistoryButton());
    // No choice leaves the field and its text as they were.
    if (!chosen) return;
    mWindow.AnalyzeField()->setText(*chosen);
    // Called directly so that the Analyze button matches the recalled text whether or not setText
    // reports a change.
    AnalyzeField_TextChanged();
    mWindow.AnalyzeField()->setFocus();
}
