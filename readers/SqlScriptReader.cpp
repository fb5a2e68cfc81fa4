/*
 * Cuts an SQL script into statements: next() pulls lines with readLine(), turns each into UTF-8
 * with toUtf8() and gathers them until SQLite calls the text complete. The constructor decides
 * where the lines come from: the caller's device itself or, for a wide encoding, a buffer in
 * memory that takes its place. readLine() returns false both at the end and on failure; mFailed
 * tells the two apart and stays set, so a reader that has failed gives no more lines. The device
 * is not owned and must stay open while lines are read from it.
 */
#include "readers/SqlScriptReader.h"

#include <QFileDevice>

#include "platform/db/SQLite3Database.h"

namespace {
// In these encodings the byte 10 can be half of another character: U+010A in UTF-16LE is the bytes
// 0A 01.
bool isWide(int code) {
    switch (code) {
    case TextEncoding::Utf16:
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
    case TextEncoding::Utf32:
    case TextEncoding::Utf32LE:
    case TextEncoding::Utf32BE: return true;
    default: return false;
    }
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
}  // namespace

SqlScriptReader::SqlScriptReader(QIODevice& input, const TextEncoding& encoding, bool isServer)
    : mInput(&input),
      mEncoding(encoding.isNull() ? TextEncoding::utf8() : encoding),
      mUtf8(mEncoding.code() == TextEncoding::Utf8),
      mIsServer(isServer) {
    if (!isWide(mEncoding.code())) return;
    // Lines of a wide encoding cannot be split on the byte 10: the text is decoded whole.
    const QByteArray all = input.readAll();
    const auto* file = qobject_cast<const QFileDevice*>(&input);
    // readAll() reports no failure itself, so a file cut short by a read error is noticed only
    // here.
    if (file && file->error() != QFileDevice::NoError) mFailed = true;
    QString text = mEncoding.toUnicode(all);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    mDecoded = std::make_unique<QBuffer>();
    mDecoded->setData(text.toUtf8());
    mDecoded->open(QIODevice::ReadOnly);
    mInput = mDecoded.get();
    // The buffer holds UTF-8 now, so toUtf8() must not decode its lines from mEncoding again.
    mUtf8 = true;
}

bool SqlScriptReader::readLine(QByteArray& line) {
    if (mFailed || mInput->atEnd()) return false;
    line.clear();
    // In blocks, so that a line without an end never takes more than the limit (and one
    // block) before it is refused.
    char block[64 * 1024];
    while (!mInput->atEnd() && line.size() <= kMaxStatementBytes) {
        // At most one byte less than the block is read, as a zero is put behind it: a line of
        // 100000 bytes comes as 65535 and 34465.
        const qint64 n = mInput->readLine(block, qint64(sizeof block));
        if (n < 0) {
            mFailed = true;
            return false;
        }
        if (n == 0) break;
        line.append(block, qsizetype(n));
        if (block[n - 1] == '\n') break;
    }
    const auto* file = qobject_cast<const QFileDevice*>(mInput);
    if (file && file->error() != QFileDevice::NoError) {
        mFailed = true;
        return false;
    }
    if (line.endsWith('\n')) line.chop(1);
    // After the "\n", so that "\r\n" loses both characters.
    if (line.endsWith('\r')) line.chop(1);
    ++mLine;
    return true;
}

QByteArray SqlScriptReader::toUtf8(const QByteArray& bytes) const {
    if (mUtf8 && TextEncoding::isValidUtf8(bytes)) return bytes;
    return mEncoding.toUnicode(bytes).toUtf8();
}

bool SqlScriptReader::skipAtStart(const QByteArray& line) const {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith("--") || trimmed.startsWith("//")) return true;
    return !mIsServer && trimmed.left(3).toUpper() == "USE";
}

SqlScriptReader::Result SqlScriptReader::next(QByteArray& statement, qint64& firstLine) {
    statement.clear();
    QByteArray raw;
    while (readLine(raw)) {
        QByteArray line = toUtf8(raw);
        // Before skipAtStart(), which would not see a "--" behind the mark.
        if (mLine == 1 && line.startsWith(kUtf8Bom)) line.remove(0, kUtf8Bom.size());
        if (statement.isEmpty()) {
            if (skipAtStart(line)) continue;
            firstLine = mLine;
            statement = line;
        } else {
            statement += '\n';
            statement += line;
        }
        if (statement.size() > kMaxStatementBytes) return Result::TooLong;
        // Only a line with a ";" (or the end of a comment after one) can complete it.
        if ((line.contains(';') || line.contains("*/")) && SQLITE3::IsComplete(statement)) return Result::Statement;
    }
    // Asked first, so that a statement cut off by a read error is not handed out as the file's
    // last one.
    if (mFailed) return Result::ReadError;
    return statement.isEmpty() ? Result::End : Result::Statement;
}
