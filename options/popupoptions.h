// popupoptions.h: dialog 14, Popup Menu Options.
#pragma once

#include "pm/os2.h"

MRESULT PopupOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
