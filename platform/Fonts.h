#pragma once
// Font families the program's documents and windows name, served by the fonts the set-up
// installs: "Arial" by Liberation Sans, "Lucida Grande" and "Tahoma" by DejaVu Sans.
// Called once at start, before any widget measures text.

namespace Fonts {
void registerSubstitutions();
}
