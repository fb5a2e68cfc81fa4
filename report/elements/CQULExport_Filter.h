#pragma once
// CQULExport_Filter: the target of an export of report elements. An exporting element
// hands itself over through onData (with its position on the page in element pixels,
// borders included) and each line or word of its text through onText (left end, baseline,
// font, turn in radians). The base does nothing; the PDF export derives from it. A failure
// inside an operation passes to the element that called it.

#include <QString>

class CQULFont;
class CQULPage;
class infMessageReceiver;
class CQULPrintElement;
class ReportItem;

class CQULExport_Filter {
public:
    virtual ~CQULExport_Filter() = default;

    // Not owned: the creator keeps them alive for the run. MessageReceiver hears the running
    // count of pages added, MessageReceiver_Export a progress text per page and is asked
    // whether to stop (the report document sets it before the walk).
    infMessageReceiver* MessageReceiver = nullptr;
    infMessageReceiver* MessageReceiver_Export = nullptr;
    // Whether the filter tells the user where it saved, once the export has ended.
    bool ShowMessageAfterExport = false;

    virtual void onBeginDoc() {}
    virtual bool onBeginPage(CQULPage* page) { return false; }
    virtual void onData(ReportItem* value, double x, double y) {}
    virtual void onEndDoc() {}
    virtual void onEndPage() {}
    virtual void onText(CQULPrintElement* element, const QString& text, double x, double y, const CQULFont* font,
                        double turn) {}
    // Whether this filter writes PDF: the styled-text element asks, instead of testing the
    // filter's class.
    virtual bool IsPDFExport() const { return false; }
};
