/*
 * Prints the result of one SQL statement as a table. Build first runs the statement to learn its
 * column names and declared types, then hands over to the table build. The rows come from running
 * the statement again inside the newest open run, through a cursor that turns each field into a
 * cell by its stored kind and its column's declared type. Run_Open and Run_Close keep the open
 * runs as a stack, and all of them share the reading that GetRecordset stores.
 */
#include "printing/QueryReport.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <optional>
#include <vector>

#include "app/util/SqlTextHelpers.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseField.h"
#include "platform/TextEncoding.h"
#include "platform/db/RecordSet.h"
#include "printing/ReportStatement.h"
#include "report/elements/ReportPicture.h"

namespace {

enum class DeclaredAs { Plain, Date, DateTime, Boolean };

// Matches the whole name regardless of case; anything else, such as "VARCHAR(20)", is Plain and
// prints by its stored kind.
DeclaredAs declaredAs(const QString& declared) {
    // The type name without a size or precision: "DATETIME(6)" is a DATETIME.
    QString name = declared.trimmed().toUpper();
    const qsizetype paren = name.indexOf(u'(');
    if (paren >= 0) name = name.left(paren).trimmed();
    if (name == QLatin1String("DATE")) return DeclaredAs::Date;
    if (name == QLatin1String("DATETIME") || name == QLatin1String("TIMESTAMP")) return DeclaredAs::DateTime;
    if (name == QLatin1String("BOOL") || name == QLatin1String("BOOLEAN")) return DeclaredAs::Boolean;
    return DeclaredAs::Plain;
}

// A text in one of the forms SQLite's date functions take: "YYYY-MM-DD", optionally
// followed by " " or "T" and "HH:MM", "HH:MM:SS" or "HH:MM:SS.SSS".
bool parseDate(const QString& text, QDateTime& out, bool& withTime) {
    // The out parameters count only when this returns true; withTime may have been changed by a
    // text that fails later.
    const QString t = text.trimmed();
    if (t.size() < 10) return false;
    const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) return false;
    withTime = false;
    // A date without a time stands for midnight, with withTime false.
    QTime time(0, 0);
    if (t.size() > 10) {
        if (t.at(10) != u' ' && t.at(10) != u'T') return false;
        QString rest = t.mid(11);
        // The "Z" is only dropped; the time is not converted to another zone.
        if (rest.endsWith(u'Z')) rest.chop(1);
        // Each format must match the whole rest: "12:30Z" has become "12:30", fails the first two
        // and is read by the third.
        for (const QString& format : {QStringLiteral("HH:mm:ss.zzz"), QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")}) {
            time = QTime::fromString(rest, format);
            if (time.isValid()) break;
        }
        if (!time.isValid()) return false;
        withTime = true;
    }
    out = QDateTime(date, time);
    return true;
}

// Accepts just 0, 1 and the words true and false. For a 2 or a "yes" it returns false and leaves
// out untouched, so the caller prints the value as it is.
bool parseBoolean(const DatabaseField& field, bool& out) {
    switch (field.Kind()) {
    case SqlKind::Integer:
        if (field.IntegerValue() != 0 && field.IntegerValue() != 1) return false;
        out = field.IntegerValue() == 1;
        return true;
    case SqlKind::Text: {
        const QString t = field.StringValue().trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1")) out = true;
        else if (t == QLatin1String("false") || t == QLatin1String("0")) out = false;
        else return false;
        return true;
    }
    default:
        return false;
    }
}

// A text past what a grid cell shows prints as the grid shows it, and says it was cut: the
// rest of a value of many megabytes would lay out into thousands of pages and gigabytes.
// Only the start of such a value is decoded.
std::optional<TableCell> cutText(const DatabaseField& field) {
    const QByteArray bytes = field.NativeValue();
    bool cut = false;
    const QString shown = Utils::SafeGetData(bytes, TextEncoding(), Utils::kShownCellCharacters, &cut);
    // Nothing returned means the text fits, and the caller goes on to try it as a date or boolean.
    if (!cut) return std::nullopt;
    return TableCell::fromText(shown + QStringLiteral("\n(cut: the first %1 characters of a text of %2 bytes)")
                                          .arg(Utils::kShownCellCharacters)
                                          .arg(QLocale().toString(qint64(bytes.size()))));
}

// Nulls, overlong texts and blobs are settled first. The declared type is tried next, and only as
// a hint, because SQLite lets a column hold values of other types; what doesn't parse falls
// through to the stored kind.
TableCell cellOf(const DatabaseField& field, DeclaredAs declared) {
    switch (field.Kind()) {
    case SqlKind::Null:
        return TableCell();
    case SqlKind::Text:
        if (std::optional<TableCell> cut = cutText(field)) return *cut;
        break;
    case SqlKind::Blob: {
        const QByteArray bytes = field.NativeValue();
        if (bytes.isEmpty()) return TableCell();
        if (ReportPictures::isPicture(bytes)) return TableCell::fromPicture(bytes);
        // A picture beyond what is decoded says so, rather than passing for other bytes.
        if (const auto size = ReportPictures::declaredSize(bytes))
            return TableCell::fromText(QStringLiteral("(picture of %1 x %2 pixels, too large to show)")
                                           .arg(size->width)
                                           .arg(size->height));
        return TableCell::fromText(QStringLiteral("(BLOB)"));
    }
    default:
        break;
    }
    if (declared == DeclaredAs::Boolean) {
        bool value = false;
        if (parseBoolean(field, value)) return TableCell::fromBoolean(value);
    } else if ((declared == DeclaredAs::Date || declared == DeclaredAs::DateTime) && field.Kind() == SqlKind::Text) {
        // A DATE column prints the day alone even when its text carries a time.
        QDateTime date;
        bool withTime = false;
        if (parseDate(field.StringValue(), date, withTime))
            return TableCell::fromDate(date, withTime && declared == DeclaredAs::DateTime);
    }
    switch (field.Kind()) {
    case SqlKind::Integer: return TableCell::fromInteger(field.IntegerValue());
    case SqlKind::Real: return TableCell::fromReal(field.DoubleValue());
    default: return TableCell::fromText(field.StringValue());
    }
}

// The rows of the statement's record set, by column index.
class RecordSetRows final : public TableRowCursor {
public:
    RecordSetRows(std::shared_ptr<RecordSet> rs, std::vector<DeclaredAs> kinds)
        : mRs(std::move(rs)), mKinds(std::move(kinds)) {}

    bool next(TableRow& row) override {
        if (!mRs || mRs->AfterLastRow()) return false;
        // The record set starts on its first row, so the first call reads without moving; moving
        // at once would lose that row.
        if (mStarted && !mRs->MoveNext()) return failedOrDone();
        mStarted = true;
        if (mRs->AfterLastRow()) return failedOrDone();
        row.resize(mKinds.size());
        for (std::size_t c = 0; c < mKinds.size(); ++c) {
            // Caught cell by cell, so one unreadable value costs its own cell and not the row or
            // the report.
            try {
                // IdxField counts columns from 1, mKinds from 0.
                row[c] = cellOf(mRs->IdxField(int(c) + 1), mKinds[c]);
            } catch (...) {
                row[c] = TableCell::error(QStringLiteral("(ERROR RETRIEVING DATA)"));
            }
        }
        return true;
    }

    // Leaves the cursor on the last row skipped: skip(2) on a fresh cursor ends on row 2, and
    // next() then moves to row 3. Skipped rows are not turned into cells. A result below n means
    // the rows ended or a move failed.
    qint64 skip(qint64 n) override {
        qint64 done = 0;
        while (done < n && mRs && !mRs->AfterLastRow()) {
            if (mStarted && !mRs->MoveNext()) break;
            mStarted = true;
            if (mRs->AfterLastRow()) break;
            ++done;
        }
        if (mRs && mRs->Error()) mError = ReportStatement::EngineError(mRs->ErrorMessage());
        return done;
    }

    QString errorMessage() const override { return mError; }

private:
    bool failedOrDone() {
        if (mRs->Error()) mError = ReportStatement::EngineError(mRs->ErrorMessage());
        return false;
    }

    std::shared_ptr<RecordSet> mRs;
    std::vector<DeclaredAs> mKinds;
    bool mStarted = false;
    QString mError;
};

}  // namespace

struct QueryReport::Query {
    std::shared_ptr<ReportReading> reading;
    // Newest last: GetContent reads through the back one, and Run_Close ends it.
    std::vector<std::unique_ptr<ReportReadRun>> runs;
    QStringList names;
    std::vector<DeclaredAs> kinds;
};

QueryReport::QueryReport(const QString& sql, const QString& title, std::shared_ptr<const PrintOptions> options)
    : TableReport(std::move(options)), mSQL(sql), mTitle(title), mQuery(std::make_unique<Query>()) {}

QueryReport::~QueryReport() {
    // Runs end before the reading goes.
    while (!mQuery->runs.empty()) mQuery->runs.pop_back();
}

void QueryReport::Build() {
    setHeader_Title(mTitle);
    setHeader_Subtitle(mSQL);
    if (Cancelled()) return;
    // Taken once for the whole build: the base build reads the same values.
    const PrintOptionValues& o = takeOptions();
    setTable_Settings_FitToPageWidth(o.fitToPageWidth);
    if (o.gridAndColours) Table_Settings_GridAndColors(true, o.colours[0], o.colours[1], o.colours[2]);
    // Must come before the table build, as GetFields, GetContent and Run_Open rely on what it
    // stores. A failure does not stop the build; its text is kept in mFailureText.
    mFailureText = GetRecordset();
    TableReport::Build();
}

// Returns an empty string on success, otherwise the message to show.
QString QueryReport::GetRecordset() {
    Query& Q = *mQuery;
    // Cleared before anything can fail, so a failed build does not keep the columns of the one
    // before.
    Q.names.clear();
    Q.kinds.clear();
    Database* db = takeOptions().db;
    if (!db) return QStringLiteral("RecordSet is NIL");
    Q.reading = ReportReading::For(*db);
    // The statement's first run of a build: the state the pages will show.
    ReportReadRun run(Q.reading, ReportReadRun::Kind::Build);
    if (!run.ok()) return run.error();
    QString error;
    // Declared after the run, so this reference to the record set is dropped before the run ends.
    const std::shared_ptr<RecordSet> rs = run.select(mSQL, error);
    if (!rs) return error.isEmpty() ? QStringLiteral("RecordSet is NIL") : error;
    for (int c = 0; c < rs->ColumnCount(); ++c) {
        Q.names.append(rs->ColumnName(c));
        // Names and kinds grow together, one entry per column; the number of kinds later sets the
        // width of each row.
        Q.kinds.push_back(declaredAs(rs->ColumnDeclaredType(c)));
    }
    return QString();
}

void QueryReport::GetFields() { mHeadings = mQuery->names; }

// Gives null when no run is open, so Run_Open has to come first.
std::unique_ptr<TableRowCursor> QueryReport::GetContent() {
    Query& Q = *mQuery;
    if (!Q.reading || Q.runs.empty()) return nullptr;
    QString error;
    std::shared_ptr<RecordSet> rs = Q.runs.back()->select(mSQL, error);
    if (!rs) {
        // The first failure wins: a message already stored by Build is not overwritten.
        if (mFailureText.isEmpty()) mFailureText = error;
        return nullptr;
    }
    // The cursor gets its own copy of the kinds, so a later build that clears them does not
    // disturb it.
    return std::make_unique<RecordSetRows>(std::move(rs), Q.kinds);
}

void QueryReport::Run_Open() {
    // Without a connection no reading exists and nothing is pushed; Run_Close accepts the empty
    // stack in turn.
    if (!mQuery->reading) return;
    const auto kind = building() ? ReportReadRun::Kind::Build : ReportReadRun::Kind::Read;
    mQuery->runs.push_back(std::make_unique<ReportReadRun>(mQuery->reading, kind));
}

void QueryReport::Run_Close() {
    if (!mQuery->runs.empty()) mQuery->runs.pop_back();
}
