// The platform toolbar's own rules: help text as the only tool tip, kinds fixed once shown.

#include <gtest/gtest.h>

#include <QAction>

#include "platform/Exceptions.h"
#include "platform/toolbar/Toolbar.h"

TEST(Toolbar, TheHelpTextIsTheOnlyToolTip) {
    Toolbar bar;
    auto quiet = std::make_shared<ToolButton>();
    quiet->setCaption("Run");
    auto helpful = std::make_shared<ToolButton>();
    helpful->setCaption("Stop");
    helpful->setHelpTag("Stops the query");
    bar.append(quiet);
    bar.append(helpful);
    quiet->setCaption("Run again");  // Qt would give the button this as its tool tip
    EXPECT_TRUE(bar.widgetForAction(quiet->action())->toolTip().isEmpty());
    EXPECT_EQ(bar.widgetForAction(helpful->action())->toolTip(), "Stops the query");
    helpful->setHelpTag(QString());
    EXPECT_TRUE(bar.widgetForAction(helpful->action())->toolTip().isEmpty());
    EXPECT_EQ(quiet->action()->text(), "Run again");
}

TEST(Toolbar, AKindIsFixedOnceTheItemIsShown) {
    Toolbar bar;
    auto item = std::make_shared<ToolButton>();
    item->setStyle(ToolButton::ToggleButton);
    item->setPushed(true);
    bar.append(item);
    item->setStyle(ToolButton::Separator);
    EXPECT_EQ(item->style(), ToolButton::ToggleButton);
    EXPECT_TRUE(item->action()->isChecked());
    item->setEnabled(false);
    EXPECT_FALSE(item->action()->isEnabled());
    EXPECT_THROW(bar.item(1), OutOfBoundsException);
    EXPECT_THROW(bar.append(nullptr), NilObjectException);
}
