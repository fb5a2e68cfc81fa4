#pragma once
// A report of table pages for the preview's tests, benchmark and command-line tool: each
// page an A4 portrait sheet with a heading and rows x 4 cells of text, as a table report
// lays them out. The build tests the cancel flag before every page and may call a hook
// after each page (a test cancels or closes there, at a chosen page).

#include <QString>
#include <functional>
#include <memory>

#include "report/document/ReportDocument.h"
#include "report/elements/TextElement.h"
#include "report/pages/ReportPage.h"

class PreviewTablePages : public ReportDocument {
public:
    PreviewTablePages(qint64 pages, int rows = 30, std::shared_ptr<ReportPreviewContainer> preview = nullptr)
        : ReportDocument(std::move(preview)), mPages(pages), mRows(rows) {}

    // Called after page n is made.
    std::function<void(qint64 n)> afterPage;
    // Pages made by the last build.
    qint64 built = 0;

protected:
    void Build() override {
        Page_Setup(2, 4);   // A4 portrait
        built = 0;
        for (qint64 n = 1; n <= mPages; ++n) {
            if (Cancelled()) return;
            Page_AddNew();
            fillPage(*Page_Last, n);
            built = n;
            if (afterPage) afterPage(n);
        }
    }

private:
    void fillPage(ReportPage& page, qint64 n) const {
        page.Element_Add(std::make_shared<TextElement>(15, 12, QStringLiteral("Kunden - Seite %1").arg(n), 14, "Arial"));
        for (int r = 0; r < mRows; ++r) {
            const double top = 25 + r * 8.5;
            for (int c = 0; c < 4; ++c) {
                const QString cell = c == 0 ? QString::number((n - 1) * mRows + r + 1)
                                            : QStringLiteral("Zeile %1 Spalte %2").arg(r + 1).arg(c + 1);
                page.Element_Add(std::make_shared<TextElement>(15 + c * 45, top, cell, 9, "Arial"));
            }
        }
    }

    qint64 mPages;
    int mRows;
};
