#pragma once
// ReportExportFilter: the target of an export of report elements. An exporting element
// hands itself over through onData (with its position on the page in element pixels,
// borders included) and each line or word of its text through onText (left end, baseline,
// font, turn in radians). The base does nothing; the PDF export derives from it. A failure
// inside an operation passes to the element that called it.

#include <QString>
#include <memory>

class ReportFont;
class ReportPage;
class PrintElement;
class ReportItem;
class ReportMessageReceiver;

class ReportExportFilter {
public:
    virtual ~ReportExportFilter() = default;
    virtual void onBeginDoc() {}
    virtual bool onBeginPage(ReportPage* page) { return false; }
    virtual void onData(ReportItem* value, double x, double y) {}
    virtual void onEndDoc() {}
    virtual void onEndPage() {}
    virtual void onText(PrintElement* element, const QString& text, double x, double y, const ReportFont* font,
                        double turn) {}
    // Whether this filter writes PDF: the styled-text element asks, instead of testing the
    // filter's class.
    virtual bool IsPDFExport() const { return false; }

    // Told of the running count of exported pages.
    std::shared_ptr<ReportMessageReceiver> MessageReceiver;
    // Asked whether to stop during the report's export, and told the page being written.
    std::shared_ptr<ReportMessageReceiver> MessageReceiver_Export;
    // A closing message once the export has succeeded.
    bool ShowMessageAfterExport = false;
    // Set by the export walk before the onEndDoc of a run that was asked to stop: a filter
    // that writes files then writes none (a stopped save leaves no part of a file behind).
    bool StopRequested = false;
};
