/*
 * Gathers small helpers for dates, values, files and record sets that share no state of their own.
 * The two file operations run the same loop of five attempts and leave the waiting to
 * PauseAfterAttempt, which asks IsMainThread first so that the main thread is not held up.
 */
#include "report/util/ReportExtensions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "platform/Clock.h"
#include "platform/db/RecordSet.h"
#include "report/util/ReportValue.h"

namespace ReportExtensions {

void Clear(ReportDate& date) { date.SetTotalSeconds(0); }

void ClearTime(ReportDate& date) {
    date.SetHour(0);
    date.SetMinute(0);
    date.SetSecond(0);
}

bool TimeIsZero(const std::optional<ReportDate>& date) {
    if (!date || date->TotalSeconds() == 0) return true;
    return date->Hour() == 0 && date->Minute() == 0 && date->Second() < 1;
}

qint64 Compare(const ReportValue& first, const ReportValue& second) {
    // One Boolean on either side is enough for both values to be compared as Booleans, so this
    // test must come before the one for text.
    if (second.isBoolean() || first.isBoolean()) return first.toBoolean() == second.toBoolean() ? 0 : 1;
    if (first.isText()) {
        // QString holds every text as Unicode, so two encodings of one text are one text.
        return first.toText() == second.toText() ? 0 : 1;
    }
    return first.equals(second) ? 0 : 1;
}

bool IsMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object the calling thread counts as the main thread, so nothing
    // pauses.
    return !app || QThread::currentThread() == app->thread();
}

void PauseAfterAttempt(int attempt) {
    // Five failures wait 200, 400, 600, 800 and 1000 ms, 3 seconds in all, as the loops also pause
    // after the last attempt.
    if (!IsMainThread()) Clock::instance().pause(200 * attempt);
}

std::unique_ptr<ReportBinaryStream> CreateBinaryFile_TryFiveTimes(const FolderItem& item, const QString&) {
    if (item.isNone()) return nullptr;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        try {
            // A null stream is a failed attempt just as an exception is.
            if (auto stream = ReportBinaryStream::create(item.path())) return stream;
        } catch (const std::exception&) {
            // A failed attempt counts as failed; the next one follows.
        }
        PauseAfterAttempt(attempt);
    }
    return nullptr;
}

void Delete_TryFiveTimes(const FolderItem& item) {
    if (item.isNone()) return;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        const QFileInfo info(item.path());
        bool removed = false;
        // The link test must come first: isDir follows links, so a link to a folder would
        // otherwise go to rmdir.
        if (info.isSymLink() || !info.isDir()) removed = QFile::remove(item.path());
        else removed = QDir().rmdir(item.path());
        // An item that no longer exists ends the loop even if this attempt did not remove it.
        if (!item.exists() || removed) return;
        PauseAfterAttempt(attempt);
    }
}

QString Data_AbsolutePath(const FolderItem& item) { return item.path(); }

QString Data_FileName(const FolderItem& item) {
    if (item.isNone() || (item.isFolder() && !item.isSymLink())) return QString();
    return item.name();
}

bool IsFolderOrVolume(const FolderItem& item) {
    if (item.isNone()) return false;
    if (item.isFolder()) return true;
    return item.parent().isNone() && !item.child(QStringLiteral("test")).isNone();
}

bool IsEmptyRecordSet(RecordSet* records) {
    if (!records) return true;
    // A set standing on a row is not empty. Past the last row, being before the first as well
    // proves there are no rows; otherwise the count decides, and only once the set is complete.
    if (!records->AfterLastRow()) return false;
    return records->BeforeFirstRow() || (records->isComplete() && records->RecordCount() == 0);
}

}  // namespace ReportExtensions
