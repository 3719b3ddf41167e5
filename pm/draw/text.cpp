// text.cpp: pango layouts of platform texts: mnemonics, measuring, drawing, line fitting and caret positions.
#include "pmdraw/text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cairoutil.h"
#include "layoutcache.h"
#include "pmdraw/encoding.h"

namespace pm::draw {

namespace {

using detail::LayoutCache;
using detail::setColor;

// What a layout is made from; everything in it is part of the cache key.
struct LayoutSpec {
    PangoContext* ctx;
    const Font& font;
    std::string_view text;
    bool mnemonic = false;
    int wrapWidth = 0;
    PangoWrapMode wrapMode = PANGO_WRAP_WORD_CHAR;
    PangoAlignment align = PANGO_ALIGN_LEFT;
};

// A new layout of a text in a font: the text repaired for display, the mnemonic taken out
// and underlined, the font's underscore and strike-out applied.
PangoLayout* buildLayout(const LayoutSpec& layoutSpec) {
    std::string text = isValidUtf8(layoutSpec.text) ? std::string(layoutSpec.text) : repairUtf8(layoutSpec.text);
    int markIndex = -1, markLength = 0;
    if (layoutSpec.mnemonic) {
        MnemonicText m = stripMnemonic(text);
        text = std::move(m.text);
        markIndex = m.index;
        markLength = m.length;
    }
    PangoLayout* layout = pango_layout_new(layoutSpec.ctx);
    pango_layout_set_font_description(layout, layoutSpec.font.description());
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    if (layoutSpec.wrapWidth > 0) {
        pango_layout_set_width(layout, layoutSpec.wrapWidth * PANGO_SCALE);
        pango_layout_set_wrap(layout, layoutSpec.wrapMode);
    }
    pango_layout_set_alignment(layout, layoutSpec.align);
    const FontSpec& fs = layoutSpec.font.fontSpec();
    PangoAttrList* attrs = pango_attr_list_new();
    // The platform breaks a word too long for its line without adding a hyphen.
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    if (fs.underscore) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (fs.strikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    if (markIndex >= 0 && !fs.underscore) {
        PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = static_cast<guint>(markIndex);
        a->end_index = static_cast<guint>(markIndex + markLength);
        pango_attr_list_insert(attrs, a);
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    return layout;
}

// The layout for a layout request from the library's cache, made on a miss. Valid until the next call.
PangoLayout* layoutFor(const LayoutSpec& layoutSpec) {
    char head[96];
    std::snprintf(head, sizeof head, "%p|%p|%d|%d|%d|%d|", static_cast<void*>(layoutSpec.ctx),
                  static_cast<const void*>(&layoutSpec.font), layoutSpec.mnemonic ? 1 : 0, layoutSpec.wrapWidth,
                  static_cast<int>(layoutSpec.wrapMode), static_cast<int>(layoutSpec.align));
    std::string key = head;
    key.append(layoutSpec.text);
    LayoutCache& cache = layoutSpec.font.library().layouts();
    if (PangoLayout* hit = cache.find(key)) return hit;
    return cache.store(std::move(key), buildLayout(layoutSpec));
}

TextExtent extentOf(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    TextExtent e;
    e.cx = logical.width;
    e.cy = logical.height;
    e.baseline = PANGO_PIXELS(pango_layout_get_baseline(layout));
    e.lines = pango_layout_get_line_count(layout);
    return e;
}

PangoContext* measuring(const Font& font) { return font.library().measuringContext(font.dpi()); }

// The first character boundary at or after byte offset i.
std::size_t boundaryAtOrAfter(std::string_view s, std::size_t i) {
    if (i >= s.size()) return s.size();
    std::size_t at = 0;
    while (at < i) {
        std::size_t n = utf8SequenceLength(s, at);
        at += n ? n : 1;
    }
    return std::min(at, s.size());
}

}  // namespace

MnemonicText stripMnemonic(std::string_view s) {
    MnemonicText out;
    out.text.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] != '~') {
            out.text += s[i++];
            continue;
        }
        if (i + 1 >= s.size()) break;  // a "~" at the end marks nothing
        if (s[i + 1] == '~') {
            out.text += '~';
            i += 2;
            continue;
        }
        std::size_t n = utf8SequenceLength(s, i + 1);
        if (!n) n = 1;
        if (out.index < 0) {
            out.index = static_cast<int>(out.text.size());
            out.length = static_cast<int>(n);
        }
        out.text.append(s.substr(i + 1, n));
        i += 1 + n;
    }
    return out;
}

TextExtent measureText(const Font& font, std::string_view utf8, const TextOptions& options) {
    return extentOf(layoutFor({measuring(font), font, utf8, options.mnemonic, options.wrapWidth}));
}

void drawText(cairo_t* cr, const Font& font, int x, int baselineY, std::string_view utf8, Rgb color,
              const TextOptions& options) {
    PangoLayout* layout =
        layoutFor({font.library().drawingContext(cr, font.dpi()), font, utf8, options.mnemonic, options.wrapWidth});
    const int baseline = PANGO_PIXELS(pango_layout_get_baseline(layout));
    cairo_save(cr);
    setColor(cr, color);
    cairo_move_to(cr, x, baselineY - baseline);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

Rect drawTextInRect(cairo_t* cr, const Font& font, const Rect& rect, std::string_view utf8, Rgb color, HAlign h,
                    VAlign v, const TextOptions& options) {
    const PangoAlignment align = h == HAlign::Left     ? PANGO_ALIGN_LEFT
                                 : h == HAlign::Center ? PANGO_ALIGN_CENTER
                                                       : PANGO_ALIGN_RIGHT;
    PangoLayout* pl = layoutFor({font.library().drawingContext(cr, font.dpi()), font, utf8, options.mnemonic,
                                 options.wrapWidth, PANGO_WRAP_WORD_CHAR, align});
    PangoRectangle logical;
    pango_layout_get_pixel_extents(pl, nullptr, &logical);
    Rect drawn{rect.x, rect.y, logical.width, logical.height};
    if (h == HAlign::Center) drawn.x = rect.x + (rect.cx - logical.width) / 2;
    if (h == HAlign::Right) drawn.x = rect.right() - logical.width;
    if (v == VAlign::Center) drawn.y = rect.y + (rect.cy - logical.height) / 2;
    if (v == VAlign::Bottom) drawn.y = rect.bottom() - logical.height;
    cairo_save(cr);
    setColor(cr, color);
    cairo_move_to(cr, drawn.x - logical.x, drawn.y - logical.y);
    pango_cairo_show_layout(cr, pl);
    cairo_restore(cr);
    return drawn;
}

std::size_t fitLine(const Font& font, std::string_view utf8, int maxWidth, bool wordBreak) {
    if (utf8.empty()) return 0;
    const bool valid = isValidUtf8(utf8);
    // The layout measures the repaired text; an ill-formed text is fitted one character at a
    // time instead, so the length returned is always one into the text as given.
    std::size_t length = 0;
    if (valid) {
        PangoLayout* pl = layoutFor({measuring(font), font, utf8, false, std::max(1, maxWidth),
                                     wordBreak ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_CHAR});
        if (PangoLayoutLine* line = pango_layout_get_line_readonly(pl, 0)) length = static_cast<std::size_t>(line->length);
    } else {
        for (std::size_t i = 0; i < utf8.size() && utf8[i] != '\n';) {
            std::size_t n = utf8SequenceLength(utf8, i);
            if (!n) n = 1;
            if (measureText(font, utf8.substr(0, i + n)).cx > maxWidth) break;
            i += n;
            length = i;
        }
    }
    if (length < utf8.size() && utf8[length] == '\n') return length + 1;  // the line feed ends this line
    if (length == 0) {
        std::size_t n = utf8SequenceLength(utf8, 0);
        length = n ? n : 1;
    }
    return std::min(length, utf8.size());
}

int caretX(const Font& font, std::string_view utf8, std::size_t index) {
    // The layout holds the repaired text, whose offsets differ from an ill-formed text's:
    // there the caret is after the width of the text before it.
    if (!isValidUtf8(utf8)) return measureText(font, utf8.substr(0, boundaryAtOrAfter(utf8, index))).cx;
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layoutFor({measuring(font), font, utf8}), static_cast<int>(boundaryAtOrAfter(utf8, index)), &strong, nullptr);
    return PANGO_PIXELS(strong.x);
}

std::size_t indexAtX(const Font& font, std::string_view utf8, int x) {
    if (utf8.empty() || x <= 0) return 0;
    if (!isValidUtf8(utf8)) {
        // Offsets of the repaired text would not fit the text as given: walk its boundaries.
        std::size_t best = 0;
        int bestDistance = x;
        for (std::size_t i = 0; i < utf8.size();) {
            std::size_t n = utf8SequenceLength(utf8, i);
            i += n ? n : 1;
            const int d = std::abs(measureText(font, utf8.substr(0, i)).cx - x);
            if (d < bestDistance) best = i, bestDistance = d;
        }
        return best;
    }
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(layoutFor({measuring(font), font, utf8}), x * PANGO_SCALE, 0, &index, &trailing);
    std::size_t at = static_cast<std::size_t>(index);
    for (; trailing > 0 && at < utf8.size(); --trailing) {
        std::size_t n = utf8SequenceLength(utf8, at);
        at += n ? n : 1;
    }
    return std::min(at, utf8.size());
}

}  // namespace pm::draw
