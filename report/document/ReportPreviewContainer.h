#pragma once
// What a report calls on the preview that shows it while it is built. The preview window
// lives above the report layer, so it implements this interface; a report made without a
// preview holds none and calls nothing.

#include <QtGlobal>

class ReportPreviewContainer {
public:
    virtual ~ReportPreviewContainer() = default;
    // A page was added while building; the new page count.
    virtual void ReportCreate_addPage(qint64 pageCount) = 0;
};
