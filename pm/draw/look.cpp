// look.cpp: the classic look's elements drawn with cairo on whole device pixels.
#include "pmdraw/look.h"

#include <algorithm>
#include <cmath>

#include "cairoutil.h"

namespace pm::draw {

using detail::fill;
using detail::setColor;

namespace {

// Adds a rectangle of whole pixels to the path; filling once per colour is much cheaper
// than once per rectangle.
void addRect(cairo_t* cr, int x, int y, int cx, int cy) {
    if (cx > 0 && cy > 0) cairo_rectangle(cr, x, y, cx, cy);
}

// `rings` one-pixel rings inside r: topLeft on the top and left edges, bottomRight on the
// bottom and right edges, which also take the top-right and bottom-left corner pixels.
void bevelRings(cairo_t* cr, const Rect& r, Rgb topLeft, Rgb bottomRight, int rings) {
    rings = std::min({rings, (r.cx + 1) / 2, (r.cy + 1) / 2});
    if (rings <= 0) return;
    for (int k = 0; k < rings; ++k) {
        Rect q = r.inset(k);
        addRect(cr, q.x, q.y, q.cx - 1, 1);
        addRect(cr, q.x, q.y, 1, q.cy - 1);
    }
    setColor(cr, topLeft);
    cairo_fill(cr);
    for (int k = 0; k < rings; ++k) {
        Rect q = r.inset(k);
        addRect(cr, q.x, q.bottom() - 1, q.cx, 1);
        addRect(cr, q.right() - 1, q.y, 1, q.cy);
    }
    setColor(cr, bottomRight);
    cairo_fill(cr);
}

void frameRings(cairo_t* cr, const Rect& r, Rgb c, int w) {
    if (r.empty() || w <= 0) return;
    w = std::min({w, (r.cx + 1) / 2, (r.cy + 1) / 2});
    addRect(cr, r.x, r.y, r.cx, w);
    addRect(cr, r.x, r.bottom() - w, r.cx, w);
    addRect(cr, r.x, r.y + w, w, r.cy - 2 * w);
    addRect(cr, r.right() - w, r.y + w, w, r.cy - 2 * w);
    setColor(cr, c);
    cairo_fill(cr);
}

// An arrow head of n device pixels from base to tip, centred in r, one pixel row or column
// per step so its edges are sharp at every size.
void arrowPixels(cairo_t* cr, const Rect& r, Direction d, int n, Rgb c) {
    const bool vertical = d == Direction::Up || d == Direction::Down;
    const int along = vertical ? r.cy : r.cx;      // the arrow's length runs this way
    const int across = vertical ? r.cx : r.cy;
    n = std::min({n, along, (across + 1) / 2});    // a smaller arrow where a small one is asked for
    if (n <= 0) return;
    setColor(cr, c);
    const int start = (vertical ? r.y : r.x) + (along - n) / 2;
    const int middle = (vertical ? r.x : r.y) + (across - 1) / 2;
    for (int i = 0; i < n; ++i) {
        // Step i from the base; the tip is one pixel wide, the base 2n - 1.
        const bool tipFirst = d == Direction::Up || d == Direction::Left;
        const int half = tipFirst ? i : n - 1 - i;
        const int pos = start + i;
        if (vertical)
            cairo_rectangle(cr, middle - half, pos, 2 * half + 1, 1);
        else
            cairo_rectangle(cr, pos, middle - half, 1, 2 * half + 1);
    }
    cairo_fill(cr);
}

// An arrow button (scroll bars, spin buttons): outline, raised or pressed face, arrow.
void arrowButton(cairo_t* cr, const Rect& r, const Look& look, Direction d, bool pressed, bool disabled) {
    if (r.empty()) return;
    const int t = look.scale.px(1);
    const Palette& p = look.colors;
    fill(cr, r.x, r.y, r.cx, r.cy, p.face);
    frameRings(cr, r, p.frame, t);
    Rect inner = r.inset(t);
    if (pressed)
        bevelRings(cr, inner, p.dark, p.face, t);
    else
        bevelRings(cr, inner, p.light, p.dark, t);
    Rect area = inner.inset(t);
    if (pressed) area = Rect{area.x + t, area.y + t, area.cx, area.cy};
    // The arrow's base takes about two thirds of the button's width and its length at most
    // half the height (for an up or down arrow; the other way round for left and right).
    const bool vertical = d == Direction::Up || d == Direction::Down;
    const int across = vertical ? area.cx : area.cy, along = vertical ? area.cy : area.cx;
    const int n = std::max(2, std::min((across + 1) / 3, (along + 1) / 2));
    arrowPixels(cr, area, d, n, disabled ? p.disabledMark : p.mark);
}

}  // namespace

void fillRect(cairo_t* cr, const Rect& r, Rgb color) { fill(cr, r.x, r.y, r.cx, r.cy, color); }

void drawFrame(cairo_t* cr, const Rect& r, Rgb color, const Scale& scale, int width) {
    frameRings(cr, r, color, scale.px(width));
}

void drawBevel(cairo_t* cr, const Rect& r, const Look& look, Bevel kind, int width) {
    const Palette& p = look.colors;
    if (kind == Bevel::Raised)
        bevelRings(cr, r, p.light, p.dark, look.scale.px(width));
    else
        bevelRings(cr, r, p.dark, p.light, look.scale.px(width));
}

void drawEtchedLine(cairo_t* cr, int x, int y, int length, bool horizontal, const Look& look) {
    const int t = look.scale.px(1);
    if (horizontal) {
        fill(cr, x, y, length, t, look.colors.dark);
        fill(cr, x, y + t, length, t, look.colors.light);
    } else {
        fill(cr, x, y, t, length, look.colors.dark);
        fill(cr, x + t, y, t, length, look.colors.light);
    }
}

Rect drawPushButton(cairo_t* cr, const Rect& r, const Look& look, PushButtonState state) {
    const int t = look.scale.px(1);
    const Palette& p = look.colors;
    Rect b = r;
    if (state.isDefault) {
        frameRings(cr, b, p.defaultBorder, t);
        b = b.inset(t);
    }
    frameRings(cr, b, p.frame, t);
    b = b.inset(t);
    fill(cr, b.x, b.y, b.cx, b.cy, p.face);
    // Two pixels of bevel; pressed, the shade moves to the top and left.
    if (state.pressed)
        bevelRings(cr, b, p.dark, p.face, 2 * t);
    else
        bevelRings(cr, b, p.light, p.dark, 2 * t);
    Rect label = b.inset(2 * t);
    if (state.pressed) {
        label.x += t;
        label.y += t;
    }
    return label;
}

int checkGlyphSize(const Scale& scale) { return scale.px(13); }

void drawCheckBox(cairo_t* cr, const Rect& box, const Look& look, CheckState state, bool disabled) {
    if (box.empty()) return;
    const int t = look.scale.px(1);
    const Palette& p = look.colors;
    // A well two pixels deep: shade outside, outline inside.
    bevelRings(cr, box, p.dark, p.light, t);
    bevelRings(cr, box.inset(t), p.frame, p.face, t);
    Rect in = box.inset(2 * t);
    fill(cr, in.x, in.y, in.cx, in.cy, disabled ? p.face : p.field);
    const Rgb mark = disabled ? p.disabledMark : p.mark;
    if (state == CheckState::Indeterminate) {
        // Halftone: every other pixel (at this resolution's pixel size) of the mark colour.
        setColor(cr, mark);
        for (int row = 0; row * t < in.cy; ++row)
            for (int col = row % 2; col * t < in.cx; col += 2)
                cairo_rectangle(cr, in.x + col * t, in.y + row * t, std::min(t, in.cx - col * t),
                                std::min(t, in.cy - row * t));
        cairo_fill(cr);
    } else if (state == CheckState::Checked) {
        drawCheckMark(cr, in, look.scale, mark);
    }
}

void drawRadioButton(cairo_t* cr, const Rect& box, const Look& look, bool checked, bool disabled) {
    if (box.empty()) return;
    const double t = look.scale.px(1);
    const Palette& p = look.colors;
    const double cx = box.x + box.cx / 2.0, cy = box.y + box.cy / 2.0;
    const double radius = std::min(box.cx, box.cy) / 2.0;
    cairo_save(cr);
    // A disc in two colours split along the rising diagonal: the upper left one, the lower
    // right the other, as the square well's edges are.
    auto splitDisc = [&](double rad, Rgb upperLeft, Rgb lowerRight) {
        setColor(cr, lowerRight);
        cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
        cairo_fill(cr);
        setColor(cr, upperLeft);
        cairo_arc(cr, cx, cy, rad, 0.75 * M_PI, 1.75 * M_PI);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
    splitDisc(radius, p.dark, p.light);
    splitDisc(radius - t, p.frame, p.face);
    setColor(cr, disabled ? p.face : p.field);
    cairo_arc(cr, cx, cy, radius - 2 * t, 0, 2 * M_PI);
    cairo_fill(cr);
    if (checked) {
        setColor(cr, disabled ? p.disabledMark : p.mark);
        cairo_arc(cr, cx, cy, std::max(t, (radius - 2 * t) * 0.55), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawCheckMark(cairo_t* cr, const Rect& r, const Scale& scale, Rgb color) {
    if (r.empty()) return;
    // A tick in a square centred in r: short stroke down to the right, long one up.
    const double side = std::min(r.cx, r.cy);
    const double x = r.x + (r.cx - side) / 2.0, y = r.y + (r.cy - side) / 2.0;
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.cx, r.cy);  // the stroke's width stays inside too
    cairo_clip(cr);
    setColor(cr, color);
    cairo_set_line_width(cr, std::max(1.5, 2.0 * scale.factor));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_move_to(cr, x + side * 0.12, y + side * 0.50);
    cairo_line_to(cr, x + side * 0.40, y + side * 0.80);
    cairo_line_to(cr, x + side * 0.90, y + side * 0.18);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawArrowHead(cairo_t* cr, const Rect& r, Direction d, int size, const Scale& scale, Rgb color) {
    arrowPixels(cr, r, d, scale.px(size), color);
}

void drawSubmenuArrow(cairo_t* cr, const Rect& r, const Scale& scale, Rgb color) {
    arrowPixels(cr, r, Direction::Right, scale.px(4), color);
}

void drawCascadeButton(cairo_t* cr, const Rect& r, const Look& look) {
    const int side = std::min({look.scale.px(12), r.cx, r.cy});
    Rect b{r.x + (r.cx - side) / 2, r.y + (r.cy - side) / 2, side, side};
    const int t = look.scale.px(1);
    fill(cr, b.x, b.y, b.cx, b.cy, look.colors.face);
    bevelRings(cr, b, look.colors.light, look.colors.dark, t);
    arrowPixels(cr, b.inset(t), Direction::Right, look.scale.px(3), look.colors.mark);
}

void drawScrollArrow(cairo_t* cr, const Rect& r, const Look& look, Direction d, bool pressed, bool disabled) {
    arrowButton(cr, r, look, d, pressed, disabled);
}

void drawSpinArrows(cairo_t* cr, const Rect& r, const Look& look, bool upPressed, bool downPressed, bool disabled) {
    const int upHeight = r.cy / 2;
    arrowButton(cr, Rect{r.x, r.y, r.cx, upHeight}, look, Direction::Up, upPressed, disabled);
    arrowButton(cr, Rect{r.x, r.y + upHeight, r.cx, r.cy - upHeight}, look, Direction::Down, downPressed, disabled);
}

void drawFocusRect(cairo_t* cr, const Rect& r, const Scale& scale, Rgb color) {
    if (r.empty()) return;
    const int d = scale.px(1);
    setColor(cr, color);
    // Every other dot along the edges, the pattern counted from the top-left corner so the
    // corners meet evenly.
    auto dot = [&](int x, int y) {
        if ((((x - r.x) / d) + ((y - r.y) / d)) % 2 == 0)
            cairo_rectangle(cr, x, y, std::min(d, r.right() - x), std::min(d, r.bottom() - y));
    };
    const int lastX = r.right() - d, lastY = r.bottom() - d;
    for (int x = r.x; x < r.right(); x += d) {
        dot(x, r.y);
        if (lastY > r.y) dot(x, lastY);
    }
    for (int y = r.y + d; y < lastY; y += d) {
        dot(r.x, y);
        if (lastX > r.x) dot(lastX, y);
    }
    cairo_fill(cr);
}

void drawSizingBorder(cairo_t* cr, const Rect& r, const Look& look, int width, Rgb fillColor) {
    const int w = look.scale.px(width), t = look.scale.px(1);
    frameRings(cr, r, fillColor, w);
    bevelRings(cr, r, look.colors.light, look.colors.dark, t);
    if (w > t) frameRings(cr, r.inset(w - t), look.colors.frame, t);
}

void drawTitleBar(cairo_t* cr, const Rect& r, const Scale& scale, const Font& font, std::string_view title,
                  const TitleColors& colors) {
    if (r.empty()) return;
    const int t = scale.px(1);
    fill(cr, r.x, r.y, r.cx, r.cy - t, colors.background);
    fill(cr, r.x, r.bottom() - t, r.cx, t, colors.bottom);
    if (title.empty()) return;
    Rect area{r.x + scale.px(3), r.y, r.cx - 2 * scale.px(3), r.cy - t};
    const TextExtent e = measureText(font, title);
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.cx, r.cy - t);
    cairo_clip(cr);
    drawTextInRect(cr, font, area, title, colors.text, e.cx <= area.cx ? HAlign::Center : HAlign::Left, VAlign::Center);
    cairo_restore(cr);
}

void drawEtchedFrame(cairo_t* cr, const Rect& r, const Look& look, int gapLeft, int gapRight) {
    if (r.empty()) return;
    const int t = look.scale.px(1);
    cairo_save(cr);
    if (gapRight > gapLeft) {
        // Everything but the gap in the top edge.
        cairo_rectangle(cr, r.x, r.y, r.cx, r.cy);
        cairo_rectangle(cr, gapLeft, r.y, gapRight - gapLeft, 2 * t);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
    }
    frameRings(cr, Rect{r.x + t, r.y + t, r.cx - t, r.cy - t}, look.colors.light, t);
    frameRings(cr, Rect{r.x, r.y, r.cx - t, r.cy - t}, look.colors.dark, t);
    cairo_restore(cr);
}

Rect drawGroupBox(cairo_t* cr, const Rect& r, const Look& look, const Font& font, std::string_view title,
                  Rgb textColor, bool mnemonic) {
    const int t = look.scale.px(1);
    TextOptions options;
    options.mnemonic = mnemonic;
    const bool hasTitle = !title.empty();
    const TextExtent e = hasTitle ? measureText(font, title, options) : TextExtent{};
    const int top = hasTitle ? r.y + e.cy / 2 : r.y;
    const int textX = r.x + look.scale.px(8);
    Rect frame{r.x, top, r.cx, r.bottom() - top};
    cairo_save(cr);
    cairo_rectangle(cr, r.x, r.y, r.cx, r.cy);
    cairo_clip(cr);  // a title wider than the box is cut at its edge
    if (hasTitle)
        drawEtchedFrame(cr, frame, look, textX - look.scale.px(2), textX + e.cx + look.scale.px(2));
    else
        drawEtchedFrame(cr, frame, look, 0, 0);
    if (hasTitle) drawText(cr, font, textX, r.y + e.baseline, title, textColor, options);
    cairo_restore(cr);
    const int innerTop = hasTitle ? r.y + e.cy : top + 2 * t;
    return Rect{r.x + 2 * t, innerTop, r.cx - 4 * t, r.bottom() - 2 * t - innerTop};
}

Rect drawEntryFrame(cairo_t* cr, const Rect& r, const Look& look) {
    const int t = look.scale.px(1);
    const Palette& p = look.colors;
    bevelRings(cr, r, p.dark, p.light, t);
    bevelRings(cr, r.inset(t), p.frame, p.face, t);
    Rect in = r.inset(2 * t);
    fill(cr, in.x, in.y, in.cx, in.cy, p.field);
    return in;
}

void drawMessageIcon(cairo_t* cr, const Rect& r, MessageIcon icon) {
    if (r.empty()) return;
    const double side = std::min(r.cx, r.cy);
    cairo_save(cr);
    // Drawn on a 32 by 32 grid, the platform's icon size at 96 dpi.
    cairo_translate(cr, r.x + (r.cx - side) / 2.0, r.y + (r.cy - side) / 2.0);
    cairo_scale(cr, side / 32.0, side / 32.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    auto disc = [&](double x, double y, double rad) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, rad, 0, 2 * M_PI);
    };
    switch (icon) {
    case MessageIcon::Information:
    case MessageIcon::Query:
        disc(16, 16, 14.5);
        setColor(cr, 0x1F4FB8);
        cairo_fill_preserve(cr);
        setColor(cr, 0x0A2A70);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        setColor(cr, 0xFFFFFF);
        if (icon == MessageIcon::Information) {
            disc(16, 8.8, 2.4);
            cairo_fill(cr);
            cairo_rectangle(cr, 14, 13, 4, 12);
            cairo_rectangle(cr, 12, 13, 4, 2);
            cairo_rectangle(cr, 12, 23, 8, 2);
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, 3.6);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_arc(cr, 16, 11.5, 5, M_PI, 2.25 * M_PI);  // the hook over the top and down the right
            cairo_curve_to(cr, 18.3, 16.2, 16, 17, 16, 20);
            cairo_stroke(cr);
            disc(16, 25, 2.3);
            cairo_fill(cr);
        }
        break;
    case MessageIcon::Warning:
        cairo_move_to(cr, 16, 2.5);
        cairo_line_to(cr, 30.5, 28.5);
        cairo_line_to(cr, 1.5, 28.5);
        cairo_close_path(cr);
        setColor(cr, 0xF5C400);
        cairo_fill_preserve(cr);
        setColor(cr, 0x000000);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_move_to(cr, 14.4, 10.5);
        cairo_line_to(cr, 17.6, 10.5);
        cairo_line_to(cr, 16.8, 20.5);
        cairo_line_to(cr, 15.2, 20.5);
        cairo_close_path(cr);
        disc(16, 24.3, 1.9);
        cairo_fill(cr);
        break;
    case MessageIcon::Error: {
        // A stop sign: a red octagon with a white cross.
        const double a = 14.5, b = a * std::tan(M_PI / 8);
        const double pts[8][2] = {{-b, -a}, {b, -a}, {a, -b}, {a, b}, {b, a}, {-b, a}, {-a, b}, {-a, -b}};
        for (int i = 0; i < 8; ++i) cairo_line_to(cr, 16 + pts[i][0], 16 + pts[i][1]);
        cairo_close_path(cr);
        setColor(cr, 0xD01010);
        cairo_fill_preserve(cr);
        setColor(cr, 0x700000);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        setColor(cr, 0xFFFFFF);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 10.5, 10.5);
        cairo_line_to(cr, 21.5, 21.5);
        cairo_move_to(cr, 21.5, 10.5);
        cairo_line_to(cr, 10.5, 21.5);
        cairo_stroke(cr);
        break;
    }
    }
    cairo_restore(cr);
}

}  // namespace pm::draw
