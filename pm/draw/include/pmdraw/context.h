// context.h: the drawing context a host gives a presentation space, on a cairo surface.
//
// A host keeps one cairo surface per top-level window (an image surface on the headless host,
// an XCB surface on the X11 host) and, for each presentation space the layer opens on a window
// in it, returns makeCairoDrawContext(surface, target, fonts) from Host::openDrawContext. The
// context translates the platform's window coordinates (origin at the window's lower left, y
// up) to the surface's pixels (origin at its top left, y down) by target.origin and
// target.topCy, clips to target.clip, draws text with pango in the fonts of `fonts` at
// target.dpi, and draws the classic look's elements scaled by target.dpi / 96. The host's
// fontMetrics and textWidth answer from the same library through fontMetricsOf and widthOf, so
// what the layer measures is what the context draws.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>

#include "pm/draw.h"
#include "pmdraw/fonts.h"

namespace pm::draw {

// A context drawing on `surface`, the surface of target.topLevel (target.topCx by target.topCy
// pixels). The surface must outlive the context; nothing is drawn when target.clip is empty.
// Every call draws at once (a display host flushes its surface before it waits for input).
std::unique_ptr<pm::DrawContext> makeCairoDrawContext(cairo_surface_t* surface, const pm::PaintTarget& target,
                                                      FontLibrary& fonts);

// For a host's Host::fontMetrics: the metrics of a platform font name at a resolution, false
// for a name that does not parse (the layer then lays text out in the default font).
bool fontMetricsOf(FontLibrary& fonts, std::string_view name, double dpi, pm::FontMetricsEntry& out);
// For a host's Host::textWidth: the advance of `text` in that font (the default font for a
// name that does not parse), without mnemonic marks.
LONG widthOf(FontLibrary& fonts, std::string_view name, double dpi, std::string_view text);

}  // namespace pm::draw
