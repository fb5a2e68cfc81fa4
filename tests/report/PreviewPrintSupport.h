#pragma once
// Shared by the preview's printing, mouse and menu tests: a report of numbered pages (each
// page holds the text "Seite N"), a preview that shows it under a title, a Documents folder
// of the test's own, the launcher recorded, and a printer dialog that prints into a PDF.

#include <QDir>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <memory>

#include "tests/support/ElementsTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "platform/SystemLauncher.h"
#include "report/document/ReportDocument.h"
#include "report/elements/TextElement.h"
#include "report/pages/ReportPage.h"
#include "report/preview/PrintPreview.h"
#include "tests/support/TestUiService.h"

// The page count pdfinfo reads from a file; -1 when it cannot.
inline int pdfPageCount(const QString& file) {
    const ReportToolRun info = runReportTool(QStringLiteral("pdfinfo"), {file});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(?m)^Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.out));
    return info.exitCode == 0 && m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Pages "Seite 1" .. "Seite n"; with editable, the texts are fields the user may edit.
class NumberedPagesReport : public ReportDocument {
public:
    explicit NumberedPagesReport(qint64 pages, bool editable = false) : mPages(pages), mEditable(editable) {}

protected:
    void Build() override {
        for (qint64 n = 1; n <= mPages; ++n) {
            Page_AddNew();
            auto text = std::make_shared<TextElement>(20, 20, QStringLiteral("Seite %1").arg(n), 14, QStringLiteral("Arial"));
            text->setAllowUserEdit(mEditable);
            Page_Last->Element_Add(text);
        }
    }

private:
    qint64 mPages;
    bool mEditable;
};

// Answers the printer dialog with yes, printing into a PDF file.
class PdfPrinterUi : public TestUiService {
public:
    QString pdfOut;
    bool printDialog(QWidget* parent, QPrinter* printer) override {
        TestUiService::printDialog(parent, printer);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfOut);
        return true;
    }
};

class PreviewPrintFixture : public PrintGlobalsTest {
protected:
    void SetUp() override {
        PrintGlobalsTest::SetUp();
        mDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir(mDocuments).removeRecursively();
        QDir().mkpath(mDocuments);
        SystemLauncher::setOpener([this](const QUrl& url) {
            mLaunched << url.toLocalFile();
            return true;
        });
    }
    void TearDown() override {
        SystemLauncher::setOpener({});
        QDir(mDocuments).removeRecursively();
        PrintGlobalsTest::TearDown();
    }

    // A preview that shows a built report of `pages` pages, chosen under `title`, on page 1.
    std::unique_ptr<PrintPreview> previewOf(qint64 pages, const QString& title, bool editable = false) {
        auto preview = std::make_unique<PrintPreview>();
        auto report = std::make_shared<NumberedPagesReport>(pages, editable);
        report->Execute();
        preview->mCurrentReport = report;
        preview->CurrentPage = pages > 0 ? 1 : 0;
        preview->Choice_Append(title, QStringLiteral("report"));
        preview->Choice_Sel(QStringLiteral("report"), false);
        return preview;
    }
    QString inDocuments(const QString& name) const { return QDir(mDocuments).filePath(name); }

    QString mDocuments;
    QStringList mLaunched;
};
