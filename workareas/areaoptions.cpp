// areaoptions.cpp: dialog 3, Work Areas options.
#include "workareas/areaoptions.h"

#include "common/dialogs.h"

// Not built yet: the work-area options controls; the dialog only centres itself.
MRESULT WorkAreasDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) CentreDialog(hwnd);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
