// menu.cpp: placeholder until the menu control lands (owned by the menus helper; replace whole).
#include "controls/controls.h"
#include "pm/pmmenu.h"

namespace pm::controls {
void registerMenuClass() {}
}  // namespace pm::controls

HWND WinLoadMenu(HWND, HMODULE, ULONG) { return NULLHANDLE; }
HWND WinCreateMenu(HWND, PVOID) { return NULLHANDLE; }
BOOL WinPopupMenu(HWND, HWND, HWND, LONG, LONG, LONG, ULONG) { return FALSE; }
