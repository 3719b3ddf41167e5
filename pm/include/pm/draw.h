// draw.h: the drawing side of the host contract: the context a presentation space draws on,
// what a host learns when one is opened, font metrics, and the host's way to ask for a repaint.
// Application code never includes this; it draws through WinBeginPaint, WinFillRect,
// WinDrawText and the Gpi calls.
#pragma once

#include <string>
#include <string_view>

#include "pm/pmtypes.h"

namespace pm {

// Font metrics as GpiQueryFontMetrics reports them (pixels).
struct FontMetricsEntry {
    LONG maxAscender = 12;
    LONG maxDescender = 3;
    LONG lowerCaseAscent = 9;
    LONG lowerCaseDescent = 3;
    LONG aveCharWidth = 6;
};

// Where a presentation space draws: one window, on the surface of its top-level window.
// Coordinates are the platform's: origin at the bottom-left corner, y growing upwards.
struct PaintTarget {
    HPS hps = 0;
    HWND hwnd = 0;        // the window drawn in (HWND_DESKTOP for the desktop itself)
    HWND topLevel = 0;    // whose surface it is: the window's ancestor on the desktop, the desktop
                          // for HWND_DESKTOP, 0 for a window on no screen (under the object window)
    POINTL origin{0, 0};  // the window's lower-left corner in topLevel's coordinates
    LONG cx = 0, cy = 0;  // the window's size
    // What may be drawn, in the window's coordinates: the part of the window inside every
    // ancestor; for WinBeginPaint also inside the update rectangle. Empty (xRight <= xLeft or
    // yTop <= yBottom): nothing may be drawn (a hidden window, a locked update).
    RECTL clip{0, 0, 0, 0};
    bool paint = false;   // opened by WinBeginPaint (else WinGetPS)
};

// The drawing calls of one presentation space, in the window's coordinates. The layer has
// resolved colours to RGB (0xRRGGBB) and fonts to the platform's names ("8.Helv"); the context
// clips every call to target.clip. A cairo context translates by target.origin, flips y
// against the top-level window's height and clips.
class DrawContext {
public:
    virtual ~DrawContext() = default;
    // Every entry point called on the presentation space ("WinFillRect", "GpiSetColor" ...)
    // with a short text of its arguments, before it acts. Recording hosts log it.
    virtual void trace(const char* /*call*/, const std::string& /*args*/) {}
    // Fills xLeft..xRight-1 by yBottom..yTop-1.
    virtual void fillRect(const RECTL& rect, ULONG rgb) = 0;
    // A line one pixel wide, both ends included.
    virtual void line(POINTL from, POINTL to, ULONG rgb) = 0;
    // Text whose baseline starts at `at`.
    virtual void text(POINTL at, const std::string& font, std::string_view text, ULONG rgb) = 0;
};

// ---- The layer's font measuring (asks the host) --------------------------------------------
// The host's metrics of `font`, false when it does not know the font.
bool fontMetrics(const std::string& font, FontMetricsEntry& out);
// The metrics the layer lays text out with: `font`'s, else the default font's, else the
// built-in entry above.
FontMetricsEntry layoutMetrics(const std::string& font);
// Width of `text` in `font`, without its mnemonic marks ('~').
LONG textWidth(const std::string& font, std::string_view text);
// The font a window shows: its PP_FONTNAMESIZE (own or inherited), else the system's default.
std::string fontOfWindow(HWND hwnd);

// ---- From the host ---------------------------------------------------------------------
// Part of one of the program's windows must be drawn again (a display exposed it): `rect` in
// the window's coordinates; the window and its children get WM_PAINT.
void exposed(HWND hwnd, const RECTL& rect);

}  // namespace pm
