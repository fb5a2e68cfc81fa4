// A key typed as SQL (on the SQL page or by a script) turns core dumps off before the engine
// uses it, and they stay off once the connection has gone. Each case runs in a fresh child
// process whose dumps are on at first, and reads the core limit from /proc/self/limits.

#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// The soft "Max core file size" of /proc/self/limits ("unlimited" or a number of bytes).
QString coreLimit() {
    QFile limits(QStringLiteral("/proc/self/limits"));
    if (!limits.open(QIODevice::ReadOnly)) return QStringLiteral("<unreadable>");
    for (const QByteArray& line : limits.readAll().split('\n'))
        if (line.startsWith("Max core file size"))
            return QString::fromLatin1(line.mid(int(qstrlen("Max core file size")))).simplified().section(u' ', 0, 0);
    return QStringLiteral("<missing>");
}

bool hardLimitAllowsDumps() {
    struct rlimit limit {};
    return getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_max != 0;
}

// Turns dumps on as far as the hard limit lets.
void allowDumps() {
    struct rlimit limit {};
    getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_CORE, &limit);
    prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
}

struct Typed {
    const char* sql;  // %1: another file
    bool keyed;       // the text holds a key
};

const Typed kTyped[] = {
    {"ATTACH DATABASE %1 AS other KEY 'typed-secret';", true},
    {"attach %1 as other key 'typed-secret';", true},
    {"PRAGMA key = 'typed-secret'; CREATE TABLE t(a);", true},
    {"PRAGMA hexkey = '0011223344'; CREATE TABLE t(a);", true},
    {"PRAGMA rekey = 'typed-secret';", true},  // refused on a plain file, but the key came in
    {"ATTACH DATABASE %1 AS other; CREATE TABLE other.t(a);", false},
    {"ATTACH DATABASE %1 AS keyring; SELECT 'KEY';", false},
};

}  // namespace

TEST(TypedKeyDeathTest, CoreDumpsAreOffOnceAKeyIsTypedAndStayOff) {
    if (!hardLimitAllowsDumps()) GTEST_SKIP() << "the hard core limit is 0 here: dumps cannot be turned on";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Typed& t : kTyped) {
        SCOPED_TRACE(t.sql);
        EXPECT_EXIT(
            {
                TestSupport::TempDir dir;
                allowDumps();
                if (coreLimit() == QLatin1String("0")) std::exit(3);
                {
                    SQLite3Database db(dir.file(QStringLiteral("main.db")));
                    if (!db.CreateDatabaseFile()) std::exit(4);
                    db.SQLExecute(QString::fromLatin1(t.sql).arg(SqlQuote::literal(dir.file(QStringLiteral("o.db")))));
                }
                const bool off = coreLimit() == QLatin1String("0") && prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
                std::exit(off == t.keyed ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}
