#pragma once
// Shared by the PDF export tests: a page list, an export through the walk, and reading the
// written files' drawing operators (content streams stay uncompressed unless asked).

#include <QByteArray>
#include <QDir>
#include <QString>
#include <memory>
#include <vector>

#include "tests/support/ElementsTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "report/controls/ReportInterfaces.h"
#include "report/pages/ReportPage.h"
#include "report/pages/ReportExportWalk.h"
#include "report/pdfexport/PdfExportFilter.h"
#include "report/util/ReportValue.h"
#include "tests/support/TestUiService.h"

class PdfExportTest : public PrintGlobalsTest {
protected:
    TestUiService mUi;
};

// A page holding the elements, named for the page-name mode.
inline std::shared_ptr<ReportPage> pdfExportPage(const QString& fileName,
                                               const std::vector<std::shared_ptr<ReportItem>>& elements = {}) {
    auto page = std::make_shared<ReportPage>();
    page->FileName = fileName;
    for (const auto& e : elements) page->Element_Add(e);
    return page;
}

// Counts of drawing operators in a written file: strokes ("s"), fills ("b"), pictures
// ("Do"), text runs ("Tj") and pages.
struct PdfExportOps {
    int strokes = 0, fills = 0, pictures = 0, texts = 0, pages = 0;
    static PdfExportOps of(const QByteArray& file) {
        PdfExportOps o;
        o.strokes = int(file.count("\r\ns\r\n"));
        o.fills = int(file.count("\r\nb\r\n"));
        o.pictures = int(file.count(" Do\r\n"));
        o.texts = int(file.count(")Tj\r\n"));
        o.pages = int(file.count("/Type /Page "));
        return o;
    }
};

// Records the progress calls of an export.
class PdfExportReceiver : public ReportMessageReceiver {
public:
    QStringList texts;
    std::vector<qint64> counts;
    int abortAfter = -1;   // answer true from this call on (-1: never)
    int abortCalls = 0;
    void ReceiveLogEntry(const QString&, bool) override {}
    void ReceiveMessage(qint64, const ReportValue&) override {}
    bool ReceiveProgressAbort() override { return abortAfter >= 0 && abortCalls++ >= abortAfter; }
    void ReceiveProgressStart(const QString&, qint64) override {}
    void ReceiveProgressStop() override {}
    void ReceiveProgressText(const QString& text) override { texts << text; }
    void ReceiveProgressUpdate(qint64 count) override { counts.push_back(count); }
};

// Every file below folder, relative, sorted.
inline QStringList pdfExportTree(const QString& folder) {
    QStringList all;
    QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        all << info.fileName() + (info.isDir() && !info.isSymLink() ? "/" : "");
        if (info.isDir() && !info.isSymLink())
            for (const QString& sub : pdfExportTree(info.filePath())) all << info.fileName() + "/" + sub;
    }
    return all;
}
