// engine.h: the nine virtual work areas: switching, the WPS desktop windows, gathering.
#pragma once

#include "pm/os2.h"

// The current work area 0-8; 10 before the first switch.
extern int currentArea;
// The window that had the focus in each work area when it was left, or the one most recently
// sent there by MoveWindowToArea.
extern HWND areaFocus[9];
// Edge switching: 1 armed (the pointer was last seen away from the edges), 2 fired; 0 at
// start behaves like fired.
extern BYTE edgeState;
// The WPS desktop and launch pad frames, found by their switch-list titles; 0 when not found.
extern HWND hwndWpsDesktop;
extern HWND hwndLaunchPad;

// Column and row of the 3 x 3 layout (row 0 on top). Either may lie outside 0..2 for a
// window beyond the layout.
struct AreaCell {
    LONG column;
    LONG row;
};

// The area index 3 x row + column of a cell inside the layout, else -1.
inline int AreaIndexOf(AreaCell cell) {
    if (cell.column < 0 || cell.column > 2 || cell.row < 0 || cell.row > 2) return -1;
    return static_cast<int>(3 * cell.row + cell.column);
}

// How many children HWND_DESKTOP has now.
ULONG CountTopLevelWindows();
// Makes `area` (0-8) the current work area.
void SwitchToArea(int area);
// The cell holding the window, from its centre relative to the current area. A centre exactly
// on the right or top screen edge lies in the next area, unless `edgeIsOnScreen` (the task
// list's Switch To) takes it as still on the screen.
AreaCell AreaOfWindow(HWND hwnd, bool edgeIsOnScreen = false);
// Finds the launch pad and WPS desktop windows and, when configured, resizes the desktop.
void FindWpsWindows();
// Brings every window back onto the visible screen.
void GatherWindows();
// Switches the work area when the pointer pushes against a screen edge.
void CheckScreenEdge();
// Moves one window to work area `area` (0-8) and brings it to the top.
void MoveWindowToArea(HWND hwnd, int area);
