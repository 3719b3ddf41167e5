// region.h: a set of rectangles that do not overlap: update regions and the program's regions.
#pragma once

#include <vector>

#include "pm/pmtypes.h"

namespace pm::core {

inline bool emptyRect(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }
RECTL intersect(const RECTL& a, const RECTL& b);

class Region {
public:
    bool empty() const { return rects_.empty(); }
    const std::vector<RECTL>& rects() const { return rects_; }
    // The smallest rectangle holding the region (all zero when empty).
    RECTL bounds() const;
    void clear() { rects_.clear(); }
    void add(const RECTL& r);
    void subtract(const RECTL& r);
    // Keeps only what lies inside `r`.
    void clip(const RECTL& r);
    void offset(LONG dx, LONG dy);

private:
    // Beyond this many pieces the region becomes its bounding rectangle: painting a little more
    // than needed is cheaper than tracking a fragmented region.
    static constexpr size_t maxPieces = 32;
    std::vector<RECTL> rects_;
};

}  // namespace pm::core
