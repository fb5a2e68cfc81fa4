#include "mainwindow/pages/analyze/AnalyzeSupport.h"

#include "platform/db/SQLite3Database.h"
#include "platform/db/SqlScan.h"

namespace AnalyzeSupport {

QString ExplainText(const QString& sql, QString* why) {
    const QByteArray utf8 = sql.toUtf8();
    const char* begin = utf8.constData();
    const char* end = begin + utf8.size();
    // The first statement ends at the first ";" that completes it (not one inside a
    // literal, a quoted name, a comment or a trigger body).
    qsizetype stop = utf8.size();
    for (qsizetype i = utf8.indexOf(';'); i >= 0; i = utf8.indexOf(';', i + 1)) {
        if (SQLITE3::IsComplete(utf8.left(i + 1))) {
            stop = i + 1;
            break;
        }
    }
    if (SqlScan::skipBlanks(begin + stop, end, true) != end) {
        if (why) *why = QStringLiteral("Analyze explains one statement at a time: only the first may stand in the field.");
        return QString();
    }
    const QString statement = QString::fromUtf8(begin, stop);
    if (SqlScan::firstWord(begin, end).compare("EXPLAIN", Qt::CaseInsensitive) == 0) return statement;
    return QStringLiteral("EXPLAIN ") + statement;
}

}  // namespace AnalyzeSupport
