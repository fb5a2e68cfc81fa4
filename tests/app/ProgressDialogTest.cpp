// The progress dialog of a connection without a window: its messages, the hint and the
// secondary message that only every tenth call changes.

#include <gtest/gtest.h>

#include <QLabel>

#include "app/dialogs/WProgressDialog.h"

TEST(WProgressDialog, MessageTitleAndHint) {
    WProgressDialog shown("Connecting to Nimbra server...", false);
    EXPECT_EQ(shown.windowTitle(), "Connecting to Nimbra server...");
    EXPECT_EQ(shown.MsgField->text(), "Connecting to Nimbra server...");
    EXPECT_FALSE(shown.MsgLabel->isHidden());
    EXPECT_EQ(shown.MsgLabel->text(), "Press ESC key to cancel current operation...");
    WProgressDialog hidden("Connecting to Nimbra server...", true);
    EXPECT_TRUE(hidden.MsgLabel->isHidden());
    EXPECT_FALSE(hidden.CheckAbort());
}

TEST(WProgressDialog, OnlyEveryTenthSecondaryMessageIsShown) {
    WProgressDialog w("Work", false);
    for (int i = 1; i <= 12; ++i) w.SetSecondaryMessage(QString::number(i));
    EXPECT_EQ(w.MsgField2->text(), "11");
    EXPECT_EQ(w.mCounter, 12);
    w.SetMessage("Next");
    EXPECT_EQ(w.MsgField->text(), "Next");
    EXPECT_EQ(w.mCounter, 12);
}
