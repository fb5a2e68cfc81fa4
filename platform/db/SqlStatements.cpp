#include "platform/db/SqlStatements.h"

#include "platform/db/SQLite3Database.h"

namespace SqlStatements {

QString SkipLeadingComments(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) {
        while (i < n && text.at(i).isSpace()) ++i;
        if (i + 1 < n && text.at(i) == u'-' && text.at(i + 1) == u'-') {
            while (i < n && text.at(i) != u'\n' && text.at(i) != u'\r') ++i;
            continue;
        }
        if (i + 1 < n && text.at(i) == u'/' && text.at(i + 1) == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        return text.mid(i);
    }
}

QString FirstWord(const QString& text) {
    const QString rest = SkipLeadingComments(text);
    qsizetype end = 0;
    while (end < rest.size() && !rest.at(end).isSpace()) ++end;
    return rest.left(end);
}

QStringList Split(const QString& text) {
    QStringList parts;
    auto add = [&](const QString& part) {
        const QString trimmed = part.trimmed();
        const QString rest = SkipLeadingComments(trimmed);
        if (!rest.isEmpty() && rest != QLatin1String(";")) parts << trimmed;
    };
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(u';'); at >= 0; at = text.indexOf(u';', at + 1)) {
        const QString candidate = text.mid(start, at + 1 - start);
        if (!SQLITE3::IsComplete(candidate.toUtf8())) continue;
        add(candidate);
        start = at + 1;
    }
    add(text.mid(start));
    return parts;
}

bool AllReadOnly(SQLiteConnection& db, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    qsizetype offset = 0;
    bool any = false;
    while (offset < utf8.size()) {
        std::unique_ptr<SQLite3VM> vm = db.CompileNext(utf8, offset);
        if (!vm) {
            if (db.Error()) return false;
            break;
        }
        any = true;
        if (!vm->IsReadOnly()) return false;
    }
    return any;
}

}  // namespace SqlStatements
