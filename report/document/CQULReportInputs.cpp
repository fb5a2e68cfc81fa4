// The report's user inputs: editable fields found, switched, collected and put back page by
// page.

#include "report/document/CQULReport.h"

#include "report/pages/CQULPage.h"
#include "report/settings/CNamedValues.h"
#include "report/util/ReportYield.h"
#include "report/util/modConvert.h"

// Reports whether any page has user-editable fields, and switches, collects, restores and marks
// those fields as saved, page by page. The cached answer, where -1 means not yet known, is the
// gate for switching and for the change check, so both may start the full page walk the first
// time. UserInputs_Get builds one named list per page, and UserInputs_Load takes the same shape
// back, using each name as a page number.
bool CQULReport::HasUserEditableElements() {
    if (eiHasUserEditableElements != -1) return eiHasUserEditableElements > 0;
    // A walk over every page of a large report: it yields between pages, and keeps its answer
    // only when the pages stayed as they were meanwhile.
    qint64 found = 0;
    const qint64 count = Page_Count;
    for (qint64 n = 1; n <= count && found == 0; ++n) {
        const std::shared_ptr<CQULPage> page = Page_Get(n);
        if (page && page->HasUserEditableElements()) found = 1;
        ReportYield::yield();
    }
    if (Page_Count == count) eiHasUserEditableElements = found;
    return found > 0;
}

void CQULReport::setEnable_UserEditable(bool enabled) {
    if (enabled == ebUserEditable_Enabled) return;
    // Stored before the check for editable fields, so the state is remembered even when no page
    // has any.
    ebUserEditable_Enabled = enabled;
    if (!HasUserEditableElements()) return;
    for (const auto& [number, page] : eoPages)
        if (page && page->HasUserEditableElements()) page->setEnable_UserEditable(enabled);
}

bool CQULReport::HasUserChanged() {
    if (!HasUserEditableElements()) return false;
    for (const auto& [number, page] : eoPages)
        if (page && page->HasUserChanged()) return true;
    return false;
}

std::shared_ptr<CNamedValues> CQULReport::UserInputs_Get() {
    auto inputs = std::make_shared<CNamedValues>();
    qint64 position = 0;
    for (const auto& [number, page] : eoPages) {
        // Counted before the skip below, so the key is the place among all pages: if only the
        // third page has fields, its list is stored under 3, not 1.
        ++position;
        if (!page || !page->HasUserEditableElements()) continue;
        if (std::shared_ptr<CNamedValues> list = page->UserInputs_Get())
            inputs->Append(modConvert::IntToAlpha(position), ReportValue(std::shared_ptr<ReportObject>(list)), false);
    }
    // Null stands for no inputs at all; UserInputs_Load accepts it and does nothing.
    return inputs->Count() > 0 ? inputs : nullptr;
}

void CQULReport::UserInputs_Load(const CNamedValues* inputs) {
    if (!inputs || inputs->Count() == 0) return;
    for (qint64 i = 0; i < inputs->Count(); ++i) {
        const QString name = inputs->Name(i);
        const std::shared_ptr<CQULPage> page = Page_Get(modConvert::AlphaToInt(name));
        // Inputs for a page that is not found are passed over, and the remaining ones are still
        // loaded.
        if (!page) continue;
        const std::shared_ptr<CNamedValues> list = inputs->ValueOfName(name).objectAs<CNamedValues>();
        page->UserInputs_Load(list.get());
    }
}

void CQULReport::UserInputs_Saved(bool keepNewPageMark) {
    for (const auto& [number, page] : eoPages)
        if (page && page->HasUserEditableElements()) page->UserInputs_Saved(keepNewPageMark);
}
