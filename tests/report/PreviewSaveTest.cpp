// Saving the report shown as PDF runs as a build does: the window answers while the pages are
// written, the canvas tells how many, nothing else that sends or changes the report starts
// meanwhile, and Escape stops the save with no file written and the old one whole.

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "PreviewPrintSupport.h"
#include "PreviewTestSupport.h"
#include "tests/support/ReportTestSupport.h"

namespace {

// What a timer saw while the save ran, at its first turn of the event loop.
struct DuringSave {
    bool saving = false;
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
        seen.saving = preview.Saving();
        seen.progress = preview.SaveProgress();
        seen.cancelShown = !preview.CancelReportCreateButton()->isHidden();
        seen.choiceEnabled = preview.ReportChoiceList()->isEnabled();
        QTest::keyClick(preview.PageCanvas(), Qt::Key_PageDown);
        seen.page = preview.CurrentPage;
        seen.secondSaveStarted = preview.PDF_Save_Page(1).isFailed() || !preview.Saving();
        if (then) then();
    });
}

using PreviewSave = PreviewTest;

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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"long.pdf"});
    EXPECT_TRUE(mUi.askedOf("message").empty()) << "a stop says nothing";
    // The preview is as it was: the report shown, the controls back.
    EXPECT_FALSE(host.preview->Saving());
    EXPECT_EQ(host.preview->CurrentPage, 1);
    EXPECT_TRUE(host.preview->CancelReportCreateButton()->isHidden());
    EXPECT_TRUE(host.preview->ReportChoiceList()->isEnabled());
}

TEST_F(PreviewSave, ASaveThatRunsThroughWritesEveryPage) {
    PreviewHost host(300);
    ASSERT_TRUE(host.showAndWait());
    QTemporaryDir dir;
    const QString target = dir.filePath("whole.pdf");
    host.preview->setPDF_File(FolderItem::fromNative(target));
    EXPECT_TRUE(host.preview->PDF_Save_AllPages().isDone());
    EXPECT_EQ(pdfPageCount(target), 300);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"whole.pdf"});
    EXPECT_EQ(host.preview->SaveProgress(), QString());
}
