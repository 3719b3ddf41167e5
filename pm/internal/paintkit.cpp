// paintkit.cpp: a window's paint on the host's context: colours, fonts, scaled sizes and text.
#include "internal/paintkit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pm/host.h"
#include "pm/pmdlg.h"
#include "pm/world.h"
#include "pmdraw/encoding.h"

namespace pm::internal {

// Sizes follow the display's resolution, rounded to nearest: at 144 dpi, 1 becomes 2 and 4 becomes
// 6. A positive size never drops below 1, so a thin line stays visible at low resolutions. A dpi
// of zero or less counts as unscaled.
LONG scaled(LONG n) {
    if (n <= 0) return 0;
    const double f = world().dpi > 0 ? world().dpi / 96.0 : 1.0;
    return std::max<LONG>(1, static_cast<LONG>(std::lround(n * f)));
}

ULONG sysRgb(LONG sysclr) { return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, sysclr, 0)) & 0xFFFFFF; }

namespace {

// False means the window yields no such colour, and `out` is then untouched, so callers must test
// the result before using it.
bool presRgb(HWND hwnd, ULONG id, ULONG& out) {
    LONG value = 0;
    ULONG found = 0;
    // The RGB form and the index form after it; an index comes back as the RGB it stands for.
    if (WinQueryPresParam(hwnd, id, id + 1, &found, sizeof value, &value, QPF_ID2COLORINDEX | QPF_PURERGBCOLOR) <
        sizeof value)
        return false;
    out = static_cast<ULONG>(value) & 0xFFFFFF;
    return true;
}

}  // namespace

// A null window goes straight to the system colour.
ULONG presColor(HWND hwnd, ULONG first, LONG fallback) {
    ULONG rgb;
    if (hwnd && presRgb(hwnd, first, rgb)) return rgb;
    return sysRgb(fallback);
}

// The order is the precedence: `second` is asked only when `first` yields nothing, and the system
// colour comes last.
ULONG presColor(HWND hwnd, ULONG first, ULONG second, LONG fallback) {
    ULONG rgb;
    if (hwnd && presRgb(hwnd, first, rgb)) return rgb;
    if (hwnd && presRgb(hwnd, second, rgb)) return rgb;
    return sysRgb(fallback);
}

// Averages each channel by itself, so that a carry cannot spill into its neighbour. Halves round
// down: 0xFF with 0x00 gives 0x7F.
ULONG blend(ULONG a, ULONG b) {
    return (((a >> 16 & 0xFF) + (b >> 16 & 0xFF)) / 2) << 16 | (((a >> 8 & 0xFF) + (b >> 8 & 0xFF)) / 2) << 8 |
           (((a & 0xFF) + (b & 0xFF)) / 2);
}

// Presentation parameters can override only the light, face, dark and frame colours; the other
// four come from the system colours whatever the window has set.
LookColors controlColors(HWND hwnd) {
    LookColors c;
    c.light = presColor(hwnd, PP_BORDERLIGHTCOLOR, SYSCLR_BUTTONLIGHT);
    c.face = presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_BUTTONMIDDLE);
    c.dark = presColor(hwnd, PP_BORDERDARKCOLOR, SYSCLR_BUTTONDARK);
    c.frame = presColor(hwnd, PP_BORDERCOLOR, SYSCLR_WINDOWFRAME);
    c.defaultBorder = sysRgb(SYSCLR_BUTTONDEFAULT);
    c.field = sysRgb(SYSCLR_WINDOW);
    c.mark = sysRgb(SYSCLR_WINDOWTEXT);
    c.disabledMark = sysRgb(SYSCLR_MENUDISABLEDTEXT);
    return c;
}

// Strips the "~" marks and records where the marked character lands, as a byte offset into the
// stripped text, not into `s`: "Save ~As" gives "Save As" with mark 5, length 1.
ShownText shownText(std::string_view s, bool mnemonic) {
    ShownText out;
    out.text.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (!mnemonic || s[i] != '~') {
            out.text += s[i++];
            continue;
        }
        if (i + 1 >= s.size()) break;  // a "~" at the end marks nothing
        if (s[i + 1] == '~') {          // "~~" shows one "~"
            out.text += '~';
            i += 2;
            continue;
        }
        size_t n = pm::draw::utf8SequenceLength(s, i + 1);
        // A zero length is taken as one byte, so the loop moves on.
        if (!n) n = 1;
        // Only the first mark counts; later ones lose their "~" but keep their character.
        if (out.mark < 0) {
            out.mark = static_cast<int>(out.text.size());
            out.markLength = static_cast<int>(n);
        }
        out.text.append(s.substr(i + 1, n));
        i += 1 + n;
    }
    return out;
}

Painter::Painter(HWND hwnd) : hwnd_(hwnd), ownsPaint_(true) {
    hps_ = WinBeginPaint(hwnd, NULLHANDLE, &update_);
    start();
}

Painter::Painter(HWND hwnd, HPS hps) : hwnd_(hwnd), hps_(hps) { start(); }

Painter::~Painter() {
    // The clip is lifted before the paint ends, so none set here stays behind on a presentation
    // space the caller owns.
    if (ctx_) ctx_->setClip(nullptr);
    if (ownsPaint_ && hps_) WinEndPaint(hps_);
}

void Painter::start() {
    SWP swp{};
    WinQueryWindowPos(hwnd_, &swp);
    bounds_ = RECTL{0, 0, swp.cx, swp.cy};
    PaintTarget t;
    ctx_ = drawContextOf(hps_, &t);
    emptyClip_ = t.clip.xRight <= t.clip.xLeft || t.clip.yTop <= t.clip.yBottom;
    // With a borrowed presentation space there was no WinBeginPaint to fill in the update
    // rectangle, so the clip stands in for it.
    if (!ownsPaint_) update_ = t.clip;
    font_ = fontOfWindow(hwnd_);
    metrics_ = layoutMetrics(font_);
}

LONG Painter::width(std::string_view text) const { return text.empty() ? 0 : host().textWidth(font_, text); }

void Painter::fill(const RECTL& r, ULONG rgb) {
    if (ctx_ && r.xRight > r.xLeft && r.yTop > r.yBottom) ctx_->fillRect(r, rgb);
}

void Painter::line(POINTL from, POINTL to, ULONG rgb) {
    if (ctx_) ctx_->line(from, to, rgb);
}

void Painter::element(LookElement kind, const RECTL& r, const LookState& state, const LookColors& colors) {
    if (ctx_ && r.xRight > r.xLeft && r.yTop > r.yBottom) ctx_->element(kind, r, state, colors);
}

// The clip is remembered as well as set, because layoutIn narrows it for its own drawing and then
// has to put it back.
void Painter::clip(const RECTL* r) {
    clipped_ = r != nullptr;
    if (r) clip_ = *r;
    if (ctx_) ctx_->setClip(r);
}

// `at` is the left end of the baseline, not a corner of the text.
void Painter::text(POINTL at, const ShownText& t, ULONG rgb) {
    if (!ctx_ || t.text.empty()) return;
    ctx_->text(at, font_, t.text, rgb);
    if (t.mark >= 0 && static_cast<size_t>(t.mark) < t.text.size()) {
        // The marked character is underlined one pixel below the baseline, as thick as the
        // look's lines at this resolution.
        const std::string_view all(t.text);
        const LONG x0 = at.x + width(all.substr(0, static_cast<size_t>(t.mark)));
        const LONG x1 = at.x + width(all.substr(0, static_cast<size_t>(t.mark + t.markLength)));
        const LONG thick = scaled(1);
        // At 96 dpi this fills from y - 2 to y - 1, and it is at least one pixel wide even if the
        // character measures nothing.
        fill(RECTL{x0, at.y - 2 * thick, std::max(x1, x0 + 1), at.y - thick}, rgb);
    }
}

// Returns half-open byte ranges into `s`, without line ends or the blanks at a break. Empty text
// gives one empty line, and so does the end of a text that closes with a line feed.
std::vector<TextLine> breakLines(const std::string& font, std::string_view s, LONG room, bool wordBreak) {
    auto width = [&](std::string_view piece) { return piece.empty() ? 0 : host().textWidth(font, piece); };
    std::vector<TextLine> lines;
    for (size_t start = 0; start <= s.size();) {
        size_t end = s.find('\n', start);
        if (end == std::string_view::npos) end = s.size();
        size_t lineEnd = end;
        if (lineEnd > start && s[lineEnd - 1] == '\r') --lineEnd;
        size_t from = start;
        if (wordBreak && room > 0) {
            while (from < lineEnd && width(s.substr(from, lineEnd - from)) > room) {
                // The longest run of whole words that fits.
                size_t cut = 0;
                // With characters 10 wide and room for 75, "one two three" breaks at the blank at
                // 7 (70 fits), giving {0, 7} and {8, 13}. Searching from `from + 1` keeps each cut
                // beyond the line's start, so 0 can mean that none was found.
                for (size_t blank = s.find(' ', from + 1); blank != std::string_view::npos && blank < lineEnd;
                     blank = s.find(' ', blank + 1)) {
                    if (width(s.substr(from, blank - from)) > room) break;
                    cut = blank;
                }
                // If even the first word is too wide, breaking stops and the rest of the line
                // stays in one piece.
                if (cut == 0) break;
                lines.push_back({from, cut});
                from = cut;
                while (from < lineEnd && s[from] == ' ') ++from;
            }
        }
        lines.push_back({from, lineEnd});
        if (end >= s.size()) break;
        start = end + 1;
    }
    return lines;
}

RECTL Painter::textIn(const RECTL& box, std::string_view text, ULONG rgb, ULONG dt) {
    return layoutIn(box, text, dt, true, rgb);
}

RECTL Painter::measureIn(const RECTL& box, std::string_view text, ULONG dt) const {
    // The cast is sound because layoutIn changes the painter only through clip(), which it calls
    // only when drawing.
    return const_cast<Painter*>(this)->layoutIn(box, text, dt, false, 0);
}

// Measuring and drawing share this one path, so measureIn reports the rectangle textIn would take.
// That rectangle is not cut to the box, and text too large for it reaches outside.
RECTL Painter::layoutIn(const RECTL& box, std::string_view raw, ULONG dt, bool draw, ULONG rgb) {
    const ShownText all = shownText(raw, (dt & DT_MNEMONIC) != 0);
    const std::string_view s(all.text);
    if (s.empty()) return RECTL{box.xLeft, box.yBottom, box.xLeft, box.yBottom};
    const LONG room = box.xRight - box.xLeft;
    const std::vector<TextLine> lines = breakLines(font_, s, room, (dt & DT_WORDBREAK) != 0);
    const LONG lineH = std::max<LONG>(1, lineHeight());
    const LONG total = lineH * static_cast<LONG>(lines.size());
    LONG top = box.yTop;
    // y grows upwards: in a box from 0 to 100, two lines of 20 start at 100 - 60 / 2 = 70.
    if (dt & DT_VCENTER) top = box.yTop - (box.yTop - box.yBottom - total) / 2;
    else if (dt & DT_BOTTOM) top = box.yBottom + total;
    // Left and right start swapped, so the first line's extent replaces them in the min and max
    // below.
    RECTL taken{box.xRight, top - total, box.xLeft, top};
    const bool hadClip = clipped_;
    // A copy, since clip() overwrites clip_.
    const RECTL oldClip = clip_;
    if (draw) {
        RECTL c = box;
        // The caller's clip still holds, so the text is confined to where it and the box overlap.
        if (hadClip) {
            c.xLeft = std::max(c.xLeft, oldClip.xLeft);
            c.yBottom = std::max(c.yBottom, oldClip.yBottom);
            c.xRight = std::min(c.xRight, oldClip.xRight);
            c.yTop = std::min(c.yTop, oldClip.yTop);
        }
        clip(&c);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view piece = s.substr(lines[i].from, lines[i].to - lines[i].from);
        const LONG w = width(piece);
        LONG x = box.xLeft;
        if (dt & DT_CENTER) x = box.xLeft + (room - w) / 2;
        else if (dt & DT_RIGHT) x = box.xRight - w;
        taken.xLeft = std::min(taken.xLeft, x);
        taken.xRight = std::max(taken.xRight, x + w);
        if (!draw) continue;
        ShownText t;
        t.text = std::string(piece);
        // The mark counts from the start of the whole text and is rebased to its line: mark 10 in
        // line {8, 13} becomes 2.
        if (all.mark >= 0 && static_cast<size_t>(all.mark) >= lines[i].from && static_cast<size_t>(all.mark) < lines[i].to) {
            t.mark = all.mark - static_cast<int>(lines[i].from);
            t.markLength = all.markLength;
        }
        // With top 70, lines of 20 and an ascender of 15, the baselines fall at 55 and 35.
        const LONG baseline = top - static_cast<LONG>(i) * lineH - metrics_.maxAscender;
        text(POINTL{x, baseline}, t, rgb);
    }
    if (draw) clip(hadClip ? &oldClip : nullptr);
    if (taken.xRight < taken.xLeft) taken.xRight = taken.xLeft;
    return taken;
}

}  // namespace pm::internal
