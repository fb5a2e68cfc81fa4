// The main toolbar: its items, their settings and pictures, and how presses behave.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QToolButton>

#include "app/menus/MainToolbar.h"
#include "app/menus/ToolbarPictures.h"

namespace {

QToolButton* buttonOf(MainToolbar& bar, const std::shared_ptr<ToolButton>& item) {
    return qobject_cast<QToolButton*>(bar.widgetForAction(item->action()));
}

}  // namespace

TEST(MainToolbar, ThirteenItemsInOrder) {
    MainToolbar bar;
    const struct {
        const char* name;
        const char* caption;
        int style;
    } expected[] = {
        {"DesignTB", "Design", ToolButton::ToggleButton},     {"ManageTB", "Data", ToolButton::ToggleButton},
        {"SQLTB", "SQL", ToolButton::ToggleButton},           {"SeparatorWindows1", "", ToolButton::Separator},
        {"SpaceToolItem", "Untitled", ToolButton::Space},     {"VerifyTB", "Verify", ToolButton::ToggleButton},
        {"AnalyzeTB", "Analyze", ToolButton::ToggleButton},   {"ChartTB", "Chart", ToolButton::ToggleButton},
        {"SeparatorWindows2", "", ToolButton::Separator},     {"FlexSpaceToolItem", "Untitled", ToolButton::Space},
        {"VacuumTB", "Vacuum", ToolButton::PushButton},       {"LogTB", "Log", ToolButton::ToggleButton},
        {"SettingsTB", "Settings", ToolButton::PushButton},
    };
    ASSERT_EQ(bar.count(), 13);
    ASSERT_EQ(bar.actions().size(), 13);
    for (int i = 0; i < 13; ++i) {
        const auto item = bar.item(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(item->name(), expected[i].name);
        EXPECT_EQ(item->caption(), expected[i].caption);
        EXPECT_EQ(item->style(), expected[i].style);
        EXPECT_EQ(item->isPushed(), i == 0);
        EXPECT_TRUE(item->isEnabled());
        EXPECT_TRUE(item->helpTag().isEmpty());
        EXPECT_EQ(bar.actions()[i], item->action());
        const bool button = item->style() == ToolButton::PushButton || item->style() == ToolButton::ToggleButton;
        EXPECT_EQ(!item->icon().isNull(), button);
        if (button) {
            EXPECT_TRUE(item->action()->isEnabled());
            EXPECT_EQ(item->action()->isCheckable(), item->style() == ToolButton::ToggleButton);
            ASSERT_TRUE(buttonOf(bar, item));
            EXPECT_TRUE(buttonOf(bar, item)->toolTip().isEmpty());  // no tool tip, not even the caption
        }
    }
    EXPECT_TRUE(bar.item(3)->action()->isSeparator());
    EXPECT_EQ(bar.ManageTB.get(), bar.item(1).get());
    EXPECT_EQ(bar.SettingsTB.get(), bar.item(12).get());
}

TEST(MainToolbar, PicturesAreLoadedOnceAndSharedByEveryToolbar) {
    MainToolbar first;
    MainToolbar second;
    EXPECT_EQ(first.DesignTB->icon().cacheKey(), second.DesignTB->icon().cacheKey());
    EXPECT_EQ(first.AnalyzeTB->icon().cacheKey(), ToolbarPictures::Optimize().cacheKey());
    EXPECT_EQ(first.ManageTB->icon().cacheKey(), ToolbarPictures::Manage().cacheKey());
    EXPECT_EQ(&ToolbarPictures::Chart(), &ToolbarPictures::Chart());
    // Both resolutions are there.
    const QIcon& log = ToolbarPictures::Log();
    EXPECT_EQ(log.pixmap(QSize(32, 32), 1.0).size(), QSize(32, 32));
    EXPECT_EQ(log.pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64));
}

TEST(MainToolbar, TogglesStayPushedAndEveryPressIsReported) {
    MainToolbar bar;
    bar.show();
    QStringList pressed;
    bar.Action = [&](ToolButton& item) { pressed << item.caption() + (item.isPushed() ? "+" : "-"); };
    QTest::mouseClick(buttonOf(bar, bar.ManageTB), Qt::LeftButton);
    QTest::mouseClick(buttonOf(bar, bar.VacuumTB), Qt::LeftButton);
    QTest::mouseClick(buttonOf(bar, bar.DesignTB), Qt::LeftButton);
    EXPECT_EQ(pressed, QStringList({"Data+", "Vacuum-", "Design-"}));
    EXPECT_TRUE(bar.ManageTB->isPushed());
    EXPECT_FALSE(bar.VacuumTB->isPushed());
    // The window releases items itself.
    bar.ManageTB->setPushed(false);
    EXPECT_FALSE(bar.ManageTB->action()->isChecked());
}

TEST(MainToolbar, BothSpacesLookAlike) {
    MainToolbar bar;
    bar.resize(900, 80);
    bar.show();
    QWidget* a = bar.widgetForAction(bar.SpaceToolItem->action());
    QWidget* b = bar.widgetForAction(bar.FlexSpaceToolItem->action());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->width(), b->width());
    EXPECT_EQ(a->width(), Toolbar::kSpaceWidth);
}
