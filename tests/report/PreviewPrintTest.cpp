// Printing and saving from the preview: default file names that stay in Documents, a default
// file replaced only after a yes, a host's file taken as chosen, page checks, failures told
// once with nothing launched, and what the printer and the files receive.

#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PreviewPrintSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "platform/Exceptions.h"
#include "report/controls/ReportButtons.h"
#include "report/forms/FormFileReport.h"
#include "report/preview/PreviewFiles.h"

// Checks what the preview writes, prints and asks, beginning with the pure functions that turn a
// report title into a file name. The later tests build a preview with a given number of pages and
// a title, call a save or print action, and compare its outcome with what reached the disk, the
// questions recorded in ui.asked and the files collected in mLaunched. Answers have to be queued
// before the action, because the question comes up inside the call. Counts from askedOf add up
// over a whole test.
TEST(PreviewPrintFileNames, TitlesBecomeNamesInsideTheFolder) {
    struct Row {
        const char* title;
        const char* pdf;
        const char* text;
    };
    // The two names follow different rules. The PDF name turns spaces into underscores, while the
    // text name keeps inner spaces and drops those at the ends, so "  Multi Report  " gives
    // "__Multi_Report__.pdf" but "Multi Report.dvf". A leading ".." becomes "__" and a slash
    // becomes "-", which leaves the second ".." of "../../etc/passwd" as harmless letters inside
    // one name. An empty title still yields the name "_".
    const Row rows[] = {
        {"Sales report 2024", "Sales_report_2024.pdf", "Sales report 2024.dvf"},
        {"Kunden: Übersicht: März", "Kunden-_Uebersicht-_Maerz.pdf", "Kunden_ Uebersicht- Maerz.dvf"},
        {"", "_.pdf", "_.dvf"},
        {"..", "__.pdf", "__.dvf"},
        {"../../etc/passwd", "__-..-etc-passwd.pdf", "__-..-etc-passwd.dvf"},
        {"Kunden/Archiv", "Kunden-Archiv.pdf", "Kunden-Archiv.dvf"},
        {"a\\b", "a-b.pdf", "a-b.dvf"},
        {"<b>Fett</b> & \"so\"", "-b-Fett--b-_&_\"so\".pdf", "-b-Fett--b- & \"so\".dvf"},
        {"  Multi Report  ", "__Multi_Report__.pdf", "Multi Report.dvf"},
        {"Zeile\neins\tzwei", "Zeile_eins_zwei.pdf", "Zeile_eins_zwei.dvf"},
        {"Wer? Was* | #1;", "Wer__Was_____1_.pdf", "Wer_ Was_ _ _1_.dvf"},
    };
    for (const Row& row : rows) {
        const QString title = QString::fromUtf8(row.title);
        SCOPED_TRACE(row.title);
        EXPECT_EQ(PreviewFiles::pdfFileName(title), QString::fromUtf8(row.pdf));
        EXPECT_EQ(PreviewFiles::textFileName(title), QString::fromUtf8(row.text));
    }
}

TEST(PreviewPrintFileNames, EveryDefaultNameLiesDirectlyInDocuments) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The folder has to exist first: without Documents a default file is none, and the ASSERT
    // below would stop the test at the first title.
    QDir().mkpath(documents);
    for (const char* title : {"..", "../x", "/etc/passwd", "a/../../b", "\\\\server\\share", "~/x", ""}) {
        for (const QString& name : {PreviewFiles::pdfFileName(QString::fromUtf8(title)),
                                    PreviewFiles::textFileName(QString::fromUtf8(title))}) {
            const FolderItem file = PreviewFiles::inDocuments(name);
            ASSERT_FALSE(file.isNone()) << title;
            // Comparing the parent folder catches a separator left in the name: "a/x.pdf" would
            // have Documents/a as its parent and fail here.
            EXPECT_EQ(QFileInfo(file.path()).absolutePath(), QFileInfo(documents).absoluteFilePath()) << title;
        }
    }
}

using PreviewPrint = PreviewPrintFixture;

TEST_F(PreviewPrint, TheDefaultPdfFollowsTheTitleAndAnExistingOneIsReplacedOnlyAfterAYes) {
    // The service is not passed to the preview, yet it answers and records the preview's
    // questions, so it has to exist before the first action. Declared first, it is also destroyed
    // after the preview.
    TestUiService ui;
    auto preview = previewOf(3, QStringLiteral("Sales report 2024"));
    const QString target = inDocuments("Sales_report_2024.pdf");
    EXPECT_EQ(preview->PDF_File().path(), target);
    EXPECT_EQ(preview->Text_File().path(), inDocuments("Sales report 2024.dvf"));

    // New file: no question.
    EXPECT_TRUE(preview->PDF_Save_AllPages().isDone());
    EXPECT_TRUE(ui.asked.empty());
    ASSERT_TRUE(QFileInfo::exists(target));

    // Existing: asked; "No" leaves it as it was.
    writeBytes(target, "old");
    // Answers are button positions: 1 is the No that cancels the save, and the 0 queued further
    // down is the Yes that lets it replace the file.
    ui.buttonAnswers.push_back(1);
    EXPECT_TRUE(preview->PDF_Save_AllPages().isCancelled());
    ASSERT_EQ(ui.askedOf("message").size(), 1u);
    EXPECT_TRUE(ui.askedOf("message")[0].text.contains("Sales_report_2024.pdf"));
    EXPECT_EQ(readBytes(target), QByteArray("old"));

    ui.buttonAnswers.push_back(0);
    EXPECT_TRUE(preview->PDF_Save_AllPages().isDone());
    EXPECT_EQ(ui.askedOf("message").size(), 2u);
    // A PDF begins with "%PDF-", so this shows that the old bytes were replaced and not merely
    // that a file is there.
    EXPECT_TRUE(readBytes(target).startsWith("%PDF-"));
    EXPECT_TRUE(mLaunched.isEmpty());
}

TEST_F(PreviewPrint, AFileTheHostChoseIsTakenAsChosen) {
    TestUiService ui;
    QTemporaryDir elsewhere;
    auto preview = previewOf(2, QStringLiteral("Kunden"));
    const QString chosen = elsewhere.filePath("chosen.pdf");
    // The old content makes this the case in which a default file would bring up the question, so
    // an empty ui.asked shows that the host's choice skips it.
    writeBytes(chosen, "old");
    preview->setPDF_File(FolderItem::fromNative(chosen));
    preview->PDF_LaunchFileAfterSaving = true;
    EXPECT_TRUE(preview->PDF_Save_AllPages().isDone());
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_TRUE(readBytes(chosen).startsWith("%PDF-"));
    EXPECT_EQ(mLaunched, QStringList{chosen});
    // None brings the default back.
    preview->setPDF_File(FolderItem());
    EXPECT_EQ(preview->PDF_File().path(), inDocuments("Kunden.pdf"));
}

TEST_F(PreviewPrint, OnlyAPageTheReportHoldsIsSavedAlone) {
    TestUiService ui;
    auto preview = previewOf(3, QStringLiteral("Seiten"));
    const QString target = inDocuments("Seiten.pdf");
    struct Row {
        qint64 page;
        bool written;
    };
    // With three pages, 0, 4 and -1 lie outside the range 1 to 3 and must leave no file. Each
    // number goes through both ways in, CurrentPage and the argument of PDF_Save_Page.
    for (const Row& row : {Row{0, false}, Row{4, false}, Row{-1, false}, Row{2, true}}) {
        QFile::remove(target);
        preview->CurrentPage = row.page;
        preview->PDF_Save_CurrentPage();
        EXPECT_EQ(QFileInfo::exists(target), row.written) << row.page;
        // Removing the file between the two calls lets its existence speak for the second call
        // alone, and keeps the replace question out of the loop.
        QFile::remove(target);
        preview->PDF_Save_Page(row.page);
        EXPECT_EQ(QFileInfo::exists(target), row.written) << row.page;
    }
    // The last row left page 2 in the target, so the text read below is that of page 2 whether or
    // not this save replaces the file. The "-" makes pdftotext write to its standard output.
    preview->PDF_Save_Page(2);
    const ReportToolRun text = runReportTool("pdftotext", {target, "-"});
    EXPECT_TRUE(text.out.contains("Seite 2"));
    EXPECT_FALSE(text.out.contains("Seite 1"));
    EXPECT_EQ(pdfPageCount(target), 1);
}

TEST_F(PreviewPrint, AnUnwritableTargetIsToldOnceAndNothingIsLaunched) {
    TestUiService ui;
    QTemporaryDir dir;
    const QString plainFile = dir.filePath("plain");
    // A path below a regular file can't be created whatever rights the user has, so the failure
    // does not depend on file permissions or on who runs the test.
    writeBytes(plainFile, "a file, not a folder");
    auto preview = previewOf(2, QStringLiteral("Report"));
    // Launching is switched on so that the empty mLaunched below proves something: a failed save
    // must not open its target.
    preview->PDF_LaunchFileAfterSaving = true;
    preview->setPDF_File(FolderItem::fromNative(plainFile + "/below.pdf"));
    EXPECT_TRUE(preview->PDF_Save_AllPages().isFailed());
    EXPECT_TRUE(preview->PDF_Save_CurrentPage().isFailed());
    // Two failed saves give two messages, one for each call; the text save further down brings the
    // count to three.
    ASSERT_EQ(ui.askedOf("message").size(), 2u);
    EXPECT_EQ(ui.askedOf("message")[0].request.icon, MessageBoxRequest::Warning);
    EXPECT_TRUE(ui.askedOf("message")[0].text.contains("below.pdf"));
    EXPECT_TRUE(mLaunched.isEmpty());

    preview->setText_File(FolderItem::fromNative(plainFile + "/below.dvf"));
    EXPECT_TRUE(preview->SaveAsText_All().isFailed());
    EXPECT_EQ(ui.askedOf("message").size(), 3u);
}

TEST_F(PreviewPrint, WithoutADocumentsFolderNothingIsWrittenAndTheUserIsTold) {
    TestUiService ui;
    auto preview = previewOf(1, QStringLiteral("Report"));
    // The folder goes away after the preview was made, and PDF_File is none all the same: the
    // default is worked out when it is asked for, not kept from the start.
    QDir(mDocuments).removeRecursively();
    EXPECT_TRUE(preview->PDF_File().isNone());
    EXPECT_TRUE(preview->PDF_Save_AllPages().isFailed());
    EXPECT_TRUE(preview->SaveAsText_All().isFailed());
    EXPECT_EQ(ui.askedOf("message").size(), 2u);
    // No save dialog stood in for the missing folder.
    EXPECT_TRUE(ui.askedOf("save").empty());
}

TEST_F(PreviewPrint, PrintAllGivesEveryPageAndPrintPageThatPage) {
    PdfPrinterUi ui;
    QTemporaryDir dir;
    auto preview = previewOf(4, QStringLiteral("Druck"));

    ui.pdfOut = dir.filePath("all.pdf");
    // The argument true brings up the print dialog, which this service answers by printing into
    // the file named by pdfOut. That file has to be set before each print.
    EXPECT_TRUE(preview->Print_AllPages(true).isDone());
    EXPECT_EQ(ui.askedOf("print").size(), 1u);
    EXPECT_EQ(pdfPageCount(ui.pdfOut), 4);

    ui.pdfOut = dir.filePath("page3.pdf");
    preview->CurrentPage = 3;
    EXPECT_TRUE(preview->Print_CurrentPage(true).isDone());
    const ReportToolRun three = runReportTool("pdftotext", {ui.pdfOut, "-"});
    EXPECT_TRUE(three.out.contains("Seite 3")) << three.out.toStdString();
    EXPECT_FALSE(three.out.contains("Seite 1"));
    EXPECT_EQ(pdfPageCount(ui.pdfOut), 1);

    // Past the last page nothing is printed, not even the dialog.
    preview->CurrentPage = 5;
    EXPECT_TRUE(preview->Print_CurrentPage(true).isDone());
    // A page out of range counts as done, not as failed, so neither a dialog nor a message
    // appears. The two dialogs counted below are those of the earlier prints.
    EXPECT_TRUE(preview->Print_Page(9, true).isDone());
    EXPECT_EQ(ui.askedOf("print").size(), 2u);
    EXPECT_TRUE(ui.askedOf("message").empty());
}

TEST_F(PreviewPrint, ACancelledPrinterDialogSaysNothingAndAMissingPrinterIsToldOnce) {
    TestUiService ui;
    auto preview = previewOf(2, QStringLiteral("Druck"));
    EXPECT_TRUE(preview->Print_AllPages(true).isCancelled());
    EXPECT_TRUE(ui.askedOf("message").empty());
    // Without the dialog the page would go to the machine's default printer, so the test ends here
    // if there is one. The checks on the cancelled dialog have already run by then.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
    EXPECT_TRUE(preview->Print_CurrentPage(false).isFailed());
    EXPECT_EQ(ui.askedOf("message").size(), 1u);
}

TEST_F(PreviewPrint, NothingHappensWithoutAReportOrWithoutPages) {
    TestUiService ui;
    PrintPreview empty;
    EXPECT_TRUE(empty.Print_AllPages(true).isDone());
    EXPECT_TRUE(empty.PDF_Save_AllPages().isDone());
    EXPECT_TRUE(empty.PDF_Save_Page(1).isDone());
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_TRUE(QDir(mDocuments).isEmpty());
    // Saving as text throws when there is no report, whereas the print and PDF calls above return
    // done and ask nothing.
    EXPECT_THROW(empty.SaveAsText_All(), NilObjectException);

    auto none = previewOf(0, QStringLiteral("Leer"));
    EXPECT_TRUE(none->Print_AllPages(true).isDone());
    EXPECT_TRUE(ui.askedOf("print").empty());
}

TEST_F(PreviewPrint, TheFormFileReadsBackWithTheSamePages) {
    TestUiService ui;
    auto preview = previewOf(3, QString::fromUtf8("Kunden: Übersicht"));
    EXPECT_TRUE(preview->SaveAsText_All().isDone());
    // The first colon becomes an underscore in a text name and "Ü" becomes "Ue"; the space stays.
    const QString file = inDocuments("Kunden_ Uebersicht.dvf");
    ASSERT_TRUE(QFileInfo::exists(file));
    FormFileReport again;
    ASSERT_TRUE(again.Load(file));
    // Execute comes after Load and before the pages are counted or fetched. Pages are numbered
    // from 1.
    ASSERT_TRUE(again.Execute().isDone());
    ASSERT_EQ(again.Page_Count, 3);
    for (qint64 n = 1; n <= 3; ++n) {
        const auto text = std::dynamic_pointer_cast<TextElement>(again.Page_Get(n)->Element(1));
        ASSERT_TRUE(text) << n;
        EXPECT_EQ(text->Text(), QStringLiteral("Seite %1").arg(n));
    }

    // The current page alone, after a yes to replacing the default file.
    preview->CurrentPage = 2;
    ui.buttonAnswers.push_back(0);
    EXPECT_TRUE(preview->SaveAsText_CurrentPage().isDone());
    FormFileReport one;
    ASSERT_TRUE(one.Load(file));
    ASSERT_TRUE(one.Execute().isDone());
    EXPECT_EQ(one.Page_Count, 1);
}

TEST_F(PreviewPrint, TheModifyButtonWritesTheFormFileUnderACleanNameInDocuments) {
    TestUiService ui;
    auto preview = previewOf(2, QStringLiteral("../Kunden/<Liste>"));
    preview->ButtonVisible_Modify(true);
    preview->set_ButtonEnable();
    // Qt ignores click() on a disabled button, so a button left disabled would otherwise show up
    // only as a file that was never written.
    ASSERT_TRUE(preview->ModifyButton()->isEnabled());
    preview->ModifyButton()->click();
    // ".." gives "__", and each slash and angle bracket gives "-", so "/<" between the two words
    // turns into "--".
    const QString file = inDocuments("__-Kunden--Liste-.dvf");
    ASSERT_TRUE(QFileInfo::exists(file)) << QDir(mDocuments).entryList().join(", ").toStdString();
    EXPECT_EQ(QDir(mDocuments).entryList(QDir::Files).size(), 1);
    FormFileReport again;
    ASSERT_TRUE(again.Load(file));
    ASSERT_TRUE(again.Execute().isDone());
    EXPECT_EQ(again.Page_Count, 2);
    EXPECT_TRUE(ui.asked.empty());
}

TEST_F(PreviewPrint, OneFilePerPageNameInTheFolderTheHostSet) {
    TestUiService ui;
    QTemporaryDir folder;
    auto preview = previewOf(3, QStringLiteral("Namen"));
    const QStringList names = {"A\\x.pdf", "A\\x.pdf", "B.pdf"};
    for (qint64 n = 1; n <= 3; ++n) preview->mCurrentReport->Page_Get(n)->FileName = names[int(n - 1)];
    preview->setPDF_File(FolderItem::fromNative(folder.path()));
    // The stale entries show that the export empties both lists before filling them, rather than
    // appending to what the caller passed.
    QStringList created = {"stale"}, replaced = {"stale"};
    // With true a backslash in a page's name becomes "_", so "A\x.pdf" is written as A_x.pdf in
    // the folder itself. Pages 1 and 2 share that name and go into one file of two pages.
    EXPECT_TRUE(preview->PDF_Save_ByPageFileName(true, &created, &replaced).isDone());
    EXPECT_EQ(created, (QStringList{"A_x.pdf", "B.pdf"}));
    EXPECT_TRUE(replaced.isEmpty());
    EXPECT_EQ(pdfPageCount(folder.filePath("A_x.pdf")), 2);
    EXPECT_EQ(pdfPageCount(folder.filePath("B.pdf")), 1);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_TRUE(mLaunched.isEmpty());

    // With false the backslash separates folders, so the same pages land in A/x.pdf. Only B.pdf
    // keeps its earlier path, which makes it the one file reported as replaced.
    EXPECT_TRUE(preview->PDF_Save_ByPageFileName(false, &created, &replaced).isDone());
    EXPECT_EQ(pdfPageCount(folder.filePath("A/x.pdf")), 2);
    EXPECT_EQ(replaced, QStringList{"B.pdf"});

    // The default file is no folder: the export says so, once.
    preview->setPDF_File(FolderItem());
    EXPECT_TRUE(preview->PDF_Save_ByPageFileName(true, nullptr, nullptr).isFailed());
    EXPECT_EQ(ui.askedOf("message").size(), 1u);
}
