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

class Run {
public:
    Run(Database& db, const ImportOptions& options, TransferProgress& progress)
        : db(db), options(options), progress(progress), values(options.encoding, options.filter),
          targets(options.targets), fileColumns(options.fileColumns) {
        knownWidth = options.fileWidth;
        for (const int column : fileColumns) knownWidth = std::max(knownWidth, column + 1);
    }

    TransferResult run(const QString& file, bool* createdTable) {
        if (options.targets.isEmpty() || options.targets.size() != options.fileColumns.size())
            return TransferResult::failed(noColumnsMessage());
        if (!db.BeginTransaction())
            return TransferResult::failed(QStringLiteral("The import could not start a transaction.\n\n") +
                                          db.ErrorMessage());
        const bool exists = DatabaseExtensions::TableExists(db, options.table);
        createsTable = !exists;
        if (!exists && !createTable()) return rollBack();
        if (!prepare()) return rollBack();

        CSVParser parser;
        parser.fieldSeparator = separatorOf(options.separator);
        parser.fieldEnclosure = options.enclosure;
        parser.FieldsEscapedBy = options.escape;
        parser.treatFirstLineAsHeaders = options.firstRowHeaders;
        parser.maxLines = -1;
        parser.csvError = [&](qint64 line, qint64 field, const QString& message) {
            fail(parser, parserErrorMessage(line, field, message, parser.textLine()));
        };
        parser.strayQuote = [&](qint64 line, qint64) { quotes.add(line, parser.textLine()); };
        parser.newLine = [&](qint64 line, const CSVParser::Row& fields) { insert(parser, line, fields); };
        parser.parse(file);
        vm.reset();

        if (result.status != TransferResult::Done) return rollBack();
        if (!db.Commit()) {
            result = TransferResult::failed(QStringLiteral("The import could not be committed.\n\n") + db.ErrorMessage());
            return rollBack();
        }
        if (createdTable) *createdTable = !exists;
        result.report = report();
        return result;
    }

private:
    TransferResult rollBack() {
        vm.reset();
        db.Rollback();
        if (result.status == TransferResult::Done) result.status = TransferResult::Failed;
        return result;
    }

    bool createTable() {
        QStringList columns;
        for (const QString& name : options.targets)
            columns << DatabaseExtensions::SQLiteEscapeColumn(name) + QStringLiteral(" TEXT");
        db.SQLExecute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + DatabaseExtensions::SQLiteEscape(options.table) +
                      QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(");"));
        if (!db.Error()) return true;
        result = TransferResult::failed(db.ErrorMessage());
        return false;
    }

    bool prepare() {
        QStringList columns, marks;
        for (const QString& name : targets) {
            columns << DatabaseExtensions::SQLiteEscapeColumn(name);
            marks << QStringLiteral("?");
        }
        head = QStringLiteral("INSERT INTO ") + DatabaseExtensions::SQLiteEscape(options.table) + QStringLiteral(" (") +
               columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
        sql = head + marks.join(QStringLiteral(", ")) + QStringLiteral(");");
        row.resize(targets.size());
        if (SQLiteConnection* sqlite = db.Local()) {
            vm = sqlite->Compile(sql);
            if (!vm || vm->Error()) {
                result = TransferResult::failed(vm ? vm->ErrorMessage() : db.ErrorMessage());
                return false;
            }
        }
        return true;
    }

    SqlValue valueOf(const QByteArray& bytes, bool quoted) const {
        if (!quoted && bytes == "NULL") return SqlValue();
        if (values.passesUtf8() && TextEncoding::isValidUtf8(bytes)) return SqlValue::text(bytes);
        return SqlValue(values.value(bytes));
    }

    QString report() const {
        QStringList notes;
        const int width = options.fileWidth;
        shortLines.describe(
            notes, QStringLiteral("Lines with fewer than %1 fields (the missing fields were left empty)").arg(width));
        longLines.describe(notes, QStringLiteral("Lines with more than %1 fields (%2)").arg(width).arg(whereExtrasWent()));
        blankLines.describe(notes, QStringLiteral("Blank lines, skipped"));
        quotes.describe(notes, QStringLiteral("Lines with a quote read as text"));
        // Always said, so a clean run of a million lines ends with a word too.
        QString text = QStringLiteral("Imported %1 %2 into %3.")
                           .arg(result.rows)
                           .arg(result.rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"), options.table);
        if (notes.isEmpty()) return text;
        return text + QStringLiteral("\n\n") + notes.join(u'\n');
    }

    void insert(CSVParser& parser, qint64 line, const CSVParser::Row& fields) {
        if (result.status != TransferResult::Done) return;
        if (fields.isEmpty()) {
            blankLines.add(line, parser.textLine());
            return;
        }
        if (options.fileWidth > 0 && fields.size() != options.fileWidth)
            (fields.size() < options.fileWidth ? shortLines : longLines).add(line, parser.textLine());
        if (createsTable && fields.size() > knownWidth && !addColumns(parser, line, int(fields.size()))) return;
        for (qsizetype i = 0; i < fileColumns.size(); ++i) {
            const int column = fileColumns[i];
            row[i] = column < fields.size() ? valueOf(fields[column], parser.fieldQuoted(column))
                                            : SqlValue::text(QByteArray());
        }
        QString error;
        if (vm) {
            for (std::size_t i = 0; i < row.size(); ++i) vm->Bind(int(i) + 1, row[i]);
            const int rc = vm->VMStep();
            if (rc != SQLite3VM::kDone && rc != SQLite3VM::kRow) error = vm->ErrorMessage();
            vm->Reset();
        } else {
            db.SQLExecute(sql, row);
            if (db.Error()) error = db.ErrorMessage();
        }
        if (!error.isEmpty()) {
            QStringList literals;
            for (const SqlValue& value : row) literals << literalOf(value);
            fail(parser, QStringLiteral("SQL error in Line: %1").arg(line) + textLineNote(line, parser.textLine()) +
                             QStringLiteral("\n\n") + error + u'\n' + head +
                             literals.join(QStringLiteral(", ")) + QStringLiteral(");"));
            return;
        }
        // The values share the parser's field buffers: let go of them, so the parser can
        // fill them again for the next line without allocating.
        std::fill(row.begin(), row.end(), SqlValue());
        ++result.rows;
        if (progress.tick(line)) {
            parser.maxLines = 0;
            result.status = TransferResult::Cancelled;
        }
    }

    // A table the run makes takes every field: a line longer than any before gets a column
    // for each extra field, named as the map names a column without a name (its position
    // from 1, made unique), empty text in the rows already imported. All inside the run's
    // transaction, so a failure later takes the columns back with the table.
    bool addColumns(CSVParser& parser, qint64 line, int width) {
        const QString table = DatabaseExtensions::SQLiteEscape(options.table);
        for (int column = knownWidth; column < width; ++column) {
            const QString name = unusedName(QStringLiteral("column%1").arg(column + 1));
            const QString quoted = DatabaseExtensions::SQLiteEscapeColumn(name);
            db.SQLExecute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT;").arg(table, quoted));
            if (!db.Error() && result.rows > 0) db.SQLExecute(QStringLiteral("UPDATE %1 SET %2 = '';").arg(table, quoted));
            if (db.Error()) {
                fail(parser, QStringLiteral("The column %1 for the longer Line %2 could not be added.\n\n")
                                 .arg(name)
                                 .arg(line) +
                                 db.ErrorMessage());
                return false;
            }
            targets << name;
            fileColumns << column;
            addedColumns << name;
        }
        knownWidth = width;
        vm.reset();
        if (prepare()) return true;
        parser.maxLines = 0;  // prepare said why
        return false;
    }

    QString unusedName(const QString& wanted) const {
        const auto taken = [this](const QString& name) {
            return std::any_of(targets.begin(), targets.end(),
                               [&](const QString& t) { return Text::equalsIgnoreCase(t, name); });
        };
        QString name = wanted;
        for (int n = 2; taken(name); ++n) name = wanted + QStringLiteral("_%1").arg(n);
        return name;
    }

    QString whereExtrasWent() const {
        if (addedColumns.isEmpty()) return QStringLiteral("the extra fields were left out");
        return QStringLiteral("the extra fields went into the added %1 %2")
            .arg(addedColumns.size() == 1 ? QStringLiteral("column") : QStringLiteral("columns"),
                 addedColumns.join(QStringLiteral(", ")));
    }

    void fail(CSVParser& parser, const QString& message) {
        parser.maxLines = 0;
        if (result.status == TransferResult::Failed) return;
        result = TransferResult::failed(message);
    }

    Database& db;
    const ImportOptions& options;
    TransferProgress& progress;
    ImportValues values;
    TransferResult result;
    std::unique_ptr<SQLite3VM> vm;
    QString head, sql;
    SqlParams row;
    LineList shortLines, longLines, blankLines, quotes;
    // The map's columns, and those the run added for longer lines.
    QStringList targets;
    QList<int> fileColumns;
    QStringList addedColumns;
    int knownWidth = 0;  // fields a line may have without a column added
    bool createsTable = false;
};

}  // namespace

TransferResult run(Database& db, const ImportOptions& options, const QString& file, TransferProgress& progress,
                   bool* createdTable) {
    if (createdTable) *createdTable = false;
    return Run(db, options, progress).run(file, createdTable);
}

}  // namespace ImportRun
