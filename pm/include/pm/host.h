// host.h: the driver table below the window layer. Queues, timers, windows, menus and
// dialogs are written once above it; a host supplies the clock, the wait for input and
// whatever it shows. The headless host records; the display host will draw.
#pragma once

#include <cstdint>
#include <string>

#include "pm/pmtypes.h"

namespace pm {

// What changed on a window, for hosts that mirror the window tree.
enum class WindowChange { Created, Destroyed, Position, Text, Style, PresParam, ZOrder };

class Host {
public:
    virtual ~Host() = default;

    // Milliseconds since 1970-01-01 00:00 of local time (the clock has no zone of its own).
    virtual int64_t nowMs() = 0;
    // The program sleeps: a virtual clock moves by ms, a real one waits.
    virtual void sleepMs(uint32_t ms) = 0;
    // The queue of the program is empty and no timer is due: wait until something may
    // have arrived (input, a due timer). `nextTimerDueMs` is the earliest timer due time,
    // or -1 when none runs. Returns at once when nothing can ever arrive and the host
    // wants the loop to stop waiting (the caller then re-checks its queue).
    virtual void idle(int64_t nextTimerDueMs) = 0;
    // One message was dispatched (hosts count them to notice a queue that never settles).
    virtual void dispatched() {}

    virtual void windowChanged(HWND, WindowChange) {}
    virtual void alarm(ULONG /*type*/) {}
    // A drawing entry point was called (name and a short description of its arguments).
    virtual void drawCall(const char* /*name*/, const std::string& /*args*/) {}

    // The process ends with this status; never returns.
    [[noreturn]] virtual void exitProcess(int status) = 0;
};

// The host in use; the headless host is the default.
Host& host();
void setHost(Host* h);

}  // namespace pm
