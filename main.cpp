// Tabloria: a desktop manager for SQLite databases.

#include "app/core/StartUp.h"

int main(int argc, char* argv[]) { return wWinMain(argc, argv); }
