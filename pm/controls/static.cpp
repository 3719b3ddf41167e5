// static.cpp: the static class "#5": texts, group boxes, frames and rectangles, and icons.
#include <algorithm>
#include <cstdlib>

#include "controls/ctlcommon.h"
#include "internal/paintkit.h"

namespace pm::controls {

namespace {

using internal::Painter;
using internal::presColor;
using internal::scaled;

// The background statics stand on: their own or inherited colour, else the dialog's.
ULONG backgroundOf(HWND hwnd) { return presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND); }

void paintText(Painter& p, HWND hwnd, ULONG style) {
    const RECTL all = p.bounds();
    p.fill(all, backgroundOf(hwnd));
    const std::string text = windowText(hwnd);
    if (text.empty()) return;
    ULONG color = presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWSTATICTEXT);
    if ((style & DT_HALFTONE) || !WinIsWindowEnabled(hwnd))
        color = presColor(hwnd, PP_DISABLEDFOREGROUNDCOLOR, SYSCLR_MENUDISABLEDTEXT);
    const ULONG dt = style & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_MNEMONIC | DT_WORDBREAK);
    p.textIn(all, text, color, dt);
}

// An etched frame whose top edge runs through the middle of the title, broken around it; the
// title sits near the left with its letters' tops at the box's top edge (the room a font keeps
// above its capitals for accents is left out, as the platform's group boxes do, so the title
// takes no more height than the dialog units leave it). Only the title's own place is filled:
// the controls inside show through.
void paintGroupBox(Painter& p, HWND hwnd) {
    const RECTL all = p.bounds();
    const std::string text = windowText(hwnd);
    LookColors look = internal::controlColors(hwnd);
    LookState state;
    if (text.empty()) {
        p.element(LookElement::EtchedFrame, all, state, look);
        return;
    }
    const FontMetricsEntry& m = p.metrics();
    const LONG textX = all.xLeft + scaled(8);
    const LONG baseline = all.yTop - m.lowerCaseAscent - scaled(1);
    const LONG frameTop = std::min(all.yTop, baseline + m.lowerCaseAscent / 2 + scaled(1));
    const internal::ShownText shown = internal::shownText(text, true);
    state.gapLeft = textX - scaled(2);
    state.gapRight = std::min(all.xRight, textX + p.width(shown.text) + scaled(2));
    p.fill(RECTL{state.gapLeft, std::max(all.yBottom, baseline - m.maxDescender), state.gapRight, all.yTop},
           backgroundOf(hwnd));
    p.element(LookElement::EtchedFrame, RECTL{all.xLeft, all.yBottom, all.xRight, frameTop}, state, look);
    p.clip(&all);
    p.text(POINTL{textX, baseline}, shown, presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWSTATICTEXT));
    p.clip(nullptr);
}

// SS_SYSICON: the text is "#" and a system icon's id.
int iconOf(const std::string& text) {
    if (text.size() < 2 || text[0] != '#') return 0;
    switch (std::atoi(text.c_str() + 1)) {
    case SPTR_ICONINFORMATION: return 1;
    case SPTR_ICONWARNING: return 2;
    case SPTR_ICONERROR: return 3;
    case SPTR_ICONQUESTION: return 4;
    default: return 0;
    }
}

void paint(HWND hwnd) {
    Painter p(hwnd);
    if (p.idle()) return;
    const ULONG style = windowStyle(hwnd);
    const RECTL all = p.bounds();
    LookColors look = internal::controlColors(hwnd);
    const ULONG fore = presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWFRAME);
    const ULONG back = backgroundOf(hwnd);
    const ULONG half = internal::blend(fore, back);
    switch (style & 0x0F) {
    case SS_TEXT: paintText(p, hwnd, style); break;
    case SS_GROUPBOX: paintGroupBox(p, hwnd); break;
    // Frames draw only their outline, so that what their owner draws inside them stays.
    case SS_FGNDFRAME:
    case SS_HALFTONEFRAME:
    case SS_BKGNDFRAME:
        look.frame = (style & 0x0F) == SS_FGNDFRAME ? fore : (style & 0x0F) == SS_HALFTONEFRAME ? half : back;
        p.element(LookElement::Outline, all, LookState{}, look);
        break;
    case SS_FGNDRECT: p.fill(all, fore); break;
    case SS_HALFTONERECT: p.fill(all, half); break;
    case SS_BKGNDRECT: p.fill(all, back); break;
    case SS_SYSICON:
    case SS_ICON: {
        LookState state;
        state.icon = iconOf(windowText(hwnd));
        if (state.icon == 0) break;
        const LONG side = std::min({WinQuerySysValue(HWND_DESKTOP, SV_CXICON), all.xRight, all.yTop});
        p.element(LookElement::MessageIcon, RECTL{0, all.yTop - side, side, all.yTop}, state, look);
        break;
    }
    default: break;  // bitmaps: no bitmap resources are loaded
    }
}

}  // namespace

// Statics keep their text with the core and take no input; a click passes to the owner
// as on the platform, where statics are transparent to the mouse.
MRESULT staticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_STATIC);
        case WM_PAINT:
            paint(hwnd);
            return 0;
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
