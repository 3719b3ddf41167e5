// desktop.cpp: system colours, desktop background and shutdown when the program is the shell.
#include "shell/desktop.h"

// Not built yet: reading "PM_Colors" and setting the system colours.
void ApplyPmColors() {}
// Not built yet: the desktop background bitmap or colour.
void ApplyDesktopBackground() {}
// Not built yet: the shutdown confirmation and WinShutdownSystem.
void ShutdownSystem() {}
