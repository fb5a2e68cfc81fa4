// The task dialog's plain box and the one-call message boxes, answered through the modal
// seam: every preset's buttons, icon and answers, Escape, explicit buttons, and the texts.

#include <gtest/gtest.h>

#include "report/controls/ReportTaskDialog.h"
#include "report/controls/ReportMessageBoxes.h"
#include "tests/support/TestUiService.h"

// Runs each preset once per button and once more for Escape, so preset 2 with its three buttons
// takes four passes. Each pass checks the returned flag as well as the buttons and icon that were
// asked for.
TEST(ReportTaskDialog, PresetsShowTheirButtonsAndIconAndMapEveryAnswer) {
    struct Case {
        qint64 preset;
        QStringList buttons;
        MessageBoxRequest::Icon icon;
        // Each button answers with its own bit: OK 1, Yes 2, No 4, Cancel 8, Retry 16, Close 32.
        std::vector<qint64> answers;   // per button, left to right
        // Escape counts as Cancel where the box has one, otherwise as No, and in a box with a
        // single OK as that OK.
        qint64 escape;
    };
    const auto Q = MessageBoxRequest::Question, W = MessageBoxRequest::Warning, I = MessageBoxRequest::Information,
               E = MessageBoxRequest::Critical;
    const Case cases[] = {
        {1, {"Yes", "No"}, Q, {2, 4}, 4},
        {2, {"Yes", "No", "Cancel"}, Q, {2, 4, 8}, 8},
        {3, {"Retry", "Cancel"}, W, {16, 8}, 8},
        {4, {"OK", "Cancel"}, I, {1, 8}, 8},
        {5, {"OK"}, I, {1}, 1},
        {6, {"OK"}, E, {1}, 1},
        {7, {"OK"}, W, {1}, 1},
        {8, {"OK", "Cancel"}, W, {1, 8}, 8},
        {9, {"OK", "Cancel"}, E, {1, 8}, 8},
        {10, {"OK", "Cancel"}, Q, {1, 8}, 8},
    };
    for (const Case& c : cases) {
        for (size_t pressed = 0; pressed <= c.answers.size(); ++pressed) {
            // A fresh service for each pass keeps the record at one question. The dialog is never
            // handed the service, so it has to exist before Show is called.
            TestUiService ui;
            // The index one past the last button stands for Escape: nothing is queued, and the
            // service then answers as if the box had been dismissed.
            const bool escape = pressed == c.answers.size();
            if (!escape) ui.buttonAnswers.push_back(int(pressed));
            ReportTaskDialog dialog;
            dialog.Buttons_Icon_Set = c.preset;
            dialog.MainInstruction = QStringLiteral("Frage");
            EXPECT_FALSE(dialog.IsAvailable());
            const qint64 answer = dialog.Show();
            EXPECT_EQ(answer, escape ? c.escape : c.answers[pressed]) << "preset " << c.preset << " button " << pressed;
            const auto asked = ui.askedOf(QStringLiteral("message"));
            // This has to stop the test on a mismatch, because asked[0] is read right after it.
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].request.buttons, c.buttons) << c.preset;
            EXPECT_EQ(asked[0].request.icon, c.icon) << c.preset;
        }
    }
    TestUiService ui;
    ReportTaskDialog none;
    // One past the highest preset. The -1 it returns cannot be mistaken for a button, whose flags
    // are all positive.
    none.Buttons_Icon_Set = 11;
    EXPECT_EQ(none.Show(), -1);
    EXPECT_TRUE(ui.asked.empty()) << "a preset outside 1 to 10 shows nothing";
    // 14 is Yes 2 + No 4 + Cancel 8, the same three buttons that preset 2 shows above.
    EXPECT_EQ(none.Get_CommonButtonFlags_Set(2), 14);
    EXPECT_EQ(none.Get_Icon_Set(3), 0xffff);
    EXPECT_EQ(none.Get_CommonButtonFlags_Set(0), 0);
}

TEST(ReportTaskDialog, ExplicitButtonsAreShownAndAnswerTheirFlag) {
    struct Case {
        // A sum of button bits. Buttons appear in ascending bit order, so Cancel comes before
        // Retry here, whereas preset 3 puts Retry first.
        qint64 flags;
        QStringList buttons;
        // Index into the shown buttons, not a flag: with all six shown, index 4 is Retry and the
        // answer is 16.
        int pressed;   // -1: Escape
        qint64 answer;
    };
    // The Escape rows show the order of preference: 8 + 32 gives Cancel, 2 + 4 gives No, and Close
    // answers only when it stands alone.
    const Case cases[] = {
        {8 + 32, {"Cancel", "Close"}, 1, 32},
        {8 + 32, {"Cancel", "Close"}, -1, 8},
        {1 + 2 + 4 + 8 + 16 + 32, {"OK", "Yes", "No", "Cancel", "Retry", "Close"}, 4, 16},
        {2 + 4, {"Yes", "No"}, -1, 4},
        {32, {"Close"}, -1, 32},
    };
    for (const Case& c : cases) {
        TestUiService ui;
        if (c.pressed >= 0) ui.buttonAnswers.push_back(c.pressed);
        ReportTaskDialog dialog;
        dialog.CommonButtonFlags = c.flags;
        dialog.Icon = ReportMessageBoxes::TD_QUESTION_ICON;
        dialog.MainInstruction = QStringLiteral("Frage");
        EXPECT_EQ(dialog.Show(), c.answer) << c.flags;
        const auto asked = ui.askedOf(QStringLiteral("message"));
        ASSERT_EQ(asked.size(), 1u) << "the question never vanishes";
        EXPECT_EQ(asked[0].request.buttons, c.buttons);
        // The question icon appears only through presets such as 1 and 2; the same wish given as
        // an explicit icon does not reach it.
        EXPECT_EQ(asked[0].request.icon, MessageBoxRequest::Information) << "an explicit icon 1 shows as information";
    }
}

TEST(ReportTaskDialog, TextsAreTrimmedAndJoined) {
    struct Case {
        const char* title;
        const char* main;
        const char* content;
        const char* shownTitle;
        const char* shownText;
    };
    // Line breaks in the title become one space. A main text on its own keeps its breaks and loses
    // only the outer blanks; once there is content, both parts are flattened to one line each and
    // joined by an empty line.
    const Case cases[] = {
        {" Titel\r\nzwei ", "  erste\nzweite  ", "", "Titel zwei", "erste\nzweite"},
        {"T", "erste\r\nzweite", " Inhalt\neins ", "T", "erste zweite\n\nInhalt eins"},
    };
    for (const Case& c : cases) {
        TestUiService ui;
        ReportTaskDialog dialog;
        dialog.Buttons_Icon_Set = 5;
        dialog.WindowTitle = QString::fromUtf8(c.title);
        dialog.MainInstruction = QString::fromUtf8(c.main);
        dialog.Content = QString::fromUtf8(c.content);
        dialog.Show();
        const auto asked = ui.askedOf(QStringLiteral("message"));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].request.title, QString::fromUtf8(c.shownTitle));
        EXPECT_EQ(asked[0].request.text, QString::fromUtf8(c.shownText));
    }
}

TEST(ReportMessageBoxes, OneCallBoxes) {
    {
        TestUiService ui;
        // Must run before an answer is queued, since the empty queue is what makes this call an
        // Escape.
        EXPECT_FALSE(ReportMessageBoxes::MsgBox_YesNo(QStringLiteral("T"), QStringLiteral("Löschen?"), QString(), nullptr))
            << "Escape on a yes/no question gives false";
        // Answers are button positions, 0 for Yes and 1 for No. Each call uses up one, so each
        // push belongs to the call after it.
        ui.buttonAnswers.push_back(0);
        EXPECT_TRUE(ReportMessageBoxes::MsgBox_YesNo(QStringLiteral("T"), QStringLiteral("Löschen?"), QString(), nullptr));
        ui.buttonAnswers.push_back(1);
        EXPECT_FALSE(ReportMessageBoxes::MsgBox_YesNo(QStringLiteral("T"), QStringLiteral("Löschen?"), QString(), nullptr));
    }
    {
        // A new service starts with an empty record, so the three questions above do not count
        // towards the two expected here.
        TestUiService ui;
        ReportMessageBoxes::MsgBox_Error(QStringLiteral("Es ging schief"), QString(), nullptr);
        ReportMessageBoxes::MsgBox_OK_Info(QStringLiteral("Info"), QStringLiteral("Fertig"), QStringLiteral("Alles gut"), nullptr);
        const auto asked = ui.askedOf(QStringLiteral("message"));
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].request.title, "Error");
        // With empty content no blank line is added after the main text, unlike the second box,
        // which joins both parts.
        EXPECT_EQ(asked[0].request.text, "Es ging schief");
        EXPECT_EQ(asked[0].request.icon, MessageBoxRequest::Critical);
        EXPECT_EQ(asked[0].request.buttons, QStringList({"OK"}));
        EXPECT_EQ(asked[1].request.icon, MessageBoxRequest::Information);
        EXPECT_EQ(asked[1].request.text, "Fertig\n\nAlles gut");
    }
}
