// spooler.h: the print spooler: the start-up probe, the menu item's state and dialog 16.
#pragma once

#include "pm/os2.h"

// The spooler can be offered (set by the probe, adjusted by start-up).
extern bool spoolerAvailable;
// The PMSPL module the probe loaded, kept until shut-down (0 when none).
extern HMODULE hmodSpooler;

// Loads PMSPL and calls its SPL32QMINITIALIZE once; true when the spooler can be used.
bool SpoolerStartupProbe();
// Enables item 118 of the bar menu when spoolerAlways or spoolerAvailable is set.
void SetSpoolerItemState();
// Frees PMSPL if the probe loaded it.
void FreeSpoolerModule();
// Dialog 16, the queues and jobs.
MRESULT SpoolerDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
