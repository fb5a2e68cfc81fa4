// The page canvas's context menu. Over an editable element it is the element menu (input
// editing); elsewhere the page menu: printing, saving, the saved-input forms, adapting and
// refreshing (adapting only when the host handles it), zoom and page turning. No report, a
// build or a page change: no menu.
//
// Items carry no tags: a choice is recognised by its caption alone, so the captions below are
// both what the user reads and the keys of their actions. The menu is built anew on every
// request, and the action reads the preview's state again when an item is chosen.

#include <QStringList>

#include "platform/UiService.h"
#include "report/controls/ReportDropDown.h"
#include "report/document/ReportDocument.h"
#include "report/preview/PrintPreview.h"

namespace {

const QStringList& previewZoomCaptions() {
    static const QStringList captions = {
        QStringLiteral("Full page"), QStringLiteral("Page width"), QStringLiteral("50 %"),
        QStringLiteral("75 %"),      QStringLiteral("100 %"),      QStringLiteral("125 %"),
        QStringLiteral("150 %"),     QStringLiteral("175 %"),      QStringLiteral("200 %")};
    return captions;
}

PopupItem previewMenuItem(const QString& caption, bool enabled = true) {
    PopupItem item;
    item.text = caption;
    item.enabled = enabled;
    return item;
}

PopupItem previewMenuSeparator() { return previewMenuItem(QStringLiteral("-")); }

}  // namespace

bool PrintPreview::PageCanvas_ConstructContextualMenu(DoubleClickCanvas* sender, QList<PopupItem>& base,
                                                         qint64 x, qint64 y) {
    if (!mCurrentReport || mFillReport || TurningPage() || Saving()) return false;
    // The element under the click, not one a page turned since the last move left behind.
    PageCanvas_MouseMove(sender, x, y);
    if (MouseOnEditableElement()) {
        Edit_ConstructContextualMenu(base);
        return false;
    }
    base.append(previewMenuItem(QStringLiteral("Print current page")));
    base.append(previewMenuItem(QStringLiteral("Print all pages...")));
    base.append(previewMenuSeparator());
    if (showSaveMenu) {
        base.append(previewMenuItem(QStringLiteral("Save current page")));
        base.append(previewMenuItem(QStringLiteral("Save...")));
        base.append(previewMenuSeparator());
    }
    if (mCurrentReport->HasUserEditableElements()) {
        PopupItem inputs = previewMenuItem(QStringLiteral("Inputs"));
        StoreList_ConstructContextualMenu(inputs.children);
        base.append(inputs);
    }
    // Adapting is the host's; a host that set no handler offers none.
    if (OnReportModify) base.append(previewMenuItem(QStringLiteral("Adapting...")));
    base.append(previewMenuItem(QStringLiteral("Refresh")));

    PopupItem zoom = previewMenuItem(QStringLiteral("Zoom"));
    const QString shownZoom = ZoomList() ? ZoomList()->Data_Caption(-1) : QString();
    for (const QString& caption : previewZoomCaptions()) {
        PopupItem item = previewMenuItem(caption);
        item.checked = caption == shownZoom;
        zoom.children.append(item);
    }
    base.append(zoom);
    base.append(previewMenuSeparator());

    const qint64 count = mCurrentReport->Page_Count;
    base.append(previewMenuItem(QStringLiteral("First page"), CurrentPage > 1));
    base.append(previewMenuItem(QStringLiteral("Previous page"), CurrentPage > 1));
    base.append(previewMenuItem(QStringLiteral("Next page"), count > CurrentPage));
    base.append(previewMenuItem(QStringLiteral("Last page"), count > CurrentPage));
    return false;
}

bool PrintPreview::PageCanvas_ContextualMenuAction(DoubleClickCanvas*, const PopupItem* item) {
    if (!item) return false;
    const QString& caption = item->text;
    const bool storeItem = (!caption.isEmpty() && caption == Store_ShowEditableFields_Caption()) ||
                           caption == QLatin1String("Delete formular with inputs") ||
                           caption == QLatin1String("New inputs formular...") || caption == QLatin1String("Preferences...");
    if (previewZoomCaptions().contains(caption)) {
        Zoom_Preview(caption, true);
    } else if (caption == QLatin1String("Print all pages...")) {
        Print_AllPages(true);
    } else if (caption == QLatin1String("Print current page")) {
        Print_CurrentPage(false);
    } else if (caption == QLatin1String("First page")) {
        GoTo_FirstPage();
    } else if (caption == QLatin1String("Last page")) {
        GoTo_LastPage();
    } else if (caption == QLatin1String("Next page")) {
        GoTo_NextPage(true);
    } else if (caption == QLatin1String("Previous page")) {
        GoTo_PreviousPage(true);
    } else if (caption == QLatin1String("Refresh")) {
        Report_Refresh(true);
    } else if (caption == QLatin1String("Adapting...")) {
        Report_Modify();
    } else if (caption == QLatin1String("Save...")) {
        PDF_Save_AllPages();
    } else if (caption == QLatin1String("Save current page")) {
        PDF_Save_CurrentPage();
    } else if (storeItem) {
        StoreList_ContextualMenuAction(item);
    } else {
        Edit_ContextualMenuAction(item);
    }
    return false;
}
