#pragma once
// A real SQLite file for the designers' tests, with a statement runner and a reader.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "designers/TableDesign.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

class DesignerFile {
public:
    explicit DesignerFile(const QString& script) {
        db = std::make_unique<SQLite3Database>(dir.file("design.sqlite"));
        EXPECT_TRUE(db->CreateDatabaseFile());
        run(script);
    }
    void run(const QString& sql) {
        if (sql.isEmpty()) return;
        db->SQLExecute(sql);
        EXPECT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    }
    // The first column of every row, as text (NULL as "NULL").
    QStringList column(const QString& sql, const SqlParams& params = {}) {
        QStringList out;
        auto rs = db->SQLSelect(sql, params);
        if (!rs) return {QStringLiteral("<error> ") + db->ErrorMessage()};
        for (; !rs->AfterLastRow(); rs->MoveNext())
            out << (rs->IdxField(1).IsNull() ? QStringLiteral("NULL") : rs->IdxField(1).StringValue());
        return out;
    }
    QString sqlOf(const QString& name) {
        return column(QStringLiteral("SELECT sql FROM sqlite_master WHERE name=?1;"), {SqlValue(name)}).value(0);
    }

    TestSupport::TempDir dir;
    std::unique_ptr<SQLite3Database> db;
};

// The row of the column named `name` in a table design, or -1.
inline int rowOf(const TableDesign& d, const QString& name) {
    for (int i = 0; i < d.rows.size(); ++i)
        if (d.rows[i].name == name) return i;
    return -1;
}
