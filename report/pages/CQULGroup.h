#pragma once
// CQULGroup: a group of report elements at a position of its own. Pages and groups hold it
// as one element, so groups nest; a chart builds itself into one.
//
// Positions: Left_Pixel / Top_Pixel are element pixels (1/72 inch) from the printable
// area's corner; edLeft / edTop the same point on the paper (borders added). Members hold
// page positions, not offsets: an add shifts the element by the group's position, a move of
// the group moves every member by the same distance (a line's end point with its start),
// nested groups through their own setters. edSummaryWidth / Height: how far the content
// reaches from the group's corner; adds only raise them.
//
// A group holds an element once: adding an element it already holds changes nothing and
// answers the element's key. AddGroup files a new group shaped like the given one, holding
// the same member objects.
//
// Drawing (CQULGroupDraw.cpp): a new drawing on every request, its reference point the
// group's paper corner at the print resolution, scaled about it by Scale / 100; while
// ExportElementsTo runs, the same walk hands the members to the filter instead.

#include <QString>
#include <QVariant>
#include <memory>

#include "report/elements/ReportItem.h"
#include "report/pages/ReportElementList.h"

class CNamedValues;
class CQULCheckbox;
class CQULExport_Filter;
class CQULImage;
class CQULLine;
class CQULOval;
class CQULPrintElement;
class CQULRectangle;
class CQULRtf;
class CQULText;
class CQULTriangle;
class Group2D;
class GroupDrawing;
class ReportChartItem;

class CQULGroup : public ReportItem {
public:
    // A group at left, top in millimetres, empty, Scale 100.
    explicit CQULGroup(double leftMM = 0, double topMM = 0);
    ~CQULGroup() override;
    CQULGroup(const CQULGroup&) = delete;
    CQULGroup& operator=(const CQULGroup&) = delete;

    ElementKind reportKind() const override { return ElementKind::Group; }
    CQULGroup* asGroup() override { return this; }

    double Scale = 100;
    QVariant Tag;

    // ---- composition (CQULGroupAdd.cpp) ---------------------------------------------------
    // Places the element by its kind (the element's position taken as relative to the
    // group) and answers its key; 0 for null or an item of no element kind.
    qint64 Element_Add(const std::shared_ptr<ReportItem>& element);
    // The add operations of each kind; null throws NilObjectException before anything
    // changes. Each answers the element's key.
    virtual qint64 AddChart(const std::shared_ptr<ReportChartItem>& chart);
    virtual qint64 AddChart_Bar_Horizontal(const std::shared_ptr<ReportChartItem>& chart);
    virtual qint64 AddCheckbox(const std::shared_ptr<CQULCheckbox>& box);
    virtual qint64 AddGroup(const std::shared_ptr<CQULGroup>& group);
    virtual qint64 AddImage(const std::shared_ptr<CQULImage>& image);
    virtual qint64 AddLine(const std::shared_ptr<CQULLine>& line);
    virtual qint64 AddOval(const std::shared_ptr<CQULOval>& oval);
    virtual qint64 AddRectangle(const std::shared_ptr<CQULRectangle>& rectangle);
    virtual qint64 AddRtf(const std::shared_ptr<CQULRtf>& rtf);
    virtual qint64 AddText(const std::shared_ptr<CQULText>& text);
    virtual qint64 AddTriangle(const std::shared_ptr<CQULTriangle>& triangle);

    // ---- the element list ------------------------------------------------------------------
    qint64 Element_Count() const { return eoGroupElements.Count(); }
    const std::shared_ptr<ReportItem>& Element(qint64 position) const { return eoGroupElements.at(position); }
    QString Element_Type(qint64 position) const;
    bool Element_Delete(const ReportItem* element);
    std::shared_ptr<CQULPrintElement> Element_Find(const QString& name) const;
    // Topmost print element at the paper point after the start element; `started` is the
    // caller's flag, set here when the start element is met.
    std::shared_ptr<CQULPrintElement> Element_Find_Pos(double x, double y, bool& started,
                                                       const CQULPrintElement* start) const;
    const ReportElementList& elements() const { return eoGroupElements; }

    // ---- position and size ---------------------------------------------------------------
    virtual double Left_Pixel() const { return edLeft_Pixel; }
    virtual double Top_Pixel() const { return edTop_Pixel; }
    // Moves the group and every member, at every depth, by the same distance.
    virtual void setLeft_Pixel(double pixels);
    virtual void setTop_Pixel(double pixels);
    virtual double Left_MM() const;
    virtual void setLeft_MM(double mm);
    virtual double Top_MM() const;
    virtual void setTop_MM(double mm);
    // The content's size in millimetres, to hundredths; the scaled forms times Scale / 100.
    virtual double Width_MM() const;
    virtual double Height_MM() const;
    virtual double Width_MM_Scaled() const;
    virtual double Height_MM_Scaled() const;
    double summaryWidth() const { return edSummaryWidth; }
    double summaryHeight() const { return edSummaryHeight; }
    double drawLeft() const { return edLeft; }
    double drawTop() const { return edTop; }

    // ---- drawing, export, brightness (CQULGroupDraw.cpp) -----------------------------------
    // A new drawing: members refreshed for the preview (true) or printing (false), turned
    // texts first, nested groups and charts as drawings of their own.
    virtual std::shared_ptr<Group2D> GetDrawGroupObject(bool preview);
    std::shared_ptr<GroupDrawing> drawing() const { return eoGroup; }
    // The group as one piece: onData(group, edLeft, edTop). Null changes nothing.
    virtual void ExportTo(CQULExport_Filter* filter);
    // The members one by one at 72 dpi (turned texts first); the export state and the
    // resolution come back on every path. Null changes nothing.
    virtual void ExportElementsTo(CQULExport_Filter* filter);
    bool isExporting() const { return ebExporting; }
    CQULExport_Filter* currentFilter() const { return eoCurFilter; }
    // Hands the brightness to every member, at every depth; keeps nothing.
    virtual void setBrightNess(qint64 percent);

    // ---- user inputs (CQULGroupDraw.cpp) ---------------------------------------------------
    virtual bool HasUserEditableElements() const;
    virtual bool HasUserChanged() const;
    virtual bool HasRealPicture() const;
    virtual void setEnable_UserEditable(bool enabled);
    virtual void UserInputs_Saved();
    // The editable fields' names and values, nested groups flat at their place; null when
    // there is none.
    virtual std::shared_ptr<CNamedValues> UserInputs_Get() const;

protected:
    double edSummaryHeight = 0;
    double edSummaryWidth = 0;
    std::shared_ptr<GroupDrawing> eoGroup;

private:
    friend class ReportGroupMover;
    void Translate_Property_To_PropertyPX();
    double Calculate_RelativeLeftPosition(double x) const { return Left_Pixel() + x; }
    double Calculate_RelativeTopPosition(double y) const { return Top_Pixel() + y; }
    // Grows the summary to cover an element at a relative position with its extents.
    void cover(double relLeft, double relTop, double width, double height);
    // Shifts a print element (a line's end point too) and files it.
    qint64 placeElement(const std::shared_ptr<CQULPrintElement>& element, double width, double height);
    qint64 file(const std::shared_ptr<ReportItem>& element);
    std::shared_ptr<Group2D> Group_FillWithElements(bool preview);

    bool ebExporting = false;
    bool ebPropertyTranslated = false;
    double edLeft = 0;
    double edLeft_Pixel = 0;
    double edTop = 0;
    double edTop_Pixel = 0;
    CQULExport_Filter* eoCurFilter = nullptr;
    ReportElementList eoGroupElements;
};
