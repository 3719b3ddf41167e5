// static.cpp: the static class "#5": texts, group boxes, frames and rectangles.
#include "controls/ctlcommon.h"

namespace pm::controls {

// Statics keep their text with the core and take no input; a click passes to the owner
// as on the platform, where statics are transparent to the mouse.
MRESULT staticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_STATIC);
        case WM_PAINT: {
            // The frame or text is the static's own drawing; nothing else is painted here,
            // so whatever a subclass drew inside stays.
            RECTL r{};
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
            WinEndPaint(hps);
            return 0;
        }
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON2DOWN:
        case WM_BUTTON2UP:
            return MRFROMLONG(TRUE);
        case WM_CHAR:
            return passKeyToOwner(hwnd, msg, mp1, mp2);
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls
