// Running the SQL page's text: classifying it, running its statements one by one under a
// progress window that Escape interrupts, recording it in the history, then showing the
// result or reporting each statement in the status line. A failure says which statements
// ran and whether their changes stand, and rolls back only a transaction the run began.

#include "mainwindow/pages/sql/SQLPage.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <set>

#include "app/core/KeyedAttach.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WProgress.h"
#include "app/util/SqlTextHelpers.h"
#include "mainwindow/LogMasking.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "mainwindow/Durations.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/controls/StatementProgress.h"
#include "mainwindow/pages/DisplayReads.h"
#include "platform/Clock.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SqlStatements.h"
#include "schema/DatabaseExtensions.h"

namespace {
constexpr qsizetype kPlanPrefixLength = 19;  // "EXPLAIN QUERY PLAN "

// text holds word (ASCII), letter case ignored, exactly as QString::contains with
// Qt::CaseInsensitive answers (the only other characters that fold to ASCII letters are the
// long s and the Kelvin sign), without its Unicode case tables: the report asks it twice of
// each statement of a script.
bool has(const QString& text, const char* word) {
    const auto fold = [](char16_t c) -> char16_t {
        if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
        if (c == u'\u017F') return u's';
        if (c == u'\u212A') return u'k';
        return c;
    };
    const qsizetype n = qsizetype(std::strlen(word));
    const QChar* s = text.constData();
    for (qsizetype i = 0; i + n <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < n && fold(s[i + k].unicode()) == fold(char16_t(word[k]))) ++k;
        if (k == n) return true;
    }
    return false;
}

// "statement 3" or "statements 1 to 4" (numbers from 1).
QString statements(qsizetype from, qsizetype to) {
    if (from == to) return QStringLiteral("statement %1").arg(from + 1);
    return QStringLiteral("statements %1 to %2").arg(from + 1).arg(to + 1);
}

QString capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

constexpr int kStatementInterrupted = 9;  // the engine's code of an interrupted statement

// Every row the connection has changed since it opened (triggers' rows included): what a
// run changed is the difference, however many statements it held.
qint64 changesOfConnection(Database& db, WDatabase& window) {
    if (SQLiteConnection* sqlite = db.Local()) return sqlite->TotalChanges();
    TracePause pause(window);
    const std::unique_ptr<RecordSet> rs = db.SQLSelect(QStringLiteral("SELECT total_changes();"));
    return rs && !db.Error() && !rs->AfterLastRow() ? rs->IdxField(1).IntegerValue() : 0;
}

// A statement as a short line for the error box.
QString shortly(const QString& statement) {
    constexpr qsizetype kMost = 60;
    QString line = statement.simplified();
    if (line.size() > kMost) line = line.left(kMost - 3) + QStringLiteral("...");
    return line;
}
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

QString SQLPage::StoppedStatus(const RunFailure& f, qsizetype count) {
    const QString where = f.cause == RunFailure::Cause::StoppedBefore ? QStringLiteral("before") : QStringLiteral("in");
    return QStringLiteral("Stopped by %1 %2 statement %3 of %4").arg(f.stoppedBy, where).arg(f.failedAt + 1).arg(count);
}

QString SQLPage::KeptText(RunFailure::After after, qint64 rows) {
    const QString count = QString::number(rows) + QStringLiteral(" affected row(s)");
    switch (after) {
    case RunFailure::After::StillOpen: return count + QStringLiteral(" in the open transaction, not committed yet");
    case RunFailure::After::RolledBackByRun:
    case RunFailure::After::RolledBackByEngine: return count + QStringLiteral(" kept, the transaction rolled back");
    case RunFailure::After::NoTransaction: break;
    }
    return count + QStringLiteral(" kept");
}

QString SQLPage::FailureReport(const RunFailure& f, const QStringList& texts) {
    const qsizetype n = texts.size();
    // The first statement of the run that belongs to the transaction open at the failure
    // (the failing statement itself when none was open).
    const qsizetype from = f.transactionFrom == RunFailure::kBegunEarlier    ? 0
                           : f.transactionFrom == RunFailure::kNoTransaction ? f.failedAt
                                                                             : f.transactionFrom;
    const auto are = [](qsizetype count) { return count == 1 ? QStringLiteral("is") : QStringLiteral("are"); };
    const auto were = [](qsizetype count) { return count == 1 ? QStringLiteral("was") : QStringLiteral("were"); };
    QStringList lines;
    const QString at = shortly(texts.value(f.failedAt));
    const QString by = f.stoppedBy.left(1).toUpper() + f.stoppedBy.mid(1);
    switch (f.cause) {
    case RunFailure::Cause::Failed:
        if (n > 1) lines << QStringLiteral("Statement %1 of %2 failed: %3").arg(f.failedAt + 1).arg(n).arg(at);
        break;
    case RunFailure::Cause::StoppedDuring:
        lines << (n > 1 ? QStringLiteral("%1 stopped statement %2 of %3, which was undone: %4").arg(by).arg(f.failedAt + 1).arg(n).arg(at)
                        : QStringLiteral("%1 stopped the statement, which was undone.").arg(by));
        break;
    case RunFailure::Cause::StoppedBefore:
        lines << QStringLiteral("%1 stopped the run before statement %2 of %3: %4").arg(by).arg(f.failedAt + 1).arg(n).arg(at);
        break;
    }
    if (from > 0) lines << capitalised(statements(0, from - 1)) + QStringLiteral(" ran and ") + are(from) + QStringLiteral(" kept.");
    const qsizetype held = f.failedAt - from;  // statements of this run inside that transaction
    const QString heldNames = held > 0 ? statements(from, f.failedAt - 1) : QString();
    switch (f.after) {
    case RunFailure::After::RolledBackByRun:
        lines << (held > 0 ? capitalised(heldNames) + QStringLiteral(" ran and ") + were(held) +
                                 QStringLiteral(" rolled back with the transaction that statement %1 began.").arg(from + 1)
                           : QStringLiteral("The transaction that statement %1 began was rolled back.").arg(from + 1));
        break;
    case RunFailure::After::StillOpen:
        if (held > 0)
            lines << capitalised(heldNames) + QStringLiteral(" ran inside the open transaction and ") + are(held) +
                         QStringLiteral(" not committed yet.");
        lines << QStringLiteral("The transaction begun before this run is still open: COMMIT or ROLLBACK it.");
        break;
    case RunFailure::After::RolledBackByEngine:
        lines << (held > 0 ? QStringLiteral("The database rolled back the open transaction, with ") + heldNames + u'.'
                           : QStringLiteral("The database rolled back the open transaction."));
        break;
    case RunFailure::After::NoTransaction:
        break;
    }
    // A statement stopped before it began did not run either.
    const qsizetype notRun = f.cause == RunFailure::Cause::StoppedBefore ? f.failedAt : f.failedAt + 1;
    if (notRun < n) lines << capitalised(statements(notRun, n - 1)) + QStringLiteral(" did not run.");
    return lines.join(u'\n');
}

void SQLPage::clearResult() {
    stopFill();
    stopWalk();
    mSQLQuery.reset();
    mEdited.clear();
    mKey.reset();
    ++mResultGeneration;
    InfiniteListBox* grid = mWindow.SQLListBox();
    grid->SetColumnsInfo(0, QString(), QString(), QString(), QString(), 100);
    grid->setRowCount(0);
    grid->ReloadData();
}

void SQLPage::PerformSQLQuery(const QString& sql, qint64 kind, qint64 rows) {
    Database* db = mWindow.db.get();
    const bool nimbra = db && db->IsServer();
    if (mRunning) return;  // the running statement's record set stays untouched
    clearResult();
    if (sql.isEmpty() || !db) return;
    if (kind == QueryRows::kRunAsPlan) {
        performPlan(sql);
        return;
    }

    bool returning = false;
    bool query = IsQuery(sql, &returning);
    // Each statement on its own, as the engine reads them: a failure then knows what ran.
    const QStringList parts = SqlStatements::Split(sql);
    SQLiteConnection* sqlite = db ? db->Local() : nullptr;
    RunFailure failure;
    failure.transactionFrom = sqlite && sqlite->InTransaction() ? RunFailure::kBegunEarlier : RunFailure::kNoTransaction;
    std::unique_ptr<RecordSet> rs;
    QString message;
    qint64 micros = 0;
    // The statements the engine finds bringing a key, for the history's masking.
    const long long keyedBefore = sqlite ? sqlite->KeyedStatements() : 0;
    // What the run changed, and what it had changed when the transaction open at a stop began.
    const qint64 changesBefore = changesOfConnection(*db, mWindow);
    qint64 changesAtTransaction = changesBefore;
    // A close of the window asked for during the run goes ahead once the run's reports are shown.
    bool closeAfter = false;
    const auto closeWhenReported = qScopeGuard([&] {
        if (closeAfter) StatementProgress::closeLater(&mWindow);
    });
    mRunning = true;
    {
        QPointer<WProgress> serverWindow;
        if (nimbra && query) {
            serverWindow = new WProgress(QStringLiteral("Performing Nimbra query..."), true, &mWindow);
            serverWindow->ShowWithin(&mWindow);
        }
        StatementProgress progress(&mWindow, db, QStringLiteral("Running SQL..."), kProgressDelayMilliseconds);
        progress.SetAnswerBeforeShown(true);  // the window repaints from the key press on
        Stopwatch clock;
        clock.start();
        // Where the run stops: the statement that failed (or was not started after Escape).
        const auto stopAt = [&](qsizetype i, bool wasOpen) {
            failure.failedAt = i;
            const bool open = sqlite && sqlite->InTransaction();
            if (!wasOpen && open) failure.transactionFrom = i;
            failure.after = open       ? RunFailure::After::StillOpen
                            : wasOpen ? RunFailure::After::RolledBackByEngine
                                      : RunFailure::After::NoTransaction;
        };
        // Inside the transaction begun before this run, nothing of the run may make the engine
        // roll it back: a statement that can is refused before it runs, and a stop lets a
        // writing statement end (StatementProgress).
        TransactionGuard keepUsers;
        keepUsers.rollbackRefusal = TransactionGuard::rollbackRefusalText(
            QStringLiteral("this run works inside the transaction begun before it, whose changes would be lost."));
        progress.SetHeldStopTell(
            [this](const QString& text) { mWindow.SetStatusMessage(text, WDatabase::kStatusWarning); });
        const auto keep = [&](bool on) {
            if (sqlite) sqlite->SetTransactionGuard(on ? &keepUsers : nullptr);
            progress.SetKeepsTransaction(on);
        };
        const qsizetype count = parts.size();
        for (qsizetype i = 0; i < count; ++i) {
            const bool wasOpen = sqlite && sqlite->InTransaction();
            keep(wasOpen && failure.transactionFrom == RunFailure::kBegunEarlier);
            const qint64 changesNow = sqlite ? sqlite->TotalChanges() : changesBefore;
            // Short statements never reach the engine's call back: between them the window
            // answers here (its input held back), and Escape stops before the next one. The
            // first look comes before the first statement: reading the text took a while too.
            if (count > 1) progress.SetStep(i + 1, count);
            if (progress.cancelled() || (count > 1 && progress.Poll())) {
                message = QStringLiteral("interrupted");
                failure.cause = RunFailure::Cause::StoppedBefore;
                if (!progress.stoppedBy().isEmpty()) failure.stoppedBy = progress.stoppedBy();
                stopAt(i, wasOpen);
                break;
            }
            if (query && i == parts.size() - 1) {
                // A statement that only reads shows its first screenfuls; the rest is read
                // in slices. Any other is read to its end: the rows are counted and the
                // statement is released, so nothing of it is left to run later.
                const bool inSlices = sqlite && SqlStatements::AllReadOnly(*sqlite, parts[i]);
                // Rows before the ones kept are read again by running the query again.
                rs = db->SQLSelect(parts[i], {},
                                   inSlices ? RecordSet::Retention::Window : RecordSet::Retention::AllRows);
                if (rs && !db->Error()) {
                    if (!inSlices) {
                        rs->RecordCount();
                    } else {
                        // Column classes come from the first row's values: stand on it again.
                        rs->GoToRow(std::max(rows, QueryRows::kFirstRows));
                        rs->MoveFirst();
                    }
                }
            } else {
                db->SQLExecute(parts[i]);
            }
            if (db->Error()) message = db->ErrorMessage() + KeyedAttach::typedAttachHint(parts[i], db->ErrorCode());
            else if (rs && rs->Error()) message = rs->ErrorMessage();
            if (!message.isEmpty()) {
                if (progress.cancelled() && db->ErrorCode() == kStatementInterrupted) {
                    failure.cause = RunFailure::Cause::StoppedDuring;
                    if (!progress.stoppedBy().isEmpty()) failure.stoppedBy = progress.stoppedBy();
                }
                stopAt(i, wasOpen);
                if (failure.transactionFrom == i) changesAtTransaction = changesNow;
                break;
            }
            if (sqlite) {
                const bool open = sqlite->InTransaction();
                if (open && !wasOpen) {
                    failure.transactionFrom = i;
                    changesAtTransaction = changesNow;
                } else if (!open) {
                    failure.transactionFrom = RunFailure::kNoTransaction;
                }
            }
        }
        keep(false);
        closeAfter = progress.closeWanted();
        micros = clock.elapsedMicroseconds();
        if (count > 1 && message.isEmpty()) progress.Poll();  // once more before the history and the report
        if (serverWindow) {
            serverWindow->close();
            serverWindow->deleteLater();
        }
    }
    mRunning = false;
    const qint64 changed = changesOfConnection(*db, mWindow) - changesBefore;
    if (returning && !rs && message.isEmpty()) query = false;
    if (message.isEmpty() && query && !rs) {
        message = QStringLiteral("The query gave no result.");
        failure.failedAt = parts.size() - 1;
    }
    if (!message.isEmpty()) {
        rs.reset();
        // A transaction this run began goes; one the user began earlier stays theirs.
        if (failure.after == RunFailure::After::StillOpen && failure.transactionFrom >= 0) {
            sqlite->Rollback();
            failure.after = RunFailure::After::RolledBackByRun;
        }
        const bool undone = failure.after == RunFailure::After::RolledBackByRun ||
                            failure.after == RunFailure::After::RolledBackByEngine;
        schemaChangedBy(parts.mid(0, undone ? std::max<qsizetype>(failure.transactionFrom, 0) : failure.failedAt));
        // The text shown back has its keys masked, as in the log.
        const int keyed = sqlite ? LogMasking::keyedSince(keyedBefore, sqlite->KeyedStatements()) : 0;
        QStringList shownParts;
        for (const QString& part : parts) shownParts << LogMasking::maskKeys(part, keyed);
        const QString report = FailureReport(failure, shownParts);
        if (failure.cause != RunFailure::Cause::Failed) {
            // Stopped by the user: where, and what stayed written.
            const qint64 transactionStart = failure.transactionFrom >= 0 ? changesAtTransaction - changesBefore : 0;
            const QString kept = KeptText(failure.after, undone ? transactionStart : changed);
            mWindow.SetStatusMessage(StoppedStatus(failure, parts.size()) + QStringLiteral(": ") + kept,
                                     WDatabase::kStatusWarning);
            Dialogs::ShowError(report + QStringLiteral("\n") + capitalised(kept) + u'.', LogMasking::maskKeys(sql, keyed),
                               &mWindow);
            return;
        }
        // The line no longer speaks of the run before.
        mWindow.SetStatusMessage(QStringLiteral("The run failed: ") + message.section(u'\n', 0, 0), WDatabase::kStatusError);
        Dialogs::ShowError(report.isEmpty() ? message : message + QStringLiteral("\n\n") + report,
                           LogMasking::maskKeys(sql, keyed), &mWindow);
        return;
    }

    mWindow.HistoryAdd(sql, sqlite ? LogMasking::keyedSince(keyedBefore, sqlite->KeyedStatements()) : 0);
    const QString time = Durations::SecondsText(micros);
    if (!query) {
        reportStatements(parts, changed, time);
        return;
    }
    showResult(std::move(rs), sql, kind, time);
    if (mSQLQuery && mSQLQuery->rs && !mSQLQuery->rs->isComplete() && !mSQLQuery->rs->Error()) startFill(micros);
}

void SQLPage::showResult(std::unique_ptr<RecordSet> rs, const QString& sql, qint64 kind, const QString& time) {
    Database* db = mWindow.db.get();
    auto q = std::make_unique<SQLQuery>();
    q->currentSeek = -1;
    q->numColumns = rs->FieldCount();
    // A query's result that is not read to its end is read in slices: the rows read so far.
    const bool inSlices = kind != QueryRows::kRunAsPlan && !rs->isComplete() && !rs->Error();
    q->numRecords = inSlices ? rs->rowsKnown() : rs->RecordCount();
    q->rowIDColumn = -1;
    q->tableName = kind == QueryRows::kRunAsPlan ? QString() : db->TableName(rs.get());
    if (!q->tableName.isEmpty()) {
        TracePause pause(mWindow);
        qint64 type = 0;
        q->rowIDName = DatabaseExtensions::GetTablePriKeyNameAndType(*db, q->tableName, type);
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

// Plan explains each statement of the text and runs none: a statement is compiled only
// behind "EXPLAIN QUERY PLAN ", and a PRAGMA (which may take effect while it is compiled)
// not at all. The rows of all plans make one result, each led by its statement.
void SQLPage::performPlan(const QString& sql) {
    Database* db = mWindow.db.get();
    const QString text = sql.mid(kPlanPrefixLength);
    const QStringList parts = SqlStatements::Split(text);
    std::vector<SqlParams> rows;
    Stopwatch clock;
    clock.start();
    for (const QString& part : parts) {
        const QString inner = SqlStatements::WithoutExplain(part);
        const auto note = [&](const QString& detail) { rows.push_back({SqlValue(part), {}, {}, {}, SqlValue(detail)}); };
        if (SqlStatements::LeadingKeyword(inner) == QLatin1String("PRAGMA")) {
            note(QStringLiteral("not explained: a PRAGMA may take effect as soon as it is compiled"));
            continue;
        }
        QString error;
        const std::optional<std::vector<SqlParams>> plan = PlanOf(*db, inner, &error);
        if (!plan) {
            if (parts.size() == 1) {
                Dialogs::ShowError(error, sql, &mWindow);
                return;
            }
            note(QStringLiteral("not explained: ") + error);
            continue;
        }
        if (plan->empty()) note(QStringLiteral("no query plan"));
        for (const SqlParams& step : *plan) {
            SqlParams row{SqlValue(part)};
            row.insert(row.end(), step.begin(), step.end());
            row.resize(5);
            rows.push_back(std::move(row));
        }
    }
    const qint64 micros = clock.elapsedMicroseconds();
    auto rs = std::make_unique<RecordSet>(std::make_unique<MemoryRowSource>(
        QStringList{QStringLiteral("statement"), QStringLiteral("id"), QStringLiteral("parent"),
                    QStringLiteral("notused"), QStringLiteral("detail")},
        std::move(rows)));
    mWindow.HistoryAdd(text);
    showResult(std::move(rs), sql, QueryRows::kRunAsPlan, Durations::SecondsText(micros));
}

std::optional<std::vector<SqlParams>> SQLPage::PlanOf(Database& db, const QString& statement, QString* error) {
    const QString explained = QStringLiteral("EXPLAIN QUERY PLAN ") + statement;
    std::vector<SqlParams> rows;
    if (SQLiteConnection* sqlite = db.Local()) {
        // Compiled alone: nothing after the statement can ride along.
        const QByteArray utf8 = explained.toUtf8();
        qsizetype offset = 0;
        std::unique_ptr<SQLite3VM> vm = sqlite->CompileNext(utf8, offset);
        if (!vm) {
            if (error) *error = sqlite->Error() ? sqlite->ErrorMessage() : QStringLiteral("The text holds no statement.");
            return std::nullopt;
        }
        if (offset < utf8.size()) {
            if (error) *error = QStringLiteral("More than one statement.");
            return std::nullopt;
        }
        int rc = 0;
        while ((rc = vm->VMStep()) == SQLite3VM::kRow) {
            SqlParams row;
            for (int c = 0; c < vm->ColumnCount(); ++c) row.push_back(vm->Column(c).ToSqlValue());
            rows.push_back(std::move(row));
        }
        if (rc != SQLite3VM::kDone) {
            if (error) *error = vm->ErrorMessage();
            return std::nullopt;
        }
        return rows;
    }
    const std::unique_ptr<RecordSet> rs = db.SQLSelect(explained);
    if (!rs || db.Error() || rs->Error()) {
        if (error) *error = rs && rs->Error() ? rs->ErrorMessage() : db.ErrorMessage();
        return std::nullopt;
    }
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        SqlParams row;
        for (int c = 1; c <= rs->FieldCount(); ++c) row.push_back(rs->IdxField(c).ToSqlValue());
        rows.push_back(std::move(row));
    }
    return rows;
}

// The object kinds that statements created or dropped: the window's lists are made again.
void SQLPage::schemaChangedBy(const QStringList& statements) {
    std::set<int> rebuilt;
    for (const QString& part : statements) {
        if (!has(part, "CREATE") && !has(part, "DROP")) continue;
        const int objectKind = Utils::TypeFromCreateDropSQL(part);
        if (objectKind != 0 && rebuilt.insert(objectKind).second) mWindow.StructModifiedCallback(objectKind);
    }
}

// Each statement's report replaces the one before on the status line, so only the last
// one is set, made once at the end (a script of a hundred thousand inserts costs one line);
// a statement that made or dropped an object also has the window's lists made again (they
// may set the line themselves). changes: rows changed by the whole run.
void SQLPage::reportStatements(const QStringList& parts, qint64 changes, const QString& time) {
    Database* db = mWindow.db.get();
    if (db->IsServer()) db->Commit();
    std::set<int> rebuilt;
    // Reported as the text between two ";": without its own.
    const auto reported = [](QString part) { return part.endsWith(u';') ? part.chopped(1).trimmed() : part; };
    const QString* last = nullptr;  // the last statement after the last object made or dropped
    for (const QString& part : parts) {
        const bool create = has(part, "CREATE");
        const bool drop = has(part, "DROP");
        if (!create && !drop) {
            last = &part;
            continue;
        }
        const QString statement = reported(part);
        const int objectKind = Utils::TypeFromCreateDropSQL(statement);
        if (objectKind == 0) continue;
        last = nullptr;
        mWindow.SetStatusMessage(Utils::NameFromCreateDropSQL(statement) +
                                     (drop ? QStringLiteral(" successfully dropped in ")
                                           : QStringLiteral(" successfully created in ")) +
                                     time,
                                 WDatabase::kStatusMessage);
        if (rebuilt.insert(objectKind).second) mWindow.StructModifiedCallback(objectKind);
    }
    if (!last) return;
    const QString first = SqlStatements::FirstWord(reported(*last));
    if (has(first, "BEGIN") || has(first, "COMMIT") || has(first, "ROLLBACK"))
        mWindow.SetStatusMessage(has(first, "BEGIN") ? QStringLiteral("Transaction started") : first + QStringLiteral(" done"),
                                 WDatabase::kStatusMessage);
    else
        mWindow.SetStatusMessage(QString::number(changes) + QStringLiteral(" affected row(s) (Time: ") + time +
                                     QStringLiteral(" )"),
                                 WDatabase::kStatusMessage);
}
