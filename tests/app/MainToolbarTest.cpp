// The main toolbar: its items, their settings and pictures, and how presses behave.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QToolButton>

#include "app/menus/MainToolbar.h"
#include "app/menus/ToolbarPictures.h"

namespace {

// Builds toolbars in code and holds them against fixed expectations: the row of items, the
// identity of their pictures, what mouse clicks do to them and how wide the two spaces are. Each
// test constructs its own toolbars, so no pushed state passes from one test to another. buttonOf
// leads from an item through its action to the widget Qt made for it, and gives null when that
// widget is not a QToolButton, so a caller that is unsure checks before using it.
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
        {"DesignButton", "Design", ToolButton::ToggleButton},   {"DataButton", "Data", ToolButton::ToggleButton},
        {"SQLButton", "SQL", ToolButton::ToggleButton},         {"SeparatorAfterSQL", "", ToolButton::Separator},
        {"SpaceToolItem", "Untitled", ToolButton::Space},       {"VerifyButton", "Verify", ToolButton::ToggleButton},
        {"AnalyzeButton", "Analyze", ToolButton::ToggleButton}, {"ChartButton", "Chart", ToolButton::ToggleButton},
        {"SeparatorAfterChart", "", ToolButton::Separator},     {"FlexSpaceToolItem", "Untitled", ToolButton::Space},
        {"VacuumButton", "Vacuum", ToolButton::PushButton},     {"LogButton", "Log", ToolButton::ToggleButton},
        {"SettingsButton", "Settings", ToolButton::PushButton},
    };
    // The loop below indexes the item list, the action list and expected up to 12, so a wrong
    // count has to end the test here.
    ASSERT_EQ(bar.count(), 13);
    ASSERT_EQ(bar.actions().size(), 13);
    for (int i = 0; i < 13; ++i) {
        const auto item = bar.item(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(item->name(), expected[i].name);
        EXPECT_EQ(item->caption(), expected[i].caption);
        EXPECT_EQ(item->style(), expected[i].style);
        // Only the first item, Design, starts pushed.
        EXPECT_EQ(item->isPushed(), i == 0);
        EXPECT_TRUE(item->isEnabled());
        EXPECT_TRUE(item->helpTag().isEmpty());
        EXPECT_EQ(bar.actions()[i], item->action());
        const bool button = item->style() == ToolButton::PushButton || item->style() == ToolButton::ToggleButton;
        // Separators and spaces must have a null icon, both button styles a real one.
        EXPECT_EQ(!item->icon().isNull(), button);
        if (button) {
            EXPECT_TRUE(item->action()->isEnabled());
            EXPECT_EQ(item->action()->isCheckable(), item->style() == ToolButton::ToggleButton);
            ASSERT_TRUE(buttonOf(bar, item));
            EXPECT_TRUE(buttonOf(bar, item)->toolTip().isEmpty());  // no tool tip, not even the caption
        }
    }
    EXPECT_TRUE(bar.item(3)->action()->isSeparator());
    EXPECT_EQ(bar.DataButton.get(), bar.item(1).get());
    EXPECT_EQ(bar.SettingsButton.get(), bar.item(12).get());
}

TEST(MainToolbar, PicturesAreLoadedOnceAndSharedByEveryToolbar) {
    MainToolbar first;
    MainToolbar second;
    // Equal cache keys mean shared icon data; the same picture loaded twice would get two keys.
    EXPECT_EQ(first.DesignButton->icon().cacheKey(), second.DesignButton->icon().cacheKey());
    EXPECT_EQ(first.AnalyzeButton->icon().cacheKey(), ToolbarPictures::Optimize().cacheKey());
    EXPECT_EQ(first.DataButton->icon().cacheKey(), ToolbarPictures::Manage().cacheKey());
    EXPECT_EQ(&ToolbarPictures::Chart(), &ToolbarPictures::Chart());
    // Both resolutions are there.
    const QIcon& log = ToolbarPictures::Log();
    EXPECT_EQ(log.pixmap(QSize(32, 32), 1.0).size(), QSize(32, 32));
    // 32 logical pixels at ratio 2.0 are 64 device pixels. QIcon does not enlarge a pixmap, so
    // without the larger picture this size would come out smaller.
    EXPECT_EQ(log.pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64));
}

TEST(MainToolbar, TogglesStayPushedAndEveryPressIsReported) {
    MainToolbar bar;
    bar.show();
    QStringList pressed;
    // The pushed state is read inside the handler, so it shows whether the toggle had already
    // changed when the press was reported.
    bar.Action = [&](ToolButton& item) { pressed << item.caption() + (item.isPushed() ? "+" : "-"); };
    QTest::mouseClick(buttonOf(bar, bar.DataButton), Qt::LeftButton);
    QTest::mouseClick(buttonOf(bar, bar.VacuumButton), Qt::LeftButton);
    QTest::mouseClick(buttonOf(bar, bar.DesignButton), Qt::LeftButton);
    // Data starts released and becomes "+", Design starts pushed and becomes "-", and Vacuum, a
    // push button, stays "-".
    EXPECT_EQ(pressed, QStringList({"Data+", "Vacuum-", "Design-"}));
    EXPECT_TRUE(bar.DataButton->isPushed());
    EXPECT_FALSE(bar.VacuumButton->isPushed());
    // The window releases items itself.
    bar.DataButton->setPushed(false);
    EXPECT_FALSE(bar.DataButton->action()->isChecked());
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
