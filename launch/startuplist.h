// startuplist.h: the items launched at start, in their startup order, and dialog 18.
#pragma once

#include "launch/startup.h"
#include "pm/os2.h"

// Launches the items of the startup list in position order, unless the options say not to
// (the list runs only at start and, when so set, only for the shell).
void LaunchStartupList();
// Dialog 18, Startup List Order: the list in position order, Remove, Move < and Move >, and
// the two options, stored on Done.
MRESULT StartupOrderDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
