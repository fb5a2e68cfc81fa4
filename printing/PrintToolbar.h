#pragma once
// PrintToolbar: the preview window's toolbar, nine items in a fixed order: "Print All",
// "Print Page", "Save As PDF", a separator, "Previous Page", "Next Page", a flexible space
// that puts the last two at the far end, "Cancel" and "Close Preview". Every item is
// enabled and stays so; the window maps each item's name to one action of the preview.

#include <memory>

#include "platform/toolbar/Toolbar.h"

class PrintToolbar : public Toolbar {
public:
    explicit PrintToolbar(QWidget* parent = nullptr);

    std::shared_ptr<ToolButton> Print;
    std::shared_ptr<ToolButton> PrintCurrentPage;
    std::shared_ptr<ToolButton> SaveAsPDF;
    std::shared_ptr<ToolButton> SeparatorAfterSaveAsPDF;
    std::shared_ptr<ToolButton> PrevPage;
    std::shared_ptr<ToolButton> NextPage;
    std::shared_ptr<ToolButton> FlexibleSpace;
    std::shared_ptr<ToolButton> CancelPreview;
    std::shared_ptr<ToolButton> ClosePreview;
};
