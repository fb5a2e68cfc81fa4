#pragma once
// ReportGroup: a group of report elements at a position of its own. Pages and groups hold it
// as one element, so groups nest; a chart builds itself into one.
//
// Positions: Left_Pixel / Top_Pixel are element pixels (1/72 inch) from the printable
// area's corner; mDrawnLeft / mDrawnTop the same point on the paper (borders added). Members hold
// page positions, not offsets: an add shifts the element by the group's position, a move of
// the group moves every member by the same distance (a line's end point with its start),
// nested groups through their own setters. mSummaryWidth / Height: how far the content
// reaches from the group's corner; adds only raise them.
//
// A group holds an element once: adding an element it already holds changes nothing and
// answers the element's key. AddGroup files a new group shaped like the given one, holding
// the same member objects.
//
// Drawing (ReportGroupDraw.cpp): a new drawing on every request, its reference point the
// group's paper corner at the print resolution, scaled about it by Scale / 100; while
// ExportElementsTo runs, the same walk hands the members to the filter instead.

#include <QString>
#include <QVariant>
#include <memory>

#include "report/elements/ReportItem.h"
#include "report/pages/ReportElementList.h"

class NamedValues;
class CheckboxElement;
class ReportExportFilter;
class ImageElement;
class LineElement;
class OvalElement;
class PrintElement;
class RectangleElement;
class StyledTextElement;
class TextElement;
class TriangleElement;
class Group2D;
class GroupDrawing;
class ReportChartItem;

class ReportGroup : public ReportItem {
public:
    // A group at left, top in millimetres, empty, Scale 100.
    explicit ReportGroup(double leftMM = 0, double topMM = 0);
    ~ReportGroup() override;
    ReportGroup(const ReportGroup&) = delete;
    ReportGroup& operator=(const ReportGroup&) = delete;

    ElementKind reportKind() const override { return ElementKind::Group; }
    ReportGroup* asGroup() override { return this; }

    double Scale = 100;
    QVariant Tag;

    // ---- composition (ReportGroupAdd.cpp) ---------------------------------------------------
    // Places the element by its kind (the element's position taken as relative to the
    // group) and answers its key; 0 for null or an item of no element kind.
    qint64 Element_Add(const std::shared_ptr<ReportItem>& element);
    // The add operations of each kind; null throws NilObjectException before anything
    // changes. Each answers the element's key.
    virtual qint64 AddChart(const std::shared_ptr<ReportChartItem>& chart);
    virtual qint64 AddChart_Bar_Horizontal(const std::shared_ptr<ReportChartItem>& chart);
    virtual qint64 AddCheckbox(const std::shared_ptr<CheckboxElement>& box);
    virtual qint64 AddGroup(const std::shared_ptr<ReportGroup>& group);
    virtual qint64 AddImage(const std::shared_ptr<ImageElement>& image);
    virtual qint64 AddLine(const std::shared_ptr<LineElement>& line);
    virtual qint64 AddOval(const std::shared_ptr<OvalElement>& oval);
    virtual qint64 AddRectangle(const std::shared_ptr<RectangleElement>& rectangle);
    virtual qint64 AddRtf(const std::shared_ptr<StyledTextElement>& rtf);
    virtual qint64 AddText(const std::shared_ptr<TextElement>& text);
    virtual qint64 AddTriangle(const std::shared_ptr<TriangleElement>& triangle);

    // ---- the element list ------------------------------------------------------------------
    qint64 Element_Count() const { return mGroupElements.Count(); }
    const std::shared_ptr<ReportItem>& Element(qint64 position) const { return mGroupElements.at(position); }
    QString Element_Type(qint64 position) const;
    bool Element_Delete(const ReportItem* element);
    std::shared_ptr<PrintElement> Element_Find(const QString& name) const;
    // Topmost print element at the paper point after the start element; `started` is the
    // caller's flag, set here when the start element is met.
    std::shared_ptr<PrintElement> Element_Find_Pos(double x, double y, bool& started,
                                                       const PrintElement* start) const;
    const ReportElementList& elements() const { return mGroupElements; }

    // ---- position and size ---------------------------------------------------------------
    virtual double Left_Pixel() const { return mLeft_Pixel; }
    virtual double Top_Pixel() const { return mTop_Pixel; }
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
    double summaryWidth() const { return mSummaryWidth; }
    double summaryHeight() const { return mSummaryHeight; }
    double drawLeft() const { return mDrawnLeft; }
    double drawTop() const { return mDrawnTop; }

    // ---- drawing, export, brightness (ReportGroupDraw.cpp) -----------------------------------
    // A new drawing: members refreshed for the preview (true) or printing (false), turned
    // texts first, nested groups and charts as drawings of their own.
    virtual std::shared_ptr<Group2D> GetDrawGroupObject(bool preview);
    std::shared_ptr<GroupDrawing> drawing() const { return mGroupDrawing; }
    // The group as a whole: onData(group, mDrawnLeft, mDrawnTop). Null changes nothing.
    virtual void ExportTo(ReportExportFilter* filter);
    // The members one by one at 72 dpi (turned texts first); the export state and the
    // resolution come back on every path. Null changes nothing.
    virtual void ExportElementsTo(ReportExportFilter* filter);
    bool isExporting() const { return mExporting; }
    ReportExportFilter* currentFilter() const { return mCurrentFilter; }
    // Hands the brightness to every member, at every depth; keeps nothing.
    virtual void setBrightNess(qint64 percent);

    // ---- user inputs (ReportGroupDraw.cpp) ---------------------------------------------------
    virtual bool HasUserEditableElements() const;
    virtual bool HasUserChanged() const;
    virtual bool HasRealPicture() const;
    virtual void setEnable_UserEditable(bool enabled);
    virtual void UserInputs_Saved();
    // The editable fields' names and values, nested groups flat at their place; null when
    // there is none.
    virtual std::shared_ptr<NamedValues> UserInputs_Get() const;

protected:
    double mSummaryHeight = 0;
    double mSummaryWidth = 0;
    std::shared_ptr<GroupDrawing> mGroupDrawing;

private:
    friend class ReportGroupMover;
    void Translate_Property_To_PropertyPX();
    double Calculate_RelativeLeftPosition(double x) const { return Left_Pixel() + x; }
    double Calculate_RelativeTopPosition(double y) const { return Top_Pixel() + y; }
    // Grows the summary to cover an element at a relative position with its extents.
    void cover(double relLeft, double relTop, double width, double height);
    // Shifts a print element (a line's end point too) and files it.
    qint64 placeElement(const std::shared_ptr<PrintElement>& element, double width, double height);
    qint64 file(const std::shared_ptr<ReportItem>& element);
    std::shared_ptr<Group2D> Group_FillWithElements(bool preview);

    bool mExporting = false;
    bool mPropertyTranslated = false;
    double mDrawnLeft = 0;
    double mLeft_Pixel = 0;
    double mDrawnTop = 0;
    double mTop_Pixel = 0;
    ReportExportFilter* mCurrentFilter = nullptr;
    ReportElementList mGroupElements;
};
