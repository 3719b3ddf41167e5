// background.cpp: dialog 15, Background options.
#include "options/background.h"

#include "common/dialogs.h"

// Not built yet: the background controls; the dialog only centres itself.
MRESULT BackgroundDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) CentreDialog(hwnd);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
