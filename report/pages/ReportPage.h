#pragma once
// ReportPage: one sheet of a report. It holds the report elements placed on it (print
// elements, groups and the charts that build a drawing) in one element list, finds them by
// name (letter case ignored, nested groups searched at their place) and by position
// (topmost first, stepping through stacked elements), deletes and reorders them, and keeps
// the page attributes the report document and its exports read.
//
// Costs: Element, Element_Count and keys in constant time; Element_Find one walk of the
// page; deleting and reordering one pass over the list.
//
// Drawing: a new drawing on every request, never moved or scaled: every print element
// rebuilt for the output, turned texts first. Export: one shallow walk, each group and chart
// handed over whole.
//
// Filled on demand: a page may hold a fill hook instead of its elements. The first call
// that needs the elements (the list, a search, a drawing, an export) runs the hook once;
// releaseElements drops them again and the next need fills anew. An unfilled page answers
// its attributes, page ID and file name, and whether it holds editable elements from the
// flag given with the hook, without filling.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "report/elements/ReportItem.h"
#include "report/pages/ReportElementList.h"

class NamedValues;
class ReportExportFilter;
class PrintElement;
class Group2D;

// The formula list: element name to formula text, in insertion order; names match
// ignoring letter case.
class ReportFormulaList {
public:
    void set(const QString& name, const QString& formula);
    QString value(const QString& name) const;
    bool contains(const QString& name) const;
    qint64 Count() const { return qint64(mEntries.size()); }
    const std::vector<std::pair<QString, QString>>& entries() const { return mEntries; }

private:
    std::vector<std::pair<QString, QString>> mEntries;
};

class ReportPage : public ReportItem {
public:
    ReportPage() = default;
    ReportPage(const ReportPage&) = delete;
    ReportPage& operator=(const ReportPage&) = delete;

    QString FileName;
    bool Locked = false;
    QString PDF_KeyWords;
    QString PDF_XMLMetadata;
    QVariant Tag;
    QString VisibleAsString = QStringLiteral("1");

    bool Visible() const;
    void setVisible(bool visible);
    qint64 CurrentPageID() const { return mPageId; }
    void setCurrentPageID(qint64 id) { mPageId = id; }
    qint64 CurrentRecordID() const { return mRecordId; }
    void setCurrentRecordID(qint64 id) { mRecordId = id; }

    // ---- the element list ------------------------------------------------------------------
    // Stores print elements, groups and charts that build a drawing (anything else is
    // ignored), handing them the page's brightness; answers the key, 0 when ignored.
    virtual qint64 Element_Add(const std::shared_ptr<ReportItem>& element);
    qint64 Element_Count() const { return list().Count(); }
    const std::shared_ptr<ReportItem>& Element(qint64 position) const { return list().at(position); }
    QString Element_Type(qint64 position) const;
    // Drops every entry that is this very object (elements inside groups stay) and
    // renumbers; false only for null.
    virtual bool Element_Delete(const ReportItem* element);
    virtual bool Element_DeleteByName(const QString& name);
    virtual std::shared_ptr<PrintElement> Element_Find(const QString& name) const;
    // Topmost print element whose InCoordinates holds at the paper point, after the start
    // element when one is given (never the start element itself).
    virtual std::shared_ptr<PrintElement> Element_Find_Pos(double x, double y,
                                                               const PrintElement* start) const;
    // Moves the page's own entries named in `names` (split at the separator, a trailing one
    // dropped) to the front in that order; unknown and repeated names are ignored, the other
    // entries follow in their order. Keys become 1..n.
    virtual void Elements_Reorder(const QString& names, const QString& separator);
    const ReportElementList& elements() const { return list(); }
    qint64 nextElementKey() const { return list().nextKey(); }

    // ---- filling on demand --------------------------------------------------------------
    // One hook serves all pages of a report, each page keeping only its number for it, so a
    // long report's unfilled pages stay small.
    using FillHook = std::function<void(ReportPage&, qint64 number)>;
    // The hook adds the page's elements (Element_Add) when they are first needed;
    // holdsEditable is what HasUserEditableElements answers while the page is unfilled.
    // The page counts as unfilled from here on; its elements so far are dropped.
    void setFill(std::shared_ptr<const FillHook> hook, qint64 number, bool holdsEditable = false);
    bool hasFill() const { return bool(mFill); }
    bool isFilled() const { return mFilled; }
    // Runs the hook now when the page is unfilled.
    void ensureFilled() const;
    // With a hook: drops the elements and the last drawing; the next need fills again.
    void releaseElements();

    void AddToFormulaList(const QString& name, const QString& formula) { mFormula_List.set(name, formula); }
    ReportFormulaList& Formula_List() { return mFormula_List; }

    // ---- drawing, export, brightness --------------------------------------------------------
    virtual std::shared_ptr<Group2D> GetDrawPageObject(bool preview);
    std::shared_ptr<Group2D> drawing() const { return mDrawing; }
    virtual void ExportTo(ReportExportFilter* filter);
    virtual void setBrightNess(qint64 percent);
    qint64 brightNess() const { return mBrightNess; }

    // ---- user inputs ----------------------------------------------------------------------
    virtual bool HasUserEditableElements() const;
    // False without editable fields; true while the page waits to be stored as new.
    virtual bool HasUserChanged() const;
    virtual bool HasRealPicture() const;
    virtual void setEnable_UserEditable(bool enabled);
    virtual std::shared_ptr<NamedValues> UserInputs_Get() const;
    // Null or empty marks the page as new; otherwise each entry into the editable field of
    // its name and rank.
    virtual void UserInputs_Load(const NamedValues* inputs);
    virtual void UserInputs_Saved(bool keepNewPageMark);
    bool storeNewPage() const { return mStoreNewPage; }

private:
    const ReportElementList& list() const {
        if (!mFilled) ensureFilled();
        return mPageElements;
    }
    void Element_ScaleAll(bool preview);
    std::shared_ptr<Group2D> Page_FillWithElements(bool preview);

    bool mStoreNewPage = false;
    qint64 mBrightNess = 100;
    qint64 mPageId = 0;
    qint64 mRecordId = 0;
    ReportFormulaList mFormula_List;
    std::shared_ptr<Group2D> mDrawing;
    ReportElementList mPageElements;
    std::shared_ptr<const FillHook> mFill;
    qint64 mFillNumber = 0;
    mutable bool mFilled = true;
    mutable bool mFillRunning = false;
    bool mFillEditable = false;
};
