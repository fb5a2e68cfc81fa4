// The group's drawing, its export, its brightness and its user inputs: the walks shared
// with the page (ReportElementWalks) plus what only a group does: place and scale its
// drawing about its paper corner, and hand its members to a filter while exporting.

#include "report/elements/ReportExportFilter.h"
#include "report/elements/PrintGlobals.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/GroupDrawing.h"
#include "report/pages/ReportElementWalks.h"
#include "report/settings/NamedValues.h"

std::shared_ptr<Group2D> ReportGroup::GetDrawGroupObject(bool preview) { return Group_FillWithElements(preview); }

std::shared_ptr<Group2D> ReportGroup::Group_FillWithElements(bool preview) {
    mGroupDrawing = std::make_shared<GroupDrawing>();
    const std::shared_ptr<GroupDrawing> drawing = mGroupDrawing;
    drawing->setReference(printScale() * mDrawnLeft, printScale() * mDrawnTop);
    ReportWalks::refreshAll(mGroupElements, preview);
    ReportWalks::fill(mGroupElements, *drawing, preview, mExporting ? mCurrentFilter : nullptr);
    drawing->applyScale(Scale / 100);
    return drawing;
}

void ReportGroup::ExportTo(ReportExportFilter* filter) {
    if (filter) filter->onData(this, mDrawnLeft, mDrawnTop);
}

void ReportGroup::ExportElementsTo(ReportExportFilter* filter) {
    if (!filter) return;
    // The filter, the export flag and the resolution come back on every path.
    RestoreScope<ReportExportFilter*> keepFilter(mCurrentFilter, filter);
    {
        RestoreScope<bool> exporting(mExporting, true);
        DpiScope exportResolution(72);
        GetDrawGroupObject(false);
    }
    GetDrawGroupObject(true);
}

void ReportGroup::setBrightNess(qint64 percent) { ReportWalks::setBrightness(mGroupElements, percent); }

bool ReportGroup::HasUserEditableElements() const { return ReportWalks::hasUserEditable(mGroupElements); }

bool ReportGroup::HasUserChanged() const {
    return HasUserEditableElements() && ReportWalks::hasUserChanged(mGroupElements);
}

bool ReportGroup::HasRealPicture() const { return ReportWalks::hasRealPicture(mGroupElements); }

void ReportGroup::setEnable_UserEditable(bool enabled) { ReportWalks::enableUserEditable(mGroupElements, enabled); }

void ReportGroup::UserInputs_Saved() {
    if (HasUserEditableElements()) ReportWalks::markSaved(mGroupElements);
}

std::shared_ptr<NamedValues> ReportGroup::UserInputs_Get() const {
    auto inputs = std::make_shared<NamedValues>();
    if (HasUserEditableElements()) ReportWalks::collectInputs(mGroupElements, *inputs);
    if (inputs->Count() == 0) return nullptr;
    return inputs;
}
