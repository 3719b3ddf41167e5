// track.cpp: WinTrackRect: a rectangle moved or sized with the mouse, in a loop of its own that
// takes the pointer and keyboard until a button is released or Escape is pressed.
#include "core/track.h"

#include <algorithm>

#include "core/state.h"
#include "internal/reset.h"
#include "pm/inspect.h"
#include "pm/world.h"

namespace pm::core {

namespace {
Tracker* tracking = nullptr;

// A loop the reset cut short leaves no tracker behind.
[[maybe_unused]] const bool trackerForgets = internal::onReset([] { tracking = nullptr; });
}  // namespace

Tracker* currentTracker() { return tracking; }

// The edges named in fs follow the pointer from where the tracking began; then the size limits
// and the boundary apply, as the platform's tracking loop does.
void trackTo(Tracker& t, POINTL p) {
    TRACKINFO& ti = t.ti;
    LONG dx = p.x - t.from.x, dy = p.y - t.from.y;
    if ((ti.fs & TF_GRID) && ti.cxGrid > 0 && ti.cyGrid > 0) {
        dx -= dx % ti.cxGrid;
        dy -= dy % ti.cyGrid;
    }
    RECTL r = t.start;
    const ULONG edges = ti.fs & TF_MOVE;
    if (edges & TF_LEFT) r.xLeft += dx;
    if (edges & TF_RIGHT) r.xRight += dx;
    if (edges & TF_BOTTOM) r.yBottom += dy;
    if (edges & TF_TOP) r.yTop += dy;
    if (edges != TF_MOVE) {
        // Sizing: the moving edges stop at the minimum and maximum tracking sizes.
        auto limit = [](LONG& moving, LONG fixed, LONG minSize, LONG maxSize, bool low) {
            LONG size = low ? fixed - moving : moving - fixed;
            LONG clamped = std::max(size, minSize);
            if (maxSize > 0) clamped = std::min(clamped, maxSize);
            moving = low ? fixed - clamped : fixed + clamped;
        };
        if (edges & TF_LEFT) limit(r.xLeft, r.xRight, ti.ptlMinTrackSize.x, ti.ptlMaxTrackSize.x, true);
        if (edges & TF_RIGHT) limit(r.xRight, r.xLeft, ti.ptlMinTrackSize.x, ti.ptlMaxTrackSize.x, false);
        if (edges & TF_BOTTOM) limit(r.yBottom, r.yTop, ti.ptlMinTrackSize.y, ti.ptlMaxTrackSize.y, true);
        if (edges & TF_TOP) limit(r.yTop, r.yBottom, ti.ptlMinTrackSize.y, ti.ptlMaxTrackSize.y, false);
    }
    const RECTL& b = ti.rclBoundary;
    if ((ti.fs & TF_ALLINBOUNDARY) && b.xRight > b.xLeft && b.yTop > b.yBottom) {
        // The whole rectangle stays inside the boundary.
        LONG sx = 0, sy = 0;
        if (r.xLeft < b.xLeft) sx = b.xLeft - r.xLeft;
        else if (r.xRight > b.xRight) sx = b.xRight - r.xRight;
        if (r.yBottom < b.yBottom) sy = b.yBottom - r.yBottom;
        else if (r.yTop > b.yTop) sy = b.yTop - r.yTop;
        if (edges == TF_MOVE) {
            r.xLeft += sx, r.xRight += sx, r.yBottom += sy, r.yTop += sy;
        } else {
            r.xLeft = std::max(r.xLeft, b.xLeft), r.xRight = std::min(r.xRight, b.xRight);
            r.yBottom = std::max(r.yBottom, b.yBottom), r.yTop = std::min(r.yTop, b.yTop);
        }
    }
    ti.rclTrack = r;
}

}  // namespace pm::core

using namespace pm::core;

// Tracking follows a held button, so it runs only while one is down (the press that started
// it); other messages are dispatched meanwhile, as in any modal loop.
BOOL WinTrackRect(HWND, HPS, PTRACKINFO pti) {
    if (!pti || !anyButtonDown()) return FALSE;
    Tracker t;
    t.ti = *pti;
    t.start = pti->rclTrack;
    t.from = pm::world().pointer;
    Tracker* outer = tracking;
    tracking = &t;
    State& s = st();
    while (t.active) {
        if (!s.hmq) {
            t.active = false;
            break;
        }
        QMSG q;
        if (WinPeekMsg(1, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
            if (q.msg == WM_QUIT) {
                // The end of the program ends the tracking; the outer loop still sees it.
                WinPostMsg(NULLHANDLE, WM_QUIT, q.mp1, q.mp2);
                t.active = false;
                t.ok = false;
                break;
            }
            WinDispatchMsg(1, &q);
            continue;
        }
        // Looking at the queue may have ended the tracking (the release was the next input).
        if (!t.active) break;
        offerTakenPaints();
        if (WinPeekMsg(1, &q, NULLHANDLE, 0, 0, PM_NOREMOVE) || !t.active) continue;
        pm::host().idle(pm::inspect::nextTimerDueMs());
    }
    tracking = outer;
    if (!t.ok) return FALSE;
    pti->rclTrack = t.ti.rclTrack;
    return TRUE;
}
