// The message dialogs, answered through TestUiService.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WEdit.h"
#include "tests/support/TestUiService.h"

namespace {
// Calls each dialog function with a TestUiService in place that records the question and gives the
// queued answer, then checks both the recorded texts and the value handed back. Each case builds
// its own service, so its record starts empty and one question is expected. With no answer queued
// the dialog counts as cancelled.
QString chars(int n, const QString& unit = "a") { return unit.repeated(n); }
}  // namespace

TEST(Dialogs, ShowErrorCutsLongExplanationsByCharacters) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    struct Case {
        QString explanation;
        QString shown;
    };
    // The limit is 512 characters, not bytes or UTF-16 units. 512 emoji take 1024 units and stay
    // whole; 600 are cut to 512 and get three dots. A cut by units would show only 256 of them.
    const Case cases[] = {
        {"", ""},
        {chars(512), chars(512)},
        {chars(513), chars(512) + "..."},
        {chars(400, QString::fromUtf8("\xC3\xA9")), chars(400, QString::fromUtf8("\xC3\xA9"))},  // 800 bytes, whole
        {chars(512, emoji), chars(512, emoji)},
        {chars(600, emoji), chars(512, emoji) + "..."},
    };
    for (const Case& c : cases) {
        TestUiService ui;
        Dialogs::ShowError(chars(2000), c.explanation);
        const auto asked = ui.askedOf("message");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, chars(2000));  // the message is never cut
        // Compared as a truth so that a failure prints the length and not thousands of characters.
        EXPECT_TRUE(asked[0].detail == c.shown) << asked[0].detail.size();
        EXPECT_EQ(asked[0].options, QStringList({"OK"}));
    }
}

TEST(Dialogs, ShowYesNoIsTrueOnlyForYes) {
    struct Case {
        std::optional<int> button;
        bool answer;
    };
    // No answer at all, as when the box is closed, must count as No.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{std::nullopt, false}}) {
        TestUiService ui;
        if (c.button) ui.buttonAnswers.push_back(*c.button);
        EXPECT_EQ(Dialogs::ShowYesNo("Drop it?", chars(600)), c.answer);
        const auto asked = ui.askedOf("message");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].options, QStringList({"Yes", "No"}));
        // 600 is over the 512 that ShowError allows, so the limit belongs to that function alone.
        EXPECT_EQ(asked[0].detail.size(), 600);  // nothing cut
    }
}

TEST(Dialogs, ShowEditHandsBackTheTypedTextOrNothing) {
    struct Case {
        const char* typed;  // null: Cancel
        bool answer;
        const char* value;
    };
    // True means OK was pressed, not that something was typed: empty and blank texts are accepted
    // as they are.
    const Case cases[] = {{"new name", true, "new name"}, {"", true, ""}, {"   ", true, "   "}, {nullptr, false, ""}};
    for (const Case& c : cases) {
        TestUiService ui;
        ui.dialogAnswers.push_back([&c](QDialog* d) {
            auto* w = dynamic_cast<WEdit*>(d);
            if (!w) return 0;
            EXPECT_TRUE(w->ValueField->text().isEmpty());  // the caller's text is not shown
            if (!c.typed) {
                w->CancelButton->click();
            } else {
                // For the empty case the field is left untouched, so OK is pressed on a field
                // nobody has typed in.
                if (*c.typed) w->ValueField->setText(c.typed);
                w->OKButton->click();
            }
            return w->QDialog::result();
        });
        QString value = "held before";
        EXPECT_EQ(Dialogs::ShowEdit("Duplicate", "New table name:", nullptr, value), c.answer);
        // After Cancel the value is empty and not "held before", so a caller has to look at the
        // result before using it.
        EXPECT_EQ(value, QString::fromUtf8(c.value));
        const auto asked = ui.askedOf("dialog");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, "Duplicate");
        EXPECT_EQ(asked[0].text, "WEdit");
    }
}

TEST(Dialogs, ShowMessageIsAOneButtonBox) {
    TestUiService ui;
    Dialogs::ShowMessage("Done.");
    const auto asked = ui.askedOf("message");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Done.");
    EXPECT_EQ(asked[0].options, QStringList({"OK"}));
}
