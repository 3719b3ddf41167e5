// selector.cpp: the work-area selector: creation, the "ControlBox" client procedure, the
// button layout and the frame and button subclasses.
#include "workareas/selector.h"

#include <cstdio>
#include <cstring>

#include "common/globals.h"
#include "common/reset.h"
#include "menus/settings.h"
#include "resources/ids.h"
#include "workareas/engine.h"

namespace {

PFNWP oldFrameProc = nullptr;
PFNWP oldButtonProc[9] = {nullptr};

[[maybe_unused]] const bool subclassesForget = OnProgramReset([] {
    oldFrameProc = nullptr;
    for (PFNWP& proc : oldButtonProc) proc = nullptr;
});

// The frame takes every position and size unchanged; sizing stops at 8 x 8.
MRESULT SelectorFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_ADJUSTWINDOWPOS) return 0;
    MRESULT result = oldFrameProc ? oldFrameProc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
    if (msg != WM_QUERYTRACKINFO) return result;
    auto* track = static_cast<PTRACKINFO>(PVOIDFROMMP(mp2));
    if (track != nullptr) {
        // A sizing operation: not all four edges move together, and some edge (or the
        // pointer placement of keyboard sizing) is involved.
        ULONG edges = track->fs & TF_MOVE;
        if (edges != TF_MOVE && (edges != 0 || (track->fs & TF_SETPOINTERPOS))) {
            track->ptlMinTrackSize.x = 8;
            track->ptlMinTrackSize.y = 8;
        }
    }
    return MRFROMLONG(TRUE);
}

// Mouse button 2 on a button drags the whole selector; the desktop bounds the drag and the
// frame keeps its size.
void DragSelector() {
    SWP frame, desktop;
    std::memset(&frame, 0, sizeof frame);
    std::memset(&desktop, 0, sizeof desktop);
    WinQueryWindowPos(hwndSelector, &frame);
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    TRACKINFO track;
    std::memset(&track, 0, sizeof track);
    track.cxBorder = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    track.cyBorder = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
    track.cxGrid = track.cyGrid = 1;
    track.cxKeyboard = track.cyKeyboard = 8;
    track.rclTrack = {frame.x, frame.y, frame.x + frame.cx, frame.y + frame.cy};
    track.rclBoundary = {desktop.x, desktop.y, desktop.x + desktop.cx, desktop.y + desktop.cy};
    track.ptlMinTrackSize = {0, 0};
    track.ptlMaxTrackSize = {frame.cx, frame.cy};
    track.fs = TF_MOVE;
    if (WinTrackRect(HWND_DESKTOP, NULLHANDLE, &track)) {
        WinSetWindowPos(hwndSelector, 0, static_cast<SHORT>(track.rclTrack.xLeft),
                        static_cast<SHORT>(track.rclTrack.yBottom), 0, 0, SWP_MOVE);
    }
}

// Every message goes on to the button's own procedure, after the drag for button 2.
MRESULT SelectorButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_BUTTON2DOWN) DragSelector();
    for (int k = 0; k < 9; ++k) {
        if (selectorButtons[k] == hwnd && oldButtonProc[k]) return oldButtonProc[k](hwnd, msg, mp1, mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

bool CreateSelector() {
    if (!WinRegisterClass(hab, SELECTOR_CLIENT_CLASS, SelectorClientProc, 0, 0)) return false;
    ULONG flags = FCF_SIZEBORDER | FCF_AUTOICON;
    hwndSelector = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, SELECTOR_CLIENT_CLASS, nullptr, 0, NULLHANDLE,
                                      0, &hwndSelectorClient);
    if (hwndSelector == 0) return false;
    oldFrameProc = WinSubclassWindow(hwndSelector, SelectorFrameProc);
    for (int k = 0; k < 9; ++k) {
        char text[4];
        std::snprintf(text, sizeof text, "%d", k + 1);
        selectorButtons[k] = WinCreateWindow(hwndSelectorClient, WC_BUTTON, text,
                                             WS_VISIBLE | BS_PUSHBUTTON | BS_NOPOINTERFOCUS, 0, 0, 8, 8,
                                             hwndSelectorClient, HWND_TOP, CMD_AREA_FIRST + k, nullptr, nullptr);
        oldButtonProc[k] = WinSubclassWindow(selectorButtons[k], SelectorButtonProc);
    }
    return true;
}

MRESULT SelectorClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_SIZE:
        LayoutSelectorButtons(static_cast<SHORT>(SHORT1FROMMP(mp2)), static_cast<SHORT>(SHORT2FROMMP(mp2)));
        return 0;
    case WM_COMMAND: {
        ULONG id = SHORT1FROMMP(mp1);
        if (id >= CMD_AREA_FIRST && id <= CMD_AREA_LAST && barSettings.workAreasEnabled) {
            SwitchToArea(static_cast<int>(id - CMD_AREA_FIRST));
            return 0;
        }
        break;
    }
    case WM_PAINT: {
        HPS hps = WinGetPS(hwnd);
        RECTL rcl;
        WinQueryWindowRect(hwnd, &rcl);
        WinFillRect(hps, &rcl, CLR_PALEGRAY);
        WinReleasePS(hps);
        for (HWND button : selectorButtons) WinInvalidateRect(button, nullptr, TRUE);
        break;
    }
    case WM_CHAR: {
        // Key-down and key-up alike: the second call only marks the area again.
        UCHAR ch = LOUCHAR(SHORT1FROMMP(mp2));
        if (ch >= '1' && ch <= '9') SwitchToArea(ch - '1');
        break;
    }
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void LayoutSelectorButtons(SHORT cx, SHORT cy) {
    for (int k = 0; k < 9; ++k) {
        LONG x, y, w, h;
        if (barSettings.selectorArrangement == 0) {
            int r = k / 3, c = k % 3;
            w = cx / 3;
            h = cy / 3;
            x = static_cast<LONG>(cx * (c / 3.0));
            y = static_cast<LONG>(cy * ((2 - r) / 3.0));
        } else if (barSettings.selectorArrangement == 1) {
            w = cx / 9;
            h = cy;
            x = static_cast<LONG>(cx * (k / 9.0));
            y = 0;
        } else {
            // Area 9 at the bottom, area 1 at the top.
            w = cx;
            h = cy / 9;
            x = 0;
            y = static_cast<LONG>(cy * ((8 - k) / 9.0));
        }
        WinSetWindowPos(selectorButtons[k], 0, x, y, w, h, SWP_MOVE | SWP_SIZE);
    }
}
