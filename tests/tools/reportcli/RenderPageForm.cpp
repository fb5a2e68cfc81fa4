/*
 * Loads a report form file, executes it and writes the resulting pages as PDF, as PNG files or as
 * a text dump, chosen by the ending of the output name. Each stage returns early on failure with
 * its reason on standard error, so the writing part sees only a form that was built. Exit code 2
 * means the output name has no known ending.
 */
#include "tests/tools/reportcli/RenderPageForm.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <iostream>

#include "report/forms/FormFileReport.h"
#include "report/pages/ReportPage.h"
#include "report/util/ReportConvert.h"
#include "tests/tools/reportcli/RenderPageGroups.h"

namespace RenderPageForm {

namespace {

// Why a form that was read made no pages, from its header and its page records.
QString noPagesReason(FormFileReport& report) {
    // The tests go from the widest cause to the narrowest, and the last text is what remains when
    // the first two do not apply. It is meant for a report that loaded and executed but has no
    // pages.
    const QString asked = report.PropertyOfElement(QStringLiteral("report"), QStringLiteral("pagecount"), QString());
    if (ReportConvert::AlphaToInt(asked) <= 0) return QStringLiteral("its record [report] gives no pagecount above 0");
    // The default "1" makes a report without a visible property count as visible.
    if (!report.ValueAsBoolean(report.PropertyOfReport(QStringLiteral("visible"), QStringLiteral("1"))))
        return QStringLiteral("its record [report] is not visible");
    return QStringLiteral("none of its pages 1 to %1 has a page record that is visible").arg(asked.trimmed());
}

}  // namespace

bool isFormFile(const QString& path) { return path.endsWith(QLatin1String(".dvf"), Qt::CaseInsensitive); }

int render(const QString& form, const QString& out, int dpi, bool preview) {
    FormFileReport report;
    if (!report.Load(form)) {
        // An empty LoadError after a failed Load is reported as a file that is no report form.
        if (!report.LoadError().isEmpty()) std::fprintf(stderr, "reportcli: %s\n", qPrintable(report.LoadError()));
        else std::fprintf(stderr, "reportcli: %s is no report form file\n", qPrintable(form));
        return 1;
    }
    const ReportOutcome built = report.Execute();
    if (!built.isDone()) {
        std::fprintf(stderr, "reportcli: the form was not built: %s\n", qPrintable(built.message));
        return 1;
    }
    QString error;
    bool ok = true;
    const bool picturesOrPdf = out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
                               out.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    // Only PDF and PNG fail here. A text dump of no pages goes on, prints "pages: 0" and can
    // succeed.
    if (report.Page_Count <= 0 && picturesOrPdf) {
        // Nothing to write: said, and a failure, never an empty success.
        std::fprintf(stderr, "reportcli: the form made no pages: %s; %s was not written\n",
                     qPrintable(noPagesReason(report)), qPrintable(out));
        std::cout << "pages: 0\n";
        return 1;
    }
    if (out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        const ReportOutcome saved = report.PDF_Save_AllPages(FolderItem::fromNative(QFileInfo(out).absoluteFilePath()),
                                                             false, false, false, false, false);
        ok = saved.isDone();
        // The message is passed on even when saving succeeded, so text on standard error does not
        // by itself mean exit code 1.
        if (!saved.message.isEmpty()) error = saved.message;
    } else if (out == QLatin1String("-") || out.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
        QStringList lines;
        for (const auto& [number, page] : report.Pages()) {
            lines << QStringLiteral("page %1").arg(number);
            lines << RenderPageGroups::dump(*page, dpi);
        }
        if (out == QLatin1String("-")) {
            for (const QString& l : lines) std::cout << l.toStdString() << '\n';
        } else {
            QFile f(out);
            // The && keeps write from running on a file that did not open; write returns -1 on
            // failure.
            ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write((lines.join('\n') + '\n').toUtf8()) >= 0;
            if (!ok) error = QStringLiteral("cannot write %1").arg(out);
        }
    } else if (out.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        const QString base = out.left(out.size() - 4);
        for (const auto& [number, page] : report.Pages()) {
            // Page 1 takes the name as given and the others add their number: with out.png, page 2
            // becomes out-2.png.
            const QString path = number == 1 ? out : QStringLiteral("%1-%2.png").arg(base).arg(number);
            // The call stands before && ok so that it runs for every page; the other way round,
            // one failure would skip all later pages.
            ok = RenderPageGroups::writePng(*page, path, dpi, preview, &error) && ok;
        }
    } else {
        return 2;
    }
    if (!error.isEmpty()) std::fprintf(stderr, "reportcli: %s\n", qPrintable(error));
    std::cout << "pages: " << report.Page_Count << '\n';
    return ok ? 0 : 1;
}

}  // namespace RenderPageForm
