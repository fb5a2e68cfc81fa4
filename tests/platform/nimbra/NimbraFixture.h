#pragma once
// A real SQLite file served by the loopback test server, and clients for it.

#include "tests/support/NimbraTestServer.h"

#include "platform/db/NimbraServer.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

class NimbraFixture : public ::testing::Test {
protected:
    // main.sqlite: t (each storage class, NULL beside empty text) and big (n = 1..20000).
    void SetUp() override {
        mMainFile = mDir.file(QStringLiteral("main.sqlite"));
        SQLite3Database db(mMainFile);
        ASSERT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute(QStringLiteral(
            "CREATE TABLE t (id INTEGER PRIMARY KEY, i INTEGER, r REAL, s TEXT, b BLOB);"
            "INSERT INTO t VALUES (1, 9223372036854775807, 0.1, 'ü😀', x'00ff10');"
            "INSERT INTO t VALUES (2, -9223372036854775808, -2.5e300, '', x'');"
            "INSERT INTO t VALUES (3, NULL, NULL, NULL, NULL);"
            "CREATE TABLE big (n INTEGER, label TEXT);"
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000)"
            " INSERT INTO big SELECT x, 'row ' || x FROM c;"));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    }

    // Starts the server on main.sqlite (as "main") with o.
    void startServer(NimbraTestServer::Options o = {}) {
        if (o.databases.isEmpty()) o.databases = {{QStringLiteral("main"), mMainFile}};
        mServer = std::make_unique<NimbraTestServer>(o);
        ASSERT_TRUE(mServer->start()) << mServer->errorString().toStdString();
    }

    // The same, sending results in batches of at most batchRows rows.
    void startServerWithBatches(int batchRows) {
        NimbraTestServer::Options o;
        o.batchRows = batchRows;
        startServer(o);
    }

    // A client set up for the server, not yet connected.
    std::unique_ptr<NimbraServer> client(const QString& database = QStringLiteral("main")) const {
        auto c = std::make_unique<NimbraServer>();
        mServer->aim(*c, database);
        return c;
    }

    std::unique_ptr<NimbraServer> connected(const QString& database = QStringLiteral("main")) const {
        auto c = client(database);
        EXPECT_TRUE(c->Connect()) << c->ErrorMessage().toStdString();
        return c;
    }

    static QString data(const QString& name) {
        return QString::fromUtf8(TABLORIA_TEST_DATA) + QStringLiteral("/nimbra/") + name;
    }

    TestSupport::TempDir mDir;
    QString mMainFile;
    std::unique_ptr<NimbraTestServer> mServer;
};
