#pragma once
// Core dumps are off from the moment a key or password enters the process until it ends.
//
// A core dump writes the whole memory of the process to disk, where keys would sit in clear
// beside the file they open. Copies of a key outlive the window that used it (the text of a
// typed statement, the engine's freed pages, a script's strings), so once one came in the
// process stays marked not dumpable (prctl PR_SET_DUMPABLE 0, which also keeps other
// processes of the same user from attaching to it or reading its memory) and its soft core
// size limit stays 0: nothing turns them back on. Safe on any thread.

namespace CoreDumps {

// A key or password is about to be used; idempotent.
void keyEntered();

// Whether the process may dump core now (dumpable and a core size limit above 0).
bool mayDumpCore();

}  // namespace CoreDumps
