// engine.cpp: the work-area engine (switching, WPS windows, gathering, screen edges).
#include "workareas/engine.h"

int currentArea = 10;
HWND areaFocus[9] = {0};

// Not built yet: the area switch (windows moved, buttons recoloured, menu check mark).
void SwitchToArea(int /*area*/) {}
// Not built yet: finding the launch pad and desktop windows and resizing the desktop.
void FindWpsWindows() {}
// Not built yet: bringing every window back onto the screen.
void GatherWindows() {}
// Not built yet: the edge-switch test on the pointer position.
void CheckScreenEdge() {}
// Not built yet: moving one window to another work area.
void MoveWindowToArea(HWND /*hwnd*/, int /*area*/) {}
