#include "printing/WPrintPreview.h"

#include <QDir>
#include <QVBoxLayout>

#include "app/core/FileTypes.h"
#include "platform/UiService.h"
#include "printing/PrintToolbar.h"
#include "printing/WPrint.h"
#include "report/document/CQULReport.h"
#include "report/util/modFiles.h"

namespace {

const char* const kMultiReport = "Multi Report";

// A report title as a file name: folder separators and control characters give way, and a
// leading dot (a hidden file, or the folder itself) becomes "_".
QString safeFileName(const QString& name) {
    QString t = name;
    for (QChar& c : t) {
        const char16_t u = c.unicode();
        if (u == u'/' || u == u'\\') c = u'-';
        else if (u < 0x20 || u == 0x7F) c = u'_';
    }
    for (qsizetype i = 0; i < t.size() && t[i] == u'.'; ++i) t[i] = u'_';
    return t;
}

}  // namespace

void WPrintPreview::ShowModal(WPrint& print) {
    WPrintPreview preview(print);
    UiService::instance().runDialog(&preview);
}

WPrintPreview::WPrintPreview(WPrint& print) : QDialog(&print), mPrint(print) {
    Layout();
    cntReportPreview_Open();
}

WPrintPreview::~WPrintPreview() = default;

void WPrintPreview::Layout() {
    setWindowTitle(QStringLiteral("Print Preview"));
    resize(847, 535);
    setMinimumSize(400, 400);
    setMaximumSize(32000, 32000);
    setModal(true);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PrintPreviewToolbar = new PrintToolbar(this);
    layout->addWidget(PrintPreviewToolbar);
    cntReportPreview = new QWidget(this);
    cntReportPreview->setMinimumSize(0, 0);
    layout->addWidget(cntReportPreview, 1);
    PrintPreviewToolbar->Action = [this](ToolButton& item) { PrintPreviewToolbar_Action(item); };
}

// ---- the report -------------------------------------------------------------------------------

void WPrintPreview::cntReportPreview_Open() {
    mChoice.clear();
    mCount = mPrint.selName.size() - 1;
    if (mCount == -1) return;
    if (mCount != 0) {
        mChoice = QString::fromLatin1(kMultiReport);
        return;
    }
    mName = mPrint.selName.value(0);
    mSQL = mPrint.selSQL.value(0);
    mChoice = mName;
}

std::unique_ptr<CQULReport> WPrintPreview::cntReportPreview_OnReportBuild(const QString&) {
    return std::make_unique<CQULReport>();
}

QString WPrintPreview::reportTitle() const { return mChoice; }

// ---- the toolbar ------------------------------------------------------------------------------

void WPrintPreview::PrintPreviewToolbar_Action(const ToolButton& item) {
    const QString name = item.name();
    auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("SaveAsPDF")) SaveAsPDF();
    else if (is("ClosePreview")) close();
}

void WPrintPreview::SaveAsPDF() {
    const QString file = UiService::instance().chooseSaveFile(this, QStringLiteral("PDF"), SuggestedPDFPath(reportTitle()),
                                                              fltPDF::PDF()->qtFilter());
    if (file.isEmpty()) return;
}

QString WPrintPreview::SuggestedPDFName(const QString& title) {
    if (title.isEmpty()) return QString();
    return safeFileName(modFiles::ChangeFileExtension(title, QStringLiteral("pdf")));
}

QString WPrintPreview::SuggestedPDFPath(const QString& title) {
    const FolderItem desktop = modFiles::FolderItem_Desktop();
    const QDir folder(desktop.isNone() ? QDir::homePath() : desktop.path());
    const QString name = SuggestedPDFName(title);
    return name.isEmpty() ? folder.path() + QLatin1Char('/') : folder.filePath(name);
}
