// background.h: dialog 15, Background options.
#pragma once

#include "pm/os2.h"

MRESULT BackgroundDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
