// The Verify page: the integrity check on sound, damaged and unreadable files, VACUUM with
// its question and its time, the list of internal settings against the engine's own
// answers, and the time texts they share.

#include <QHash>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/util/ElapsedText.h"
#include "controls/chrome/FooterCanvas.h"
#include "editors/CodeEditField.h"
#include "mainwindow/pages/verify/InternalSettings.h"
#include "mainwindow/pages/verify/Verify.h"
#include "mainwindow/pages/verify/VerifyPage.h"
#include "maintenance/Vacuum.h"
#include "platform/db/ChangeScope.h"
#include "schema/DatabaseExtensions.h"
#include "app/dialogs/WProgress.h"
#include "tests/support/MaintenanceTestSupport.h"
#include "tests/support/WorkClock.h"

namespace {

class VerifyTest : public ::testing::Test, public MaintenanceFixture {
protected:
    // A file with a table of 200 rows and an index on it.
    QString indexedFile(const QString& name) {
        // Column a holds 1 to 200 and column b runs from 999 down to 800, so no row has the same
        // value in both. The damaged-file test needs this: an index read against the wrong column
        // then disagrees with the table in every row.
        const QString file = path(name);
        // An EXPECT and not an ASSERT, because GoogleTest's ASSERT macros return without a value
        // and so can't stand in a function that returns a QString.
        EXPECT_TRUE(sqlite3(file, "CREATE TABLE t(a, b); CREATE INDEX i ON t(a);"
                                  "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200)"
                                  " INSERT INTO t SELECT x, 1000 - x FROM n;"));
        return file;
    }
    // Both helpers read the widget afresh on each call, so a test can compare the text before and
    // after an action.
    static QString fieldText(WDatabase* w) { return w->IntegrityCheckField()->text(); }
    static QString status(WDatabase* w) { return w->FooterField()->mMessage; }
};

// Seconds are written one way everywhere: the zero before the point, three decimals.
TEST(ElapsedText, SecondsKeepTheirZeroBeforeThePoint) {
    // The cases pin the rounding to whole milliseconds, half upwards: 499 microseconds give 0.000,
    // 999499 stay at 0.999 and 999500 become 1.000. A negative time reads as zero without a sign,
    // and 1234567891 shows that thousands get no separator.
    const struct {
        qint64 micro;
        const char* text;
    } cases[] = {
        {0, "0.000"},         {42100, "0.042"},       {999, "0.001"},
        {499, "0.000"},       {999499, "0.999"},      {999500, "1.000"},
        {12500000, "12.500"}, {1234567891, "1234.568"}, {-5, "0.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(ElapsedText::seconds(c.micro), QLatin1String(c.text)) << c.micro;
    // The user's locale plays no part.
    const QLocale saved;
    // A German locale would write 12,500 with a comma, so the same text here shows that the
    // default locale is not consulted.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ElapsedText::seconds(12500000), QLatin1String("12.500"));
    EXPECT_EQ(ElapsedText::seconds(7000), QLatin1String("0.007"));
    // The default locale belongs to the whole process, so it must be put back for the tests that
    // follow. The checks above are EXPECTs, which don't return early, so a failure still reaches
    // this line.
    QLocale::setDefault(saved);
}

TEST_F(VerifyTest, ASoundFileShowsTheOKTextThroughTheStartButton) {
    auto* w = showPlain(indexedFile("sound.db"));
    w->DoPanelVerify();
    ASSERT_NE(dynamic_cast<VerifyPage*>(&w->page(WDatabase::kPageVerify)), nullptr);
    EXPECT_EQ(fieldText(w), QString()) << "entering the page starts no check";
    // The slot runs inside click(), so the verdict can be read on the next line without waiting.
    w->IntegrityCheckButton()->click();
    EXPECT_EQ(fieldText(w), QLatin1String(Verify::kOK));
    EXPECT_TRUE(w->IntegrityCheckButton()->isEnabled());
    // A bar with the range 0 to 0 is Qt's busy display; 100 and 0 show that the bar is back at
    // rest after the check.
    EXPECT_EQ(w->IntegrityCheckProgressBar()->maximum(), 100);
    EXPECT_EQ(w->IntegrityCheckProgressBar()->value(), 0);
    EXPECT_TRUE(logText(w).contains("PRAGMA integrity_check")) << "the check runs with the trace on";
}

TEST_F(VerifyTest, ADamagedCopyListsExactlyTheRowsOfTheEnginesOwnCheck) {
    // The index is built on a, then the schema is told it is on b. For the first row the index
    // holds 1 where the check now looks for 999, so the file stays readable but the check has
    // problems to list.
    const QString file = indexedFile("damaged.db");
    // The index's stored definition no longer matches what it holds.
    ASSERT_TRUE(sqlite3(file, "PRAGMA writable_schema=ON;"
                              "UPDATE sqlite_master SET sql='CREATE INDEX i ON t(b)' WHERE name='i';"));
    QStringList expected;
    {
        // The block closes this connection before the window opens the same file.
        SQLite3Database engine(file);
        ASSERT_TRUE(engine.Connect());
        auto rs = engine.SQLSelect("PRAGMA integrity_check");
        ASSERT_TRUE(rs);
        for (; !rs->AfterLastRow(); rs->MoveNext()) expected << rs->IdxField(1).StringValue();
    }
    // A sound file answers with the single row "ok", so more than one row proves that the damage
    // took hold before the page is compared with it.
    ASSERT_GT(expected.size(), 1);
    auto* w = showPlain(file);
    w->DoPanelVerify();
    w->IntegrityCheckButton()->click();
    EXPECT_EQ(fieldText(w), expected.join(u'\n'));
}

TEST_F(VerifyTest, ACheckThatFailsShowsTheEnginesMessage) {
    const QString file = path("garbage.db");
    {
        // The block ends the QFile's life, which flushes and closes it, before the engine reads
        // the file.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    SQLite3Database db(file);
    // Connecting succeeds even on garbage, because SQLite reads the file's header only when a
    // statement first needs it. The failure therefore appears inside the check, which is the path
    // under test.
    ASSERT_TRUE(db.Connect());
    const QString verdict = Verify::IntegrityVerdict(db);
    EXPECT_EQ(verdict, QLatin1String("file is not a database"));
}

TEST_F(VerifyTest, VacuumShrinksAFileAfterMassDeletesAndReportsItsTime) {
    const QString file = indexedFile("vacuum.db");
    // 20000 blobs of 100 bytes take about 2 MB. Deleting the rows only puts their pages on the
    // free list, so the file keeps its size until VACUUM rebuilds it.
    ASSERT_TRUE(sqlite3(file, "CREATE TABLE big(x); WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                              "WHERE x < 20000) INSERT INTO big SELECT randomblob(100) FROM n; DELETE FROM big;"));
    const qint64 before = QFileInfo(file).size();
    auto* w = showPlain(file);
    // A known text in the footer lets the No answer be seen to leave the status alone.
    w->SetStatusMessage("before", WDatabase::kStatusMessage);

    // Answers are queued before the action, since the question is asked and answered inside the
    // call. The number is the button's index: 0 is Yes, 1 is No.
    ui.buttonAnswers.push_back(1);  // No
    w->DatabaseVacuum_Action();
    EXPECT_EQ(status(w), QLatin1String("before"));
    EXPECT_EQ(QFileInfo(file).size(), before);
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_EQ(ui.askedOf("message")[0].text, QLatin1String("Are you sure you want to VACUUM ") + w->mDatabaseName +
                                                  QLatin1String(" database ?"));

    ui.buttonAnswers.push_back(0);  // Yes
    w->DatabaseVacuum_Action();
    // Only the 200 small rows, their index and the empty table remain, a few pages against about 2
    // MB, so a quarter is a generous limit.
    EXPECT_LT(QFileInfo(file).size(), before / 4);
    // One blank before the time, and a zero before its point below one second.
    static const QRegularExpression said(QStringLiteral("^VACUUM successfully performed in \\d+\\.\\d{3} seconds$"));
    EXPECT_TRUE(said.match(status(w)).hasMatch()) << status(w).toStdString();
    EXPECT_TRUE(logText(w).contains("VACUUM;"));
}

TEST_F(VerifyTest, AVacuumInsideTheUsersTransactionIsRefusedBeforeItAsks) {
    auto* w = showPlain(indexedFile("busy.db"));
    w->db->SQLExecute("BEGIN; INSERT INTO t VALUES (1, 2);");  // VACUUM cannot run inside a transaction
    w->DatabaseVacuum_Action();
    const auto boxes = ui.askedOf("message");
    // Exactly one box, and it is the refusal: the "Are you sure" question was not shown as well.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ChangeScope::OpenTransactionMessage(QStringLiteral("run VACUUM")));
    EXPECT_TRUE(w->db->InTransaction());  // the user's change is still theirs to end
    w->db->SQLExecute("ROLLBACK;");
}

// Verify's check and Vacuum run as the SQL page's statements do: the window's event loop
// turns while they work, a progress window shows, and Escape (here after a click on the main
// window, delivered to it by the window system) stops them; a stopped check gives no verdict
// and a stopped VACUUM leaves the file as it was, also when Escape comes while the engine
// copies the vacuumed pages back into the file (the file's journal has begun).
TEST_F(VerifyTest, TheCheckAndVacuumLetTheWindowAnswerAndStopOnEscape) {
    // The enumerator Vacuum hides the outer name Vacuum in plain expressions, but a name before ::
    // is looked up among types and namespaces only, so Vacuum::kStoppedText further down still
    // finds the outer one.
    enum Work { Check, Vacuum };
    enum Stop { Never, AtOnce, WritingBack };
    const struct {
        const char* name;
        Work work;
        Stop stop;
    } cases[] = {
        {"the check run to its end", Check, Never},
        {"the check stopped", Check, AtOnce},
        {"VACUUM run to its end", Vacuum, Never},
        {"VACUUM stopped", Vacuum, AtOnce},
        {"VACUUM stopped while the file is written back", Vacuum, WritingBack},
    };
    // Built once and copied for each case, so the cases start from the same bytes and the
    // untouched original can serve as the reference for the row comparison.
    const QString made = path(QStringLiteral("long.db"));
    // Deleting the even values of a leaves 50000 of 100000 rows, spread over the pages, so there
    // is enough work to interrupt and enough free space for a finished VACUUM to shrink the file.
    ASSERT_TRUE(sqlite3(made, "CREATE TABLE t(a, b); CREATE INDEX i ON t(a); CREATE INDEX j ON t(b);"
                              "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000)"
                              " INSERT INTO t SELECT x, randomblob(20) FROM n; DELETE FROM t WHERE a % 2 = 0;"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The work and the stop together are unique in the table, so no case reuses another's
        // file: the last one, for example, gets long-1-2.db.
        const QString file = path(QStringLiteral("long-%1-%2.db").arg(int(c.work)).arg(int(c.stop)));
        const QFileInfo journal(file + QStringLiteral("-journal"));
        ASSERT_TRUE(QFile::copy(made, file));
        const qint64 before = QFileInfo(file).size();
        auto* w = showPlain(file);
        w->DoPanelVerify();
        w->SetStatusMessage("before", WDatabase::kStatusMessage);
        // Handles the events still pending from showing the window, so that the turns counted
        // later belong to the work.
        QApplication::processEvents();
        WorkClock work;
        ScopedClock use(work);
        int turns = 0;
        bool progressShown = false;
        bool escaped = false;
        // Declared after the counters and flags that its lambda captures by reference, so it is
        // destroyed before them.
        QTimer turn;  // a turn of the event loop while the work goes on
        QObject::connect(&turn, &QTimer::timeout, [&] {
            ++turns;
            // The flag stays set once a progress window has been seen, since that window may be
            // gone when the results are checked. The search is repeated on each turn because the
            // window appears only after the work has begun.
            for (WProgress* progress : w->findChildren<WProgress*>()) progressShown = progressShown || progress->isVisible();
            // A new QFileInfo is made each time because QFileInfo caches what it has read, and an
            // old one could go on reporting no journal. A size above zero means the engine has
            // started saving the pages it is about to overwrite.
            const bool due = c.stop == AtOnce || (c.stop == WritingBack && QFileInfo(journal.filePath()).size() > 0);
            // Escape waits for the progress window, and the flag lets it be sent once only,
            // although the timer goes on firing.
            if (progressShown && due && !escaped) {
                escaped = true;
                QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
                QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
            }
        });
        // With an interval of zero the timer fires on each pass of the event loop, so the count of
        // turns measures whether the work lets the loop run.
        turn.start(0);
        if (c.work == Check) {
            // The call returns only when the check has ended or been stopped; the timer fires from
            // within it.
            w->IntegrityCheckButton()->click();
        } else {
            ui.buttonAnswers.push_back(0);  // Yes
            w->DatabaseVacuum_Action();
        }
        turn.stop();
        // A stopped run may end soon after Escape, so two turns are enough there; a full run must
        // turn more than ten times.
        EXPECT_GT(turns, c.stop != Never ? 1 : 10) << "the event loop turned during the work";
        EXPECT_TRUE(progressShown);
        // For the write-back case this also proves that the moment was reached: had the journal
        // never been seen with content, Escape would not have been sent and the case would fail
        // here.
        EXPECT_EQ(escaped, c.stop != Never);
        if (c.work == Check) {
            EXPECT_EQ(fieldText(w), QLatin1String(c.stop != Never ? Verify::kStopped : Verify::kOK));
            EXPECT_TRUE(w->IntegrityCheckButton()->isEnabled());
        } else if (c.stop != Never) {
            EXPECT_EQ(status(w), QLatin1String(Vacuum::kStoppedText));
            EXPECT_EQ(QFileInfo(file).size(), before);
            // An equal size alone would not show changed content, so the rows are compared with
            // the original too.
            EXPECT_EQ(sqldiff(made, file), QString()) << "every row as it was";
        } else {
            EXPECT_TRUE(status(w).startsWith("VACUUM successfully performed in")) << status(w).toStdString();
            EXPECT_LT(QFileInfo(file).size(), before);
        }
        EXPECT_TRUE(sqlite3(file, "PRAGMA integrity_check;"));
        EXPECT_EQ(ui.askedOf("message").size(), c.work == Vacuum ? 1u : 0u) << "no box but the VACUUM question";
        // The record of boxes grows across the cases, so it is emptied for the next case to count
        // from zero.
        ui.asked.clear();
        w->close();
    }
}

TEST(InternalSettingsTexts, ConversionsFollowTheirTables) {
    // onOff turns whatever is neither "1" nor "N/A" into OFF, even an empty text, while the other
    // three answer N/A for a value outside their table, such as "3" or an empty one.
    const struct {
        const char* in;
        const char* onOff;
        const char* vacuum;
        const char* sync;
        const char* temp;
    } cases[] = {
        {"0", "OFF", "NONE", "OFF", "DEFAULT"}, {"1", "ON", "FULL", "NORMAL", "FILE"},
        {"2", "OFF", "INCREMENTAL", "FULL", "MEMORY"}, {"3", "OFF", "N/A", "N/A", "N/A"},
        {"N/A", "N/A", "N/A", "N/A", "N/A"},    {"", "OFF", "N/A", "N/A", "N/A"},
    };
    for (const auto& c : cases) {
        const QString in = QLatin1String(c.in);
        EXPECT_EQ(InternalSettings::onOff(in), QLatin1String(c.onOff)) << c.in;
        EXPECT_EQ(InternalSettings::autoVacuum(in), QLatin1String(c.vacuum)) << c.in;
        EXPECT_EQ(InternalSettings::synchronous(in), QLatin1String(c.sync)) << c.in;
        EXPECT_EQ(InternalSettings::tempStore(in), QLatin1String(c.temp)) << c.in;
    }
    EXPECT_EQ(InternalSettings::counter(0, 0), QLatin1String("0 Bytes - 0 Bytes"));
    // Units step by 1024: 1048576 is 1024 times 1024 and reads as 1 MB.
    EXPECT_EQ(InternalSettings::counter(1048576, 3 * 1048576), QLatin1String("1 MB - 3 MB"));
    // The time comes in with dots and is shown with colons.
    EXPECT_EQ(InternalSettings::updatedMessage("14.03.27"), QLatin1String("Internal settings updated at 14:03:27"));
}

// A counter of things (pages, allocations, the parser's depth) reads as plain numbers; a
// counter of bytes in bytes.
TEST_F(VerifyTest, StatusCountersReadInWhatTheyCount) {
    const QString file = path(QStringLiteral("counters.db"));
    ASSERT_TRUE(sqlite3(file, "CREATE TABLE t(a); INSERT INTO t VALUES (1);"));
    SQLite3Database db(file);
    ASSERT_TRUE(db.Connect());
    QHash<QString, QString> values;
    for (const InternalSettings::Row& row : InternalSettings::Rows(db)) values.insert(row.first, row.second);
    static const QRegularExpression kCount(QStringLiteral(R"(^\d+ - \d+$)"));
    static const QRegularExpression kBytes(QStringLiteral(R"(^\d+ (Bytes|KB|MB|GB) - \d+ (Bytes|KB|MB|GB)$)"));
    const struct {
        const char* name;
        bool bytes;
    } kCounters[] = {
        {"Status Memory Used", true},    {"Status Page Cache Used", false}, {"Status Page Cache Overflow", true},
        {"Status Scratch Used", false},  {"Status Scratch Overflow", true}, {"Status Malloc Size", true},
        {"Status Parser Stack", false},  {"Status Page Cache Size", true},  {"Status Scratch Size", true},
        {"Status Malloc Count", false},
    };
    for (const auto& c : kCounters) {
        // A missing name would otherwise give an empty value and fail below as a wrong format,
        // which hides the real cause.
        ASSERT_TRUE(values.contains(QLatin1String(c.name))) << c.name;
        const QString value = values.value(QLatin1String(c.name));
        EXPECT_TRUE((c.bytes ? kBytes : kCount).match(value).hasMatch()) << c.name << ": " << value.toStdString();
    }
    EXPECT_EQ(InternalSettings::count(556, 685), QLatin1String("556 - 685"));
}

// Auto vacuum shows the engine's mode by name: incremental is not "off".
TEST_F(VerifyTest, AutoVacuumRowNamesEachModeOfAFile) {
    for (const auto& [mode, shown] : {std::pair{0, "NONE"}, std::pair{1, "FULL"}, std::pair{2, "INCREMENTAL"}}) {
        const QString file = path(QStringLiteral("vacuum-%1.db").arg(mode));
        // The mode is set before the first table is created, because SQLite can't switch
        // auto-vacuum on for a file that already has tables without a VACUUM.
        ASSERT_TRUE(sqlite3(file, QStringLiteral("PRAGMA auto_vacuum = %1; CREATE TABLE t(a);").arg(mode).toUtf8()));
        auto* w = showPlain(file);
        w->DoPanelVerify();
        QTableWidget* list = w->InternalSettingsListBox();
        // Guards the item() calls below, which give null for a row that isn't there.
        ASSERT_GT(list->rowCount(), 2);
        EXPECT_EQ(list->item(2, 0)->text(), QLatin1String("Auto Vacuum"));
        EXPECT_EQ(list->item(2, 1)->text(), QLatin1String(shown)) << mode;
        w->close();
    }
}

// The rows against the engine's own answers, on a plain and on an SQLCipher file.
TEST_F(VerifyTest, TheSettingsRowsEqualTheEnginesPragmaAnswers) {
    for (const bool sqlcipher : {false, true}) {
        SCOPED_TRACE(sqlcipher ? "SQLCipher" : "plain");
        const QString file = path(sqlcipher ? "cipher.db" : "plain.db");
        const DatabaseKey key{sqlcipher ? QStringLiteral("secret") : QString(), false, QString()};
        {
            auto make = open(file, key, sqlcipher);
            if (!make) {
                std::unique_ptr<SQLiteConnection> c;
                if (sqlcipher) c = std::make_unique<SQLite3CipherDatabase>(file);
                else c = std::make_unique<SQLite3Database>(file);
                // The key is set before the file is created, so that the first pages are already
                // written encrypted.
                c->SetEncryptionKey(key);
                ASSERT_TRUE(c->CreateDatabaseFile());
                // A new file has user version 0, so 7 shows that the row is read from this file
                // and is not a default.
                c->SQLExecute("PRAGMA user_version = 7; CREATE TABLE t(a);");
                ASSERT_FALSE(c->Error()) << c->ErrorMessage().toStdString();
            }
        }
        auto db = open(file, key, sqlcipher);
        ASSERT_TRUE(db);
        // The connection moves into the window, so from here on the test reaches it through w->db.
        auto* w = showRecording(std::move(db), key.key);
        const int logged = logText(w).size();
        w->DoPanelVerify();
        EXPECT_EQ(logText(w).size(), logged) << "the fill stays out of the log";
        QTableWidget* list = w->InternalSettingsListBox();
        const int rowCount = list->rowCount();
        // The second entry must replace the rows; a fill that appended would double their number.
        w->DoPanelVerify();
        EXPECT_EQ(list->rowCount(), rowCount) << "entering again gives the same rows";

        auto cell = [&](int r, int c) { return list->item(r, c) ? list->item(r, c)->text() : QString("<none>"); };
        Database& engine = *w->db;
        auto pragma = [&](const char* sql) { return DatabaseExtensions::GetPragma(engine, sql, false); };
        EXPECT_EQ(cell(0, 0), QLatin1String("SQLite Source ID"));
        EXPECT_EQ(cell(0, 1), SQLITE3::SourceId());
        EXPECT_EQ(cell(1, 1), SQLITE3::LibraryVersion());
        EXPECT_EQ(cell(5, 0), QLatin1String("Encoding"));
        EXPECT_EQ(cell(5, 1), pragma("PRAGMA encoding;"));
        EXPECT_EQ(cell(7, 1), pragma("PRAGMA page_size;"));
        EXPECT_EQ(cell(8, 1), pragma("PRAGMA journal_mode"));
        EXPECT_EQ(cell(11, 1), InternalSettings::synchronous(pragma("PRAGMA synchronous;")));
        EXPECT_EQ(cell(15, 1), pragma("PRAGMA schema_version;"));
        EXPECT_EQ(cell(16, 0), QLatin1String("User Version"));
        EXPECT_EQ(cell(16, 1), QLatin1String("7"));
        EXPECT_EQ(cell(17, 0), QLatin1String("Status Memory Used"));
        EXPECT_EQ(cell(26, 0), QLatin1String("Status Malloc Count"));
        const QStringList options = SQLITE3::CompileOptions();
        // Rows 0 to 26 are fixed, the last ten of them status counters from 17 on; the compile
        // options follow from row 27, one to a row.
        ASSERT_EQ(rowCount, 27 + options.size());
        EXPECT_EQ(cell(27, 0), QLatin1String("Compile Options"));
        for (int i = 0; i < options.size(); ++i) EXPECT_EQ(cell(27 + i, 1), options[i]);
        // Only the first option row carries the heading; the next one has an empty name cell.
        EXPECT_EQ(cell(28, 0), QString());
        EXPECT_EQ(list->item(0, 0)->background().color(), QColor::fromRgb(VerifyPage::kEvenRow));
        EXPECT_EQ(list->item(1, 0)->background().color(), QColor(Qt::white));
        EXPECT_EQ(list->item(0, 0)->foreground().color(), QColor::fromRgb(VerifyPage::kNameColour));
        EXPECT_TRUE(status(w).startsWith("Internal settings updated at "));
        w->close();
    }
}

}  // namespace
