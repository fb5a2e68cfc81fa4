#include "editors/SQLiteReservedKeywords.h"

#include "platform/Exceptions.h"
#include "platform/db/SQLiteKeywords.h"

#include <QSet>
#include <memory>

namespace SQLiteReservedKeywords {
namespace {
std::unique_ptr<QSet<QString>> keywords;  // null until Init
QStringList r;
}  // namespace

void Init() { Init(SQLITE3::Keywords()); }

void Init(const QStringList& words) {
    auto fresh = std::make_unique<QSet<QString>>();
    for (const QString& word : words) {
        if (word.isEmpty()) continue;
        const QString lower = word.toLower();
        fresh->insert(lower);
        r.append(lower);
    }
    keywords = std::move(fresh);
}

bool IsReservedKeyword(const QString& word) {
    if (!keywords) throwNilObject("SQL keyword list (SQLiteReservedKeywords::Init has not run)");
    return keywords->contains(word.toLower());
}

bool IsInitialized() { return keywords != nullptr; }

QStringList& ReservedKeywordsArray() { return r; }
}  // namespace SQLiteReservedKeywords
