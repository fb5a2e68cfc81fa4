#pragma once
// Printing on a QPrinter: the printer's setup in the terms the document prints with, and
// a print surface over a painter opened on the printer. The document's own print
// (FTDocument::print) draws through FTPrintSurface; the control's entry
// (FormattedText::print) opens the surface and prints a copy of its document laid out
// for the printer, leaving the view as it is.

#include "formattedtext/FTPrinterSetup.h"

#include <QPainter>
#include <memory>

class QPrinter;

// The setup of a printer: resolution, printable area and sheet in printer pixels.
FTPrinterSetup printerSetupOf(const QPrinter& printer);

class FTQPrinterSurface : public FTPrintSurface {
public:
    explicit FTQPrinterSurface(QPrinter& printer);
    ~FTQPrinterSurface() override;
    // Opens the painter; false when the printer cannot be painted on.
    bool begin();
    // Ends the job; false when the printer reported a failure.
    bool end();

    FTGraphics& graphics() override;
    // The printer makes its copies itself where it can; the program then prints one.
    FTInt Copies() const override;
    bool NextPage() override;

private:
    QPrinter& mPrinter;
    QPainter mPainter;
    std::unique_ptr<FTGraphics> mGraphics;
};
