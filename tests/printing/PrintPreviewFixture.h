#pragma once
// The print preview window over the print window on a real database file, shared by the
// window's tests: a fixture that chooses rows, presses Print and hands the shown, settled
// preview to a test, with the launcher and the questions recorded.

#include <QCoreApplication>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

#include "app/core/FileTypes.h"
#include "platform/SystemLauncher.h"
#include "printing/WPrint.h"
#include "printing/WPrintPreview.h"
#include "report/preview/PrintPreview.h"
#include "tests/support/PrefTestSupport.h"
#include "tests/support/PreviewSettle.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestUiService.h"

struct PreviewFixture {
    PreviewFixture() : file(QStringLiteral("CREATE TABLE orders(id, what); INSERT INTO orders VALUES (1, 'tea');"
                                           "CREATE TABLE \"sales.2024\"(x); CREATE TABLE \"../up\"(x);")) {
        InitFileTypes();
        print = WPrint::instance();
        print->SetUp(&file.db);
        SystemLauncher::setOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~PreviewFixture() {
        SystemLauncher::setOpener({});
        if (WPrint* w = WPrint::existing()) w->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Selects the rows of these names (and only them).
    void choose(const QStringList& names) {
        print->TablesListbox->clearSelection();
        for (int row = 0; row < print->TablesListbox->rowCount(); ++row)
            if (names.contains(print->TablesListbox->item(row, 0)->text()))
                print->TablesListbox->selectionModel()->select(print->TablesListbox->model()->index(row, 0),
                                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // A table "big" of that many rows (1,000,000: long enough to build that a cancel or a
    // close meets the build under way); the print window lists it.
    void addBigTable(int rows = 1000000) {
        file.tool(QStringLiteral("CREATE TABLE big(id INTEGER PRIMARY KEY, t TEXT);"
                                 "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i<%1) "
                                 "INSERT INTO big SELECT i, 'abcdefghijklmnopqrstuvwxyzabcd' FROM c;\n")
                      .arg(rows));
        print->TablesListbox->setRowCount(0);
        print->SetUpListBox();
    }
    // Presses Print; the preview, shown and settled, is handed to look before it closes.
    void printWith(const std::function<void(WPrintPreview&)>& look) {
        ui.dialogAnswers.push_back([look](QDialog* d) {
            auto* preview = qobject_cast<WPrintPreview*>(d);
            EXPECT_NE(preview, nullptr);
            if (!preview) return int(QDialog::Rejected);
            preview->show();
            settlePreview(preview->ReportPreview);
            look(*preview);
            preview->close();
            return int(QDialog::Rejected);
        });
        print->DoPrint();
    }

    FreshHome home;
    TestUiService ui;
    SqliteTool::File file;
    WPrint* print = nullptr;
    QList<QUrl> opened;
};

