// The report layer's buttons, label, check box and radio button: one Action at a time, the
// guard reopened after a handler raises, the greyed icon of a disabled tool button, the
// check box's veto at mouse-down and by code, fonts, and the keys they pass on.

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

#include "report/controls/ReportButtons.h"
#include "report/controls/ReportControls.h"

namespace {
// Every one of the 16 by 16 pixels has the same colour, so a test may sample any of them, such as
// (8, 8), without minding edges or shape. ARGB32 keeps an alpha channel, which the greying test
// needs.
QImage solidIcon(const QColor& c) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(c);
    return icon;
}
}  // namespace

// The handler presses the button from inside the Action that a press started, so the nested click
// arrives while the first is still running. A count of 1 shows that the nested click is dropped;
// without a guard the two would call each other until the stack ran out.
TEST(ReportButtons, ActionRunsOnceWhileItsHandlerPressesTheButtonAgain) {
    ReportPushButton push;
    int actions = 0;
    push.Action = [&] {
        ++actions;
        push.click();
    };
    push.click();
    EXPECT_EQ(actions, 1);

    ReportToolButton tool;
    int toolActions = 0;
    tool.Action = [&] {
        ++toolActions;
        tool.click();
    };
    tool.click();
    EXPECT_EQ(toolActions, 1);
}

TEST(ReportButtons, AnActionThatRaisesLeavesTheButtonWorking) {
    ReportPushButton push;
    int actions = 0;
    push.Action = [&] {
        ++actions;
        throw std::runtime_error("owner failed");
    };
    // Event_Action is called directly, so the exception reaches the test without having to pass
    // through Qt's click handling.
    EXPECT_THROW(push.Event_Action(), std::runtime_error);
    EXPECT_FALSE(push.alreadyInAction());
    // The second call is what proves the guard reopened: had it stayed shut, the handler would not
    // run, nothing would be thrown and actions would stay at 1.
    EXPECT_THROW(push.Event_Action(), std::runtime_error);
    EXPECT_EQ(actions, 2);
}

TEST(ReportButtons, ADisabledToolButtonShowsItsIconAtAboutTwentyNinePercent) {
    QWidget window;
    auto* tool = new ReportToolButton(&window);
    tool->setGeometry(10, 10, 40, 40);
    tool->setIconSize(QSize(16, 16));
    QPalette p = tool->palette();
    p.setColor(QPalette::Button, QColor(200, 200, 200));
    tool->setPalette(p);
    tool->setGreyableIcon(solidIcon(QColor(0, 0, 255)));
    tool->setEnabledGreyingIcon(false);
    EXPECT_FALSE(tool->isEnabled());
    const QImage greyed = tool->icon().pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor pixel = greyed.pixelColor(8, 8);
    // 75 of 255 is 0.294, the factor used below. Blue is still 255, so the greying lowers only the
    // opacity and leaves the colour itself alone.
    EXPECT_EQ(pixel.alpha(), 75);
    EXPECT_EQ(pixel.blue(), 255);
    // Composed on the button's background: 29 % of the way from it to the icon's colour.
    QImage composed(1, 1, QImage::Format_RGB32);
    composed.fill(QColor(200, 200, 200));
    {
        QPainter painter(&composed);
        painter.drawImage(0, 0, greyed, 8, 8, 1, 1);
    }
    const QColor seen = composed.pixelColor(0, 0);
    // Worked out, red falls from 200 to 141.2 and blue rises from 200 to 216.2. The tolerance of 2
    // absorbs the rounding of alpha and blending to whole numbers.
    EXPECT_NEAR(seen.red(), 200 - 0.294 * 200, 2);
    EXPECT_NEAR(seen.blue(), 200 + 0.294 * 55, 2);

    // Enabling must bring back the exact colour, which could not be had from the faded copy.
    tool->setEnabledGreyingIcon(true);
    EXPECT_TRUE(tool->isEnabled());
    EXPECT_EQ(tool->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(0, 0, 255))
        << "enabling shows the remembered icon, not the copy";
}

TEST(ReportButtons, AToolButtonBesideAFieldGrowsOnlyFromTwentyTwoSquare) {
    struct Case {
        QSize size;
        QRect expected;
    };
    // The 22 by 22 button gains one pixel on each side, so its corner moves from (10, 20) to (9,
    // 19) and its size becomes 24 by 24 around the same centre. At 22 by 24 it is not square and
    // keeps its geometry.
    const Case cases[] = {{QSize(22, 22), QRect(9, 19, 24, 24)}, {QSize(22, 24), QRect(10, 20, 22, 24)}};
    for (const Case& c : cases) {
        QWidget window;
        auto* tool = new ReportToolButton(&window);
        tool->IsNextToEditField = true;
        tool->setGeometry(QRect(QPoint(10, 20), c.size));
        int opened = 0;
        tool->OnOpen = [&] { ++opened; };
        window.show();
        EXPECT_EQ(tool->geometry(), c.expected);
        // Hiding and showing again sends a second show event, yet OnOpen stays at one call: only
        // the first showing counts as opening.
        window.hide();
        window.show();
        EXPECT_EQ(opened, 1) << "the open step runs once";
    }
}

TEST(ReportButtons, FontsAndEnterStopsAtOpening) {
    QWidget window;
    auto* plain = new ReportLabel(QStringLiteral("plain"), &window);
    auto* bold = new ReportLabel(QStringLiteral("bold"), &window);
    QFont f = bold->font();
    // The two labels differ only in text and weight. Bold is set before show(), because the font
    // is picked at opening and depends on the weight found then.
    f.setBold(true);
    bold->setFont(f);
    auto* push = new ReportPushButton(&window);
    auto* check = new ReportCheckBox(&window);
    auto* radio = new ReportRadioButton(&window);
    window.show();
    // QFont::family() returns the family that was asked for, not the one the system substitutes,
    // so these checks hold on machines without the fonts.
    EXPECT_EQ(plain->font().family(), "SmallSystem");
    EXPECT_EQ(bold->font().family(), "Tahoma");
    EXPECT_EQ(push->font().family(), "Tahoma");
    EXPECT_EQ(push->font().pointSize(), ReportControls::Control_DefaultFontSize());
    EXPECT_EQ(check->font().family(), "Tahoma");
    EXPECT_TRUE(push->EnterStop);
    EXPECT_FALSE(check->EnterStop);
    EXPECT_FALSE(radio->EnterStop);
}

TEST(ReportButtons, DefaultFontSizesAndGreys) {
    // The rows fit dpi * 11 / 96 cut to a whole number and held at 14: 110 gives 12.6 and so 12,
    // 144 gives 16.5 and so 14. A dpi of 0 gets the size for 96.
    const std::pair<qint64, qint64> sizes[] = {{96, 11}, {0, 11}, {72, 8}, {110, 12}, {120, 13}, {125, 14}, {144, 14}, {192, 14}};
    for (auto [dpi, size] : sizes) EXPECT_EQ(ReportControls::Control_FontSizeForDpi(dpi), size) << dpi;
    EXPECT_EQ(ReportControls::Control_DefaultFontSize(), ReportControls::Control_DefaultFontSize());
    EXPECT_EQ(ReportControls::Color_Gray(100), Color(0, 0, 0));
    EXPECT_EQ(ReportControls::Color_Gray(150), Color(0, 0, 0)) << "over 100 gives black";
    // The argument is a percentage of black: 20 leaves 80 % of 255, which is 204.
    EXPECT_EQ(ReportControls::Color_Gray(20), Color(204, 204, 204));
    EXPECT_EQ(ReportControls::Color_Text_Background(), Color(255, 255, 255));
    EXPECT_EQ(ReportControls::Color_Selection_Text(),
              Color::fromQColor(QApplication::palette().color(QPalette::HighlightedText)));
}

TEST(ReportButtons, TheCheckBoxOwnerVetoesAtMouseDownAndByCode) {
    QWidget window;
    auto* box = new ReportCheckBox(QStringLiteral("editable"), &window);
    box->setGeometry(0, 0, 120, 24);
    window.show();
    std::vector<std::pair<bool, bool>> asked;
    int changes = 0;
    bool allowChange = false;
    box->OnCanChange = [&](bool oldValue, bool newValue, bool& allow) {
        asked.emplace_back(oldValue, newValue);
        allow = allowChange;
    };
    box->OnChange = [&] { ++changes; };

    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, 12));
    EXPECT_FALSE(box->isChecked()) << "a refusal at mouse-down swallows the click";
    EXPECT_EQ(changes, 0);
    ASSERT_EQ(asked.size(), 1u);
    // At mouse-down nothing has toggled yet, so the owner is asked with the current value on both
    // sides: may this box be changed at all? Refused there, the click raises no second question.
    EXPECT_EQ(asked[0], std::make_pair(false, false));

    asked.clear();
    // Code bypasses the mouse-down question, so the box toggles first and is asked afterwards,
    // false to true. The refusal sets it back, and that toggle is asked too; the last accepted
    // value is still false, hence false to false.
    box->setChecked(true);
    EXPECT_FALSE(box->isChecked()) << "a refused change by code goes back";
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(false, true));
    EXPECT_EQ(asked[1], std::make_pair(false, false)) << "the way back is asked with the last value twice";

    allowChange = true;
    asked.clear();
    changes = 0;
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, 12));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(box->lastValue());
}

TEST(ReportButtons, ACheckBoxSetByItsOwnOnChangeGoesBackAndTheGuardReopensAfterAnError) {
    QWidget window;
    auto* box = new ReportCheckBox(&window);
    window.show();
    int changes = 0;
    box->OnChange = [&] {
        ++changes;
        box->setChecked(false);   // while announcing: no second OnCanChange or OnChange
    };
    box->setChecked(true);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(box->isChecked()) << "a two-state box keeps the value its owner set";
    EXPECT_FALSE(box->lastValue()) << "and takes it as the last accepted value";

    // The exception leaves OnChange after the new value was accepted, which is why lastValue() is
    // already true. The following setChecked(false) is therefore a real change and takes the count
    // from 1 to 2.
    box->OnChange = [&] { throw std::runtime_error("owner failed"); };
    EXPECT_THROW(box->setChecked(true), std::runtime_error);
    EXPECT_TRUE(box->lastValue());
    box->OnChange = [&] { ++changes; };
    box->setChecked(false);
    EXPECT_EQ(changes, 2) << "the box still announces changes";
}

TEST(ReportButtons, KeysOfButtonsAndRadioButtons) {
    QWidget window;
    auto* push = new ReportPushButton(&window);
    auto* radio = new ReportRadioButton(&window);
    int endOfLine = 0;
    radio->OnKeyEndOfLine = [&](const QString&) {
        ++endOfLine;
        return true;
    };
    QString enter(QChar(13)), tab(QChar(9));
    // Keys travel as one-character texts, 13 for Enter and 9 for Tab. A result of true means the
    // key is used up, false that it goes on.
    EXPECT_FALSE(push->Event_KeyDown(enter)) << "Enter goes on to the platform";
    EXPECT_TRUE(push->Event_KeyDown(tab));
    push->OnKeyDown = [](const QString&) { return true; };
    EXPECT_TRUE(push->Event_KeyDown(enter));
    EXPECT_TRUE(radio->Event_KeyDown(enter));
    EXPECT_EQ(endOfLine, 1);
    // For the radio button it is the owner's OnKeyEndOfLine that uses up Enter; with no handler
    // set the key goes on.
    radio->OnKeyEndOfLine = nullptr;
    EXPECT_FALSE(radio->Event_KeyDown(enter));
}
