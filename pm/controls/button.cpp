// button.cpp: the button class "#3": push buttons, check boxes, radio buttons and their groups.
#include "controls/ctlcommon.h"

namespace pm::controls {
namespace {

struct ButtonState {
    USHORT check = 0;
    bool hilite = false;
    bool pressed = false;  // button 1 went down inside and is not up yet
};

StateTable<ButtonState>& buttons() {
    static StateTable<ButtonState> t;
    return t;
}

ULONG kindOf(HWND hwnd) { return windowStyle(hwnd) & BS_PRIMARYSTYLES; }

bool isRadioKind(ULONG kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// The siblings of a button that share its group: from the nearest WS_GROUP item at or
// before it up to (not including) the next WS_GROUP item.
std::vector<HWND> groupOf(HWND hwnd) {
    auto sibs = childWindows(WinQueryWindow(hwnd, QW_PARENT));
    int n = static_cast<int>(sibs.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (sibs[i] == hwnd) at = i;
    if (at < 0) return {hwnd};
    int start = at;
    while (start > 0 && !(windowStyle(sibs[start]) & WS_GROUP)) --start;
    int end = at + 1;
    while (end < n && !(windowStyle(sibs[end]) & WS_GROUP)) ++end;
    return std::vector<HWND>(sibs.begin() + start, sibs.begin() + end);
}

bool isRadioWindow(HWND h) { return className(h) == WC_BUTTON && isRadioKind(kindOf(h)); }

// The button is pressed (mouse, space, BM_CLICK, a mnemonic): act as its kind does.
void click(HWND hwnd, bool fPointer) {
    ButtonState& st = buttons().get(hwnd);
    ULONG style = windowStyle(hwnd);
    USHORT id = windowId(hwnd);
    switch (style & BS_PRIMARYSTYLES) {
        case BS_PUSHBUTTON:
        case BS_USERBUTTON: {
            HWND target = notifyTarget(hwnd);
            if (target == NULLHANDLE || target == HWND_DESKTOP) return;
            ULONG msg = (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : (style & BS_HELP) ? WM_HELP : WM_COMMAND;
            WinSendMsg(target, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, fPointer ? TRUE : FALSE));
            return;
        }
        case BS_AUTOCHECKBOX:
            st.check = st.check ? 0 : 1;
            break;
        case BS_AUTO3STATE:
            st.check = static_cast<USHORT>((st.check + 1) % 3);
            break;
        case BS_AUTORADIOBUTTON:
            for (HWND h : groupOf(hwnd))
                if (h != hwnd && isRadioWindow(h)) WinSendMsg(h, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
            // The state is looked up again: a sibling's procedure may have done anything.
            buttons().get(hwnd).check = 1;
            break;
        default:  // BS_CHECKBOX, BS_RADIOBUTTON, BS_3STATE: the owner decides
            break;
    }
    notifyOwner(hwnd, BN_CLICKED);
}

bool pointInside(HWND hwnd, MPARAM mp1) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1));
    LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

}  // namespace

MRESULT buttonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            buttons().fresh(hwnd);
            break;
        case WM_DESTROY:
            buttons().drop(hwnd);
            break;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK: {
            if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
            ButtonState& st = buttons().get(hwnd);
            st.pressed = true;
            st.hilite = true;
            // The button keeps the pointer until the release, wherever that happens.
            WinSetCapture(HWND_DESKTOP, hwnd);
            // BS_NOPOINTERFOCUS: a click leaves the focus where it is.
            if (!(windowStyle(hwnd) & BS_NOPOINTERFOCUS) && WinQueryFocus(HWND_DESKTOP) != hwnd)
                WinSetFocus(HWND_DESKTOP, hwnd);
            return MRFROMLONG(TRUE);
        }
        case WM_BUTTON1UP: {
            ButtonState* st = buttons().find(hwnd);
            if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
            if (st == nullptr || !st->pressed) return MRFROMLONG(TRUE);
            st->pressed = false;
            st->hilite = false;
            if (pointInside(hwnd, mp1) && WinIsWindowEnabled(hwnd)) click(hwnd, true);
            return MRFROMLONG(TRUE);
        }
        case WM_BUTTON1CLICK:
            return MRFROMLONG(TRUE);
        case WM_CHAR: {
            KeyPress k = decodeChar(mp1, mp2);
            if (!k.ctrl && !k.alt && (k.vk == VK_SPACE || (k.vk == 0 && k.ch == ' '))) {
                if (!k.up && WinIsWindowEnabled(hwnd)) click(hwnd, false);
                return MRFROMLONG(TRUE);
            }
            return passKeyToOwner(hwnd, msg, mp1, mp2);
        }
        case BM_CLICK:
            click(hwnd, false);
            return 0;
        case BM_QUERYCHECK: {
            ButtonState* st = buttons().find(hwnd);
            return MRFROMSHORT(st ? st->check : 0);
        }
        case BM_SETCHECK: {
            ULONG kind = kindOf(hwnd);
            if (kind == BS_PUSHBUTTON || kind == BS_USERBUTTON) return 0;
            ButtonState& st = buttons().get(hwnd);
            USHORT old = st.check;
            USHORT want = SHORT1FROMMP(mp1);
            USHORT maxState = (kind == BS_3STATE || kind == BS_AUTO3STATE) ? 2 : 1;
            st.check = want > maxState ? maxState : want;
            return MRFROMSHORT(old);
        }
        case BM_QUERYCHECKINDEX: {
            if (!isRadioKind(kindOf(hwnd))) return MRFROMSHORT(static_cast<USHORT>(-1));
            SHORT index = 0;
            for (HWND h : groupOf(hwnd)) {
                if (!isRadioWindow(h)) continue;
                if (LONGFROMMR(WinSendMsg(h, BM_QUERYCHECK, MPVOID, MPVOID))) return MRFROMSHORT(index);
                ++index;
            }
            return MRFROMSHORT(static_cast<USHORT>(-1));
        }
        case BM_QUERYHILITE: {
            ButtonState* st = buttons().find(hwnd);
            return MRFROMLONG(st && st->hilite ? TRUE : FALSE);
        }
        case BM_SETHILITE: {
            ButtonState& st = buttons().get(hwnd);
            bool old = st.hilite;
            st.hilite = SHORT1FROMMP(mp1) != 0;
            return MRFROMLONG(old ? TRUE : FALSE);
        }
        case BM_SETDEFAULT:
            WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? BS_DEFAULT : 0, BS_DEFAULT);
            return MRFROMLONG(TRUE);
        case WM_QUERYDLGCODE: {
            ULONG style = windowStyle(hwnd);
            switch (style & BS_PRIMARYSTYLES) {
                case BS_PUSHBUTTON:
                case BS_USERBUTTON:
                    return MRFROMLONG(DLGC_BUTTON | DLGC_PUSHBUTTON | ((style & BS_DEFAULT) ? DLGC_DEFAULT : 0));
                case BS_RADIOBUTTON:
                case BS_AUTORADIOBUTTON:
                    return MRFROMLONG(DLGC_BUTTON | DLGC_RADIOBUTTON);
                default:
                    return MRFROMLONG(DLGC_BUTTON | DLGC_CHECKBOX);
            }
        }
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls
