#include "formattedtext/FTFileTypes.h"

#include "platform/Exceptions.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QFileInfo>

namespace FTUtilities {

const QStringList& pictureFileExtensions() {
    static const QStringList list = QStringLiteral(".png,.jpeg,.jpg,.gif,.tiff").split(QLatin1Char(','));
    return list;
}

const QStringList& textFileExtensions() {
    static const QStringList list = QStringLiteral(".txt,.text,.rtf,.html,.htm").split(QLatin1Char(','));
    return list;
}

QString getSuffix(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString ExtractExtension(const QString& path) {
    if (path.isEmpty()) return QString();
    const QFileInfo info(path);
    if (!info.exists()) return QString();
    return getSuffix(info.fileName());
}

namespace {

bool hasKind(const QString& path, const QStringList& entries) {
    const QString extension = ExtractExtension(path);
    if (extension.isEmpty()) return false;
    return entries.contains(QLatin1Char('.') + extension.toLower());
}

}  // namespace

bool isPictureFile(const QString& path) { return hasKind(path, pictureFileExtensions()); }

bool isTextfile(const QString& path) { return hasKind(path, textFileExtensions()); }

namespace {

// The bytes of a local regular file of at most kMaxTextFileBytes (see readTextFile).
bool readFileBytes(const QString& path, QByteArray& out) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxTextFileBytes) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IOException(QStringLiteral("The file could not be opened: %1").arg(file.errorString()));
    // The size may have grown since it was looked at: read no more than the limit allows.
    QByteArray bytes = file.read(kMaxTextFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw IOException(QStringLiteral("The file could not be read: %1").arg(file.errorString()));
    if (bytes.size() > kMaxTextFileBytes) return false;
    out = std::move(bytes);
    return true;
}

}  // namespace

bool tryReadFileBytes(const QString& path, QByteArray& bytes) {
    try {
        return readFileBytes(path, bytes);
    } catch (const std::exception&) {
        return false;
    }
}

QByteArray rtfOfFile(const QByteArray& bytes) {
    const qsizetype from = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (bytes.size() - from < 5 || bytes.mid(from, 5).toLower() != "{\\rtf") return QByteArray();
    return bytes.mid(from);
}

QString textOfFile(QByteArray bytes) {
    int bom = 0;
    if (TextEncoding::detectBom(bytes, &bom) == TextEncoding::utf8()) bytes.remove(0, bom);
    const TextEncoding encoding = TextEncoding::isValidUtf8(bytes) ? TextEncoding::utf8()
                                                                   : TextEncoding::fromCode(TextEncoding::Windows1252);
    return encoding.toUnicode(bytes);
}

bool readTextFile(const QString& path, QString& text) {
    QByteArray bytes;
    if (!readFileBytes(path, bytes)) return false;
    text = textOfFile(std::move(bytes));
    return true;
}

bool tryReadTextFile(const QString& path, QString& text) {
    try {
        return readTextFile(path, text);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace FTUtilities
