// frame.cpp: the frame window class "#1": lays out its title bar, menu and client, and passes the
// menu's and controls' notifications on to its client.
#include <algorithm>

#include "core/state.h"
#include "internal/builtins.h"
#include "pm/pmmenu.h"

namespace pm::core {

void formatFrame(HWND hwnd) {
    Window* w = win(hwnd);
    if (!w) return;
    LONG bx = 0, by = 0;
    if (w->style & FS_SIZEBORDER) {
        bx = sysValue(SV_CXSIZEBORDER);
        by = sysValue(SV_CYSIZEBORDER);
    } else if (w->style & FS_DLGBORDER) {
        bx = sysValue(SV_CXDLGFRAME);
        by = sysValue(SV_CYDLGFRAME);
    } else if (w->style & FS_BORDER) {
        bx = sysValue(SV_CXBORDER);
        by = sysValue(SV_CYBORDER);
    }
    // Minimized frames keep their controls as they were; they show only the icon.
    if (w->style & WS_MINIMIZED) return;
    LONG left = bx, right = std::max<LONG>(bx, w->cx - bx);
    LONG bottom = by, top = std::max<LONG>(by, w->cy - by);
    SWP batch[3];
    ULONG n = 0;
    auto place = [&](HWND child, LONG y, LONG cy) {
        batch[n++] = SWP{SWP_MOVE | SWP_SIZE | SWP_NOADJUST, std::max<LONG>(0, cy), right - left, y, left, 0, child, 0, 0};
    };
    if (HWND tb = WinWindowFromID(hwnd, FID_TITLEBAR)) {
        LONG h = std::min(sysValue(SV_CYTITLEBAR), top - bottom);
        place(tb, top - h, h);
        top -= h;
    }
    if (HWND menu = WinWindowFromID(hwnd, FID_MENU)) {
        LONG h = std::min(pm::controls::menuBarHeight(menu), top - bottom);
        place(menu, top - h, h);
        top -= h;
    }
    if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) place(client, bottom, top - bottom);
    // Only what changed is moved, so an unchanged layout sends nothing.
    ULONG m = 0;
    for (ULONG i = 0; i < n; ++i) {
        Window* c = win(batch[i].hwnd);
        if (c && (c->x != batch[i].x || c->y != batch[i].y || c->cx != batch[i].cx || c->cy != batch[i].cy))
            batch[m++] = batch[i];
    }
    if (m) WinSetMultWindowPos(1, batch, m);
}

namespace {

LONG borderX(const Window& w) { return (w.style & FS_SIZEBORDER) ? sysValue(SV_CXSIZEBORDER) : 0; }
LONG borderY(const Window& w) { return (w.style & FS_SIZEBORDER) ? sysValue(SV_CYSIZEBORDER) : 0; }

// The edges of a sizing border under a point of the frame (TF_* flags), or 0.
ULONG edgesAt(const Window& w, LONG x, LONG y) {
    LONG bx = borderX(w), by = borderY(w);
    if (bx <= 0 || by <= 0 || (w.style & (WS_MINIMIZED | WS_MAXIMIZED))) return 0;
    ULONG fs = 0;
    if (x < bx) fs |= TF_LEFT;
    if (x >= w.cx - bx) fs |= TF_RIGHT;
    if (y < by) fs |= TF_BOTTOM;
    if (y >= w.cy - by) fs |= TF_TOP;
    return fs;
}

// The user moves or sizes the frame with the mouse: the frame asks itself for the limits
// (WM_QUERYTRACKINFO, with the defaults already filled in, so that a subclass only changes what
// it cares about), tracks the rectangle and takes the result.
MRESULT trackFrame(HWND hwnd, ULONG fs) {
    Window* w = win(hwnd);
    if (!w) return (MRESULT)FALSE;
    Window* p = win(w->parent);
    TRACKINFO ti{};
    ti.cxBorder = std::max<LONG>(1, borderX(*w));
    ti.cyBorder = std::max<LONG>(1, borderY(*w));
    ti.cxGrid = ti.cyGrid = 1;
    ti.cxKeyboard = ti.cyKeyboard = 8;
    ti.rclTrack = RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy};
    bool onDesktop = !p || p->hwnd == HWND_DESKTOP;
    ti.rclBoundary = RECTL{0, 0, onDesktop ? sysValue(SV_CXSCREEN) : p->cx, onDesktop ? sysValue(SV_CYSCREEN) : p->cy};
    LONG title = WinWindowFromID(hwnd, FID_TITLEBAR) ? sysValue(SV_CYTITLEBAR) : 0;
    ti.ptlMinTrackSize = POINTL{2 * borderX(*w), 2 * borderY(*w) + title};
    ti.ptlMaxTrackSize = POINTL{sysValue(SV_CXSCREEN), sysValue(SV_CYSCREEN)};
    ti.fs = fs;
    if (!WinSendMsg(hwnd, WM_QUERYTRACKINFO, MPFROMSHORT(fs), MPFROMP(&ti))) return (MRESULT)FALSE;
    if (!WinTrackRect(onDesktop ? HWND_DESKTOP : p->hwnd, NULLHANDLE, &ti)) return (MRESULT)FALSE;
    const RECTL& r = ti.rclTrack;
    WinSetWindowPos(hwnd, NULLHANDLE, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
    return (MRESULT)TRUE;
}

}  // namespace

MRESULT frameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_BUTTON1DOWN: {
        // A press on the sizing border sizes the frame from the edges under it.
        Window* w = win(hwnd);
        ULONG fs = w ? edgesAt(*w, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)) : 0;
        if (fs) return trackFrame(hwnd, fs);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_TRACKFRAME: return trackFrame(hwnd, SHORT1FROMMP(mp1));
    // The defaults are in the record already (see trackFrame).
    case WM_QUERYTRACKINFO: return (MRESULT)TRUE;
    case WM_SIZE: formatFrame(hwnd); return 0;
    case WM_PAINT: pm::controls::paintFrame(hwnd); return 0;
    case WM_ACTIVATE: {
        // The border and the title bar change colour with the activation.
        Window* w = win(hwnd);
        if (w) {
            LONG b = std::max(borderX(*w), (w->style & FS_DLGBORDER) ? sysValue(SV_CXDLGFRAME) : 0);
            if (b > 0) {
                const RECTL strips[4] = {{0, 0, b, w->cy}, {w->cx - b, 0, w->cx, w->cy}, {0, 0, w->cx, b},
                                         {0, w->cy - b, w->cx, w->cy}};
                for (const RECTL& r : strips) invalidate(hwnd, &r, false);
            }
            if (HWND tb = WinWindowFromID(hwnd, FID_TITLEBAR)) invalidate(tb, nullptr, false);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_FORMATFRAME:
    case WM_UPDATEFRAME: formatFrame(hwnd); return 0;
    case WM_COMMAND:
    case WM_INITMENU:
    case WM_MENUSELECT:
    case WM_MENUEND:
    case WM_CONTROL:
    case WM_HELP:
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
        // The frame's menu and controls report to the frame; the frame passes it all to its client.
        HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        if (client) return WinSendMsg(client, msg, mp1, mp2);
        if (msg == WM_MENUSELECT) return (MRESULT)TRUE;
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_CLOSE: {
        HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        if (client) return WinSendMsg(client, WM_CLOSE, mp1, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_SETWINDOWPARAMS: {
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        auto* wp = static_cast<WNDPARAMS*>(mp1);
        if (wp && (wp->fsStatus & WPM_TEXT)) {
            if (HWND tb = WinWindowFromID(hwnd, FID_TITLEBAR)) WinSetWindowText(tb, wp->pszText);
        }
        return r;
    }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::core
