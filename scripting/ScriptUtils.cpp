#include "scripting/ScriptUtils.h"

#include <QFile>

// Q_INIT_RESOURCE declares a function and must stand outside any namespace.
static void loadResources() { Q_INIT_RESOURCE(scripting); }

namespace ScriptUtils {

QStringList ParseKeywords(const QByteArray& text) {
    QStringList words;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);  // a file saved with CR LF
        if (line.isEmpty() || line.startsWith("//")) continue;
        words << QString::fromUtf8(line).toLower();
    }
    return words;
}

QStringList ReservedKeywordsArray() {
    static const QStringList words = [] {
        loadResources();
        QFile file(QStringLiteral(":/scripting/lua_keywords.txt"));
        return file.open(QIODevice::ReadOnly) ? ParseKeywords(file.readAll()) : QStringList();
    }();
    return words;
}

}  // namespace ScriptUtils
