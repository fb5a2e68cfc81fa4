#pragma once
// Font families the program's documents and windows name, served by the fonts the set-up
// installs: "Arial" and "Helvetica" by Liberation Sans, "Times" by Liberation Serif,
// "Courier" by Liberation Mono, "Lucida Grande", "Tahoma" and "Verdana" by DejaVu Sans.
// Called once at start, before any widget measures text.

namespace Fonts {
void registerSubstitutions();
}
