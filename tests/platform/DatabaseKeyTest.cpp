// Keys on real SQLCipher files: set, wrong, hex, rekey, legacy prefixes, attach, trace.

#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// The middle field says whether the key is hexadecimal. An empty cipher means that none was
// chosen.
DatabaseKey textKey(const QString& k, const QString& cipher = {}) { return DatabaseKey{k, false, cipher}; }
DatabaseKey hexKey(const QString& k, const QString& cipher = {}) { return DatabaseKey{k, true, cipher}; }

// Creates a keyed file holding one row; answers whether it worked.
template <typename Db>
bool makeKeyedFile(const QString& path, const DatabaseKey& key, int compatibility = 0) {
    // The database closes at the end of the function, so the tests read the file back on a
    // connection that shares nothing with this one.
    Db db(path);
    // Only the SQLCipher class is given a level; for the other type the call is not compiled at
    // all.
    if constexpr (std::is_same_v<Db, SQLite3CipherDatabase>) db.SetCipherCompatibility(compatibility);
    // The key comes before the file is created, so that even the first page is written under it.
    db.SetEncryptionKey(key);
    if (!db.CreateDatabaseFile()) return false;
    // The word "inside" serves twice: as the value a right key must read back, and as bytes that
    // must not be found in the raw file.
    db.SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES ('inside');");
    return !db.Error();
}

// The code of the first read with key on a fresh connection (0 opens, 26 wrong key).
template <typename Db>
int readCode(const QString& path, const DatabaseKey& key, int compatibility = 0) {
    Db db(path);
    if constexpr (std::is_same_v<Db, SQLite3CipherDatabase>) db.SetCipherCompatibility(compatibility);
    // The negative answers are kept apart from SQLite's codes, which are positive: -1 for a failed
    // connect, -2 for a key refused before any read.
    if (!db.Connect()) return -1;
    // An empty key is not set at all, which is how a test reads a keyed file as if it were a plain
    // one.
    if (!key.isEmpty() && !db.SetKey(key)) return -2;
    // Setting a key does not prove it. Reading the schema needs the first page, so a wrong key
    // shows up here as 26, SQLITE_NOTADB.
    db.SQLSelect("SELECT * FROM sqlite_master;");
    return db.ErrorCode();
}

TEST(DatabaseKeys, RightKeyOpensWrongKeyGives26) {
    TestSupport::TempDir dir;
    const QString path = dir.file("keyed.db");
    ASSERT_TRUE(makeKeyedFile<SQLite3CipherDatabase>(path, textKey("right")));
    EXPECT_EQ(readCode<SQLite3CipherDatabase>(path, textKey("right")), 0);
    EXPECT_EQ(readCode<SQLite3CipherDatabase>(path, textKey("wrong")), 26);
    EXPECT_EQ(readCode<SQLite3CipherDatabase>(path, DatabaseKey{}), 26);
    // The raw bytes are the proof that the file is really encrypted: a plain SQLite file starts
    // with the text "SQLite format 3".
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("inside"));
}

TEST(DatabaseKeys, KeysWithQuotesAndUnicodeAreJustBytes) {
    TestSupport::TempDir dir;
    for (const QString& key : {QString("it's"), QString("\"; DROP TABLE t; --"), QString("ключ ☃")}) {
        // The hash gives each key a file name of its own without putting quotes or other special
        // characters into the path.
        const QString path = dir.file(QString::number(qHash(key)) + ".db");
        ASSERT_TRUE(makeKeyedFile<SQLite3CipherDatabase>(path, textKey(key)));
        EXPECT_EQ(readCode<SQLite3CipherDatabase>(path, textKey(key)), 0);
        // One more character must be a different key. It would open the file if the key were cut
        // off at its quote or at a character outside ASCII.
        EXPECT_EQ(readCode<SQLite3CipherDatabase>(path, textKey(key + "x")), 26);
    }
}

TEST(DatabaseKeys, HexKeys) {
    TestSupport::TempDir dir;
    // A 256-bit raw key goes to SQLCipher as a raw key, other lengths as decoded bytes.
    const QString raw = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";
    ASSERT_TRUE(makeKeyedFile<SQLite3CipherDatabase>(dir.file("raw.db"), hexKey(raw)));
    // The case of the hex digits makes no difference: both spellings decode to the same 32 bytes.
    EXPECT_EQ(readCode<SQLite3CipherDatabase>(dir.file("raw.db"), hexKey(raw.toLower())), 0);
    // The same 64 characters given as text are a passphrase, from which SQLCipher derives another
    // key.
    EXPECT_EQ(readCode<SQLite3CipherDatabase>(dir.file("raw.db"), textKey(raw)), 26);

    // 61 62 63 are the bytes of "abc". At three bytes this is no raw key, so it acts as the
    // passphrase "abc" and the text key opens the file.
    ASSERT_TRUE(makeKeyedFile<SQLite3CipherDatabase>(dir.file("short.db"), hexKey("616263")));
    EXPECT_EQ(readCode<SQLite3CipherDatabase>(dir.file("short.db"), textKey("abc")), 0);  // the same bytes

    SQLite3CipherDatabase db;
    ASSERT_TRUE(db.Connect());
    // Three digits do not make whole bytes. The key is refused with 21, SQLITE_MISUSE, before it
    // can be used.
    EXPECT_FALSE(db.SetKey(hexKey("abc")));
    EXPECT_EQ(db.ErrorCode(), 21);
    EXPECT_FALSE(db.SetKey(hexKey("zz")));
    EXPECT_EQ(db.ErrorMessage(), "The key is not valid hexadecimal.");
}

// Under SQLite3Database the chosen cipher's name becomes part of the key bytes, so the same secret
// under two choices makes two keys.
TEST(DatabaseKeys, LegacyCipherChoicesRoundTripAndStayApart) {
    TestSupport::TempDir dir;
    const QString ciphers[] = {"aes128", "aes256", "rc4"};
    for (const QString& cipher : ciphers) {
        SCOPED_TRACE(cipher.toStdString());
        for (bool hex : {false, true}) {
            // The hex digits spell "secret!", so both rounds of this loop use the same secret in
            // two notations.
            const DatabaseKey key{hex ? "73656372657421" : "secret!", hex, cipher};
            const QString path = dir.file(cipher + (hex ? "-hex.db" : ".db"));
            ASSERT_TRUE(makeKeyedFile<SQLite3Database>(path, key));
            EXPECT_EQ(readCode<SQLite3Database>(path, key), 0);
            // The cipher's name is matched without regard to case, so "AES128" gives the same key
            // bytes as "aes128".
            EXPECT_EQ(readCode<SQLite3Database>(path, DatabaseKey{key.key, hex, cipher.toUpper()}), 0);
            for (const QString& other : ciphers) {
                if (other == cipher) continue;
                // For example a file made with "aes128:secret!" is read here with "rc4:secret!":
                // other bytes, so another key.
                EXPECT_EQ(readCode<SQLite3Database>(path, DatabaseKey{key.key, hex, other}), 26);
            }
            // Without a choice the key is the bare "secret!" with no prefix, and that must not
            // open the file in either class.
            EXPECT_EQ(readCode<SQLite3Database>(path, DatabaseKey{key.key, hex, ""}), 26);
            EXPECT_EQ(readCode<SQLite3CipherDatabase>(path, DatabaseKey{key.key, hex, ""}), 26);
        }
    }
    // Hex and text of the same bytes under the same choice are one key.
    EXPECT_EQ(readCode<SQLite3Database>(dir.file("rc4-hex.db"), textKey("secret!", "rc4")), 0);
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    // An unknown cipher is refused by name. Falling back to no prefix would make a key that the
    // user did not choose.
    EXPECT_FALSE(db.SetKey(textKey("k", "des")));
    EXPECT_EQ(db.ErrorMessage(), "Unknown cipher \"des\".");
}

TEST(DatabaseKeys, CipherKeyBytesTable) {
    // The flag sqlcipher picks the function under test: sqlcipherKeyBytes, or legacyKeyBytes with
    // its prefix.
    struct Case { DatabaseKey key; bool sqlcipher; const char* bytes; };
    const Case cases[] = {
        {{"abc", false, ""}, false, "abc"},
        {{"abc", false, "AES256"}, false, "aes256:abc"},
        {{"6162", true, "aes128"}, false, "aes128:ab"},
        {{"it's", false, "rc4"}, false, "rc4:it's"},
        {{"abc", false, "aes256"}, true, "abc"},  // SQLCipher takes no prefix
        {{"6162", true, ""}, true, "ab"},
    };
    // Traced for {"6162", true, "aes128"}: the hex is decoded first, 61 62 to "ab", and the prefix
    // is put in front afterwards, which gives "aes128:ab". The other order would try to decode the
    // prefix.
    for (const Case& c : cases) {
        auto b = c.sqlcipher ? CipherKeys::sqlcipherKeyBytes(c.key) : CipherKeys::legacyKeyBytes(c.key);
        ASSERT_TRUE(b);
        EXPECT_EQ(*b, QByteArray(c.bytes)) << c.bytes;
    }
    // An empty key gives no value at all rather than an empty array, so a caller can tell "no key"
    // from key bytes.
    EXPECT_FALSE(CipherKeys::legacyKeyBytes({"", false, ""}));
    EXPECT_FALSE(CipherKeys::decodeHex("0g"));
    // The length 2 has to be given: the array starts with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(*CipherKeys::decodeHex("00fF"), QByteArray("\x00\xff", 2));
}

TEST(DatabaseKeys, RekeyChangesTheKey) {
    TestSupport::TempDir dir;
    const QString path = dir.file("rekey.db");
    ASSERT_TRUE(makeKeyedFile<SQLite3CipherDatabase>(path, textKey("old")));
    {
        // The block closes this connection before the file is read again, so the reads below
        // depend on what is in the file.
        SQLite3CipherDatabase db(path);
        db.SetEncryptionKey(textKey("old"));
        ASSERT_TRUE(db.Connect());
        // The new key holds a quote, which must reach the engine as part of the key and not end a
        // string in a statement.
        ASSERT_TRUE(db.ChangeKey(textKey("new it's")));
    }
    EXPECT_EQ(readCode<SQLite3CipherDatabase>(path, textKey("old")), 26);
    EXPECT_EQ(readCode<SQLite3CipherDatabase>(path, textKey("new it's")), 0);
}

TEST(DatabaseKeys, CompatibilityLevelIsAppliedAfterTheKey) {
    TestSupport::TempDir dir;
    const QString path = dir.file("v3.db");
    ASSERT_TRUE(makeKeyedFile<SQLite3CipherDatabase>(path, textKey("k"), 3));
    EXPECT_EQ(readCode<SQLite3CipherDatabase>(path, textKey("k"), 3), 0);
    EXPECT_EQ(readCode<SQLite3CipherDatabase>(path, textKey("k"), 4), 26);
    // Level 0, which the other tests pass, does not read a level 3 file either. The level has to
    // be given each time such a file is opened.
    EXPECT_EQ(readCode<SQLite3CipherDatabase>(path, textKey("k"), 0), 26);
    // Set on a keyed connection, it takes effect at once.
    SQLite3CipherDatabase db(path);
    ASSERT_TRUE(db.Connect());
    // The result true says only that the key was accepted. Nothing has been read with it yet, so
    // the level can still be changed in the next step.
    ASSERT_TRUE(db.SetKey(textKey("k")));
    ASSERT_TRUE(db.SetCipherCompatibility(3));
    EXPECT_TRUE(db.SQLSelect("SELECT a FROM t"));
    // A level outside the supported range is refused and reported to the caller.
    EXPECT_FALSE(db.SetCipherCompatibility(5));
}

TEST(DatabaseKeys, AttachWithKeyBindsEverything) {
    TestSupport::TempDir dir;
    // The path, the schema name and the key each hold a quote. Any of them pasted into the
    // statement's text unescaped would break the ATTACH.
    const QString other = dir.file("other it's.db");
    ASSERT_TRUE(makeKeyedFile<SQLite3CipherDatabase>(other, textKey("o'key")));
    const QString plain = dir.file("plain.db");
    {
        SQLite3Database p(plain);
        ASSERT_TRUE(p.CreateDatabaseFile());
        p.SQLExecute("CREATE TABLE p(x); INSERT INTO p VALUES ('plain');");
    }
    SQLite3CipherDatabase db(dir.file("main.db"));
    db.SetEncryptionKey(textKey("main key"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    // Collects the text of the traced statements; the loop further down searches it for each key
    // used here.
    QStringList seen;
    db.Trace = [&](const QString& sql) { seen << sql; };
    db.SetTraceEnabled(true);
    ASSERT_TRUE(db.AttachDatabase(other, "we'ird", textKey("o'key"))) << db.ErrorMessage().toStdString();
    EXPECT_EQ(db.SQLSelect("SELECT a FROM \"we'ird\".t")->IdxField(1).StringValue(), "inside");
    ASSERT_TRUE(db.DetachDatabase("we'ird"));
    // Unlike SetKey, an attach reads the file at once, so a wrong key fails here and not at the
    // first query.
    EXPECT_FALSE(db.AttachDatabase(other, "o", textKey("bad")));
    EXPECT_EQ(db.ErrorCode(), 26);
    // An empty key attaches a plain file to the keyed database.
    ASSERT_TRUE(db.AttachDatabase(plain, "p", DatabaseKey{}));
    EXPECT_EQ(db.SQLSelect("SELECT x FROM p.p")->IdxField(1).StringValue(), "plain");
    EXPECT_FALSE(db.DetachDatabase("nope"));
    for (const QString& s : seen) {
        EXPECT_FALSE(s.contains("key'") || s.contains("o'key") || s.contains("bad") || s.contains("main key"))
            << s.toStdString();
    }
    // The placeholders show that the three values were bound. It also proves that the attach was
    // traced, without which the search for keys would mean little.
    EXPECT_TRUE(seen.contains("ATTACH DATABASE ? AS ? KEY ?;"));
}

TEST(DatabaseKeys, TraceNeverShowsAKey) {
    TestSupport::TempDir dir;
    const QString path = dir.file("traced.db");
    QStringList seen;
    SQLite3CipherDatabase db(path);
    db.Trace = [&](const QString& sql) { seen << sql; };
    db.SetTraceEnabled(true);
    db.SetCipherCompatibility(3);
    db.SetEncryptionKey(textKey("top-secret"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute("CREATE TABLE t(a)");
    // Each of the three ways a key can come in, by opening, changing and attaching, uses a key
    // with the word "secret", so one search covers them all.
    ASSERT_TRUE(db.ChangeKey(textKey("next-secret")));
    ASSERT_TRUE(db.AttachDatabase(dir.file("b.db"), "b", textKey("third-secret")));
    db.SQLExecute("CREATE TABLE b.u(x)");
    // These two checks prove that the trace was on. With an empty list the loop below would pass
    // without testing anything.
    EXPECT_TRUE(seen.contains("PRAGMA cipher_compatibility = 3;"));
    EXPECT_TRUE(seen.contains("CREATE TABLE t(a)"));
    for (const QString& s : seen) EXPECT_FALSE(s.contains("secret")) << s.toStdString();
    EXPECT_FALSE(db.ErrorMessage().contains("secret"));
}

}  // namespace

// A large sort spills to temporary files, as SQLite's tool does, instead of holding every row
// in memory: on a file without a key and on a keyed one alike, since every temporary file is
// sealed (a keyed row's bytes never reach one in clear: HostileFileTest.cpp).
namespace {

// Answers SQLite's setting for temporary storage as text: "1" is files, "2" would be memory, and
// "?" means that the query failed.
QString sortTempStore(SQLiteConnection& db) {
    const std::unique_ptr<RecordSet> rs = db.SQLSelect("PRAGMA temp_store;");
    return rs ? rs->IdxField(1).StringValue() : QStringLiteral("?");
}

}  // namespace

TEST(DatabaseKeys, SortsSpillToFilesWithAKeyAndWithout) {
    TestSupport::TempDir dir;
    const QString plain = dir.file("plain.db"), keyed = dir.file("keyed.db"), other = dir.file("other.db");
    ASSERT_TRUE(makeKeyedFile<SQLite3CipherDatabase>(keyed, textKey("k")));
    ASSERT_TRUE(makeKeyedFile<SQLite3CipherDatabase>(other, textKey("k")));
    {
        SQLite3Database db(plain);
        ASSERT_TRUE(db.CreateDatabaseFile());
        EXPECT_EQ(sortTempStore(db), "1") << "files";
        // A plain connection that gains a keyed file must go on using files for its temporary
        // data.
        ASSERT_TRUE(db.AttachDatabase(keyed, "k", textKey("k")));
        EXPECT_EQ(sortTempStore(db), "1") << "a keyed file attached";
    }
    {
        SQLite3CipherDatabase db(keyed);
        db.SetEncryptionKey(textKey("k"));
        ASSERT_TRUE(db.Connect());
        EXPECT_EQ(sortTempStore(db), "1") << "a keyed file";
    }
    {
        SQLite3CipherDatabase db(other);
        ASSERT_TRUE(db.Connect());
        // Here the key arrives after Connect, a different path from SetEncryptionKey, and it must
        // end with the same setting.
        ASSERT_TRUE(db.SetKey(textKey("k")));
        EXPECT_EQ(sortTempStore(db), "1") << "keyed after it opened";
        // Shows that the key was the right one, so the setting was checked on a file that can
        // really be read.
        EXPECT_EQ(db.SQLSelect("SELECT a FROM t;")->IdxField(1).StringValue(), "inside");
    }
}

// What a large sort holds in memory, on a plain and on a keyed file.
struct LargeSortCase {
    // The name becomes the last part of the test's name, so it has to consist of letters and
    // digits.
    const char* name;
    bool keyed;
};

class LargeSort : public testing::TestWithParam<LargeSortCase> {};

TEST_P(LargeSort, DoesNotHoldItsRowsInMemory) {
    TestSupport::TempDir dir;
    std::unique_ptr<SQLiteConnection> connection;
    if (GetParam().keyed) connection = std::make_unique<SQLite3CipherDatabase>(dir.file("sort.db"));
    else connection = std::make_unique<SQLite3Database>(dir.file("sort.db"));
    SQLiteConnection& db = *connection;
    // The plain case passes an empty key, so both cases run through the same calls.
    db.SetEncryptionKey(GetParam().keyed ? textKey("k") : DatabaseKey{});
    ASSERT_TRUE(db.CreateDatabaseFile());
    // 200000 rows of one letter repeated 100 times plus the row number make about 21 MB of text.
    // The letters are random, so the rows do not arrive in sorted order.
    db.SQLExecute("CREATE TABLE t(a TEXT);"
                  "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 200000)"
                  " INSERT INTO t SELECT printf('%.100c', char(65 + abs(random()) % 26)) || i FROM c;");
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    long long current = 0, peak = 0;
    // The last argument resets the peak to the present use. Without it the memory used by the
    // inserts above could pass for that of the sort.
    SQLITE3::Status(SQLITE_STATUS_MEMORY_USED, current, peak, true);
    const long long before = current;
    // The sort has to take in all rows before it can give the first. ForwardOnly and the bare
    // rowid keep the record set itself from adding much to the measurement.
    std::unique_ptr<RecordSet> rs = db.SQLSelect("SELECT rowid FROM t ORDER BY a;", {}, RecordSet::Retention::ForwardOnly);
    ASSERT_TRUE(rs);
    // Read while the record set is still open, and without a reset, so the peak covers the whole
    // sort.
    SQLITE3::Status(SQLITE_STATUS_MEMORY_USED, current, peak, false);
    // The rows to sort hold some 22 MB; spilled, the engine holds a few.
    EXPECT_LT(peak - before, 12 * 1024 * 1024) << (peak - before) / 1024 << " KiB";
}

// The generator uses the case's name, so a failure reads PlainFile or KeyedFile instead of 0 or 1.
INSTANTIATE_TEST_SUITE_P(DatabaseKeys, LargeSort,
                         testing::Values(LargeSortCase{"PlainFile", false}, LargeSortCase{"KeyedFile", true}),
                         [](const testing::TestParamInfo<LargeSortCase>& info) { return std::string(info.param.name); });

// Attaching a keyed file changes nothing of where the connection sorts, so its temporary
// tables stay, and so does what it sorts into after the keyed files have gone.
TEST(DatabaseKeys, AttachingAKeyedFileKeepsTheTemporaryTables) {
    TestSupport::TempDir dir;
    const QString plain = dir.file("plain.db"), keyed = dir.file("keyed.db"), second = dir.file("second.db");
    ASSERT_TRUE(makeKeyedFile<SQLite3CipherDatabase>(keyed, textKey("k")));
    ASSERT_TRUE(makeKeyedFile<SQLite3CipherDatabase>(second, textKey("k2")));
    SQLite3CipherDatabase db(plain);
    ASSERT_TRUE(db.CreateDatabaseFile());
    const auto scalar = [&db](const QString& sql) {
        const std::unique_ptr<RecordSet> rs = db.SQLSelect(sql);
        return rs && !rs->AfterLastRow() ? rs->IdxField(1).StringValue() : QStringLiteral("?");
    };
    // Lists the attached schemas: in this list seq 0 is main and 1 is temp, so they start at 2.
    // The "-" stands for none.
    const auto attached = [&scalar] { return scalar("SELECT coalesce(group_concat(name), '-') FROM pragma_database_list WHERE seq > 1;"); };

    // SQLite drops all temporary tables when temp_store is changed. This row is the probe: if an
    // attach or detach touched the setting, it would be gone.
    db.SQLExecute("CREATE TEMP TABLE scratch(x); INSERT INTO scratch VALUES ('kept');");
    ASSERT_FALSE(db.Error());
    ASSERT_TRUE(db.AttachDatabase(keyed, "k", textKey("k"))) << db.ErrorMessage().toStdString();
    EXPECT_EQ(scalar("SELECT a FROM k.t;"), "inside");
    EXPECT_EQ(scalar("SELECT x FROM temp.scratch;"), "kept");
    // Attached as "K2" and detached below as "k2": schema names match without regard to case.
    ASSERT_TRUE(db.AttachDatabase(second, "K2", textKey("k2")));
    ASSERT_TRUE(db.AttachDatabase(dir.file("more.db"), "more", DatabaseKey{}));
    // A temporary table filled from the keyed file. It is a copy, so it must still be readable
    // after k is detached.
    db.SQLExecute("CREATE TEMP TABLE later AS SELECT a FROM k.t;");
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    ASSERT_TRUE(db.DetachDatabase("k"));
    ASSERT_TRUE(db.DetachDatabase("k2"));
    // Both keyed files are gone and the plain one is still attached, so the checks below look at
    // the connection after its last keyed file has left.
    EXPECT_EQ(attached(), "more");
    EXPECT_EQ(sortTempStore(db), "1");
    EXPECT_EQ(scalar("SELECT x FROM temp.scratch;"), "kept");
    EXPECT_EQ(scalar("SELECT a FROM temp.later;"), "inside");
}

// No core dump can carry a key: the process is not dumpable once a connection held one.
TEST(KeyHeld, NoCoreDumpOnceAConnectionHeldAKey) {
    TestSupport::TempDir dir;
    // Taken before this test opens a keyed connection, to compare the hard limit at the end.
    struct rlimit limitBefore {};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &limitBefore), 0);
    {
        SQLite3CipherDatabase db(dir.file(QStringLiteral("k.db")));
        db.SetEncryptionKey(textKey(QStringLiteral("k")));
        ASSERT_TRUE(db.CreateDatabaseFile());
        // 0 means that the kernel writes no core dump for this process and restricts other
        // processes of the same user from reading its memory.
        EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
        struct rlimit limit {};
        ASSERT_EQ(getrlimit(RLIMIT_CORE, &limit), 0);
        // The soft limit is the second barrier: a core file may have at most 0 bytes.
        EXPECT_EQ(limit.rlim_cur, rlim_t(0));
        {
            // A second holder, and a keyed attach on a plain connection, keep it off too.
            SQLite3Database plain(dir.file(QStringLiteral("p.db")));
            ASSERT_TRUE(plain.CreateDatabaseFile());
            // The plain connection comes to hold a key through the attach alone. Its end at the
            // brace must not turn dumps on again while db still has its key.
            ASSERT_TRUE(plain.AttachDatabase(dir.file(QStringLiteral("a.db")), QStringLiteral("a"), textKey("x")));
        }
        EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0) << "held while one connection still has a key";
    }
    // Copies of the key outlive the connection: dumps stay off until the program ends.
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0) << "still off once no key is held";
    struct rlimit limitAfter {};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &limitAfter), 0);
    EXPECT_EQ(limitAfter.rlim_cur, rlim_t(0));
    // The hard limit must stay as it was: an unprivileged process that lowers it cannot raise it
    // again.
    EXPECT_EQ(limitAfter.rlim_max, limitBefore.rlim_max);
}
