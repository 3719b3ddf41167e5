// sysvalue.cpp: system values and colours, the pointer, and the alarm.
#include <algorithm>
#include <cmath>

#include "core/state.h"
#include "pm/world.h"

namespace pm::core {

namespace {

// A size of the platform's own 96 dpi scale at the display's resolution.
LONG atResolution(LONG n) {
    // A resolution of zero or less counts as 96, which leaves sizes unscaled.
    const double dpi = world().dpi > 0 ? world().dpi : 96.0;
    // Rounds to the nearest pixel but keeps a positive size at 1 or more, so that a thin border
    // never vanishes: 4 at 120 dpi gives 5, while 1 at 40 dpi rounds to 0 and is raised to 1.
    return std::max<LONG>(n > 0 ? 1 : 0, static_cast<LONG>(std::lround(n * dpi / 96.0)));
}

}  // namespace

// Values for a plain VGA-class desktop, sizes scaled to the display's resolution; the world's
// overrides come first and are taken as they are.
LONG sysValue(LONG sv) {
    const World& w = world();
    auto it = w.sysValues.find(sv);
    if (it != w.sysValues.end()) return it->second;
    switch (sv) {
    case SV_CXSCREEN: return w.cxScreen;
    case SV_CYSCREEN: return w.cyScreen;
    case SV_CXFULLSCREEN: return w.cxScreen;
    // The screen less the default title bar height, 480 giving 460 at 96 dpi. An override of
    // SV_CYTITLEBAR does not reach this value, and a change to that default must be repeated here.
    case SV_CYFULLSCREEN: return w.cyScreen - atResolution(20);
    case SV_SWAPBUTTON: return 0;
    case SV_DBLCLKTIME: return 500;
    case SV_CXDBLCLK:
    case SV_CYDBLCLK: return 4;
    case SV_CXSIZEBORDER:
    case SV_CYSIZEBORDER: return atResolution(4);
    case SV_ALARM: return 1;
    case SV_CURSORRATE: return 500;
    case SV_CXVSCROLL:
    case SV_CYHSCROLL: return atResolution(16);
    case SV_CXBORDER:
    case SV_CYBORDER: return atResolution(1);
    case SV_CXDLGFRAME:
    case SV_CYDLGFRAME: return atResolution(4);
    case SV_CYTITLEBAR: return atResolution(20);
    case SV_CXMINMAXBUTTON:
    case SV_CYMINMAXBUTTON: return atResolution(20);
    case SV_CYMENU: return atResolution(18);
    case SV_CXICON:
    case SV_CYICON: return atResolution(32);
    case SV_CXPOINTER:
    case SV_CYPOINTER: return atResolution(32);
    case SV_CMOUSEBUTTONS: return 3;
    case SV_CTIMERS: return 32;
    case SV_MOUSEPRESENT: return 1;
    // An unknown value reads as 0, which a caller cannot tell from a real 0 such as that of
    // SV_SWAPBUTTON.
    default: return 0;
    }
}

// Colours are plain RGB values, and WinSetSysColors reads them back from here on a reset. An index
// without a case gives 0, the same as black.
LONG defaultSysColor(LONG clr) {
    switch (clr) {
    case SYSCLR_SHADOWHILITEBGND: return 0x808080;
    case SYSCLR_SHADOWHILITEFGND: return 0xFFFFFF;
    case SYSCLR_SHADOWTEXT: return 0x808080;
    case SYSCLR_ENTRYFIELD: return 0xFFFFCC;
    case SYSCLR_MENUDISABLEDTEXT: return 0x808080;
    case SYSCLR_MENUHILITE: return 0xFFFFFF;
    case SYSCLR_MENUHILITEBGND: return 0x808080;
    case SYSCLR_PAGEBACKGROUND: return 0xFFFFFF;
    case SYSCLR_FIELDBACKGROUND: return 0xCCCCCC;
    case SYSCLR_BUTTONLIGHT: return 0xFFFFFF;
    case SYSCLR_BUTTONMIDDLE: return 0xCCCCCC;
    case SYSCLR_BUTTONDARK: return 0x808080;
    case SYSCLR_BUTTONDEFAULT: return 0x000000;
    case SYSCLR_TITLEBOTTOM: return 0x808080;
    case SYSCLR_SHADOW: return 0x808080;
    case SYSCLR_ICONTEXT: return 0x000000;
    case SYSCLR_DIALOGBACKGROUND: return 0xCCCCCC;
    case SYSCLR_HILITEFOREGROUND: return 0xFFFFFF;
    case SYSCLR_HILITEBACKGROUND: return 0x808080;
    case SYSCLR_INACTIVETITLETEXTBGND: return 0xCCCCCC;
    case SYSCLR_ACTIVETITLETEXTBGND: return 0x000080;
    case SYSCLR_INACTIVETITLETEXT: return 0x808080;
    case SYSCLR_ACTIVETITLETEXT: return 0xFFFFFF;
    case SYSCLR_OUTPUTTEXT: return 0x000000;
    case SYSCLR_WINDOWSTATICTEXT: return 0x000080;
    case SYSCLR_SCROLLBAR: return 0xCCCCCC;
    case SYSCLR_BACKGROUND: return 0x008080;
    case SYSCLR_ACTIVETITLE: return 0x000080;
    case SYSCLR_INACTIVETITLE: return 0xCCCCCC;
    case SYSCLR_MENU: return 0xCCCCCC;
    case SYSCLR_WINDOW: return 0xFFFFFF;
    case SYSCLR_WINDOWFRAME: return 0x808080;
    case SYSCLR_MENUTEXT: return 0x000000;
    case SYSCLR_WINDOWTEXT: return 0x000000;
    case SYSCLR_TITLETEXT: return 0xFFFFFF;
    case SYSCLR_ACTIVEBORDER: return 0xCCCC00;
    case SYSCLR_INACTIVEBORDER: return 0xCCCCCC;
    case SYSCLR_APPWORKSPACE: return 0xFFFFCC;
    case SYSCLR_HELPBACKGROUND: return 0xFFFFFF;
    case SYSCLR_HELPTEXT: return 0x000080;
    case SYSCLR_HELPHILITE: return 0x008080;
    default: return 0;
    }
}

}  // namespace pm::core

using namespace pm::core;

LONG WinQuerySysValue(HWND, LONG iSysValue) { return sysValue(iSysValue); }

// The value becomes an override that sysValue returns unscaled: with SV_CXICON set to 32 at 120
// dpi, a query gives 32, where the default would be 40. Negative values are stored too, and no
// window is told.
BOOL WinSetSysValue(HWND, LONG iSysValue, LONG lValue) {
    if (iSysValue < 0 || iSysValue >= SV_CSYSVALUES) return FALSE;
    pm::world().sysValues[iSysValue] = lValue;
    return TRUE;
}

LONG WinQuerySysColor(HWND, LONG clr, LONG) {
    // The range check must come before the subtraction below, which turns the lowest colour index
    // into slot 0 of the table.
    if (clr < SYSCLR_SHADOWHILITEBGND || clr > SYSCLR_HELPHILITE) return 0;
    return pm::world().sysColors[(size_t)(clr - SYSCLR_SHADOWHILITEBGND)];
}

BOOL WinSetSysColors(HWND, ULONG flOptions, ULONG flFormat, LONG clrFirst, ULONG cclrTable, const LONG* pclrTable) {
    auto& colors = pm::world().sysColors;
    auto set = [&](LONG index, LONG rgb) {
        // Indices outside the range are skipped without failing the call, so one bad entry does
        // not stop the rest. The mask drops the top byte: 0x7F123456 is stored as 0x123456.
        if (index >= SYSCLR_SHADOWHILITEBGND && index <= SYSCLR_HELPHILITE)
            colors[(size_t)(index - SYSCLR_SHADOWHILITEBGND)] = rgb & 0xFFFFFF;
        if (index == SYSCLR_BACKGROUND) pm::world().desktopBackground.colorSet = true;
    };
    // Both checks come before the first write, so a refused call leaves the colours as they were.
    if (cclrTable && !pclrTable) return FALSE;
    // The format matters only when there are entries, so a bare reset may pass any format.
    if (flFormat != LCOLF_INDRGB && flFormat != LCOLF_CONSECRGB && cclrTable) return FALSE;
    // The reset runs before the table is applied, so the caller's entries win over the defaults.
    if (flOptions & LCOL_RESET)
        for (LONG c = SYSCLR_SHADOWHILITEBGND; c <= SYSCLR_HELPHILITE; ++c) set(c, defaultSysColor(c));
    if (flFormat == LCOLF_INDRGB) {
        // The count is of LONGs, not of index and colour pairs; an odd last one is ignored, so a
        // count of 5 sets two colours.
        for (ULONG i = 0; i + 1 < cclrTable; i += 2) set(pclrTable[i], pclrTable[i + 1]);
    } else if (flFormat == LCOLF_CONSECRGB) {
        for (ULONG i = 0; i < cclrTable; ++i) set(clrFirst + (LONG)i, pclrTable[i]);
    }
    // Every top-level window hears of it, so that it can repaint in the new colours.
    for (HWND top : children(HWND_DESKTOP)) send(top, WM_SYSCOLORCHANGE, MPFROMLONG(flOptions), MPVOID);
    return TRUE;
}

BOOL WinQueryPointerPos(HWND, PPOINTL pptl) {
    if (!pptl) return FALSE;
    *pptl = pm::world().pointer;
    return TRUE;
}

BOOL WinSetPointerPos(HWND, LONG x, LONG y) {
    // makeMsg reads this same field, so messages made from now on carry the new position.
    pm::world().pointer = POINTL{x, y};
    return TRUE;
}

// System pointers have fixed handles, one per SPTR_* id.
HPOINTER WinQuerySysPointer(HWND, LONG iptr, BOOL) {
    // Two runs of ids are valid, SPTR_ARROW to SPTR_MOVE and SPTR_APPICON to SPTR_ICONWARNING; the
    // gap between them gives no handle.
    if (iptr < SPTR_ARROW || iptr > SPTR_ICONWARNING || (iptr > SPTR_MOVE && iptr < SPTR_APPICON)) return NULLHANDLE;
    return (HPOINTER)(0x10000 + iptr);
}

BOOL WinSetPointer(HWND, HPOINTER hptrNew) {
    // The handle is stored unchecked, NULLHANDLE included, and WinQueryPointer returns it as it
    // is.
    pm::world().pointerShape = hptrNew;
    return TRUE;
}

HPOINTER WinQueryPointer(HWND) { return pm::world().pointerShape; }

BOOL WinAlarm(HWND, ULONG rgfType) {
    // The alarm is recorded in the world before the host is asked to sound it, and the result is
    // TRUE whatever the host does.
    pm::world().alarms.push_back(rgfType);
    pm::host().alarm(rgfType);
    return TRUE;
}
