#pragma once
// Core dumps stay off while the process holds a key or password.
//
// A core dump writes the whole memory of the process to disk, where keys would sit in clear
// beside the file they open. While at least one KeyHold lives, the process is marked not
// dumpable (prctl PR_SET_DUMPABLE 0, which also keeps other processes of the same user from
// attaching to it or reading its memory) and its soft core size limit is 0. When the last
// hold goes, both return to what they were before the first one came. Holds are counted,
// so they nest and may be taken on any thread.

#include <memory>

namespace CoreDumps {

// One hold; the state returns when the last one is dropped.
using KeyHold = std::shared_ptr<void>;
KeyHold holdWhileKeyed();

// Whether the process may dump core now (dumpable and a core size limit above 0).
bool mayDumpCore();

}  // namespace CoreDumps
