// reportcli: the report layer's utility functions from the command line, for checking them
// from outside (python3, iconv, od). Test-only; never installed.
//
//   reportcli float-to-alpha            each line of stdin, a number, written in storage form
//   reportcli format-date DATE KEYWORD [OFFSET]   DATE in storage form ("20240305 140709")
//   reportcli str-to-float TEXT         typed input read as a number, written in storage form
//   reportcli path-full TEXT            the expanded, normalised path text
//   reportcli delete-all PATH           deletes a tree (links themselves, never their targets)
//   reportcli ini-roundtrip IN OUT      reads IN as an INI file and writes the store to OUT
//   reportcli ini-set FILE NAME VALUE [NAME VALUE...]   sets values, then SaveWithAuth
//   reportcli pdf-samples FOLDER        writes the PDF writer's samples (see PdfSamples.h)
//   reportcli render PAGE.json|FORM.dvf OUT [--mode preview|print] [--dpi N] [--find X,Y]
//                                       a page of report elements (RenderPage.h) to OUT: .png
//                                       (preview or print, default print at 288 dpi), .pdf
//                                       (through Qt's printer) or .txt / "-" (shapes and the
//                                       export calls)
//   reportcli export-pdf OUT PAGE.json... [--names A,B] [--embed] [--compress] [--metadata TEXT]
//                                       [--no-subfolders]: pages through the PDF export filter
//                                       (RenderPageExport.h)
//   reportcli print-pdf OUT.pdf PAGE.json... [--copies N] [--twice]: a report of the pages
//                                       printed through Qt's printer (RenderPagePrint.h)
//   reportcli query DB SQL OUT.pdf [OUT.png] [--letter] [--landscape] [--fit] [--grid] [--no-sql]
//                 [--font FAMILY SIZE] [--key KEY]: the query report of SQL on DB (QueryReportCli.h)
//   reportcli preview SOURCE OUT.png [...] / reportcli show SOURCE [--rows N]: the print
//                                       preview (PreviewCli.h)
//   reportcli measure FONT SIZE TEXT    the width and height of TEXT in FONT at SIZE points
//                                       (1 to 10000), as the report elements measure it at 72 dpi
//   reportcli --help                    every command and its arguments, to stdout
// Results go to stdout, one a line; the exit code is 0, or 1 for a failure, 2 for misuse
// (with the usage on stderr): arguments a command does not take (a size or a date that is no
// number or date, a keyword it does not know) are refused with the reason, never read as
// something else, and nothing is written.

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <QTime>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

#include "QueryReportCli.h"
#include "platform/Fonts.h"
#include "report/elements/ReportFont.h"
#include "report/elements/TextMeasure.h"
#include "report/settings/IniSettingsStore.h"
#include "report/util/ReportConvert.h"
#include "report/util/ReportPaths.h"
#include "report/util/ReportFormat.h"
#include "tests/tools/reportcli/PdfSamples.h"
#include "tests/tools/reportcli/PreviewCli.h"
#include "tests/tools/reportcli/RenderPageForm.h"
#include "tests/tools/reportcli/RenderPage.h"
#include "tests/tools/reportcli/RenderPageExport.h"
#include "tests/tools/reportcli/RenderPagePrint.h"
#include "tests/tools/reportcli/RenderPageGroups.h"
#include "report/pages/ReportPage.h"

namespace {

// Every command and its arguments; --help writes it to standard output, misuse to standard
// error.
const char* const kUsage =
    "usage: reportcli COMMAND ARGUMENTS...\n"
    "  float-to-alpha                      each line of stdin, a number, in storage form\n"
    "  format-date DATE KEYWORD [OFFSET]   DATE in storage form (\"20240305 140709\")\n"
    "  str-to-float TEXT                   typed input read as a number, in storage form\n"
    "  path-full TEXT                      the expanded, normalised path text\n"
    "  delete-all PATH                     deletes a tree (links themselves, never their targets)\n"
    "  ini-roundtrip IN OUT                reads IN as an INI file and writes the store to OUT\n"
    "  ini-set FILE NAME VALUE [NAME VALUE...]   sets values, then saves\n"
    "  pdf-samples FOLDER                  writes the PDF writer's samples\n"
    "  render PAGE.json|FORM.dvf OUT [--mode preview|print] [--dpi N] [--find X,Y]\n"
    "                                      a page (or a form's pages) to OUT: .png, .pdf, .txt or -\n"
    "  export-pdf OUT PAGE.json... [--names A,B] [--embed] [--compress] [--metadata TEXT] [--no-subfolders]\n"
    "                                      pages through the PDF export filter\n"
    "  print-pdf OUT.pdf PAGE.json... [--copies N] [--twice]\n"
    "                                      a report of the pages printed through Qt's printer\n"
    "  query DB SQL OUT.pdf [OUT.png] [--letter] [--landscape] [--fit] [--grid] [--no-sql]\n"
    "        [--font FAMILY SIZE] [--key KEY]   the query report of SQL on DB\n"
    "  preview SOURCE OUT.png [--page N] [--zoom CAPTION] [--size WxH] [--canvas] [--print-all OUT.pdf]\n"
    "          [--print-page N OUT.pdf] [--save-pdf OUT.pdf] [--save-form OUT.dvf] [--launch]\n"
    "                                      the print preview of SOURCE (table:N or a form file)\n"
    "  show SOURCE [--rows N]              the print preview in a window\n"
    "  measure FONT SIZE TEXT              width and height of TEXT at SIZE points, at 72 dpi\n"
    "  --help                              this text\n"
    "Results go to stdout, one a line; the exit code is 0, or 1 for a failure, 2 for misuse.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// A command's answer, with the usage on standard error when it was misused.
int answered(int code) { return code == 2 ? usage() : code; }

void print(const QString& text) { std::cout << text.toStdString() << '\n'; }

int floatToAlpha() {
    std::string line;
    while (std::getline(std::cin, line)) {
        double v = 0;
        const char* b = line.data();
        const char* e = b + line.size();
        if (b != e && *b == '+') ++b;
        if (std::from_chars(b, e, v).ec != std::errc()) {
            std::fprintf(stderr, "not a number: %s\n", line.c_str());
            return 1;
        }
        std::cout << ReportConvert::FloatToAlpha(v).toStdString() << '\n';
    }
    return 0;
}

std::unique_ptr<IniSettingsStore> iniOn(const QString& path) {
    auto store = std::make_unique<IniSettingsStore>();
    store->WindowsANSI = true;
    store->SetFile(FolderItem::fromNative(QFileInfo(path).absoluteFilePath()));
    return store;
}

// Saves the store (SaveWithAuth) and prints its answer; a refusal says why on stderr.
int savedStore(IniSettingsStore& store) {
    const qint64 r = store.SaveWithAuth();
    print(QString::number(r));
    if (r >= 0) return 0;
    const QString reason = store.LoadError().isEmpty() ? QStringLiteral("the file could not be written") : store.LoadError();
    std::fprintf(stderr, "reportcli: %s\nreportcli: %s was not written\n", qPrintable(reason),
                 qPrintable(store.File().path()));
    return 1;
}

// The PDF samples measure and draw text: they need fonts, so a GUI application (offscreen
// without a display).
int pdfSamples(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Fonts::registerSubstitutions();
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) return 2;
    QString error;
    const QStringList files = PdfSamples::write(args[1], &error);
    if (files.isEmpty()) {
        std::fprintf(stderr, "reportcli: %s\n", qPrintable(error));
        return 1;
    }
    for (const QString& f : files) print(f);
    return 0;
}

// Elements draw and measure text and print to PDF: a widgets application (offscreen without
// a display), with the program's font substitutions.
int render(const QStringList& args) {
    if (args.size() < 3) return 2;
    QString mode = QStringLiteral("print");
    int dpi = 288;
    std::vector<std::pair<double, double>> probes;
    for (qsizetype i = 3; i + 1 < args.size(); i += 2) {
        if (args[i] == "--mode") mode = args[i + 1];
        else if (args[i] == "--dpi") dpi = args[i + 1].toInt();
        else if (args[i] == "--find" && args[i + 1].count(',') == 1)
            probes.emplace_back(args[i + 1].section(',', 0, 0).toDouble(), args[i + 1].section(',', 1, 1).toDouble());
        else return 2;
    }
    if ((mode != "preview" && mode != "print") || dpi < 1 || dpi > 2400) return 2;
    if (RenderPageForm::isFormFile(args[1])) {
        const int code = RenderPageForm::render(args[1], args[2], dpi, mode == "preview");
        return code;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "reportcli: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &parseError);
    if (!doc.isObject()) {
        std::fprintf(stderr, "reportcli: %s: %s\n", qPrintable(args[1]), qPrintable(parseError.errorString()));
        return 1;
    }
    // Pages hold print elements, groups and charts alike.
    const RenderPageGroups::Built built = RenderPageGroups::build(doc.object());
    const ReportPage& page = *built.page;
    for (const QString& e : built.errors) std::fprintf(stderr, "reportcli: %s\n", qPrintable(e));
    const QString out = args[2];
    QString error;
    bool ok = true;
    if (out == "-" || out.endsWith(".txt", Qt::CaseInsensitive)) {
        const QStringList lines = RenderPageGroups::dump(page, dpi, probes);
        if (out == "-") {
            for (const QString& l : lines) print(l);
        } else {
            QFile f(out);
            ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write((lines.join('\n') + '\n').toUtf8()) >= 0;
            if (!ok) error = QStringLiteral("cannot write %1").arg(out);
        }
    } else if (out.endsWith(".pdf", Qt::CaseInsensitive)) {
        ok = RenderPageGroups::writePdf(page, out, dpi, &error);
    } else if (out.endsWith(".png", Qt::CaseInsensitive)) {
        ok = RenderPageGroups::writePng(page, out, dpi, mode == "preview", &error);
    } else {
        return 2;
    }
    if (!ok) std::fprintf(stderr, "reportcli: %s\n", qPrintable(error));
    return ok && built.errors.isEmpty() ? 0 : 1;
}

// The sizes measure takes: Qt's metrics of a font are exact well past any paper's size (A0
// is 3370 points tall) and overflow near 20000 points.
constexpr int kLargestMeasuredPoints = 10000;

int measure(const QStringList& args) {
    if (args.size() != 4) return 2;
    int points = 0;
    if (!QueryReportCli::fontPoints(args[2], 1, kLargestMeasuredPoints, points)) return 2;
    ReportFont font;
    font.FontName = args[1];
    font.FontSize = points;
    print(QStringLiteral("%1 %2").arg(ReportUnits::StringWidthWithoutDPI(args[3], &font, false), 0, 'f', 4)
              .arg(ReportUnits::StringHeightWithoutDPI(args[3], &font, false), 0, 'f', 4));
    return 0;
}

// DATE in storage form, a keyword Format_Date knows and a whole number of years; anything
// else is refused with the reason, never formatted as some other date or as the short date.
int formatDate(const QStringList& args) {
    static const QRegularExpression storage(QStringLiteral("^([0-9]{8})( ([0-9]{6}))?$"));
    const QRegularExpressionMatch date = storage.match(args[1]);
    if (!date.hasMatch() || !QDate::fromString(date.captured(1), QStringLiteral("yyyyMMdd")).isValid() ||
        (date.hasCaptured(3) && !QTime::fromString(date.captured(3), QStringLiteral("HHmmss")).isValid())) {
        std::fprintf(stderr,
                     "reportcli: DATE must be a date in storage form (\"20240305\" or \"20240305 140709\"), "
                     "not \"%s\"\n",
                     qPrintable(args[1]));
        return 2;
    }
    if (!ReportFormat::Format_DateKnows(args[2])) {
        std::fprintf(stderr, "reportcli: \"%s\" is no date keyword; KEYWORD is one of %s\n", qPrintable(args[2]),
                     qPrintable(ReportFormat::Format_DateKeywords().join(QStringLiteral(", "))));
        return 2;
    }
    bool whole = true;
    const qint64 offset = args.size() == 4 ? args[3].toLongLong(&whole) : 0;
    if (!whole) {
        std::fprintf(stderr, "reportcli: OFFSET must be a whole number of years, not \"%s\"\n", qPrintable(args[3]));
        return 2;
    }
    print(ReportFormat::Format_Date(ReportConvert::AlphaToDateTime(args[1]), args[2], offset));
    return 0;
}

int withWidgets(int argc, char** argv, int (*command)(const QStringList&)) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::registerSubstitutions();
    return command(app.arguments().mid(1));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc >= 2 ? std::string(argv[1]) : std::string();
    if (first == "--help" || first == "-h" || first == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first == "pdf-samples") return answered(pdfSamples(argc, argv));
    if (first == "render") return answered(withWidgets(argc, argv, render));
    if (first == "export-pdf") return answered(withWidgets(argc, argv, RenderPageExport::exportPdf));
    if (first == "print-pdf") return answered(withWidgets(argc, argv, RenderPagePrint::printPdf));
    if (first == "query") return answered(withWidgets(argc, argv, QueryReportCli::run));
    if (first == "measure") return answered(withWidgets(argc, argv, measure));
    // The preview commands write their own usage.
    if (first == "preview") return withWidgets(argc, argv, PreviewCli::preview);
    if (first == "show") return withWidgets(argc, argv, PreviewCli::show);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString command = args[0];
    if (command == "float-to-alpha") return floatToAlpha();
    if (command == "format-date" && (args.size() == 3 || args.size() == 4)) return answered(formatDate(args));
    if (command == "str-to-float" && args.size() == 2) {
        print(ReportConvert::FloatToAlpha(ReportConvert::StrToFloat(args[1])));
        return 0;
    }
    if (command == "path-full" && args.size() == 2) {
        print(ReportPaths::Path_Full(args[1]));
        return 0;
    }
    if (command == "delete-all" && args.size() == 2) {
        const bool gone = ReportPaths::FolderItem_DeleteAll(FolderItem::fromNative(QFileInfo(args[1]).absoluteFilePath()));
        print(gone ? "true" : "false");
        return gone ? 0 : 1;
    }
    if (command == "ini-roundtrip" && args.size() == 3) {
        auto in = iniOn(args[1]);
        auto out = iniOn(args[2]);
        // A source that was refused copies nothing: writing OUT from it would be a loss told
        // as success.
        in->Init();
        if (!in->LoadError().isEmpty()) {
            print(QStringLiteral("-1"));
            std::fprintf(stderr, "reportcli: %s\nreportcli: %s was not written\n", qPrintable(in->LoadError()),
                         qPrintable(args[2]));
            return 1;
        }
        out->Copy(in.get());
        return savedStore(*out);
    }
    if (command == "ini-set" && args.size() >= 4 && args.size() % 2 == 0) {
        auto store = iniOn(args[1]);
        for (qsizetype i = 2; i + 1 < args.size(); i += 2) store->SetAsString(args[i], args[i + 1]);
        return savedStore(*store);
    }
    return usage();
}
