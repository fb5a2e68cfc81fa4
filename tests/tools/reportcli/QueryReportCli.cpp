#include "QueryReportCli.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <cstdio>

#include "RenderPageGroups.h"
#include "platform/db/OpenDatabases.h"
#include "platform/db/SQLite3Database.h"
#include "printing/QueryReport.h"
#include "report/pages/ReportPage.h"

namespace {

// A family of no name is misuse: the PDF and the screen would each take a face of their own.
bool queryFontFamily(const QString& family) {
    if (!family.trimmed().isEmpty()) return true;
    std::fprintf(stderr, "reportcli: the font family must be named\n");
    return false;
}

// A family that is not installed prints in the one Qt takes instead: said, with that family.
// A family the program serves by another (Arial by Liberation Sans) is served as intended.
void queryNoteFamily(const QString& family) {
    if (QFontDatabase::hasFamily(family)) return;
    for (const QString& substitute : QFont::substitutes(family))
        if (QFontDatabase::hasFamily(substitute)) return;
    std::fprintf(stderr, "reportcli: the font family \"%s\" is not installed; the report is printed in %s\n",
                 qPrintable(family), qPrintable(QFontInfo(QFont(family)).family()));
}

}  // namespace

namespace QueryReportCli {

// Anything but a whole number in the range is refused with the reason, never taken as some
// other size.
bool fontPoints(const QString& text, int first, int last, int& points) {
    bool whole = false;
    const int read = text.trimmed().toInt(&whole);
    if (whole && read >= first && read <= last) {
        points = read;
        return true;
    }
    std::fprintf(stderr, "reportcli: the font size must be a whole number of points from %d to %d, not \"%s\"\n",
                 first, last, qPrintable(text));
    return false;
}

int run(const QStringList& args) {
    // args: query DB SQL OUT.pdf [OUT.png] [options]
    if (args.size() < 4) return 2;
    const QString file = args[1];
    const QString sql = args[2];
    const QString pdf = args[3];
    QString png;
    auto options = std::make_shared<PlainPrintOptions>();
    QString key;
    for (qsizetype i = 4; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--letter") options->options.paperA4 = false;
        else if (a == "--landscape") options->options.landscape = true;
        else if (a == "--fit") options->options.fitToPageWidth = true;
        else if (a == "--grid") options->options.gridAndColours = true;
        else if (a == "--no-sql") options->options.printSQL = false;
        else if (a == "--font" && i + 2 < args.size()) {
            options->options.changeFont = true;
            options->options.fontFamily = args[++i];
            if (!queryFontFamily(options->options.fontFamily)) return 2;
            // The sizes the print window offers: a page holds a line of each in every paper
            // and orientation (a size it cannot hold would print cells without their text).
            if (!fontPoints(args[++i], PrintOptionValues::kFirstFontPoints, PrintOptionValues::kLastFontPoints,
                            options->options.fontPoints))
                return 2;
        } else if (a == "--key" && i + 1 < args.size()) key = args[++i];
        else if (!a.startsWith("--") && png.isEmpty()) png = a;
        else return 2;
    }
    // The picture is a PNG file the user named as the PDF is.
    if (!png.isEmpty() && !png.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        std::fprintf(stderr, "reportcli: the picture's file must end in .png, not \"%s\"\n", qPrintable(png));
        return 2;
    }
    if (!QFileInfo(file).isFile()) {
        std::fprintf(stderr, "reportcli: no database file %s\n", qPrintable(file));
        return 1;
    }
    std::unique_ptr<SQLiteConnection> db;
    if (key.isEmpty()) db = std::make_unique<SQLite3Database>(file);
    else db = std::make_unique<SQLite3CipherDatabase>(file);
    if (!db->Connect() || (!key.isEmpty() && !db->SetKey(DatabaseKey{key, false, QString()}))) {
        std::fprintf(stderr, "reportcli: %s\n", qPrintable(db->ErrorMessage()));
        return 1;
    }
    // Never the database read, through a link either: refused before anything is written.
    if (const QString refusal = png.isEmpty() ? QString() : OpenDatabases::WriteRefusal(png); !refusal.isEmpty()) {
        std::fprintf(stderr, "reportcli: %s\n", qPrintable(refusal));
        return 1;
    }
    options->options.db = db.get();
    if (options->options.changeFont) queryNoteFamily(options->options.fontFamily);
    QueryReport report(sql, QFileInfo(file).completeBaseName(), options);
    const ReportOutcome built = report.Execute();
    if (!built.isDone()) {
        std::fprintf(stderr, "reportcli: the build did not complete\n");
        return 1;
    }
    // A statement that was refused or failed is a failure, not a page saying so.
    if (!report.mFailureText.isEmpty()) {
        std::fprintf(stderr, "reportcli: %s\nreportcli: %s was not written\n", qPrintable(report.mFailureText),
                     qPrintable(pdf));
        return 1;
    }
    std::printf("pages: %lld\n", static_cast<long long>(report.Page_Count));
    const ReportOutcome saved =
        report.PDF_Save_AllPages(FolderItem::fromNative(QFileInfo(pdf).absoluteFilePath()), true, false, false, false, false);
    if (!saved.isDone()) {
        std::fprintf(stderr, "reportcli: the PDF was not written: %s\n", qPrintable(saved.message));
        return 1;
    }
    // Characters drawn as boxes and fonts replaced are told, as the window's message tells them.
    if (!saved.message.isEmpty()) std::fprintf(stderr, "reportcli: %s\n", qPrintable(saved.message));
    if (!png.isEmpty()) {
        QString error;
        const auto page = report.Page_Get(1);
        if (!page || !RenderPageGroups::writePng(*page, png, 144, false, &error)) {
            std::fprintf(stderr, "reportcli: %s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}

}  // namespace QueryReportCli
