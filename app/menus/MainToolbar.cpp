/*
 * Builds the main window's toolbar from a table. The constructor walks the rows once, makes a
 * button for each, stores it in the member the row points to and appends it to the toolbar, so row
 * order is display order.
 */
#include "app/menus/MainToolbar.h"

#include "app/menus/ToolbarPictures.h"

namespace {

// The member pointer ties a row to its field; picture is null for separators and spaces, which
// have no icon.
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

// A new item needs a field in the class and a row here; a field without a row would stay null.
// Names and captions are read as Latin-1.
const ItemRow kItems[] = {
    {&MainToolbar::DesignButton, "DesignButton", kToggle, "Design", &ToolbarPictures::Design},
    {&MainToolbar::DataButton, "DataButton", kToggle, "Data", &ToolbarPictures::Manage},
    {&MainToolbar::SQLButton, "SQLButton", kToggle, "SQL", &ToolbarPictures::SQL},
    {&MainToolbar::SeparatorAfterSQL, "SeparatorAfterSQL", kSeparator, "", nullptr},
    {&MainToolbar::SpaceToolItem, "SpaceToolItem", kSpace, "Untitled", nullptr},
    {&MainToolbar::VerifyButton, "VerifyButton", kToggle, "Verify", &ToolbarPictures::Verify},
    {&MainToolbar::AnalyzeButton, "AnalyzeButton", kToggle, "Analyze", &ToolbarPictures::Optimize},
    {&MainToolbar::ChartButton, "ChartButton", kToggle, "Chart", &ToolbarPictures::Chart},
    {&MainToolbar::SeparatorAfterChart, "SeparatorAfterChart", kSeparator, "", nullptr},
    {&MainToolbar::FlexSpaceToolItem, "FlexSpaceToolItem", kSpace, "Untitled", nullptr},
    {&MainToolbar::VacuumButton, "VacuumButton", kPush, "Vacuum", &ToolbarPictures::Vacuum},
    {&MainToolbar::LogButton, "LogButton", kToggle, "Log", &ToolbarPictures::Log},
    {&MainToolbar::SettingsButton, "SettingsButton", kPush, "Settings", &ToolbarPictures::Settings},
};

}  // namespace

MainToolbar::MainToolbar(QWidget* parent) : Toolbar(parent) {
    setObjectName(QStringLiteral("DBToolbar"));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    for (const ItemRow& row : kItems) {
        auto item = std::make_shared<ToolButton>();
        // The field and the toolbar get the same object, so a change made through DesignButton,
        // say, shows in the toolbar.
        this->*row.field = item;
        item->setName(QLatin1String(row.name));
        item->setCaption(QLatin1String(row.caption));
        item->setEnabled(true);
        // Compares the field, not the caption, so renaming a button leaves the starting page
        // alone.
        if (row.field == &MainToolbar::DesignButton) item->setPushed(true);
        item->setStyle(row.style);
        item->setHelpTag(QString());
        if (row.picture) item->setIcon(row.picture());
        append(item);
    }
}
