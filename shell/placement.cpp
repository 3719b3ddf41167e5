// placement.cpp: the bar's height from its menu font, its position and visibility, what the
// hook library is told about it, and the selector's visibility.
#include "shell/placement.h"

#include "common/globals.h"
#include "menus/settings.h"
#include "shell/hook.h"

void MeasureBar() {
    HPS hps = WinGetPS(hwndBarMenu);
    FONTMETRICS fm = {};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    LONG height = fm.lMaxAscender + fm.lLowerCaseDescent + 4;
    LONG lowerCase = fm.lLowerCaseAscent + fm.lLowerCaseDescent + 2;
    if (lowerCase > height) height = lowerCase;
    LONG menuHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU) + 2;
    if (menuHeight > height) height = menuHeight;
    barHeight = height;
    WinReleasePS(hps);
    PlaceBar();
    SetBarHookFromSettings();
}

void PlaceBar() {
    // At the bottom the bar's lowest pixel row lies just below the screen.
    LONG y = barSettings.barAtTop ? cyScreen - barHeight : -1;
    WinSetWindowPos(hwndBarFrame, 0, 0, y, cxScreen, barHeight, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(hwndBarFrame, 0, 0, 0, 0, 0, barSettings.hidePrimaryMenu ? SWP_HIDE : SWP_SHOW);
}

void SetBarHook(LONG atTop, LONG height, LONG floatOnTop, LONG popupOn, LONG trigger, LONG ctrlSpace) {
    PlaceBar();
    // A hidden bar is never floated.
    HookSetBar(atTop, height, barSettings.hidePrimaryMenu ? 0 : floatOnTop, popupOn, trigger, ctrlSpace);
}

void SetBarHookFromSettings() {
    SetBarHook(barSettings.barAtTop, barHeight, barSettings.floatOnTop, barSettings.popupEnabled,
               barSettings.popupTrigger, barSettings.ctrlSpaceHotkey);
}

void UpdateSelectorVisibility() {
    bool show = barSettings.workAreasEnabled && barSettings.showSelector;
    WinSetWindowPos(hwndSelector, 0, 0, 0, 0, 0, show ? SWP_SHOW : SWP_HIDE);
}
