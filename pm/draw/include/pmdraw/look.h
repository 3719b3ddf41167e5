// look.h: the platform's classic look: 3-D bevels, buttons, check and radio glyphs, arrows, frames, icons.
//
// Pure functions that draw one element into a rectangle of device pixels (origin top left)
// on a cairo context. Borders, bevels and marks are sized in platform pixels and scaled by
// the resolution factor, rounded to whole device pixels, so lines stay sharp and a
// high-resolution screen looks as 96 dpi does. Colours come from the caller (the layer's
// system colours and presentation parameters); these functions keep no state and leave the
// cairo context as they found it.
#pragma once

#include <cairo.h>

#include <string_view>

#include "pmdraw/fonts.h"
#include "pmdraw/geometry.h"
#include "pmdraw/text.h"

namespace pm::draw {

// The colours of the classic look, named by their part; the system colour each one
// usually comes from is given.
struct Palette {
    Rgb light = 0;          // SYSCLR_BUTTONLIGHT: lit top and left edges
    Rgb face = 0;           // SYSCLR_BUTTONMIDDLE: faces of buttons and arrows
    Rgb dark = 0;           // SYSCLR_BUTTONDARK: shaded bottom and right edges
    Rgb frame = 0;          // SYSCLR_WINDOWFRAME: outlines of buttons, boxes and fields
    Rgb defaultBorder = 0;  // SYSCLR_BUTTONDEFAULT: the default push button's outer border
    Rgb field = 0;          // SYSCLR_ENTRYFIELD or SYSCLR_WINDOW: inside of fields and check boxes
    Rgb mark = 0;           // SYSCLR_WINDOWTEXT: check marks, radio dots and arrows
    Rgb disabledMark = 0;   // SYSCLR_MENUDISABLEDTEXT: the same on a disabled control
};

struct Look {
    Scale scale;
    Palette colors;
};

enum class Bevel { Raised, Sunken };
enum class CheckState { Unchecked, Checked, Indeterminate };
enum class Direction { Up, Down, Left, Right };
enum class MessageIcon { Information, Warning, Error, Query };

void fillRect(cairo_t* cr, const Rect& r, Rgb color);

// A rectangle's outline, `width` platform pixels wide, inside the rectangle.
void drawFrame(cairo_t* cr, const Rect& r, Rgb color, const Scale& scale, int width = 1);

// A 3-D edge inside the rectangle, `width` platform pixels wide: raised is light at the top
// and left and dark at the bottom and right, sunken the other way round. The top-right and
// bottom-left corner pixels belong to the dark side.
void drawBevel(cairo_t* cr, const Rect& r, const Look& look, Bevel kind, int width = 1);

// An etched line (dark with light beside it, two pixels) from (x, y) along `length` pixels,
// as menus separate their groups; vertical when not horizontal.
void drawEtchedLine(cairo_t* cr, int x, int y, int length, bool horizontal, const Look& look);

struct PushButtonState {
    bool pressed = false;
    bool isDefault = false;  // the dialog's default button: an extra outer border
};
// A push button's border and face; returns the rectangle for its label (moved one pixel
// down and right while pressed, as the face looks pushed in).
Rect drawPushButton(cairo_t* cr, const Rect& r, const Look& look, PushButtonState state);

// The side of the square glyph of check boxes and radio buttons at this resolution.
int checkGlyphSize(const Scale& scale);

// A check box glyph in the square `box`: a sunken well, the check mark when checked, a
// halftone grey inside when indeterminate; disabled greys the inside and the mark.
void drawCheckBox(cairo_t* cr, const Rect& box, const Look& look, CheckState state, bool disabled);

// A radio button glyph in the square `box`: a sunken round well with a dot when checked.
void drawRadioButton(cairo_t* cr, const Rect& box, const Look& look, bool checked, bool disabled);

// The check mark menus show before a checked item, centred in r.
void drawCheckMark(cairo_t* cr, const Rect& r, const Scale& scale, Rgb color);

// A solid arrow head pointing in a direction, centred in r, `size` platform pixels from its
// base to its tip, drawn as whole pixel rows so its edges are sharp.
void drawArrowHead(cairo_t* cr, const Rect& r, Direction d, int size, const Scale& scale, Rgb color);

// The mark at the right end of a menu item that opens a submenu.
void drawSubmenuArrow(cairo_t* cr, const Rect& r, const Scale& scale, Rgb color);

// The mark of a conditional cascade item: a small raised button with an arrow, centred in r.
void drawCascadeButton(cairo_t* cr, const Rect& r, const Look& look);

// A scroll bar's arrow button.
void drawScrollArrow(cairo_t* cr, const Rect& r, const Look& look, Direction d, bool pressed, bool disabled);

// A spin button's two arrows, up over down, filling r.
void drawSpinArrows(cairo_t* cr, const Rect& r, const Look& look, bool upPressed, bool downPressed, bool disabled);

// The dotted focus rectangle, one platform pixel wide, inside r.
void drawFocusRect(cairo_t* cr, const Rect& r, const Scale& scale, Rgb color);

// A frame's sizing border, `width` platform pixels wide, inside r: filled with the active
// or inactive border colour, raised at its outer edge and outlined at its inner edge.
void drawSizingBorder(cairo_t* cr, const Rect& r, const Look& look, int width, Rgb fill);

struct TitleColors {
    Rgb background = 0;  // SYSCLR_ACTIVETITLE or SYSCLR_INACTIVETITLE
    Rgb text = 0;        // SYSCLR_ACTIVETITLETEXT or SYSCLR_INACTIVETITLETEXT
    Rgb bottom = 0;      // SYSCLR_TITLEBOTTOM: the line under the bar
};
// A title bar: the fill, the line under it and the title centred (from the left edge,
// clipped, when it is wider than the bar).
void drawTitleBar(cairo_t* cr, const Rect& r, const Scale& scale, const Font& font, std::string_view title,
                  const TitleColors& colors);

// An etched frame (a light outline one pixel in, a dark one over it) inside r, its top edge
// left open from column gapLeft to gapRight (nothing open when gapRight <= gapLeft).
void drawEtchedFrame(cairo_t* cr, const Rect& r, const Look& look, int gapLeft, int gapRight);

// A group box: an etched frame whose top edge runs through the middle of the title, broken
// around it; the title sits near the left. Returns the rectangle inside the frame.
Rect drawGroupBox(cairo_t* cr, const Rect& r, const Look& look, const Font& font, std::string_view title,
                  Rgb textColor, bool mnemonic = true);

// An entry field's sunken frame, its inside filled with the field colour; returns the
// rectangle inside the frame.
Rect drawEntryFrame(cairo_t* cr, const Rect& r, const Look& look);

// A message box icon drawn as vector shapes scaled to fill the square r: information
// (a blue disc with "i"), warning (a yellow triangle with "!"), error (a red octagon with a
// white cross) and query (a blue disc with "?").
void drawMessageIcon(cairo_t* cr, const Rect& r, MessageIcon icon);

}  // namespace pm::draw
