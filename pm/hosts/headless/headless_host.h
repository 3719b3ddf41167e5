// headless_host.h: the host with no display: a virtual clock, recorded drawing and sound,
// and a hook that is called whenever the program waits with nothing to do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pm/host.h"

namespace pm {

// Thrown by the headless host when the program ends its process (DosExit, a fatal
// start-up error). The port and tests catch it; it unwinds the program's loops.
struct ProcessExit {
    int status;
};

// Thrown when the program waits for input and nobody will ever give it any: a test that
// would otherwise hang fails instead.
struct IdleWithoutDriver {};

class HeadlessHost : public Host {
public:
    int64_t nowMs() override { return now_; }
    void setNowMs(int64_t ms) { now_ = ms; }
    void sleepMs(uint32_t ms) override { now_ += ms; }
    void idle(int64_t nextTimerDueMs) override;
    void dispatched() override { ++dispatched_; }
    void drawCall(const char* name, const std::string& args) override;
    void alarm(ULONG type) override;
    [[noreturn]] void exitProcess(int status) override;

    // Called when the program waits; it should act (post input, move the clock) or the
    // host throws IdleWithoutDriver. The argument is the next timer due time or -1.
    std::function<void(int64_t nextTimerDueMs)> onIdle;

    uint64_t dispatchedCount() const { return dispatched_; }
    const std::vector<std::string>& drawLog() const { return draws_; }
    void clearDrawLog() { draws_.clear(); }

    // Back to a fresh host: the clock at 0, no logs, nobody driving.
    void reset();

private:
    int64_t now_ = 0;
    uint64_t dispatched_ = 0;
    int fruitlessIdles_ = 0;
    std::vector<std::string> draws_;
};

// The process-wide headless host (installed as the default host).
HeadlessHost& headlessHost();

}  // namespace pm
