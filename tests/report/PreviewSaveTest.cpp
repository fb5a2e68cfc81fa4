// Saving the report shown as PDF, and printing it once the print dialog was answered, run as
// a build does: the window answers while the pages are written, the canvas tells how far,
// nothing else that sends or changes the report starts meanwhile, and Escape stops the run with
// no file written and the old one whole. A file the print dialog named is written beside and
// put in place at the end, after the held-file check.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "PreviewPrintSupport.h"
#include "PreviewTestSupport.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/SqliteTool.h"

namespace {

// What a timer saw while the save ran, at its first turn of the event loop.
struct DuringSave {
    bool turned = false;
    bool saving = false;
    bool printing = false;
    QString progress;
    qint64 page = -1;
    bool secondSaveStarted = false;
    bool cancelShown = false;
    bool choiceEnabled = true;
};

// Arms a timer that looks at the preview at the first turn of the event loop, tries what a
// user might do meanwhile (turn the page, save again), and then runs then.
void lookDuringSave(PrintPreview& preview, DuringSave& seen, const std::function<void()>& then) {
    QTimer::singleShot(0, &preview, [&preview, &seen, then] {
        seen.turned = true;
        seen.saving = preview.Saving();
        seen.printing = preview.Printing();
        seen.progress = preview.SaveProgress();
        seen.cancelShown = !preview.CancelReportCreateButton()->isHidden();
        seen.choiceEnabled = preview.ReportChoiceList()->isEnabled();
        QTest::keyClick(preview.PageCanvas(), Qt::Key_PageDown);
        seen.page = preview.CurrentPage;
        seen.secondSaveStarted = preview.PDF_Save_Page(1).isFailed() || !preview.Saving();
        if (then) then();
    });
}

// After a stopped run the preview is as it was: the report shown, the controls back.
void expectShownAsBefore(const PrintPreview& preview) {
    EXPECT_FALSE(preview.Saving());
    EXPECT_EQ(preview.SaveProgress(), QString());
    EXPECT_EQ(preview.CurrentPage, 1);
    EXPECT_TRUE(preview.CancelReportCreateButton()->isHidden());
    EXPECT_TRUE(preview.ReportChoiceList()->isEnabled());
}

QStringList filesIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A clock that moves on by 40 ms at every look: every yield of a report loop turns the event
// loop, however quickly a page is drawn.
class StridingClock : public Clock {
public:
    qint64 milliseconds() const override { return mNow += 40; }

private:
    mutable qint64 mNow = 1000000;
};

using PreviewSave = PreviewTest;

// A striding clock and a print dialog that prints into the file ui.pdfOut names.
class PreviewPrintRun : public PreviewTest {
protected:
    StridingClock mClock;
    const ScopedClock mClockGuard{mClock};
    PdfPrinterUi ui;
};

}  // namespace

TEST_F(PreviewSave, TheWindowAnswersWhilePagesAreWrittenAndEscapeLeavesNoFile) {
    PreviewHost host(2000);
    ASSERT_TRUE(host.showAndWait());
    ASSERT_EQ(host.preview->mCurrentReport->Page_Count, 2000);
    QTemporaryDir dir;
    const QString target = dir.filePath("long.pdf");
    writeBytes(target, "old");
    host.preview->setPDF_File(FolderItem::fromNative(target));
    DuringSave seen;
    lookDuringSave(*host.preview, seen,
                   [&host] { QTest::keyClick(host.preview->PageCanvas(), Qt::Key_Escape); });
    const ReportOutcome outcome = host.preview->PDF_Save_AllPages();

    EXPECT_TRUE(seen.saving) << "the event loop turned while the pages were written";
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Saving as PDF: (\\d+) of 2000 pages written. Escape stops.$")).match(seen.progress);
    ASSERT_TRUE(m.hasMatch()) << seen.progress.toStdString() << " / saving " << seen.saving;
    EXPECT_LT(m.captured(1).toInt(), 2000);
    EXPECT_EQ(seen.page, 1) << "no page is turned under the save";
    EXPECT_FALSE(seen.secondSaveStarted);
    EXPECT_TRUE(seen.cancelShown);
    EXPECT_FALSE(seen.choiceEnabled);

    EXPECT_TRUE(outcome.isCancelled());
    EXPECT_EQ(readBytes(target), QByteArray("old"));
    EXPECT_EQ(filesIn(dir), QStringList{"long.pdf"});
    EXPECT_TRUE(mUi.askedOf("message").empty()) << "a stop says nothing";
    expectShownAsBefore(*host.preview);
}

TEST_F(PreviewSave, ASaveThatRunsThroughWritesEveryPage) {
    PreviewHost host(300);
    ASSERT_TRUE(host.showAndWait());
    QTemporaryDir dir;
    const QString target = dir.filePath("whole.pdf");
    host.preview->setPDF_File(FolderItem::fromNative(target));
    EXPECT_TRUE(host.preview->PDF_Save_AllPages().isDone());
    EXPECT_EQ(pdfPageCount(target), 300);
    EXPECT_EQ(filesIn(dir), QStringList{"whole.pdf"});
    EXPECT_EQ(host.preview->SaveProgress(), QString());
}

TEST_F(PreviewPrintRun, ALongPrintIntoAFileStoppedByEscapeLeavesTheOldFileAndTheWindowAnswers) {
    PreviewHost host(2000);
    ASSERT_TRUE(host.showAndWait());
    ASSERT_EQ(host.preview->mCurrentReport->Page_Count, 2000);
    QTemporaryDir dir;
    const QString target = dir.filePath("old.pdf");
    ui.pdfOut = target;
    const struct {
        const char* name;
        bool all;
        const char* progress;
    } cases[] = {
        {"Print All", true, "^Printing page (\\d+) of 2000. Escape stops.$"},
        {"Print Page", false, "^Printing page (\\d+). Escape stops.$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(target, "old");
        ui.asked.clear();
        DuringSave seen;
        lookDuringSave(*host.preview, seen,
                        [&host] { QTest::keyClick(host.preview->PageCanvas(), Qt::Key_Escape); });
        host.preview->CurrentPage = 1;
        const ReportOutcome outcome =
            c.all ? host.preview->Print_AllPages(true) : host.preview->Print_CurrentPage(true);
        // A print that let no event through meets its timer only now.
        const bool turnedDuring = seen.turned;
        QCoreApplication::processEvents();

        EXPECT_TRUE(turnedDuring) << "the window answered while the pages went out";
        EXPECT_TRUE(seen.printing);
        EXPECT_FALSE(seen.choiceEnabled);
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(c.progress)).match(seen.progress);
        ASSERT_TRUE(m.hasMatch()) << seen.progress.toStdString();
        if (c.all) {
            EXPECT_LT(m.captured(1).toInt(), 2000);
        }
        EXPECT_EQ(seen.page, 1) << "no page is turned under the print";
        EXPECT_FALSE(seen.secondSaveStarted) << "no save starts under the print";
        EXPECT_TRUE(seen.cancelShown);

        EXPECT_TRUE(outcome.isCancelled());
        EXPECT_EQ(readBytes(target), QByteArray("old"));
        EXPECT_EQ(filesIn(dir), QStringList{"old.pdf"}) << "nothing is left beside the file";
        EXPECT_EQ(ui.askedOf("print").size(), 1u);
        EXPECT_TRUE(ui.askedOf("message").empty()) << "a stop into a file says nothing";
        expectShownAsBefore(*host.preview);
    }
}

TEST_F(PreviewPrintRun, APrintThatRunsThroughReplacesTheFileWithTheModeItHad) {
    PreviewHost host(40);
    ASSERT_TRUE(host.showAndWait());
    QTemporaryDir dir;
    const QString target = dir.filePath("old.pdf");
    writeBytes(target, "old");
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target, mode));
    ui.pdfOut = target;
    EXPECT_TRUE(host.preview->Print_AllPages(true).isDone());
    EXPECT_EQ(pdfPageCount(target), 40);
    EXPECT_EQ(QFile::permissions(target) & ~(QFile::ReadUser | QFile::WriteUser), mode);
    EXPECT_EQ(filesIn(dir), QStringList{"old.pdf"});
    EXPECT_TRUE(ui.askedOf("message").empty());

    // Through a link, the file it leads to is printed into and the link stays.
    const QString linked = dir.filePath("link.pdf");
    ASSERT_TRUE(QFile::link(target, linked));
    ui.pdfOut = linked;
    host.preview->CurrentPage = 3;
    EXPECT_TRUE(host.preview->Print_CurrentPage(true).isDone());
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(pdfPageCount(target), 1);
    EXPECT_EQ(filesIn(dir), (QStringList{"link.pdf", "old.pdf"}));
}

// The held-file check is asked again as the printed file takes the target's place: a database
// opened at the target while the pages went out keeps its file, told once.
TEST_F(PreviewPrintRun, ATargetOpenedAsADatabaseDuringThePrintIsNotReplaced) {
    PreviewHost host(20);
    ASSERT_TRUE(host.showAndWait());
    QTemporaryDir dir;
    const QString target = dir.filePath("data.db");
    SqliteTool::run(target, "CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    const QByteArray before = readBytes(target);
    ui.pdfOut = target;
    std::unique_ptr<SQLite3Database> db;
    QTimer::singleShot(0, host.preview, [&] {
        db = std::make_unique<SQLite3Database>(target);
        db->Connect();
        db->SQLExecute("SELECT count(*) FROM t;");
    });
    EXPECT_TRUE(host.preview->Print_AllPages(true).isFailed());
    ASSERT_TRUE(db && !db->Error());
    db->Close();
    EXPECT_EQ(readBytes(target), before);
    EXPECT_EQ(filesIn(dir), QStringList{"data.db"});
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_TRUE(ui.askedOf("message")[0].text.contains("data.db")) << ui.askedOf("message")[0].text.toStdString();
}

// Runs of two windows nest on the thread: another window's statement lets events through, and
// the preview's build, save or print goes on inside it. Escape pressed in the preview stops
// the preview's run only; the other window's run sees no press.
TEST_F(PreviewPrintRun, EscapeInThePreviewStopsItsOwnRunAndNoOtherWindows) {
    QWidget other;
    other.resize(80, 40);
    other.show();
    QTemporaryDir dir;
    const QString target = dir.filePath("old.pdf");
    ui.pdfOut = target;
    enum class Run { Build, Save, Print };
    const struct {
        const char* name;
        Run run;
    } cases[] = {{"build", Run::Build}, {"Save As PDF", Run::Save}, {"Print All", Run::Print}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(target, "old");
        const KeyPressWatch othersRun(Qt::Key_Escape, &other);
        PreviewHost host(2000);
        const auto escapeInThePreview = [&host] { QTest::keyClick(host.preview->PageCanvas(), Qt::Key_Escape); };
        if (c.run == Run::Build)
            host.afterPage = [&escapeInThePreview](qint64 page) {
                if (page == 50) escapeInThePreview();
            };
        ASSERT_TRUE(host.showAndWait());
        bool stopped = false;
        if (c.run == Run::Build) {
            stopped = host.last->Page_Count < 2000;
        } else {
            DuringSave seen;
            lookDuringSave(*host.preview, seen, escapeInThePreview);
            host.preview->setPDF_File(FolderItem::fromNative(target));
            const ReportOutcome outcome =
                c.run == Run::Save ? host.preview->PDF_Save_AllPages() : host.preview->Print_AllPages(true);
            stopped = outcome.isCancelled();
        }
        EXPECT_TRUE(stopped) << "the preview's run stopped";
        EXPECT_FALSE(othersRun.pressed()) << "the other window's run goes on";
        EXPECT_EQ(readBytes(target), QByteArray("old"));
    }
}
