// cairoutil.h: small cairo helpers shared by the drawing layer's own sources (not its API).
#pragma once

#include <cairo.h>

#include "pmdraw/geometry.h"

namespace pm::draw::detail {

inline void setColor(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

// Fills whole pixels; an empty rectangle draws nothing.
inline void fill(cairo_t* cr, int x, int y, int cx, int cy, Rgb c) {
    if (cx <= 0 || cy <= 0) return;
    setColor(cr, c);
    cairo_rectangle(cr, x, y, cx, cy);
    cairo_fill(cr);
}

}  // namespace pm::draw::detail
