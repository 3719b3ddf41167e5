// editmenus.cpp: dialog 5, Edit Menus.
#include "menus/editmenus.h"

#include "common/dialogs.h"

// Not built yet: the menu list and its buttons; the dialog only centres itself.
MRESULT EditMenusDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) CentreDialog(hwnd);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
