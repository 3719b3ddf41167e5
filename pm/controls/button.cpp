// button.cpp: the button class "#3": push buttons, check boxes, radio buttons and their groups.
#include "controls/ctlcommon.h"
#include "internal/paintkit.h"

namespace pm::controls {
namespace {

// Runs and draws the push buttons, check boxes and radio buttons, with the state of each window in
// one table that WM_CREATE fills and WM_DESTROY empties. buttonProc turns a press with its
// release, the space bar or BM_CLICK into a call of click, which either sends a command or updates
// the check state and notifies the owner. Radio buttons clear one another through BM_SETCHECK, so
// a group needs no shared record. paint combines the table's state with the style bits, focus and
// enabled state read at drawing time. Sent messages can run code of other windows, so state is
// settled before them or looked up again afterwards.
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
    // With siblings A (WS_GROUP), B, C and D (WS_GROUP), asking for C gives at = 2; start walks
    // back to 0, end stops at 3, and the group is A, B, C. With no WS_GROUP before the button, the
    // group begins at the first sibling.
    auto sibs = childWindows(WinQueryWindow(hwnd, QW_PARENT));
    int n = static_cast<int>(sibs.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (sibs[i] == hwnd) at = i;
    // A window that is not among its parent's children forms a group of its own, so callers get at
    // least one entry.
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
            // Push buttons keep no check state and send no BN_CLICKED; the command message is all
            // the owner gets. With no target, or the desktop as target, the press has no effect.
            HWND target = notifyTarget(hwnd);
            if (target == NULLHANDLE || target == HWND_DESKTOP) return;
            // BS_SYSCOMMAND wins when BS_HELP is set as well.
            ULONG msg = (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : (style & BS_HELP) ? WM_HELP : WM_COMMAND;
            // The message is sent, not posted, so its handler has finished, and may have destroyed
            // this button, by the time the call returns. Nothing of the state is touched after it.
            WinSendMsg(target, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, fPointer ? TRUE : FALSE));
            return;
        }
        case BS_AUTOCHECKBOX:
            st.check = st.check ? 0 : 1;
            break;
        case BS_AUTO3STATE:
            // Cycles 0, 1, 2 and back to 0.
            st.check = static_cast<USHORT>((st.check + 1) % 3);
            break;
        case BS_AUTORADIOBUTTON:
            // The others are cleared before this button is set, so the group does not show two
            // checked buttons on the way. Group members that are not radio buttons, such as a
            // heading text, are skipped.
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

// Push buttons: border, face and label, pressed while held, with the default border and, with
// the focus, a dotted rectangle around the label. Check boxes and radio buttons: the glyph at
// the left and the label beside it, on the background of what they stand on.
void paint(HWND hwnd) {
    internal::Painter p(hwnd);
    if (p.idle()) return;
    // A window without an entry in the table is drawn released and unchecked.
    const ButtonState* st = buttons().find(hwnd);
    const ULONG style = windowStyle(hwnd);
    const ULONG kind = style & BS_PRIMARYSTYLES;
    const bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
    const bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
    const RECTL all = p.bounds();
    LookColors look = internal::controlColors(hwnd);
    const ULONG fore = internal::presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT);
    const std::string text = windowText(hwnd);
    const LONG t = internal::scaled(1);
    if (kind == BS_PUSHBUTTON || kind == BS_USERBUTTON) {
        LookState state;
        state.pressed = st && st->hilite ? 1 : 0;
        state.isDefault = (style & BS_DEFAULT) != 0;
        RECTL label = all;
        if (style & BS_NOBORDER) {
            p.fill(all, look.face);
        } else {
            p.element(LookElement::PushButton, all, state, look);
            // The label keeps clear of the border, which takes one unit more on a default button:
            // 4 instead of 3.
            const LONG in = (state.isDefault ? 4 : 3) * t;
            label = RECTL{all.xLeft + in, all.yBottom + in, all.xRight - in, all.yTop - in};
            // The y axis points up, so subtracting t from both y values moves the label down;
            // together with the shift to the right it appears pushed in.
            if (state.pressed) label = RECTL{label.xLeft + t, label.yBottom - t, label.xRight + t, label.yTop - t};
        }
        const ULONG color = enabled ? fore : internal::presColor(hwnd, PP_DISABLEDFOREGROUNDCOLOR, SYSCLR_MENUDISABLEDTEXT);
        const RECTL drawn = p.textIn(label, text, color, DT_CENTER | DT_VCENTER | DT_MNEMONIC);
        // An empty label gets no focus rectangle. Otherwise the rectangle is widened around the
        // drawn text but clamped to the label area, so that long text cannot push it over the
        // border.
        if (focused && drawn.xRight > drawn.xLeft) {
            LookColors dots = look;
            dots.mark = fore;
            const RECTL around{std::max(label.xLeft, drawn.xLeft - 2 * t), std::max(label.yBottom, drawn.yBottom - t),
                               std::min(label.xRight, drawn.xRight + 2 * t), std::min(label.yTop, drawn.yTop + t)};
            p.element(LookElement::FocusRect, around, LookState{}, dots);
        }
        return;
    }
    // A check box or radio button stands on its owner's background.
    p.fill(all, internal::presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND));
    // From here on the colours are those of the glyph; the background has been filled already.
    look.face = internal::sysRgb(SYSCLR_BUTTONMIDDLE);
    look.field = internal::sysRgb(SYSCLR_WINDOW);
    // The glyph shrinks in a low window and is centred vertically: at scale 1 and a height of 20,
    // g is 13 and y0 lies (20 - 13) / 2 = 3 above the bottom.
    const LONG g = std::min<LONG>(internal::scaled(13), all.yTop - all.yBottom);
    const LONG y0 = all.yBottom + (all.yTop - all.yBottom - g) / 2;
    LookState state;
    state.check = st ? st->check : 0;
    state.disabled = !enabled;
    const bool radio = isRadioKind(kind);
    p.element(radio ? LookElement::RadioButton : LookElement::CheckBox, RECTL{all.xLeft, y0, all.xLeft + g, y0 + g},
              state, look);
    const RECTL label{all.xLeft + g + internal::scaled(5), all.yBottom, all.xRight, all.yTop};
    const ULONG color = enabled ? fore : internal::presColor(hwnd, PP_DISABLEDFOREGROUNDCOLOR, SYSCLR_MENUDISABLEDTEXT);
    const RECTL drawn = p.textIn(label, text, color, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    if (focused && drawn.xRight > drawn.xLeft) {
        LookColors dots = look;
        dots.mark = fore;
        const RECTL around{drawn.xLeft - t, std::max(all.yBottom, drawn.yBottom - t), std::min(all.xRight, drawn.xRight + t),
                           std::min(all.yTop, drawn.yTop + t)};
        p.element(LookElement::FocusRect, around, LookState{}, dots);
    }
}

bool pointInside(HWND hwnd, MPARAM mp1) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    // Under capture the pointer may be left of or below the window. The cast restores the sign: -3
    // arrives as 65533. The right and top edges do not belong to the button, so a width of 80
    // accepts x from 0 to 79.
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
        // The second press of a quick pair arrives as a double click and must count as a press
        // too, or every other fast click would be lost.
        case WM_BUTTON1DBLCLK: {
            if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
            ButtonState& st = buttons().get(hwnd);
            st.pressed = true;
            st.hilite = true;
            internal::repaint(hwnd);
            // The button keeps the pointer until the release, wherever that happens.
            WinSetCapture(HWND_DESKTOP, hwnd);
            // BS_NOPOINTERFOCUS: a click leaves the focus where it is.
            if (!(windowStyle(hwnd) & BS_NOPOINTERFOCUS) && WinQueryFocus(HWND_DESKTOP) != hwnd)
                WinSetFocus(HWND_DESKTOP, hwnd);
            return MRFROMLONG(TRUE);
        }
        case WM_BUTTON1UP: {
            ButtonState* st = buttons().find(hwnd);
            // The capture is given back before click runs, since the command may open a dialog
            // that needs the pointer.
            if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
            // A release counts only when the press began on this button.
            if (st == nullptr || !st->pressed) return MRFROMLONG(TRUE);
            // Both flags are cleared before click, which may end the window; st is not used after
            // it. A release outside the button just lets it come up again.
            st->pressed = false;
            st->hilite = false;
            internal::repaint(hwnd);
            if (pointInside(hwnd, mp1) && WinIsWindowEnabled(hwnd)) click(hwnd, true);
            return MRFROMLONG(TRUE);
        }
        case WM_BUTTON1CLICK:
            return MRFROMLONG(TRUE);
        case WM_CHAR: {
            KeyPress k = decodeChar(mp1, mp2);
            // Space acts when it goes down, and its release is swallowed. The second test accepts
            // a key event that carries only the character. Other keys, and space with Ctrl or Alt,
            // go to the owner.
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
            // Push buttons cannot be checked, which keeps their state at 0.
            if (kind == BS_PUSHBUTTON || kind == BS_USERBUTTON) return 0;
            ButtonState& st = buttons().get(hwnd);
            USHORT old = st.check;
            USHORT want = SHORT1FROMMP(mp1);
            // Values above the kind's highest state are clamped: 2 becomes 1 on a check box but
            // stays 2 on a three-state button. The owner is not notified and other radio buttons
            // of the group are left alone; clearing those is up to click or the caller.
            USHORT maxState = (kind == BS_3STATE || kind == BS_AUTO3STATE) ? 2 : 1;
            st.check = want > maxState ? maxState : want;
            if (st.check != old) internal::repaint(hwnd);
            return MRFROMSHORT(old);
        }
        case BM_QUERYCHECKINDEX: {
            // The index counts radio buttons only, from 0: in a group of a text, an unchecked and
            // a checked radio button the answer is 1. The answer is -1 when none is checked or
            // this is no radio button.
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
            if (st.hilite != old) internal::repaint(hwnd);
            return MRFROMLONG(old ? TRUE : FALSE);
        }
        case BM_SETDEFAULT:
            // The default mark lives in the window style, not in ButtonState; paint and
            // WM_QUERYDLGCODE read it from there. A repaint is requested only when the bit really
            // changes.
            if (((windowStyle(hwnd) & BS_DEFAULT) != 0) != (SHORT1FROMMP(mp1) != 0)) internal::repaint(hwnd);
            WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? BS_DEFAULT : 0, BS_DEFAULT);
            return MRFROMLONG(TRUE);
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case WM_SETFOCUS:
            // The dotted focus rectangle must appear or vanish; default processing still follows.
            internal::repaint(hwnd);
            break;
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
