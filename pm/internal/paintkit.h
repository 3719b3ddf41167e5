// paintkit.h: what the painters of the built-in classes share: a window's paint on the host's
// drawing context, its colours from presentation parameters and system colours, its font and
// text measures, aligned text with mnemonics, and sizes scaled to the display's resolution.
// Shared by the layer's parts only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pm/draw.h"
#include "pm/pmwin.h"

namespace pm::internal {

// The drawing context and target of a presentation space (the core's), null for none.
DrawContext* drawContextOf(HPS hps, PaintTarget* target = nullptr);

// A window of the layer's own classes must be painted again because its state changed (text,
// check, selection, focus, colours): its update region grows as WinInvalidateRect's would, but
// the host hears nothing, as it hears nothing when a window is shown or sized. `rect` null: all.
void repaint(HWND hwnd, const RECTL* rect = nullptr, bool includeChildren = false);

// n platform pixels at the display's resolution (World::dpi / 96): rounded, at least 1 for a
// positive n, as the look's lines are.
LONG scaled(LONG n);

// The RGB of a system colour.
ULONG sysRgb(LONG sysclr);
// A colour from the window's presentation parameters (own or inherited), tried in order, each
// given by its RGB id (the id after it is its index form, as the platform numbers them);
// `fallback` (a system colour) when none is set. At most four ids.
ULONG presColor(HWND hwnd, ULONG first, LONG fallback);
ULONG presColor(HWND hwnd, ULONG first, ULONG second, LONG fallback);
// Halfway between two colours: disabled (halftoned) text.
ULONG blend(ULONG a, ULONG b);

// The classic look's colours for a control: system colours, the face from PP_BACKGROUNDCOLOR.
LookColors controlColors(HWND hwnd);

// The text of a control as drawn: "~" marks (when `mnemonic`) taken out, `mark` the byte offset
// of the marked character (-1: none) and `markLength` its length.
struct ShownText {
    std::string text;
    int mark = -1;
    int markLength = 0;
};
ShownText shownText(std::string_view text, bool mnemonic);

// Lines of a text as shown (mnemonic marks already out) in a font: at line feeds, and with
// `wordBreak` between words to fit `room` pixels (a first word too long stays whole). Each line
// is a byte range [from, to) of the text.
struct TextLine {
    size_t from, to;
};
std::vector<TextLine> breakLines(const std::string& font, std::string_view shown, LONG room, bool wordBreak);

// Painting one window: WinBeginPaint in the constructor (or a space the caller has), the
// window's font and measures, and drawing in window coordinates.
class Painter {
public:
    // WM_PAINT: WinBeginPaint here, WinEndPaint in the destructor.
    explicit Painter(HWND hwnd);
    // On a presentation space the caller opened and releases.
    Painter(HWND hwnd, HPS hps);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    HWND hwnd() const { return hwnd_; }
    HPS hps() const { return hps_; }
    // The window's rectangle (0, 0, cx, cy) and the part to be painted.
    const RECTL& bounds() const { return bounds_; }
    const RECTL& update() const { return update_; }
    // Nothing can be drawn (no context, an empty clip): painters may skip their work.
    bool idle() const { return !ctx_ || emptyClip_; }

    // Fonts: the window's own (PP_FONTNAMESIZE, own or inherited) or the system default.
    const std::string& font() const { return font_; }
    const FontMetricsEntry& metrics() const { return metrics_; }
    LONG lineHeight() const { return metrics_.maxAscender + metrics_.maxDescender; }
    LONG width(std::string_view text) const;  // as drawn, no mnemonic marks taken out

    void fill(const RECTL& r, ULONG rgb);
    void line(POINTL from, POINTL to, ULONG rgb);
    void element(LookElement kind, const RECTL& r, const LookState& state, const LookColors& colors);
    // A further clip (window coordinates) until changed; null lifts it.
    void clip(const RECTL* r);
    // One line of text with its baseline at `at`; the mnemonic (when given) underlined.
    void text(POINTL at, const ShownText& t, ULONG rgb);

    // Text in a box, aligned by DT_LEFT/DT_CENTER/DT_RIGHT and DT_TOP/DT_VCENTER/DT_BOTTOM;
    // DT_MNEMONIC underlines the marked character, DT_WORDBREAK breaks lines between words to
    // fit the box (line feeds always start a new line). Clipped to the box. Returns the
    // rectangle the text takes (empty for no text), for a focus rectangle around it.
    RECTL textIn(const RECTL& box, std::string_view text, ULONG rgb, ULONG dt);
    // The rectangle textIn would take, without drawing.
    RECTL measureIn(const RECTL& box, std::string_view text, ULONG dt) const;

private:
    void start();
    RECTL layoutIn(const RECTL& box, std::string_view text, ULONG dt, bool draw, ULONG rgb);

    HWND hwnd_;
    HPS hps_ = 0;
    bool clipped_ = false;  // clip() set clip_
    RECTL clip_{0, 0, 0, 0};
    bool ownsPaint_ = false;
    DrawContext* ctx_ = nullptr;
    bool emptyClip_ = true;
    RECTL bounds_{0, 0, 0, 0};
    RECTL update_{0, 0, 0, 0};
    std::string font_;
    FontMetricsEntry metrics_;
};

}  // namespace pm::internal
