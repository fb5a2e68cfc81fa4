#include "editors/SQLiteReservedKeywords.h"

#include "platform/Exceptions.h"
#include "platform/db/SQLiteKeywords.h"

#include <QSet>
#include <memory>
#include <vector>

namespace SQLiteReservedKeywords {
namespace {
std::unique_ptr<QSet<QString>> keywords;  // null until Init
QStringList r;

// Colouring asks for every word of every line: short ASCII words are looked up without
// making a string, lower-cased on the stack and found in an open-addressed table of the
// ASCII keywords (FNV-1a over the lower-case characters, linear probing, at most a
// quarter full).
constexpr qsizetype kShortWord = 64;
std::vector<QString> shortTable;

size_t mix(size_t h, char16_t c) { return (h ^ c) * 1099511628211ULL; }
constexpr size_t kHashStart = 14695981039346656037ULL;

void buildShortTable(const QSet<QString>& words) {
    size_t size = 16;
    while (size < size_t(words.size()) * 4) size *= 2;
    std::vector<QString> table(size);
    for (const QString& word : words) {
        if (word.size() > kShortWord) continue;
        bool ascii = true;
        size_t h = kHashStart;
        for (const QChar c : word) {
            ascii = ascii && c.unicode() < 0x80;
            h = mix(h, c.unicode());
        }
        if (!ascii) continue;  // an ASCII word never equals it
        size_t i = h & (size - 1);
        while (!table[i].isEmpty()) i = (i + 1) & (size - 1);
        table[i] = word;
    }
    shortTable = std::move(table);
}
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
    buildShortTable(*fresh);
    keywords = std::move(fresh);
}

bool IsReservedKeyword(const QString& word) { return IsReservedKeyword(QStringView(word)); }

bool IsReservedKeyword(QStringView word) {
    if (!keywords) throwNilObject("SQL keyword list (SQLiteReservedKeywords::Init has not run)");
    // Other words take the full case mapping: a non-ASCII letter may lower-case to an
    // ASCII one.
    if (word.size() <= kShortWord && !shortTable.empty()) {
        char16_t lower[kShortWord];
        bool ascii = true;
        size_t h = kHashStart;
        for (qsizetype i = 0; i < word.size() && ascii; ++i) {
            const char16_t c = word[i].unicode();
            ascii = c < 0x80;
            lower[i] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
            h = mix(h, lower[i]);
        }
        if (ascii) {
            const QStringView lowered(lower, word.size());
            const size_t mask = shortTable.size() - 1;
            for (size_t i = h & mask; !shortTable[i].isEmpty(); i = (i + 1) & mask)
                if (shortTable[i] == lowered) return true;
            return false;
        }
    }
    return keywords->contains(word.toString().toLower());
}

bool IsInitialized() { return keywords != nullptr; }

QStringList& ReservedKeywordsArray() { return r; }
}  // namespace SQLiteReservedKeywords
