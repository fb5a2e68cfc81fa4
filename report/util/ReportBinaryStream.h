#pragma once
// A byte stream that replaces a file whole: the bytes go to a temporary file beside the
// target, which Close renames over it. Until Close succeeds the old file stays as it was;
// a stream dropped without Close leaves no trace.

#include <QByteArray>
#include <QString>
#include <memory>

class QSaveFile;

class ReportBinaryStream {
public:
    ~ReportBinaryStream();
    ReportBinaryStream(const ReportBinaryStream&) = delete;
    ReportBinaryStream& operator=(const ReportBinaryStream&) = delete;

    // A stream on path, or nullptr when the temporary file cannot be made.
    static std::unique_ptr<ReportBinaryStream> create(const QString& path);

    // False once any write failed; the later Close then fails too.
    bool Write(const QByteArray& bytes);
    bool Write(const char* data, qint64 size);
    // Puts the file in place; false (and the old file kept) when anything failed.
    bool Close();
    bool isOpen() const;
    const QString& path() const { return mPath; }

private:
    ReportBinaryStream(QString path, std::unique_ptr<QSaveFile> file);
    QString mPath;
    std::unique_ptr<QSaveFile> mFile;
};
