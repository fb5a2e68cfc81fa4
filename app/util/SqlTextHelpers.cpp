/*
 * Prepares SQL text for comparison, reads the kind and name of a statement's object through
 * CreateTableParser::readHead, and cuts field values for display.
 */
#include "app/util/SqlTextHelpers.h"

#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "schema/CreateTableParser.h"

namespace Utils {

QString FixSQLiteEOL(const QString& sql) {
    QString out = sql;
    return out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString NormalizeSQL(const QString& sql) {
    // Quoted names and literals are changed to upper case too, so the result serves for tests, not
    // for running.
    QString s = sql.toUpper();
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    s.replace(u'\t', u' ');
    s = s.trimmed();
    while (s.contains(QLatin1String("  "))) s.replace(QLatin1String("  "), QLatin1String(" "));
    return s;
}

int TypeFromCreateDropSQL(const QString& sql) { return CreateTableParser::readHead(sql).kind; }

QString NameFromCreateDropSQL(const QString& sql) { return CreateTableParser::readHead(sql).name; }

QString SafeGetData(const QByteArray& value, const TextEncoding& encoding, int maxLength, bool* cut) {
    if (cut) *cut = false;
    const TextEncoding& reading = encoding.isNull() ? TextEncoding::utf8() : encoding;
    // A value of many megabytes is not decoded whole to show its first characters: its first
    // 4 (maxLength + 1) bytes hold at least maxLength whole characters and start one more.
    const qsizetype startBytes = (qsizetype(maxLength) + 1) * 4;
    // For maxLength 512 the limit is 2052 bytes. A character split at that point lies past the
    // ones shown.
    QString text;
    if (maxLength >= 0 && value.size() > startBytes) {
        text = reading.toUnicode(QByteArrayView(value).first(startBytes));
        // Too few characters in the start cannot tell whether the value is longer than maxLength,
        // so the whole of it is decoded.
        if (CodePoints::length(text) <= maxLength) text = reading.toUnicode(value);
    } else {
        text = reading.toUnicode(value);
    }
    if (maxLength < 0 || CodePoints::length(text) <= maxLength) return text;
    if (cut) *cut = true;
    return CodePoints::left(text, maxLength) + QStringLiteral("...");
}

}  // namespace Utils
