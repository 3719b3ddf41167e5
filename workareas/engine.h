// engine.h: the nine virtual work areas: switching, the WPS desktop windows, gathering.
#pragma once

#include "pm/os2.h"

// The current work area 0-8; 10 before the first switch.
extern int currentArea;
// The window that had the focus in each work area when it was left.
extern HWND areaFocus[9];

// Makes `area` (0-8) the current work area.
void SwitchToArea(int area);
// Finds the launch pad and WPS desktop windows and, when configured, resizes the desktop.
void FindWpsWindows();
// Brings every window back onto the visible screen.
void GatherWindows();
// Switches the work area when the pointer pushes against a screen edge.
void CheckScreenEdge();
// Moves one window to work area `area` (0-8).
void MoveWindowToArea(HWND hwnd, int area);
