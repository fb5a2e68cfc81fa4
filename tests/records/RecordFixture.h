#pragma once
// A real SQLite file for the record windows' tests, with a runner and a reader.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

class RecordFile {
public:
    explicit RecordFile(const QString& script) {
        db = std::make_unique<SQLite3Database>(dir.file("records.sqlite"));
        EXPECT_TRUE(db->CreateDatabaseFile());
        run(script);
    }
    void run(const QString& sql) {
        db->SQLExecute(sql);
        EXPECT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    }
    // Every row of a query, its columns joined by "|".
    QStringList rows(const QString& sql) {
        QStringList out;
        auto rs = db->SQLSelect(sql);
        if (!rs) return {QStringLiteral("<error> ") + db->ErrorMessage()};
        for (; !rs->AfterLastRow(); rs->MoveNext()) {
            QStringList cells;
            for (int c = 1; c <= rs->FieldCount(); ++c)
                cells << (rs->IdxField(c).IsNull() ? QStringLiteral("NULL") : rs->IdxField(c).StringValue());
            out << cells.join(u'|');
        }
        return out;
    }

    TestSupport::TempDir dir;
    std::unique_ptr<SQLite3Database> db;
};
