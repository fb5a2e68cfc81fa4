#pragma once
// PrintElement: the base of every report element. An element is a shape group that
// holds the shapes of its last drawing: Refresh empties it and, when the element is visible
// in that mode, raises drawSelf, the hook each element class implements by adding shapes
// (in device pixels: element pixels x mPrintDpi / 72), or, while ExportTo runs,
// by handing its content to the filter (onData, onText) in element pixels on the page.
//
// Protocol: a class's drawSelf works out its origin (mDrawnLeft, mDrawnTop: the position plus the
// page borders) and its other lengths, then draws; a class that others extend raises a hook
// of its own after drawing (the rectangle's for the check box and the triangle). Refresh
// swallows and logs any failure of a drawing, so ExportTo always restores the export flag,
// the filter and the resolution (scope guards, on every path).
//
// Positions are element pixels (1/72 inch) from the printable area's corner; the properties
// in millimetres and inches (Left_MM, Left_Inch) convert on every get and set and do nothing
// else.

#include <QString>
#include <QVariant>

#include "report/elements/ReportItem.h"
#include "report/elements/Shapes2D.h"

class ReportExportFilter;
class LineElement;
class TextElement;

class PrintElement : public Group2D, public ReportItem {
public:
    PrintElement() = default;
    PrintElement(const PrintElement&) = delete;
    PrintElement& operator=(const PrintElement&) = delete;

    PrintElement* asPrintElement() override { return this; }
    // The element as a text or a line, null when it is not one (as asPrintElement).
    virtual TextElement* asText() { return nullptr; }
    virtual LineElement* asLine() { return nullptr; }

    double Left_Pixel = 0;
    double Top_Pixel = 0;
    qint64 BrightNess = 100;
    QString VisibleByPreviewAsString = QStringLiteral("1");
    QString VisibleByPrintingAsString = QStringLiteral("1");
    QString Name;
    QString Section;
    QVariant Tag;

    bool VisibleByPreview() const;
    void setVisibleByPreview(bool visible);
    bool VisibleByPrinting() const;
    void setVisibleByPrinting(bool visible);

    virtual double Left_MM() const;
    virtual void setLeft_MM(double mm);
    virtual double Left_Inch() const;
    virtual void setLeft_Inch(double inches);
    virtual double Top_MM() const;
    virtual void setTop_MM(double mm);
    virtual double Top_Inch() const;
    virtual void setTop_Inch(double inches);

    // Redraws for the preview (true) or for the printer or an export (false).
    void Refresh(bool forPreview);
    // Hands the element to a filter: a refresh for printing at 72 dpi with the export state
    // set, then a refresh for the preview. Null changes nothing.
    void ExportTo(ReportExportFilter* filter);

    // Whether the origin (position plus borders) lies in the rectangle of the two corners,
    // bounds included.
    bool InArea(double x1, double y1, double x2, double y2) const;
    // Whether the page point lies on the element; the base answers false.
    virtual bool InCoordinates(double x, double y);
    // Whether the point lies on a resize handle, whose code goes to corner (4: the bottom-
    // right corner); the base answers false and leaves corner.
    virtual bool InResizeCoordinates(double x, double y, qint64& corner);

    // Read-only views of the drawing state, for pages, filters and tests.
    double drawLeft() const { return mDrawnLeft; }
    double drawTop() const { return mDrawnTop; }
    bool isPrinting() const { return mIsPrinting; }
    bool isExporting() const { return mExporting; }
    ReportExportFilter* currentFilter() const { return mCurrentFilter; }
    // The filter of the export under way; an element asked to export without one fails.
    ReportExportFilter& exportFilter() const;

protected:
    // The copy constructor of the element classes: copies position, visibility texts,
    // brightness and section (not the name, tag, drawing state or shapes). Null copies nothing.
    explicit PrintElement(const PrintElement* source);

    // The drawing hook raised by Refresh; the base has no drawing.
    virtual void drawSelf() {}

    // The hit tests of a box w x h at the element's place (position plus borders), bounds
    // included: on the box, and within 2 pixels of its bottom-right corner (handle 4, stored
    // in corner only on a hit).
    bool boxContains(double x, double y, double w, double h) const;
    bool boxCornerHit(double x, double y, double w, double h, qint64& corner) const;
    double mDrawnLeft = 0;
    double mDrawnTop = 0;
    bool mIsPrinting = true;
    bool mExporting = false;
    ReportExportFilter* mCurrentFilter = nullptr;
    // The element's runs of ExportTo, counted from 1 (0: none yet). What a class works out
    // in an export's drawing, kept with this count, may serve the preview drawing of the
    // same run (mCurrentFilter still set) and never a later drawing.
    quint64 exportRun() const { return mExportRuns; }

private:
    quint64 mExportRuns = 0;
};
