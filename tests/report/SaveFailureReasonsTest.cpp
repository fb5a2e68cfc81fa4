// What a PDF save that cannot be done tells the user: in English, like the rest of the
// program, and with its reason (the folder that is missing, a file where a folder should be,
// a link out of the target, the permission refused).

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "PdfExportSupport.h"
#include "PreviewPrintSupport.h"

namespace {

// Provokes saves that must fail and compares the whole message shown to the user. Export rows go
// through one helper, which prepares the disk, runs the filter and returns its message; the
// preview test reads the messages that a test UI service recorded instead. The German check looks
// for whole words from a fixed list, in their listed letter case, so it backs up the exact
// comparison and does not detect the language in general.
bool soundsGerman(const QString& text) {
    static const QRegularExpression german(
        QStringLiteral("\\b(Datei|Dateien|Ordner|Zielordner|gespeichert|konnte|Seiten|Vorgang|Soll|gibt|Drucken|speichern)\\b"));
    return german.match(text).hasMatch();
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// One save through the filter; its failure message.
struct FilterRun {
    QString target;               // the file, or the folder in page-name mode
    QString pageName;             // empty: single-file mode
    // May be left empty when the obstacle is simply that nothing exists at the target.
    std::function<void(const QString& dir)> prepare;
};

// The disk is prepared before the filter gets its target. The dialog is switched off so that the
// target is used without asking. An empty page name selects single-file mode; otherwise the name
// may carry a subfolder, as in "A\x.pdf", and subfolders are honoured. The expectation does not
// stop the helper, so the message is returned even if the save did not fail.
QString failureOf(const QString& dir, const FilterRun& run) {
    if (run.prepare) run.prepare(dir);
    PdfExportFilter filter(FolderItem::fromNative(run.target));
    filter.PDF_ShowSaveDialog = false;
    filter.PDF_UsePageNameAsFileName = !run.pageName.isEmpty();
    filter.PDF_IgnoreSubFolders = false;
    ReportExportWalk::exportPages({pdfExportPage(run.pageName)}, &filter);
    EXPECT_TRUE(filter.Outcome().isFailed());
    return filter.Outcome().message;
}

}  // namespace

TEST_F(PdfExportTest, AFailedSaveSaysWhyInEnglish) {
    QTemporaryDir tmp;
    const QString d = tmp.path();
    const auto mkdir = [](const QString& path) { QDir().mkpath(path); };
    // All rows share one temporary folder but use different names in it, so what one row leaves
    // behind cannot change the next. In the last row L links to the parent of t2, which is how it
    // leads out of the target.
    const struct {
        const char* what;
        FilterRun run;
        QString told;
    } rows[] = {
        {"the folder is missing", {d + "/missing/x.pdf", {}, {}},
         "The file x.pdf could not be saved: the folder " + native(d + "/missing") + " does not exist."},
        {"a file stands for the folder", {d + "/plain/x.pdf", {}, [](const QString& dir) { writeBytes(dir + "/plain", "x"); }},
         "The file x.pdf could not be saved: " + native(d + "/plain") + " is not a folder."},
        {"the target is a folder", {d + "/sub.pdf", {}, [&](const QString& dir) { mkdir(dir + "/sub.pdf"); }},
         "The file sub.pdf could not be saved: " + native(d + "/sub.pdf") + " is a folder."},
        {"page names: the target folder is missing", {d + "/nowhere", "x.pdf", {}},
         "No file was saved: the target folder " + native(d + "/nowhere") + " does not exist or is no folder."},
        {"page names: a file stands for the subfolder",
         {d + "/t1", "A\\x.pdf", [&](const QString& dir) { mkdir(dir + "/t1"); writeBytes(dir + "/t1/A", "x"); }},
         "The file A\\x.pdf was not saved: the folder A is a file, not a folder."},
        {"page names: the subfolder leads out",
         {d + "/t2", "L\\x.pdf", [&](const QString& dir) { mkdir(dir + "/t2"); QFile::link(dir, dir + "/t2/L"); }},
         "The file L\\x.pdf was not saved: the folder L leads out of the target folder."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString told = failureOf(d, row.run);
        EXPECT_EQ(told, row.told);
        EXPECT_FALSE(soundsGerman(told)) << qPrintable(told);
    }
}

TEST_F(PdfExportTest, AFolderThatRefusesWritingSaysSo) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    QTemporaryDir tmp;
    const QString locked = tmp.filePath("locked");
    QDir().mkpath(locked);
    // Read and execute remain, so the folder can still be found and entered; only creating a file
    // in it fails. That separates this message from the one for a missing folder.
    QFile(locked).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString told = failureOf(tmp.path(), {locked + "/x.pdf", {}, {}});
    // The permission is given back before the comparison, so the folder is restored whether or not
    // the text matches.
    QFile(locked).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(told, "The file x.pdf could not be saved: permission to write in the folder " + native(locked) + " was refused.");
}

using PreviewSaveTexts = PreviewPrintFixture;

TEST_F(PreviewSaveTexts, QuestionsTitlesAndTheMissingDocumentsFolderAreEnglish) {
    TestUiService ui;
    auto preview = previewOf(1, QStringLiteral("Report"));
    writeBytes(inDocuments("Report.pdf"), "old");
    // The answer is queued before the save asks its question, and this one makes the save end as
    // cancelled.
    ui.buttonAnswers.push_back(1);
    EXPECT_TRUE(preview->PDF_Save_AllPages().isCancelled());
    // Stops the test here if no question was recorded, since the next lines index into the list.
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_EQ(ui.askedOf("message")[0].title, "Save as PDF");
    EXPECT_EQ(ui.askedOf("message")[0].text, QString::fromUtf8("The file “Report.pdf” already exists. Do you want to replace it?"));

    // This removes Report.pdf along with the folder, so neither save has a file to ask about and
    // no further answer is queued.
    QDir(mDocuments).removeRecursively();
    EXPECT_TRUE(preview->PDF_Save_AllPages().isFailed());
    EXPECT_TRUE(preview->SaveAsText_All().isFailed());
    const auto told = ui.askedOf("message");
    // The record keeps growing: the earlier question is entry 0, and the two failed saves add
    // entries 1 and 2. Both give the same reason and differ only in the title.
    ASSERT_EQ(told.size(), 3u);
    const QString missing = "The file was not saved: the Documents folder " + native(mDocuments) + " is missing.";
    EXPECT_EQ(told[1].title, "Save as PDF");
    EXPECT_EQ(told[1].text, missing);
    EXPECT_EQ(told[2].title, "Save Form File");
    EXPECT_EQ(told[2].text, missing);
}
