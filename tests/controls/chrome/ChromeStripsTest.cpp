// Titled frame, fixed-height button, list heading strip, status footer, section header bar
// and picture button.

#include "ChromeTestSupport.h"

#include "controls/chrome/ChromeStyle.h"
#include "controls/chrome/FooterCanvas.h"
#include "controls/chrome/HeaderBar.h"
#include "controls/chrome/HeaderListBox.h"
#include "controls/chrome/ImageButton.h"
#include "controls/chrome/PushButtonFixed.h"
#include "controls/chrome/SmartBox.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ChromeTest;

namespace {

// Columns in [from, to) holding a pixel darker than the given level in rows [top, bottom).
std::pair<int, int> darkSpan(const QImage& img, int from, int to, int top, int bottom, int level = 0x90) {
    // Both results stay -1 when no column is dark enough, and the tests below read a first of -1
    // as "nothing drawn here".
    int first = -1, last = -1;
    for (int x = from; x < to; ++x)
        for (int y = top; y < bottom; ++y)
            if (QColor(img.pixel(x, y)).value() < level) {
                // The first hit is kept while last moves on with each later dark column, so the
                // returned pair includes both ends although the searched range excludes to and
                // bottom.
                if (first < 0) first = x;
                last = x;
                // One dark pixel settles the column, and the break leaves just the row loop, so
                // the search goes on with the next x.
                break;
            }
    return {first, last};
}

}  // namespace

// The fill depends on Title being non-empty rather than visible: a single space already turns the
// inside from white to #ededed. NewStyle makes no difference at the sampled pixels.
TEST(SmartBox, ATitleFillsTheFrameAndTheOutlineIsAlwaysDrawn) {
    struct Case {
        const char* title;
        bool newStyle;
        const char* inside;
    };
    for (const Case& c : {Case{"", false, "#ffffff"}, Case{" ", false, "#ededed"}, Case{" ", true, "#ededed"},
                          Case{"Print Options", false, "#ededed"}}) {
        ChromeHost host;
        auto* box = new SmartBox(&host);
        box->setGeometry(0, 0, 120, 60);
        box->Title = c.title;
        box->NewStyle = c.newStyle;
        // Title and NewStyle are set before the window opens, and each case gets a fresh host, so
        // no state carries over from the previous look.
        host.open();
        const QImage img = render(box);
        // (0, 0) and (119, 59) are the extreme corners of a 120 x 60 box, which pins the outline
        // to the outermost pixels.
        EXPECT_EQ(at(img, 0, 0), "#c3c3c3") << c.title;
        EXPECT_EQ(at(img, 119, 59), "#c3c3c3") << c.title;
        EXPECT_EQ(at(img, 60, 50), c.inside) << c.title;
        // Row 58 is the last one above the outline in row 59, so the fill has to reach right down
        // to it.
        EXPECT_EQ(at(img, 60, 58), c.inside) << c.title;
    }
}

TEST(PushButtonFixed, Is24HighOnceOpenBeforeTheOwnerSeesIt) {
    ChromeHost host;
    auto* button = new PushButtonFixed("Save", &host);
    button->setGeometry(10, 10, 80, 20);
    int seen = 0;
    // The handler records the height it finds when it runs. Checking the height after opening
    // would not show whether it was fixed before or after Open was raised.
    button->Open = [&] { seen = button->height(); };
    host.open();
    EXPECT_EQ(seen, 24);
    EXPECT_EQ(button->height(), 24);
    // Hiding and showing again must not count as another opening, otherwise the 30 set here would
    // fall back to 24.
    button->resize(80, 30);
    button->hide();
    button->show();
    EXPECT_EQ(button->height(), 30);  // set once, when it opens
}

TEST(HeaderListBox, HeadingsFollowTheListColumns) {
    ChromeHost host;
    auto* list = new QTreeWidget(&host);
    list->setColumnCount(3);
    list->setColumnWidth(0, 100);
    list->setColumnWidth(1, 50);
    list->setColumnWidth(2, 80);
    auto* strip = new HeaderListBox(&host);
    strip->setGeometry(0, 0, 300, 20);
    strip->Open = [&] { strip->SetHeader("Name,Type,Default", list); };
    host.open();
    const QImage img = render(strip);
    // Rows 1 and 18 are the first and last inside the border of a strip 20 high, so the separators
    // must run its full inner height.
    for (int y : {1, 10, 18}) {
        EXPECT_EQ(at(img, 102, y), "#a5a4a5");
        EXPECT_EQ(at(img, 103, y), "#f2f3f2");
        EXPECT_EQ(at(img, 152, y), "#a5a4a5");
        EXPECT_EQ(at(img, 153, y), "#f2f3f2");
    }
    // The third column ends at 230, so a separator after it would stand at 232.
    EXPECT_NE(at(img, 232, 10), "#a5a4a5");  // none after the last heading
    EXPECT_EQ(at(img, 0, 0), "#a0a5aa");
    EXPECT_EQ(at(img, 299, 19), "#a0a5aa");
    // Text starts at x = 6 past each column's left edge (glyphs may have a bearing of a pixel).
    for (int left : {0, 100, 150}) {
        // Border (#a0a5aa) and separators (#a5a4a5) have values of 170 and 165, above the 0x90
        // (144) limit of darkSpan, so neither can be mistaken for the start of the text.
        const int first = darkSpan(img, left + 1, left + 40, 2, 18).first;
        EXPECT_GE(first, left + 6) << left;
        EXPECT_LE(first, left + 8) << left;
    }

    // More headings than columns: the extra ones stand 4 pixels on, with no separator.
    strip->SetHeader("A,B,C,D", list);
    // The fourth name is kept although the list has three columns. "C" is no longer the last
    // heading now, yet there is still no separator at 232.
    EXPECT_EQ(strip->mNames.size(), 4);
    EXPECT_NE(at(render(strip), 232, 10), "#a5a4a5");
}

// Names are neither trimmed nor dropped when empty, so a heading's position in the text stays its
// column index. A null list is accepted, and the names are stored all the same.
TEST(HeaderListBox, NamesAreSplitAtEveryCommaExactly) {
    HeaderListBox strip;
    strip.SetHeader(" , Columns", nullptr);
    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments at its commas.
    EXPECT_EQ(strip.mNames, (QStringList{" ", " Columns"}));
    strip.SetHeader("a,,b", nullptr);
    EXPECT_EQ(strip.mNames, (QStringList{"a", "", "b"}));
    // With no list to measure, the width is -1 rather than 0, which keeps it apart from a column
    // of zero width.
    EXPECT_EQ(strip.columnWidth(0), -1);
    strip.Reset(false);
    EXPECT_TRUE(strip.mNames.isEmpty());
    EXPECT_EQ(strip.mList, nullptr);
}

TEST(FooterCanvas, GradientSeparatorIconAndText) {
    ChromeHost host;
    auto* footer = new FooterCanvas(&host);
    footer->setGeometry(0, 0, 400, 22);
    host.open();
    QImage img = render(footer);
    EXPECT_EQ(at(img, 200, 0), "#dbdbdb");
    // Row 11 of 22 is the halfway mix: 219 x 11/22 + 187 x 11/22 = 203, which is 0xcb. Row 0 is
    // the pure top colour, 219 or 0xdb.
    EXPECT_EQ(at(img, 200, 11), "#cbcbcb");
    EXPECT_EQ(at(img, 200, 21), "#bcbcbc");  // 219 x 1/22 + 187 x 21/22, truncated
    // The darkest gradient row is 188, well above the limit of 144, so a hit here could come from
    // nothing but an icon or text.
    EXPECT_EQ(darkSpan(img, 0, 400, 0, 22).first, -1);

    footer->HasTopSeparator = true;
    footer->SetError("no such table: customers");
    // This compares addresses, so ChromePicture::named has to hand out the same object each time
    // it is asked for the same name.
    EXPECT_EQ(footer->mIcon, &ChromePicture::named("small_error"));
    img = render(footer);
    // The separator takes the place of the first gradient row, which was #dbdbdb without it.
    EXPECT_EQ(at(img, 200, 0), "#c3c3c3");
    const ChromePicture& icon = ChromePicture::named("small_error");
    // The positions below are worked out from the icon's size, so the test stops here if the
    // picture could not be loaded.
    ASSERT_FALSE(icon.isNull());
    // The icon starts at x = 8 and is centred in the height of 22. The sample is taken in its
    // middle column, two rows below its top, where it must be clearly red.
    const QColor middle(img.pixel(8 + icon.width() / 2, (22 - icon.height()) / 2 + 2));
    EXPECT_GT(middle.red(), 150);
    EXPECT_LT(middle.green(), 100);
    // The search starts just past the icon so that its own dark pixels are not taken for text. The
    // text is due 6 pixels after the icon, with 2 more allowed for the glyph's bearing.
    const int textLeft = darkSpan(img, 8 + icon.width() + 1, 400, 2, 20).first;
    EXPECT_GE(textLeft, 8 + icon.width() + 6);
    EXPECT_LE(textLeft, 8 + icon.width() + 8);

    footer->SetWarning("no such table: customers");
    EXPECT_EQ(footer->mIcon, &ChromePicture::named("small_warning"));
    footer->SetMessage("");
    // An empty message must leave no dark pixel behind from the warning before it. The scan starts
    // at row 1, below the separator.
    EXPECT_EQ(darkSpan(render(footer), 0, 400, 1, 22).first, -1);
}

TEST(HeaderBar, BordersTitleAndGrip) {
    ChromeHost host;
    auto* bar = new HeaderBar(&host);
    bar->setGeometry(0, 0, 200, 30);
    bar->Title = "A section title far too long for its bar";
    bar->HasVerticalResizer = true;
    bar->RightBorderLighter = true;
    host.open();
    // The height of 30 given above does not last: the bar is 20 high once open, so the bottom
    // border is expected in row 19.
    EXPECT_EQ(bar->height(), 20);
    const QImage img = render(bar);
    EXPECT_EQ(at(img, 100, 0), "#a0a5aa");
    EXPECT_EQ(at(img, 100, 19), "#a0a5aa");
    EXPECT_EQ(at(img, 0, 10), "#a0a5aa");
    // RightBorderLighter changes the right edge alone; the other three sides keep #a0a5aa.
    EXPECT_EQ(at(img, 199, 10), "#c3c3c3");
    // The grip is three dark lines from x = 184 to 193, 3 rows apart. Each has a light shadow one
    // pixel to the right and one row down, hence x = 194 at rows 8, 11 and 14.
    for (int y : {7, 10, 13}) {
        EXPECT_EQ(at(img, 184, y), "#222222") << y;
        EXPECT_EQ(at(img, 193, y), "#222222") << y;
    }
    for (int y : {8, 11, 14}) EXPECT_EQ(at(img, 194, y), "#f2f3f2") << y;
    // The scan stops at 180 because the grip's #222222 would pass the 0x60 limit and count as
    // title text.
    const auto [first, last] = darkSpan(img, 1, 180, 3, 18, 0x60);
    EXPECT_GE(first, 7);
    EXPECT_LE(first, 9);
    EXPECT_LT(last, 200 - 25 + 7);
    // The title is cut to fit while painting; the field itself must keep the full text.
    EXPECT_EQ(bar->Title, "A section title far too long for its bar");
}

TEST(HeaderBar, NoBordersAndNoTitleDrawNothing) {
    ChromeHost host;
    auto* bar = new HeaderBar(&host);
    bar->setGeometry(0, 0, 200, 20);
    bar->BorderTop = bar->BorderBottom = bar->BorderLeft = bar->BorderRight = false;
    // The lighter colour is asked for while the right border is off, to show that this flag alone
    // draws no border.
    bar->RightBorderLighter = true;
    host.open();
    const QImage img = render(bar);
    // ASSERT ends the test at the first wrong pixel, where EXPECT could report up to 200 x 20 =
    // 4000 failures.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(at(img, x, y), "#ffffff") << x << "," << y;
}

TEST(HeaderBar, PassesItsMouseToTheOwner) {
    ChromeHost host;
    auto* bar = new HeaderBar(&host);
    // The bar sits 100 pixels down in the host, so the y of 15 expected below proves that the
    // handlers get positions relative to the bar.
    bar->setGeometry(0, 100, 200, 20);
    std::vector<QString> seen;
    bar->MouseMove = [&](int x, int y) { seen.push_back(QString("move %1,%2").arg(x).arg(y)); };
    bar->MouseDown = [&](int x, int y) {
        seen.push_back(QString("down %1,%2").arg(x).arg(y));
        return true;
    };
    bar->MouseDrag = [&](int x, int y) { seen.push_back(QString("drag %1,%2").arg(x).arg(y)); };
    bar->MouseUp = [&](int x, int y) { seen.push_back(QString("up %1,%2").arg(x).arg(y)); };
    host.open();
    // A move with no button held arrives as MouseMove, whereas the move after the press arrives as
    // MouseDrag and not as both. The exact list also rules out extra calls.
    hover(bar, {190, 15});
    press(bar, {190, 15});
    dragTo(bar, {190, 5});
    release(bar, {190, 5});
    EXPECT_EQ(seen, (std::vector<QString>{"move 190,15", "down 190,15", "drag 190,5", "up 190,5"}));
}

TEST(ImageButton, ActionFiresForAReleaseInside) {
    struct Case {
        const char* name;
        std::vector<QPoint> drags;
        QPoint release;
        int actions;
        bool hoverAfter;
    };
    // The right and bottom edges are exclusive: a 320 x 36 button does not contain x = 320 or y =
    // 36. The last two cases release there with no move beforehand, so neither an action nor a
    // drag outside ends the hover state and it stays on.
    const Case cases[] = {
        {"click", {}, {100, 18}, 1, false},
        {"out and released outside", {{400, 18}}, {400, 18}, 0, false},
        {"out and back", {{400, 18}, {100, 18}}, {100, 18}, 1, false},
        {"release at x = W", {{320, 18}}, {320, 18}, 0, true},
        {"release at y = H", {{100, 36}}, {100, 36}, 0, true},
    };
    for (const Case& c : cases) {
        ChromeHost host;
        auto* button = new ImageButton(&host);
        button->setGeometry(0, 0, 320, 36);
        button->Text = "New SQLite Database";
        int actions = 0;
        button->Action = [&] { ++actions; };
        host.open();
        press(button, {100, 18});
        // The press is enough to turn the hover state on; no enter event is sent here.
        EXPECT_TRUE(button->IsHover);
        for (QPoint p : c.drags) dragTo(button, p);
        release(button, c.release);
        EXPECT_EQ(actions, c.actions) << c.name;
        EXPECT_EQ(button->IsHover, c.hoverAfter) << c.name;
    }
}

TEST(ImageButton, HoverShowsTheCheckMark) {
    ChromeHost host;
    auto* button = new ImageButton(&host);
    button->setGeometry(0, 0, 320, 36);
    host.open();
    EXPECT_EQ(button->checkMarkLeft(), 45);
    button->Text = "New SQLite Database";
    button->Details = "Create a new file based SQLite database.";
    enter(button);
    EXPECT_TRUE(button->IsHover);
    // Counts clearly green pixels in the 16 x 16 square of the check mark. White and grey have
    // equal red and green and never count, and asking for more than 40 of 256 leaves room for soft
    // edges.
    auto greenAt = [&](const QImage& img) {
        int green = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = button->checkMarkLeft(); x < button->checkMarkLeft() + 16; ++x) {
                const QColor c(img.pixel(x, y));
                green += c.green() > c.red() + 60;
            }
        return green > 40;
    };
    EXPECT_TRUE(greenAt(render(button)));
    leave(button);
    EXPECT_FALSE(button->IsHover);
    EXPECT_FALSE(greenAt(render(button)));

    // The title stands at baseline 13 over a description at 28, or alone at 26.
    const auto [top, bottom] = [&] {
        // The same search as darkSpan turned on its side: it finds the first and last row with a
        // dark pixel, from x = 42 on.
        const QImage img = render(button);
        int first = -1, last = -1;
        for (int y = 0; y < 36; ++y)
            for (int x = 42; x < 300; ++x)
                if (QColor(img.pixel(x, y)).value() < 0x80) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
        return std::pair{first, last};
    }();
    EXPECT_LE(top, 4);
    EXPECT_GE(bottom, 26);
    button->Details.clear();
    const QImage alone = render(button);
    // With the description gone the title drops to baseline 26, so the rows it filled before must
    // be empty. The next check also fails if no text is found, because -1 is below 42.
    EXPECT_EQ(darkSpan(alone, 42, 300, 0, 14).first, -1);
    EXPECT_GE(darkSpan(alone, 42, 300, 16, 27).first, 42);
}
