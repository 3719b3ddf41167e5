// general.cpp: dialog 2, General Options.
#include "options/general.h"

#include "common/dialogs.h"

// Not built yet: the general options controls; the dialog only centres itself.
MRESULT GeneralDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) CentreDialog(hwnd);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
