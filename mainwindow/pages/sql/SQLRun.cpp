// Running the SQL page's text: classifying it, running it under a progress window that
// Escape interrupts, recording it in the history, then showing the result or reporting
// each statement in the status line.

#include "mainwindow/pages/sql/SQLPage.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QPushButton>
#include <set>

#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WProgress.h"
#include "app/util/SqlTextHelpers.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "mainwindow/Durations.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/controls/StatementProgress.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SqlStatements.h"
#include "schema/DatabaseExtensions.h"

namespace {
constexpr qsizetype kPlanPrefixLength = 19;  // "EXPLAIN QUERY PLAN "

bool has(const QString& text, const char* word) { return text.contains(QLatin1String(word), Qt::CaseInsensitive); }
}  // namespace

bool SQLPage::IsQuery(const QString& text, bool* returning) {
    if (returning) *returning = false;
    const QString first = SqlStatements::FirstWord(text);
    if (has(first, "SELECT") || has(first, "WITH") || has(first, "SHOW") || has(first, "EXPLAIN")) return true;
    if (has(first, "PRAGMA")) return !text.contains(u'=');
    if (has(text, " RETURNING ") || text.endsWith(QLatin1String(" RETURNING"), Qt::CaseInsensitive) ||
        text.contains(QRegularExpression(QStringLiteral("\\sRETURNING\\s"), QRegularExpression::CaseInsensitiveOption))) {
        if (returning) *returning = true;
        return true;
    }
    return false;
}

QString SQLPage::ResultStatus(qint64 rows, qint64 columns, const QString& time) {
    return QString::number(rows) + (rows == 1 ? QStringLiteral(" row and ") : QStringLiteral(" rows and ")) +
           QString::number(columns) + (columns == 1 ? QStringLiteral(" column in ") : QStringLiteral(" columns in ")) +
           time;
}

void SQLPage::clearResult() {
    mSQLQuery.reset();
    mEdited.clear();
    mKey.reset();
    InfiniteListBox* grid = mWindow.SQLListBox();
    grid->SetColumnsInfo(0, QString(), QString(), QString(), QString(), 100);
    grid->setRowCount(0);
    grid->ReloadData();
}

void SQLPage::PerformSQLQuery(const QString& sql, qint64 kind) {
    Database* db = mWindow.db.get();
    const bool nimbra = dynamic_cast<NimbraServer*>(db) != nullptr;
    if (mRunning) return;  // the running statement's record set stays untouched
    clearResult();
    if (sql.isEmpty() || !db) return;

    bool returning = false;
    bool query = IsQuery(sql, &returning);
    std::unique_ptr<RecordSet> rs;
    QString failure;
    qint64 micros = 0;
    bool cancelled = false;
    mRunning = true;
    {
        QPointer<WProgress> serverWindow;
        if (nimbra && query) {
            serverWindow = new WProgress(QStringLiteral("Performing Nimbra query..."), true, &mWindow);
            serverWindow->ShowWithin(&mWindow);
        }
        StatementProgress progress(&mWindow, db, QStringLiteral("Running SQL..."), kProgressDelayMilliseconds);
        QElapsedTimer clock;
        clock.start();
        if (query) {
            rs = db->SQLSelect(sql);
            // Read to its end: the rows are counted and the statement is released, so no
            // read transaction stays open behind the grid.
            if (rs && !db->Error()) rs->RecordCount();
        } else {
            db->SQLExecute(sql);
        }
        micros = clock.nsecsElapsed() / 1000;
        cancelled = progress.cancelled();
        if (db->Error()) failure = db->ErrorMessage();
        else if (rs && rs->Error()) failure = rs->ErrorMessage();
        if (serverWindow) {
            serverWindow->close();
            serverWindow->deleteLater();
        }
    }
    mRunning = false;
    if (returning && !rs && failure.isEmpty()) query = false;
    if (failure.isEmpty() && query && !rs) failure = QStringLiteral("The query gave no result.");
    if (cancelled && failure.isEmpty()) failure = QStringLiteral("interrupted");
    if (!failure.isEmpty()) {
        rs.reset();
        // A failed run leaves no transaction of its own open.
        if (auto* sqlite = dynamic_cast<SQLiteConnection*>(db); sqlite && sqlite->InTransaction()) sqlite->Rollback();
        Dialogs::ShowError(failure, sql, &mWindow);
        return;
    }

    mWindow.HistoryAdd(kind == QueryRows::kRunAsPlan ? sql.mid(kPlanPrefixLength) : sql);
    const QString time = Durations::SecondsText(micros);
    if (!query) {
        reportStatements(sql, time);
        return;
    }

    auto q = std::make_unique<SQLQuery>();
    q->currentSeek = -1;
    q->numColumns = rs->FieldCount();
    q->numRecords = rs->RecordCount();
    q->rowIDColumn = -1;
    q->tableName = db->TableName(rs.get());
    if (!q->tableName.isEmpty()) {
        const bool traced = mWindow.mDisableTrace;
        mWindow.mDisableTrace = true;
        qint64 type = 0;
        q->rowIDName = DatabaseExtensions::GetTablePriKeyNameAndType(*db, q->tableName, type);
        mWindow.mDisableTrace = traced;
    }
    const QueryRows::ColumnLists lists = QueryRows::resultColumns(*rs);
    q->sql = sql;
    q->type = kind;
    q->rs = std::move(rs);
    QueryRows::findRowIDColumn(*q);
    mSQLQuery = std::move(q);

    InfiniteListBox* grid = mWindow.SQLListBox();
    grid->SetColumnsInfo(lists.count, lists.widths, lists.names, QString(), lists.tags, 100);
    grid->setRowCount(mSQLQuery->numRecords);
    grid->ReloadData();
    mWindow.SetStatusMessage(ResultStatus(mSQLQuery->numRecords, mSQLQuery->numColumns, time), WDatabase::kStatusMessage);
    mWindow.SQLExportButton()->setEnabled(true);
}

void SQLPage::reportStatements(const QString& sql, const QString& time) {
    Database* db = mWindow.db.get();
    const bool traced = mWindow.mDisableTrace;
    mWindow.mDisableTrace = true;
    const qint64 changes = DatabaseExtensions::Changes(*db);
    mWindow.mDisableTrace = traced;
    if (dynamic_cast<NimbraServer*>(db)) db->Commit();
    std::set<int> rebuilt;
    for (QString part : SqlStatements::Split(sql)) {
        // Reported as the text between two ";": without its own.
        if (part.endsWith(u';')) part = part.chopped(1).trimmed();
        const QString first = SqlStatements::FirstWord(part);
        const bool create = has(part, "CREATE");
        const bool drop = has(part, "DROP");
        if (!create && !drop && (has(first, "BEGIN") || has(first, "COMMIT") || has(first, "ROLLBACK"))) {
            mWindow.SetStatusMessage(has(first, "BEGIN") ? QStringLiteral("Transaction started")
                                                         : first + QStringLiteral(" done"),
                                     WDatabase::kStatusMessage);
            continue;
        }
        if (create || drop) {
            const int objectKind = Utils::TypeFromCreateDropSQL(part);
            if (objectKind == 0) continue;
            mWindow.SetStatusMessage(Utils::NameFromCreateDropSQL(part) +
                                         (drop ? QStringLiteral(" successfully dropped in ")
                                               : QStringLiteral(" successfully created in ")) +
                                         time,
                                     WDatabase::kStatusMessage);
            if (rebuilt.insert(objectKind).second) mWindow.StructModifiedCallback(objectKind);
            continue;
        }
        mWindow.SetStatusMessage(QString::number(changes) + QStringLiteral(" affected row(s) (Time: ") + time +
                                     QStringLiteral(" )"),
                                 WDatabase::kStatusMessage);
    }
}
