// The report document checked from outside: reports printed through Qt's printer into PDF
// files that poppler reads back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ElementsTestSupport.h"
#include "ReportTestSupport.h"
#include "tests/tools/reportcli/RenderPagePrint.h"

namespace {

class ReportDocumentOutside : public PrintGlobalsTest {};

QString writePageJson(const QTemporaryDir& dir, const QString& name, const QString& text) {
    const QString path = dir.filePath(name + ".json");
    writeBytes(path, QStringLiteral(R"({"elements": [{"kind": "Text", "Left_MM": 20, "Top_MM": 20, "Width_MM": 80,
        "Text": "%1", "Font": {"FontName": "Helvetica", "FontSize": 14}}]})")
                         .arg(text)
                         .toUtf8());
    return path;
}

}  // namespace

TEST_F(ReportDocumentOutside, TwoPagesInThreeCopiesPrintAsRunsAndBuildingTwiceKeepsTwoPages) {
    QTemporaryDir dir;
    const QString out = dir.filePath("printed.pdf");
    const QStringList args{"print-pdf", out, writePageJson(dir, "a", "Alpha page"), writePageJson(dir, "b", "Bravo page"),
                           "--copies", "3", "--twice"};
    testing::internal::CaptureStdout();
    const int code = RenderPagePrint::printPdf(args);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << said;
    EXPECT_NE(said.find("pages: 2"), std::string::npos) << said;
    EXPECT_NE(said.find("dpi: 288"), std::string::npos) << said;

    const ReportToolRun info = runReportTool("pdfinfo", {out});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QRegularExpressionMatch pages = QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(info.out));
    ASSERT_TRUE(pages.hasMatch());
    ASSERT_EQ(pages.captured(1).toInt(), 6);
    QStringList order;
    for (int page = 1; page <= 6; ++page) {
        const ReportToolRun text =
            runReportTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), out, "-"});
        ASSERT_EQ(text.exitCode, 0);
        order << (text.out.contains("Alpha") ? "1" : text.out.contains("Bravo") ? "2" : "?");
    }
    EXPECT_EQ(order, (QStringList{"1", "2", "1", "2", "1", "2"}));
    const ReportToolRun check = runReportTool("qpdf", {"--check", out});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
}
