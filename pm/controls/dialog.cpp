// dialog.cpp: placeholder until dialogs and controls land (owned by the dialogs helper; replace whole).
#include "controls/controls.h"
#include "pm/pmdlg.h"

namespace pm::controls {
void registerDialogClasses() {}
}  // namespace pm::controls

ULONG WinDlgBox(HWND, HWND, PFNWP, HMODULE, ULONG, PVOID) { return DID_ERROR; }
HWND WinLoadDlg(HWND, HWND, PFNWP, HMODULE, ULONG, PVOID) { return NULLHANDLE; }
ULONG WinProcessDlg(HWND) { return DID_ERROR; }
BOOL WinDismissDlg(HWND, ULONG) { return FALSE; }
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinSendMsg(WinWindowFromID(hwndDlg, idItem), msg, mp1, mp2);
}
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cch, PSZ buf) {
    return (ULONG)WinQueryWindowText(WinWindowFromID(hwndDlg, idItem), cch, buf);
}
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ text) {
    return WinSetWindowText(WinWindowFromID(hwndDlg, idItem), text);
}
BOOL WinQueryDlgItemShort(HWND, ULONG, SHORT*, BOOL) { return FALSE; }
BOOL WinSetDlgItemShort(HWND, ULONG, USHORT, BOOL) { return FALSE; }
BOOL WinMapDlgPoints(HWND, PPOINTL, ULONG, BOOL) { return FALSE; }
HWND WinFileDlg(HWND, HWND, PFILEDLG) { return NULLHANDLE; }
