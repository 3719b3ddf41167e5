// testing.cpp: the layer's helpers for tests: the reset between tests, pumping without idling,
// and how a message arrived.
#include "testing/testing.h"

#include <stdexcept>

#include "core/state.h"
#include "hosts/headless/headless_host.h"
#include "internal/reset.h"

namespace pm::testing {

void resetLayer() {
    // The hosts first: the layer's fresh state asks the host for the program's process id.
    pm::resetHeadlessHosts();
    pm::internal::resetProcessState();
}

int pumpUntilEmpty(int limit) {
    int n = 0;
    QMSG q;
    for (;;) {
        if (!WinPeekMsg(1, &q, NULLHANDLE, 0, 0, PM_NOREMOVE)) return n;
        if (q.msg == WM_QUIT) return n;
        WinPeekMsg(1, &q, NULLHANDLE, 0, 0, PM_REMOVE);
        WinDispatchMsg(1, &q);
        if (++n >= limit) throw std::runtime_error("pumpUntilEmpty: the queue never emptied");
    }
}

bool currentMessagePosted() {
    const auto& d = pm::core::st().delivery;
    return !d.empty() && d.back();
}

bool insideDefWindowProc() { return pm::core::st().defProcDepth > 0; }

}  // namespace pm::testing
