// editmenus.h: dialog 5, Edit Menus.
#pragma once

#include "pm/os2.h"

MRESULT EditMenusDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
