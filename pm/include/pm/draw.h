// draw.h: the drawing side of the host contract: the context a presentation space draws on,
// what a host learns when one is opened, font metrics, and the host's way to ask for a repaint.
// Application code never includes this; it draws through WinBeginPaint, WinFillRect,
// WinDrawText and the Gpi calls.
#pragma once

#include <string>
#include <string_view>

#include "pm/pmtypes.h"

namespace pm {

// Font metrics as GpiQueryFontMetrics reports them (device pixels). The first five are what the
// layer lays text out with; the rest complete the platform's record and may stay 0, in which case
// the layer derives them from the first five.
struct FontMetricsEntry {
    LONG maxAscender = 12;
    LONG maxDescender = 3;
    LONG lowerCaseAscent = 9;
    LONG lowerCaseDescent = 3;
    LONG aveCharWidth = 6;
    LONG emHeight = 0;
    LONG xHeight = 0;
    LONG externalLeading = 0;
    LONG maxCharInc = 0;
    LONG underscoreSize = 0;
    LONG underscorePosition = 0;
    LONG strikeoutSize = 0;
    LONG strikeoutPosition = 0;
    USHORT weightClass = 0;  // 1 to 9 (5 normal, 7 bold); 0: from the name
    bool fixedPitch = false;
    std::string familyName;  // the real family ("Liberation Sans"); empty: the face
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
    LONG topCx = 0, topCy = 0;  // topLevel's size: the size of the surface drawn on
    // The display's resolution (World::dpi): fonts are sized in points at it, and lines,
    // bevels and marks of the classic look are scaled by dpi / 96 (the platform's own scale).
    double dpi = 96;
};

// The colours of the classic look for one element, resolved to RGB (0xRRGGBB) by the layer
// from the system colours and the window's presentation parameters.
struct LookColors {
    ULONG light = 0xFFFFFF;          // lit top and left edges (SYSCLR_BUTTONLIGHT)
    ULONG face = 0xCCCCCC;           // faces of buttons and arrows (SYSCLR_BUTTONMIDDLE)
    ULONG dark = 0x808080;           // shaded bottom and right edges (SYSCLR_BUTTONDARK)
    ULONG frame = 0x000000;          // outlines of buttons, boxes and fields (SYSCLR_WINDOWFRAME)
    ULONG defaultBorder = 0x000000;  // the default push button's outer border (SYSCLR_BUTTONDEFAULT)
    ULONG field = 0xFFFFFF;          // inside fields and check boxes (SYSCLR_ENTRYFIELD, SYSCLR_WINDOW)
    ULONG mark = 0x000000;           // check marks, radio dots, arrows, focus rectangles
    ULONG disabledMark = 0x808080;   // the same on a disabled control
};

// The elements of the classic look a context draws into a rectangle. Lines and marks are
// given in platform pixels (LookState::width) and scaled to the target's resolution.
enum class LookElement {
    RaisedBevel,    // a 3-D edge inside the rectangle, `width` wide: light top and left
    SunkenBevel,    // the same, dark top and left
    Outline,        // the rectangle's outline in colors.frame, `width` wide
    EtchedLine,     // a groove (dark beside light) along the rectangle's longer side, at its top or left
    EtchedFrame,    // a group box's frame; the top edge is left open from gapLeft to gapRight
    PushButton,     // border, face and bevel; pressed, isDefault
    CheckBox,       // the square glyph (the rectangle is the square); check 0, 1, 2 (indeterminate)
    RadioButton,    // the round glyph; check
    CheckMark,      // a menu's check mark in colors.mark
    SubmenuArrow,   // the mark of an item that opens a submenu, in colors.mark
    CascadeButton,  // the mark of a conditional cascade item
    ScrollArrow,    // an arrow button; direction, pressed
    SpinArrows,     // a spin button's arrows, up over down; pressed 1 (up) or 2 (down)
    FocusRect,      // the dotted focus rectangle in colors.mark
    SizingBorder,   // a frame's border, `width` wide, filled with `fill`
    EntryFrame,     // a sunken field frame, its inside filled with colors.field
    MessageIcon,    // icon 1 information, 2 warning, 3 error, 4 query, filling the square
};

struct LookState {
    bool disabled = false;
    bool isDefault = false;  // PushButton
    int pressed = 0;         // PushButton, ScrollArrow: nonzero; SpinArrows: 1 up, 2 down
    int check = 0;           // CheckBox, RadioButton
    int width = 1;           // platform pixels
    int direction = 0;       // ScrollArrow: 0 up, 1 down, 2 left, 3 right
    int icon = 0;            // MessageIcon
    LONG gapLeft = 0, gapRight = 0;  // EtchedFrame, window coordinates
    ULONG fill = 0;          // SizingBorder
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
    // An element of the classic look in `rect` (window coordinates). The layer's painters draw
    // the built-in classes with these; a context that draws nothing real may ignore them.
    virtual void element(LookElement /*kind*/, const RECTL& /*rect*/, const LookState& /*state*/,
                         const LookColors& /*colors*/) {}
    // Limits what follows to `rect` (window coordinates) as well as target.clip; null lifts it.
    virtual void setClip(const RECTL* /*rect*/) {}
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
