/*
 * Loads a delimited file into a table, one row a line, inside a single transaction. run opens the
 * transaction, creates the table if it is missing and prepares the INSERT, and then the parser
 * drives the work by calling back with lines, stray quotes and faults. The callbacks share
 * mResult, whose status is Done until a failure or a cancel changes it, and they set the parser's
 * maxLines to 0 to end the reading early. Once parse returns, that status decides between commit
 * and rollback.
 */
#include "transfer/ImportRun.h"

#include <algorithm>

#include "platform/Text.h"
#include "platform/db/Database.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SQLite3VM.h"
#include "readers/CSVParser.h"
#include "schema/DatabaseExtensions.h"
#include "transfer/ImportValues.h"
#include "transfer/TransferProgress.h"

namespace ImportRun {

QString noColumnsMessage() {
    return QStringLiteral("No valid table columns has been selected. Cannot continue.");
}

QString textLineNote(qint64 line, qint64 textLine) {
    if (textLine <= 0 || textLine == line) return QString();
    return QStringLiteral("\nLine %1 begins on line %2 of the text: a line break inside a quoted value does not "
                          "start a new line.")
        .arg(line)
        .arg(textLine);
}

QString parserErrorMessage(qint64 line, qint64 field, const QString& message, qint64 textLine) {
    return QStringLiteral("Error in Line %1 (field number: %2)").arg(line).arg(field) + textLineNote(line, textLine) +
           QStringLiteral("\n\n") + message;
}

QString separatorOf(const QString& typed) {
    if (typed == QLatin1String("\\t")) return QStringLiteral("\t");
    return typed.isEmpty() ? QStringLiteral(",") : typed;
}

namespace {

// Lines of one kind for the report: how many, and the first few numbers, each with the
// text line it begins on where that differs (a quoted value with line breaks came before).
class LineList {
public:
    void add(qint64 line, qint64 textLine) {
        // Comparing with the last number alone is enough while lines arrive in order; several
        // stray quotes in one line then count once.
        if (line == mLast) return;  // one line, told once
        mLast = line;
        ++mCount;
        if (mShown.size() < kShownLines)
            mShown << (textLine > 0 && textLine != line
                           ? QStringLiteral("%1 (text line %2)").arg(line).arg(textLine)
                           : QString::number(line));
    }
    // "what: 2, 5, 9." or with more lines than shown "what: 2, 5, 9, ... (N lines)."
    void describe(QStringList& out, const QString& what) const {
        if (!mCount) return;
        QString text = what + QStringLiteral(": ") + mShown.join(QStringLiteral(", "));
        if (mCount > mShown.size()) text += QStringLiteral(", ... (%1 lines)").arg(mCount);
        out << text + u'.';
    }

private:
    qint64 mCount = 0;
    qint64 mLast = -1;
    QStringList mShown;
};

QString literalOf(const SqlValue& value) {
    if (value.isNull()) return QStringLiteral("NULL");
    return DatabaseExtensions::SQLiteEscapeLiteral(QString::fromUtf8(value.bytes()));
}

// One object serves one import, since run does not reset the counters, added columns or result. It
// keeps references to the database, options and progress, which must outlive it.
class Run {
public:
    Run(Database& db, const ImportOptions& options, TransferProgress& progress)
        : mDb(db), mOptions(options), mProgress(progress), mValues(options.encoding, options.filter),
          mTargets(options.targets), mFileColumns(options.fileColumns) {
        // With fileWidth 3 and mapped file columns 0 and 4 the width starts at 5, so a line of
        // five fields adds no column.
        mKnownWidth = options.fileWidth;
        for (const int column : mFileColumns) mKnownWidth = std::max(mKnownWidth, column + 1);
    }

    TransferResult run(const QString& file, bool* createdTable) {
        // Targets and file columns are paired by index, so unequal lengths are refused here,
        // before BEGIN leaves anything to roll back.
        if (mOptions.targets.isEmpty() || mOptions.targets.size() != mOptions.fileColumns.size())
            return TransferResult::failed(noColumnsMessage());
        if (!mDb.BeginTransaction())
            return TransferResult::failed(QStringLiteral("The import could not start a transaction.\n\n") +
                                          mDb.ErrorMessage());
        const bool exists = DatabaseExtensions::TableExists(mDb, mOptions.table);
        mCreatesTable = !exists;
        if (!exists && !createTable()) return rollBack();
        if (!prepare()) return rollBack();

        CSVParser parser;
        parser.fieldSeparator = separatorOf(mOptions.separator);
        parser.fieldEnclosure = mOptions.enclosure;
        parser.FieldsEscapedBy = mOptions.escape;
        parser.treatFirstLineAsHeaders = mOptions.firstRowHeaders;
        parser.maxLines = -1;
        parser.csvError = [&](qint64 line, qint64 field, const QString& message) {
            fail(parser, parserErrorMessage(line, field, message, parser.textLine()));
        };
        parser.strayQuote = [&](qint64 line, qint64) { mQuotes.add(line, parser.textLine()); };
        parser.newLine = [&](qint64 line, const CSVParser::Row& fields) { insert(parser, line, fields); };
        parser.parse(file);
        mVm.reset();

        if (mResult.status != TransferResult::Done) return rollBack();
        if (!mDb.Commit()) {
            mResult = TransferResult::failed(QStringLiteral("The import could not be committed.\n\n") + mDb.ErrorMessage());
            return rollBack();
        }
        if (createdTable) *createdTable = !exists;
        mResult.report = report();
        return mResult;
    }

private:
    // Every exit after BEGIN other than the successful one comes through here. Callers put their
    // message in mResult first; a cancelled run keeps its Cancelled status, and a status still at
    // Done becomes Failed so that undone work is not reported as imported.
    TransferResult rollBack() {
        mVm.reset();
        mDb.Rollback();
        if (mResult.status == TransferResult::Done) mResult.status = TransferResult::Failed;
        return mResult;
    }

    bool createTable() {
        QStringList columns;
        // TEXT affinity keeps a field such as 007 as typed, where an INTEGER column of an existing
        // table would store the number 7.
        for (const QString& name : mOptions.targets)
            columns << DatabaseExtensions::SQLiteEscapeColumn(name) + QStringLiteral(" TEXT");
        mDb.SQLExecute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + DatabaseExtensions::SQLiteEscape(mOptions.table) +
                      QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(");"));
        if (!mDb.Error()) return true;
        mResult = TransferResult::failed(mDb.ErrorMessage());
        return false;
    }

    // Builds the statement from mTargets, so it must run again whenever that list grows. Two
    // targets give two names and "VALUES (?, ?);". mHead stops at the opening parenthesis, so
    // insert can finish it with literals for an error message.
    bool prepare() {
        QStringList columns, marks;
        for (const QString& name : mTargets) {
            columns << DatabaseExtensions::SQLiteEscapeColumn(name);
            marks << QStringLiteral("?");
        }
        mHead = QStringLiteral("INSERT INTO ") + DatabaseExtensions::SQLiteEscape(mOptions.table) + QStringLiteral(" (") +
               columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
        mSql = mHead + marks.join(QStringLiteral(", ")) + QStringLiteral(");");
        mRow.resize(mTargets.size());
        // On other connections mVm stays null, and insert takes that as the sign to execute mSql
        // with mRow as its parameters.
        if (SQLiteConnection* sqlite = mDb.Local()) {
            mVm = sqlite->Compile(mSql);
            if (!mVm || mVm->Error()) {
                mResult = TransferResult::failed(mVm ? mVm->ErrorMessage() : mDb.ErrorMessage());
                return false;
            }
        }
        return true;
    }

    SqlValue valueOf(const QByteArray& bytes, bool quoted) const {
        // The match is exact in case and spaces, so null in small letters stays text. It comes
        // before decoding and filtering, so the filter does not see the word.
        if (!quoted && bytes == "NULL") return SqlValue();
        // Valid UTF-8 goes in as it is, saving a round trip through QString that would give the
        // same text; other bytes take the decoding path.
        if (mValues.passesUtf8() && TextEncoding::isValidUtf8(bytes)) return SqlValue::text(bytes);
        return SqlValue(mValues.value(bytes));
    }

    QString report() const {
        QStringList notes;
        const int width = mOptions.fileWidth;
        mShortLines.describe(
            notes, QStringLiteral("Lines with fewer than %1 fields (the missing fields were left empty)").arg(width));
        mLongLines.describe(notes, QStringLiteral("Lines with more than %1 fields (%2)").arg(width).arg(whereExtrasWent()));
        mQuotes.describe(notes, QStringLiteral("Lines with a quote read as text"));
        // Always said, so a clean run of a million lines ends with a word too.
        QString text = QStringLiteral("Imported %1 %2 into %3.")
                           .arg(mResult.rows)
                           .arg(mResult.rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"), mOptions.table);
        if (notes.isEmpty()) return text;
        return text + QStringLiteral("\n\n") + notes.join(u'\n');
    }

    void insert(CSVParser& parser, qint64 line, const CSVParser::Row& fields) {
        if (mResult.status != TransferResult::Done) return;
        if (mOptions.fileWidth > 0 && fields.size() != mOptions.fileWidth)
            (fields.size() < mOptions.fileWidth ? mShortLines : mLongLines).add(line, parser.textLine());
        // This must precede the filling of mRow, because addColumns lengthens mRow and
        // mFileColumns to take in the extra fields.
        if (mCreatesTable && fields.size() > mKnownWidth && !addColumns(parser, line, int(fields.size()))) return;
        for (qsizetype i = 0; i < mFileColumns.size(); ++i) {
            // File columns 2 and 0 with the fields a, b, c fill mRow with c, a. The test against
            // fields.size() keeps a short line from being read past its end.
            const int column = mFileColumns[i];
            mRow[i] = column < fields.size() ? valueOf(fields[column], parser.fieldQuoted(column))
                                            : SqlValue::text(QByteArray());
        }
        QString error;
        if (mVm) {
            for (std::size_t i = 0; i < mRow.size(); ++i) mVm->Bind(int(i) + 1, mRow[i]);
            const int rc = mVm->VMStep();
            if (rc != SQLite3VM::kDone && rc != SQLite3VM::kRow) error = mVm->ErrorMessage();
            // SQLite takes new bindings only after a reset, so this runs after a failed step too,
            // once its message has been read.
            mVm->Reset();
        } else {
            mDb.SQLExecute(mSql, mRow);
            if (mDb.Error()) error = mDb.ErrorMessage();
        }
        if (!error.isEmpty()) {
            QStringList literals;
            for (const SqlValue& value : mRow) literals << literalOf(value);
            fail(parser, QStringLiteral("SQL error in Line: %1").arg(line) + textLineNote(line, parser.textLine()) +
                             QStringLiteral("\n\n") + error + u'\n' + mHead +
                             literals.join(QStringLiteral(", ")) + QStringLiteral(");"));
            return;
        }
        // The values share the parser's field buffers: let go of them, so the parser can
        // fill them again for the next line without allocating.
        std::fill(mRow.begin(), mRow.end(), SqlValue());
        ++mResult.rows;
        if (mProgress.tick(line)) {
            parser.maxLines = 0;
            mResult.status = TransferResult::Cancelled;
        }
    }

    // A table the run makes takes every field: a line longer than any before gets a column
    // for each extra field, named as the map names a column without a name (its position
    // from 1, made unique), empty text in the rows already imported. All inside the run's
    // transaction, so a failure later takes the columns back with the table.
    bool addColumns(CSVParser& parser, qint64 line, int width) {
        const QString table = DatabaseExtensions::SQLiteEscape(mOptions.table);
        // With three columns known and a line of five fields, column runs over 3 and 4 and the
        // names wanted are column4 and column5.
        for (int column = mKnownWidth; column < width; ++column) {
            const QString name = unusedName(QStringLiteral("column%1").arg(column + 1));
            const QString quoted = DatabaseExtensions::SQLiteEscapeColumn(name);
            mDb.SQLExecute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT;").arg(table, quoted));
            // ADD COLUMN leaves NULL in the older rows, and the UPDATE turns that into the empty
            // text a missing field gets. With no rows yet there is nothing to fill.
            if (!mDb.Error() && mResult.rows > 0) mDb.SQLExecute(QStringLiteral("UPDATE %1 SET %2 = '';").arg(table, quoted));
            if (mDb.Error()) {
                fail(parser, QStringLiteral("The column %1 for the longer Line %2 could not be added.\n\n")
                                 .arg(name)
                                 .arg(line) +
                                 mDb.ErrorMessage());
                return false;
            }
            mTargets << name;
            mFileColumns << column;
            mAddedColumns << name;
        }
        mKnownWidth = width;
        // The old statement names the old columns only; prepare compiles one for the longer list
        // and resizes mRow to match.
        mVm.reset();
        if (prepare()) return true;
        parser.maxLines = 0;  // prepare said why
        return false;
    }

    // mTargets already includes the columns added earlier, so new names are checked against those
    // as well. If column4 and Column4_2 are taken, the case-blind test rejects both and column4_3
    // is returned.
    QString unusedName(const QString& wanted) const {
        const auto taken = [this](const QString& name) {
            return std::any_of(mTargets.begin(), mTargets.end(),
                               [&](const QString& t) { return Text::equalsIgnoreCase(t, name); });
        };
        QString name = wanted;
        for (int n = 2; taken(name); ++n) name = wanted + QStringLiteral("_%1").arg(n);
        return name;
    }

    QString whereExtrasWent() const {
        if (mAddedColumns.isEmpty()) return QStringLiteral("the extra fields were left out");
        return QStringLiteral("the extra fields went into the added %1 %2")
            .arg(mAddedColumns.size() == 1 ? QStringLiteral("column") : QStringLiteral("columns"),
                 mAddedColumns.join(QStringLiteral(", ")));
    }

    // The first failure keeps its message; a later one only repeats the stop request.
    void fail(CSVParser& parser, const QString& message) {
        parser.maxLines = 0;
        if (mResult.status == TransferResult::Failed) return;
        mResult = TransferResult::failed(message);
    }

    Database& mDb;
    const ImportOptions& mOptions;
    TransferProgress& mProgress;
    ImportValues mValues;
    TransferResult mResult;
    std::unique_ptr<SQLite3VM> mVm;
    QString mHead, mSql;
    SqlParams mRow;
    LineList mShortLines, mLongLines, mQuotes;
    // The map's columns, and those the run added for longer lines.
    QStringList mTargets;
    // Entry i belongs to mTargets[i] and to mRow[i], so the lists must grow together and prepare
    // must follow.
    QList<int> mFileColumns;
    QStringList mAddedColumns;
    int mKnownWidth = 0;  // fields a line may have without a column added
    bool mCreatesTable = false;
};

}  // namespace

TransferResult run(Database& db, const ImportOptions& options, const QString& file, TransferProgress& progress,
                   bool* createdTable) {
    // Cleared up front so that a refused, failed or cancelled run reports false.
    if (createdTable) *createdTable = false;
    return Run(db, options, progress).run(file, createdTable);
}

}  // namespace ImportRun
