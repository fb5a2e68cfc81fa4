#include "app/menus/MainToolbar.h"

#include "app/menus/ToolbarPictures.h"

namespace {

struct ItemRow {
    std::shared_ptr<ToolButton> MainToolbar::*field;
    const char* name;
    int style;
    const char* caption;
    const QIcon& (*picture)();
};

constexpr int kToggle = ToolButton::ToggleButton;
constexpr int kPush = ToolButton::PushButton;
constexpr int kSeparator = ToolButton::Separator;
constexpr int kSpace = ToolButton::Space;

const ItemRow kItems[] = {
    {&MainToolbar::DesignTB, "DesignTB", kToggle, "Design", &ToolbarPictures::Design},
    {&MainToolbar::ManageTB, "ManageTB", kToggle, "Data", &ToolbarPictures::Manage},
    {&MainToolbar::SQLTB, "SQLTB", kToggle, "SQL", &ToolbarPictures::SQL},
    {&MainToolbar::SeparatorWindows1, "SeparatorWindows1", kSeparator, "", nullptr},
    {&MainToolbar::SpaceToolItem, "SpaceToolItem", kSpace, "Untitled", nullptr},
    {&MainToolbar::VerifyTB, "VerifyTB", kToggle, "Verify", &ToolbarPictures::Verify},
    {&MainToolbar::AnalyzeTB, "AnalyzeTB", kToggle, "Analyze", &ToolbarPictures::Optimize},
    {&MainToolbar::ChartTB, "ChartTB", kToggle, "Chart", &ToolbarPictures::Chart},
    {&MainToolbar::SeparatorWindows2, "SeparatorWindows2", kSeparator, "", nullptr},
    {&MainToolbar::FlexSpaceToolItem, "FlexSpaceToolItem", kSpace, "Untitled", nullptr},
    {&MainToolbar::VacuumTB, "VacuumTB", kPush, "Vacuum", &ToolbarPictures::Vacuum},
    {&MainToolbar::LogTB, "LogTB", kToggle, "Log", &ToolbarPictures::Log},
    {&MainToolbar::SettingsTB, "SettingsTB", kPush, "Settings", &ToolbarPictures::Settings},
};

}  // namespace

MainToolbar::MainToolbar(QWidget* parent) : Toolbar(parent) {
    setObjectName(QStringLiteral("DBToolbar"));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    for (const ItemRow& row : kItems) {
        auto item = std::make_shared<ToolButton>();
        this->*row.field = item;
        item->setName(QLatin1String(row.name));
        item->setCaption(QLatin1String(row.caption));
        item->setEnabled(true);
        if (row.field == &MainToolbar::DesignTB) item->setPushed(true);
        item->setStyle(row.style);
        item->setHelpTag(QString());
        if (row.picture) item->setIcon(row.picture());
        append(item);
    }
}
