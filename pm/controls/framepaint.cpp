// framepaint.cpp: the painters of the core's frame ("#1") and title bar ("#9") classes: borders in
// the active or inactive border colour, the frame's own background, and the title in the active
// or inactive title colours.
#include <algorithm>
#include <cmath>

#include "controls/ctlcommon.h"
#include "internal/builtins.h"
#include "internal/paintkit.h"
#include "pm/world.h"

namespace pm::controls {

namespace {

using internal::Painter;
using internal::presColor;
using internal::scaled;
using internal::sysRgb;

// A border of `device` pixels as the look's width in platform pixels.
int platformWidth(LONG device) {
    const double f = world().dpi > 0 ? world().dpi / 96.0 : 1.0;
    return std::max(1, static_cast<int>(std::lround(device / f)));
}

bool isActiveFrame(HWND frame) { return frame && WinQueryActiveWindow(HWND_DESKTOP) == frame; }

}  // namespace

void paintFrame(HWND hwnd) {
    Painter p(hwnd);
    if (p.idle()) return;
    const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    const RECTL all = p.bounds();
    // The frame's own background shows where no frame control or client covers it: a frame that
    // is a menu bar (the menu and nothing but a client that draws nothing) in its menu's colour,
    // every other frame in the dialog background, as dialogs show it.
    ULONG back;
    if (HWND menu = WinWindowFromID(hwnd, FID_MENU))
        back = presColor(menu, PP_MENUBACKGROUNDCOLOR, PP_BACKGROUNDCOLOR, SYSCLR_MENU);
    else
        back = presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND);
    p.fill(all, back);
    LookColors look = internal::controlColors(hwnd);
    LookState state;
    if (style & WS_MINIMIZED) {
        state.width = 2;
        p.element(LookElement::RaisedBevel, all, state, look);
        return;
    }
    const bool active = isActiveFrame(hwnd);
    LONG border = 0;
    if (style & FS_SIZEBORDER) border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    else if (style & FS_DLGBORDER) border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    if (border > 0) {
        state.width = platformWidth(border);
        state.fill = sysRgb(active ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER);
        p.element(LookElement::SizingBorder, all, state, look);
    } else if (style & FS_BORDER) {
        p.element(LookElement::Outline, all, state, look);
    }
}

void paintTitleBar(HWND hwnd) {
    Painter p(hwnd);
    if (p.idle()) return;
    const bool active = isActiveFrame(WinQueryWindow(hwnd, QW_PARENT));
    const ULONG back = active ? presColor(hwnd, PP_ACTIVECOLOR, SYSCLR_ACTIVETITLE)
                              : presColor(hwnd, PP_INACTIVECOLOR, SYSCLR_INACTIVETITLE);
    const ULONG fore = active ? presColor(hwnd, PP_ACTIVETEXTFGNDCOLOR, SYSCLR_ACTIVETITLETEXT)
                              : presColor(hwnd, PP_INACTIVETEXTFGNDCOLOR, SYSCLR_INACTIVETITLETEXT);
    const RECTL all = p.bounds();
    const LONG t = scaled(1);
    p.fill(RECTL{all.xLeft, all.yBottom + t, all.xRight, all.yTop}, back);
    p.fill(RECTL{all.xLeft, all.yBottom, all.xRight, all.yBottom + t}, sysRgb(SYSCLR_TITLEBOTTOM));
    const std::string title = windowText(hwnd);
    if (title.empty()) return;
    // Centred, or from the left edge when it is wider than the bar (cut at the right).
    const LONG margin = scaled(3);
    const RECTL box{all.xLeft + margin, all.yBottom + t, all.xRight - margin, all.yTop};
    const bool fits = p.width(title) <= box.xRight - box.xLeft;
    p.textIn(box, title, fore, (fits ? DT_CENTER : DT_LEFT) | DT_VCENTER);
}

}  // namespace pm::controls
