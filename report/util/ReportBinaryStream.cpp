/*
 * Writes a file through QSaveFile, so the target is replaced only at the end. create asks
 * OpenDatabases before opening, Write adds bytes, and Close commits through OpenDatabases too;
 * Write and Close both fail once the stream is not open.
 */
#include "report/util/ReportBinaryStream.h"

#include <QSaveFile>

#include "platform/db/OpenDatabases.h"

ReportBinaryStream::ReportBinaryStream(QString path, std::unique_ptr<QSaveFile> file)
    : mPath(std::move(path)), mFile(std::move(file)) {}

ReportBinaryStream::~ReportBinaryStream() {
    if (mFile && mFile->isOpen()) mFile->cancelWriting();
}

std::unique_ptr<ReportBinaryStream> ReportBinaryStream::create(const QString& path) {
    // Written over, a database open here would be gone (through a link or another name too).
    if (path.isEmpty() || !OpenDatabases::WriteRefusal(path).isEmpty()) return nullptr;
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<ReportBinaryStream>(new ReportBinaryStream(path, std::move(file)));
}

bool ReportBinaryStream::Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }

bool ReportBinaryStream::Write(const char* data, qint64 size) {
    if (!isOpen()) return false;
    if (size <= 0) return true;
    if (mFile->write(data, size) == size) return true;
    // After a short write the data is incomplete; cancelling sets an error that makes a later
    // commit discard the temporary file.
    mFile->cancelWriting();
    return false;
}

bool ReportBinaryStream::Close() {
    if (!isOpen()) return false;
    // Asked again as the file is replaced.
    return OpenDatabases::CommitUnlessHeld(*mFile);
}

bool ReportBinaryStream::isOpen() const { return mFile && mFile->isOpen(); }
