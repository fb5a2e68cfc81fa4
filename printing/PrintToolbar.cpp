/*
 * Builds the preview's toolbar: each item is made by one helper, which also loads its icon from
 * the printing resources, and is then appended in display order. The public members and the bar's
 * list refer to the same items, so a change made through a member shows on the bar.
 */
#include "printing/PrintToolbar.h"

#include <QIcon>
#include <QPixmap>

#include "platform/Pictures.h"

// Resources of a static library are registered by name before their first use (outside
// any namespace, as the macro requires).
static void registerPrintToolbarResources() {
    // The static initialiser runs the registration once, however many icons are loaded.
    static const bool done = [] {
        Q_INIT_RESOURCE(printing);
        return true;
    }();
    (void)done;
}

namespace {

// Both resolutions of a picture of the printing resources; null when it is missing.
QIcon printToolbarIcon(const char* name) {
    // Has to precede the load below, which finds nothing under the resource path until the
    // resources are registered.
    registerPrintToolbarResources();
    const QString base = QStringLiteral(":/printing/images/") + QLatin1String(name);
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap& picture = Pictures::load(base, ratio);
        // A missing resolution is skipped, so the icon still works with the other one.
        if (!picture.isNull()) icon.addPixmap(picture);
    }
    return icon;
}

std::shared_ptr<ToolButton> toolItem(const char* name, const char* caption, int style, const char* icon) {
    auto item = std::make_shared<ToolButton>();
    item->setName(QLatin1String(name));
    item->setCaption(QLatin1String(caption));
    item->setStyle(style);
    item->setEnabled(true);
    item->setHelpTag(QString());
    // The separator and the flexible space pass null and get no icon.
    if (icon) item->setIcon(printToolbarIcon(icon));
    return item;
}

}  // namespace

PrintToolbar::PrintToolbar(QWidget* parent) : Toolbar(parent) {
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    Print = toolItem("Print", "Print All", ToolButton::PushButton, "TB_Print");
    PrintCurrentPage = toolItem("PrintCurrentPage", "Print Page", ToolButton::PushButton, "TB_PrintCurrentPage");
    SaveAsPDF = toolItem("SaveAsPDF", "Save As PDF", ToolButton::PushButton, "TB_SaveAsPDF");
    SeparatorAfterSaveAsPDF = toolItem("SeparatorAfterSaveAsPDF", "Untitled", ToolButton::Separator, nullptr);
    PrevPage = toolItem("PrevPage", "Previous Page", ToolButton::PushButton, "TB_PreviousPage");
    NextPage = toolItem("NextPage", "Next Page", ToolButton::PushButton, "TB_NextPage");
    FlexibleSpace = toolItem("FlexibleSpace", "Untitled", ToolButton::FlexibleSpace, nullptr);
    CancelPreview = toolItem("CancelPreview", "Cancel", ToolButton::PushButton, "TB_Cancel");
    ClosePreview = toolItem("ClosePreview", "Close Preview", ToolButton::PushButton, "TB_CloseWindow");
    // The order of this list is the order on the bar, so a new item must be added here as well as
    // created above.
    for (const auto& item : {Print, PrintCurrentPage, SaveAsPDF, SeparatorAfterSaveAsPDF, PrevPage, NextPage,
                             FlexibleSpace, CancelPreview, ClosePreview})
        append(item);
}
