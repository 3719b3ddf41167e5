// functionkeys.cpp: dialog 22, Function Keys.
#include "options/functionkeys.h"

#include "common/dialogs.h"

// Not built yet: the hot-key fields; the dialog only centres itself.
MRESULT FunctionKeysDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) CentreDialog(hwnd);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
