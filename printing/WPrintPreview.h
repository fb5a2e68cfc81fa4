#pragma once
// WPrintPreview: the window in which the rows chosen in the print window are shown, printed
// and saved as PDF. It offers the preview container one report choice ("Multi Report" for
// two or more rows, else the row's name; none for no row), answers the container's build
// request with a new query report, or a multi report holding one query report per row in
// list order, and maps each toolbar item to one container operation.
//
// It reads the rows from the print window it runs over (selName, selSQL), afresh when the
// container opens; the print window stays open beneath it while it is shown. Run modally
// through UiService; it ends when it closes, and nothing carries over to the next preview.
//
// Save As PDF suggests the report's title as a file name on the Desktop, made safe to be a
// file name (no folder separators, no control characters, no leading dot), with ".pdf".
// While a build or a PDF save runs, or with no report or no pages, printing and saving say why
// instead (the items stay enabled, so a press is never lost without a word). Cancel stops a
// build or a save; a stopped build keeps no pages, a stopped save writes no file.
//
// One state of the data: the reports read in short runs and hold no lock between them, so
// another program may write while the preview is open. Before a page is turned, printed or
// saved from the toolbar, and when the window becomes active again, the preview asks whether
// the data changed since the report was built; if so it builds the report again and says so.

#include <QDialog>
#include <QString>
#include <memory>

class ReportDocument;
class PrintToolbar;
class ToolButton;
class WPrint;
class PrintPreview;

class WPrintPreview : public QDialog {
    Q_OBJECT

public:
    // Runs a new preview modally over the print window; returns when it has closed.
    static void ShowModal(WPrint& print);

    explicit WPrintPreview(WPrint& print);
    ~WPrintPreview() override;

    // The container's Open: fills its report choice from the print window's rows.
    void ReportPreview_Open();
    // The container's build request: the report for the rows, not yet built. name is not
    // looked at; the row count read at Open decides.
    std::shared_ptr<ReportDocument> ReportPreview_OnReportBuild(const QString& name);
    // A toolbar item pressed: its name (letter case ignored) chooses the action.
    void PrintPreviewToolbar_Action(const ToolButton& item);
    // The Save As PDF sequence: the save dialog, then all pages into the chosen file.
    void SaveAsPDF();
    // True when there is a report with pages to print or save; otherwise says why (a build
    // under way, no report, no pages) and answers false. Printing and saving from the toolbar
    // ask it first, so that none of them runs without a word or asks for a file in vain.
    bool SaysWhyNothingToSend();
    // When another connection changed the data since the report on show was built: builds it
    // again, says so, and answers true (the action that asked is not carried out).
    bool RebuildWhenDataChanged();

    // The file name first suggested for a report title: the title with its extension
    // changed to "pdf", made safe as a file name; empty for an empty title.
    static QString SuggestedPDFName(const QString& title);
    // That name in the Desktop folder (the home folder when there is no Desktop).
    static QString SuggestedPDFPath(const QString& title);

    // The highest index of the rows when the container opened: -1 none, 0 one row.
    qint64 mCount = -1;
    QString mName;
    QString mSQL;

    PrintPreview* ReportPreview = nullptr;
    PrintToolbar* PrintPreviewToolbar = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    void Layout();

    WPrint& mPrint;
};
