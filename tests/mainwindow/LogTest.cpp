// The window's log and its feeds (the trace of its connection, AddLog), keys masked on the
// way in; the status line; the statement runner of the panels.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include "controls/chrome/FooterCanvas.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraphProxy.h"
#include "editors/CodeEditField.h"
#include "formattedtext/FormattedText.h"
#include "mainwindow/LogMasking.h"
#include "mainwindow/pages/LogPage.h"
#include "platform/Text.h"
#include "tests/support/MainWindowTestSupport.h"

TEST(MainWindowLogEntries, AnEntryIsTheTimeAndTheTextCutAt1024Characters) {
    const QDateTime now(QDate(2024, 3, 9), QTime(7, 5, 1));
    const QString x1024(1024, u'x');
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");  // one character, two UTF-16 units
    const struct {
        QString text;
        QString entry;
    } cases[] = {
        {"SELECT 1;", "2024-03-09 07:05:01 SELECT 1;\n"},
        {"PING;", ""},
        {"ping;", ""},
        {"PING; ", "2024-03-09 07:05:01 PING; \n"},
        {x1024, "2024-03-09 07:05:01 " + x1024 + "\n"},
        {x1024 + "y", "2024-03-09 07:05:01 " + x1024 + "...\n"},
        {emoji.repeated(1025), "2024-03-09 07:05:01 " + emoji.repeated(1024) + "...\n"},
        {"PRAGMA key='x';", "2024-03-09 07:05:01 PRAGMA key='*****';\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(LogPage::EntryText(c.text, now), c.entry) << c.text.left(40).toStdString();
}

TEST(MainWindowLogEntries, KeysAreMaskedInEveryFormOfTheirStatements) {
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"PRAGMA key='x';", "PRAGMA key='*****';"},
        {"pragma KEY = \"secret\"", "pragma KEY = '*****'"},
        {"PRAGMA main.hexkey=\"x'00ff'\"; SELECT 1;", "PRAGMA main.hexkey='*****'; SELECT 1;"},
        {"PRAGMA rekey('new one')", "PRAGMA rekey('*****')"},
        {"PRAGMA hexrekey = x'0011'", "PRAGMA hexrekey = '*****'"},
        {"PRAGMA key = bare_word", "PRAGMA key = '*****'"},
        {"PRAGMA key='unclosed", "PRAGMA key='*****'"},
        {"ATTACH DATABASE 'f.db' AS other KEY 'pw';", "ATTACH DATABASE 'f.db' AS other KEY '*****';"},
        {"attach 'f' as o key 'a' || 'b'; PRAGMA key='c'", "attach 'f' as o key '*****'; PRAGMA key='*****'"},
        {"SELECT 'PRAGMA key=1' AS key", "SELECT 'PRAGMA key=1' AS key"},
        {"PRAGMA cipher_compatibility = 3", "PRAGMA cipher_compatibility = 3"},
        {"PRAGMA key", "PRAGMA key"},
        {"-- PRAGMA key='x'\nSELECT 1", "-- PRAGMA key='x'\nSELECT 1"},
        {"ATTACH 'f.db' AS k", "ATTACH 'f.db' AS k"},
        {"PRAGMA textkey='x';", "PRAGMA textkey='*****';"},
        {"PRAGMA main.textrekey = 'x'", "PRAGMA main.textrekey = '*****'"},
        // A key in a URI file name, in every parameter the engine reads one from.
        {"ATTACH 'file:/path/exp.db?key=KEYMARK' AS u;", "ATTACH 'file:/path/exp.db?key=*****' AS u;"},
        {"attach database \"file:e.db?mode=ro&hexkey=00ff&cache=shared\" as u",
         "attach database \"file:e.db?mode=ro&hexkey=*****\" as u"},
        {"ATTACH [file:e.db?textkey=s] AS u KEY 'k'", "ATTACH [file:e.db?textkey=*****] AS u KEY '*****'"},
        {"ATTACH 'file:e.db?%6Bey=s' AS u", "ATTACH 'file:e.db?%6Bey=*****' AS u"},
        {"ATTACH 'file:e.db?key=it''s' AS u", "ATTACH 'file:e.db?key=*****' AS u"},
        {"ATTACH 'file:e.db?key=unclosed", "ATTACH 'file:e.db?key=*****"},
        {"VACUUM INTO 'file:copy.db?key=s';", "VACUUM INTO 'file:copy.db?key=*****';"},
        {"vacuum main into 'file:copy.db?textkey=s'; SELECT 1", "vacuum main into 'file:copy.db?textkey=*****'; SELECT 1"},
        // A name built from parts, from its "?" on.
        {"ATTACH 'file:e.db?' || 'key=s' AS u", "ATTACH 'file:e.db?*****' || '*****' AS u"},
        {"VACUUM INTO 'file:e.db?' || char(107) || 'ey=s'", "VACUUM INTO 'file:e.db?*****' || *****(*****) || '*****'"},
        // ... or making its "?" itself: from the first part that is no plain literal on.
        {"ATTACH 'file:/a/c.db' || char(63) || 'key=SEKRIT' AS c", "ATTACH 'file:/a/c.db' || *****(*****) || '*****' AS c"},
        {"ATTACH printf('file:/a/c.db%ckey=%s', 63, 'SEKRIT') AS c", "ATTACH *****('*****', *****, '*****') AS c"},
        {"ATTACH 'file:' || '/a/c.db' || '?key=SEKRIT' AS c", "ATTACH 'file:' || '/a/c.db' || '?*****' AS c"},
        {"VACUUM INTO ('file:c.db' || char(63, 107, 101, 121, 61, 83))",
         "VACUUM INTO ('file:c.db' || *****(*****, *****, *****, *****, *****, *****))"},
        // The pragma's name as the engine reads it: a word, a quoted name or a string literal.
        {"PRAGMA q.'key' = 'SEKRIT'", "PRAGMA q.'key' = '*****'"},
        {"PRAGMA 'main'.'HEXKEY'('00ff'); SELECT 1", "PRAGMA 'main'.'HEXKEY'('*****'); SELECT 1"},
        {"PRAGMA [key] = 'SEKRIT'", "PRAGMA [key] = '*****'"},
        {"PRAGMA `rekey`='SEKRIT'", "PRAGMA `rekey`='*****'"},
        {"PRAGMA \"textkey\" = SEKRIT", "PRAGMA \"textkey\" = '*****'"},
        // A key statement among others, after literals, comments and names that hold ";".
        {"SELECT 1; /* ; */ INSERT INTO t VALUES ('a;b', \"c;\"); -- x;\nPRAGMA key = 'x'; SELECT 'vacuum'",
         "SELECT 1; /* ; */ INSERT INTO t VALUES ('a;b', \"c;\"); -- x;\nPRAGMA key = '*****'; SELECT 'vacuum'"},
        {"SELECT 'pragma'; ATTACH 'f.db' AS k KEY 'pw'; ATTACH 'file:g.db?key=s' AS g",
         "SELECT 'pragma'; ATTACH 'f.db' AS k KEY '*****'; ATTACH 'file:g.db?key=*****' AS g"},
        // No key.
        {"ATTACH 'file:e.db?mode=ro' AS u", "ATTACH 'file:e.db?mode=ro' AS u"},
        {"ATTACH 'file:e.db#key=s' AS u", "ATTACH 'file:e.db#key=s' AS u"},
        {"SELECT 'file:e.db?key=s'", "SELECT 'file:e.db?key=s'"},
        {"VACUUM", "VACUUM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogMasking::maskKeys(QString::fromUtf8(c.text)), QString::fromUtf8(c.masked)) << c.text;
}

// Where the engine found more statements bringing a key than the text shows, each statement
// in which the text shows none has its literals masked whole.
TEST(MainWindowLogEntries, StatementsTheEngineFoundKeyedHaveTheirLiteralsMaskedWhenTheTextShowsNoKey) {
    const struct {
        const char* text;
        int keyed;
        const char* masked;
    } cases[] = {
        {"SELECT 'abc', 12, x'00ff', name", 1, "SELECT '*****', *****, x'*****', name"},
        {"SELECT 'abc', 12", 0, "SELECT 'abc', 12"},
        {"PRAGMA key='a'; SELECT 'b'", 1, "PRAGMA key='*****'; SELECT 'b'"},
        {"PRAGMA key='a'; SELECT 'b'", 2, "PRAGMA key='*****'; SELECT '*****'"},
        {"SELECT 'b'; INSERT INTO t VALUES (7, \"c\")", 1, "SELECT '*****'; INSERT INTO t VALUES (*****, \"c\")"},
        {"ATTACH 'file:c.db' || char(63) || 'key=S' AS c", 1, "ATTACH 'file:c.db' || *****(*****) || '*****' AS c"},
        {";;", 3, ";;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogMasking::maskKeys(QString::fromUtf8(c.text), c.keyed).toStdString(), c.masked) << c.text;
}

TEST(MainWindowLog, StatementsRunOnTheConnectionAreLoggedUnlessTheTraceIsPaused) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    w->db->SQLExecute("CREATE TABLE traced(a);");
    EXPECT_TRUE(MainWindowFixture::logText(w).contains(" CREATE TABLE traced(a);"));

    w->DisableTrace();
    w->DisableTrace();
    w->db->SQLExecute("CREATE TABLE hidden(a);");
    w->AddLog("written while paused");
    w->EnableTrace();  // one resume after any number of pauses
    w->db->SQLExecute("CREATE TABLE again(a);");
    w->mDisableTrace = true;  // code that logs its statement itself
    w->db->SQLExecute("CREATE TABLE quiet(a);");
    w->mDisableTrace = false;

    const QString log = MainWindowFixture::logText(w);
    EXPECT_FALSE(log.contains("hidden"));
    EXPECT_TRUE(log.contains(" written while paused"));
    EXPECT_TRUE(log.contains(" CREATE TABLE again(a);"));
    EXPECT_FALSE(log.contains("quiet"));
    const QRegularExpression line(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    for (const QString& entry : log.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.match(entry).hasMatch()) << entry.toStdString();
}

TEST(MainWindowLog, TheLogFieldShowsItsEntries) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    w->DoPanelLog();
    auto inked = [w] {
        const QImage image = w->LogField()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    const int before = inked();
    for (int i = 0; i < 5; ++i) w->AddLog(QStringLiteral("entry number %1 of the log").arg(i));
    EXPECT_GT(inked(), before + 100);
}

// Every statement the program runs is an entry: one more on a long log places only its
// own lines on the field's page, as on a short log.
TEST(MainWindowLog, AnEntryCostsTheSameOnALongLogAsOnAShortOne) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    w->DoPanelLog();
    const auto doc = w->LogField()->getDoc();
    const auto placedBy = [&](const QString& entry) {
        const FTInt before = doc->placedProxyCount;
        w->AddLog(entry);
        return doc->placedProxyCount - before;
    };
    for (int i = 0; i < 20; ++i) w->AddLog(QStringLiteral("SELECT %1;").arg(i));
    const FTInt shortLog = placedBy(QStringLiteral("SELECT 'on a short log';"));
    for (int i = 0; i < 2000; ++i) w->AddLog(QStringLiteral("SELECT %1;").arg(i));
    ASSERT_GE(doc->getParagraphCount(), 2000);
    const FTInt longLog = placedBy(QStringLiteral("SELECT 'on a long log';"));
    EXPECT_LE(longLog, FTPage::kBlockSize + 2);
    EXPECT_LE(longLog, shortLog + FTPage::kBlockSize);
    EXPECT_TRUE(MainWindowFixture::logText(w).trimmed().endsWith(QStringLiteral(" SELECT 'on a long log';")));
}

// Past its bound (lines, or bytes of text) the log keeps its newest entries under one
// line at the top that says earlier ones were dropped; an entry of several lines goes whole.
TEST(MainWindowLog, ALogPastItsBoundKeepsTheNewestEntriesAndSaysEarlierOnesWereDropped) {
    const struct {
        const char* what;
        qsizetype entries;
        QString filler;  // after each entry's number
    } cases[] = {
        {"by lines", LogPage::kMaxLines / 2 + 7, QStringLiteral(";\nSELECT 2;")},
        {"by bytes", LogPage::kMaxTextBytes / 2000 + 7, QString(1000, u'x')},
    };
    for (const auto& c : cases) {
        MainWindowFixture f;
        WDatabase* w = f.showInMemory();
        w->DoPanelSQL();  // written behind another page, laid out when the log is entered
        for (qsizetype i = 0; i < c.entries; ++i) w->AddLog(QStringLiteral("SELECT %1").arg(i) + c.filler);
        w->DoPanelLog();
        const QStringList lines = MainWindowFixture::logText(w).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << c.what;
        EXPECT_EQ(lines.first(), "Earlier entries were dropped.") << c.what;
        EXPECT_EQ(lines.filter("Earlier entries").size(), 1) << c.what;
        // The numbers of the entries kept: the newest ones, in order, each entry whole.
        const QRegularExpression number(QStringLiteral("^\\S+ \\S+ SELECT (\\d+)"));
        std::vector<qint64> kept;
        for (const QString& line : lines)
            if (const auto m = number.match(line); m.hasMatch()) kept.push_back(m.captured(1).toLongLong());
        ASSERT_FALSE(kept.empty()) << c.what;
        EXPECT_LE(qint64(lines.size()), LogPage::kMaxLines + 1) << c.what;
        EXPECT_GE(qsizetype(kept.size()), c.entries / 2) << c.what;
        for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], kept.front() + qint64(i)) << c.what;
        EXPECT_EQ(kept.back(), c.entries - 1) << c.what << ": the newest is last";
        EXPECT_EQ(lines.size(), qsizetype(1 + kept.size() * (c.filler.contains(u'\n') ? 2 : 1))) << c.what;
    }
}

// Entries written while another page is shown go into the text at once and are laid out
// when the Log page is entered.
TEST(MainWindowLog, EntriesWrittenBehindAnotherPageAreLaidOutWhenTheLogIsEntered) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    w->DoPanelSQL();
    const auto doc = w->LogField()->getDoc();
    const FTInt composed = doc->composedParagraphCount;
    for (int i = 0; i < 50; ++i) w->AddLog(QStringLiteral("SELECT %1;").arg(i));
    EXPECT_EQ(doc->composedParagraphCount, composed) << "nothing laid out behind the SQL page";
    EXPECT_TRUE(MainWindowFixture::logText(w).contains(QStringLiteral(" SELECT 49;\n")));
    w->DoPanelLog();
    EXPECT_GE(doc->composedParagraphCount, composed + 50);
    EXPECT_FALSE(doc->hasDirtyParagraphs());
    const auto page = doc->getPage(0);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->getParagraphCount(), doc->getParagraphCount());
    // The last entry stands below the one before it.
    const FTInt last = doc->getParagraphCount() - 2;
    EXPECT_GT(page->getParagraph(last)->getYPosition(), page->getParagraph(last - 1)->getYPosition());
}

// A click into the middle of the log moves its caret, not where entries go.
TEST(MainWindowLog, AnEntryWrittenAfterAClickIntoTheMiddleStandsLast) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    w->DoPanelLog();
    for (int i = 0; i < 4; ++i) w->AddLog(QStringLiteral("entry %1").arg(i));
    FormattedText* field = w->LogField();
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
    const auto doc = field->getDoc();
    ASSERT_EQ(doc->getInsertionPoint()->getOffset()->paragraph, 0) << "the click put the caret in the first entry";
    w->AddLog("written after the click");
    const QStringList lines = MainWindowFixture::logText(w).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines.last().endsWith(" written after the click")) << lines.last().toStdString();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(lines[lines.size() - 5 + i].endsWith(QStringLiteral(" entry %1").arg(i)));
    EXPECT_EQ(doc->getInsertionPoint()->getOffset()->paragraph, 0) << "the caret stays where the user put it";
}

// A selection in the log (Ctrl+A, or one line) is the user's: entries that arrive while it
// is held go at the end, replace nothing, and the same text stays selected. Past the
// bound, a selection of the oldest entries goes with them.
TEST(MainWindowLog, EntriesArrivingWhileTextIsSelectedGoLastAndKeepTheSelection) {
    const struct {
        const char* what;
        int selectedLine;  // -1: Ctrl+A
        int arriving;      // entries written while the selection is held
        bool behind;       // written while the SQL page is shown
    } cases[] = {
        {"Ctrl+A", -1, 3, false},
        {"one line", 1, 1, false},
        {"Ctrl+A, behind the SQL page", -1, 3, true},
        {"Ctrl+A past the bound, behind the SQL page", -1, int(LogPage::kMaxLines), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowFixture f;
        WDatabase* w = f.showInMemory();
        w->DoPanelLog();
        for (int i = 10; i < 14; ++i) w->AddLog(QStringLiteral("entry %1").arg(i));
        FormattedText* field = w->LogField();
        const auto doc = field->getDoc();
        const QStringList before = MainWindowFixture::logText(w).split(u'\n', Qt::SkipEmptyParts);
        const FTInt first = doc->getParagraphCount() - 1 - before.size();  // the first entry's paragraph
        field->setFocus();
        if (c.selectedLine < 0) QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        else doc->setSelectionRange(first + c.selectedLine, 0, first + c.selectedLine,
                                    CodePoints::length(before[c.selectedLine]));
        const auto selectedText = [&] {
            std::shared_ptr<FTInsertionOffset> from, to;
            if (!doc->isSelected()) return QString();
            doc->getSelectionRange(from, to);
            return doc->getText(from, to);
        };
        const QString held = selectedText();
        ASSERT_FALSE(held.isEmpty());
        if (c.behind) w->DoPanelSQL();
        for (int i = 0; i < c.arriving; ++i) w->AddLog(QStringLiteral("arrived %1").arg(i));
        w->db->SQLExecute("SELECT 99;");  // a statement of the window, traced
        if (c.behind) w->DoPanelLog();
        const QStringList after = MainWindowFixture::logText(w).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(after.last().endsWith(" SELECT 99;")) << after.last().toStdString();
        EXPECT_TRUE(after[after.size() - 2].endsWith(QStringLiteral(" arrived %1").arg(c.arriving - 1)));
        if (c.arriving < 100) {
            ASSERT_EQ(after.size(), before.size() + c.arriving + 1);
            for (qsizetype i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "line " << i;
            EXPECT_EQ(selectedText(), held) << "the same text stays selected";
        } else {
            EXPECT_EQ(after.first(), QString::fromLatin1(LogPage::kDroppedLine));
            EXPECT_FALSE(doc->isSelected()) << "the selected entries went with the oldest ones";
        }
    }
}

TEST(MainWindowLog, AKeyNeverReachesTheLog) {
    MainWindowFixture f;
    const QString path = f.file("keyed.db");
    {
        SQLite3CipherDatabase made(path);
        made.SetEncryptionKey(DatabaseKey{"s3cr3t-key", false, QString()});
        ASSERT_TRUE(made.CreateDatabaseFile());
        made.SQLExecute("CREATE TABLE t(a);");
    }
    auto db = std::make_unique<SQLite3CipherDatabase>(path);
    db->SetEncryptionKey(DatabaseKey{"s3cr3t-key", false, QString()});
    ASSERT_TRUE(db->Connect());
    WDatabase* w = f.show(std::move(db), "s3cr3t-key", false, "SQLCipher 4");
    w->db->SQLExecute("PRAGMA key='s3cr3t-key';");               // traced as run
    w->AddLog("PRAGMA key='s3cr3t-key';");                       // as the SQL page logs a statement
    w->db->SQLExecute("ATTACH DATABASE ':memory:' AS other KEY 's3cr3t-key';");
    w->AddLog("ATTACH DATABASE 'x.db' AS y KEY 's3cr3t-key'");
    const QString log = MainWindowFixture::logText(w);
    EXPECT_FALSE(log.contains("s3cr3t")) << log.toStdString();
    EXPECT_TRUE(log.contains("PRAGMA key='*****';"));
}

TEST(MainWindowLog, TheStatusLineShowsOneTextOfAKind) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    FooterCanvas* footer = w->FooterField();
    w->SetStatusMessage("warned", WDatabase::kStatusWarning);
    EXPECT_EQ(footer->mMessage, "warned");
    const ChromePicture* warning = footer->mIcon;
    w->SetStatusMessage("failed", WDatabase::kStatusError);
    EXPECT_NE(footer->mIcon, warning);
    const ChromePicture* error = footer->mIcon;
    w->SetStatusMessage("told", 0);
    const ChromePicture* message = footer->mIcon;
    w->SetStatusMessage("told", WDatabase::kStatusMessage);
    EXPECT_EQ(footer->mIcon, message);
    EXPECT_NE(message, error);
    EXPECT_NE(message, warning);
    w->SetStatusMessage("", WDatabase::kStatusMessage);
    EXPECT_EQ(footer->mMessage, "");
}

// Kept at once without a transaction; inside one that is open on the connection (the
// user's), kept in it: neither committed nor rolled back until the transaction ends.
TEST(MainWindowLog, DoSQLExecuteKeepsItsChangeOrShowsTheErrorWithTheStatement) {
    MainWindowFixture f;
    const QString path = f.file("exec.db");
    ASSERT_TRUE(MainWindowFixture::plainFile(path));
    WDatabase* w = f.showFile(path);
    auto seen = [&path](const char* value) {
        SQLite3Database other(path);
        EXPECT_TRUE(other.Connect());
        auto rs = other.SQLSelect("SELECT count(*) FROM t WHERE a = ?;", {SqlValue(QString::fromUtf8(value))});
        return rs ? rs->IdxField(1).StringValue() : QStringLiteral("?");
    };
    EXPECT_TRUE(w->DoSQLExecute("INSERT INTO t VALUES ('committed');"));
    EXPECT_EQ(seen("committed"), "1") << "committed, seen by another connection";

    w->db->BeginTransaction();
    EXPECT_TRUE(w->DoSQLExecute("INSERT INTO t VALUES ('joined');"));
    EXPECT_TRUE(f.ui.askedOf("message").empty());
    EXPECT_TRUE(w->db->InTransaction());
    EXPECT_EQ(seen("joined"), "0") << "the open transaction is not committed";

    EXPECT_FALSE(w->DoSQLExecute("INSERT INTO missing VALUES (1);"));
    const auto boxes = f.ui.askedOf("message");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "no such table: missing");
    EXPECT_EQ(boxes[0].detail, "INSERT INTO missing VALUES (1);");
    EXPECT_TRUE(w->db->InTransaction()) << "nor rolled back by the failure";
    ASSERT_TRUE(w->db->Commit());
    EXPECT_EQ(seen("joined"), "1");
}
