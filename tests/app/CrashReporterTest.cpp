// The crash and feedback window: its text, its two modes, sending to a loopback report
// server, and what happens to a report that was not delivered.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "app/core/StartUp.h"
#include "app/crash/CrashPictures.h"
#include "app/crash/ProgressWheel.h"
#include "app/crash/WCrash.h"
#include "app/util/GeneralHelpers.h"
#include "controls/chrome/PushButtonFixed.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/LoopbackReportServer.h"

namespace {

// Runs the report window with its message boxes, file dialogs and the program's end replaced by
// recorders, so a test presses real buttons and then reads what was asked. A test sets the text
// and mode, fills in the address and clicks Send; the outcome can arrive later through the event
// loop, so the test waits for a recorded question or for the window to hide before it checks. The
// report server's address comes from an environment variable or a preference and is set before the
// click. Tests that run several cases build a new window for each, but share the fixture's record
// of questions and empty it between cases where they count them.
const QString kThanks = "Thanks a lot for your feedback!";
const QString kNoAddress =
    "Please enter your email address so that we can ask you for more details about the bug if we need them.";

// A report window on a fresh home (no report server set) with every question answered in
// code and the program's end recorded instead of done.
struct CrashWindowTest : ::testing::Test {
    // Declared first, so the variable is overridden before the fixture and the window are built
    // and is put back only after both are gone. An address set in the shell that runs the tests
    // therefore cannot reach a window here.
    ScopedEnvironment noServer{"TABLORIA_REPORT_SERVER", QString()};
    AppFixture f;
    WCrash window;
    // Calls of the quit hook of the fixture's own window. Windows built inside a test count in a
    // local variable instead.
    int quits = 0;

    // Both hooks must be in place before a test closes or sends, or a crash-mode close would reach
    // the real quit. The trusting TLS setup goes to this one window only; a WCrash made inside a
    // test keeps its default.
    void SetUp() override {
        window.QuitApplication = [this] { ++quits; };
        window.Sender->Ssl = LoopbackReportServer::trustingClient();
    }
    void open(bool crash, const QString& text = QString()) {
        window.SetInfo(text, crash);
        window.show();
    }
    // Texts of the message boxes so far, oldest first. Reading does not empty the record, so a
    // second message shows up as a second entry.
    QStringList messages() const {
        QStringList out;
        for (const auto& q : f.ui.askedOf("message")) out << q.text;
        return out;
    }
    // A crash window with an address, its end counted in ended.
    static void prepare(WCrash& crash, int& ended) {
        crash.QuitApplication = [&ended] { ++ended; };
        crash.SetInfo("Error: X", true);
        crash.show();
        // Send refuses an empty address before it tries any delivery, so the cases that use this
        // helper could not reach the sending step without one.
        crash.EMailField->setText("me@example.org");
    }
    // The count is taken before the click because the question may already be asked while click()
    // runs. The wait ends at the first new question, so whatever follows it needs a wait of its
    // own. A failed ASSERT leaves only this helper; the calling test goes on.
    void sendAndWait() {
        const size_t before = f.ui.asked.size();
        window.SendButton->click();
        ASSERT_TRUE(waitFor([&] { return f.ui.asked.size() > before; }));
    }
};

}  // namespace

TEST_F(CrashWindowTest, FeedbackTextHasTheHeaderTheVersionBlockAndTheCaretInBetween) {
    open(false);
    // The space after the last == belongs to the text and counts in the caret position below.
    const QString header = "== Please insert your note/description here == ";
    const QString expected = header + "\n\n\n\n== Information to send to Orvane ==\n" + "Tabloria Version: " +
                             Utils::AppVersion() + "\nBuild Date: " + StartUp::ShortBuildDate() +
                             "\nPlatform: Linux\nAppStore Edition: 0\nFT Version: 3.1.8\n\n";
    EXPECT_EQ(window.InfoField->toPlainText(), expected);
    EXPECT_FALSE(window.mIsCrash);
    const QTextCursor caret = window.InfoField->textCursor();
    // A selection would be replaced by the first character the user types.
    EXPECT_FALSE(caret.hasSelection());
    // The header is 47 characters long, so the caret stands at 49, just past the second line
    // break. Block 0 is the header, blocks 1 to 3 are empty and block 4 starts the version
    // information.
    EXPECT_EQ(caret.position(), header.size() + 2);
    EXPECT_EQ(caret.blockNumber(), 2);  // the middle one of the three empty lines
    EXPECT_EQ(window.Subject(), "Bug report for Tabloria version " + StartUp::ShortVersion());
    EXPECT_EQ(window.windowTitle(), "Feedback");
    EXPECT_FALSE(window.SendingWheel->isVisible());
    EXPECT_TRUE(window.SendButton->isDefault());
}

TEST_F(CrashWindowTest, CrashModeAppendsTheDescriptionAndNamesItselfInTheSubject) {
    open(true, "Error: NilObjectException\n\nA\n=\na");
    EXPECT_TRUE(window.mIsCrash);
    // The description follows the version block after one empty line and keeps its own line
    // breaks.
    EXPECT_TRUE(window.InfoField->toPlainText().endsWith("FT Version: 3.1.8\n\nError: NilObjectException\n\nA\n=\na"));
    EXPECT_EQ(window.Subject(), "Crash report for Tabloria version " + StartUp::ShortVersion());
}

TEST_F(CrashWindowTest, AnEmptyAddressIsRefusedAndNothingIsSent) {
    LoopbackReportServer server;
    ScopedEnvironment address("TABLORIA_REPORT_SERVER", server.address());
    // Crash mode, so that the zero quits below also show that a refused send does not count as an
    // end of the program.
    open(true);
    window.SendButton->click();
    EXPECT_EQ(messages(), QStringList({kNoAddress}));
    EXPECT_TRUE(window.SendButton->isEnabled());
    EXPECT_FALSE(window.Sender->IsSending());
    // Gives the event loop time to carry a request that was started by mistake. Without the wait
    // the server's count would be 0 in either case.
    QTest::qWait(50);
    EXPECT_EQ(server.requests, 0);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(CrashWindowTest, ADeliveredFeedbackIsThankedForAndClosesTheWindow) {
    LoopbackReportServer server;
    ScopedEnvironment address("TABLORIA_REPORT_SERVER", server.address());
    open(false);
    // Goes in at the caret, which SetInfo left between the header and the version block.
    window.InfoField->insertPlainText("It beeps.");
    window.EMailField->setText("   ");  // only the length is tested
    window.SendButton->click();
    // The reply needs the event loop, which first runs in the wait below, so the sending state can
    // still be seen here.
    EXPECT_FALSE(window.SendButton->isEnabled());
    EXPECT_TRUE(window.SendingWheel->isVisible());
    ASSERT_TRUE(waitFor([&] { return !window.isVisible(); }));
    EXPECT_EQ(messages(), QStringList({kThanks}));
    EXPECT_EQ(quits, 0);
    ASSERT_EQ(server.requests, 1);
    EXPECT_EQ(server.path, "/code/crash_report.php");
    const auto fields = LoopbackReportServer::formFields(server.body);
    EXPECT_EQ(fields.value("subject"), window.Subject());
    // The three blanks arrive untrimmed after the label's own space, four in all. The posted
    // message has no line break at its end, unlike ReportText().
    EXPECT_EQ(fields.value("message"), window.InfoField->toPlainText() + "\n\nEmail address:    ");
    // The four line breaks after the header are split by the caret, two before the typed text and
    // two after it.
    EXPECT_TRUE(fields.value("message").contains("\n\nIt beeps.\n\n"));
}

TEST_F(CrashWindowTest, ADeliveredCrashReportEndsTheProgram) {
    LoopbackReportServer server;
    // The other way to name the server: the preference, while the fixture keeps the environment
    // variable without a value.
    Pref::Set("REPORT_SERVER", server.address());
    open(true, "Error: NilObjectException");
    window.EMailField->setText("me@example.org");
    sendAndWait();
    EXPECT_EQ(messages(), QStringList({kThanks}));
    // Exactly one: the thanks and the closing that follows must not each end the program.
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(server.requests, 1);
}

TEST_F(CrashWindowTest, AnUndeliveredReportIsNeverThankedForAndIsOfferedToSaveOrCopy) {
    // Lives outside the loop because the table holds its address and the request count is read
    // after the last case.
    LoopbackReportServer untrusted(LoopbackReportServer::Certificate::Untrusted);
    const struct {
        const char* name;
        QString server;  // empty: none set
        const char* text;
    } cases[] = {
        {"no server", "", "The report was not sent: no report server is set."},
        {"untrusted certificate", untrusted.address(), "The report could not be sent."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment address("TABLORIA_REPORT_SERVER", c.server);
        WCrash crash;
        int ended = 0;
        prepare(crash, ended);
        // The record is shared by the cases; emptied here, the size of 1 below counts this case
        // alone.
        f.ui.asked.clear();
        crash.SendButton->click();
        ASSERT_TRUE(waitFor([&] { return !f.ui.asked.empty(); }));
        // No answer queued: the offer is cancelled and the user is back in the window.
        const auto asked = f.ui.askedOf("message");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, c.text);
        EXPECT_EQ(asked[0].options, QStringList({"Save As...", "Copy", "Cancel"}));
        EXPECT_TRUE(asked[0].detail.contains("save the report as a text file or copy it"));
        // Only a failed connection has a cause to report. With no server set, nothing was tried.
        if (!c.server.isEmpty()) {
            EXPECT_TRUE(asked[0].detail.contains("certificate")) << asked[0].detail.toStdString();
        }
        EXPECT_EQ(ended, 0);
        EXPECT_TRUE(crash.isVisible());
        EXPECT_TRUE(crash.SendButton->isEnabled());
        EXPECT_FALSE(crash.SendingWheel->isVisible());
    }
    // The connection is given up over the certificate, so no request, and with it no report text,
    // reaches the server.
    EXPECT_EQ(untrusted.requests, 0);
}

// Copied, the report lives on the clipboard only while the program does (X11 without a
// clipboard manager): the window stays open and says so; closing it ends the crash run.
TEST_F(CrashWindowTest, ASavedReportEndsTheCrashRunACopiedOneKeepsTheWindowOpen) {
    const QString saved = f.file("report.txt");
    const struct {
        const char* name;
        // Index into the offered buttons, counted from 0: Save As..., Copy, Cancel.
        int button;
        QString file;  // the save dialog's answer
        bool ends;
    } cases[] = {
        {"copy", 1, "", false},
        {"save", 0, saved, true},
        {"save cancelled", 0, "", false},
        {"cancel", 2, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WCrash crash;
        int ended = 0;
        prepare(crash, ended);
        // Emptied so that a text found later was put there by this case and not by an earlier one.
        QGuiApplication::clipboard()->clear();
        f.ui.asked.clear();
        f.ui.buttonAnswers.push_back(c.button);
        f.ui.fileAnswers.push_back(c.file);
        crash.SendButton->click();
        ASSERT_TRUE(waitFor([&] { return !f.ui.asked.empty(); }));
        // An answer is queued for each case, but "copy" and "cancel" open no save dialog. Left in
        // the queue, it would be waiting when the next case asks for a file.
        f.ui.fileAnswers.clear();
        EXPECT_EQ(ended, c.ends ? 1 : 0);
        EXPECT_FALSE(QStringList(messages()).contains(kThanks));
        const QString report = crash.ReportText();
        // ReportText() is the subject, an empty line, the window's text and the address line, so a
        // saved or pasted report is complete without the window.
        EXPECT_TRUE(report.startsWith(crash.Subject() + "\n\n== Please insert"));
        EXPECT_TRUE(report.endsWith("Error: X\n\nEmail address: me@example.org\n"));
        const QString copied = "The report is on the clipboard: paste it before you quit.";
        // Compares two truths: the label shows the notice in the "copy" case and must not show it
        // in the other three.
        EXPECT_EQ(crash.InfoFieldLabel->text() == copied, c.button == 1);
        if (c.button == 1) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), report);
            EXPECT_TRUE(crash.isVisible());
            // The notice must fit the label's width at its font, or its end would be cut off.
            EXPECT_LE(crash.InfoFieldLabel->fontMetrics().horizontalAdvance(copied), crash.InfoFieldLabel->width());
            // Lets a quit that was merely queued come through, so that the 0 below is not just
            // early. The close() after it is then what ends the run.
            QCoreApplication::processEvents();
            EXPECT_EQ(ended, 0);
            crash.close();
            EXPECT_EQ(ended, 1);
        }
        if (!c.file.isEmpty()) {
            QFile file(c.file);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Read back as UTF-8 and compared whole: the file holds the same text that Copy would
            // give.
            EXPECT_EQ(QString::fromUtf8(file.readAll()), report);
        }
    }
}

TEST_F(CrashWindowTest, AFeedbackSavedToAFolderThatCannotTakeItStaysOpen) {
    open(false);
    window.EMailField->setText("me@example.org");
    f.ui.buttonAnswers.push_back(0);
    f.ui.fileAnswers.push_back(f.file("no-such-folder/report.txt"));
    sendAndWait();
    // sendAndWait() returns at the first box, the offer to save or copy. The second box is the
    // failure of the save, after the file question, which is recorded under another kind.
    ASSERT_TRUE(waitFor([&] { return f.ui.askedOf("message").size() == 2; }));
    EXPECT_EQ(f.ui.askedOf("message")[1].text, "The report could not be saved.");
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(QFile::exists(f.file("no-such-folder/report.txt")));
}

TEST_F(CrashWindowTest, ClosingEndsTheProgramOnlyInCrashModeAndSendsNothing) {
    LoopbackReportServer server;
    ScopedEnvironment address("TABLORIA_REPORT_SERVER", server.address());
    for (bool crash : {false, true}) {
        WCrash w;
        int ended = 0;
        w.QuitApplication = [&ended] { ++ended; };
        w.SetInfo(QString(), crash);
        w.show();
        // Calls the close handler directly. It returns false in both modes, and in crash mode the
        // handler itself reports the end.
        EXPECT_FALSE(w.Event_CancelClose(false));
        EXPECT_EQ(ended, crash ? 1 : 0);
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        // Escape is a second full closing of the same window, so the crash count goes from 1 to 2
        // while feedback stays at 0.
        EXPECT_EQ(ended, crash ? 2 : 0);
    }
    QTest::qWait(50);
    EXPECT_EQ(server.requests, 0);
}

TEST_F(CrashWindowTest, ClosingWhileSendingDropsThePost) {
    LoopbackReportServer server;
    server.mode = LoopbackReportServer::Mode::Stall;
    ScopedEnvironment address("TABLORIA_REPORT_SERVER", server.address());
    open(false);
    window.EMailField->setText("me@example.org");
    window.SendButton->click();
    // The request must have reached the server before the window closes; otherwise the test would
    // cover a post that never started.
    ASSERT_TRUE(waitFor([&] { return server.requests == 1; }));
    window.close();
    EXPECT_FALSE(window.Sender->IsSending());
    // Time for a late reply or error to show itself. The dropped post must bring neither thanks
    // nor the offer to save.
    QTest::qWait(50);
    EXPECT_TRUE(f.ui.asked.empty());
}

TEST_F(CrashWindowTest, ResizingKeepsTheMinimumAndMovesTheControlsWithTheirEdges) {
    open(false);
    EXPECT_EQ(window.size(), QSize(508, 418));
    EXPECT_EQ(window.minimumSize(), QSize(500, 360));
    window.resize(608, 518);
    QTest::qWait(10);
    // Made 100 wider and 100 higher, the window stretches the text both ways. Its right edge is 20
    // + 569 = 589, the same as the address field's 131 + 458, which leaves 19 of the 608.
    EXPECT_EQ(window.InfoField->geometry(), QRect(20, 125, 569, 296));
    EXPECT_EQ(window.EMailField->geometry(), QRect(131, 434, 458, 22));
    EXPECT_EQ(window.SendButton->pos(), QPoint(459, 478));
    EXPECT_EQ(window.CheckVersionButton->pos(), QPoint(20, 478));
    EXPECT_EQ(window.SendingWheel->pos(), QPoint(573, 100));
    EXPECT_EQ(window.IntroLabel->width(), 507);
    EXPECT_EQ(window.ErrorCanvas->width(), 608);
    EXPECT_EQ(window.BugIconCanvas->pos(), QPoint(20, 35));
    // Below the minimum in both directions, so the window stops at 500 by 360.
    window.resize(300, 200);
    EXPECT_EQ(window.size(), QSize(500, 360));
}

TEST_F(CrashWindowTest, TabMovesFromTheTextToSendToCheckVersionToTheAddress) {
    open(false);
    // Qt reports a focus widget only for an active window, and the loop below sends its keys to
    // that widget.
    QApplication::setActiveWindow(&window);
    window.InfoField->setFocus();
    const QWidget* expected[] = {window.SendButton, window.CheckVersionButton, window.EMailField};
    for (const QWidget* next : expected) {
        // The first Tab goes to the text area. A QPlainTextEdit takes Tab as a typed character by
        // default, so this step also shows that the window has turned that off.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

TEST_F(CrashWindowTest, CheckNewVersionAsksTheApplicationAndKeepsTheWindowOpen) {
    ScopedEnvironment noWeb("TABLORIA_WEB_SERVER", QString());
    open(true);
    window.CheckVersionButton->click();
    window.CheckVersionButton->click();
    // Two clicks give two messages: the button stays usable and the answer is not held back the
    // second time.
    EXPECT_EQ(messages(), QStringList({"No news address is set.", "No news address is set."}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(quits, 0);
}
