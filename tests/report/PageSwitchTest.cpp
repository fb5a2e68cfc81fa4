// The preview's page switch: count and index, presses on its zones (plain and right), the
// page list through the modal seam, the busy lock, and what a paint draws.

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

#include "report/preview/PreviewPageSwitch.h"
#include "tests/support/TestUiService.h"

namespace {

// Drives the page switch without showing it: the probe sizes the control, paints it into a
// throw-away image and collects the pages raised through ItemChanged. The tests mostly follow one
// path: set count and index, paint, press, then compare the answer, the index, the events and what
// the UI service was asked. Answers for the page list and the number prompt are queued in that
// service before the press, because the press asks for them while it runs. Two tests put the
// control into a real parent window instead, to cover Qt's own event delivery and the first
// showing.
struct SwitchProbe {
    PreviewPageSwitch control;
    std::vector<qint64> changes;

    explicit SwitchProbe(int width = 120, int height = 24) {
        control.resize(width, height);
        // The callback holds the probe's address, so a probe has to stay where it was built for as
        // long as its control can raise events.
        control.ItemChanged = [this](qint64 page) { changes.push_back(page); };
    }
    // Paints once, as the press handling reads the widths of the last paint.
    void paint() {
        QImage surface(control.width(), control.height(), QImage::Format_ARGB32_Premultiplied);
        QPainter g(&surface);
        control.draw(g, control.width(), control.height());
    }
};

}  // namespace

// Both counts end as 0, with index 0 rather than 1. The count is first set to 7, so the test also
// shows that an earlier count and its page 1 are really dropped.
TEST(PageSwitch, CountZeroOrNegativeLeavesNothingToTurn) {
    for (qint64 count : {qint64(0), qint64(-3)}) {
        TestUiService ui;
        SwitchProbe probe;
        probe.control.setCount(7);
        probe.control.setCount(count);
        EXPECT_EQ(probe.control.Count(), 0);
        EXPECT_EQ(probe.control.Index(), 0);
        probe.paint();
        EXPECT_EQ(probe.control.caption(), QStringLiteral("0 / 0"));
        // The picture names run against the button names: the previous button uses the pageDown
        // pictures and the next button the pageUp ones.
        EXPECT_EQ(probe.control.previousPicture(), QStringLiteral("pageDownDisabled.jpg"));
        EXPECT_EQ(probe.control.nextPicture(), QStringLiteral("pageUpDisabled.jpg"));
        // One press in each zone of a 120 pixel wide control: 5 is on the previous button, 60 in
        // the middle, 115 on the next button. With no pages even a plain press answers false,
        // while on a report with pages it answers true at either end too.
        for (int x : {5, 60, 115}) {
            EXPECT_FALSE(probe.control.Event_MouseDown(x, 10, false));
            EXPECT_FALSE(probe.control.Event_MouseDown(x, 10, true));
        }
        EXPECT_TRUE(probe.changes.empty());
        EXPECT_TRUE(ui.asked.empty());
    }
}

// A new count puts the index back to 1 whatever it was: page 8 of 12 becomes page 1 of 3, not page
// 3. Neither setCount nor setIndex raises ItemChanged; the event belongs to the user's choices, so
// callers can set both without being called back.
TEST(PageSwitch, SettingTheCountMovesBackToPageOne) {
    SwitchProbe probe;
    probe.control.setCount(12);
    probe.paint();
    EXPECT_EQ(probe.control.caption(), QStringLiteral("1 / 12"));
    EXPECT_EQ(probe.control.previousPicture(), QStringLiteral("pageDownDisabled.jpg"));
    EXPECT_EQ(probe.control.nextPicture(), QStringLiteral("pageUp.jpg"));
    probe.control.setIndex(8);
    probe.control.setCount(3);
    EXPECT_EQ(probe.control.Index(), 1);
    EXPECT_TRUE(probe.changes.empty());
}

// setIndex does not clamp to the count. From 15 of 12 the next button is disabled, and a press on
// previous goes to 14, one step from the kept index, not to the last page 12.
TEST(PageSwitch, AnIndexPastTheCountIsKeptAndTurnsBackFromThere) {
    SwitchProbe probe;
    probe.control.setCount(12);
    probe.control.setIndex(15);
    probe.paint();
    EXPECT_EQ(probe.control.caption(), QStringLiteral("15 / 12"));
    EXPECT_EQ(probe.control.nextPicture(), QStringLiteral("pageUpDisabled.jpg"));
    EXPECT_EQ(probe.control.previousPicture(), QStringLiteral("pageDown.jpg"));
    EXPECT_TRUE(probe.control.Event_MouseDown(3, 10, false));
    EXPECT_EQ(probe.control.Index(), 14);
    EXPECT_EQ(probe.changes, std::vector<qint64>{14});
}

// One press on a control of the given width: its answer, the page after it, the events and
// whether the page list was asked for.
TEST(PageSwitch, PressesOnEachZone) {
    // The answer and the effect are separate columns: a plain press in these rows answers true
    // even when it turns nothing, and a right press answers false even when it opens the list.
    struct Row {
        const char* what;
        int width;
        qint64 count, index;
        bool selectButton, leftOpens;
        int x;
        bool contextual;
        bool answer;
        qint64 indexAfter;
        std::vector<qint64> events;
        bool listAsked;
    };
    // The buttons are 20 pixels wide. At width 120 a plain press up to x = 20 is previous, from
    // 100 on it is next, and the select button takes 80 to 99 when shown. A right press already
    // counts as middle at x = 20, so that one column differs between the two kinds of press. At
    // width 30 next starts at 10 and overlaps previous; previous is tested first, so 15 turns back
    // and 21 turns on.
    const std::vector<Row> rows = {
        {"previous on page 3", 120, 5, 3, false, false, 20, false, true, 2, {2}, false},
        {"previous on page 1", 120, 5, 1, false, false, 0, false, true, 1, {}, false},
        {"next on page 3", 120, 5, 3, false, false, 100, false, true, 4, {4}, false},
        {"next on the last page", 120, 5, 5, false, false, 119, false, true, 5, {}, false},
        {"plain middle, both switches off", 120, 5, 3, false, false, 21, false, true, 3, {}, false},
        {"plain middle, left click opens", 120, 5, 3, false, true, 60, false, true, 3, {}, true},
        {"plain middle on a one-page report", 120, 1, 1, false, true, 60, false, true, 1, {}, false},
        {"plain middle left of the select button", 120, 5, 3, true, true, 79, false, true, 3, {}, false},
        {"plain press on the select button", 120, 5, 3, true, true, 80, false, true, 3, {}, true},
        {"right press at x = 20 opens the list", 120, 5, 3, false, false, 20, true, false, 3, {}, true},
        {"right press at x = 19 is nothing", 120, 5, 3, false, false, 19, true, false, 3, {}, false},
        {"right press on the next zone", 120, 5, 3, false, false, 100, true, false, 3, {}, false},
        {"right press on a one-page report", 120, 1, 1, false, false, 60, true, false, 1, {}, false},
        {"right press left of the select button", 120, 5, 3, true, false, 79, true, false, 3, {}, false},
        {"right press on the select button", 120, 5, 3, true, false, 85, true, false, 3, {}, true},
        {"narrow: previous wins at 15", 30, 5, 3, false, false, 15, false, true, 2, {2}, false},
        {"narrow: 21 is next", 30, 5, 3, false, false, 21, false, true, 4, {4}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new service for each row keeps the popup count at 0 or 1. It has no answers queued, so
        // a list that opens is dismissed and the index stays as it was.
        TestUiService ui;
        SwitchProbe probe(row.width);
        probe.control.ShowPageSelectButton = row.selectButton;
        probe.control.ShowPopUp_LeftButtonClick = row.leftOpens;
        probe.control.setCount(row.count);
        probe.control.setIndex(row.index);
        // The switches, count and index must be set before this paint, since the select button's
        // width is worked out in the paint and the press relies on it.
        probe.paint();
        EXPECT_EQ(probe.control.Event_MouseDown(row.x, 10, row.contextual), row.answer);
        EXPECT_EQ(probe.control.Index(), row.indexAfter);
        EXPECT_EQ(probe.changes, row.events);
        EXPECT_EQ(ui.askedOf(QStringLiteral("popup")).size(), row.listAsked ? 1u : 0u);
    }
}

// Picking the page that is already shown still raises the event: with index 2 the answer "2" gives
// the event 2. A handler must therefore accept a page equal to the current one.
TEST(PageSwitch, ThePageListOffersEveryPageAndAChoiceAlwaysRaisesTheEvent) {
    TestUiService ui;
    SwitchProbe probe;
    probe.control.setCount(4);
    probe.control.setIndex(2);
    probe.paint();

    ui.popupAnswers.push_back(QStringLiteral("2"));
    EXPECT_FALSE(probe.control.Event_MouseDown(60, 10, true));
    ASSERT_EQ(ui.askedOf(QStringLiteral("popup")).size(), 1u);
    EXPECT_EQ(ui.askedOf(QStringLiteral("popup"))[0].options, (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(probe.changes, std::vector<qint64>{2});

    ui.popupAnswers.push_back(QStringLiteral("4"));
    probe.control.Event_MouseDown(60, 10, true);
    EXPECT_EQ(probe.control.Index(), 4);
    EXPECT_EQ(probe.changes, (std::vector<qint64>{2, 4}));

    // Dismissed: nothing changes, nothing is raised.
    probe.control.Event_MouseDown(60, 10, true);
    EXPECT_EQ(probe.control.Index(), 4);
    EXPECT_EQ(probe.changes.size(), 2u);

    // With a single page there is nothing to choose, so the menu is empty and not a list of one.
    probe.control.setCount(1);
    EXPECT_TRUE(probe.control.CustomMenu().isEmpty());
}

// PageChanging locks the whole control. The left-click switch is turned on so that a plain press
// in the middle would have something to open, and the five positions touch both outer edges, both
// buttons and the middle. Plain presses answer false here, unlike on an idle control.
TEST(PageSwitch, WhileBusyNoPressDoesAnything) {
    TestUiService ui;
    SwitchProbe probe;
    probe.control.ShowPopUp_LeftButtonClick = true;
    probe.control.setCount(5);
    probe.control.setIndex(3);
    probe.control.PageChanging = true;
    for (int x : {0, 20, 60, 100, 119})
        for (bool contextual : {false, true}) EXPECT_FALSE(probe.control.Event_MouseDown(x, 10, contextual));
    EXPECT_EQ(probe.control.Index(), 3);
    EXPECT_TRUE(probe.changes.empty());
    EXPECT_TRUE(ui.asked.empty());
}

// The width follows the count and the switch only at the next paint, hence a paint after each
// change. One page gives 0, two pages give 20, and turning the switch off gives 0 again.
TEST(PageSwitch, TheSelectButtonNeedsTwoPages) {
    SwitchProbe probe;
    probe.control.ShowPageSelectButton = true;
    probe.control.setCount(1);
    probe.paint();
    EXPECT_EQ(probe.control.centerButtonWidth(), 0);
    probe.control.setCount(2);
    probe.paint();
    EXPECT_EQ(probe.control.centerButtonWidth(), 20);
    probe.control.ShowPageSelectButton = false;
    probe.paint();
    EXPECT_EQ(probe.control.centerButtonWidth(), 0);
}

// At width 50 the two 20 pixel buttons leave 10 pixels for "98765 / 123456", so the full caption
// moves to the tool tip. At width 160 there are 120 pixels for "1 / 12", and the tool tip stays
// empty.
TEST(PageSwitch, ACaptionTooWideShowsAsTheHelpTag) {
    SwitchProbe wide(160);
    wide.control.setCount(12);
    wide.paint();
    EXPECT_TRUE(wide.control.toolTip().isEmpty());

    SwitchProbe narrow(50);
    narrow.control.setCount(123456);
    narrow.control.setIndex(98765);
    narrow.paint();
    EXPECT_EQ(narrow.control.toolTip(), QStringLiteral("98765 / 123456"));
}

// A size below one pixel in either direction returns before the buffer is touched, so the last
// good picture survives. The two calls try each direction alone: width 0.5, then height 0.
TEST(PageSwitch, APaintUnderOnePixelDrawsNothing) {
    SwitchProbe probe;
    probe.control.setCount(3);
    probe.paint();
    const QImage before = probe.control.buffer();
    ASSERT_FALSE(before.isNull());
    QImage surface(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter g(&surface);
    probe.control.draw(g, 0.5, 10);
    probe.control.draw(g, 10, 0);
    EXPECT_EQ(probe.control.buffer().size(), before.size());
    // A QImage gets another cache key when its pixels are changed or it is replaced, so an equal
    // key shows that the buffer was neither redrawn nor made anew at the same size.
    EXPECT_EQ(probe.control.buffer().cacheKey(), before.cacheKey());
}

TEST(PageSwitch, APaintFramesBothButtonsAndCentresTheCaption) {
    SwitchProbe probe(120, 24);
    probe.control.setCount(12);
    probe.paint();
    const QImage img = probe.control.buffer();
    ASSERT_EQ(img.size(), QSize(120, 24));
    const QColor bevel = probe.control.palette().color(QPalette::Dark);
    // The outline and the two button frames, one pixel wide, inside the control.
    for (int x : {0, 19, 100, 119}) EXPECT_EQ(img.pixelColor(x, 12).rgb(), bevel.rgb()) << x;
    EXPECT_EQ(img.pixelColor(60, 0).rgb(), bevel.rgb());
    EXPECT_EQ(img.pixelColor(60, 23).rgb(), bevel.rgb());
    // Some of the caption lies on each side of the middle.
    const QColor fill = probe.control.palette().color(QPalette::Window);
    // Tells whether a pixel in the columns x0 up to but not including x1 differs from the
    // background. Rows 0 and 23 are left out because the outline would count as ink there.
    auto inked = [&](int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            for (int y = 1; y < 23; ++y)
                if (img.pixelColor(x, y).rgb() != fill.rgb()) return true;
        return false;
    };
    EXPECT_TRUE(inked(40, 60));
    EXPECT_TRUE(inked(60, 80));
    // The strip just right of the previous button stays empty, which a caption set against the
    // left side would not allow.
    EXPECT_FALSE(inked(21, 30));
}

// The window counts the context menu requests that reach it. Qt passes an ignored context menu
// event on to the parent, so a count of 0 shows that the control keeps the event for itself.
TEST(PageSwitch, MouseEventsReachThePressHandlingOncePerPress) {
    TestUiService ui;
    QWidget window;
    int parentMenus = 0;
    window.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&window, &QWidget::customContextMenuRequested, [&] { ++parentMenus; });
    auto* control = new PreviewPageSwitch(&window);
    control->setGeometry(0, 0, 120, 24);
    std::vector<qint64> changes;
    control->ItemChanged = [&](qint64 page) { changes.push_back(page); };
    control->setCount(5);
    window.show();
    // Grabbing renders the control at once, so the button widths are known before the first press
    // without waiting for the event loop.
    control->grab();

    // A quick second press on the next button (Qt's double click) turns a second page.
    const QPointF next(110, 12);
    QMouseEvent press(QEvent::MouseButtonPress, next, control->mapToGlobal(next), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, next, control->mapToGlobal(next), Qt::LeftButton, {}, {});
    // Qt sends the second of two quick presses as a double click instead of a press. Unless the
    // control handles both alike, fast clicking would turn one page for two clicks; here page 1
    // goes to 2 and then 3.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, next, control->mapToGlobal(next), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(control, &press);
    QApplication::sendEvent(control, &release);
    QApplication::sendEvent(control, &dbl);
    QApplication::sendEvent(control, &release);
    EXPECT_EQ(changes, (std::vector<qint64>{2, 3}));

    // A right press in the middle opens the page list; the parent's menu never comes.
    ui.popupAnswers.push_back(QStringLiteral("5"));
    const QPointF middle(60, 12);
    QMouseEvent right(QEvent::MouseButtonPress, middle, control->mapToGlobal(middle), Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(control, &right);
    // A right click on the desktop brings a press and a context menu event. Both are sent, and the
    // list's choice must arrive once: 5 is added to the events a single time.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, middle.toPoint(), control->mapToGlobal(middle.toPoint()));
    QApplication::sendEvent(control, &menu);
    EXPECT_EQ(changes, (std::vector<qint64>{2, 3, 5}));
    EXPECT_EQ(parentMenus, 0);
}

// Hiding and showing the window again must not raise Open a second time, so a handler may do its
// one-time set-up there.
TEST(PageSwitch, OpenIsRaisedOnceWhenFirstShown) {
    QWidget window;
    auto* control = new PreviewPageSwitch(&window);
    int opens = 0;
    control->Open = [&] { ++opens; };
    window.show();
    window.hide();
    window.show();
    EXPECT_EQ(opens, 1);
}

// A report of 35,715 pages: the page list holds the first and the last page, the ten on each
// side of the current one and "Go to page...", which asks for the number.
TEST(PageSwitch, ThePageListOfALongReportIsBoundedAndGoesToAnyPage) {
    TestUiService ui;
    SwitchProbe probe;
    probe.control.setCount(35715);
    probe.control.setIndex(20000);
    // At page 20000 the window runs from 19990 to 20010, 21 pages, with "-" standing for a
    // separator. With both ends, three separators and the prompt that makes 27 entries however
    // long the report is.
    QStringList expected{"1", "-"};
    for (int page = 19990; page <= 20010; ++page) expected << QString::number(page);
    expected << "-" << "35715" << "-" << "Go to page...";
    QStringList captions;
    for (const PopupItem& item : probe.control.CustomMenu()) captions << item.text;
    EXPECT_EQ(captions, expected);

    // At the start: no page 1 twice, no separator before the list.
    probe.control.setIndex(2);
    captions.clear();
    for (const PopupItem& item : probe.control.CustomMenu()) captions << item.text;
    EXPECT_EQ(captions.mid(0, 3), (QStringList{"1", "2", "3"}));
    // At page 2 the window is cut off at the start and covers 1 to 12, which already holds page 1.
    // The other 4 entries are a separator, the last page, a separator and "Go to page...".
    EXPECT_EQ(captions.size(), 12 + 4);

    probe.paint();
    // The rows build on each other: page and message count carry over from the row before. Blanks
    // around a number are accepted, 35715 is the last valid page, and 0, 35716 and "abc" each add
    // one message and leave the page alone.
    const struct {
        std::optional<QString> typed;
        qint64 page;        // the page after the choice
        size_t messages;    // told so far
    } cases[] = {
        {QStringLiteral(" 12345 "), 12345, 0},
        {QStringLiteral("35715"), 35715, 0},
        {QStringLiteral("0"), 35715, 1},
        {QStringLiteral("35716"), 35715, 2},
        {QStringLiteral("abc"), 35715, 3},
        {std::nullopt, 35715, 3},   // cancelled: nothing, not even a word
    };
    for (const auto& c : cases) {
        // The menu entry is answered by its key "goto", not by its caption. The press then asks
        // for the text, so both answers must be waiting before it.
        ui.popupAnswers.push_back(QStringLiteral("goto"));
        ui.textAnswers.push_back(c.typed);
        probe.control.Event_MouseDown(60, 10, true);
        EXPECT_EQ(probe.control.Index(), c.page) << c.typed.value_or("(cancelled)").toStdString();
        EXPECT_EQ(ui.askedOf(QStringLiteral("message")).size(), c.messages);
    }
    // Refused and cancelled entries raise no event, so six tries leave two.
    EXPECT_EQ(probe.changes, (std::vector<qint64>{12345, 35715}));
    ASSERT_FALSE(ui.askedOf(QStringLiteral("text")).empty());
    EXPECT_EQ(ui.askedOf(QStringLiteral("text"))[0].text, QStringLiteral("Page (1 to 35715):"));

    // Up to 30 pages the list names every page, as before.
    probe.control.setCount(30);
    EXPECT_EQ(probe.control.CustomMenu().size(), 30);
}
