#pragma once
// ReportExtensions: small operations on dates, values, file items and record sets. Each takes
// the value it extends first.
//
// The two retrying file operations try five times; after a failed attempt they pause
// (200 ms times the attempt's number, through the clock) only on a thread other than the
// main thread.
// Hidden files are files whose names begin with "." here: their visibility is their name,
// so it is never changed.

#include <QString>
#include <memory>
#include <optional>

#include "report/util/FolderItem.h"
#include "report/util/ReportBinaryStream.h"
#include "report/util/ReportDate.h"

class RecordSet;
class ReportValue;

namespace ReportExtensions {

// The cleared date, 1904-01-01 00:00:00.
void Clear(ReportDate& date);
// The same day at 00:00:00.
void ClearTime(ReportDate& date);
// True for no date, the cleared date and any date at 00:00:00.
bool TimeIsZero(const std::optional<ReportDate>& date);

// 0 when the two values are equal, 1 when they differ; texts compare exactly.
qint64 Compare(const ReportValue& first, const ReportValue& second);

// A stream that replaces the file when closed (the old file stays until then), or null
// after five failed attempts. fileType is not used.
std::unique_ptr<ReportBinaryStream> CreateBinaryFile_TryFiveTimes(const FolderItem& item, const QString& fileType = QString());
// Deletes a file, a symbolic link (never what it points to) or an empty folder, with up to
// five attempts.
void Delete_TryFiveTimes(const FolderItem& item);

QString Data_AbsolutePath(const FolderItem& item);
// The item's name; empty for none and for a folder.
QString Data_FileName(const FolderItem& item);
// True for an existing folder, and for the root folder.
bool IsFolderOrVolume(const FolderItem& item);
// True for none, and for a record set with no rows. (The platform's record set marks an
// empty result as after its last row only, so the row count decides there.)
bool IsEmptyRecordSet(RecordSet* records);

// Whether the caller runs on the application's main thread.
bool IsMainThread();
// After failed attempt number attempt: the pause off the main thread.
void PauseAfterAttempt(int attempt);

}  // namespace ReportExtensions
