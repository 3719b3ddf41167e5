// menubar.h: the bar's menu: its titles, the eight user-menu slots, filling a user menu as
// it opens, the pop-up copy of the bar, and the subclass that watches the bar menu.
#pragma once

#include "pm/os2.h"

// The current pop-up menu window, or none; each pop-up replaces the one before.
extern HWND hwndPopupMenu;
// The task entry (201-230) last highlighted in a menu; the task commands act on it.
extern USHORT currentTaskId;

// Titles of the program menu (100) and the Tasks menu (200) on the bar, full or abbreviated.
void SetMenuTitles();
// Brings the bar's eight slot items in line with the user menus in use.
void RebuildMenuBar();
// Rebuilds the user menu `hwndMenu` (slot id `menuId`: 1000, 3000, ... 15000) from the model.
void FillUserMenu(HWND hwndMenu, ULONG menuId);
// Opens a fresh pop-up copy of the bar's menus at the pointer; `itemId` 200 puts the Tasks
// item under the pointer, 0 opens it plainly.
void ShowPopupMenu(ULONG itemId);
// Subclass procedure of the bar menu: notes the button that chose, the highlighted task,
// and passes fonts and colours dropped on the bar on to the selector.
MRESULT MenuSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Installs MenuSubclassProc on `hwndBarMenu`.
void InstallMenuSubclass();
