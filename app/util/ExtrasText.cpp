/*
 * Reads one extras row and keeps its value only if both size checks pass.
 */
#include "app/util/ExtrasText.h"

#include "formattedtext/FormattedText.h"
#include "platform/db/Database.h"
#include "schema/DatabaseExtensions.h"

namespace ExtrasText {

QString Entry::described() const {
    const bool query = kind.compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0;
    return (query ? QStringLiteral("The saved query \u201C%1\u201D") : QStringLiteral("The note \u201C%1\u201D")).arg(name);
}

Entry Read(Database& db, const QString& rowid) {
    // Held until the function returns, so it covers the read below.
    const ConnectionLogPause ownReads(db);
    Entry e;
    qint64 bytes = -1;
    e.found = DatabaseExtensions::GetExtraByRowIDWithin(db, rowid, FormattedText::kMaxInsertBytes, e.name, e.value,
                                                        e.kind, bytes);
    if (!e.found) return e;
    e.why = FormattedText::whyBytesExceedLimits(bytes);
    // The byte check goes first: an oversized value was not read, and its missing text could pass
    // here.
    if (e.why.isEmpty()) e.why = FormattedText::whyTextExceedsLimits(e.value, FormattedText::TabItems::OnLongLines);
    if (!e.why.isEmpty()) e.value.clear();
    return e;
}

}  // namespace ExtrasText
