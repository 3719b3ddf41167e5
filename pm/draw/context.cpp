// context.cpp: the cairo drawing context behind a presentation space, and font measures for hosts.
#include "pmdraw/context.h"

#include <algorithm>

#include "cairoutil.h"
#include "pmdraw/look.h"
#include "pmdraw/text.h"

namespace pm::draw {

namespace {

// Copied field by field, so a colour that the drawing routines start to use must be added here as
// well, or element() never passes it on.
Palette paletteOf(const pm::LookColors& c) {
    Palette p;
    p.light = c.light;
    p.face = c.face;
    p.dark = c.dark;
    p.frame = c.frame;
    p.defaultBorder = c.defaultBorder;
    p.field = c.field;
    p.mark = c.mark;
    p.disabledMark = c.disabledMark;
    return p;
}

// Zero and every value outside 1 to 3 give Up, so an unexpected number still draws an arrow.
Direction directionOf(int d) {
    switch (d) {
    case 1: return Direction::Down;
    case 2: return Direction::Left;
    case 3: return Direction::Right;
    default: return Direction::Up;
    }
}

// There is no case for 1: it falls to Information together with zero and unknown values.
MessageIcon iconOf(int i) {
    switch (i) {
    case 2: return MessageIcon::Warning;
    case 3: return MessageIcon::Error;
    case 4: return MessageIcon::Query;
    default: return MessageIcon::Information;
    }
}

// Callers give window coordinates with y growing upwards; cairo works from the top down. Each
// drawing method checks nothing_ first and then turns y over with the window's height, target_.cy.
class CairoContext : public pm::DrawContext {
public:
    // The target is copied, but the font library is kept by reference and must outlive this
    // object. The translation makes the window's top-left corner the origin: with topCy 480,
    // origin.y 100 and cy 200 the window starts 180 rows down the surface.
    CairoContext(cairo_surface_t* surface, const pm::PaintTarget& target, FontLibrary& fonts)
        : target_(target), fonts_(fonts), scale_(Scale::fromDpi(target.dpi)) {
        cr_ = cairo_create(surface);
        // The window's top-left corner on the surface: the platform's y grows upwards.
        cairo_translate(cr_, target.origin.x, target.topCy - (target.origin.y + target.cy));
        // Has to follow the translation, since the clip rectangle is given in window coordinates.
        // It also sets nothing_ for the first time.
        applyClip(nullptr);
    }
    ~CairoContext() override {
        // The target is borrowed from cr_, so the flush must come before the destroy. It completes
        // pending drawing for code that reads the surface's pixels directly.
        cairo_surface_flush(cairo_get_target(cr_));
        cairo_destroy(cr_);
    }

    void fillRect(const RECTL& r, ULONG rgb) override {
        if (nothing_) return;
        fillRectOf(device(r), rgb);
    }

    void line(POINTL a, POINTL b, ULONG rgb) override {
        if (nothing_) return;
        // From (2,5) to (6,5) the rectangle is 2,5,7,6: five pixels wide and one high. When both
        // points are equal, one pixel is drawn.
        if (a.x == b.x || a.y == b.y) {
            // Straight lines are runs of whole pixels, both ends included.
            RECTL r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
            fillRectOf(device(r), rgb);
            return;
        }
        // A cosmetic line one pixel wide, as the platform draws it, without smoothing.
        cairo_save(cr_);
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        detail::setColor(cr_, rgb);
        cairo_set_line_width(cr_, 1);
        // The square cap reaches half a pixel past each end, so that the end pixels are covered
        // too.
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
        // The halves aim at pixel centres. With cy 100, y 0 becomes 99.5, the middle of the bottom
        // row, 99.
        cairo_move_to(cr_, a.x + 0.5, target_.cy - a.y - 0.5);
        cairo_line_to(cr_, b.x + 0.5, target_.cy - b.y - 0.5);
        cairo_stroke(cr_);
        cairo_restore(cr_);
    }

    void text(POINTL at, const std::string& font, std::string_view utf8, ULONG rgb) override {
        if (nothing_ || utf8.empty()) return;
        const Font& f = fonts_.font(font, target_.dpi);
        drawText(cr_, f, at.x, target_.cy - at.y, utf8, rgb);
    }

    void element(pm::LookElement kind, const RECTL& rect, const pm::LookState& s, const pm::LookColors& colors) override {
        if (nothing_) return;
        const Rect r = device(rect);
        if (r.empty()) return;
        Look look{scale_, paletteOf(colors)};
        using E = pm::LookElement;
        switch (kind) {
        case E::RaisedBevel: drawBevel(cr_, r, look, Bevel::Raised, s.width); break;
        case E::SunkenBevel: drawBevel(cr_, r, look, Bevel::Sunken, s.width); break;
        case E::Outline: drawFrame(cr_, r, colors.frame, scale_, s.width); break;
        // The longer side gives direction and length: 40 by 2 is a horizontal line of 40, 2 by 40
        // a vertical one. A square counts as horizontal.
        case E::EtchedLine: {
            const bool horizontal = r.cx >= r.cy;
            drawEtchedLine(cr_, r.x, r.y, horizontal ? r.cx : r.cy, horizontal, look);
            break;
        }
        case E::EtchedFrame: drawEtchedFrame(cr_, r, look, s.gapLeft, s.gapRight); break;
        case E::PushButton: drawPushButton(cr_, r, look, PushButtonState{s.pressed != 0, s.isDefault}); break;
        case E::CheckBox:
            drawCheckBox(cr_, r, look,
                         s.check == 2   ? CheckState::Indeterminate
                         : s.check != 0 ? CheckState::Checked
                                        : CheckState::Unchecked,
                         s.disabled);
            break;
        case E::RadioButton: drawRadioButton(cr_, r, look, s.check != 0, s.disabled); break;
        case E::CheckMark: drawCheckMark(cr_, r, scale_, s.disabled ? colors.disabledMark : colors.mark); break;
        case E::SubmenuArrow: drawSubmenuArrow(cr_, r, scale_, s.disabled ? colors.disabledMark : colors.mark); break;
        case E::CascadeButton: drawCascadeButton(cr_, r, look); break;
        case E::ScrollArrow: drawScrollArrow(cr_, r, look, directionOf(s.direction), s.pressed != 0, s.disabled); break;
        // Here pressed is a selector, not a flag as for the push button: 1 and 2 each press one
        // arrow, any other value neither.
        case E::SpinArrows: drawSpinArrows(cr_, r, look, s.pressed == 1, s.pressed == 2, s.disabled); break;
        case E::FocusRect: drawFocusRect(cr_, r, scale_, colors.mark); break;
        case E::SizingBorder: drawSizingBorder(cr_, r, look, s.width, s.fill); break;
        case E::EntryFrame: drawEntryFrame(cr_, r, look); break;
        case E::MessageIcon: drawMessageIcon(cr_, r, iconOf(s.icon)); break;
        }
    }

    void setClip(const RECTL* rect) override { applyClip(rect); }

private:
    Rect device(const RECTL& r) const { return fromRECTL(r, target_.cy); }

    void fillRectOf(const Rect& r, ULONG rgb) { detail::fill(cr_, r.x, r.y, r.cx, r.cy, rgb); }

    // Starts again from the target's clip on each call, so clips don't add up, a null `extra`
    // restores the full area, and a caller can only narrow it.
    void applyClip(const RECTL* extra) {
        cairo_reset_clip(cr_);
        RECTL c = target_.clip;
        if (extra) {
            c.xLeft = std::max(c.xLeft, extra->xLeft);
            c.yBottom = std::max(c.yBottom, extra->yBottom);
            c.xRight = std::min(c.xRight, extra->xRight);
            c.yTop = std::min(c.yTop, extra->yTop);
        }
        // A clip of 0 to 100 with an extra of 120 to 150 gives left 120 and right 100, thus empty.
        // Cairo's own clip has just been reset and stays off in that case, so only this flag holds
        // drawing back.
        nothing_ = c.xRight <= c.xLeft || c.yTop <= c.yBottom;
        if (nothing_) return;
        const Rect d = device(c);
        cairo_rectangle(cr_, d.x, d.y, d.cx, d.cy);
        cairo_clip(cr_);
    }

    pm::PaintTarget target_;
    FontLibrary& fonts_;
    Scale scale_;
    cairo_t* cr_ = nullptr;
    bool nothing_ = false;  // the clip is empty
};

}  // namespace

std::unique_ptr<pm::DrawContext> makeCairoDrawContext(cairo_surface_t* surface, const pm::PaintTarget& target,
                                                      FontLibrary& fonts) {
    return std::make_unique<CairoContext>(surface, target, fonts);
}

// Uses find(), which can come back null: the result is then false and `out` is left untouched.
bool fontMetricsOf(FontLibrary& fonts, std::string_view name, double dpi, pm::FontMetricsEntry& out) {
    const Font* f = fonts.find(name, dpi);
    if (!f) return false;
    const FontMetrics& m = f->metrics();
    out.maxAscender = m.maxAscender;
    out.maxDescender = m.maxDescender;
    out.lowerCaseAscent = m.lowerCaseAscent;
    out.lowerCaseDescent = m.lowerCaseDescent;
    out.aveCharWidth = m.aveCharWidth;
    out.emHeight = m.emHeight;
    out.xHeight = m.xHeight;
    out.externalLeading = m.externalLeading;
    out.maxCharInc = m.maxCharInc;
    out.underscoreSize = m.underscoreSize;
    out.underscorePosition = m.underscorePosition;
    out.strikeoutSize = m.strikeoutSize;
    out.strikeoutPosition = m.strikeoutPosition;
    out.weightClass = static_cast<USHORT>(m.weightClass);
    out.fixedPitch = m.fixedPitch;
    out.familyName = m.familyName;
    return true;
}

// Empty text returns before any font is looked up.
LONG widthOf(FontLibrary& fonts, std::string_view name, double dpi, std::string_view text) {
    if (text.empty()) return 0;
    return measureText(fonts.font(name, dpi), text).cx;
}

}  // namespace pm::draw
