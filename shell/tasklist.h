// tasklist.h: the running programs: the Tasks menu and its commands.
#pragma once

#include "pm/os2.h"

// Fills the Tasks menu `hwndMenu` with the running programs.
void FillTaskMenu(HWND hwndMenu);
// The task commands 271-279 (move to work area) and 293-299 on the current task.
void TaskCommand(ULONG id);
