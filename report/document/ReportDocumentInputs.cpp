// The report's user inputs: editable fields found, switched, collected and put back page by
// page.

#include "report/document/ReportDocument.h"

#include "report/pages/ReportPage.h"
#include "report/settings/NamedValues.h"
#include "report/util/ReportYield.h"
#include "report/util/ReportConvert.h"

// Finds out whether the report has editable fields and passes user input between the caller and
// the pages. The answer is cached, with -1 for not yet known; switching the fields or looking for
// changes asks it first, so pages are left alone when there are no fields. Collected input is one
// list per page, filed under the page's position as text, and loading turns that text back into a
// page number.
bool ReportDocument::HasUserEditableElements() {
    if (mHasUserEditableElements != -1) return mHasUserEditableElements > 0;
    // A walk over every page of a large report: it yields between pages, and keeps its answer
    // only when the pages stayed as they were meanwhile.
    qint64 found = 0;
    const qint64 count = Page_Count;
    for (qint64 n = 1; n <= count && found == 0; ++n) {
        const std::shared_ptr<ReportPage> page = Page_Get(n);
        if (page && page->HasUserEditableElements()) found = 1;
        ReportYield::yield();
    }
    if (Page_Count == count) mHasUserEditableElements = found;
    return found > 0;
}

void ReportDocument::setEnable_UserEditable(bool enabled) {
    if (enabled == mUserEditable_Enabled) return;
    mUserEditable_Enabled = enabled;
    // The new state is stored before this check, so it is kept even when no page has fields.
    if (!HasUserEditableElements()) return;
    for (const auto& [number, page] : mPageList)
        if (page && page->HasUserEditableElements()) page->setEnable_UserEditable(enabled);
}

bool ReportDocument::HasUserChanged() {
    if (!HasUserEditableElements()) return false;
    for (const auto& [number, page] : mPageList)
        if (page && page->HasUserChanged()) return true;
    return false;
}

std::shared_ptr<NamedValues> ReportDocument::UserInputs_Get() {
    auto inputs = std::make_shared<NamedValues>();
    qint64 position = 0;
    for (const auto& [number, page] : mPageList) {
        // Counted before pages without fields are skipped: if only pages 1 and 3 give lists, they
        // are filed under 1 and 3, not 1 and 2.
        ++position;
        if (!page || !page->HasUserEditableElements()) continue;
        if (std::shared_ptr<NamedValues> list = page->UserInputs_Get())
            inputs->Append(ReportConvert::IntToAlpha(position), ReportValue(std::shared_ptr<ReportObject>(list)), false);
    }
    // Null stands for no input at all, which UserInputs_Load takes as nothing to do.
    return inputs->Count() > 0 ? inputs : nullptr;
}

void ReportDocument::UserInputs_Load(const NamedValues* inputs) {
    if (!inputs || inputs->Count() == 0) return;
    for (qint64 i = 0; i < inputs->Count(); ++i) {
        const QString name = inputs->Name(i);
        const std::shared_ptr<ReportPage> page = Page_Get(ReportConvert::AlphaToInt(name));
        if (!page) continue;
        const std::shared_ptr<NamedValues> list = inputs->ValueOfName(name).objectAs<NamedValues>();
        page->UserInputs_Load(list.get());
    }
}

void ReportDocument::UserInputs_Saved(bool keepNewPageMark) {
    for (const auto& [number, page] : mPageList)
        if (page && page->HasUserEditableElements()) page->UserInputs_Saved(keepNewPageMark);
}
