// about.h: dialog 4, the About box.
#pragma once

#include "pm/os2.h"

MRESULT AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
