// applysettings.cpp: re-applying every setting after a configuration read: the WPS windows,
// the bar's height and menus, the clock, the selector and the desktop background.
#include "shell/applysettings.h"

#include "common/globals.h"
#include "menus/settings.h"
#include "shell/clock.h"
#include "shell/desktop.h"
#include "shell/menubar.h"
#include "shell/placement.h"
#include "workareas/engine.h"

void ApplySettings() {
    FindWpsWindows();
    WinLockWindowUpdate(HWND_DESKTOP, hwndBarMenu);
    MeasureBar();
    RebuildMenuBar();
    WinLockWindowUpdate(HWND_DESKTOP, NULLHANDLE);
    StartClockTimer();
    UpdateClockText(hwndBarMenu);
    UpdateSelectorVisibility();
    WinSetWindowPos(hwndSelector, 0, barSettings.selectorX, barSettings.selectorY, selectorCx, selectorCy,
                    SWP_MOVE | SWP_SIZE);
    // Refreshes the buttons and the check mark without moving windows.
    if (currentArea >= 0 && currentArea <= 8) SwitchToArea(currentArea);
    ApplyDesktopBackground();
}
