// region.cpp: union, difference and clipping of rectangle sets.
#include "core/region.h"

#include <algorithm>

namespace pm::core {

// Rectangles that only touch share no area, so they count as not meeting, and the result is then
// all zero rather than crossed edges.
RECTL intersect(const RECTL& a, const RECTL& b) {
    RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
            std::min(a.yTop, b.yTop)};
    if (emptyRect(r)) return RECTL{0, 0, 0, 0};
    return r;
}

namespace {
// The parts of `a` outside `b`, at most four, appended to `out`.
void cut(const RECTL& a, const RECTL& b, std::vector<RECTL>& out) {
    RECTL in = intersect(a, b);
    if (emptyRect(in)) {
        out.push_back(a);
        return;
    }
    // The strips below and above take the full width of `a`, those left and right only the height
    // of `in`, so no two pieces overlap. Cutting {4,4,6,6} from {0,0,10,10} gives {0,0,10,4},
    // {0,6,10,10}, {0,4,4,6} and {6,4,10,6}.
    if (a.yBottom < in.yBottom) out.push_back(RECTL{a.xLeft, a.yBottom, a.xRight, in.yBottom});
    if (in.yTop < a.yTop) out.push_back(RECTL{a.xLeft, in.yTop, a.xRight, a.yTop});
    if (a.xLeft < in.xLeft) out.push_back(RECTL{a.xLeft, in.yBottom, in.xLeft, in.yTop});
    if (in.xRight < a.xRight) out.push_back(RECTL{in.xRight, in.yBottom, a.xRight, in.yTop});
}
}  // namespace

RECTL Region::bounds() const {
    if (rects_.empty()) return RECTL{0, 0, 0, 0};
    RECTL b = rects_.front();
    for (const RECTL& r : rects_) {
        b.xLeft = std::min(b.xLeft, r.xLeft);
        b.yBottom = std::min(b.yBottom, r.yBottom);
        b.xRight = std::max(b.xRight, r.xRight);
        b.yTop = std::max(b.yTop, r.yTop);
    }
    return b;
}

void Region::add(const RECTL& r) {
    if (emptyRect(r)) return;
    std::vector<RECTL> next;
    next.reserve(rects_.size() + 4);
    // What is already held gives way to `r` before `r` is appended whole; appending it first would
    // break the rule that pieces never overlap.
    for (const RECTL& have : rects_) cut(have, r, next);
    next.push_back(r);
    rects_ = std::move(next);
    if (rects_.size() > maxPieces) rects_.assign(1, bounds());
}

void Region::subtract(const RECTL& r) {
    if (emptyRect(r) || rects_.empty()) return;
    std::vector<RECTL> next;
    next.reserve(rects_.size() + 4);
    for (const RECTL& have : rects_) cut(have, r, next);
    rects_ = std::move(next);
    // A cut can turn one piece into four, so the limit applies here too; the bounding rectangle
    // may then cover parts of `r` again.
    if (rects_.size() > maxPieces) rects_.assign(1, bounds());
}

// Pieces only shrink or vanish here, so they stay disjoint and need no limit; an empty `r` empties
// the region.
void Region::clip(const RECTL& r) {
    std::vector<RECTL> next;
    for (const RECTL& have : rects_) {
        RECTL in = intersect(have, r);
        if (!emptyRect(in)) next.push_back(in);
    }
    rects_ = std::move(next);
}

void Region::offset(LONG dx, LONG dy) {
    for (RECTL& r : rects_) {
        r.xLeft += dx;
        r.xRight += dx;
        r.yBottom += dy;
        r.yTop += dy;
    }
}

}  // namespace pm::core
