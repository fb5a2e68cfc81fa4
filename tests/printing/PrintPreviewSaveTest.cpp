// The print preview window while work runs: Save As PDF of a long report lets the window
// answer, says why nothing else is sent meanwhile and stops at Escape with no file written;
// pressed during a build, printing says what Cancel does, and Cancel does just that.

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "printing/PrintToolbar.h"
#include "report/document/ReportDocument.h"
#include "report/preview/DoubleClickCanvas.h"
#include "tests/printing/PrintPreviewFixture.h"

TEST(PrintWindowPreviewWork, ALongSaveAnswersSaysWhyNothingElseIsSentAndEscapeWritesNoFile) {
    PreviewFixture f;
    f.addBigTable(60000);
    f.choose({"big"});
    const QString target = f.file.dir.file("long.pdf");
    f.ui.fileAnswers.push_back(target);
    bool savingSeen = false;
    qint64 pages = 0, pageAfter = 0;
    f.printWith([&](WPrintPreview& preview) {
        ASSERT_NE(preview.ReportPreview->Report(), nullptr);
        pages = preview.ReportPreview->Report()->Page_Count;
        QTimer::singleShot(0, &preview, [&savingSeen, p = &preview] {
            savingSeen = p->ReportPreview->Saving();
            p->PrintPreviewToolbar_Action(*p->PrintPreviewToolbar->Print);
            p->PrintPreviewToolbar_Action(*p->PrintPreviewToolbar->NextPage);
            QTest::keyClick(p->ReportPreview->PageCanvas(), Qt::Key_Escape);
        });
        preview.PrintPreviewToolbar_Action(*preview.PrintPreviewToolbar->SaveAsPDF);
        pageAfter = preview.ReportPreview->CurrentPage;
    });
    EXPECT_GT(pages, 1000);
    EXPECT_TRUE(savingSeen) << "the window answered while the pages were written";
    EXPECT_EQ(pageAfter, 1) << "no page was turned under the save";
    EXPECT_EQ(QDir(f.file.dir.path()).entryList({"long.pdf*"}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(f.ui.askedOf("print").empty());
    EXPECT_TRUE(f.opened.isEmpty());
    const auto told = f.ui.askedOf("message");
    ASSERT_EQ(told.size(), 1u) << "Print was refused with a reason; the stopped save said nothing";
    EXPECT_TRUE(told[0].text.contains("being saved as PDF")) << told[0].text.toStdString();
}

// Print All from the toolbar, into a file an earlier print left: the window answers while the
// table's pages go out, says why no save starts meanwhile, and Escape leaves the old file.
TEST(PrintWindowPreviewWork, ALongPrintIntoAFileAnswersAndEscapeLeavesTheOldFile) {
    PreviewFixture f;
    f.addBigTable(60000);
    f.choose({"big"});
    const QString target = f.file.dir.file("old.pdf");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    f.ui.printAnswers.push_back(true);
    f.ui.printerChosen = [&target](QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(target);
    };
    bool printingSeen = false;
    qint64 pages = 0;
    f.printWith([&](WPrintPreview& preview) {
        ASSERT_NE(preview.ReportPreview->Report(), nullptr);
        pages = preview.ReportPreview->Report()->Page_Count;
        QTimer::singleShot(0, &preview, [&printingSeen, p = &preview] {
            printingSeen = p->ReportPreview->Printing();
            p->PrintPreviewToolbar_Action(*p->PrintPreviewToolbar->SaveAsPDF);
            QTest::keyClick(p->ReportPreview->PageCanvas(), Qt::Key_Escape);
        });
        preview.PrintPreviewToolbar_Action(*preview.PrintPreviewToolbar->Print);
        QCoreApplication::processEvents();  // a print that let no event through meets the timer now
    });
    EXPECT_GT(pages, 1000);
    EXPECT_TRUE(printingSeen) << "the window answered while the pages went out";
    QFile after(target);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(f.file.dir.path()).entryList({"*old.pdf*"}, QDir::Files | QDir::Hidden), QStringList{"old.pdf"});
    EXPECT_EQ(f.ui.askedOf("print").size(), 1u);
    EXPECT_TRUE(f.ui.askedOf("save").empty());
    const auto told = f.ui.askedOf("message");
    ASSERT_EQ(told.size(), 1u) << "Save As PDF was refused with a reason; the stopped print said nothing";
    EXPECT_TRUE(told[0].text.contains("being printed")) << told[0].text.toStdString();
}

// The table is laid out once every row is read, so a build cancelled before that has no
// pages: the message says so instead of promising the pages made so far.
TEST(PrintWindowPreviewWork, WhatTheBuildMessageSaysCancelDoesIsWhatItDoes) {
    PreviewFixture f;
    f.addBigTable();
    f.choose({"big"});
    qint64 pagesAfterCancel = -1;
    f.ui.dialogAnswers.push_back([&](QDialog* d) {
        auto* preview = qobject_cast<WPrintPreview*>(d);
        if (!preview) return int(QDialog::Rejected);
        QTimer::singleShot(300, preview, [preview] {
            preview->PrintPreviewToolbar_Action(*preview->PrintPreviewToolbar->Print);
            preview->PrintPreviewToolbar_Action(*preview->PrintPreviewToolbar->CancelPreview);
        });
        preview->show();
        settlePreview(preview->ReportPreview);
        if (preview->ReportPreview->Report()) pagesAfterCancel = preview->ReportPreview->Report()->Page_Count;
        preview->close();
        return int(QDialog::Rejected);
    });
    f.print->DoPrint();
    EXPECT_EQ(pagesAfterCancel, 0);
    const auto told = f.ui.askedOf("message");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].text.contains("keep the pages")) << told[0].text.toStdString();
    EXPECT_TRUE(told[0].text.contains("press Cancel or Escape to stop making it")) << told[0].text.toStdString();
    EXPECT_TRUE(told[0].text.contains("has no pages")) << told[0].text.toStdString();
}

// While the table is built, the canvas says how far the build has come (rows read, then
// pages made) and that Escape stops it, as a save does; it is shown anew as the build goes on.
TEST(PrintWindowPreviewWork, TheBuildSaysHowFarItHasComeAndThatEscapeStopsIt) {
    PreviewFixture f;
    f.addBigTable(200000);
    f.choose({"big"});
    QStringList seen;
    int paintsDuringBuild = 0;
    f.ui.dialogAnswers.push_back([&](QDialog* d) {
        auto* preview = qobject_cast<WPrintPreview*>(d);
        if (!preview) return int(QDialog::Rejected);
        PrintPreview* p = preview->ReportPreview;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QString text = p->BuildProgress();
            if (!text.isEmpty() && !seen.contains(text)) seen << text;
        });
        watch.start();
        struct PaintCounter : QObject {
            int* count;
            const PrintPreview* preview;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint && preview->mFillReport) ++*count;
                return false;
            }
        } counter;
        counter.count = &paintsDuringBuild;
        counter.preview = p;
        p->PageCanvas()->installEventFilter(&counter);
        preview->show();
        settlePreview(p);
        p->PageCanvas()->removeEventFilter(&counter);
        EXPECT_TRUE(p->BuildProgress().isEmpty()) << "nothing is told once the build is done";
        preview->close();
        return int(QDialog::Rejected);
    });
    f.print->DoPrint();
    ASSERT_GE(seen.size(), 2) << seen.join(" | ").toStdString();
    bool rows = false;
    for (const QString& text : seen) {
        EXPECT_TRUE(text.startsWith("Building the report: ")) << text.toStdString();
        EXPECT_TRUE(text.endsWith(". Escape stops.")) << text.toStdString();
        rows = rows || text.contains(" rows read");
    }
    EXPECT_TRUE(rows) << seen.join(" | ").toStdString();
    EXPECT_GE(paintsDuringBuild, 2) << "the canvas showed the progress anew while the build ran";
}

// Once built, the preview tells the characters its pages show as empty boxes, with their
// scripts, as the save does; a report whose every character has a glyph tells nothing.
TEST(PrintWindowPreviewWork, TheBuiltPreviewTellsTheCharactersWithoutAGlyph) {
    PreviewFixture f;
    const QString noFont = QString::fromUcs4(U"\U0010FFFD\U0010FFFC");
    const bool khmerUncovered = runReportTool("fc-list", {":charset=1780"}).out.trimmed().isEmpty();
    f.file.tool(QStringLiteral("CREATE TABLE glyphs(t TEXT); INSERT INTO glyphs VALUES ('plain'), ('x%1'), ('%2');\n")
                    .arg(noFont, khmerUncovered ? QString::fromUtf8("ខ្មែរ") : QString()));
    f.print->TablesListbox->setRowCount(0);
    f.print->SetUpListBox();
    const struct {
        const char* table;
        QString note;
    } cases[] = {
        {"glyphs", khmerUncovered ? "7 character(s) have no glyph in the installed fonts (Khmer); they show as empty boxes."
                                  : "2 character(s) have no glyph in the installed fonts; they show as empty boxes."},
        {"orders", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        f.choose({c.table});
        QString note;
        f.printWith([&](WPrintPreview& preview) { note = preview.ReportPreview->GlyphNote(); });
        EXPECT_EQ(note, c.note);
    }
}
