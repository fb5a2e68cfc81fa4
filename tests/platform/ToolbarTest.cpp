// The platform toolbar's own rules: help text as the only tool tip, kinds fixed once shown.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QWidget>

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

// A flexible space takes the width the other items leave: what follows it stands at the
// toolbar's far end, a fixed space keeps its width.
TEST(Toolbar, AFlexibleSpacePushesTheItemsAfterItToTheFarEnd) {
    QWidget window;
    window.resize(600, 60);
    auto* bar = new Toolbar(&window);
    bar->setGeometry(0, 0, 600, 40);
    auto make = [](const char* caption, int style) {
        auto item = std::make_shared<ToolButton>();
        item->setCaption(caption);
        item->setStyle(style);
        return item;
    };
    auto first = make("First", ToolButton::PushButton);
    auto space = make("", ToolButton::Space);
    auto flexible = make("", ToolButton::FlexibleSpace);
    auto last = make("Last", ToolButton::PushButton);
    for (const auto& item : {first, space, flexible, last}) bar->append(item);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->widgetForAction(space->action())->width(), Toolbar::kSpaceWidth);
    const QWidget* lastButton = bar->widgetForAction(last->action());
    EXPECT_GE(lastButton->geometry().right(), bar->width() - 20);
    EXPECT_GT(bar->widgetForAction(flexible->action())->width(), 300);
    EXPECT_EQ(bar->item(2)->style(), ToolButton::FlexibleSpace);
}
