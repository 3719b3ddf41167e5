// position.cpp: window positions, sizes, z-order, minimized/maximized/hidden state, batches, focus and activation.
#include <algorithm>
#include <vector>

#include "core/state.h"
#include "pm/world.h"

namespace pm::core {

namespace {

struct Change {
    HWND hwnd = 0;
    ULONG fl = 0;
    LONG oldX = 0, oldY = 0, oldCx = 0, oldCy = 0;
    bool moved = false, sized = false, shown = false, hidden = false, zorder = false, state = false;
};

bool validInsertBehind(const Window& w, HWND behind) {
    if (behind == HWND_TOP || behind == HWND_BOTTOM) return true;
    Window* b = win(behind);
    return b && b->parent == w.parent && b != &w;
}

// Before anything moves: the window may adjust its new position (WM_ADJUSTWINDOWPOS with the
// record in mp1) and a frame hears of a coming minimize, maximize or restore.
void prepare(SWP& swp) {
    if (swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE)) send(swp.hwnd, WM_MINMAXFRAME, MPFROMP(&swp), MPVOID);
    if (!(swp.fl & SWP_NOADJUST) && (swp.fl & (SWP_MOVE | SWP_SIZE | SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE)))
        send(swp.hwnd, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), MPVOID);
}

void apply(const SWP& swp, Change& ch) {
    Window* w = win(swp.hwnd);
    ch.hwnd = swp.hwnd;
    ch.fl = swp.fl;
    if (!w) return;
    const ULONG fl = swp.fl;
    LONG ox = w->x, oy = w->y;
    ch.oldX = ox;
    ch.oldY = oy;
    ch.oldCx = w->cx;
    ch.oldCy = w->cy;
    bool minMaxNow = false;
    if ((fl & SWP_MINIMIZE) && !(w->style & WS_MINIMIZED)) {
        if (!(w->style & WS_MAXIMIZED)) {
            w->rx = w->x, w->ry = w->y, w->rcx = w->cx, w->rcy = w->cy;
        }
        w->style = (w->style | WS_MINIMIZED) & ~WS_MAXIMIZED;
        // The icon stays where the window was; it is icon-sized.
        w->cx = sysValue(SV_CXICON);
        w->cy = sysValue(SV_CYICON);
        minMaxNow = ch.state = true;
    } else if ((fl & SWP_MAXIMIZE) && !(w->style & WS_MAXIMIZED)) {
        if (!(w->style & WS_MINIMIZED)) {
            w->rx = w->x, w->ry = w->y, w->rcx = w->cx, w->rcy = w->cy;
        }
        w->style = (w->style | WS_MAXIMIZED) & ~WS_MINIMIZED;
        Window* p = win(w->parent);
        bool onDesktop = !p || p->hwnd == HWND_DESKTOP;
        w->x = 0;
        w->y = 0;
        w->cx = onDesktop ? sysValue(SV_CXSCREEN) : p->cx;
        w->cy = onDesktop ? sysValue(SV_CYSCREEN) : p->cy;
        minMaxNow = ch.state = true;
    } else if ((fl & SWP_RESTORE) && (w->style & (WS_MINIMIZED | WS_MAXIMIZED))) {
        w->style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
        w->x = w->rx, w->y = w->ry, w->cx = w->rcx, w->cy = w->rcy;
        ch.state = true;
    }
    if (!minMaxNow) {
        if (fl & SWP_MOVE) {
            // A maximized window taken elsewhere (another work area) takes its restore place along.
            if ((w->style & WS_MAXIMIZED) && !ch.state) {
                w->rx += swp.x - w->x;
                w->ry += swp.y - w->y;
            }
            w->x = swp.x;
            w->y = swp.y;
        }
        if (fl & SWP_SIZE) {
            w->cx = std::max<LONG>(0, swp.cx);
            w->cy = std::max<LONG>(0, swp.cy);
        }
    }
    ch.moved = w->x != ox || w->y != oy;
    ch.sized = w->cx != ch.oldCx || w->cy != ch.oldCy;
    if ((fl & SWP_HIDE) && (w->style & WS_VISIBLE)) {
        w->style &= ~WS_VISIBLE;
        ch.hidden = true;
    } else if ((fl & SWP_SHOW) && !(fl & SWP_HIDE) && !(w->style & WS_VISIBLE)) {
        w->style |= WS_VISIBLE;
        ch.shown = true;
    }
    if ((fl & SWP_ZORDER) && validInsertBehind(*w, swp.hwndInsertBehind)) {
        HWND before = w->above;
        Window* p = win(w->parent);
        if (p) {
            unlink(*w);
            linkAt(*w, *p, swp.hwndInsertBehind);
            ch.zorder = w->above != before;
        }
    }
}

// What a change leaves to be painted: a window that shows or changes size, and inside a parent,
// the place a child left (and the siblings there) and the place it went to. Top-level windows
// each draw on a surface of their own, so their moves expose nothing of the program's.
void invalidateChange(const Change& ch) {
    Window* w = win(ch.hwnd);
    if (!w) return;
    const bool visibleNow = WinIsWindowVisible(ch.hwnd) != FALSE;
    if (ch.shown || (ch.sized && visibleNow)) invalidate(ch.hwnd, nullptr, true);
    Window* p = win(w->parent);
    if (!p || p->hwnd == HWND_DESKTOP || p->hwnd == HWND_OBJECT) return;
    if (!(ch.moved || ch.sized || ch.hidden || ch.zorder)) return;
    RECTL old{ch.oldX, ch.oldY, ch.oldX + ch.oldCx, ch.oldY + ch.oldCy};
    invalidate(p->hwnd, &old, true);
    if ((ch.moved || ch.zorder) && visibleNow) invalidate(ch.hwnd, nullptr, true);
}

void notify(const Change& ch) {
    Window* w = win(ch.hwnd);
    if (!w) return;
    HWND h = ch.hwnd;
    invalidateChange(ch);
    if (ch.sized || ch.moved || ch.state) notifyHost(h, WindowChange::Position);
    if (ch.zorder) notifyHost(h, WindowChange::ZOrder);
    if (ch.shown || ch.hidden) notifyHost(h, WindowChange::Style);
    if (ch.sized) {
        Window* cur = win(h);
        send(h, WM_SIZE, MPFROM2SHORT(ch.oldCx, ch.oldCy), MPFROM2SHORT(cur->cx, cur->cy));
    }
    if (ch.moved) {
        Window* cur = win(h);
        if (cur && cur->cls && (cur->cls->style & CS_MOVENOTIFY)) send(h, WM_MOVE, MPVOID, MPVOID);
    }
    if (ch.shown) send(h, WM_SHOW, MPFROMSHORT(TRUE), MPVOID);
    if (ch.hidden) {
        send(h, WM_SHOW, MPFROMSHORT(FALSE), MPVOID);
        State& s = st();
        captureLost(h);
        if (s.focus == h || isDescendant(s.focus, h) || s.active == h) focusLost(h);
    }
    if (!win(h)) return;
    if (ch.fl & SWP_ACTIVATE) activate(h, true);
    if ((ch.fl & SWP_DEACTIVATE) && st().active == topLevelOf(h)) deactivate();
}

SWP requestOf(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    return SWP{fl, cy, cx, y, x, insertBehind, hwnd, 0, 0};
}

ForeignRequest positionRequest(const SWP& swp) {
    ForeignRequest r;
    r.kind = ForeignRequest::Kind::Position;
    r.hwnd = swp.hwnd;
    r.native = win(swp.hwnd) ? win(swp.hwnd)->native : 0;
    r.swp = swp;
    return r;
}

}  // namespace

void deactivate() {
    State& s = st();
    HWND old = s.active;
    if (!old) return;
    if (s.focus && (s.focus == old || isDescendant(s.focus, old))) {
        if (Window* o = win(old)) o->focusSave = s.focus;
        setFocusInternal(HWND_DESKTOP);
    }
    s.active = 0;
    send(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(old));
}

void focusLost(HWND hwnd) {
    State& s = st();
    if (s.focus && (s.focus == hwnd || isDescendant(s.focus, hwnd))) {
        HWND old = s.focus;
        s.focus = 0;
        send(old, WM_SETFOCUS, MPFROMHWND(0), MPFROMSHORT(FALSE));
    }
    if (s.active && (s.active == hwnd || isDescendant(s.active, hwnd))) {
        HWND old = s.active;
        s.active = 0;
        send(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(old));
        // The next visible frame of this program below it becomes active, as the platform does.
        Window* o = win(old);
        for (Window* n = o ? win(o->below) : nullptr; n; n = win(n->below)) {
            if ((n->style & WS_VISIBLE) && !n->destroying && n->pid == inspect::ownPid() &&
                !(n->style & WS_MINIMIZED) && isFrame(*n)) {
                activate(n->hwnd, true);
                break;
            }
        }
    }
}

bool activate(HWND hwnd, bool giveFocus) {
    State& s = st();
    HWND frame = topLevelOf(hwnd);
    Window* f = win(frame);
    if (!f || f->destroying) return false;
    if (s.active != frame) {
        HWND old = s.active;
        if (Window* o = win(old)) {
            if (s.focus && (s.focus == old || isDescendant(s.focus, old))) o->focusSave = s.focus;
        }
        s.active = frame;
        // An activated window comes to the top of its siblings (another program's window is
        // where the host reports it).
        if (f->above && !f->foreign) {
            Window* p = win(f->parent);
            unlink(*f);
            linkAt(*f, *p, HWND_TOP);
            notifyHost(frame, WindowChange::ZOrder);
        }
        if (win(old)) send(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(old));
        send(frame, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(frame));
    }
    if (!giveFocus || !win(frame)) return true;
    if (s.focus && (s.focus == frame || isDescendant(s.focus, frame)) && s.focus != frame) return true;
    f = win(frame);
    HWND target = f->focusSave;
    if (!win(target) || !isDescendant(target, frame)) target = WinWindowFromID(frame, FID_CLIENT);
    if (!target) target = frame;
    if (s.focus != target) setFocusInternal(target);
    return true;
}

}  // namespace pm::core

using namespace pm::core;
using pm::ForeignRequest;

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    Window* w = win(hwnd);
    if (!w || hwnd < firstWindowHandle) {
        st().lastError = 0x1001;
        return FALSE;
    }
    SWP swp = requestOf(hwnd, hwndInsertBehind, x, y, cx, cy, fl);
    if (w->foreign) {
        // Another program's window moves when the host says it did.
        requestForeign({positionRequest(swp)});
        return TRUE;
    }
    prepare(swp);
    if (!win(hwnd)) return FALSE;
    swp.hwnd = hwnd;
    Change ch;
    apply(swp, ch);
    notify(ch);
    return TRUE;
}

BOOL WinSetMultWindowPos(HAB, PSWP pswp, ULONG cswp) {
    if (!pswp && cswp) return FALSE;
    // One change: every window is adjusted, then every position is set, and only then are the
    // windows told (WM_SIZE, WM_MOVE, WM_SHOW), so none of them sees a half-moved desktop.
    // Other programs' windows go to the host as one batch, after the program's own are placed
    // and before these hear of it.
    std::vector<SWP> batch(pswp, pswp + cswp);
    std::vector<ForeignRequest> foreign;
    BOOL ok = TRUE;
    for (SWP& s : batch) {
        Window* w = win(s.hwnd);
        if (!w || s.hwnd < firstWindowHandle) {
            ok = FALSE;
            s.hwnd = 0;
            continue;
        }
        if (w->foreign) {
            foreign.push_back(positionRequest(s));
            s.hwnd = 0;
            continue;
        }
        HWND h = s.hwnd;
        prepare(s);
        s.hwnd = win(h) ? h : 0;
    }
    std::vector<Change> changes(batch.size());
    for (size_t i = 0; i < batch.size(); ++i)
        if (batch[i].hwnd) apply(batch[i], changes[i]);
    requestForeign(std::move(foreign));
    for (size_t i = 0; i < batch.size(); ++i)
        if (batch[i].hwnd) notify(changes[i]);
    return ok;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    Window* w = win(hwnd);
    if (!w || !pswp) return FALSE;
    *pswp = SWP{};
    pswp->hwnd = hwnd;
    if (hwnd == HWND_DESKTOP) {
        pswp->cx = sysValue(SV_CXSCREEN);
        pswp->cy = sysValue(SV_CYSCREEN);
        return TRUE;
    }
    pswp->x = w->x;
    pswp->y = w->y;
    pswp->cx = w->cx;
    pswp->cy = w->cy;
    pswp->hwndInsertBehind = w->above ? w->above : HWND_TOP;
    if (w->style & WS_MINIMIZED) pswp->fl |= SWP_MINIMIZE;
    if (w->style & WS_MAXIMIZED) pswp->fl |= SWP_MAXIMIZE;
    if (!(w->style & WS_VISIBLE)) pswp->fl |= SWP_HIDE;
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
    return WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
    SWP swp;
    if (!prclDest || !WinQueryWindowPos(hwnd, &swp)) return FALSE;
    *prclDest = RECTL{0, 0, swp.cx, swp.cy};
    return TRUE;
}

namespace {
// Offset of a window's origin in desktop coordinates.
bool originOf(HWND hwnd, LONG& ox, LONG& oy) {
    ox = oy = 0;
    if (hwnd == NULLHANDLE || hwnd == HWND_DESKTOP) return true;
    Window* w = win(hwnd);
    if (!w) return false;
    for (; w && w->hwnd != HWND_DESKTOP && w->hwnd != HWND_OBJECT; w = win(w->parent)) {
        ox += w->x;
        oy += w->y;
    }
    return true;
}
}  // namespace

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
    LONG fx, fy, tx, ty;
    if (!originOf(hwndFrom, fx, fy) || !originOf(hwndTo, tx, ty)) return FALSE;
    if (!prgptl && cwpt > 0) return FALSE;
    for (LONG i = 0; i < cwpt; ++i) {
        prgptl[i].x += fx - tx;
        prgptl[i].y += fy - ty;
    }
    return TRUE;
}

BOOL WinSetFocus(HWND, HWND hwndSetFocus) {
    Window* w = win(hwndSetFocus);
    if (w && w->foreign) {
        // The focus goes into another program's window when the host has activated it.
        ForeignRequest r;
        r.kind = ForeignRequest::Kind::Activate;
        r.hwnd = hwndSetFocus;
        r.native = w->native;
        requestForeign({r});
        return TRUE;
    }
    if (hwndSetFocus != HWND_DESKTOP && hwndSetFocus != NULLHANDLE &&
        (!w || w->destroying || hwndSetFocus < firstWindowHandle)) {
        st().lastError = 0x1001;
        return FALSE;
    }
    return setFocusInternal(hwndSetFocus) ? TRUE : FALSE;
}

bool pm::core::setFocusInternal(HWND hwndSetFocus) {
    State& s = st();
    if (hwndSetFocus == HWND_DESKTOP || hwndSetFocus == NULLHANDLE) {
        // The desktop takes the focus: no window has it.
        HWND old = s.focus;
        s.focus = 0;
        if (win(old)) send(old, WM_SETFOCUS, MPFROMHWND(0), MPFROMSHORT(FALSE));
        return true;
    }
    Window* w = win(hwndSetFocus);
    if (!w || w->destroying || hwndSetFocus < firstWindowHandle) return false;
    HWND old = s.focus;
    if (old == hwndSetFocus) return true;
    // The losing window hears first, while the focus is still its; then the gaining window.
    if (win(old)) send(old, WM_SETFOCUS, MPFROMHWND(hwndSetFocus), MPFROMSHORT(FALSE));
    if (!win(hwndSetFocus)) return false;
    s.focus = hwndSetFocus;
    HWND top = topLevelOf(hwndSetFocus);
    if (top && s.active != top) activate(top, false);
    if (s.focus == hwndSetFocus) send(hwndSetFocus, WM_SETFOCUS, MPFROMHWND(win(old) ? old : 0), MPFROMSHORT(TRUE));
    return true;
}

HWND WinQueryFocus(HWND) {
    State& s = st();
    return win(s.focus) ? s.focus : NULLHANDLE;
}

HWND WinQueryActiveWindow(HWND) {
    State& s = st();
    return win(s.active) ? s.active : NULLHANDLE;
}
