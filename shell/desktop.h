// desktop.h: duties of the program as the user shell: system colours, the desktop
// background and system shutdown.
#pragma once

#include "pm/os2.h"

// Loads the system colours from the user profile's "PM_Colors".
void ApplyPmColors();
// Sets the desktop background from the settings.
void ApplyDesktopBackground();
// Command 300: shuts the system down after confirmation.
void ShutdownSystem();
