/*
 * Builds the short texts that windows and preferences share, and answers questions about keys. The
 * version texts read a VersionInfo, and AppVersion without arguments takes the one object that
 * CurrentVersion hands out by reference, so a change made there shows in the next call. Stamp
 * takes the wall clock of the Clock instance and passes it through StampOf, which moves the epoch.
 */
#include "app/util/GeneralHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "platform/Clock.h"
#include "platform/KeyState.h"

namespace {

// Seconds from 1904-01-01 to 1970-01-01: 66 years, 17 of them leap years.
constexpr qint64 k1904To1970 = 2082844800;

}  // namespace

namespace Utils {

VersionInfo& CurrentVersion() {
    // BuiltVersion runs at the first call only; every later call returns this same object, changes
    // included.
    static VersionInfo v = BuiltVersion();
    return v;
}

QString AppVersion(const VersionInfo& v) {
    QString text = QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.fix);
    static const char kStages[] = {'d', 'a', 'b'};
    // The range test also keeps the index inside kStages. The default stage 3 gives plain "4.9.2",
    // even with a non-release number set.
    if (v.stage >= 0 && v.stage <= 2) text += QLatin1Char(kStages[v.stage]) + QString::number(v.nonRelease);
    return text;
}

QString AppVersion() { return AppVersion(CurrentVersion()); }

QString VersionText(const VersionInfo& v) {
    QString text = QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.fix);
    if (v.nonRelease != 0) text += u'.' + QString::number(v.nonRelease);
    return text;
}

QString StageText(const VersionInfo& v) {
    static const char* const kWords[] = {"Devel ", "Alpha ", "Beta "};
    if (v.stage < 0 || v.stage > 2) return QString();
    return QLatin1String(kWords[v.stage]) + QString::number(v.nonRelease);
}

QString Platform() { return QStringLiteral("Linux"); }

QString FixedPath(const QString& file) {
    if (file.isEmpty()) return QString();
    // A relative path is resolved against the current directory, and "." and ".." are folded in
    // the text alone: "/a/b/../c" gives "/a/c".
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(file).absolutePath()));
}

QString PathToFolderItem(const QString& path, PathForm form) {
    QString text = path;
    if (form == PathForm::Windows) {
        // This must come before the tests below: "\\server\x" is caught only once it reads
        // "//server/x".
        text.replace(u'\\', u'/');
        const bool drive = text.size() >= 2 && text[1] == u':';
        if (drive || text.startsWith(QLatin1String("//"))) return QString();
    }
    if (text.isEmpty() || text.contains(QChar(0)) || !QDir::isAbsolutePath(text)) return QString();
    return QDir::cleanPath(QDir::fromNativeSeparators(text));
}

QString RemoveExtension(const QString& name) {
    // The search covers the whole text, so pass a bare file name: "/a.b/c" would become "/a".
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString StampOf(qint64 unixSeconds) { return QString::number(unixSeconds + k1904To1970); }

QString Stamp() { return StampOf(Clock::instance().wallClock().toSecsSinceEpoch()); }

QString StrHuman(qint64 n) {
    constexpr qint64 kKB = 1024, kMB = kKB * 1024, kGB = kMB * 1024;
    // Negative counts end here too. Above it, integer division drops the rest: 1536 gives "1 KB".
    if (n < kKB) return QString::number(n) + QStringLiteral(" Bytes");
    if (n < kMB) return QString::number(n / kKB) + QStringLiteral(" KB");
    if (n < kGB) return QString::number(n / kMB) + QStringLiteral(" MB");
    return QString::number(n / kGB) + QStringLiteral(" GB");
}

QString URLEncode(const QString& text) {
    static const char kHex[] = "0123456789ABCDEF";
    QString out;
    for (const char c : text.toUtf8()) {
        // Unsigned, so that bytes from 0x80 up index kHex correctly: 0xC3 gives 12 and 3, hence
        // "%C3".
        const auto b = static_cast<unsigned char>(c);
        const bool keep = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (keep) {
            out += QLatin1Char(char(b));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(kHex[b >> 4]);
            out += QLatin1Char(kHex[b & 15]);
        }
    }
    return out;
}

QString Base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // 58 bytes encode to 80 characters, giving lines of 76 and 4. The break goes before each later
    // line, so none trails.
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        if (i > 0) out += '\n';
        out += b64.mid(i, 76);
    }
    return QString::fromLatin1(out);
}

bool IsESCKeyPressed() { return KeyStateTracker::instance().isEscapeDown(); }

bool KeyIsESC(const QString& key) { return !key.isEmpty() && key.at(0).unicode() == 27; }

bool KeyIsReturn(const QString& key) {
    return !key.isEmpty() && (key.at(0).unicode() == 10 || key.at(0).unicode() == 13);
}

}  // namespace Utils
