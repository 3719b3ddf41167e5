// functionkeys.h: dialog 22, Function Keys.
#pragma once

#include "pm/os2.h"

MRESULT FunctionKeysDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
