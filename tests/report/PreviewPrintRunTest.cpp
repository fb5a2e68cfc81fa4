// Printing from the preview runs as saving does, once the print dialog was answered: the
// window answers while the pages go out, the canvas tells which page, nothing else that sends
// the report starts meanwhile, and Escape stops the print. A file the dialog named is written
// beside and put in place at the end, after the held-file check: a stopped print leaves the
// old file as it was, and so does a target that became a database meanwhile.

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
#include "platform/db/SQLite3Database.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/SqliteTool.h"

namespace {

// A clock that moves on by 40 ms at every look: every yield of a report loop turns the event
// loop, however quickly a page is drawn.
class StridingClock : public Clock {
public:
    qint64 milliseconds() const override { return mNow += 40; }

private:
    mutable qint64 mNow = 1000000;
};

// What a timer saw at the first turn of the event loop during the print.
struct DuringPrint {
    bool turned = false;
    bool printing = false;
    QString progress;
    qint64 page = -1;
    bool secondStarted = false;
    bool cancelShown = false;
};

// Arms a timer for the first turn of the event loop: it looks at the preview, tries what a
// user might do meanwhile (turn the page, save as PDF), and then runs then.
void lookDuringPrint(PrintPreview& preview, DuringPrint& seen, const std::function<void()>& then) {
    QTimer::singleShot(0, &preview, [&preview, &seen, then] {
        seen.turned = true;
        seen.printing = preview.Printing();
        seen.progress = preview.SaveProgress();
        seen.cancelShown = !preview.CancelReportCreateButton()->isHidden();
        QTest::keyClick(preview.PageCanvas(), Qt::Key_PageDown);
        seen.page = preview.CurrentPage;
        preview.PDF_Save_Page(1);
        seen.secondStarted = !preview.Printing();
        if (then) then();
    });
}

QStringList filesIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

using PreviewPrintRun = PreviewTest;

}  // namespace

TEST_F(PreviewPrintRun, ALongPrintIntoAFileStoppedByEscapeLeavesTheOldFileAndTheWindowAnswers) {
    StridingClock clock;
    const ScopedClock clockGuard(clock);
    PdfPrinterUi ui;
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
        DuringPrint seen;
        lookDuringPrint(*host.preview, seen,
                        [&host] { QTest::keyClick(host.preview->PageCanvas(), Qt::Key_Escape); });
        host.preview->CurrentPage = 1;
        const ReportOutcome outcome =
            c.all ? host.preview->Print_AllPages(true) : host.preview->Print_CurrentPage(true);
        // A print that let no event through meets its timer only now.
        const bool turnedDuring = seen.turned;
        QCoreApplication::processEvents();

        EXPECT_TRUE(turnedDuring) << "the window answered while the pages went out";
        EXPECT_TRUE(seen.printing);
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(c.progress)).match(seen.progress);
        ASSERT_TRUE(m.hasMatch()) << seen.progress.toStdString();
        if (c.all) {
            EXPECT_LT(m.captured(1).toInt(), 2000);
        }
        EXPECT_EQ(seen.page, 1) << "no page is turned under the print";
        EXPECT_FALSE(seen.secondStarted) << "no save starts under the print";
        EXPECT_TRUE(seen.cancelShown);

        EXPECT_TRUE(outcome.isCancelled());
        EXPECT_EQ(readBytes(target), QByteArray("old"));
        EXPECT_EQ(filesIn(dir), QStringList{"old.pdf"}) << "nothing is left beside the file";
        EXPECT_EQ(ui.askedOf("print").size(), 1u);
        EXPECT_TRUE(ui.askedOf("message").empty()) << "a stop into a file says nothing";
        EXPECT_FALSE(host.preview->Saving());
        EXPECT_EQ(host.preview->SaveProgress(), QString());
        EXPECT_TRUE(host.preview->CancelReportCreateButton()->isHidden());
        EXPECT_TRUE(host.preview->ReportChoiceList()->isEnabled());
    }
}

TEST_F(PreviewPrintRun, APrintThatRunsThroughReplacesTheFileWithTheModeItHad) {
    PdfPrinterUi ui;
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
    StridingClock clock;
    const ScopedClock clockGuard(clock);
    PdfPrinterUi ui;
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
