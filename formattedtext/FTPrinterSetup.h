#pragma once
// What printing needs of a printer: its setup (resolution and the printable area within
// the sheet, in printer pixels) and a surface to draw pages on, with the number of copies
// the program must make itself and a way to start the next sheet. FTPrinting.h adapts a
// QPrinter; tests may print onto any surface.

#include "formattedtext/FTForward.h"

class FTGraphics;

struct FTPrinterSetup {
    FTInt HorizontalResolution = 72;  // pixels per inch, used in both directions
    FTInt Width = 0;                  // printable area
    FTInt Height = 0;
    FTInt PageWidth = 0;              // whole sheet
    FTInt PageHeight = 0;
    FTInt PageLeft = 0;               // the sheet's corner relative to the printable area (<= 0)
    FTInt PageTop = 0;
};

class FTPrintSurface {
public:
    virtual ~FTPrintSurface() = default;
    // The graphics of the current sheet, its origin at the printable area's corner.
    virtual FTGraphics& graphics() = 0;
    // Copies the program prints itself (1 when the printer makes the copies).
    virtual FTInt Copies() const = 0;
    // Ends the current sheet and starts the next; false when the printer failed.
    virtual bool NextPage() = 0;
};
