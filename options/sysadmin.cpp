// sysadmin.cpp: dialog 12, System Administrator Options: the protection switch and the
// button that changes the administrator password.
#include "common/dialogs.h"
#include "menus/settings.h"
#include "options/passwords.h"
#include "resources/ids.h"

MRESULT SysAdminDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            CentreDialog(hwnd);
            (void)WinCheckButton(hwnd, ID_ADMIN_PROTECT, barSettings.adminProtect ? 1 : 0);
            break;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK:
                    barSettings.adminProtect = WinQueryButtonCheckstate(hwnd, ID_ADMIN_PROTECT) ? 1 : 0;
                    WinDismissDlg(hwnd, 1);
                    break;
                case ID_ADMIN_CHANGE_PASSWORD:
                    // No question for the old password: with protection on, the gate asked already.
                    SetPassword(PasswordKind::Administrator, nullptr);
                    break;
                default:
                    break;  // Escape and every other command: only OK closes the dialog
            }
            return 0;
        default:
            break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
