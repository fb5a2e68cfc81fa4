// reportcli: the report layer from the command line, for checking its output by hand and
// from the tests.
//     reportcli pdf-samples <folder>   writes the PDF writer's sample files

#include <QApplication>
#include <cstdio>

#include "platform/Fonts.h"
#include "tests/tools/reportcli/PdfSamples.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Fonts::registerSubstitutions();
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("pdf-samples")) {
        QString error;
        const QStringList files = PdfSamples::write(args[2], &error);
        if (files.isEmpty()) {
            std::fprintf(stderr, "reportcli: %s\n", qPrintable(error));
            return 1;
        }
        for (const QString& f : files) std::printf("%s\n", qPrintable(f));
        return 0;
    }
    std::fprintf(stderr, "usage: reportcli pdf-samples <folder>\n");
    return 2;
}
