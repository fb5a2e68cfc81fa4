// The group's drawing, its export, its brightness and its user inputs: the walks shared
// with the page (ReportElementWalks) plus what only a group does: place and scale its
// drawing about its paper corner, and hand its members to a filter while exporting.

#include "report/elements/CQULExport_Filter.h"
#include "report/elements/PrintGlobals.h"
#include "report/pages/CQULGroup.h"
#include "report/pages/GroupDrawing.h"
#include "report/pages/ReportElementWalks.h"
#include "report/settings/CNamedValues.h"

std::shared_ptr<Group2D> CQULGroup::GetDrawGroupObject(bool preview) { return Group_FillWithElements(preview); }

std::shared_ptr<Group2D> CQULGroup::Group_FillWithElements(bool preview) {
    eoGroup = std::make_shared<GroupDrawing>();
    const std::shared_ptr<GroupDrawing> drawing = eoGroup;
    drawing->setReference(printScale() * edLeft, printScale() * edTop);
    ReportWalks::refreshAll(eoGroupElements, preview);
    ReportWalks::fill(eoGroupElements, *drawing, preview, ebExporting ? eoCurFilter : nullptr);
    drawing->applyScale(Scale / 100);
    return drawing;
}

void CQULGroup::ExportTo(CQULExport_Filter* filter) {
    if (filter) filter->onData(this, edLeft, edTop);
}

void CQULGroup::ExportElementsTo(CQULExport_Filter* filter) {
    if (!filter) return;
    // The filter, the export flag and the resolution come back on every path.
    RestoreScope<CQULExport_Filter*> keepFilter(eoCurFilter, filter);
    {
        RestoreScope<bool> exporting(ebExporting, true);
        DpiScope exportResolution(72);
        GetDrawGroupObject(false);
    }
    GetDrawGroupObject(true);
}

void CQULGroup::setBrightNess(qint64 percent) { ReportWalks::setBrightness(eoGroupElements, percent); }

bool CQULGroup::HasUserEditableElements() const { return ReportWalks::hasUserEditable(eoGroupElements); }

bool CQULGroup::HasUserChanged() const {
    return HasUserEditableElements() && ReportWalks::hasUserChanged(eoGroupElements);
}

bool CQULGroup::HasRealPicture() const { return ReportWalks::hasRealPicture(eoGroupElements); }

void CQULGroup::setEnable_UserEditable(bool enabled) { ReportWalks::enableUserEditable(eoGroupElements, enabled); }

void CQULGroup::UserInputs_Saved() {
    if (HasUserEditableElements()) ReportWalks::markSaved(eoGroupElements);
}

std::shared_ptr<CNamedValues> CQULGroup::UserInputs_Get() const {
    auto inputs = std::make_shared<CNamedValues>();
    if (HasUserEditableElements()) ReportWalks::collectInputs(eoGroupElements, *inputs);
    if (inputs->Count() == 0) return nullptr;
    return inputs;
}
