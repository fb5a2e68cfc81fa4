// The key prompt, the value prompt, the path prompt and the progress window, driven with
// QTest key events and read through their state.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/dialogs/WEdit.h"
#include "app/dialogs/WOpenPath.h"
#include "app/dialogs/WPassword.h"
#include "app/dialogs/WProgress.h"
#include "tests/support/TestUiService.h"
#include "tests/support/TestSupport.h"

namespace {

// Both prompts follow one key rule; this drives either through its own widgets.
struct Prompt {
    QDialog* window;
    QLineEdit* field;
    QPushButton* ok;
    std::function<QString()> answer;  // key or value, "<none>" when not accepted
};

Prompt passwordPrompt(WPassword& w) {
    return {&w, w.KeyField, w.OKButton, [&w] { return w.result() == QDialog::Accepted ? w.key : QString("<none>"); }};
}
Prompt valuePrompt(WEdit& w) {
    return {&w, w.ValueField, w.OKButton, [&w] { return w.result ? w.value : QString("<none>"); }};
}

void checkKeyRule(const Prompt& p) {
    p.window->show();
    // OK is enabled at the start, so Return presses it even with an empty field.
    EXPECT_TRUE(p.ok->isEnabled());
    QTest::keyClicks(p.field, "ab");
    QTest::keyClick(p.field, Qt::Key_Backspace);
    QTest::keyClick(p.field, Qt::Key_Backspace);
    EXPECT_FALSE(p.ok->isEnabled());
    QTest::keyClick(p.field, Qt::Key_Return);  // nothing: OK is disabled
    EXPECT_TRUE(p.window->isVisible());
    QTest::keyClicks(p.field, " x ");
    EXPECT_TRUE(p.ok->isEnabled());
    QTest::keyClick(p.field, Qt::Key_Return);
    EXPECT_FALSE(p.window->isVisible());
    EXPECT_EQ(p.answer(), " x ");  // whole, blanks kept
}

}  // namespace

TEST(PromptWindows, ReturnAndEscapeFollowTheOkButton) {
    {
        WPassword w("a.db");
        checkKeyRule(passwordPrompt(w));
    }
    {
        WEdit w("Title", "Prompt");
        checkKeyRule(valuePrompt(w));
    }
}

TEST(PromptWindows, EscapeAndTheCloseBoxGiveNothing) {
    for (int way = 0; way < 2; ++way) {
        WPassword p("a.db");
        WEdit e("Title", "Prompt");
        for (const Prompt& prompt : {passwordPrompt(p), valuePrompt(e)}) {
            prompt.window->show();
            prompt.field->setText("typed");
            if (way == 0) QTest::keyClick(prompt.field, Qt::Key_Escape);
            else prompt.window->close();
            EXPECT_FALSE(prompt.window->isVisible());
            EXPECT_EQ(prompt.answer(), "<none>");
        }
        EXPECT_EQ(p.key, "");
        EXPECT_EQ(e.value, "");
    }
}

TEST(PromptWindows, TheKeyPromptBeepsAtAnEmptyOkAndStaysOpen) {
    WPassword w("a.db");
    w.show();
    QTest::keyClick(w.KeyField, Qt::Key_Return);  // OK is enabled at the start
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.key, "");
    EXPECT_EQ(w.KeyField->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.windowTitle(), "Database Key");
    EXPECT_EQ(w.size(), QSize(484, 134));
}

TEST(PromptWindows, TheValuePromptAcceptsAnEmptyFieldBeforeAnyTyping) {
    WEdit w("Title", "Name:");
    w.show();
    EXPECT_EQ(w.MsgLabel->text(), "Name:");
    QTest::keyClick(w.ValueField, Qt::Key_Return);
    EXPECT_TRUE(w.result);
    EXPECT_EQ(w.value, "");
    // A second press of either button changes nothing.
    w.OKButton->click();
    EXPECT_TRUE(w.result);
    EXPECT_FALSE(w.isVisible());
}

// The path prompt takes a full path of an existing file; for anything else OK says why and
// the window stays open for the path to be corrected.
TEST(PromptWindows, ThePathPromptNamesAFileOrSaysWhyNot) {
    TestUiService ui;
    TestSupport::TempDir dir;
    const QString home = dir.file("home");
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.toLocal8Bit());
    const QString file = dir.file("some db.sqlite");
    QFile(file).open(QIODevice::WriteOnly);
    QFile(home + "/x.db").open(QIODevice::WriteOnly);

    struct Case {
        QString typed;
        QString file;     // what OK hands back; the window closed
        QString message;  // or the error shown over the open window
        QString explanation;
    };
    const Case cases[] = {
        {file, file, "", ""},
        {"~/x.db", home + "/x.db", "", ""},
        {"", "", "", ""},  // nothing typed, nothing to open
        {"relative.db", "", "The path must be a full path.",
         "\"relative.db\" does not start at the top of the file system. Type the whole path, starting with / (or with "
         "~/ for your home folder)."},
        {dir.file("nothing here.db"), "", "There is no file at this path.", dir.file("nothing here.db")},
        {dir.path(), "", "The path names a folder, not a database file.", dir.path()},
        {QString("/a") + QChar(0) + "b", "", "The path must be a full path.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui.asked.clear();
        WOpenPath w;
        w.show();
        w.PathField->setText(c.typed);
        QTest::keyClick(w.PathField, Qt::Key_Return);
        EXPECT_EQ(w.File, c.file);
        const auto shown = ui.askedOf("message");
        EXPECT_EQ(w.isVisible(), !c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
        if (!c.explanation.isEmpty()) {
            EXPECT_EQ(shown[0].detail, c.explanation);
        }
        // Corrected, the same window takes it.
        w.PathField->setText(file);
        w.OKButton->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.File, file);
    }
    qputenv("HOME", oldHome);
    WOpenPath w;
    w.show();
    w.PathField->setText("/tmp/x.db");
    w.CancelButton->click();
    EXPECT_EQ(w.File, "");
    EXPECT_EQ(w.PathLabel->text(), "Path of the database file to open:");
    EXPECT_EQ(w.windowTitle(), "Specify database path to open");
}

// A key typed in the path prompt is never shown: the field shows bullets while it holds one,
// and the refusal shows the path with the key masked.
TEST(PromptWindows, ThePathPromptMasksATypedKeyInItsFieldAndItsMessages) {
    TestUiService ui;
    TestSupport::TempDir dir;
    const QString missing = dir.file("k2.db");
    const struct {
        QString typed;
        QString shown;  // the explanation of the refusal
        bool masked;    // the field shows bullets
    } cases[] = {
        {"file:" + missing + "?key=SEKRIT", missing, true},
        {"FILE:k2.db?mode=ro&KEY=SEKRIT&cache=shared",
         "\"FILE:k2.db?mode=ro&KEY=*****&cache=shared\" does not start at the top of the file system. Type the whole "
         "path, starting with / (or with ~/ for your home folder).",
         true},
        {missing + "?hexkey=5345", missing + "?hexkey=*****", true},
        {missing + "?mode=ro&textkey=SEKRIT", missing + "?mode=ro&textkey=*****", true},
        {missing + "?mode=ro?key=SEKRIT", missing + "?mode=ro?key=*****", true},
        {missing, missing, false},
        {missing + "?mode=ro", missing + "?mode=ro", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui.asked.clear();
        WOpenPath w;
        w.show();
        QTest::keyClicks(w.PathField, c.typed);
        EXPECT_EQ(w.PathField->echoMode() == QLineEdit::Password, c.masked);
        EXPECT_EQ(w.PathField->text(), c.typed) << "the field keeps what was typed";
        QTest::keyClick(w.PathField, Qt::Key_Return);
        const auto shown = ui.askedOf("message");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].detail, c.shown);
        EXPECT_FALSE(shown[0].text.contains("SEKRIT") || shown[0].detail.contains("SEKRIT"));
        // The key taken away, the field shows the path again.
        w.PathField->setText(missing);
        EXPECT_EQ(w.PathField->echoMode(), QLineEdit::Normal);
    }
}

// A name the engine reads as a URI of an existing file, with its key as its one parameter,
// hands back the file's path and that key as the engine reads it ("%HH" decoded, each form of
// the path); one the window cannot open as the engine would is refused with the reason, the
// key shown masked, and the window stays open.
TEST(PromptWindows, ThePathPromptTakesAFileNameWithItsKeyAndSaysWhyItTakesNoOther) {
    TestUiService ui;
    TestSupport::TempDir dir;
    const QString file = dir.file("k.db");
    QFile(file).open(QIODevice::WriteOnly);
    const QString takes = "Open Path takes the full path of a file, or a name that begins with \"file:\" followed by "
                          "that path and, after \"?\", only the file's key: key= (a passphrase) or hexkey= (hex digits).";
    const struct {
        QString typed;
        QString key;   // handed back with the file; empty: refused when why is set
        bool hex = false;
        QString why;   // the refusal's reason, under the name with its key masked
    } cases[] = {
        {"file:" + file + "?key=SEKRIT", "SEKRIT"},
        {"file://" + file + "?key=SE%4BR%C3%8FT", QString::fromUtf8("SEKR\u00cfT")},
        {"file://localhost" + file + "?hexkey=53454b524954", "53454b524954", true},
        {"file:" + file + "#part?key=SEKRIT", ""},   // the engine reads nothing after "#"
        {"file:" + file, ""},
        {"file:" + file + "?mode=ro&key=SEKRIT", "", false,
         "Open Path reads no parameter of such a name but its key, and this one gives \"mode\"."},
        {"file:" + file + "?key=SEKRIT&hexkey=5345", "", false, "it gives more than one key."},
        {"file:" + file + "?key=", "", false, "its key is empty."},
        {"file:" + file + "?key=SEK%FFRIT", "", false,
         "its key= is no text in UTF-8; give the key's bytes as hexkey= instead."},
        {"file:" + file + "?hexkey=53454b52495", "", false,
         "its hexkey= must be an even number of hex digits, at most 80 (the engine reads no more)."},
        {"file:" + file + "?hexkey=SEKRIT", "", false,
         "its hexkey= must be an even number of hex digits, at most 80 (the engine reads no more)."},
        {"file:" + file + "?hexkey=" + QString(64, u'5'), "", false,
         "the engine reads a hexkey= of 64 digits as a passphrase of 32 bytes, where this program reads 64 hex digits "
         "as an SQLCipher file's raw key, so it cannot open the file as the engine would."},
        {"file:" + file + "?textkey=SEKRIT", "", false, CipherKeys::textKeyRefusal()},
        {"file:" + file + "?KEY=SEKRIT", "", false,
         "it holds a key the engine would not read: it reads one only from a parameter named key or hexkey in lower "
         "case, after the path."},
        {"file://elsewhere" + file + "?key=SEKRIT", "", false,
         "the engine takes no host in such a name but \"localhost\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui.asked.clear();
        WOpenPath w;
        w.show();
        w.PathField->setText(c.typed);
        w.OKButton->click();
        const auto shown = ui.askedOf("message");
        if (c.why.isEmpty()) {
            EXPECT_TRUE(shown.empty());
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(w.File, file);
            EXPECT_EQ(w.Key.key, c.key);
            EXPECT_EQ(w.Key.hex, c.hex);
            EXPECT_EQ(w.Key.cipher, "");
            continue;
        }
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.File, "");
        EXPECT_TRUE(w.Key.isEmpty());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "This file: name cannot be opened.");
        EXPECT_EQ(shown[0].detail, "\"" + CipherKeys::maskFileNameKeys(c.typed) + "\": " + c.why + "\n\n" + takes);
        EXPECT_FALSE(shown[0].detail.contains("SEKRIT"));
    }
    // A relative path in such a name is no full path, and another file is no file.
    for (const QString& typed : {QStringLiteral("file:k.db?key=SEKRIT"), "file:" + dir.file("none.db") + "?key=SEKRIT"}) {
        ui.asked.clear();
        WOpenPath w;
        w.show();
        w.PathField->setText(typed);
        w.OKButton->click();
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(ui.askedOf("message").size(), 1u);
        EXPECT_NE(ui.askedOf("message")[0].text, "This file: name cannot be opened.");
        EXPECT_FALSE(ui.askedOf("message")[0].detail.contains("SEKRIT"));
    }
}

TEST(ProgressWindow, MessagesTitleAndHint) {
    WProgress w("Copying database...", false);
    EXPECT_EQ(w.windowTitle(), "Copying database...");
    EXPECT_EQ(w.MsgField->text(), "Copying database...");
    w.SetMessage("Copying data...");
    EXPECT_EQ(w.MsgField->text(), "Copying data...");
    EXPECT_EQ(w.windowTitle(), "Copying database...");
    w.ShowWithin(nullptr);
    EXPECT_TRUE(w.MsgLabel->isVisible());
    EXPECT_EQ(w.MsgLabel->text(), "Press ESC key to cancel current operation.");

    WProgress hidden("Query", true);
    hidden.ShowWithin(nullptr);
    EXPECT_FALSE(hidden.MsgLabel->isVisible());
}

TEST(ProgressWindow, TheCountLineChangesOnceIn500Calls) {
    WProgress w("Export", false);
    for (int i = 1; i <= 1000; ++i) w.SetSecondaryMessage(QString::number(i));
    EXPECT_EQ(w.MsgField2->text(), "501");
    EXPECT_EQ(w.counter(), 1000);
    w.SetSecondaryMessage("1001");
    EXPECT_EQ(w.MsgField2->text(), "1001");
}

TEST(ProgressWindow, TheTimerCopiesTheValueUntilTheMaximum) {
    WProgress w("Work", false);
    EXPECT_FALSE(w.BarTimer->isActive());
    EXPECT_EQ(w.ProgressBar->value(), 0);
    EXPECT_NE(w.ProgressBar->maximum(), 0);  // never the busy animation

    w.SetProgressMaxValue(0);
    EXPECT_TRUE(w.BarTimer->isActive());
    EXPECT_EQ(w.BarTimer->interval(), 800);
    w.BarTimer_Action();
    EXPECT_EQ(w.barValue(), 0);
    EXPECT_FALSE(w.BarTimer->isActive());

    w.SetProgressMaxValue(10);
    w.ProgressValue = 4;
    w.BarTimer_Action();
    EXPECT_EQ(w.barValue(), 4);
    EXPECT_EQ(w.ProgressBar->value(), 4);
    EXPECT_TRUE(w.BarTimer->isActive());
    w.ProgressValue = 10;
    w.BarTimer_Action();
    EXPECT_EQ(w.ProgressBar->value(), 10);
    EXPECT_FALSE(w.BarTimer->isActive());
    w.ProgressValue = 12;  // not shown until a maximum is set again
    EXPECT_EQ(w.barValue(), 10);

    // A maximum beyond int's range is scaled onto the bar.
    w.SetProgressMaxValue(qint64(1) << 40);
    w.ProgressValue = qint64(1) << 39;
    w.BarTimer_Action();
    EXPECT_NEAR(double(w.ProgressBar->value()) / w.ProgressBar->maximum(), 0.5, 1e-6);
}

// A tap of Escape while the work holds the event loop: the press and the release both wait
// in the queue and arrive in the same look, as when the work polls seldom. Each is seen once.
TEST(ProgressWindow, CheckAbortSeesAPressReleasedBeforeItsLook) {
    WProgress w("Work", false);
    w.ShowWithin(nullptr);
    EXPECT_FALSE(w.CheckAbort());
    const struct {
        const char* how;
        std::function<void()> tap;
    } kTaps[] = {
        {"posted press and release",
         [&w] {
             QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
             QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
         }},
        {"a click from a timer", [&w] { QTimer::singleShot(0, &w, [&w] { QTest::keyClick(&w, Qt::Key_Escape); }); }},
        {"a click before the look", [&w] { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const auto& t : kTaps) {
        t.tap();
        EXPECT_TRUE(w.CheckAbort()) << t.how;
        EXPECT_FALSE(w.CheckAbort()) << t.how << ": seen once";
    }
    // The first look counts the presses since the window was made.
    QTest::keyClick(&w, Qt::Key_Escape);
    WProgress fresh("Work", false);
    EXPECT_FALSE(fresh.CheckAbort()) << "a press before the window is not its";
    QTest::keyClick(&fresh, Qt::Key_Escape);
    EXPECT_TRUE(fresh.CheckAbort());
}

TEST(ProgressWindow, CheckAbortSeesEscapeHeldDownAndEscapeDoesNotCloseIt) {
    WProgress w("Work", true);
    w.ShowWithin(nullptr);
    EXPECT_FALSE(w.CheckAbort());
    QTest::keyPress(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.CheckAbort());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.CheckAbort()) << "still held";
    QTest::keyRelease(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.CheckAbort());
    w.close();  // never refused
    EXPECT_FALSE(w.isVisible());
    w.SetMessage("after");
    w.SetSecondaryMessage("1");
}
