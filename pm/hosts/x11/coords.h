// coords.h: the one place where the platform's coordinates (origin at the bottom-left corner of
// the screen, y up) and X's (origin at the top-left corner, y down) meet.
#pragma once

#include <cstdint>

#include "pm/pmtypes.h"

namespace pm::x11 {

// A rectangle in X's root coordinates: the top-left corner and the size.
struct XRect {
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
};
inline bool operator==(const XRect& a, const XRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A window's place as the platform gives it: its lower-left corner and its size.
struct PlatformRect {
    LONG x = 0, y = 0, cx = 0, cy = 0;
};
inline bool operator==(const PlatformRect& a, const PlatformRect& b) {
    return a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy;
}

// Flips against the height of the screen (or of the window a point lies in).
class Flip {
public:
    explicit Flip(LONG height) : height_(height) {}
    LONG height() const { return height_; }

    XRect toX(const PlatformRect& r) const { return XRect{r.x, height_ - (r.y + r.cy), r.cx, r.cy}; }
    PlatformRect fromX(const XRect& r) const { return PlatformRect{r.x, height_ - (r.y + r.height), r.width, r.height}; }
    // A point on a pixel: X names the pixel's top-left corner, the platform its bottom-left one,
    // so pixel row yx of X is row height - 1 - yx of the platform.
    POINTL pointFromX(int32_t x, int32_t y) const { return POINTL{x, height_ - 1 - y}; }
    // A rectangle of pixels in a window of this height (X's exposure rectangles), in the
    // window's platform coordinates.
    RECTL rectFromX(const XRect& r) const { return RECTL{r.x, height_ - (r.y + r.height), r.x + r.width, height_ - r.y}; }
    // The platform's rectangle of pixels (exclusive right and top) as X's.
    XRect rectToX(const RECTL& r) const { return XRect{r.xLeft, height_ - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom}; }

private:
    LONG height_;
};

}  // namespace pm::x11
