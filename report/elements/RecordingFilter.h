#pragma once
// RecordingFilter: an export filter that writes down every call it receives (kind of call,
// element kind, text, position, font, turn), for tests and for reportcli's dump of an
// export. A hook may look at the element during onData, while its export state holds (the
// extended width of a rectangle, the end point of a line).

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "report/elements/ReportExportFilter.h"
#include "report/elements/ReportFont.h"

class RecordingFilter : public ReportExportFilter {
public:
    struct Call {
        QString call;          // "onData", "onText", "onBeginDoc", ...
        QString kind;          // ElementType of the element handed over
        QString text;          // onText's text
        double x = 0;
        double y = 0;
        double turn = 0;
        std::optional<ReportFont> font;
        ReportItem* item = nullptr;    // valid only while the element lives
    };

    void onBeginDoc() override;
    bool onBeginPage(ReportPage* page) override;
    void onData(ReportItem* value, double x, double y) override;
    void onEndDoc() override;
    void onEndPage() override;
    void onText(PrintElement* element, const QString& text, double x, double y, const ReportFont* font,
                double turn) override;
    bool IsPDFExport() const override { return pretendPDF; }

    std::vector<Call> calls;
    // Called during onData, after the call is recorded.
    std::function<void(ReportItem*, double, double)> dataHook;
    // Answer of IsPDFExport, so tests can take the PDF export's branches.
    bool pretendPDF = false;

    // The calls of one kind ("onData" or "onText").
    std::vector<Call> callsOf(const QString& call) const;
    // One line a call: "onData Rectangle 52.52 42.52", "onText Rectangle 60 50 0 "text"".
    QStringList dump() const;
};
