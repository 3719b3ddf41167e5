// clock.cpp: the clock timer, the read-out text, the hourly chime and dialog 13.
#include "shell/clock.h"

#include "shell/dialogs.h"

// Not built yet: starting the minute-aligned clock timer.
void StartClockTimer() {}
// Not built yet: formatting the time and date into the clock item.
void UpdateClockText(HWND /*hwndMenu*/) {}
// Not built yet: the minute tick and the hourly chime.
void ClockTick() {}

// Not built yet: the Time/Date Options controls; the dialog only centres itself.
MRESULT TimeDateDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) CentreDialog(hwnd);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
