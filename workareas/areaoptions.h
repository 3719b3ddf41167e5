// areaoptions.h: dialog 3, Work Areas options.
#pragma once

#include "pm/os2.h"

MRESULT WorkAreasDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
