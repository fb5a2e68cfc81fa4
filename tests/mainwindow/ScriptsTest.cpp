// The Script menu of a main window: running scripts of the scripts folder in the window's
// engine (output to the log, errors with Lua's lines, Escape and closing stop them), and
// opening the script editor for a new or a stored script under a name that stays inside the
// scripts folder.

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/dialogs/StatementProgress.h"
#include "app/dialogs/WEdit.h"
#include "app/prefs/ScriptFolder.h"
#include "controls/chrome/FooterCanvas.h"
#include "platform/menus/MenuBar.h"
#include "platform/lua/LuaScript.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/TestUiService.h"

namespace {

class Scripts : public ::testing::Test {
protected:
    void SetUp() override { mWindow = mFixture.showInMemory(); }

    // Stores a script as the given bytes and lists it in the Script menu.
    void store(const QString& name, const QByteArray& bytes) {
        QFile file(mFixture.home.scripts() + u'/' + name + QStringLiteral(".lua"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        mFixture.app.BuildScriptsMenu();
    }
    // The index of the Script menu's entry of that name.
    qint64 entry(const QString& name, const char* family = "ScriptItem") {
        qint64 index = -1;
        mWindow->menuBarModel()->forEachDescendant([&](MenuItem& m) {
            if (m.name() == QLatin1String(family) && m.caption() == CaptionOf(name)) index = m.index();
            return index < 0;
        });
        return index;
    }
    bool run(const QString& name) { return mWindow->ScriptItem_Action(entry(name)); }
    QList<TestUiService::Question> errors() const {
        QList<TestUiService::Question> out;
        for (const auto& q : mFixture.ui.askedOf("message")) out << q;
        return out;
    }
    // The last log line's text after its date and time.
    QString lastLogged() const {
        const QStringList lines = MainWindowFixture::logText(mWindow).split(u'\n', Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last().mid(20);
    }
    // Answers the next New Script prompt with name.
    void answerName(const QString& name) { mFixture.answerPrompt(name); }

    MainWindowFixture mFixture;
    WDatabase* mWindow = nullptr;
};

QStringList filesBelow(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
}

}  // namespace

TEST_F(Scripts, WhatAScriptPrintsGoesToTheLogOneLinePerPrint) {
    store("hi", "print(\"hi\")\nprint('caf\xc3\xa9', 2)");
    EXPECT_TRUE(run("hi"));
    const QStringList lines = MainWindowFixture::logText(mWindow).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(" hi"));
    EXPECT_EQ(lastLogged(), QString::fromUtf8("caf\xc3\xa9\t2"));
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(Scripts, APrintOfTwoThousandCharactersLogsTheFirst1024AndDots) {
    store("long", "print(string.rep('x', 2000))");
    EXPECT_TRUE(run("long"));
    EXPECT_EQ(lastLogged(), QString(1024, u'x') + "...");
}

TEST_F(Scripts, ASyntaxErrorNamesTheLineOfTheFileWhateverItsLineEnds) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"crlf", "x = 1\r\ny = 2\r\nz z\r\n"},
        {"cr", "x = 1\ry = 2\rz z\r"},
        {"lf", "x = 1\ny = 2\nz z\n"},
    };
    for (const auto& c : cases) {
        store(c.name, c.bytes);
        mFixture.ui.asked.clear();
        EXPECT_TRUE(run(c.name));
        const auto boxes = errors();
        ASSERT_EQ(boxes.size(), 1) << c.name;
        EXPECT_EQ(boxes[0].text, QStringLiteral("An error occurred while executing script ") + c.name);
        EXPECT_TRUE(boxes[0].detail.startsWith(QString::fromLatin1(c.name) + ":3:")) << boxes[0].detail.toStdString();
    }
}

TEST_F(Scripts, AnEmptyOrMissingScriptOnlyBeeps) {
    store("empty", "");
    EXPECT_TRUE(run("empty"));
    EXPECT_EQ(mFixture.beeps, 1);
    QFile::remove(mFixture.home.scripts() + "/empty.lua");  // still listed in the menu
    EXPECT_TRUE(run("empty"));
    EXPECT_EQ(mFixture.beeps, 2);
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(Scripts, AScriptThatLinksOutOfTheFolderIsRefusedWithABox) {
    const QString outside = mFixture.home.root() + QStringLiteral("/outside.lua");
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("print('from outside')");
    file.close();
    ASSERT_TRUE(QFile::link(outside, mFixture.home.scripts() + QStringLiteral("/linked.lua")));
    mFixture.app.BuildScriptsMenu();
    ASSERT_GE(entry("linked"), 0) << "listed, so the user sees it refused";
    EXPECT_TRUE(run("linked"));
    const auto boxes = errors();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "The script linked cannot be run.");
    EXPECT_NE(lastLogged(), "from outside");
    EXPECT_EQ(mFixture.beeps, 0);
}

TEST_F(Scripts, EscapeStopsAnEndlessScriptWithAnErrorBox) {
    store("endless", "while true do end");
    QCoreApplication::postEvent(mWindow, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(mWindow, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(run("endless"));
    const auto boxes = errors();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].detail, "Stopped: Escape was pressed.");
    // The engine is free for the next script.
    store("after", "print('after')");
    EXPECT_TRUE(run("after"));
    EXPECT_EQ(lastLogged(), "after");
}

// A close of the window while its script runs asks what a close during a long statement asks;
// Escape on the question is the question's (Keep Open) and stops nothing.
TEST_F(Scripts, ClosingTheWindowAsksThenStopsItsScriptOrClosesAfterIt) {
    const struct {
        const char* name;
        int answer;  // StatementProgress::closeAnswers()
        bool ran;    // the script ran to its end
        bool closed;
    } cases[] = {
        {"Stop and Close", 0, false, true},
        {"Close When Done", 1, true, true},
        {"Keep Open", 2, true, false},
    };
    store("long", "for i = 1, 20000000 do end print('done')");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mWindow = mFixture.showInMemory();
        QPointer<WDatabase> window = mWindow;
        mFixture.ui.asked.clear();
        mFixture.ui.buttonAnswers.push_back(c.answer);
        mFixture.ui.whileAsked = [](const QString& kind, QWidget* parent) {
            if (kind == QLatin1String("message") && parent) QTest::keyClick(parent, Qt::Key_Escape);
        };
        QTimer::singleShot(0, mWindow, [window] { window->close(); });
        EXPECT_TRUE(run("long"));
        mFixture.ui.whileAsked = nullptr;
        const auto boxes = errors();  // the close's question, and no error box
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, StatementProgress::closeQuestion());
        ASSERT_TRUE(window) << "not deleted under the running script";
        EXPECT_EQ(lastLogged() == QLatin1String("done"), c.ran);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!window || !window->isVisible(), c.closed);
    }
}

TEST_F(Scripts, EachWindowRunsScriptsInAnEngineOfItsOwn) {
    store("count", "n = (n or 0) + 1 print(n)");
    EXPECT_TRUE(run("count"));
    EXPECT_TRUE(run("count"));
    EXPECT_EQ(lastLogged(), "2");
    mWindow = mFixture.showInMemory();
    EXPECT_TRUE(run("count"));
    EXPECT_EQ(lastLogged(), "1");
}

TEST_F(Scripts, HostileScriptNamesAreRefusedAndWriteNothing) {
    QStringList opened;
    MainWindowHooks::instance().OpenScriptEditor = [&](WDatabase&, const QString& name, const QString&) {
        opened << name;
        ScriptFolder::Write(name, "print('saved')");  // as the editor's Save would
    };
    const QStringList before = filesBelow(mFixture.home.root());
    const QString outside = mFixture.home.root() + "/evil";
    const QStringList names = {"", "../evil", "../../evil", outside, "sub/evil", ".hidden", "..", "a\\b",
                               QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "x..y"};
    for (const QString& name : names) {
        mFixture.ui.asked.clear();
        answerName(name);
        EXPECT_TRUE(mWindow->ScriptNew_Action());
        const auto boxes = errors();
        ASSERT_EQ(boxes.size(), 1) << name.toStdString();
        EXPECT_EQ(boxes[0].text, "Invalid script name.");
        EXPECT_FALSE(ScriptFolder::Write(name, "x")) << name.toStdString();
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(filesBelow(mFixture.home.root()), before);
}

TEST_F(Scripts, NewScriptOpensTheEditorAndReplacingDeletesNothing) {
    QList<QPair<QString, QString>> opened;
    MainWindowHooks::instance().OpenScriptEditor = [&](WDatabase& window, const QString& name, const QString& text) {
        EXPECT_EQ(&window, mWindow);
        opened.append({name, text});
    };
    QString title, prompt;
    mFixture.ui.dialogAnswers.push_back([&](QDialog* d) {
        if (auto* edit = dynamic_cast<WEdit*>(d)) {
            title = edit->windowTitle();
            prompt = edit->MsgLabel->text();
        }
        return 0;
    });
    EXPECT_TRUE(mWindow->ScriptNew_Action());
    EXPECT_EQ(title, "New Lua Script");
    EXPECT_EQ(prompt, "Please enter a script name");
    answerName("fresh");
    EXPECT_TRUE(mWindow->ScriptNew_Action());
    EXPECT_EQ(opened, (QList<QPair<QString, QString>>{{"fresh", ""}}));
    EXPECT_FALSE(QFile::exists(mFixture.home.scripts() + "/fresh.lua")) << "written only when the editor saves";

    store("kept", "print('old')");
    for (int answer : {1, 0}) {  // No, then Yes
        opened.clear();
        mFixture.ui.asked.clear();
        answerName("kept");
        mFixture.ui.buttonAnswers.push_back(answer);
        EXPECT_TRUE(mWindow->ScriptNew_Action());
        const auto boxes = errors();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, "Script already exists");
        EXPECT_EQ(boxes[0].detail, "Script kept already exists. Would you like to replace it?");
        EXPECT_EQ(opened.size(), answer == 0 ? 1 : 0);
        EXPECT_EQ(ScriptFolder::Load("kept"), "print('old')") << "the old script stays until the editor saves";
    }
}

TEST_F(Scripts, EditScriptOpensTheStoredTextAndWithoutAnEditorNamesItsHook) {
    store("stored", "print('stored')\r\n");
    const qint64 index = entry("stored", "ScriptEditItem");
    ASSERT_GE(index, 0);
    EXPECT_TRUE(ThrowsUnsetHook([&] { mWindow->ScriptEditItem_Action(index); }, "OpenScriptEditor"));
    QString text;
    MainWindowHooks::instance().OpenScriptEditor = [&](WDatabase&, const QString&, const QString& t) { text = t; };
    EXPECT_TRUE(mWindow->ScriptEditItem_Action(index));
    EXPECT_EQ(text, "print('stored')\r\n");
}

// Regression: a script file was read whole into the editor whatever its size; a document
// costs many times its text. Past the editor's paste limits it is not opened, and a message
// says which and why; a file larger than the byte limit is not even read.
TEST_F(Scripts, EditScriptPastTheEditorsLimitsIsNotOpened) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"many lines", QByteArray("print(1)\n").repeated(100001), "It holds more than 100,000 lines."},
        {"many bytes", QByteArray(33 * 1024 * 1024, '-'), "It is larger than 32 MiB."},
    };
    int opened = 0;
    MainWindowHooks::instance().OpenScriptEditor = [&](WDatabase&, const QString&, const QString&) { ++opened; };
    for (const auto& c : cases) {
        mFixture.ui.asked.clear();
        store(QString::fromLatin1(c.name), c.bytes);
        EXPECT_TRUE(mWindow->ScriptEditItem_Action(entry(QString::fromLatin1(c.name), "ScriptEditItem"))) << c.name;
        EXPECT_EQ(opened, 0) << c.name;
        const auto said = errors();
        ASSERT_EQ(said.size(), 1) << c.name;
        EXPECT_EQ(said[0].text, QStringLiteral("The script \u201C%1\u201D was not opened.").arg(QLatin1String(c.name)));
        EXPECT_EQ(said[0].detail, QLatin1String(c.why)) << c.name;
    }
}

// Regression: a script of 600,000 tabs in 60,000 lines was not opened in the editor ("It
// holds more than 500,000 tabs."): the bound on tab items was asked of every tab, although
// the script editor keeps a line's tabs in its runs. It opens whole; one line of 500,001
// tabs, which a field holds as tab items, is still refused.
TEST_F(Scripts, EditScriptOfManyTabsInLinesOpens) {
    const QByteArray lines = QByteArray("\t\t\t\t\t\t\t\t\t\tprint(1)\n").repeated(60000);
    QStringList opened;
    MainWindowHooks::instance().OpenScriptEditor = [&](WDatabase&, const QString&, const QString& t) { opened << t; };
    store("tabbed", lines);
    EXPECT_TRUE(mWindow->ScriptEditItem_Action(entry("tabbed", "ScriptEditItem")));
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(opened, QStringList{QString::fromLatin1(lines)});
    store("one line", QByteArray(500001, '\t'));
    EXPECT_TRUE(mWindow->ScriptEditItem_Action(entry("one line", "ScriptEditItem")));
    EXPECT_EQ(opened.size(), 1);
    const auto said = errors();
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].detail, QStringLiteral("It holds more than 500,000 tabs."));
}
