// general.h: dialog 2, General Options.
#pragma once

#include "pm/os2.h"

MRESULT GeneralDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
