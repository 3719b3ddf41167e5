// popupoptions.cpp: dialog 14, Popup Menu Options.
#include "options/popupoptions.h"

#include "common/dialogs.h"

// Not built yet: the pop-up menu options controls; the dialog only centres itself.
MRESULT PopupOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) CentreDialog(hwnd);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
