#pragma once
// The toolbar at the top of every main database window: a toggle button per page
// (Design, Data, SQL, Verify, Analyze, Chart, Log), the push buttons Vacuum and Settings,
// two separators and two spaces, in a fixed order that never changes after construction.
// Only DesignButton starts pushed. The window tells the items apart by their captions and
// answers them in its handler of the Action event.

#include <memory>

#include "platform/toolbar/Toolbar.h"

class MainToolbar : public Toolbar {
public:
    explicit MainToolbar(QWidget* parent = nullptr);

    std::shared_ptr<ToolButton> DesignButton;
    std::shared_ptr<ToolButton> DataButton;
    std::shared_ptr<ToolButton> SQLButton;
    std::shared_ptr<ToolButton> SeparatorAfterSQL;
    std::shared_ptr<ToolButton> SpaceToolItem;
    std::shared_ptr<ToolButton> VerifyButton;
    std::shared_ptr<ToolButton> AnalyzeButton;
    std::shared_ptr<ToolButton> ChartButton;
    std::shared_ptr<ToolButton> SeparatorAfterChart;
    std::shared_ptr<ToolButton> FlexSpaceToolItem;
    std::shared_ptr<ToolButton> VacuumButton;
    std::shared_ptr<ToolButton> LogButton;
    std::shared_ptr<ToolButton> SettingsButton;
};
