#pragma once
// File kinds by name and whole text files, for the control's paste of a file reference
// and its file drop: a picture file goes in as a picture, a text file as text or RTF.
//
// A file is given by its path; the empty path is "no file". Kinds compare the file's
// extension, lower-cased, exactly with each entry of their list: "a.PNG" is a picture,
// "a.pn" and a name without extension are nothing. Only an existing file has a kind.
//
// Limits: readTextFile reads local regular files only (no FIFO or device is opened, so
// nothing blocks) of at most kMaxTextFileBytes.

#include <QString>
#include <QStringList>

namespace FTUtilities {

constexpr qint64 kMaxTextFileBytes = 16LL * 1024 * 1024;

// The entries of the two kinds, with their dots.
const QStringList& pictureFileExtensions();  // .png .jpeg .jpg .gif .tiff
const QStringList& textFileExtensions();     // .txt .text .rtf .html .htm

// The characters after the last "." of a name (possibly none); empty without a ".".
QString getSuffix(const QString& name);
// getSuffix of the file's name, in the name's own case; empty for no file or one that
// does not exist.
QString ExtractExtension(const QString& path);
bool isPictureFile(const QString& path);
bool isTextfile(const QString& path);
// The whole text of a local regular file of at most kMaxTextFileBytes: UTF-8 when the
// bytes are valid UTF-8 (a byte-order mark skipped), else windows-1252. False, with text
// unchanged, for no file, a missing one, one that is no regular file or too large.
// IOException when such a file cannot be opened or read.
bool readTextFile(const QString& path, QString& text);
// readTextFile for input paths that only need to know whether text came: false also when
// the file cannot be opened or read.
bool tryReadTextFile(const QString& path, QString& text);
// The file's bytes as they are, under readTextFile's rules and limits, for readers that
// decode themselves (RTF names its own code page). False, bytes unchanged, on any failure.
bool tryReadFileBytes(const QString& path, QByteArray& bytes);
// A text file's bytes as RTF for the reader, which decodes them by the code page they
// name: the bytes without a UTF-8 byte-order mark when they then start "{\rtf" (in any
// letter case), else a null array.
QByteArray rtfOfFile(const QByteArray& bytes);
// A text file's bytes as text: UTF-8 when they are valid UTF-8 (a byte-order mark
// skipped), else windows-1252.
QString textOfFile(QByteArray bytes);

}  // namespace FTUtilities
