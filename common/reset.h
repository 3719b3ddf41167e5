// reset.h: the program's process-wide state and how each unit forgets it. Tests run the program
// many times in one process; between two runs every unit returns to what a fresh process holds.
#pragma once

// Registers how one unit returns its process-wide state (handles, flags, records, tables) to
// its initial values. A unit registers once, from an initializer at namespace scope, so the
// result is true to be kept in a constant.
bool OnProgramReset(void (*forget)());

// Runs every registration in the order made. Calls nothing of the platform: windows, timers and
// modules the program held belong to the layer, which has its own reset.
void ResetProgramState();
