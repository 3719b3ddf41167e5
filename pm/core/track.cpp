// track.cpp: WinTrackRect: a rectangle moved or sized with the mouse, following a drag planned by the driver.
#include <algorithm>
#include <optional>

#include "core/state.h"
#include "internal/reset.h"
#include "pm/inspect.h"
#include "pm/world.h"

namespace pm::core {
namespace {
std::optional<inspect::TrackPlan>& planned() {
    static std::optional<inspect::TrackPlan> p;
    return p;
}

[[maybe_unused]] const bool planForgets = internal::onReset([] { planned().reset(); });

std::optional<inspect::TrackPlan> takePlan() {
    std::optional<inspect::TrackPlan> p = planned();
    planned().reset();
    return p;
}
}  // namespace
}  // namespace pm::core

void pm::inspect::planTrack(const TrackPlan& plan) { pm::core::planned() = plan; }

// The plan is taken once; the rectangle's edges named in fs follow the pointer, then the size
// limits and the boundary are applied as the platform's tracking loop does.
BOOL WinTrackRect(HWND, HPS, PTRACKINFO pti) {
    if (!pti) return FALSE;
    std::optional<pm::inspect::TrackPlan> plan = pm::core::takePlan();
    if (!plan || plan->cancel) return FALSE;
    POINTL from = pm::world().pointer;
    LONG dx = plan->to.x - from.x, dy = plan->to.y - from.y;
    if ((pti->fs & TF_GRID) && pti->cxGrid > 0 && pti->cyGrid > 0) {
        dx -= dx % pti->cxGrid;
        dy -= dy % pti->cyGrid;
    }
    RECTL r = pti->rclTrack;
    const ULONG edges = pti->fs & TF_MOVE;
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
        if (edges & TF_LEFT) limit(r.xLeft, r.xRight, pti->ptlMinTrackSize.x, pti->ptlMaxTrackSize.x, true);
        if (edges & TF_RIGHT) limit(r.xRight, r.xLeft, pti->ptlMinTrackSize.x, pti->ptlMaxTrackSize.x, false);
        if (edges & TF_BOTTOM) limit(r.yBottom, r.yTop, pti->ptlMinTrackSize.y, pti->ptlMaxTrackSize.y, true);
        if (edges & TF_TOP) limit(r.yTop, r.yBottom, pti->ptlMinTrackSize.y, pti->ptlMaxTrackSize.y, false);
    }
    const RECTL& b = pti->rclBoundary;
    if ((pti->fs & TF_ALLINBOUNDARY) && b.xRight > b.xLeft && b.yTop > b.yBottom) {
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
    pti->rclTrack = r;
    pm::world().pointer = plan->to;
    return TRUE;
}
