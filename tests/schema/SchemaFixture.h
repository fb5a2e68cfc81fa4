/*
 * Builds a SQLite file before a test body runs and hands it over as an open connection in mDb.
 * SetUp creates the file inside mDir, runs one script that defines the tables, indexes, view and
 * trigger, and stops the test if the script failed. GoogleTest makes a new fixture object for each
 * test, so the script runs again each time.
 */
#pragma once
// A real database file with one of every kind of schema object the tests ask about.

#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

class SchemaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mDb = std::make_unique<SQLite3Database>(mDir.file("schema.sqlite"));
        ASSERT_TRUE(mDb->CreateDatabaseFile());
        // AUTOINCREMENT on parent makes SQLite add its own sqlite_sequence table. The name
        // sqlitefoo lacks the underscore of the reserved "sqlite_" prefix, so it counts as a user
        // table.
        mDb->SQLExecute(R"sql(
            PRAGMA foreign_keys = ON;
            CREATE TABLE parent (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT UNIQUE, k1 INT, k2 INT,
                                 UNIQUE (k1, k2));
            CREATE TABLE "B" (x);
            CREATE TABLE a (x);
            CREATE TABLE sqlitefoo (x);
            CREATE TABLE "we""ird it's" ("co""l" TEXT COLLATE NOCASE DEFAULT 'd''q', n INTEGER NOT NULL);
            CREATE TABLE composite (a TEXT, b INTEGER, c REAL, PRIMARY KEY (b, a)) WITHOUT ROWID;
            CREATE TABLE gen (a INTEGER, twice INT GENERATED ALWAYS AS (a * 2) STORED,
                              half AS (a / 2.0) VIRTUAL, "P" TEXT CHECK (length(P) > 'PRIMARY' OR P IS NULL));
            CREATE TABLE child (
                pid INTEGER REFERENCES parent(id) ON DELETE CASCADE ON UPDATE SET NULL
                    DEFERRABLE INITIALLY DEFERRED,
                id TEXT COLLATE RTRIM CHECK (id <> 'x, y'),
                r1 INT, r2 INT, r3 TEXT, r4 INT, r5 INT, r6 INT,
                CONSTRAINT fk2 FOREIGN KEY (r1, r2) REFERENCES parent (k1, k2) ON DELETE SET DEFAULT
                    ON UPDATE RESTRICT NOT DEFERRABLE INITIALLY IMMEDIATE,
                FOREIGN KEY (r3) REFERENCES parent (code) ON DELETE NO ACTION ON UPDATE CASCADE,
                FOREIGN KEY (r4) REFERENCES parent ON DELETE RESTRICT DEFERRABLE,
                FOREIGN KEY (r5) REFERENCES parent (id) ON DELETE SET NULL ON UPDATE NO ACTION,
                FOREIGN KEY (r6) REFERENCES parent (id) NOT DEFERRABLE);
            CREATE INDEX idx_ba ON parent (k2, k1);
            CREATE INDEX idx_expr ON parent (lower(code), id);
            CREATE VIEW v AS SELECT id, code FROM parent;
            CREATE TRIGGER trg AFTER INSERT ON a BEGIN SELECT 1; END;
            INSERT INTO a VALUES (1), (2), (3);
        )sql");
        // SQLExecute's outcome is read from the connection's error state. A fatal failure in SetUp
        // keeps the test body from running on a half-built schema.
        ASSERT_FALSE(mDb->Error()) << mDb->ErrorMessage().toStdString();
    }

    // Declared before mDb, so it is destroyed after it: the database object is gone before the
    // directory object is.
    TestSupport::TempDir mDir;
    std::unique_ptr<SQLite3Database> mDb;
};
