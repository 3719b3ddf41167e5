// desktop.h: duties of the program as the user shell: system colours, the desktop
// background and system shutdown.
#pragma once

#include "pm/os2.h"

// One key of the user profile's application "PM_Colors" and the system colour it sets.
struct PmColorKey {
    const char* key;
    LONG index;
};
// The 41 keys in the order they are read (row 0 to 40).
constexpr int PM_COLOR_COUNT = 41;
extern const PmColorKey PM_COLOR_KEYS[PM_COLOR_COUNT];

// A background bitmap set here is in place and must be destroyed before the next background.
extern bool bitmapActive;

// Loads the 41 system colours from the user profile's "PM_Colors". False, with a message and
// no colour changed, when a key is missing.
bool ApplyPmColors();
// Sets the desktop background from the settings; only when the program is the shell.
void ApplyDesktopBackground();
// Command 300: shuts the system down after confirmation.
void ShutdownSystem();
