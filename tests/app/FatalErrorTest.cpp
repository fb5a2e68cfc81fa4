// The fatal-error window: the cleaned message, the growing label, the stripe, the hidden
// report button, and Dialogs::ShowFatalError running it.

#include <gtest/gtest.h>

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "app/core/StartUp.h"
#include "app/crash/CrashPictures.h"
#include "app/crash/ReportSender.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WFatalError.h"
#include "controls/chrome/PushButtonFixed.h"
#include "tests/support/TestUiService.h"
#include "tests/app/LoopbackReportServer.h"

// A line is dropped when it holds "#progress" in either case at any position, so "step 2
// #progress" goes along with "#PROGRESS 50%" and only "keep" and "end" remain. Every line that
// stays gets its own newline, the last one too; an empty message is one empty line and gives "\n".
// Blank lines stay as empty lines, and a lone carriage return does not split a line.
TEST(FatalError, PrettifyTrimsEachLineAndDropsProgressLines) {
    const struct {
        QString message;
        QString expected;
    } cases[] = {
        {"  disk I/O error \t", "disk I/O error\n"},
        {"first\n  second  \nthird", "first\nsecond\nthird\n"},
        {"keep\n#PROGRESS 50%\nstep 2 #progress\nend", "keep\nend\n"},
        {"a\n\n   \nb", "a\n\n\nb\n"},
        {"", "\n"},
        {"carriage\rreturn stays", "carriage\rreturn stays\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(WFatalError::Prettify(c.message), c.expected) << c.message.toStdString();
}

TEST(FatalError, TheLabelShowsTheTitleAnEmptyLineAndTheCleanedMessage) {
    WFatalError window("Pref.Init", "  db is nil  \n#Progress\nGone");
    EXPECT_EQ(window.windowTitle(), "Fatal Error");
    EXPECT_EQ(window.ErrorLabel->text(), "Pref.Init\n\ndb is nil\nGone\n");
    // The uncleaned message is kept beside the label text, since the report sends both forms.
    EXPECT_EQ(window.mPrivate, "  db is nil  \n#Progress\nGone");
    EXPECT_TRUE(window.ErrorLabel->font().bold());
    EXPECT_EQ(window.size(), QSize(445, 233));
    window.show();
    EXPECT_TRUE(window.OKButton->isVisible());
    EXPECT_FALSE(window.ReportButton->isVisible());
    EXPECT_TRUE(window.OKButton->isDefault());
    EXPECT_EQ(window.OKButton->height(), 24);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());  // not resizable
}

TEST(FatalError, ALongMessageGrowsTheLabelAndTheWindowByTheSameAmount) {
    QStringList lines;
    for (int i = 0; i < 30; ++i) lines << QString("Line %1 of a long explanation").arg(i);
    WFatalError window("Error", lines.join("\n"));
    // 131 is the label's height and 233 the window's when the text needs no extra room, so the
    // difference is what the thirty lines added, and the window must grow by exactly that.
    const int growth = window.ErrorLabel->height() - 131;
    ASSERT_GT(growth, 0);
    EXPECT_EQ(window.height(), 233 + growth);
    EXPECT_EQ(window.width(), 445);
    window.show();
    // The bottom row keeps its distance to the bottom edge.
    EXPECT_EQ(window.height() - window.ButtonsSeparator->y(), 233 - 177);
    // The button stays 40 pixels above the bottom edge and the separator 56, whatever the growth.
    EXPECT_EQ(window.height() - window.OKButton->y(), 233 - 193);
    EXPECT_EQ(window.ErrorLabel->y(), 34);
}

TEST(FatalError, TheStripeIsTiledAcrossTheWholeWidth) {
    WFatalError window("Error", "Message");
    window.show();
    const QImage stripe = window.ErrorCanvas->grab().toImage();
    ASSERT_EQ(stripe.width(), 445);
    const QImage tile = CrashPictures::Load("red_background.png").toImage();
    ASSERT_FALSE(tile.isNull());
    // The three columns are the first, one just past the first repeat, and the last of 445. Taking
    // x modulo the tile's width gives the tile column each must show: tile.width() + 3 shows
    // column 3.
    for (int x : {0, tile.width() + 3, 444}) {
        const QColor c = stripe.pixelColor(x, 10);
        EXPECT_GT(c.red(), 150) << x;
        EXPECT_LT(c.green(), 100) << x;
        EXPECT_EQ(c, tile.pixelColor(x % tile.width(), 10)) << x;
    }
}

TEST(FatalError, ShowFatalErrorRunsTheWindowUntilOKClosesIt) {
    TestUiService ui;
    bool shown = false;
    // Plays the user's part while ShowFatalError runs the dialog. It writes to shown by reference,
    // so it reports what it saw to the checks after the call.
    ui.dialogAnswers.push_back([&shown](QDialog* d) {
        auto* window = dynamic_cast<WFatalError*>(d);
        if (!window) return int(QDialog::Rejected);
        shown = window->ErrorLabel->text() == "Pref.Init\n\ndisk I/O error\n";
        window->show();
        window->OKButton->click();
        // A click on OK must have hidden the window by now, which makes this return Rejected.
        return int(window->isVisible() ? QDialog::Accepted : QDialog::Rejected);
    });
    Dialogs::ShowFatalError("Pref.Init", "disk I/O error");
    const auto asked = ui.askedOf("dialog");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "WFatalError");
    EXPECT_EQ(asked[0].title, "Fatal Error");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ui.askedOf("message").empty());
}

TEST(FatalError, TheHiddenReportButtonPostsTheErrorAndThenCloses) {
    LoopbackReportServer server;
    // The address has the port the server got when it was built, so the server must come first.
    // The old value of the variable returns when the test ends.
    ScopedEnvironment web("TABLORIA_WEB_SERVER", server.address());
    WFatalError window("Pref.Init", "  raw message ");
    // The sender must accept the test certificate authority before the post starts, or the TLS
    // handshake with the loopback server fails.
    window.Sender->Ssl = LoopbackReportServer::trustingClient();
    window.show();
    window.ReportButton_Action();
    EXPECT_FALSE(window.OKButton->isEnabled());
    // The post finishes in the event loop, so the window is still open when ReportButton_Action
    // returns and closes later.
    ASSERT_TRUE(waitFor([&] { return !window.isVisible(); }));
    ASSERT_EQ(server.requests, 1);
    EXPECT_EQ(server.path, "/code/crash_report.php");
    const auto fields = LoopbackReportServer::formFields(server.body);
    EXPECT_EQ(fields.value("subject"), "Tabloria FatalError Report (version 4)");
    EXPECT_EQ(fields.value("message"),
              "Version: " + StartUp::ShortVersion() + "\nPref.Init\n\nraw message\n\n  raw message ");
}
