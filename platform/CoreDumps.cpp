#include "platform/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace CoreDumps {

void keyEntered() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_cur != 0) {
        limit.rlim_cur = 0;  // the soft limit only: the hard one is left as the user set it
        setrlimit(RLIMIT_CORE, &limit);
    }
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

bool mayDumpCore() {
    struct rlimit limit {};
    const bool limited = getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_cur == 0;
    return prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1 && !limited;
}

}  // namespace CoreDumps
