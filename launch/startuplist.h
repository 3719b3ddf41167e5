// startuplist.h: the items launched at start, in their startup order, and dialog 18.
#pragma once

#include "pm/os2.h"

// The highest startupOrder of any item (0: the list is empty).
int HighestStartupOrder();
// Launches the startup list in order.
void LaunchStartupList();
// Dialog 18, Startup List Order.
MRESULT StartupOrderDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
