// about.cpp: dialog 4, the About box: centred, closed by its OK button or Escape.
#include "shell/about.h"

#include "common/dialogs.h"

MRESULT AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) CentreDialog(hwnd);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
