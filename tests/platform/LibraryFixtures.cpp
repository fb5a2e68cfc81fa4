/*
 * Locates the test libraries under the application's directory, reduces a statement run through
 * Database to one string a test can compare, and makes database files over a raw sqlite3
 * connection. That connection gets placeholder functions and a collation first, so schema text
 * naming them is accepted with no library loaded.
 */
#include "tests/platform/LibraryFixtures.h"

#include "platform/db/Database.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <engine_reach.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace LibraryFixtures {

QString halfLibrary() { return QCoreApplication::applicationDirPath() + QStringLiteral("/extensions/libhalf.so"); }
QString reachLibrary() { return QCoreApplication::applicationDirPath() + QStringLiteral("/extensions/libreach.so"); }
QString symbolsLibrary() { return QCoreApplication::applicationDirPath() + QStringLiteral("/extensions/libsymbols.so"); }

QString firstValue(Database& db, const QString& sql) {
    const std::unique_ptr<RecordSet> rs = db.SQLSelect(sql);
    if (!rs) return QStringLiteral("<error> ") + db.ErrorMessage();
    // No row and an empty first value both come back as an empty string.
    return rs->AfterLastRow() ? QString() : rs->IdxField(1).StringValue();
}

QString failure(Database& db, const QString& sql) {
    db.SQLSelect(sql);
    return db.Error() ? db.ErrorMessage() : QStringLiteral("<ran>");
}

namespace {
void noCall(sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_null(context); }
int bytesCompare(void*, int n1, const void* a, int n2, const void* b) {
    // Only the shared length is compared, then the shorter text sorts first: "ab" against "abc"
    // ties over 2 bytes and gives 2 - 3 = -1.
    const int c = std::memcmp(a, b, std::size_t(std::min(n1, n2)));
    return c != 0 ? c : n1 - n2;
}
}  // namespace

bool makeSentFile(const QString& path, const QString& sql, const QList<std::pair<QString, QString>>& replace) {
    sqlite3* maker = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &maker) == SQLITE_OK;
    // The sender's tool's own functions and collation, not a library's of this process.
    if (ok) tabloria_engine_own_registrations(maker, 1);
    // SQLite takes only deterministic functions in indexes and generated columns; -1 accepts any
    // argument count.
    for (const char* name : {"half", "third", "evil_write", "direct_write", "late_write", "sym_write", "sym_lucky"})
        ok = ok && sqlite3_create_function(maker, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &noCall, nullptr,
                                           nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_collation(maker, "sym_order", SQLITE_UTF8, nullptr, &bytesCompare) == SQLITE_OK;
    char* error = nullptr;
    // Once a step fails, ok skips the later ones, so error is set at most once.
    ok = ok && sqlite3_exec(maker, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
    for (const auto& [from, to] : replace) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside from stays as it
        // is.
        const QString edit = QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, %1, %2);"
                                            "PRAGMA writable_schema = OFF;")
                                 .arg(SqlQuote::literal(from), SqlQuote::literal(to));
        ok = ok && sqlite3_exec(maker, edit.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
    }
    if (error) ADD_FAILURE() << error;
    sqlite3_free(error);
    // Closed even after a failed open, which can still leave a handle to release.
    sqlite3_close(maker);
    return ok;
}

}  // namespace LibraryFixtures
