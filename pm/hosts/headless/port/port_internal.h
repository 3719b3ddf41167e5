// port_internal.h: what the port's own files share: the request loop's state and its command groups.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "hosts/headless/port/port.h"

namespace pm::port {

// World and inspection commands (port_world.cpp) and actions (port_actions.cpp).
void registerWorldCommands();
void registerInspectCommands();
void registerActionCommands();
// `screenshot` (port_screenshot.cpp).
void registerPictureCommands();
// The display the program runs on under runOnDisplay, else null.
DisplayDriver* displayDriver();

// The action being answered wants the clock moved to `targetMs` first; due timers fire on the
// way, each settling before the next (`advance`).
void setAdvanceTarget(int64_t targetMs);

// The action being answered gives its input step by step: `step` runs each time the program
// settles and returns true when it gave more input (the answer waits), false when it is done.
void setContinuation(std::function<bool()> step);

// True once `start` has run the program (and until it ended); true once it has ended.
bool programRunning();
bool programEnded();

// A point of the window where a press lands on it (or on a window inside it), in desktop
// coordinates: its centre when that is not covered. False when every point is covered.
bool pointOnWindow(HWND hwnd, POINTL& out);

// Desktop time as "1995-01-05T09:05:00" and back (the clock counts local time as though UTC).
std::string formatClock(int64_t ms);
bool parseClock(const std::string& text, int64_t& ms);

}  // namespace pm::port
