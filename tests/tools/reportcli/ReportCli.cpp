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
// Results go to stdout, one a line; the exit code is 0, or 1 for a failure, 2 for misuse.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/Fonts.h"
#include "report/settings/CSettingsIni.h"
#include "report/util/modConvert.h"
#include "report/util/modFiles.h"
#include "report/util/modFormat.h"
#include "tests/tools/reportcli/PdfSamples.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: reportcli float-to-alpha | format-date DATE KEYWORD [OFFSET] | str-to-float TEXT |\n"
                         "       path-full TEXT | delete-all PATH | ini-roundtrip IN OUT | ini-set FILE NAME VALUE... |\n"
                         "       pdf-samples FOLDER\n");
    return 2;
}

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
        std::cout << modConvert::FloatToAlpha(v).toStdString() << '\n';
    }
    return 0;
}

std::unique_ptr<CSettingsIni> iniOn(const QString& path) {
    auto store = std::make_unique<CSettingsIni>();
    store->WindowsANSI = true;
    store->SetFile(FolderItem::fromNative(QFileInfo(path).absoluteFilePath()));
    return store;
}

// The PDF samples measure and draw text: they need fonts, so a GUI application (offscreen
// without a display).
int pdfSamples(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Fonts::registerSubstitutions();
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) return usage();
    QString error;
    const QStringList files = PdfSamples::write(args[1], &error);
    if (files.isEmpty()) {
        std::fprintf(stderr, "reportcli: %s\n", qPrintable(error));
        return 1;
    }
    for (const QString& f : files) print(f);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "pdf-samples") return pdfSamples(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString command = args[0];
    if (command == "float-to-alpha") return floatToAlpha();
    if (command == "format-date" && args.size() >= 3) {
        print(modFormat::Format_Date(modConvert::AlphaToDateTime(args[1]), args[2], args.value(3).toLongLong()));
        return 0;
    }
    if (command == "str-to-float" && args.size() == 2) {
        print(modConvert::FloatToAlpha(modConvert::StrToFloat(args[1])));
        return 0;
    }
    if (command == "path-full" && args.size() == 2) {
        print(modFiles::Path_Full(args[1]));
        return 0;
    }
    if (command == "delete-all" && args.size() == 2) {
        const bool gone = modFiles::FolderItem_DeleteAll(FolderItem::fromNative(QFileInfo(args[1]).absoluteFilePath()));
        print(gone ? "true" : "false");
        return gone ? 0 : 1;
    }
    if (command == "ini-roundtrip" && args.size() == 3) {
        auto in = iniOn(args[1]);
        auto out = iniOn(args[2]);
        out->Copy(in.get());
        const qint64 r = out->SaveWithAuth();
        print(QString::number(r));
        return r >= 0 ? 0 : 1;
    }
    if (command == "ini-set" && args.size() >= 4 && args.size() % 2 == 0) {
        auto store = iniOn(args[1]);
        for (qsizetype i = 2; i + 1 < args.size(); i += 2) store->SetAsString(args[i], args[i + 1]);
        const qint64 r = store->SaveWithAuth();
        print(QString::number(r));
        return r >= 0 ? 0 : 1;
    }
    return usage();
}
