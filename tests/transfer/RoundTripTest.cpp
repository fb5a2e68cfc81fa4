// One hostile table through the windows as a user takes it: Export > SQL restored by the
// sqlite3 tool and by our own File > Import SQL gives a database sqldiff finds equal to the
// original, whose full-text table answers as the original's does; Export > CSV imported
// back with the import window gives the same texts.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>

#include "editors/SQLiteEditField.h"
#include "tests/support/MaintenanceTestSupport.h"
#include "tests/transfer/TransferTestSupport.h"
#include "transfer/WExport.h"
#include "transfer/WImport.h"

namespace {

// CR LF and a lone CR in text, NUL bytes inside, before and after text (with CR, LF, a
// quote, Arabic and Chinese beside them), other control bytes, the texts "NULL" and
// "Null", NULL, an empty BLOB, a BLOB, a REAL that needs 17 digits, text beyond the BMP,
// generated columns, an FTS5 table filled in several transactions, a trigger and a view;
// beside them texts whose bytes are no UTF-8 (raw), which only the SQL export keeps.
const QByteArray kHostile = R"sql(
CREATE TABLE hostile(
  id INTEGER PRIMARY KEY,
  t TEXT,
  r REAL,
  b BLOB,
  shout TEXT GENERATED ALWAYS AS (upper(t)) VIRTUAL,
  twice INTEGER GENERATED ALWAYS AS (id * 2) STORED
);
INSERT INTO hostile(id, t, r, b) VALUES
  (1, 'l1' || char(13, 10) || 'l2', 0.1 + 0.2, X''),
  (2, 'lone' || char(13) || 'cr', 1.0 / 3, X'00FF0D0A27'),
  (3, 'NULL', NULL, NULL),
  (4, 'Null', -2.5e-300, X'0D'),
  (5, NULL, 1e308, X''),
  (6, 'h' || char(233) || 'llo ' || char(10003) || ' ' || char(119070), 123456789.12345679, NULL),
  (7, '', 5e-324, X'00'),
  (8, 'a' || char(10) || 'b\n' || char(13), 4.35, NULL),
  (9, 'nul' || char(0) || 'inside' || char(0), 2.0, X'00'),
  (10, char(0) || char(0) || 'x' || char(13) || char(0) || char(10) || '''', 3.25, NULL),
  (11, 'ctl' || char(1, 7, 9, 11, 12, 26, 27, 127) || 'end', 7.5, NULL),
  (12, char(1605, 1585, 1581, 1576, 1575) || char(0) || char(20320, 22909), 8.5, NULL);
DELETE FROM hostile WHERE id = 7;
CREATE VIRTUAL TABLE docs USING fts5(title, body);
INSERT INTO docs VALUES ('first', 'hello world'), ('second', 'l1' || char(13, 10) || 'hello again');
INSERT INTO docs VALUES ('third', 'caf' || char(233) || ' hello');
DELETE FROM docs WHERE title = 'second';
INSERT INTO docs VALUES ('fourth', 'more words');
CREATE TABLE raw(id INTEGER PRIMARY KEY, t TEXT);
INSERT INTO raw VALUES (1, CAST(X'61FF62C30A' AS TEXT)), (2, CAST(X'C0AF00E28082' AS TEXT)), (3, CAST(X'F0' AS TEXT));
CREATE TABLE log(what TEXT);
INSERT INTO log VALUES ('before');
CREATE TRIGGER hostile_log AFTER INSERT ON hostile BEGIN INSERT INTO log VALUES ('inserted ' || new.id); END;
CREATE VIEW hostile_text AS SELECT id, t FROM hostile WHERE t IS NOT NULL;
)sql";

// Every stored byte of the texts, as the sqlite3 tool reads them.
QByteArray bytesOf(const QString& file) {
    const auto out = MaintenanceFixture::run(
        "sqlite3", {file, "SELECT id, typeof(t), length(CAST(t AS BLOB)), hex(t) FROM hostile ORDER BY id; "
                          "SELECT id, typeof(t), hex(t) FROM raw ORDER BY id;"});
    EXPECT_TRUE(out.has_value()) << file.toStdString();
    return out.value_or(QByteArray());
}

const QString kMatch = QStringLiteral("SELECT rowid, title, body FROM docs WHERE docs MATCH 'hello' ORDER BY rowid;");

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        mSource = mFixture.path("hostile.db");
        ASSERT_TRUE(MaintenanceFixture::sqlite3(mSource, kHostile));
        mDb = TransferTest::open(mSource);
    }
    WExport::Setup exportSetup() { return {mDb.get(), TextEncoding::utf8(), "hostile.db", {}, {}, {}, {}}; }

    MaintenanceFixture mFixture;
    QString mSource;
    std::unique_ptr<SQLite3Database> mDb;
};

TEST_F(RoundTrip, AnSqlExportRestoresExactlyWithTheSqlite3ToolAndWithImportSql) {
    const QString script = mFixture.path("hostile.sql");
    {
        WExport w(exportSetup(), nullptr);
        w.FormatPopup->setCurrentIndex(WExport::kSQL);
        mFixture.ui.fileAnswers.push_back(script);
        w.ExportButton_Action();
        ASSERT_FALSE(w.isVisible());
    }
    const QByteArray text = TransferTest::readFile(script);
    ASSERT_TRUE(text.startsWith("PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n"));
    EXPECT_TRUE(text.endsWith("COMMIT;\n"));
    EXPECT_FALSE(text.contains('\r'));
    const QList<QStringList> answer = TransferTest::rows(*mDb, kMatch);
    ASSERT_EQ(answer.size(), 2);

    // The sqlite3 tool.
    const QString byTool = mFixture.path("by-tool.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(byTool, text));
    EXPECT_EQ(MaintenanceFixture::sqldiff(mSource, byTool), "");
    EXPECT_EQ(bytesOf(byTool), bytesOf(mSource));
    {
        const auto restored = TransferTest::open(byTool);
        EXPECT_EQ(TransferTest::rows(*restored, kMatch), answer);
        EXPECT_EQ(TransferTest::rows(*restored, "SELECT count(*) FROM log;"), QList<QStringList>{{"1"}});
    }

    // Our own Import SQL, into an empty file of a main window; the window's connection then
    // asks the full-text table.
    const QString byUs = mFixture.path("by-us.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(byUs, "CREATE TABLE x(a); DROP TABLE x;"));
    WDatabase* w = mFixture.showPlain(byUs);
    mFixture.ui.fileAnswers.push_back(script);
    ASSERT_TRUE(w->FileImportSQL_Action());
    const auto boxes = mFixture.ui.askedOf(QStringLiteral("message"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("Imported records: ")) << boxes[0].text.toStdString();
    EXPECT_EQ(TransferTest::rows(*w->db, kMatch), answer);
    EXPECT_EQ(MaintenanceFixture::sqldiff(mSource, byUs), "");
    EXPECT_EQ(bytesOf(byUs), bytesOf(mSource));
    w->db->SQLExecute("INSERT INTO docs(docs) VALUES ('integrity-check');");
    EXPECT_FALSE(w->db->Error()) << w->db->ErrorMessage().toStdString();
    w->close();
}

TEST_F(RoundTrip, ACsvExportImportsBackAsTheSameTexts) {
    const QString csv = mFixture.path("hostile.csv");
    {
        WExport w(exportSetup(), nullptr);
        w.QuerySQL->setText(QStringLiteral("SELECT id, t FROM hostile;"));
        mFixture.ui.fileAnswers.push_back(csv);
        w.ExportButton_Action();
        ASSERT_FALSE(w.isVisible());
    }
    const QString target = mFixture.path("csv-target.db");
    const auto into = TransferTest::open(target);
    {
        WImport w(WImport::Setup{into.get(), csv, TextEncoding::utf8(), {}, {}}, nullptr);
        w.show();
        w.FirstRowCheck->setChecked(true);
        w.TablesPopup->setEditText(QStringLiteral("back"));
        w.ImportButton_Action();
        ASSERT_FALSE(w.isVisible());
    }
    // The one word of a clean import is its confirmation.
    const auto said = mFixture.ui.askedOf(QStringLiteral("message"));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].text.startsWith(QStringLiteral("Imported "))) << said[0].text.toStdString();
    EXPECT_EQ(TransferTest::rows(*into, "SELECT id, t, typeof(t) FROM back ORDER BY CAST(id AS INTEGER);"),
              TransferTest::rows(*mDb, "SELECT id, t, typeof(t) FROM hostile ORDER BY id;"));
}

// A table of one column, whose empty texts are blank lines wherever no wrap is set, and one
// of three whose names and values hold tabs, quotes, CR and LF, both custom separators and
// the text NULL beside NULL (its third column holds the values in the other order).
const QByteArray kDelimitedSchema =
    "CREATE TABLE one(x TEXT);\n"
    "CREATE TABLE k(id INTEGER PRIMARY KEY, \"v\t\"\"q\"\";,\" TEXT, \"NULL\" TEXT);\n";
const QByteArray kDelimitedRows = R"sql(
INSERT INTO one VALUES ('a'), (''), (NULL), ('b'), ('tab' || char(9) || 'in'), (char(9)), ('say "hi"'), ('"'),
  ('""x'), ('x"'), ('l1' || char(13, 10) || 'l2'), ('lf' || char(10)), (char(13)), ('lone' || char(13) || 'cr'),
  ('a,b'), ('a;b'), (';'), (','), ('NULL'), ('Null'), ('"NULL"'), (' NULL'), ('O''Brien'), ('12'), (''), ('');
INSERT INTO k SELECT rowid, x, (SELECT o.x FROM one o WHERE o.rowid = 27 - one.rowid) FROM one;
)sql";

// Each delimited setting's export imported with the same setting's presets (the first row
// ticked when the export wrote the names): every row and value back, into the same tables
// and, with the names, into new ones named by them.
TEST(DelimitedRoundTrip, EachSettingImportsWhatItsExportWroteBlankLinesAndQuotesIncluded) {
    MaintenanceFixture fixture;
    const QString source = fixture.path("values.db");
    ASSERT_TRUE(MaintenanceFixture::sqlite3(source, kDelimitedSchema + kDelimitedRows));
    const auto db = TransferTest::open(source);
    const QString everyRow = QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid;");
    ASSERT_EQ(TransferTest::rows(*db, "SELECT count(*), count(x) FROM one;"), (QList<QStringList>{{"26", "25"}}));

    struct Case {
        const char* name;
        int exportFormat, importFormat;
        bool header;
        int newLine;  // of the export's pop-up: 0 LF, 3 CR, 4 CR LF
    };
    const Case cases[] = {
        {"csv", WExport::kCSV, WImport::kCSV, true, 0},
        {"tab", WExport::kTab, WImport::kTab, true, 0},
        {"custom", WExport::kCustom, WImport::kCustom, true, 0},
        {"csv-crlf", WExport::kCSV, WImport::kCSV, false, 4},
        {"tab-cr", WExport::kTab, WImport::kTab, false, 3},
        {"custom-crlf", WExport::kCustom, WImport::kCustom, false, 4},
    };
    for (const Case& c : cases) {
        const QString target = fixture.path(QStringLiteral("%1.db").arg(QLatin1String(c.name)));
        ASSERT_TRUE(MaintenanceFixture::sqlite3(target, kDelimitedSchema));
        const auto into = TransferTest::open(target);
        for (const QString& table : {QStringLiteral("one"), QStringLiteral("k")}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.name), table).toStdString());
            const QString file = fixture.path(QStringLiteral("%1-%2.txt").arg(QLatin1String(c.name), table));
            {
                WExport w({db.get(), TextEncoding::utf8(), "values.db", table, {}, {}, {}}, nullptr);
                w.FormatPopup->setCurrentIndex(c.exportFormat);
                w.ExportColumnNamesCheck->setChecked(c.header);
                w.NewLinePopup->setCurrentIndex(c.newLine);
                fixture.ui.fileAnswers.push_back(file);
                w.ExportButton_Action();
                ASSERT_FALSE(w.isVisible());
            }
            const QStringList intoTables =
                c.header ? QStringList{table, QStringLiteral("named_") + table} : QStringList{table};
            for (const QString& intoTable : intoTables) {
                WImport w(WImport::Setup{into.get(), file, TextEncoding::utf8(), {}, {}}, nullptr);
                w.show();
                w.FormatPopup->setCurrentIndex(c.importFormat);
                w.FirstRowCheck->setChecked(c.header);
                w.TablesPopup->setEditText(intoTable);
                const size_t before = fixture.ui.askedOf(QStringLiteral("message")).size();
                w.ImportButton_Action();
                ASSERT_FALSE(w.isVisible());
                // A clean import: its confirmation and no line of another width.
                const auto said = fixture.ui.askedOf(QStringLiteral("message"));
                ASSERT_EQ(said.size(), before + 1);
                EXPECT_EQ(said.back().text, QStringLiteral("Imported 26 rows into %1.").arg(intoTable));
                EXPECT_EQ(TransferTest::rows(*into, everyRow.arg(intoTable)), TransferTest::rows(*db, everyRow.arg(table)));
            }
            if (c.header) {
                const QString names = QStringLiteral("SELECT name FROM pragma_table_info('%1');");
                EXPECT_EQ(TransferTest::rows(*into, names.arg(QStringLiteral("named_") + table)),
                          TransferTest::rows(*db, names.arg(table)));
            }
        }
        EXPECT_EQ(TransferTest::rows(*into, "SELECT typeof(id), count(*) FROM k GROUP BY 1;"),
                  (QList<QStringList>{{"integer", "26"}}));
    }
}

}  // namespace
