// The print preview window over the print window: the one report choice it offers for the
// chosen rows, the report it answers, its nine toolbar items, and Save As PDF with the
// name it suggests.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QComboBox>
#include <QTableWidget>
#include <QTest>

#include "app/core/FileTypes.h"
#include "platform/SystemLauncher.h"
#include "platform/db/NimbraServer.h"
#include "printing/MultiReport.h"
#include "printing/QueryReport.h"
#include "printing/PrintToolbar.h"
#include "printing/WPrint.h"
#include "printing/WPrintPreview.h"
#include "report/controls/ReportDropDown.h"
#include "report/document/ReportDocument.h"
#include "report/elements/PrintGlobals.h"
#include "report/preview/PrintPreview.h"
#include "tests/support/PrefTestSupport.h"
#include "tests/support/NimbraTestServer.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestUiService.h"
#include "tests/printing/PrintPreviewFixture.h"

TEST(PrintWindowPreview, OneChoiceForTheChosenRows) {
    PreviewFixture f;
    struct Case {
        QStringList rows;
        qint64 count;
        QStringList choices;
    } cases[] = {
        {{}, -1, {}},
        {{"orders"}, 0, {"orders"}},
        {{"Internals"}, 0, {"Internals"}},
        {{"Internals", "orders", "sales.2024"}, 2, {"Multi Report"}},
    };
    for (const Case& c : cases) {
        f.choose(c.rows);
        f.printWith([&c, &f](WPrintPreview& preview) {
            EXPECT_EQ(preview.mCount, c.count) << c.rows.join(",").toStdString();
            QStringList choices;
            const ReportDropDown* list = preview.ReportPreview->ReportChoiceList();
            for (qint64 i = 0; i < preview.ReportPreview->Choice_Count(); ++i) {
                EXPECT_EQ(list->Data_Key(i).toText(), list->Data_Caption(i));
                choices << list->Data_Caption(i);
            }
            EXPECT_EQ(choices, c.choices) << c.rows.join(",").toStdString();
            // A choice is built and shown at once; with none there is no report.
            EXPECT_EQ(preview.ReportPreview->Report() != nullptr, !c.choices.isEmpty());
            EXPECT_EQ(preview.ReportPreview->Report_Title(), c.choices.value(0));
            if (c.count == 0) {
                EXPECT_EQ(preview.mName, c.rows[0]);
                EXPECT_EQ(preview.mSQL, f.print->selSQL.value(0));
                // One query report: the row's statement first, its name as the title.
                const auto query = std::dynamic_pointer_cast<QueryReport>(preview.ReportPreview->Report());
                ASSERT_NE(query, nullptr);
                EXPECT_EQ(query->mSQL, f.print->selSQL.value(0));
                EXPECT_EQ(query->mTitle, c.rows[0]);
                EXPECT_GE(query->Page_Count, 1);
            }
        });
    }
}

// Escape closes the preview, as it closes every window, once no build or save runs (while
// one runs, Escape stops it: PrintPreviewSaveTest).
TEST(PrintWindowPreview, EscapeClosesTheIdlePreview) {
    PreviewFixture f;
    f.choose({"orders"});
    f.printWith([](WPrintPreview& preview) {
        ASSERT_TRUE(preview.isVisible());
        ASSERT_FALSE(preview.ReportPreview->Report_IsBuilding);
        QTest::keyClick(preview.ReportPreview->PageCanvas(), Qt::Key_Escape);
        EXPECT_FALSE(preview.isVisible());
    });
}

TEST(PrintWindowPreview, NineToolbarItemsAllEnabled) {
    PreviewFixture f;
    f.choose({"orders"});
    f.printWith([](WPrintPreview& preview) {
        const PrintToolbar* bar = preview.PrintPreviewToolbar;
        ASSERT_EQ(bar->count(), 9);
        const struct {
            const char* name;
            const char* caption;
            int style;
        } items[] = {
            {"Print", "Print All", ToolButton::PushButton},
            {"PrintCurrentPage", "Print Page", ToolButton::PushButton},
            {"SaveAsPDF", "Save As PDF", ToolButton::PushButton},
            {"SeparatorAfterSaveAsPDF", "Untitled", ToolButton::Separator},
            {"PrevPage", "Previous Page", ToolButton::PushButton},
            {"NextPage", "Next Page", ToolButton::PushButton},
            {"FlexibleSpace", "Untitled", ToolButton::FlexibleSpace},
            {"CancelPreview", "Cancel", ToolButton::PushButton},
            {"ClosePreview", "Close Preview", ToolButton::PushButton},
        };
        for (int i = 0; i < 9; ++i) {
            const auto item = bar->item(i);
            EXPECT_EQ(item->name(), items[i].name);
            EXPECT_EQ(item->caption(), items[i].caption);
            EXPECT_EQ(item->style(), items[i].style) << items[i].name;
            EXPECT_TRUE(item->isEnabled()) << items[i].name;
            EXPECT_TRUE(item->helpTag().isEmpty());
            if (items[i].style == ToolButton::PushButton) {
                EXPECT_FALSE(item->icon().isNull()) << items[i].name;
            }
        }
        // The last two stand at the far end.
        EXPECT_GE(bar->widgetForAction(bar->ClosePreview->action())->geometry().right(), bar->width() - 40);
        // Page moves at the ends change nothing and disable nothing.
        const qint64 page = preview.ReportPreview->CurrentPage;
        preview.PrintPreviewToolbar_Action(*bar->PrevPage);
        EXPECT_EQ(preview.ReportPreview->CurrentPage, page);
        EXPECT_TRUE(bar->PrevPage->isEnabled());
        // Cancel with no build under way leaves the window open.
        preview.PrintPreviewToolbar_Action(*bar->CancelPreview);
        EXPECT_TRUE(preview.isVisible());
        preview.PrintPreviewToolbar_Action(*bar->ClosePreview);
        EXPECT_FALSE(preview.isVisible());
    });
    // Back in the print window, with its rows and selection as they were.
    EXPECT_EQ(f.print->selName, QStringList({"orders"}));
    EXPECT_EQ(f.print->selectedRow(), 2);
}

TEST(PrintWindowPreview, SuggestedPDFNames) {
    const struct {
        const char* title;
        const char* name;
    } cases[] = {
        {"orders", "orders.pdf"},
        {"Multi Report", "Multi Report.pdf"},
        {"sales.2024", "sales.pdf"},       // a short tail after a dot is an extension
        {"a.b.users", "a.b.users.pdf"},
        {"abc.", "abc.pdf"},
        {"../up", "__-up.pdf"},            // never a path out of the folder
        {"a/b\\c", "a-b-c.pdf"},
        {"tab\there", "tab_here.pdf"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WPrintPreview::SuggestedPDFName(QString::fromUtf8(c.title)), QString::fromUtf8(c.name)) << c.title;
}

TEST(PrintWindowPreview, SaveAsPDFSuggestsTheDesktopAndCancelWritesNothing) {
    PreviewFixture f;
    const QString desktop = QDir::homePath() + QStringLiteral("/Desktop");
    ASSERT_TRUE(QDir().mkpath(desktop));
    f.choose({"../up"});
    f.printWith([&](WPrintPreview& preview) {
        preview.PrintPreviewToolbar_Action(*preview.PrintPreviewToolbar->SaveAsPDF);
        const auto asked = f.ui.askedOf("save");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].title, "PDF");
        EXPECT_EQ(asked[0].detail, desktop + QStringLiteral("/__-up.pdf"));
        EXPECT_FALSE(preview.ReportPreview->PDF_Compress);
        EXPECT_FALSE(preview.ReportPreview->PDF_LaunchFileAfterSaving);
    });
    EXPECT_EQ(QDir(desktop).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(f.opened.isEmpty());
}

TEST(PrintWindowPreview, SaveAsPDFWritesAllPagesAndOpensTheFile) {
    PreviewFixture f;
    f.choose({"orders"});
    const QString target = f.file.dir.file("chosen.pdf");
    f.ui.fileAnswers.push_back(target);
    f.printWith([&](WPrintPreview& preview) {
        preview.PrintPreviewToolbar_Action(*preview.PrintPreviewToolbar->SaveAsPDF);
        EXPECT_TRUE(preview.ReportPreview->PDF_Compress);
        EXPECT_TRUE(preview.ReportPreview->PDF_LaunchFileAfterSaving);
        EXPECT_FALSE(preview.ReportPreview->PDF_EmbededFont);
        EXPECT_EQ(preview.ReportPreview->PDF_File().path(), target);
    });
    const auto asked = f.ui.askedOf("save");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].detail.endsWith("/orders.pdf")) << asked[0].detail.toStdString();
    // Written whole and opened with the system's viewer.
    ASSERT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(f.opened, QList<QUrl>({QUrl::fromLocalFile(target)}));
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), target});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains("orders")) << words.toStdString();
    EXPECT_TRUE(words.contains("tea")) << words.toStdString();
    EXPECT_TRUE(words.contains("Page 1/1")) << words.toStdString();
}

// A file that cannot be written is told once (by the preview, not again by its window),
// and nothing is opened.
TEST(PrintWindowPreview, AnUnwritablePDFIsToldOnceAndNothingOpens) {
    PreviewFixture f;
    f.choose({"orders"});
    const QString plain = f.file.dir.file("plain.txt");
    QFile block(plain);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    f.ui.fileAnswers.push_back(plain + QStringLiteral("/below.pdf"));
    f.printWith([&](WPrintPreview& preview) {
        preview.PrintPreviewToolbar_Action(*preview.PrintPreviewToolbar->SaveAsPDF);
    });
    EXPECT_EQ(f.ui.askedOf("message").size(), 1u);
    EXPECT_TRUE(f.opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(plain + QStringLiteral("/below.pdf")));
}

// Save As PDF onto the database the window reads, by its name or through a link, is refused
// with a message that says so; the database stays byte for byte and nothing opens.
TEST(PrintWindowPreview, SaveAsPDFOntoTheOpenDatabaseIsRefused) {
    PreviewFixture f;
    f.choose({"orders"});
    const QString link = f.file.dir.file("link.pdf");
    ASSERT_TRUE(QFile::link(f.file.path, link));
    const auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes(f.file.path);
    for (const QString& target : {f.file.path, link}) {
        SCOPED_TRACE(target.toStdString());
        f.ui.asked.clear();
        f.ui.fileAnswers.push_back(target);
        f.printWith([&](WPrintPreview& preview) {
            preview.PrintPreviewToolbar_Action(*preview.PrintPreviewToolbar->SaveAsPDF);
        });
        const auto told = f.ui.askedOf("message");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].text.contains("is (or leads to) a database this program has open"))
            << told[0].text.toStdString();
        EXPECT_EQ(bytes(f.file.path), before);
        EXPECT_TRUE(f.opened.isEmpty());
    }
    EXPECT_EQ(SqliteTool::dump(f.file.path), f.file.dump);
}

// The report takes the print window's options when it is built: Letter, landscape.
TEST(PrintWindowPreview, TheReportIsBuiltWithThePrintWindowsOptions) {
    PreviewFixture f;
    f.choose({"orders"});
    f.print->PopupFormat->setCurrentIndex(1);
    f.print->PopupOrientation->setCurrentIndex(1);
    f.printWith([](WPrintPreview& preview) {
        const auto query = std::dynamic_pointer_cast<QueryReport>(preview.ReportPreview->Report());
        ASSERT_NE(query, nullptr);
        EXPECT_FALSE(query->options().paperA4);
        EXPECT_TRUE(query->options().landscape);
    });
}

// Three rows: one multi report of their query reports in list order, its pages their sum.
TEST(PrintWindowPreview, SeveralRowsMakeOneMultiReport) {
    PreviewFixture f;
    f.file.tool(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 2 UNION ALL SELECT i+1 FROM c WHERE i<120) "
                               "INSERT INTO orders SELECT i, 'cup ' || i FROM c;\n"));
    f.choose({"Internals", "orders", "sales.2024"});
    f.printWith([&f](WPrintPreview& preview) {
        const auto multi = std::dynamic_pointer_cast<MultiReport>(preview.ReportPreview->Report());
        ASSERT_NE(multi, nullptr);
        ASSERT_EQ(multi->Reports.size(), 3u);
        qint64 pages = 0;
        QStringList titles;
        for (const auto& report : multi->Reports) {
            const auto query = std::dynamic_pointer_cast<QueryReport>(report);
            ASSERT_NE(query, nullptr);
            titles << query->mTitle;
            pages += query->Page_Count;
        }
        EXPECT_EQ(titles, QStringList({"Internals", "orders", "sales.2024"}));
        EXPECT_EQ(f.print->selName, titles);
        EXPECT_GE(multi->Reports[1]->Page_Count, 2);
        EXPECT_EQ(multi->Page_Count, pages);
        EXPECT_EQ(preview.ReportPreview->Report_Title(), "Multi Report");
    });
}

// Another program writes while the preview is open: the next page turn makes the report
// again from the new data and says so, instead of turning the page.
TEST(PrintWindowPreview, DataChangedByAnotherProgramRebuildsAndSaysSo) {
    PreviewFixture f;
    f.choose({"orders"});
    f.printWith([&f](WPrintPreview& preview) {
        const auto before = preview.ReportPreview->Report();
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(before->Page_Count, 1);
        // Nothing changed: the page turn is only a page turn.
        preview.PrintPreviewToolbar_Action(*preview.PrintPreviewToolbar->NextPage);
        EXPECT_TRUE(f.ui.askedOf("message").empty());
        EXPECT_EQ(preview.ReportPreview->Report(), before);
        // The write succeeds: no lock is held between runs.
        f.file.tool(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 2 UNION ALL SELECT i+1 FROM c WHERE i<150) "
                                   "INSERT INTO orders SELECT i, 'cup ' || i FROM c;\n"));
        EXPECT_EQ(f.file.tool(QStringLiteral("SELECT count(*) FROM orders;\n")), "150\n");
        preview.PrintPreviewToolbar_Action(*preview.PrintPreviewToolbar->NextPage);
        ASSERT_EQ(f.ui.askedOf("message").size(), 1u);
        EXPECT_EQ(f.ui.askedOf("message")[0].text, "The data changed since the report was made.");
        settlePreview(preview.ReportPreview);
        const auto after = preview.ReportPreview->Report();
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, before);
        EXPECT_GE(after->Page_Count, 2);
        EXPECT_EQ(preview.ReportPreview->CurrentPage, 1);
        // Made again: the next turn turns.
        preview.PrintPreviewToolbar_Action(*preview.PrintPreviewToolbar->NextPage);
        EXPECT_EQ(f.ui.askedOf("message").size(), 1u);
        EXPECT_EQ(preview.ReportPreview->CurrentPage, 2);
    });
}

// On a server connection: the same rows, the report built, and the server's read savepoint,
// held while the report lives, gone once the preview has closed.
TEST(PrintWindowPreview, OnAServerTheReadingEndsWithThePreview) {
    FreshHome home;
    TestUiService ui;
    InitFileTypes();
    SqliteTool::File file(QStringLiteral("CREATE TABLE \"a\"\"b\"(x); INSERT INTO \"a\"\"b\" VALUES ('kept');"));
    NimbraTestServer::Options o;
    o.databases = {{"main", file.path}};
    NimbraTestServer server(o);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    NimbraServer db;
    server.aim(db, "main", 10);
    ASSERT_TRUE(db.Connect()) << db.ErrorMessage().toStdString();

    WPrint* print = WPrint::instance();
    print->SetUp(&db);
    ASSERT_EQ(print->TablesListbox->rowCount(), 2);
    EXPECT_EQ(print->TablesListbox->item(1, 1)->text(), "SELECT * FROM \"a\"\"b\";");
    print->TablesListbox->selectRow(1);
    bool held = false;
    qint64 pages = 0;
    ui.dialogAnswers.push_back([&](QDialog* d) {
        auto* preview = qobject_cast<WPrintPreview*>(d);
        if (!preview) return int(QDialog::Rejected);
        preview->show();
        settlePreview(preview->ReportPreview);
        held = db.InTransaction();
        if (preview->ReportPreview->Report()) pages = preview->ReportPreview->Report()->Page_Count;
        preview->close();
        return int(QDialog::Rejected);
    });
    print->DoPrint();
    EXPECT_TRUE(held);
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(db.InTransaction());
    print->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    db.Close();
    EXPECT_EQ(SqliteTool::dump(file.path), file.dump);
}

// Closing the preview while its report is still being built stops the build and returns to
// the print window, which prints again from its current selection.
TEST(PrintWindowPreview, ClosedMidBuildReturnsToThePrintWindow) {
    PreviewFixture f;
    f.addBigTable();
    f.choose({"big"});
    bool closedWhileBuilding = false;
    bool cancelled = false;
    f.ui.dialogAnswers.push_back([&](QDialog* d) {
        auto* preview = qobject_cast<WPrintPreview*>(d);
        if (!preview) return int(QDialog::Rejected);
        // Heard inside the build, which lets events through as it goes.
        QTimer::singleShot(300, preview, [&, preview] {
            closedWhileBuilding = preview->ReportPreview->BuildOnStack();
            preview->PrintPreviewToolbar_Action(*preview->PrintPreviewToolbar->ClosePreview);
            cancelled = PrintGlobals::instance().mCancelBuild;
        });
        preview->show();
        QElapsedTimer clock;
        clock.start();
        while (preview->isVisible() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(preview->isVisible());
        EXPECT_FALSE(preview->ReportPreview->BuildOnStack());
        return int(QDialog::Rejected);
    });
    f.print->DoPrint();
    EXPECT_TRUE(closedWhileBuilding);
    EXPECT_TRUE(cancelled);
    ASSERT_EQ(WPrint::existing(), f.print);
    EXPECT_EQ(f.print->selName, QStringList({"big"}));
    // A second Print, of a small table, completes.
    f.choose({"orders"});
    f.printWith([](WPrintPreview& preview) {
        ASSERT_NE(preview.ReportPreview->Report(), nullptr);
        EXPECT_EQ(preview.ReportPreview->Report()->Page_Count, 1);
        EXPECT_EQ(preview.ReportPreview->CurrentPage, 1);
    });
}

// Cancel on the toolbar during a multi report's build stops it: the reports after the one
// being built are not built, and the window stays open.
TEST(PrintWindowPreview, CancelStopsAMultiReportAndTheWindowStaysOpen) {
    PreviewFixture f;
    f.addBigTable();
    f.choose({"big", "orders", "sales.2024"});
    bool cancelledWhileBuilding = false;
    f.ui.dialogAnswers.push_back([&](QDialog* d) {
        auto* preview = qobject_cast<WPrintPreview*>(d);
        if (!preview) return int(QDialog::Rejected);
        QTimer::singleShot(300, preview, [&, preview] {
            cancelledWhileBuilding = preview->ReportPreview->BuildOnStack();
            preview->PrintPreviewToolbar_Action(*preview->PrintPreviewToolbar->CancelPreview);
        });
        preview->show();
        settlePreview(preview->ReportPreview);
        EXPECT_TRUE(preview->isVisible());
        const auto multi = std::dynamic_pointer_cast<MultiReport>(preview->ReportPreview->Report());
        EXPECT_NE(multi, nullptr);
        if (multi) {
            EXPECT_EQ(multi->Reports.size(), 3u);
            for (size_t i = 1; i < multi->Reports.size(); ++i) EXPECT_EQ(multi->Reports[i]->Page_Count, 0) << i;
        }
        preview->close();
        return int(QDialog::Rejected);
    });
    f.print->DoPrint();
    EXPECT_TRUE(cancelledWhileBuilding);
}

// A row's statement edited in place into one that writes is printed as an error page; the
// table stays as it was.
TEST(PrintWindowPreview, AnEditedStatementThatWritesIsRefused) {
    PreviewFixture f;
    f.choose({"orders"});
    const int row = f.print->selectedRow();
    ASSERT_GE(row, 0);
    for (const char* sql : {"DELETE FROM orders;", "SELECT 1; DROP TABLE orders;", "PRAGMA journal_mode=WAL;"}) {
        f.print->TablesListbox->item(row, 1)->setText(QString::fromLatin1(sql));
        qint64 pages = -1;
        f.printWith([&pages](WPrintPreview& preview) {
            if (preview.ReportPreview->Report()) pages = preview.ReportPreview->Report()->Page_Count;
        });
        EXPECT_EQ(f.print->selSQL, QStringList({QString::fromLatin1(sql)}));
        EXPECT_EQ(pages, 1) << sql;
        EXPECT_EQ(SqliteTool::dump(f.file.path), f.file.dump) << sql;
        EXPECT_EQ(f.file.tool(QStringLiteral("PRAGMA journal_mode;\n")).trimmed(), "delete") << sql;
    }
}

// Save As PDF (and printing) pressed while the report is still being made, or with nothing
// to send: no save dialog that leads nowhere, but a word why; the build goes on.
TEST(PrintWindowPreview, SaveAsPDFWhileABuildRunsSaysWhyAndAsksForNoFile) {
    PreviewFixture f;
    f.addBigTable();
    f.choose({"big"});
    bool pressedWhileBuilding = false;
    f.ui.dialogAnswers.push_back([&](QDialog* d) {
        auto* preview = qobject_cast<WPrintPreview*>(d);
        if (!preview) return int(QDialog::Rejected);
        QTimer::singleShot(300, preview, [&, preview] {
            pressedWhileBuilding = preview->ReportPreview->BuildOnStack();
            f.ui.fileAnswers.push_back(f.file.dir.file("during.pdf"));
            preview->PrintPreviewToolbar_Action(*preview->PrintPreviewToolbar->SaveAsPDF);
            preview->PrintPreviewToolbar_Action(*preview->PrintPreviewToolbar->Print);
            preview->PrintPreviewToolbar_Action(*preview->PrintPreviewToolbar->CancelPreview);
        });
        preview->show();
        settlePreview(preview->ReportPreview);
        preview->close();
        return int(QDialog::Rejected);
    });
    f.print->DoPrint();
    EXPECT_TRUE(pressedWhileBuilding);
    EXPECT_TRUE(f.ui.askedOf("save").empty());
    EXPECT_TRUE(f.ui.askedOf("print").empty());
    const auto told = f.ui.askedOf("message");
    ASSERT_EQ(told.size(), 2u);
    for (const auto& message : told) EXPECT_TRUE(message.text.contains("still being made")) << message.text.toStdString();
    EXPECT_FALSE(QFile::exists(f.file.dir.file("during.pdf")));
    f.ui.fileAnswers.clear();

    // No row chosen: no report, said before any dialog.
    f.ui.asked.clear();
    f.choose({});
    f.printWith([](WPrintPreview& preview) {
        preview.PrintPreviewToolbar_Action(*preview.PrintPreviewToolbar->SaveAsPDF);
    });
    EXPECT_TRUE(f.ui.askedOf("save").empty());
    ASSERT_EQ(f.ui.askedOf("message").size(), 1u);
    EXPECT_TRUE(f.ui.askedOf("message")[0].text.contains("no report"));
}
