// The query report on files made by the sqlite3 tool and on an encrypted file: cells by
// their storage class and column index, the error page, paper, sheets, grid colours and
// pictures from BLOBs, read back from the saved PDF.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include "TableReportSupport.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/SQLite3Database.h"
#include "report/elements/RectangleElement.h"
#include "tests/support/NimbraTestServer.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/SqliteTool.h"

namespace {

// Builds query reports over a small SQLite file and compares what they print with what the SQL
// stored. The fixture fills the file through the external sqlite3 tool and then opens it with the
// program's own database class, so the data does not depend on the code under test. Each test runs
// a report with Execute() before it looks at anything. Cells are then read from the elements of
// page 1, or from the saved PDF through command line tools. A second fixture further down sends
// the same kind of report through a server connection.
class QueryReportTest : public TableReportTest {
protected:
    // The base set-up comes first because the folder behind mDir is needed for the path. A failed
    // connection is fatal here, and GoogleTest then skips the test body.
    void SetUp() override {
        TableReportTest::SetUp();
        mPath = mDir.file("cells.db");
        // SQLite keeps a value's own storage class whatever the column declares, so 'false' stays
        // text in the BOOLEAN column and 'not a date' stays text in the DATE column. Row 3 holds
        // both NULLs and an empty BLOB, which are different values to SQLite. The table name a"b
        // needs its quote doubled inside the quoted identifier.
        SqliteTool::run(mPath,
                        "CREATE TABLE t (id INTEGER, amount REAL, label TEXT, data BLOB, seen BOOLEAN, day DATE);"
                        "INSERT INTO t VALUES (1, 1234.5, '  padded  ', X'00010203', 1, '2024-03-07');"
                        "INSERT INTO t VALUES (2, 0.5, 'plain', NULL, 'false', 'not a date');"
                        "INSERT INTO t VALUES (3, NULL, NULL, X'', NULL, NULL);"
                        "CREATE TABLE u (id INTEGER, name TEXT);"
                        "INSERT INTO u VALUES (10, 'ten'), (20, 'twenty');"
                        "CREATE TABLE \"a\"\"b\" (x);"
                        "INSERT INTO \"a\"\"b\" VALUES ('quoted');");
        mDb = std::make_unique<SQLite3Database>(mPath);
        ASSERT_TRUE(mDb->Connect());
    }

    // The texts of the data rows of page 1, one list per row (header and footer left out).
    std::vector<QStringList> rowTexts(const QueryReport& report) {
        // Needs a report that has been executed, since the page and the header and footer
        // positions come from the build. Only direct members of a top-level group are read; groups
        // nested deeper are not searched.
        std::vector<QStringList> rows;
        const auto page = report.Page_Get(1);
        for (const auto& item : page->elements().items()) {
            auto* group = dynamic_cast<ReportGroup*>(item.get());
            // Both comparisons include equality: a group starting exactly at mHeaderBottom counts
            // as header, and one starting exactly at mFooterTop counts as footer.
            if (!group || group->Top_Pixel() <= report.mHeaderBottom || group->Top_Pixel() >= report.mFooterTop) continue;
            QStringList texts;
            bool any = false;
            for (const auto& member : group->elements().items())
                if (auto* text = dynamic_cast<TextElement*>(member.get())) {
                    texts << text->Text();
                    any = true;
                }
            // What counts is that a text element exists, not that it has content. A row of NULLs
            // therefore still gives a list of empty strings, while a group of lines or rectangles
            // alone gives no row.
            if (any) rows.push_back(texts);
        }
        return rows;
    }

    QString mPath;
    // Reports take a plain pointer from this, so they must not outlive it; the tests keep them as
    // locals. As a member of the derived class it is destroyed before the base's mDir.
    std::unique_ptr<SQLite3Database> mDb;
};

}  // namespace

TEST_F(QueryReportTest, CellsByStorageClassAndColumnIndex) {
    QueryReport report("SELECT id, amount, label, data, seen, day FROM t ORDER BY id", "t", optionsOn(mDb.get()));
    ASSERT_TRUE(report.Execute().isDone());
    ASSERT_TRUE(report.mFailureText.isEmpty()) << report.mFailureText.toStdString();
    const auto rows = rowTexts(report);
    ASSERT_EQ(rows.size(), 3u);
    // Shows one rule per cell: 1234.5 gets grouping and two decimals, the label loses its outer
    // blanks, bytes that are no picture become a placeholder, 1 in a BOOLEAN column reads true,
    // and ISO date text is shown as a short date.
    EXPECT_EQ(rows[0], (QStringList{"1", "1,234.50", "padded", "(BLOB)", "true", "3/7/24"}));
    EXPECT_EQ(rows[1], (QStringList{"2", ".50", "plain", "", "false", "not a date"}));
    // NULLs and an empty BLOB print empty, never 0 or .00.
    EXPECT_EQ(rows[2], (QStringList{"3", "", "", "", "", ""}));

    // Both result columns are called id, so a lookup by name would print the same value twice. The
    // join pairs 1 with 10 and 2 with 20; id 3 would need 30, which u lacks, so two rows come
    // back.
    QueryReport both("SELECT t.id, u.id FROM t JOIN u ON u.id = t.id * 10 ORDER BY t.id", "ids", optionsOn(mDb.get()));
    ASSERT_TRUE(both.Execute().isDone());
    EXPECT_EQ(both.mHeadings, (QStringList{"id", "id"}));
    const auto ids = rowTexts(both);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], (QStringList{"1", "10"}));
    EXPECT_EQ(ids[1], (QStringList{"2", "20"}));
}

namespace {

// The PNG header of a picture of width x height pixels (grey, one bit): what a reader reads
// of its size. The chunk checksums are real, so the reader takes it as a picture.
QByteArray pngHeaderOf(quint32 width, quint32 height) {
    // The CRC that PNG requires, worked out bit by bit from the low end. Subtracting the lowest
    // bit from zero gives a mask of all ones or all zeros, so the polynomial is applied only when
    // that bit was set. The cast to quint8 keeps a negative char from spreading its sign into the
    // upper bits.
    auto crc32 = [](const QByteArray& bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            crc ^= quint8(byte);
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    // PNG stores its integers with the highest byte first: 20000 is 0x4E20 and becomes 00 00 4E
    // 20. The length is given explicitly because zero bytes would otherwise end the string early.
    auto be32 = [](quint32 v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    // The length field counts the data alone, while the checksum covers the type and the data.
    // Mixing these up makes a reader reject the chunk.
    auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        return be32(quint32(data.size())) + type + data + be32(crc32(type + data));
    };
    const QByteArray header = be32(width) + be32(height) + QByteArray("\x01\x00\x00\x00\x00", 5);
    // The few bytes of image data cannot hold the rows that the header promises, so a test can
    // rely on the stated size but not on decoded pixels.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
           chunk("IEND", QByteArray());
}

}  // namespace

// A picture too large to decode says so in its cell, instead of passing for other bytes.
TEST_F(QueryReportTest, APictureTooLargeToShowSaysSoInItsCell) {
    // The bytes go in as a hex literal because the statement is text. At 20000 x 20000 the picture
    // has 400 million pixels, about 1.6 GB at four bytes each, though the stored BLOB is tiny. Row
    // 2 is the contrast: bytes that are no picture keep the ordinary placeholder.
    SqliteTool::run(mPath, QStringLiteral("CREATE TABLE big (id INTEGER, shot BLOB); INSERT INTO big VALUES (1, X'%1'), "
                                         "(2, X'00010203');")
                              .arg(QString::fromLatin1(pngHeaderOf(20000, 20000).toHex())));
    QueryReport report("SELECT id, shot FROM big ORDER BY id", "big", optionsOn(mDb.get()));
    ASSERT_TRUE(report.Execute().isDone());
    const auto rows = rowTexts(report);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"1", "(picture of 20000 x 20000 pixels, too large to show)"}));
    EXPECT_EQ(rows[1], (QStringList{"2", "(BLOB)"}));
}

// What a table of a file someone sent prints stays within a few hundred MB: a text of 46 MB
// in 2,000,000 lines prints as the grid shows it (its first 512 characters) and says it was
// cut, instead of laying out every line (2.7 GB); a view computing two values of 300 MB is
// refused with a message that says why.
TEST_F(QueryReportTest, ALargeValuePrintsCutAndAHugeOneIsRefusedWithinMemory) {
    // The printf makes 2,000,000 x's and replace turns each into 22 characters and a line feed, so
    // 23 x 2,000,000 = 46,000,000 bytes. The x inside "text" is not replaced again. The view
    // stores no data: its BLOBs are computed when it is read.
    SqliteTool::run(mPath, "CREATE TABLE long (id INTEGER PRIMARY KEY, body TEXT);"
                           "INSERT INTO long VALUES (1, replace(printf('%.*c', 2000000, 'x'), 'x', "
                           "'line of the text 12345' || char(10)));"
                           "CREATE VIEW huge AS SELECT randomblob(300000000) a, randomblob(300000000) b;");
    constexpr qint64 kMB = 1024 * 1024;
    // With its line feed this is 23 characters. Twenty-two lines make 506, so the cut at 512 falls
    // six characters into the next one, after "line o"; 23 repeats give 529, enough to cut from.
    const QString line = QStringLiteral("line of the text 12345\n");
    const struct {
        const char* name;
        const char* sql;
        QString cell;     // row 1's second cell; empty: the read is refused
        QString failure;  // what the failure says
    } cases[] = {
        {"a text of 46 MB", "SELECT * FROM long",
         line.repeated(23).left(512) + "...\n(cut: the first 512 characters of a text of 46,000,000 bytes)",
         QString()},
        {"two values of 300 MB", "SELECT * FROM huge", QString(), "a value is over the 128 MB shown or printed of one value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QueryReport report(QString::fromLatin1(c.sql), "x", optionsOn(mDb.get()));
        bool done = false;
        const qint64 peak = PeakMemory::peakGrowth([&] { done = report.Execute().isDone(); });
        EXPECT_TRUE(done);
        // A negative measurement would pass the upper bound below, so it is ruled out first.
        EXPECT_GE(peak, 0);
        // One value of 300,000,000 bytes is about 286 MB in these units, so holding both at once
        // would break the bound.
        EXPECT_LT(peak, 300 * kMB) << peak / kMB << " MB";
        // A refusal still finishes the report: Execute() is done, and the reason is found in
        // mFailureText rather than in a row.
        if (c.cell.isEmpty()) {
            EXPECT_TRUE(report.mFailureText.contains(c.failure)) << report.mFailureText.toStdString();
            continue;
        }
        EXPECT_TRUE(report.mFailureText.isEmpty()) << report.mFailureText.toStdString();
        const auto rows = rowTexts(report);
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), 2);
        // A text element ends its lines with CR LF.
        EXPECT_EQ(QString(rows[0][1]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), c.cell);
    }
}

TEST_F(QueryReportTest, TitleStatementAndErrorPage) {
    const QString sql = QStringLiteral("SELECT * FROM \"a\"\"b\";");
    QueryReport report(sql, "a\"b", optionsOn(mDb.get()));
    ASSERT_TRUE(report.Execute().isDone());
    // The list is searched for whole entries, so the statement must stand in one text element,
    // unchanged down to its semicolon.
    const QStringList texts = pageTexts(report, 1);
    EXPECT_TRUE(texts.contains("a\"b"));
    EXPECT_TRUE(texts.contains(sql));
    EXPECT_TRUE(texts.contains("quoted"));

    auto noSql = optionsOn(mDb.get());
    noSql->options.printSQL = false;
    QueryReport quiet(sql, "a\"b", noSql);
    ASSERT_TRUE(quiet.Execute().isDone());
    EXPECT_FALSE(pageTexts(quiet, 1).contains(sql));

    // A statement the database rejects does not make Execute() fail. The report becomes a single
    // page with the error, and that page must save and number itself like any other.
    QueryReport broken("SELEC 1", "broken", optionsOn(mDb.get()));
    ASSERT_TRUE(broken.Execute().isDone());
    EXPECT_EQ(broken.Page_Count, 1);
    EXPECT_TRUE(broken.mFailureText.startsWith("DB Error: ")) << broken.mFailureText.toStdString();
    EXPECT_TRUE(broken.mFailureText.contains("syntax error")) << broken.mFailureText.toStdString();
    const QString pdf = mDir.file("broken.pdf");
    ASSERT_TRUE(savePdf(broken, pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("DB Error: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("Page 1/1")) << text.toStdString();
}

TEST_F(QueryReportTest, RefusedStatementsLeaveTheFileAlone) {
    for (const char* sql : {"SELECT 1; DROP TABLE t", "DELETE FROM t", "BEGIN", "PRAGMA journal_mode=WAL"}) {
        QueryReport report(sql, "x", optionsOn(mDb.get()));
        ASSERT_TRUE(report.Execute().isDone()) << sql;
        EXPECT_FALSE(report.mFailureText.isEmpty()) << sql;
        EXPECT_EQ(report.Page_Count, 1) << sql;
    }
    // Read back through a separate program: three rows show that neither the DROP nor the DELETE
    // ran, and "delete" shows that the journal mode did not become WAL.
    EXPECT_EQ(SqliteTool::run(mPath, "SELECT count(*) FROM t; PRAGMA journal_mode;"), "3\ndelete\n");
}

TEST_F(QueryReportTest, LetterLandscapeWideTableAndFit) {
    SqliteTool::run(mPath, "CREATE TABLE wide (a, b, c, d, e, f, g, h);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30)"
                          " INSERT INTO wide SELECT i, 'column b text of row ' || i, 'column c text of row ' || i,"
                          " 'column d text of row ' || i, 'column e text of row ' || i, 'column f text of row ' || i,"
                          " 'column g text of row ' || i, 'column h text ' || i FROM n;");
    auto options = optionsOn(mDb.get());
    options->options.paperA4 = false;
    options->options.landscape = true;
    QueryReport report("SELECT * FROM wide", "wide", options);
    ASSERT_TRUE(report.Execute().isDone());
    ASSERT_EQ(report.sheetCount(), 2);
    const QString pdf = mDir.file("wide.pdf");
    ASSERT_TRUE(savePdf(report, pdf));
    const QString info = QString::fromUtf8(runReportTool("pdfinfo", {pdf}).out);
    // Letter is 8.5 x 11 inches, 612 x 792 points, with the sides swapped for landscape.
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Page size:\s+792 x 612 pts)"))) << info.toStdString();
    // Two pages of rows on two sheets each make four. The sheets of one page follow each other, so
    // PDF page 2 is labelled 1.2 and PDF page 4 is labelled 2.2.
    ASSERT_EQ(report.Page_Count, 4);
    EXPECT_TRUE(pdfText(pdf, 2).contains("Page 1.2/2.2")) << pdfText(pdf, 2).toStdString();
    EXPECT_TRUE(pdfText(pdf, 4).contains("Page 2.2/2.2"));
    EXPECT_EQ(runReportTool("qpdf", {"--check", pdf}).exitCode, 0);

    // The same options object is reused, so it is changed only after the first report has been
    // built, saved and checked. Later only that report's page count is read.
    options->options.fitToPageWidth = true;
    QueryReport fit("SELECT * FROM wide", "wide", options);
    ASSERT_TRUE(fit.Execute().isDone());
    const QString fitPdf = mDir.file("fit.pdf");
    ASSERT_TRUE(savePdf(fit, fitPdf));
    // One sheet, shrunk as text: every column on page 1, no pictures.
    EXPECT_EQ(fit.sheetCount(), 1);
    EXPECT_LT(fit.mScale, 100);
    const QString page1 = pdfText(fitPdf, 1);
    EXPECT_TRUE(page1.contains(QStringLiteral("Page 1/%1").arg(fit.Page_Count))) << page1.toStdString();
    EXPECT_TRUE(page1.contains("column b text of row 1")) << page1.toStdString();
    EXPECT_TRUE(page1.contains("column h text 1")) << page1.toStdString();
    // Integer arithmetic: 4 / 2 + 1 is 3, so the fitted report may take at most two pages.
    EXPECT_LT(fit.Page_Count, report.Page_Count / 2 + 1);
    const QString images = QString::fromUtf8(runReportTool("pdfimages", {"-list", fitPdf}).out);
    EXPECT_FALSE(images.contains("image")) << images.toStdString();
}

TEST_F(QueryReportTest, GridColoursByPixel) {
    auto options = optionsOn(mDb.get());
    options->options.gridAndColours = true;
    QueryReport report("SELECT id, name FROM u", "u", options);
    ASSERT_TRUE(report.Execute().isDone());
    const QString pdf = mDir.file("grid.pdf");
    ASSERT_TRUE(savePdf(report, pdf));
    // The tops of the grid rows: heading, first row, second row.
    std::vector<double> tops;
    for (const auto& item : report.Page_Get(1)->elements().items()) {
        auto* group = dynamic_cast<ReportGroup*>(item.get());
        if (group && group->Element_Count() > 0 && dynamic_cast<RectangleElement*>(group->Element(1).get()))
            tops.push_back(group->Top_Pixel());
    }
    ASSERT_EQ(tops.size(), 3u);
    const QString stem = mDir.file("grid");
    // At 144 dots per inch a point is two pixels, which is where the factor 2 in the sampling
    // below comes from. With -singlefile the picture is named after the stem without a page
    // number.
    ASSERT_EQ(runReportTool("pdftoppm", {"-r", "144", "-png", "-singlefile", "-f", "1", "-l", "1", pdf, stem}).exitCode, 0);
    const QImage shot(stem + ".png");
    ASSERT_FALSE(shot.isNull());
    const double border = 42.52;
    // Samples 2.5 points in from a row's top left corner, to hit the fill beside the edge. A top
    // of 100 gives y = (42.52 + 100 + 2.5) * 2, cut to 290, and x is 90. The mask drops the alpha
    // byte so that plain RGB values can be compared.
    auto at = [&](double top) { return shot.pixel(int((border + 2.5) * 2), int((border + top + 2.5) * 2)) & 0xFFFFFF; };
    EXPECT_EQ(at(tops[0]), 0xE3E3E3u);
    EXPECT_EQ(at(tops[1]), 0xC3E7FFu);
    EXPECT_EQ(at(tops[2]), 0xBFBFBFu);
}

TEST_F(QueryReportTest, PictureBlobOfAnEncryptedFileStaysInMemory) {
    const QString cipherPath = mDir.file("cipher.db");
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    SQLite3CipherDatabase cipher(cipherPath);
    cipher.SetEncryptionKey(DatabaseKey{QStringLiteral("secret"), false, QString()});
    ASSERT_TRUE(cipher.CreateDatabaseFile());
    cipher.SQLExecute("CREATE TABLE p (id INTEGER, img BLOB)");
    cipher.SQLExecute("INSERT INTO p VALUES (1, ?)", {SqlValue::blob(png)});
    // One check serves both statements: had the table not been created, the INSERT would fail too.
    ASSERT_FALSE(cipher.Error()) << cipher.ErrorMessage().toStdString();

    const QString tmp = mDir.file("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    const QByteArray savedTmp = qgetenv("TMPDIR");
    // Temporary files made from here on would land in this empty folder. The variable belongs to
    // the whole process, so the results are kept in bools and asserted only once it no longer
    // points here; an ASSERT in between would leave the test early.
    qputenv("TMPDIR", tmp.toUtf8());
    QueryReport report("SELECT id, img FROM p", "p", optionsOn(&cipher));
    const bool built = report.Execute().isDone();
    const QString pdf = mDir.file("pictures.pdf");
    const bool saved = savePdf(report, pdf);
    qputenv("TMPDIR", savedTmp);
    ASSERT_TRUE(built);
    ASSERT_TRUE(saved);
    // The PDF is saved beside this folder, not in it, so any entry, hidden ones included, is a
    // temporary file left behind.
    EXPECT_TRUE(QDir(tmp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    const QString images = QString::fromUtf8(runReportTool("pdfimages", {"-list", pdf}).out);
    // The line break skips the listing's heading. The picture must be on page 1 at its own 60 x 40
    // pixels, not resampled.
    EXPECT_TRUE(images.contains(QRegularExpression(R"(\n\s+1\s+\d+\s+image\s+60\s+40)"))) << images.toStdString();
}

TEST_F(QueryReportTest, AnotherProgramWritesWhileTheReportIsOpen) {
    QueryReport report("SELECT id, name FROM u", "u", optionsOn(mDb.get()));
    ASSERT_TRUE(report.Execute().isDone());
    // No lock is held between the build and the pages' fills.
    SqliteTool::run(mPath, "INSERT INTO u VALUES (30, 'thirty');");
    EXPECT_TRUE(pageTexts(report, 1).contains("twenty"));
    SqliteTool::run(mPath, "INSERT INTO u VALUES (40, 'forty');");
    ASSERT_TRUE(report.Execute().isDone());
    EXPECT_TRUE(pageTexts(report, 1).contains("forty"));
    // Two original rows and two inserted ones: both writes got through while the report object was
    // alive.
    EXPECT_EQ(SqliteTool::run(mPath, "SELECT count(*) FROM u;"), "4\n");
}

TEST_F(QueryReportTest, UserLocaleInCellsCLocaleInThePdf) {
    // Must come before the report is built, because the cells are formatted with the default
    // locale: 1234.5 becomes 1.234,50.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QueryReport report("SELECT amount FROM t ORDER BY id", "t", optionsOn(mDb.get()));
    ASSERT_TRUE(report.Execute().isDone());
    const QString pdf = mDir.file("german.pdf");
    ASSERT_TRUE(savePdf(report, pdf));
    // A PDF number takes a point as its decimal sign, so a comma from the German locale would
    // damage the page's drawing commands.
    EXPECT_EQ(runReportTool("qpdf", {"--check", pdf}).exitCode, 0);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("1.234,50")) << text.toStdString();
    EXPECT_TRUE(text.contains(",50")) << text.toStdString();
    // The page's geometry is written with points, not commas.
    const QString info = QString::fromUtf8(runReportTool("pdfinfo", {pdf}).out);
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Page size:\s+595 x 842 pts)"))) << info.toStdString();
}

namespace {

// Runs the report over a server connection. The set-up order is fixed: the server must be started
// before the client is aimed at it, and aimed before it connects.
class QueryReportServer : public TableReportTest {
protected:
    void SetUp() override {
        TableReportTest::SetUp();
        NimbraTestServer::Options o;
        o.databases = {{"main", mFile.path}};
        mServer = std::make_unique<NimbraTestServer>(o);
        ASSERT_TRUE(mServer->start()) << mServer->errorString().toStdString();
        mServer->aim(mDb, "main", 10);
        ASSERT_TRUE(mDb.Connect()) << mDb.ErrorMessage().toStdString();
    }
    void TearDown() override {
        // The client closes while the server is still running. The members then go in reverse
        // order of declaration: client, server, and the database file last.
        mDb.Close();
        TableReportTest::TearDown();
    }

    SqliteTool::File mFile{QStringLiteral("CREATE TABLE t (id INTEGER, amount REAL, label TEXT);"
                                         "INSERT INTO t VALUES (1, 1234.5, ' a '), (2, 0.5, NULL), (3, NULL, 'c');")};
    std::unique_ptr<NimbraTestServer> mServer;
    NimbraServer mDb;
};

}  // namespace

TEST_F(QueryReportServer, CellsAndPagesFromTheServer) {
    {
        QueryReport report("SELECT id, amount, label FROM t ORDER BY id", "t", optionsOn(&mDb));
        ASSERT_TRUE(report.Execute().isDone());
        ASSERT_TRUE(report.mFailureText.isEmpty()) << report.mFailureText.toStdString();
        const QStringList texts = pageTexts(report, 1);
        EXPECT_TRUE(texts.contains("1,234.50"));
        EXPECT_TRUE(texts.contains(".50"));
        EXPECT_TRUE(texts.contains("a"));
        // The NULL amount of row 3 must print empty here as well, not as a zero.
        EXPECT_FALSE(texts.contains(".00"));
        const QString pdf = mDir.file("server.pdf");
        ASSERT_TRUE(savePdf(report, pdf));
        EXPECT_TRUE(pdfText(pdf).contains("1,234.50"));

        QueryReport refused("DELETE FROM t", "t", optionsOn(&mDb));
        ASSERT_TRUE(refused.Execute().isDone());
        EXPECT_FALSE(refused.mFailureText.isEmpty());
    }
    // Counted in the file itself, without the server, once both reports are gone: the refused
    // DELETE removed nothing.
    EXPECT_EQ(mFile.tool("SELECT count(*) FROM t;").trimmed(), "3");
}
