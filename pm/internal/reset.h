// reset.h: the layer's process-wide state and how each part forgets it. Tests run many programs
// in one process; between two of them the layer returns to what a fresh process holds. Shared by
// the layer's parts only.
#pragma once

#include <functional>

namespace pm::internal {

// Registers how one part returns its process-wide state (a window table, a module list, a
// cache) to what a fresh process starts with. A part registers once, from an initializer at
// namespace scope, so the result is true to be kept in a constant.
bool onReset(std::function<void()> forget);

// Runs every registration in the order made. Sends no message and calls no host: what a
// program left behind (windows, timers, queued messages, loops) is dropped, not ended.
void resetProcessState();

}  // namespace pm::internal
