// spooler.h: the print spooler: the start-up probe, the menu item's state and dialog 16.
#pragma once

#include "pm/os2.h"

// The spooler can be offered (set by the probe, adjusted by start-up).
extern bool spoolerAvailable;
// The PMSPL module the probe loaded, kept until shut-down (0 when none).
extern HMODULE hmodSpooler;
// The refresh timer of the open spooler dialog (0 when none runs).
extern ULONG spoolerTimerId;

// Every line of the list fits this buffer with its terminating zero.
constexpr size_t SPOOLER_LINE_SIZE = 256;

// Loads PMSPL and calls its SPL32QMINITIALIZE once; true when the spooler can be used.
bool SpoolerStartupProbe();
// Enables item 118 of the bar menu when spoolerAlways or spoolerAvailable is set.
void SetSpoolerItemState();
// Frees PMSPL if the probe loaded it.
void FreeSpoolerModule();

// The texts of a queue's and a job's status (only the low two bits count).
const char* QueueStatusText(USHORT status);
const char* JobStatusText(USHORT status);

// What the list's selected line stands for.
struct SpoolerSelection {
    bool job = false;             // a job line; otherwise a queue line
    CHAR queue[SPOOLER_LINE_SIZE] = {0};  // the queue's name (of the line above, for a job)
    ULONG jobId = 0;
};
// Decodes the selected line of the list box; false when nothing is selected (or a job line
// has no queue line above it).
bool DecodeSpoolerSelection(HWND hwndList, SpoolerSelection* selection);

// Dialog 16, the queues and jobs.
MRESULT SpoolerDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
