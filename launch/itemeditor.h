// itemeditor.h: dialog 9, Edit Item Data: the editor of one launchable item, on its working copy.
#pragma once

#include "pm/os2.h"

struct MenuItem;

// The working copy dialog 9 edits; set by EditItem while the dialog is open, none otherwise.
extern MenuItem* itemBeingEdited;

// Dialog 9. Typing, Find a File, a drop, Settings and Set Password change the working copy;
// OK stores the controls into it (and keeps the startup list dense) and ends with TRUE.
MRESULT EditItemDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Sets every control of dialog 9 from itemBeingEdited and brings the enabled controls in line.
void FillItemDialog(HWND hwnd);
