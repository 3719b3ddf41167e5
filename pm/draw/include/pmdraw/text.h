// text.h: measuring and drawing UTF-8 text in a platform font, with the "~" mnemonic.
//
// These are the text primitives under GpiCharStringAt, WinDrawText and the controls'
// painters. Text is UTF-8; ill-formed bytes are shown as U+FFFD. Pango shapes it and
// falls back to other installed fonts for characters the font lacks (other scripts).
// A line feed starts a new line. Positions are device pixels, origin top left.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "pmdraw/fonts.h"
#include "pmdraw/geometry.h"

namespace pm::draw {

struct TextOptions {
    // "~" marks the next character as the mnemonic: it is drawn underlined and the "~" is
    // not shown. "~~" shows one "~" and marks nothing; a "~" at the end is dropped.
    bool mnemonic = false;
    // Above zero: lines are broken between words to fit this width in pixels (a word
    // longer than the width is broken between characters).
    int wrapWidth = 0;
};

// A text with its mnemonic marker taken out: `index` is the byte offset in `text` of the
// marked character and `length` its length in bytes (index -1 when nothing is marked; the
// first "~" that marks a character wins).
struct MnemonicText {
    std::string text;
    int index = -1;
    int length = 0;
};
MnemonicText stripMnemonic(std::string_view utf8);

struct TextExtent {
    int cx = 0;        // width of the widest line (its advance, not its ink)
    int cy = 0;        // height of all lines
    int baseline = 0;  // from the top of the first line to its baseline
    int lines = 0;
};

TextExtent measureText(const Font& font, std::string_view utf8, const TextOptions& options = {});

// Draws text with the first line's baseline at (x, baselineY), in a colour, with the
// font's underscore and strike-out attributes.
void drawText(cairo_t* cr, const Font& font, int x, int baselineY, std::string_view utf8, Rgb color,
              const TextOptions& options = {});

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Draws text aligned in a rectangle (lines aligned each on their own horizontally, the
// block as a whole vertically, on whole pixels); nothing is clipped. Returns the extent
// drawn, so a caller can draw a focus rectangle around it.
Rect drawTextInRect(cairo_t* cr, const Font& font, const Rect& rect, std::string_view utf8, Rgb color, HAlign h,
                    VAlign v, const TextOptions& options = {});

// Byte length of the part of text that fits on one line of maxWidth pixels: with
// wordBreak, ending after a whole word (and the spaces after it) when one fits, otherwise
// at a character boundary; a first line feed ends it too. At least one character is
// taken when the text is not empty, so a caller looping over lines always progresses.
std::size_t fitLine(const Font& font, std::string_view utf8, int maxWidth, bool wordBreak);

// Horizontal pixel position of the caret before the character at byte offset index
// (an offset past the end or inside a character is taken to the next boundary).
int caretX(const Font& font, std::string_view utf8, std::size_t index);

// Byte offset of the character boundary nearest to pixel x on a one-line text.
std::size_t indexAtX(const Font& font, std::string_view utf8, int x);

}  // namespace pm::draw
