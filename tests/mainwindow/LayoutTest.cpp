// The main window's controls as the table places them: where each stands at the design
// size, how the edge locks move them when the window is resized, which lies in front, and
// the states they start in.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>

#include "controls/chrome/FooterCanvas.h"
#include "controls/chrome/HeaderListBox.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FTScrollbar.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/ControlTable.h"
#include "controls/popover/PopOverControl.h"
#include "platform/lua/LuaScript.h"
#include "tests/support/MainWindowTestSupport.h"

using namespace MainWindowLayout;

namespace {

// A control's place in window (content) coordinates.
QRect placeOf(WDatabase* w, const char* name) {
    auto* widget = w->control<QWidget>(QString::fromLatin1(name));
    return QRect(widget->mapTo(w->centralWidget(), QPoint(0, 0)), widget->size());
}

}  // namespace

TEST(MainWindowLayout, EveryControlStandsWhereTheTableSaysAtTheDesignSize) {
    MainWindowFixture f;
    auto db = std::make_unique<SQLite3Database>();
    ASSERT_TRUE(db->Connect());
    WDatabase w(std::move(db), QString(), false, QString(), false);  // built, not opened
    EXPECT_EQ(w.centralWidget()->size(), QSize(740, 540));
    int placed = 0;
    for (const ControlRow& row : Rows()) {
        if (row.kind == Kind::Toolbar || row.kind == Kind::ScriptEngine) continue;
        EXPECT_EQ(placeOf(&w, row.name), QRect(row.left, row.top, row.width, row.height)) << row.name;
        ++placed;
    }
    EXPECT_EQ(placed, 51);
    EXPECT_EQ(int(Rows().size()), 53);
}

TEST(MainWindowLayout, EachControlIsOnItsPageAndOfItsClass) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    for (const ControlRow& row : Rows()) {
        auto* object = w->control<QObject>(QString::fromLatin1(row.name));
        EXPECT_EQ(object->objectName(), QLatin1String(row.name));
        if (row.page < 0) continue;
        QWidget* page = w->DBPagePanel()->widget(row.page);
        EXPECT_TRUE(page->isAncestorOf(static_cast<QWidget*>(object))) << row.name;
    }
    EXPECT_EQ(w->DBPagePanel()->count(), 7);
    EXPECT_THROW(w->control<FormattedText>("FooterField"), TypeMismatchException);
    EXPECT_THROW(w->control<QWidget>("NoSuchControl"), NilObjectException);
    EXPECT_EQ(w->Lua()->parent(), w);
}

TEST(MainWindowLayout, OpeningWidensTheWindowAndTheLocksCarryTheControls) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    const int height = w->centralWidget()->height();
    EXPECT_EQ(w->width(), 800);
    // A page lays its controls out for the window's size when it is shown.
    auto place = [w](const char* name) {
        const MainWindowLayout::ControlRow* row = RowNamed(QString::fromLatin1(name));
        if (row && row->page >= 0) w->DBPagePanel()->setCurrentIndex(row->page);
        return placeOf(w, name);
    };
    EXPECT_EQ(place("SQLField"), QRect(-1, 0, 689, 128));        // left, top and right
    EXPECT_EQ(place("SQLExecuteButton"), QRect(700, 9, 80, 20));  // top and right
    EXPECT_EQ(place("DBPagePanel"), QRect(0, 0, 800, height - 20));
    EXPECT_EQ(place("FooterField"), QRect(0, height - 20, 800, 21));
    EXPECT_EQ(place("RowHeightSlider"), QRect(714, height - 39, 80, 23));  // right and bottom
    EXPECT_EQ(place("DesignDetailsListBoxHeader"), QRect(238, 0, 563, 22));
    EXPECT_EQ(place("DesignDetailsListBox").top(), 21);
    EXPECT_EQ(place("DesignDetailsListBox").bottom(), place("DesignSplitter").top());  // as designed
    EXPECT_EQ(place("IntegrityCheckField"), QRect(38, 83, 632, 100));  // inside its box

    // At the smallest content size.
    w->resize(600, w->height());
    EXPECT_EQ(w->centralWidget()->width(), 600);
    EXPECT_EQ(place("SQLField").width(), 489);  // ends where x 488 begins
    EXPECT_EQ(place("SQLExecuteButton").left(), 500);
    w->resize(300, w->height());
    EXPECT_GE(w->centralWidget()->width(), 600) << "never narrower than 600";
}

TEST(MainWindowLayout, LaterControlsLieInFrontAndStartInTheirStates) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    auto order = [](QWidget* a) { return a->parentWidget()->children().indexOf(a); };
    EXPECT_GT(order(w->DesignDetailsListBoxHeader()), order(w->DesignDetailsListBox()));
    EXPECT_GT(order(w->RowHeightSlider()), order(w->control<QWidget>("DataActionBar")));
    EXPECT_GT(order(w->EditCellPopControl()), order(w->DBPagePanel()));
    EXPECT_FALSE(w->SQLExportButton()->isEnabled());
    for (QPushButton* b : {w->SQLExecuteButton(), w->SQLQueryPlanButton(), w->SQLHistoryButton(), w->AnalyzeButton()})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_FALSE(w->EditCellPopControl()->isVisible());
    EXPECT_FALSE(w->FooterField()->HasTopSeparator && w->shownPage() <= 2);
    for (QScrollBar* bar : {w->DesignScrollBar(), w->DataScrollBar(), w->SQLScrollBar(), w->LogScrollbar(),
                            w->AnalyzeScrollBar(), w->ChartScrollBar()})
        EXPECT_FALSE(bar->isVisibleTo(w)) << "shown once its field drives it";
    EXPECT_TRUE(w->LogField()->ReadOnly);
    EXPECT_FALSE(w->SQLField()->ReadOnly);
    EXPECT_EQ(w->LogField()->DefaultFontSize(), 12);
}

// Each code field drives the bar the layout places in it: hidden while the text fits, shown
// and scrolling the field once the text is taller.
TEST(MainWindowLayout, CodeFieldsDriveTheirScrollBars) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    w->DoPanelSQL();
    auto* bar = qobject_cast<FTScrollbar*>(w->SQLScrollBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getTarget(), w->SQLField());
    EXPECT_FALSE(bar->isVisibleTo(w));
    QStringList lines;
    for (int i = 0; i < 60; ++i) lines << QStringLiteral("SELECT %1;").arg(i);
    w->SQLField()->setText(lines.join(u'\n'));
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isVisibleTo(w));
    EXPECT_GT(bar->maximum(), 0);
}
