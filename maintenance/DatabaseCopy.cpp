#include "maintenance/DatabaseCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <optional>

#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WProgress.h"
#include "app/util/TemporaryFiles.h"
#include "maintenance/MaintenanceHost.h"
#include "maintenance/MaintenanceSupport.h"
#include "platform/UiService.h"
#include "platform/db/SQLite3Database.h"
#include "schema/DatabaseExtensions.h"

namespace DatabaseCopy {

namespace {

using namespace MaintenanceSupport;
namespace DX = DatabaseExtensions;

const QString kCopySchema = QStringLiteral("copydb");
const QString kCreating = QStringLiteral("Error creating database file.");

std::unique_ptr<SQLiteConnection> sameClassAs(const SQLiteConnection& db) {
    if (db.IsSQLCipher()) return std::make_unique<SQLite3ChiperDatabase>();
    return std::make_unique<SQLite3Database>();
}

// One schema stage of the copy connection: each object's stored statement run again.
struct SchemaStage {
    const char* stageMessage;
    const char* itemMessage;
    void (*names)(Database&, QStringList&);
};

// Indexes come before the rows: the engine then moves each table with its indexes page by
// page (its transfer of INSERT ... SELECT *), where indexes made afterwards are sorted anew.
const SchemaStage kIndexStage = {"Adding indexes...", "Adding index %1...", &DX::GetIndexes};
// Views before triggers, so that a trigger on a view finds its view.
const SchemaStage kLaterStages[] = {
    {"Adding views...", "Adding view %1...", &DX::GetViews},
    {"Adding triggers...", "Adding trigger %1...", &DX::GetTriggers},
};

// One run of DoDump: the two connections, the progress window and the errors collected.
class Run {
public:
    Run(MaintenanceHost& host, WProgress& progress, SQLiteConnection& copy)
        : mWindow(host.window()),
          mWatch(host.window()),
          mSource(host.window().db ? host.window().db->Local() : nullptr),
          mCopy(copy),
          mProgress(&progress),
          mEscape(progress) {}

    bool dump(const QString& copyFile);

private:
    void message(const QString& text) {
        if (mProgress) mProgress->SetMessage(text);
    }
    void closeProgress() {
        if (mProgress) mProgress->close();
    }
    // Escape, or the window closed meanwhile: the copy is abandoned.
    bool cancelled() { return !mWatch.alive() || mEscape.pressed(); }
    void note(const Database& db) {
        if (db.Error()) mErrors += db.ErrorMessage() + u'\n';
    }
    void copyHeader();
    void createTables();
    bool copyData();
    bool runSchemaStage(const SchemaStage& stage);

    DatabaseWindow& mWindow;
    WindowWatch mWatch;
    SQLiteConnection* mSource;
    SQLiteConnection& mCopy;
    QPointer<WProgress> mProgress;
    EscapePoll mEscape;
    QString mErrors;
};

bool Run::dump(const QString& copyFile) {
    if (!mSource) return true;
    // The attach cannot happen inside a transaction, and one the user holds is theirs to end.
    if (refusedInTransaction(mSource, &mWindow, QStringLiteral("dump the database"))) {
        closeProgress();
        return true;
    }
    QString encoding = DX::GetEncoding(*mSource);
    if (encoding.isEmpty()) encoding = QStringLiteral("UTF-8");
    mCopy.SQLExecute(QStringLiteral("PRAGMA encoding=") + DX::SQLiteEscape(encoding));
    copyHeader();
    createTables();
    if (!runSchemaStage(kIndexStage)) return true;

    message(QStringLiteral("Attaching database..."));
    if (!mSource->AttachDatabase(copyFile, kCopySchema, mSource->EncryptionKey())) {
        closeProgress();
        Dialogs::ShowError(QStringLiteral("Error attaching database."), mSource->ErrorMessage(), &mWindow);
        return true;
    }
    if (!copyData()) return true;
    for (const SchemaStage& stage : kLaterStages)
        if (!runSchemaStage(stage)) return true;

    closeProgress();
    if (!mErrors.isEmpty()) Dialogs::ShowError(QStringLiteral("The following errors occured:"), mErrors, &mWindow);
    return false;
}

// The header values a copy of the rows alone would reset. The page size and auto_vacuum
// take only before the first table; a keyed file keeps its cipher's page size.
void Run::copyHeader() {
    const auto number = [this](const char* pragma) {
        bool ok = false;
        const QString sql = QStringLiteral("PRAGMA main.%1;").arg(QLatin1String(pragma));
        const qint64 n = DX::SQLString(*mSource, sql).toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    };
    QStringList pragmas;
    if (mSource->EncryptionKey().isEmpty())
        if (const auto n = number("page_size")) pragmas << QStringLiteral("PRAGMA page_size=%1;").arg(*n);
    for (const char* pragma : {"auto_vacuum", "user_version", "application_id"})
        if (const auto n = number(pragma))
            pragmas << QStringLiteral("PRAGMA %1=%2;").arg(QLatin1String(pragma)).arg(*n);
    for (const QString& sql : std::as_const(pragmas)) {
        mCopy.SQLExecute(sql);
        note(mCopy);
    }
}

void Run::createTables() {
    message(QStringLiteral("Creating tables..."));
    QStringList tables;
    DX::GetTables(*mSource, tables);
    for (const QString& table : std::as_const(tables)) {
        mCopy.SQLExecute(DX::GetRawSQL(*mSource, table, QStringLiteral("table"), false));
        note(mCopy);
    }
}

// The rows, table by table, then the AUTOINCREMENT counters; false when abandoned.
bool Run::copyData() {
    message(QStringLiteral("Copying data..."));
    QStringList tables;
    DX::GetTables(*mSource, tables);
    for (const QString& table : std::as_const(tables)) {
        message(QStringLiteral("Copying table %1...").arg(table));
        const QString quoted = DX::SQLiteEscape(table);
        mSource->SQLExecute(QStringLiteral("INSERT INTO %1.%2 SELECT * FROM main.%2;").arg(kCopySchema, quoted));
        const bool failed = mSource->Error();
        const QString why = mSource->ErrorMessage();
        if (cancelled()) {
            if (mWatch.alive()) mSource->DetachDatabase(kCopySchema);
            closeProgress();
            return false;
        }
        if (failed) mErrors += why + u'\n';
    }
    // The counters of AUTOINCREMENT tables may stand above their highest row id.
    if (DX::SQLString(*mSource, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type='table' AND "
                                               "name='sqlite_sequence';")) == QLatin1String("1")) {
        mSource->SQLExecute(QStringLiteral("DELETE FROM %1.sqlite_sequence; "
                                           "INSERT INTO %1.sqlite_sequence SELECT * FROM main.sqlite_sequence;")
                                .arg(kCopySchema));
        note(*mSource);
    }
    mSource->DetachDatabase(kCopySchema);
    return true;
}

bool Run::runSchemaStage(const SchemaStage& stage) {
    message(QString::fromLatin1(stage.stageMessage));
    QStringList names;
    stage.names(*mSource, names);
    for (const QString& name : std::as_const(names)) {
        message(QString::fromLatin1(stage.itemMessage).arg(name));
        mCopy.SQLExecute(DX::GetRawSQL(*mSource, name, QString(), false));
        if (cancelled()) {
            closeProgress();
            return false;
        }
        note(mCopy);
    }
    return true;
}

}  // namespace

bool DoDump(MaintenanceHost& host, WProgress& progress, SQLiteConnection& copy, const QString& copyFile) {
    return Run(host, progress, copy).dump(copyFile);
}

bool FileDump(MaintenanceHost& host) {
    DatabaseWindow& window = host.window();
    SQLiteConnection* source = window.db ? window.db->Local() : nullptr;
    if (!source) {
        host.setStatusMessage(QStringLiteral("Dump: only SQLite databases can be copied."),
                              MaintenanceHost::kStatusWarning);
        return true;
    }
    // Suggested beside the database (in the working folder for one in memory).
    const QString file = source->DatabaseFile();
    const QString suggested = file.isEmpty() ? QStringLiteral("dump.sqlite")
                                             : QFileInfo(file).dir().filePath(QStringLiteral("dump.sqlite"));
    const QString target =
        UiService::instance().chooseSaveFile(&window, QStringLiteral("Dump database as"), suggested, QString());
    if (target.isEmpty()) return true;
    if (sameFile(target, source->DatabaseFile())) {
        Dialogs::ShowError(kCreating,
                           QStringLiteral("The chosen file is the database being copied. Choose another name."),
                           &window);
        return true;
    }
    if (openInProgram(target, &window)) {
        Dialogs::ShowError(kCreating,
                           QStringLiteral("The chosen file is open in this program. Close its window first, or "
                                          "choose another name."),
                           &window);
        return true;
    }

    const QString temporary = Utils::TemporaryBeside(target);
    auto copy = sameClassAs(*source);
    copy->SetDatabaseFile(temporary);
    copy->SetEncryptionKey(source->EncryptionKey());
    if (!copy->CreateDatabaseFile()) {
        const QString why = copy->ErrorMessage();
        copy->Close();
        removeDatabaseFiles(temporary);
        Dialogs::ShowError(kCreating, why, &window);
        return true;
    }

    WindowWatch watch(window);
    host.disableTrace();
    WProgress progress(QStringLiteral("Dumping database..."), false);
    progress.ShowWithin(&window);
    const bool abandoned = DoDump(host, progress, *copy, temporary);
    copy->Close();
    if (watch.alive()) host.enableTrace();
    if (abandoned) {
        removeDatabaseFiles(temporary);
        return true;
    }
    QString why;
    if (!renameOver(temporary, target, why)) {
        removeDatabaseFiles(temporary);
        Dialogs::ShowError(kCreating, why, watch.window());
        return true;
    }
    removeSideFiles(target);  // the replaced file's journal must not be played into the copy
    return true;
}

}  // namespace DatabaseCopy
