// dialogs.h: helpers every dialog of the program shares.
#pragma once

#include "pm/os2.h"

// Centres a dialog on the screen without resizing it; every dialog calls it on WM_INITDLG.
void CentreDialog(HWND hwndDlg);
// Cuts a file dialog's file name back to its directory: everything up to and including the
// last backslash stays; with no backslash, or when the only one is the first character, the
// name becomes empty. Without an argument it works on the shared fileDialog record.
void TrimFileDialogPath(PSZ fullFile);
void TrimFileDialogPath();
