// geometry.h: rectangles in device pixels, colours and the resolution scale shared by the drawing layer.
//
// Everything below the GPI draws in device pixels with the origin at the top-left corner
// of the surface, y growing downwards, as cairo does. The platform's rectangles have their
// origin at the bottom-left corner; `fromRECTL` is the one place that turns one into the other.
#pragma once

#include <cmath>
#include <cstdint>

#include "pm/pmtypes.h"

namespace pm::draw {

// A colour as the platform's RGB values carry it: 0xRRGGBB (higher bits ignored).
using Rgb = uint32_t;

// A rectangle of whole device pixels: columns x .. x + cx - 1, rows y .. y + cy - 1.
struct Rect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;

    int right() const { return x + cx; }    // first column past the rectangle
    int bottom() const { return y + cy; }   // first row past the rectangle
    bool empty() const { return cx <= 0 || cy <= 0; }
    // The rectangle shrunk by d pixels on every side (never below zero size).
    Rect inset(int d) const { return inset(d, d); }
    Rect inset(int dx, int dy) const;
    bool operator==(const Rect&) const = default;
};

// A platform rectangle (origin bottom left, right and top edges exclusive) of a window
// `windowHeight` pixels high, as a rectangle with its origin at the window's top left.
inline Rect fromRECTL(const RECTL& r, int windowHeight) {
    return Rect{r.xLeft, windowHeight - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom};
}

// The resolution factor: device pixels per platform pixel. The platform's own scale is
// 96 dots per inch, so a 192 dpi screen has scale 2 and every border and mark is twice as
// wide; sizes are rounded to whole pixels so lines stay sharp.
struct Scale {
    double factor = 1.0;

    static Scale fromDpi(double dpi) { return Scale{dpi > 0 ? dpi / 96.0 : 1.0}; }
    // n platform pixels in device pixels: rounded, and never less than 1 when n is positive,
    // so a one-pixel line does not vanish at a low resolution.
    int px(int n) const {
        if (n <= 0) return 0;
        int v = static_cast<int>(std::lround(n * factor));
        return v < 1 ? 1 : v;
    }
};

inline Rect Rect::inset(int dx, int dy) const {
    Rect r{x + dx, y + dy, cx - 2 * dx, cy - 2 * dy};
    if (r.cx < 0) r.cx = 0;
    if (r.cy < 0) r.cy = 0;
    return r;
}

}  // namespace pm::draw
