#pragma once
// Signals a write can raise end no program: past the file-size limit (ulimit -f) the kernel
// sends SIGXFSZ, and a write into a pipe whose reader went sends SIGPIPE; by default either
// ends the process at once, with a half-written copy beside the user's file and every
// window gone. Caught by a handler that does nothing, the write fails instead (EFBIG,
// EPIPE) and the caller reports it as any failed write ("disk I/O error").
//
// A handler, not SIG_IGN: an ignored signal stays ignored in the programs the process
// starts, while a caught one is back at its default there.

namespace ProcessSignals {

// Installs the handlers; idempotent, safe before any thread starts.
void turnWriteSignalsIntoErrors();

}  // namespace ProcessSignals
