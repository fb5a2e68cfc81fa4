#include "maintenance/DatabaseCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <sys/stat.h>
#include <unistd.h>

#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WProgress.h"
#include "app/util/TemporaryFiles.h"
#include "maintenance/MaintenanceHost.h"
#include "maintenance/MaintenanceSupport.h"
#include "platform/UiService.h"
#include "platform/db/OpenDatabases.h"
#include "platform/db/SQLite3Database.h"

namespace DatabaseCopy {

namespace {

using namespace MaintenanceSupport;

const QString kCopySchema = QStringLiteral("copydb");
const QString kCreating = QStringLiteral("Error creating database file.");
const QString kAttaching = QStringLiteral("Error attaching database.");
const QString kCopying = QStringLiteral("Error dumping database.");

// Steps of the engine between two looks at Escape while it copies.
constexpr int kProgressInstructions = 4000;

// What a failure says of the target: an existing one was not touched.
QString nothingReplaced(const QString& target, bool existed) {
    return existed ? QStringLiteral("Nothing was replaced: %1 is as it was.").arg(QDir::toNativeSeparators(target))
                   : QStringLiteral("No file was made.");
}

// The mode of the copy: the source file's; for a database in memory, that of a new file
// the engine makes (0644 less the umask).
QFileDevice::Permissions copyMode(const QString& sourceFile) {
    if (!sourceFile.isEmpty() && QFileInfo::exists(sourceFile)) return QFile::permissions(sourceFile);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0644 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH) p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
    return p;
}

// A keyed database whose key the engine may hand on to an attached file as it stands: the
// plain class keys at SQLCipher's current settings, and so does a SQLCipher connection of
// compatibility 0 (the engine's default) or 4.
bool atCurrentCipherSettings(const SQLiteConnection& db) {
    if (!db.IsSQLCipher()) return true;
    const int level = static_cast<const SQLite3CipherDatabase&>(db).CipherCompatibility();
    return level == 0 || level == 4;
}

// One run of CopyInto.
class Run {
public:
    Run(MaintenanceHost& host, WProgress& progress)
        : mWatch(host.window()),
          mSource(host.window().db ? host.window().db->Local() : nullptr),
          mProgress(&progress),
          mEscape(progress) {}

    Result copy(const QString& copyFile);

private:
    // Escape, or the window closed meanwhile: the copy is abandoned.
    bool cancelled() { return !mWatch.alive() || mEscape.pressed(); }
    Result failed(const QString& title, const QString& why) {
        Result r;
        r.outcome = Result::Failed;
        r.title = title;
        r.why = why;
        return r;
    }
    static Result abandoned() {
        Result r;
        r.outcome = Result::Abandoned;
        return r;
    }
    bool readHeader(QString& why);
    bool attach(const QString& copyFile);
    // The transaction of the copy: the export and the header values; false with why.
    bool exportRows(QString& why);
    void detach() {
        if (mWatch.alive()) mSource->DetachDatabase(kCopySchema);
    }

    WindowWatch mWatch;
    SQLiteConnection* mSource;
    QPointer<WProgress> mProgress;
    EscapePoll mEscape;
    // The header values a copy of the rows alone would reset.
    qint64 mPageSize = 0;  // 0: the cipher's (a keyed file)
    qint64 mAutoVacuum = 0;
    qint64 mUserVersion = 0;
    qint64 mApplicationId = 0;
};

bool Run::readHeader(QString& why) {
    const auto number = [&](const char* pragma, qint64& out) {
        const auto rs = mSource->SQLSelect(QStringLiteral("PRAGMA main.%1;").arg(QLatin1String(pragma)));
        if (!rs || rs->AfterLastRow()) {
            why = mSource->ErrorMessage();
            return false;
        }
        out = rs->IdxField(1).IntegerValue();
        return true;
    };
    if (mSource->EncryptionKey().isEmpty() && !number("page_size", mPageSize)) return false;
    return number("auto_vacuum", mAutoVacuum) && number("user_version", mUserVersion) &&
           number("application_id", mApplicationId);
}

bool Run::attach(const QString& copyFile) {
    const DatabaseKey& key = mSource->EncryptionKey();
    if (key.isEmpty()) return mSource->AttachDatabase(copyFile, kCopySchema, DatabaseKey{});
    // Without a key of its own the attached file takes the database's derived key (see the
    // header); an older cipher setting needs the key itself for a file of the current ones.
    if (atCurrentCipherSettings(*mSource)) return mSource->AttachDatabase(copyFile, kCopySchema);
    return mSource->AttachDatabase(copyFile, kCopySchema, key);
}

bool Run::exportRows(QString& why) {
    const auto run = [&](const QString& sql) {
        mSource->SQLExecute(sql);
        if (!mSource->Error()) return true;
        why = mSource->ErrorMessage();
        return false;
    };
    // The copy's journal stays in memory, where it holds next to nothing (the pages of a
    // new file have no former content to keep): no journal file is written and synced, and
    // a failure still rolls the copy back cleanly. The commit does not wait for the disk
    // either: the copy is written through after it, off this thread (Run::copy). Page size
    // and auto_vacuum take only before the first table.
    if (!run(QStringLiteral("PRAGMA %1.journal_mode = MEMORY;").arg(kCopySchema))) return false;
    if (!run(QStringLiteral("PRAGMA %1.synchronous = OFF;").arg(kCopySchema))) return false;
    if (mPageSize > 0 && !run(QStringLiteral("PRAGMA %1.page_size = %2;").arg(kCopySchema).arg(mPageSize))) return false;
    if (mAutoVacuum != 0 && !run(QStringLiteral("PRAGMA %1.auto_vacuum = %2;").arg(kCopySchema).arg(mAutoVacuum)))
        return false;
    if (!run(QStringLiteral("BEGIN;"))) return false;
    const bool copied =
        run(QStringLiteral("SELECT sqlcipher_export('%1');").arg(kCopySchema)) &&
        run(QStringLiteral("PRAGMA %1.user_version = %2;").arg(kCopySchema).arg(mUserVersion)) &&
        run(QStringLiteral("PRAGMA %1.application_id = %2;").arg(kCopySchema).arg(mApplicationId)) &&
        run(QStringLiteral("COMMIT;"));
    if (!copied && mWatch.alive() && mSource->InTransaction()) mSource->Rollback();
    return copied;
}

Result Run::copy(const QString& copyFile) {
    if (!mSource) return failed(kCopying, QStringLiteral("The window has no SQLite database."));
    QString why;
    if (!readHeader(why)) return failed(kCopying, why);
    if (mProgress) mProgress->SetMessage(QStringLiteral("Attaching database..."));
    if (!attach(copyFile)) return failed(kAttaching, mSource->ErrorMessage());
    if (cancelled()) {
        detach();
        return abandoned();
    }
    if (mProgress) mProgress->SetMessage(QStringLiteral("Copying data..."));
    // Escape is answered while the engine copies: the running statement stops once, and
    // the transaction of the copy goes back unhindered.
    bool stopped = false;
    bool first = true;  // here, not in the handler: the layer calls a copy of it each time
    mSource->SetProgressHandler(kProgressInstructions, [this, &stopped, &first, &copyFile] {
        if (first) {
            first = false;
            if (const auto& seam = Seams::instance().whileCopying) seam(copyFile);
        }
        if (stopped) return false;
        stopped = cancelled();
        return stopped;
    });
    const bool copied = exportRows(why);
    if (mWatch.alive()) mSource->SetProgressHandler(0, nullptr);
    if (!mWatch.alive()) return abandoned();
    // A copy that did not finish goes whole. Its journal in memory cannot undo a failed
    // write (a full disk), so the engine would find a damaged file when it reads the schemas
    // to detach it: emptied first (by name, no second descriptor), it detaches as an empty
    // database.
    if (!copied) ::truncate(QFile::encodeName(copyFile).constData(), 0);
    detach();
    if (stopped) return abandoned();
    if (!copied) return failed(kCopying, why);
    if (mSource->Error()) return failed(kCopying, mSource->ErrorMessage());  // the detach
    if (!syncToDisk(copyFile, why)) return failed(kCopying, why);
    if (!mWatch.alive()) return abandoned();
    return Result{};
}

}  // namespace

Seams& Seams::instance() {
    static Seams seams;
    return seams;
}

Result CopyInto(MaintenanceHost& host, WProgress& progress, const QString& copyFile) {
    return Run(host, progress).copy(copyFile);
}

bool FileDump(MaintenanceHost& host) {
    DatabaseWindow& window = host.window();
    SQLiteConnection* source = window.db ? window.db->Local() : nullptr;
    if (!source) {
        host.setStatusMessage(QStringLiteral("Dump: only SQLite databases can be copied."),
                              MaintenanceHost::kStatusWarning);
        return true;
    }
    // The attach cannot happen inside a transaction, and one the user holds is theirs to end.
    if (refusedInTransaction(source, &window, QStringLiteral("dump the database"))) return true;
    // Suggested beside the database (in the working folder for one in memory).
    const QString file = source->DatabaseFile();
    const QString suggested = file.isEmpty() ? QStringLiteral("dump.sqlite")
                                             : QFileInfo(file).dir().filePath(QStringLiteral("dump.sqlite"));
    const QString target =
        UiService::instance().chooseSaveFile(&window, QStringLiteral("Dump database as"), suggested, QString());
    if (target.isEmpty()) return true;
    if (OpenDatabases::SameFile(target, source->DatabaseFile())) {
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
    if (OpenDatabases::Holds(target)) {
        Dialogs::ShowError(kCreating,
                           QStringLiteral("The chosen file is attached to a database open in this program. Detach it "
                                          "first, or choose another name."),
                           &window);
        return true;
    }
    // Another program's file: replaced, its later commits would go into the removed file.
    if (const QString held = heldByAnotherProgram(target); !held.isEmpty()) {
        Dialogs::ShowError(kCreating,
                           QStringLiteral("The chosen file is in use by another program: %1. Close it there first, "
                                          "or choose another name.\n\n%2")
                               .arg(held, nothingReplaced(target, QFileInfo::exists(target))),
                           &window);
        return true;
    }

    // What a killed copy into this folder left goes first.
    Utils::RemoveStaleTemporariesIn(QFileInfo(target).absolutePath());
    const bool existed = QFileInfo::exists(target);
    QString why;
    const QString temporary = Utils::CreateTemporaryBeside(target, why);
    if (temporary.isEmpty()) {
        Dialogs::ShowError(kCreating, why + QStringLiteral("\n\n") + nothingReplaced(target, existed), &window);
        return true;
    }
    Utils::NoteTemporary(temporary);
    const auto discard = [&temporary] {
        removeDatabaseFiles(temporary);
        Utils::ForgetTemporary(temporary);
    };

    WindowWatch watch(window);
    host.disableTrace();
    Result result;
    {
        WProgress progress(QStringLiteral("Dumping database..."), false);
        progress.ShowWithin(&window);
        result = CopyInto(host, progress, temporary);
        if (result.outcome == Result::Copied) {
            removeSideFiles(temporary);
            // A program that took the target up while the copy was made keeps it.
            if (const QString held = heldByAnotherProgram(target); !held.isEmpty()) {
                result.outcome = Result::Failed;
                result.title = kCopying;
                result.why = QStringLiteral("The chosen file came into use by another program meanwhile: %1.").arg(held);
            } else if (!QFile::setPermissions(temporary, copyMode(file))) {
                result.outcome = Result::Failed;
                result.title = kCopying;
                result.why = QStringLiteral("The copy's file mode could not be set.");
            } else if (QString renameWhy;
                       !aside([&temporary, &target, &renameWhy] { return renameOver(temporary, target, renameWhy); })) {
                result.outcome = Result::Failed;
                result.title = kCopying;
                result.why = renameWhy;
            }
        }
        if (progress.isVisible()) progress.close();
    }
    if (watch.alive()) host.enableTrace();

    switch (result.outcome) {
    case Result::Copied:
        // Nothing beside the target is removed: a journal or WAL file there refused the copy,
        // and a leftover -shm is not read for a file with a rollback journal.
        Utils::ForgetTemporary(temporary);
        break;
    case Result::Abandoned:
        discard();
        if (watch.alive())
            host.setStatusMessage(QStringLiteral("The dump was stopped. ") + nothingReplaced(target, existed),
                                  MaintenanceHost::kStatusWarning);
        break;
    case Result::Failed:
        discard();
        Dialogs::ShowError(result.title,
                           (result.why.isEmpty() ? QString() : result.why + QStringLiteral("\n\n")) +
                               nothingReplaced(target, existed),
                           watch.window());
        break;
    }
    return true;
}

}  // namespace DatabaseCopy
