#include "mainwindow/pages/verify/InternalSettings.h"

#include "app/util/GeneralHelpers.h"
#include "platform/db/SQLite3Database.h"
#include "schema/DatabaseExtensions.h"

namespace InternalSettings {

namespace {

enum class Conversion { None, OnOff, AutoVacuum, Synchronous, TempStore };

struct Setting {
    const char* name;
    const char* sql;  // sent exactly as written (five carry no closing semicolon)
    bool pragma;      // read with GetPragma, else SQLString
    Conversion conversion;
};

const Setting kSettings[] = {
    {"SQLite Source ID", "SELECT sqlite_source_id();", false, Conversion::None},
    {"SQLite Version", "SELECT sqlite_version();", false, Conversion::None},
    {"Auto Vacuum", "PRAGMA auto_vacuum;", true, Conversion::AutoVacuum},
    {"Automatic Index", "PRAGMA automatic_index", true, Conversion::OnOff},
    {"Checkpoint Fullfsync", "PRAGMA checkpoint_fullfsync", true, Conversion::OnOff},
    {"Encoding", "PRAGMA encoding;", true, Conversion::None},
    {"Fullfsync", "PRAGMA fullfsync;", true, Conversion::OnOff},
    {"Page Size", "PRAGMA page_size;", true, Conversion::None},
    {"Journal Mode", "PRAGMA journal_mode", true, Conversion::None},
    {"Read Uncommitted", "PRAGMA read_uncommitted;", true, Conversion::OnOff},
    {"Legacy File Format", "PRAGMA legacy_file_format", true, Conversion::OnOff},
    {"Synchronous", "PRAGMA synchronous;", true, Conversion::Synchronous},
    {"Temp. Store", "PRAGMA temp_store;", true, Conversion::TempStore},
    {"Temp. Store Directory", "PRAGMA temp_store_directory;", true, Conversion::None},
    {"Locking Mode", "PRAGMA locking_mode", true, Conversion::None},
    {"Schema Version", "PRAGMA schema_version;", true, Conversion::None},
    {"User Version", "PRAGMA user_version;", true, Conversion::None},
};

// The engine's status counters in the order of its op codes, each with what it counts: bytes,
// or things (pages, allocations, the parser's depth), which read as plain numbers.
struct Counter {
    const char* name;
    bool bytes;
};
// The position of an entry is the op code that Rows passes to SQLITE3::Status, so entries must not
// be sorted or regrouped. Their number must also agree with the loop bound of 10 in Rows, which
// indexes this array unchecked.
const Counter kCounters[] = {
    {"Status Memory Used", true},     {"Status Page Cache Used", false}, {"Status Page Cache Overflow", true},
    {"Status Scratch Used", false},   {"Status Scratch Overflow", true}, {"Status Malloc Size", true},
    {"Status Parser Stack", false},   {"Status Page Cache Size", true},  {"Status Scratch Size", true},
    {"Status Malloc Count", false},
};

QString valueOf(Database& db, const Setting& s) {
    const QString sql = QString::fromLatin1(s.sql);
    if (!s.pragma) return DatabaseExtensions::SQLString(db, sql);
    const QString raw = DatabaseExtensions::GetPragma(db, sql, false);
    switch (s.conversion) {
    case Conversion::OnOff: return onOff(raw);
    case Conversion::AutoVacuum: return autoVacuum(raw);
    case Conversion::Synchronous: return synchronous(raw);
    case Conversion::TempStore: return tempStore(raw);
    case Conversion::None: break;
    }
    return raw;
}

// Compares text, not numbers: "2" picks words[2], so autoVacuum("2") gives INCREMENTAL, while an
// empty string or "02" matches nothing and gives N/A. The array parameter is really a pointer, so
// the compiler does not check that a caller supplies three words.
QString fromTable(const QString& value, const char* const words[3]) {
    for (int i = 0; i < 3; ++i)
        if (value == QString::number(i)) return QString::fromLatin1(words[i]);
    return QStringLiteral("N/A");
}

}  // namespace

QString onOff(const QString& value) {
    // Passed through so that a missing answer does not read as OFF. Other than this, whatever is
    // not exactly "1" becomes OFF, an empty string included.
    if (value == QLatin1String("N/A")) return value;
    return value == QLatin1String("1") ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString autoVacuum(const QString& value) {
    static const char* const kWords[3] = {"NONE", "FULL", "INCREMENTAL"};
    return fromTable(value, kWords);
}

QString synchronous(const QString& value) {
    static const char* const kWords[3] = {"OFF", "NORMAL", "FULL"};
    return fromTable(value, kWords);
}

QString tempStore(const QString& value) {
    static const char* const kWords[3] = {"DEFAULT", "FILE", "MEMORY"};
    return fromTable(value, kWords);
}

// Current value first, then the highest, both shortened by StrHuman; meant for the counters marked
// as bytes.
QString counter(qint64 current, qint64 highest) {
    return Utils::StrHuman(current) + QStringLiteral(" - ") + Utils::StrHuman(highest);
}

// The same layout with plain digits: count(3, 17) gives "3 - 17".
QString count(qint64 current, qint64 highest) {
    return QString::number(current) + QStringLiteral(" - ") + QString::number(highest);
}

QString updatedMessage(const QString& longTime) {
    QString time = longTime;
    // Replaces every dot in the copy, so "14.05.09" is shown as 14:05:09. The text passed in
    // should hold no dots that must survive.
    time.replace(u'.', u':');
    return QStringLiteral("Internal settings updated at ") + time;
}

QList<Row> Rows(Database& db) {
    QList<Row> rows;
    for (const Setting& s : kSettings) rows.append({QString::fromLatin1(s.name), valueOf(db, s)});
    // The counters are the engine's, process-wide; a server connection has none to give.
    if (db.IsLocal()) {
        for (int op = 0; op < 10; ++op) {
            long long current = 0, highest = 0;
            SQLITE3::Status(op, current, highest, false);
            const Counter& c = kCounters[op];
            rows.append({QString::fromLatin1(c.name), c.bytes ? counter(current, highest) : count(current, highest)});
        }
    }
    // When the select yields no result set, the list simply ends without compile options.
    if (const auto rs = db.SQLSelect(QStringLiteral("PRAGMA compile_options;"))) {
        bool first = true;
        // The row is tested before it is read, so an empty result adds nothing, not even the
        // label.
        while (!rs->AfterLastRow() && rs->FieldCount() > 0) {
            // Only the first option carries the label and the others have an empty name, so two
            // options give "Compile Options" with the first and a blank name with the second. An
            // empty name therefore means that the row continues the one above.
            rows.append({first ? QStringLiteral("Compile Options") : QString(), rs->IdxField(1).StringValue()});
            first = false;
            // The loop condition depends on this step; without it the same row would be appended
            // forever.
            rs->MoveNext();
        }
    }
    return rows;
}

}  // namespace InternalSettings
