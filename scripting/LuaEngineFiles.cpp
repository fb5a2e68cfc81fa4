// File, LuaFolderItem and the three stream classes over QFileInfo and QFile.
//
// Paths: SetPath's form 0 is an absolute POSIX path (made clean); every other form, and a
// relative path, gives nil. Text streams read and write UTF-8. Read errors answer false,
// Write answers its error flag (false when written). An operation on a closed stream sets
// its error code and answers as a failure. Only reads that would pass the script's memory
// cap, or a line past kLineLimit, raise a script error.
//
// A database the program has open (a window's file, an attached one) and the names of its
// journal, WAL and shared memory are neither deleted, written nor read here: written or
// deleted, the database would be destroyed under its connection; read, closing the
// descriptor would drop every lock the program holds on it. A script error (which pcall
// catches) says so. A file that becomes such a database while a stream is open on it (the
// script attaches it) is written no more, and its descriptor is kept until the database
// lets go of it (OpenDatabases::CloseDescriptor).

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <fcntl.h>
#include <limits>

#include "platform/UiService.h"
#include "platform/db/OpenDatabases.h"
#include "scripting/LuaEngineInternal.h"
#include "scripting/LuaHostObjects.h"

namespace LuaEngine {

using detail::countIs;
using detail::stopAfterDialog;
using detail::instanceOf;

namespace {

const QString kFolderItem = QStringLiteral("LuaFolderItem");

void pushItem(LuaScriptContext& c, const QString& path) {
    PushObject(c, path.isEmpty() ? nullptr : std::make_shared<FolderItemObject>(QDir::cleanPath(path)), kFolderItem);
}

// ---- File ---------------------------------------------------------------------------------

int FileSelectDialog(LuaScriptContext& c) {
    if (!countIs(c, 1, "File:SelectDialog expects one parameter (self).")) return 0;
    pushItem(c, UiService::instance().chooseOpenFile(nullptr, QString(), QString(), QString()));
    stopAfterDialog(c);
    return 1;
}

int FileSaveDialog(LuaScriptContext& c) {
    if (!countIs(c, 1, "File:SaveDialog expects one parameter (self).")) return 0;
    pushItem(c, UiService::instance().chooseSaveFile(nullptr, QString(), QString(), QString()));
    stopAfterDialog(c);
    return 1;
}

int FileSelectFolderDialog(LuaScriptContext& c) {
    if (!countIs(c, 1, "File:SelectFolderDialog expects one parameter (self).")) return 0;
    pushItem(c, UiService::instance().chooseFolder(nullptr, QString(), QString()));
    stopAfterDialog(c);
    return 1;
}

int FileSetPath(LuaScriptContext& c) {
    if (!countIs(c, 3, "File:SetPath expects two parameters (path and pathType).")) return 0;
    const QString path = c.GetString(2);
    const long long form = c.GetInteger(3);
    const bool readable = form == 0 && path.startsWith(QLatin1Char('/')) && !path.contains(QChar(0));
    pushItem(c, readable ? path : QString());
    return 1;
}

// ---- LuaFolderItem ------------------------------------------------------------------------

std::shared_ptr<FolderItemObject> item(LuaScriptContext& c, const char* method, int own) {
    return instanceOf<FolderItemObject>(c, QStringLiteral("FolderItem"), QString::fromLatin1(method), own);
}

int FolderItemExists(LuaScriptContext& c) {
    auto i = item(c, "Exists", 0);
    if (!i) return 0;
    c.Push(QFileInfo::exists(i->path));
    return 1;
}

int FolderItemName(LuaScriptContext& c) {
    auto i = item(c, "Name", 0);
    if (!i) return 0;
    c.Push(QFileInfo(i->path).fileName());
    return 1;
}

// The entry of that name inside this folder (links resolved); nil when there is none or the
// name is no plain entry name.
int FolderItemChild(LuaScriptContext& c) {
    auto i = item(c, "Child", 1);
    if (!i) return 0;
    const QString name = c.GetString(2);
    const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
                       !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
    QString path;
    if (plain && QFileInfo(i->path).isDir()) {
        const QFileInfo child(QDir(i->path).filePath(name));
        if (child.exists()) path = child.isSymLink() ? child.canonicalFilePath() : child.absoluteFilePath();
    }
    pushItem(c, path);
    return 1;
}

// True, with the script's error set, when path is a database the program holds (see above);
// harm is what the call would do to it.
bool refusedAsHeld(LuaScriptContext& c, const QString& path, const char* method, const char* harm) {
    if (!OpenDatabases::Holds(path)) return false;
    c.SetError(QStringLiteral("FolderItem:%1: the file %2 is (or leads to) a database this program has open, or bears "
                              "the name of its journal, WAL or shared-memory file: %3. Nothing was done.")
                   .arg(QLatin1String(method), path, QLatin1String(harm)));
    return true;
}

constexpr const char* kWriteHarm = "writing there would destroy the database";
constexpr const char* kReadHarm = "reading it here would release the program's locks on it";

int FolderItemDelete(LuaScriptContext& c) {
    auto i = item(c, "Delete", 0);
    if (!i || refusedAsHeld(c, i->path, "Delete", "deleting it would destroy the database")) return 0;
    const QFileInfo info(i->path);
    if (info.isDir() && !info.isSymLink())
        QDir().rmdir(i->path);
    else
        QFile::remove(i->path);
    return 0;
}

int FolderItemAbsolutePath(LuaScriptContext& c) {
    auto i = item(c, "NativePath", 0);
    if (!i) return 0;
    c.Push(i->path);
    return 1;
}

// The path as a shell takes it: single-quoted where it holds anything but plain characters.
int FolderItemShellPath(LuaScriptContext& c) {
    auto i = item(c, "ShellPath", 0);
    if (!i) return 0;
    static const QString plain = QStringLiteral("/._-+,:@%");
    bool quote = false;
    for (const QChar ch : i->path)
        if (!ch.isLetterOrNumber() && !plain.contains(ch)) quote = true;
    QString shell = i->path;
    if (quote) shell = QLatin1Char('\'') + shell.replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\'');
    c.Push(shell);
    return 1;
}

int FolderItemURLPath(LuaScriptContext& c) {
    auto i = item(c, "URLPath", 0);
    if (!i) return 0;
    c.Push(QString::fromUtf8(QUrl::fromLocalFile(i->path).toEncoded()));
    return 1;
}

// The stream on path, opened with flags as open(2) takes them on a descriptor of its own
// (StreamObject); null when the file cannot be opened so.
template <class Stream>
std::shared_ptr<Stream> openStream(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    auto stream = std::make_shared<Stream>();
    stream->descriptor = fd;
    stream->file.setFileName(path);
    const int access = flags & O_ACCMODE;
    QIODevice::OpenMode mode = access == O_RDONLY ? QIODevice::ReadOnly
                               : access == O_WRONLY ? QIODevice::WriteOnly
                                                    : QIODevice::ReadWrite;
    if (flags & O_APPEND) mode |= QIODevice::Append;
    if (!stream->file.open(fd, mode, QFileDevice::DontCloseHandle)) return nullptr;
    return stream;
}

int FolderItemTextOutputStreamCreate(LuaScriptContext& c) {
    auto i = item(c, "TextOutputStreamCreate", 1);
    if (!i || refusedAsHeld(c, i->path, "TextOutputStreamCreate", kWriteHarm)) return 0;
    const bool append = c.GetBoolean(2);
    if (!append) QFile::remove(i->path);
    auto stream = openStream<TextOutputStreamObject>(i->path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC));
    PushObject(c, stream, QStringLiteral("LuaTextOutputStream"));
    return 1;
}

int FolderItemTextInputStreamOpen(LuaScriptContext& c) {
    auto i = item(c, "TextInputStreamOpen", 0);
    if (!i || refusedAsHeld(c, i->path, "TextInputStreamOpen", kReadHarm)) return 0;
    PushObject(c, openStream<TextInputStreamObject>(i->path, O_RDONLY), QStringLiteral("LuaTextInputStream"));
    return 1;
}

int FolderItemBinaryStreamCreate(LuaScriptContext& c) {
    auto i = item(c, "BinaryStreamCreate", 2);
    if (!i || refusedAsHeld(c, i->path, "BinaryStreamCreate", kWriteHarm)) return 0;
    const bool replace = c.GetBoolean(2);
    const bool little = c.GetBoolean(3);
    std::shared_ptr<BinaryStreamObject> stream;
    if (replace || !QFileInfo::exists(i->path))
        stream = openStream<BinaryStreamObject>(i->path, O_RDWR | O_CREAT | (replace ? O_TRUNC : O_EXCL));
    if (stream) stream->littleEndian = little;
    PushObject(c, stream, QStringLiteral("LuaBinaryStream"));
    return 1;
}

int FolderItemBinaryStreamOpen(LuaScriptContext& c) {
    auto i = item(c, "BinaryStreamOpen", 2);
    if (!i) return 0;
    const bool readWrite = c.GetBoolean(2);
    const bool little = c.GetBoolean(3);
    if (refusedAsHeld(c, i->path, "BinaryStreamOpen", readWrite ? kWriteHarm : kReadHarm)) return 0;
    std::shared_ptr<BinaryStreamObject> stream;
    if (QFileInfo(i->path).isFile()) stream = openStream<BinaryStreamObject>(i->path, readWrite ? O_RDWR : O_RDONLY);
    if (stream) stream->littleEndian = little;
    PushObject(c, stream, QStringLiteral("LuaBinaryStream"));
    return 1;
}

// ---- streams ------------------------------------------------------------------------------

template <class Stream>
std::shared_ptr<Stream> stream(LuaScriptContext& c, const char* label, const char* method, int own) {
    return instanceOf<Stream>(c, QString::fromLatin1(label), QString::fromLatin1(method), own);
}

// A read of count bytes, or of all that is left when that is less; false on a read error (a
// closed stream included). The read goes in chunks, the script's stop asked between them,
// and never stops short: what would pass the script's memory cap is a script error that
// names the cap, raised before the read when the file's size tells, else as soon as the
// bytes read pass it. Answers the host function's count of values.
int pushRead(LuaScriptContext& c, StreamObject& s, long long count, const char* method) {
    if (!s.file.isOpen()) {
        s.lastError = int(QFileDevice::ReadError);
        c.Push(false);
        return 1;
    }
    constexpr qint64 kChunk = 16 * 1024 * 1024;
    constexpr std::size_t kString = 64;  // the engine's own bytes of a string, beside its text
    LuaScript* engine = c.engine();
    const auto tooLarge = [&c, method] {
        c.SetError(QStringLiteral("%1: the text to read is larger than the script's memory limit of %2 MB.")
                       .arg(QLatin1String(method))
                       .arg(LuaScript::kMemoryLimit >> 20));
        return 0;
    };
    qint64 want = std::max(0LL, count);
    if (!s.file.isSequential()) {
        want = std::min(want, std::max<qint64>(0, s.file.size() - s.file.pos()));
        if (engine && !engine->fits(std::size_t(std::min<qint64>(want, LuaScript::kMemoryLimit)) + kString))
            return tooLarge();
    }
    QByteArray bytes;
    while (bytes.size() < want) {
        const QByteArray chunk = s.file.read(std::min(kChunk, want - bytes.size()));
        s.note();
        if (s.lastError != 0) {
            c.Push(false);
            return 1;
        }
        if (chunk.isEmpty()) break;
        bytes += chunk;
        if (engine && engine->StopNow()) return 0;  // the script ends as the call returns
        if (engine && !engine->fits(std::size_t(bytes.size()) + kString)) return tooLarge();
    }
    c.PushBytes(bytes);
    return 1;
}

// Answers the host function's count of values: none after a script error.
int pushWrite(LuaScriptContext& c, StreamObject& s, const QByteArray& bytes, const char* method) {
    if (!s.file.isOpen() || !s.file.isWritable()) {
        s.lastError = int(QFileDevice::WriteError);
        c.Push(true);
        return 1;
    }
    if (const quint64 changes = OpenDatabases::Changes(); changes != s.heldAsked) {
        s.held = OpenDatabases::HoldsDescriptor(s.descriptor);
        s.heldAsked = changes;
    }
    if (s.held) {
        c.SetError(QStringLiteral("%1: the file %2 has become a database this program has open: writing there would "
                                  "destroy the database. Nothing was written.")
                       .arg(QLatin1String(method), s.file.fileName()));
        return 0;
    }
    const bool written = s.file.write(bytes) == bytes.size() && s.file.flush();
    s.note();
    if (!written && s.lastError == 0) s.lastError = int(QFileDevice::WriteError);
    c.Push(s.lastError != 0);
    return 1;
}

int BinaryStreamRead(LuaScriptContext& c) {
    auto s = stream<BinaryStreamObject>(c, "BinaryStream", "Read", 1);
    return s ? pushRead(c, *s, c.GetInteger(2), "BinaryStream:Read") : 0;
}

int BinaryStreamWrite(LuaScriptContext& c) {
    auto s = stream<BinaryStreamObject>(c, "BinaryStream", "Write", 1);
    return s ? pushWrite(c, *s, c.GetBytes(2), "BinaryStream:Write") : 0;
}

int BinaryStreamClose(LuaScriptContext& c) {
    if (auto s = stream<BinaryStreamObject>(c, "BinaryStream", "Close", 0)) s->close();
    return 0;
}

int BinaryStreamEOF(LuaScriptContext& c) {
    auto s = stream<BinaryStreamObject>(c, "BinaryStream", "EOF", 0);
    if (!s) return 0;
    c.Push(!s->file.isOpen() || s->file.atEnd());
    return 1;
}

int BinaryStreamLength(LuaScriptContext& c) {
    auto s = stream<BinaryStreamObject>(c, "BinaryStream", "Length", 0);
    if (!s) return 0;
    c.Push(static_cast<long long>(s->file.isOpen() ? s->file.size() : QFileInfo(s->file.fileName()).size()));
    return 1;
}

int BinaryStreamPosition(LuaScriptContext& c) {
    auto s = stream<BinaryStreamObject>(c, "BinaryStream", "Position", 0);
    if (!s) return 0;
    c.Push(static_cast<long long>(s->file.isOpen() ? s->file.pos() : 0));
    return 1;
}

int BinaryStreamLastErrorCode(LuaScriptContext& c) {
    auto s = stream<BinaryStreamObject>(c, "BinaryStream", "LastErrorCode", 0);
    if (!s) return 0;
    c.Push(s->lastError);
    return 1;
}

int TextInputStreamRead(LuaScriptContext& c) {
    auto s = stream<TextInputStreamObject>(c, "TextInputStream", "Read", 1);
    return s ? pushRead(c, *s, c.GetInteger(2), "TextInputStream:Read") : 0;
}

int TextInputStreamLastErrorCode(LuaScriptContext& c) {
    auto s = stream<TextInputStreamObject>(c, "TextInputStream", "LastErrorCode", 0);
    if (!s) return 0;
    c.Push(s->lastError);
    return 1;
}

int TextInputStreamReadAll(LuaScriptContext& c) {
    auto s = stream<TextInputStreamObject>(c, "TextInputStream", "ReadAll", 0);
    return s ? pushRead(c, *s, std::numeric_limits<long long>::max(), "TextInputStream:ReadAll") : 0;
}

// The next line without its line end (LF, CR LF or CR), read in chunks of what the stream
// holds (peeked, then read up to the line end: QFile reads a line of a device such as
// /dev/zero a byte at a time). A line longer than kLineLimit is a script error, and the
// script's stop is asked between the chunks, so a file without line ends neither grows
// memory nor outlasts Escape.
int TextInputStreamReadLine(LuaScriptContext& c) {
    auto s = stream<TextInputStreamObject>(c, "TextInputStream", "ReadLine", 0);
    if (!s) return 0;
    if (!s->file.isOpen()) {
        s->lastError = int(QFileDevice::ReadError);
        c.Push(false);
        return 1;
    }
    constexpr qint64 kChunk = 64 * 1024;
    LuaScript* engine = c.engine();
    QByteArray line;
    for (;;) {
        const QByteArray ahead = s->file.peek(kChunk);
        const qsizetype end = ahead.indexOf('\n');
        const QByteArray chunk = ahead.isEmpty() ? QByteArray() : s->file.read(end >= 0 ? end + 1 : ahead.size());
        s->note();
        if (s->lastError != 0) {
            c.Push(false);
            return 1;
        }
        line += chunk;
        if (chunk.isEmpty() || chunk.endsWith('\n')) break;
        if (line.size() > kLineLimit) {
            c.SetError(QStringLiteral("TextInputStream:ReadLine: the line is longer than %1 MB.").arg(kLineLimit >> 20));
            return 0;
        }
        if (engine && (engine->StopNow() || !engine->fits(std::size_t(line.size())))) {
            if (engine->stopPending()) return 0;  // the script ends as the call returns
            c.SetError(QStringLiteral("TextInputStream:ReadLine: not enough memory for the line."));
            return 0;
        }
    }
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    c.PushBytes(line);
    return 1;
}

int TextInputStreamClose(LuaScriptContext& c) {
    if (auto s = stream<TextInputStreamObject>(c, "TextInputStream", "Close", 0)) s->close();
    return 0;
}

int TextInputStreamEOF(LuaScriptContext& c) {
    auto s = stream<TextInputStreamObject>(c, "TextInputStream", "EOF", 0);
    if (!s) return 0;
    c.Push(!s->file.isOpen() || s->file.atEnd());
    return 1;
}

int TextOutputStreamWrite(LuaScriptContext& c) {
    auto s = stream<TextOutputStreamObject>(c, "TextOutputStream", "Write", 1);
    return s ? pushWrite(c, *s, c.GetBytes(2), "TextOutputStream:Write") : 0;
}

int TextOutputStreamClose(LuaScriptContext& c) {
    if (auto s = stream<TextOutputStreamObject>(c, "TextOutputStream", "Close", 0)) s->close();
    return 0;
}

int TextOutputStreamLastErrorCode(LuaScriptContext& c) {
    auto s = stream<TextOutputStreamObject>(c, "TextOutputStream", "LastErrorCode", 0);
    if (!s) return 0;
    c.Push(s->lastError);
    return 1;
}

}  // namespace

void RegisterLuaFileClass(LuaScript& engine) {
    detail::registerClass(engine, "File",
                          {{"SelectDialog", FileSelectDialog},
                           {"SaveDialog", FileSaveDialog},
                           {"SelectFolderDialog", FileSelectFolderDialog},
                           {"SetPath", FileSetPath}});
}

void RegisterLuaFolderItemClass(LuaScript& engine) {
    detail::registerClass(engine, "LuaFolderItem",
                          {{"Exists", FolderItemExists},
                           {"Name", FolderItemName},
                           {"Child", FolderItemChild},
                           {"Delete", FolderItemDelete},
                           {"AbsolutePath", FolderItemAbsolutePath},
                           {"ShellPath", FolderItemShellPath},
                           {"URLPath", FolderItemURLPath},
                           {"TextOutputStreamCreate", FolderItemTextOutputStreamCreate},
                           {"TextInputStreamOpen", FolderItemTextInputStreamOpen},
                           {"BinaryStreamCreate", FolderItemBinaryStreamCreate},
                           {"BinaryStreamOpen", FolderItemBinaryStreamOpen}});
}

void RegisterLuaBinaryStreamClass(LuaScript& engine) {
    detail::registerClass(engine, "LuaBinaryStream",
                          {{"Read", BinaryStreamRead},
                           {"Write", BinaryStreamWrite},
                           {"Close", BinaryStreamClose},
                           {"EOF", BinaryStreamEOF},
                           {"Length", BinaryStreamLength},
                           {"Position", BinaryStreamPosition},
                           {"LastErrorCode", BinaryStreamLastErrorCode}});
}

void RegisterLuaTextInputStreamClass(LuaScript& engine) {
    detail::registerClass(engine, "LuaTextInputStream",
                          {{"Read", TextInputStreamRead},
                           {"LastErrorCode", TextInputStreamLastErrorCode},
                           {"ReadAll", TextInputStreamReadAll},
                           {"ReadLine", TextInputStreamReadLine},
                           {"Close", TextInputStreamClose},
                           {"EOF", TextInputStreamEOF}});
}

void RegisterLuaTextOutputStreamClass(LuaScript& engine) {
    detail::registerClass(engine, "LuaTextOutputStream",
                          {{"Write", TextOutputStreamWrite},
                           {"Close", TextOutputStreamClose},
                           {"LastErrorCode", TextOutputStreamLastErrorCode}});
}

}  // namespace LuaEngine
