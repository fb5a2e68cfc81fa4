#pragma once
// The toolbar at the top of every main database window: a toggle button per page
// (Design, Data, SQL, Verify, Analyze, Chart, Log), the push buttons Vacuum and Settings,
// two separators and two spaces, in a fixed order that never changes after construction.
// Only DesignTB starts pushed. The window tells the items apart by their captions and
// answers them in its handler of the Action event.

#include <memory>

#include "platform/toolbar/Toolbar.h"

class MainToolbar : public Toolbar {
public:
    explicit MainToolbar(QWidget* parent = nullptr);

    std::shared_ptr<ToolButton> DesignTB;
    std::shared_ptr<ToolButton> ManageTB;
    std::shared_ptr<ToolButton> SQLTB;
    std::shared_ptr<ToolButton> SeparatorWindows1;
    std::shared_ptr<ToolButton> SpaceToolItem;
    std::shared_ptr<ToolButton> VerifyTB;
    std::shared_ptr<ToolButton> AnalyzeTB;
    std::shared_ptr<ToolButton> ChartTB;
    std::shared_ptr<ToolButton> SeparatorWindows2;
    std::shared_ptr<ToolButton> FlexSpaceToolItem;
    std::shared_ptr<ToolButton> VacuumTB;
    std::shared_ptr<ToolButton> LogTB;
    std::shared_ptr<ToolButton> SettingsTB;
};
