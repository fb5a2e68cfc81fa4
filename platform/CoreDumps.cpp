#include "platform/CoreDumps.h"

#include <algorithm>
#include <mutex>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

struct CoreDumpState {
    std::mutex mutex;
    int holds = 0;
    int dumpable = 1;          // before the first hold
    rlim_t coreLimit = 0;      // the soft limit before the first hold
    bool limitRead = false;
};

CoreDumpState& coreDumpState() {
    static auto* state = new CoreDumpState;  // a hold may outlive static destructors
    return *state;
}

void releaseHold() {
    CoreDumpState& s = coreDumpState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (--s.holds > 0) return;
    if (s.limitRead) {
        struct rlimit limit {};
        if (getrlimit(RLIMIT_CORE, &limit) == 0) {
            limit.rlim_cur = std::min(s.coreLimit, limit.rlim_max);
            setrlimit(RLIMIT_CORE, &limit);
        }
    }
    prctl(PR_SET_DUMPABLE, s.dumpable, 0, 0, 0);
}

}  // namespace

namespace CoreDumps {

KeyHold holdWhileKeyed() {
    CoreDumpState& s = coreDumpState();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.holds++ == 0) {
            const int dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
            s.dumpable = dumpable >= 0 ? dumpable : 1;
            struct rlimit limit {};
            s.limitRead = getrlimit(RLIMIT_CORE, &limit) == 0;
            if (s.limitRead) {
                s.coreLimit = limit.rlim_cur;
                limit.rlim_cur = 0;  // the soft limit only: the hard one could not come back
                setrlimit(RLIMIT_CORE, &limit);
            }
            prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
        }
    }
    // The token carries no data of its own; its deleter gives the hold back.
    static int token = 0;
    return KeyHold(&token, [](void*) { releaseHold(); });
}

bool mayDumpCore() {
    struct rlimit limit {};
    const bool limited = getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_cur == 0;
    return prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1 && !limited;
}

}  // namespace CoreDumps
