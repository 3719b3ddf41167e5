// dialogs.cpp: centring dialogs and trimming the shared file dialog's path.
#include "common/dialogs.h"

#include <cstring>

#include "common/globals.h"

// Centres with half the leftover space on each axis: 200 wide on a 640 screen gives x = 220.
void CentreDialog(HWND hwndDlg) {
    SWP swp;
    if (!WinQueryWindowPos(hwndDlg, &swp)) return;
    WinSetWindowPos(hwndDlg, 0, (cxScreen - swp.cx) / 2, (cyScreen - swp.cy) / 2, 0, 0, SWP_MOVE);
}

void TrimFileDialogPath(PSZ fullFile) {
    PSZ slash = std::strrchr(fullFile, '\\');
    if (slash == nullptr || slash == fullFile) {
        fullFile[0] = '\0';
    } else {
        // At worst this overwrites the existing terminator; C:\A\B.TXT becomes C:\A\.
        slash[1] = '\0';
    }
}

void TrimFileDialogPath() { TrimFileDialogPath(fileDialog.szFullFile); }
