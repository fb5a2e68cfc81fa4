#include "platform/ProcessSignals.h"

#include <csignal>

namespace ProcessSignals {

namespace {
void nothing(int) {}
}  // namespace

void turnWriteSignalsIntoErrors() {
    struct sigaction action {};
    action.sa_handler = nothing;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a read or wait the signal meets goes on
    for (const int signal : {SIGXFSZ, SIGPIPE}) sigaction(signal, &action, nullptr);
}

}  // namespace ProcessSignals
