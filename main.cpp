// Tabloria: a desktop manager for SQLite databases.
//
// The program's top: the layers below learn what the layers above provide (Wiring.h), then
// the start-up runs.

#include "app/core/StartUp.h"
#include "wiring/Wiring.h"

int main(int argc, char* argv[]) {
    Wiring::WireProgram();
    return StartProgram(argc, argv);
}
