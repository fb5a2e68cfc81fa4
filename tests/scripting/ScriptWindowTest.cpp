// The script editor on real Lua and a real scripts folder: the new-script header, output
// of a run, an error that replaces the output and names its line, saving, and the
// window's own engine bound to its database.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/dialogs/StatementProgress.h"
#include "app/dialogs/WProgress.h"
#include "app/prefs/ScriptFolder.h"
#include "editors/LuaScriptField.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"
#include "tests/support/TestUiService.h"
#include "platform/db/SQLite3Database.h"
#include "platform/lua/LuaScript.h"
#include "scripting/ScriptUtils.h"
#include "scripting/WScript.h"
#include "tests/support/PrefTestSupport.h"
#include "tests/support/WorkClock.h"

namespace {

struct ScriptWindow : ::testing::Test {
    FreshHome home;
    SQLite3Database db;
    TestUiService ui;
    int beeps = 0;

    void SetUp() override {
        ASSERT_TRUE(Pref::Init());
        ASSERT_FALSE(ScriptFolder::Path().isEmpty());
        ASSERT_TRUE(db.Connect());
    }
    std::unique_ptr<WScript> open(const QString& name, const QString& text) {
        auto w = std::make_unique<WScript>(&db, name, text);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Beep = [this] { ++beeps; };
        return w;
    }
};

TEST_F(ScriptWindow, ANewScriptShowsTheHeader) {
    auto w = open("Mine", "");
    EXPECT_EQ(w->windowTitle(), "Mine");
    EXPECT_TRUE(w->scriptText().startsWith("-- Mine.lua\n-- Created with Tabloria ")) << w->scriptText().toStdString();
    EXPECT_TRUE(w->scriptText().endsWith("\n\n"));
}

TEST_F(ScriptWindow, PrintsGoToTheLogAndAFailureLeavesOnlyTheErrorWithItsLine) {
    auto w = open("run", "Database:SQLExecute('CREATE TABLE t(a)')\nprint('a')\nprint(Database:TableExists('t'))");
    w->RunButton_Action();
    EXPECT_EQ(w->logText(), "a\ntrue\n") << "each print on a line of its own";
    w->RunButton_Action();
    EXPECT_EQ(w->logText(), "a\ntrue\n") << "the log is emptied before each run";
    w->RunLua("print('before')\nlocal x = 1\nerror('broken')\n");
    EXPECT_EQ(w->logText(), "-- LUA ERROR --\n[string \"run\"]:3: broken");
    // The failing line is marked in the script field (it has three lines too) until the next run.
    const auto marked = [&w](FTInt line) {
        return w->ScriptField->getDoc()->getParagraph(line)->getBackgroundColor() == w->ScriptField->Error;
    };
    EXPECT_TRUE(w->ScriptField->ShowLineNumbers);
    EXPECT_TRUE(marked(2));
    EXPECT_FALSE(marked(1));
    EXPECT_EQ(WScript::ErrorLine("[string \"run\"]:3: broken", WScript::ChunkName("run")), 3);
    EXPECT_EQ(WScript::ErrorLine("[string \"other\"]:3: broken", WScript::ChunkName("run")), 0);
    EXPECT_EQ(beeps, 1);
    w->RunButton_Action();
    EXPECT_FALSE(marked(2)) << "a new run clears the mark";
}

TEST_F(ScriptWindow, SaveWritesTheTextAndRaisesSaved) {
    auto w = open("saved", "print(1)\r\nprint(2)");
    int saved = 0;
    w->Saved = [&] { ++saved; };
    w->SaveButton_Action();
    w->SaveButton_Action();
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(ScriptFolder::Load("saved"), "print(1)\nprint(2)");
}

TEST_F(ScriptWindow, AFailedSaveKeepsTheOldScriptAndSaysSo) {
    ASSERT_TRUE(ScriptFolder::Write("../x", "") == false);
    auto w = open("../x", "print(1)");
    int saved = 0;
    w->Saved = [&] { ++saved; };
    w->SaveButton_Action();
    EXPECT_EQ(saved, 0);
    ASSERT_FALSE(ui.asked.empty());
    EXPECT_EQ(ui.asked.back().text, "Error saving script");
    EXPECT_FALSE(QFile::exists(QDir(ScriptFolder::Path()).filePath("../x.lua")));
}

}  // namespace

TEST_F(ScriptWindow, ClosingTheWindowStopsARunningScriptAndRunIsNotEnteredTwice) {
    auto w = open("loop", "while true do end");
    w->show();
    bool closedDuringRun = false;
    ui.buttonAnswers.push_back(0);  // the close question: Stop and Close
    QTimer::singleShot(100, w.get(), [&] {
        w->RunButton_Action();  // refused: a script runs
        closedDuringRun = !w->close();
    });
    w->RunButton_Action();
    EXPECT_TRUE(closedDuringRun) << "the close waits for the script to stop";
    EXPECT_EQ(beeps, 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
}

TEST(ScriptUtils, KeywordsAreReadOnceLowerCasedWithoutCommentsOrEmptyLines) {
    EXPECT_EQ(ScriptUtils::ParseKeywords("// note\nAnd\n\nwhile\r\n//x\nEnd"), QStringList({"and", "while", "end"}));
    const QStringList words = ScriptUtils::ReservedKeywordsArray();
    EXPECT_TRUE(words.contains("function"));
    EXPECT_TRUE(words.contains("luadatabase"));
    EXPECT_FALSE(words.contains(""));
}

// A script window's own Lua work shows its progress as its statements do: "Running the
// script..." over the window once the run has lasted the delay, until it ends; Run is off
// meanwhile.
TEST_F(ScriptWindow, LongLuaWorkShowsItsProgressAndRunIsOffWhileItRuns) {
    auto w = open("loop", "local s = 0\nfor i = 1, 3000000 do s = s + i end\nprint('done')");
    w->show();
    WorkClock work;
    ScopedClock use(work);
    QList<bool> shown;  // at each turn of the event loop during the run
    int runOff = 0;
    const auto progress = [&w]() -> WProgress* {
        for (WProgress* p : w->findChildren<WProgress*>())
            if (p->isVisible()) return p;
        return nullptr;
    };
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        runOff += !w->RunButton->isEnabled();
        const WProgress* p = progress();
        shown << (p && p->MsgField->text() == QStringLiteral("Running the script..."));
    });
    turn.start(0);
    w->RunButton_Action();
    turn.stop();
    EXPECT_EQ(w->logText(), "done\n");
    ASSERT_GT(shown.size(), 10) << "the Lua work let events through";
    const qsizetype first = shown.indexOf(true);
    ASSERT_GE(first, 0) << "the progress showed";
    // The delay is two or three of the engine's polls.
    EXPECT_LE(first, StatementProgress::kDelayMilliseconds / LuaScript::kPollMilliseconds + 1);
    EXPECT_FALSE(shown.mid(first).contains(false)) << "from then on until the run ends";
    EXPECT_EQ(runOff, shown.size());
    EXPECT_EQ(progress(), nullptr) << "the progress goes with the run";
    EXPECT_TRUE(w->RunButton->isEnabled());
}
