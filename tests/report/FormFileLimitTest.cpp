// A form holding more pages or elements than are read is refused whole with the limit
// named, in the report and in reportcli's render and preview; a large count over few
// records is no such form. A form that makes no pages has reportcli say why.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "report/elements/PrintGlobals.h"
#include "report/forms/FormFileReader.h"
#include "report/forms/FormFileReport.h"
#include "tests/support/ReportTestSupport.h"

namespace {

// A form of `pages` page records, the first with `elements` element records.
QByteArray formOf(const char* pageCount, qint64 pages, const char* elementCount, qint64 elements) {
    QByteArray text = QByteArray("[report]\r\npagecount=") + pageCount + "\r\n";
    for (qint64 p = 1; p <= pages; ++p) text += "[pg" + QByteArray::number(p) + "]\r\nvisible=1\r\n";
    text += QByteArray("[pg1.elements]\r\ncount=") + elementCount + "\r\n";
    for (qint64 k = 1; k <= elements; ++k) text += "[pg1." + QByteArray::number(k) + "]\r\nelement=Line\r\n";
    return text;
}

}  // namespace

TEST(FormFileLimits, AFormOverALimitIsRefusedNamingTheLimit) {
    QTemporaryDir dir;
    const char* const pages = "The form has 10001 pages; a form can have at most 10000.";
    const char* const elements = "Page 1 of the form has 100001 elements; a page can have at most 100000.";
    const struct {
        const char* name;
        QByteArray form;
        const char* refusal;     // the load error; empty: read
        qint64 pages;
        const char* said;        // reportcli's error; empty: it wrote the file
    } cases[] = {
        {"pages", formOf("2147483648", FormFileReader::kMaxPages + 1, "0", 0), pages, 0, pages},
        {"elements", formOf("1", 1, "200000", FormFileReader::kMaxElements + 1), elements, 0, elements},
        {"a large count over few records", formOf("2147483648", 2, "2147483648", 3), "", 2, ""},
        {"as many as are read", formOf("1", 1, "100000", 5), "", 1, ""},
        // Forms that make no pages say why.
        {"no page count", "[report]\r\nname=x\r\n[pg1]\r\n", "", 0, "no pages: its record [report] gives no pagecount above 0"},
        {"a page count of 0", formOf("0", 1, "0", 0), "", 0, "no pages: its record [report] gives no pagecount above 0"},
        {"no page records", "[report]\r\npagecount=3\r\n", "", 0,
         "no pages: none of its pages 1 to 3 has a page record that is visible"},
    };
    const QString cli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("form.dvf");
        writeBytes(path, c.form);
        FormFileReport report;
        EXPECT_EQ(report.Load(path), *c.refusal == 0);
        EXPECT_EQ(report.LoadError().toStdString(), c.refusal);
        ASSERT_TRUE(report.Execute().isDone());
        EXPECT_EQ(report.Page_Count, c.pages);
        PrintGlobals::instance().reset();

        // reportcli says why and writes nothing, or writes the form.
        if (!QFile::exists(cli)) continue;
        const QString pdf = dir.filePath("form.pdf");
        QFile::remove(pdf);
        const ReportToolRun run = runReportTool(cli, {"render", path, pdf}, env);
        EXPECT_EQ(run.exitCode, *c.said ? 1 : 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        EXPECT_EQ(QFile::exists(pdf), *c.said == 0);
        if (*c.refusal == 0) continue;
        const ReportToolRun preview = runReportTool(cli, {"preview", path, dir.filePath("form.png")}, env);
        EXPECT_EQ(preview.exitCode, 1);
        EXPECT_TRUE(preview.err.contains(c.refusal)) << preview.err.toStdString();
    }
}
