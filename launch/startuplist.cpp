// startuplist.cpp: the startup list: its highest order, launching it, and dialog 18.
#include "launch/startuplist.h"

#include "common/dialogs.h"

// Not built yet: walking the menus for the highest startup order.
int HighestStartupOrder() { return 0; }
// Not built yet: launching the items in startup order.
void LaunchStartupList() {}

// Not built yet: the order list and its buttons; the dialog only centres itself.
MRESULT StartupOrderDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) CentreDialog(hwnd);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
