// popupoptions.cpp: dialog 14, Popup Menu Options: the gesture that opens the pop-up menu,
// stored on any command; and three switches, stored as soon as they are clicked.
#include "options/popupoptions.h"

#include "common/dialogs.h"
#include "menus/settings.h"
#include "resources/ids.h"

namespace {


struct Gesture {
    ULONG radio;
    LONG message;
};
// Radio buttons and the mouse messages they stand for, in the order a checked one is looked for.
constexpr Gesture GESTURES[] = {
    {ID_POPUP_CHORD, WM_CHORD},
    {ID_POPUP_BUTTON1, WM_BUTTON1CLICK},
    {ID_POPUP_BUTTON2, WM_BUTTON2CLICK},
    {ID_POPUP_BUTTON1_DOUBLE, WM_BUTTON1DBLCLK},
    {ID_POPUP_BUTTON2_DOUBLE, WM_BUTTON2DBLCLK},
    {ID_POPUP_BUTTON3_DOUBLE, WM_BUTTON3DBLCLK},
};
// Stored when none of the others is checked.
constexpr Gesture BUTTON3_CLICK = {ID_POPUP_BUTTON3, WM_BUTTON3CLICK};

BYTE Checked(HWND hwnd, ULONG id) { return WinQueryButtonCheckstate(hwnd, id) ? 1 : 0; }

void Check(HWND hwnd, ULONG id, bool on) { WinCheckButton(hwnd, id, on ? 1 : 0); }

// The pop-up cannot be switched off while the bar's menu is hidden, nor the menu hidden while
// the pop-up is off.
void ApplyDependency(HWND hwnd, bool hidePrimary, bool popupEnabled) {
    WinEnableControl(hwnd, ID_POPUP_ENABLED, hidePrimary ? FALSE : TRUE);
    WinEnableControl(hwnd, ID_POPUP_HIDE_PRIMARY, popupEnabled ? TRUE : FALSE);
}

void Init(HWND hwnd) {
    CentreDialog(hwnd);
    const BarSettings& s = barSettings;
    Check(hwnd, ID_POPUP_HIDE_PRIMARY, s.hidePrimaryMenu);
    Check(hwnd, ID_POPUP_ENABLED, s.popupEnabled);
    Check(hwnd, ID_POPUP_OVER_ANY_WINDOW, s.popupOverAnyWindow);
    // A stored message that is no gesture of the table checks no radio button.
    if (s.popupTrigger == BUTTON3_CLICK.message) Check(hwnd, BUTTON3_CLICK.radio, true);
    for (const Gesture& g : GESTURES)
        if (s.popupTrigger == g.message) Check(hwnd, g.radio, true);
    ApplyDependency(hwnd, s.hidePrimaryMenu != 0, s.popupEnabled != 0);
}

void StoreSwitches(HWND hwnd) {
    BarSettings& s = barSettings;
    s.popupOverAnyWindow = Checked(hwnd, ID_POPUP_OVER_ANY_WINDOW);
    s.popupEnabled = Checked(hwnd, ID_POPUP_ENABLED);
    s.hidePrimaryMenu = Checked(hwnd, ID_POPUP_HIDE_PRIMARY);
    ApplyDependency(hwnd, s.hidePrimaryMenu != 0, s.popupEnabled != 0);
}

void StoreGesture(HWND hwnd) {
    LONG trigger = BUTTON3_CLICK.message;
    for (const Gesture& g : GESTURES) {
        if (Checked(hwnd, g.radio)) {
            trigger = g.message;
            break;
        }
    }
    barSettings.popupTrigger = trigger;
}

}  // namespace

MRESULT PopupOptionsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        Init(hwnd);
        return 0;
    case WM_CONTROL:
        StoreSwitches(hwnd);
        break;
    case WM_COMMAND:
        // OK and Escape alike store the gesture; the switches are stored already.
        StoreGesture(hwnd);
        WinDismissDlg(hwnd, 1);
        return 0;
    default:
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
