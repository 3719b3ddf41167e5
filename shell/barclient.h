// barclient.h: the bar client window (class "Pelorus"): the program's command switchboard.
#pragma once

#include "pm/os2.h"

// Handles WM_COMMAND (the command table), WM_TIMER (the clock) and WM_INITMENU (filling
// menus before they open); everything else goes to WinDefWindowProc.
MRESULT BarClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

struct MenuItem;

// Carries out command `id` (mp2 as the message gave it); false for an id the command table
// does not hold, which then goes to WinDefWindowProc.
bool BarCommand(HWND hwnd, ULONG id, MPARAM mp2);
// The entry a user-menu command id names: entry j of menu k itself, or of the submenu of its
// s-th submenu link; none when the menu, the link or the entry does not exist.
MenuItem* UserItemFromCommand(ULONG id);
