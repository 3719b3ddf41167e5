// headless_host.cpp: the host with no display: virtual clock, recorded drawing, an idle hook that drives tests.
#include "hosts/headless/headless_host.h"

#include "pm/pmwin.h"

namespace pm {

namespace {
// Idle calls in a row after which the queue was still empty and no timer due: a driver that
// never gives the program anything would otherwise spin the waiting loop forever.
constexpr int fruitlessIdleLimit = 1000000;
}  // namespace

void HeadlessHost::idle(int64_t nextTimerDueMs) {
    // Nobody drives the program: rather than wait forever, the test or port fails loudly.
    if (!onIdle) throw IdleWithoutDriver{};
    onIdle(nextTimerDueMs);
    QMSG q;
    if (WinPeekMsg(1, &q, NULLHANDLE, 0, 0, PM_NOREMOVE)) {
        fruitlessIdles_ = 0;
    } else if (++fruitlessIdles_ >= fruitlessIdleLimit) {
        fruitlessIdles_ = 0;
        throw IdleWithoutDriver{};
    }
}

void HeadlessHost::reset() { *this = HeadlessHost(); }

void HeadlessHost::drawCall(const char* name, const std::string& args) {
    draws_.push_back(std::string(name) + "(" + args + ")");
}

void HeadlessHost::alarm(ULONG) {}

void HeadlessHost::exitProcess(int status) { throw ProcessExit{status}; }

HeadlessHost& headlessHost() {
    static HeadlessHost* h = new HeadlessHost();
    return *h;
}

}  // namespace pm
