// sheet.cpp: draws the sample sheet: bevels, buttons, glyphs, arrows, frames, icons and fonts.
#include "sheet.h"

#include <cmath>
#include <string>

#include "pmdraw/encoding.h"
#include "pmdraw/text.h"

namespace sheet {

using namespace pm::draw;

// Paints one fixed page of sample controls, icons and text into a new image, which can then be
// compared with a stored picture. drawSampleSheet creates the surface, bundles the cairo context,
// fonts, resolution and look into a Sheet, and calls its section methods one after another. The
// sections place their parts in coordinates of a 640 x 560 page at 96 dpi, and Sheet turns these
// into device pixels, so one layout serves every resolution. Colours come from the palette here or
// are written out at the call. A change to any position, text or colour changes the picture and so
// calls for new references.
Palette classicPalette() {
    Palette p;
    p.light = 0xFFFFFF;
    p.face = 0xCCCCCC;
    p.dark = 0x808080;
    p.frame = 0x000000;
    p.defaultBorder = 0x000000;
    p.field = 0xFFFFFF;
    p.mark = 0x000000;
    p.disabledMark = 0x808080;
    return p;
}

namespace {

// With a scale factor of 2 the image becomes 1280 x 1120. Cairo silently drops what lies outside
// it, so a section that grows past these limits is cut off without an error.
constexpr int kWidth = 640, kHeight = 560;  // at 96 dpi

// Borrows the context and the font library, so it must not outlive either. Methods mix two units:
// plain numbers are sheet coordinates until they pass through p() or r(), while a Rect is already
// in device pixels and must not be scaled again.
struct Sheet {
    cairo_t* cr;
    FontLibrary& fonts;
    double dpi;
    Look look;

    // A sheet coordinate (96 dpi pixels) in device pixels.
    int p(int n) const { return static_cast<int>(std::lround(n * look.scale.factor)); }
    // The size is the difference of the scaled edges, not the scaled size, so rectangles that
    // touch on the sheet touch in the image. With factor 1.25, x = 10 and cx = 50 run from 13 to
    // 75, a width of 62; scaling 50 by itself would give 63 and overlap the neighbour by a pixel.
    Rect r(int x, int y, int cx, int cy) const { return Rect{p(x), p(y), p(x + cx) - p(x), p(y + cy) - p(y)}; }
    // Sections keep the returned reference while they ask for further fonts, as frames() does
    // across its label() calls, so the library has to keep earlier fonts in place.
    const Font& font(const char* name) { return fonts.font(name, dpi); }

    // Takes sheet coordinates, with y as the text's baseline and not its top.
    void caption(int x, int y, const char* text) { drawText(cr, font("8.Helv"), p(x), p(y), text, 0x000080); }

    // Unlike caption(), takes a box in device pixels. With the mnemonic option on, the tilde marks
    // the mnemonic letter and is not ordinary text; the disabled flag only changes the colour.
    void label(const Rect& box, const char* text, bool disabled = false) {
        TextOptions mn;
        mn.mnemonic = true;
        drawTextInRect(cr, font("8.Helv"), box, text, disabled ? 0x808080 : 0x000000, HAlign::Left, VAlign::Center, mn);
    }

    void bevels() {
        caption(10, 16, "Bevels and lines");
        Rect a = r(10, 24, 50, 30), b = r(70, 24, 50, 30), c = r(130, 24, 50, 30);
        drawBevel(cr, a, look, Bevel::Raised, 1);
        drawBevel(cr, b, look, Bevel::Sunken, 1);
        drawBevel(cr, c, look, Bevel::Raised, 2);
        // The inset leaves a gap between the raised outer bevel and the sunken inner one, so both
        // thick edges can be told apart.
        drawBevel(cr, c.inset(p(6)), look, Bevel::Sunken, 2);
        drawEtchedLine(cr, p(190), p(30), p(60), true, look);
        drawEtchedLine(cr, p(190), p(44), p(60), true, look);
        drawEtchedLine(cr, p(260), p(24), p(30), false, look);
        drawFrame(cr, r(272, 24, 30, 30), 0x000000, look.scale, 1);
        // Centred in the frame above: 6 pixels on each side of 18 make up its 30.
        drawFocusRect(cr, r(278, 30, 18, 18), look.scale, 0x000000);
    }

    void buttons() {
        caption(320, 16, "Push buttons");
        const Font& f = font("8.Helv");
        TextOptions mn;
        mn.mnemonic = true;
        struct {
            int x;
            const char* text;
            PushButtonState state;
            bool focus;
        } rows[] = {{320, "~OK", {false, true}, true}, {400, "~Cancel", {false, false}, false},
                    {480, "~Pressed", {true, false}, false}, {560, "~Help", {false, false}, false}};
        for (auto& b : rows) {
            // Drawing goes from the outside in: the button returns the area for its label, and the
            // text call returns the rectangle it really used. The focus rectangle is set around
            // that text, not around the button.
            Rect label = drawPushButton(cr, r(b.x, 24, 70, 26), look, b.state);
            Rect drawn = drawTextInRect(cr, f, label, b.text, 0x000000, HAlign::Center, VAlign::Center, mn);
            // A negative inset enlarges the rectangle, here by 2 pixels at the sides and 1 above
            // and below, which keeps the dots off the letters.
            if (b.focus) drawFocusRect(cr, drawn.inset(-p(2), -p(1)), look.scale, 0x000000);
        }
    }

    void checks() {
        caption(10, 80, "Check boxes and radio buttons");
        // Computed from the scale and therefore already in device pixels; passing it through p()
        // would scale it twice.
        const int g = checkGlyphSize(look.scale);
        struct {
            CheckState state;
            bool disabled;
            const char* text;
        } boxes[] = {{CheckState::Unchecked, false, "~Float on top"},
                     {CheckState::Checked, false, "~Abbreviated menus"},
                     {CheckState::Indeterminate, false, "~Some"},
                     {CheckState::Checked, true, "~Disabled"}};
        int y = 90;
        for (auto& b : boxes) {
            Rect row = r(10, y, 150, 18);
            // Centres the glyph in the row's height, rounding down: a 13-pixel glyph in an
            // 18-pixel row starts (18 - 13) / 2 = 2 pixels below the top.
            Rect box{row.x, row.y + (row.cy - g) / 2, g, g};
            drawCheckBox(cr, box, look, b.state, b.disabled);
            label(Rect{box.right() + p(5), row.y, row.cx, row.cy}, b.text, b.disabled);
            y += 20;
        }
        struct {
            bool checked, disabled;
            const char* text;
        } radios[] = {{false, false, "Display Background ~Color"},
                      {true, false, "Display Background ~Bitmap"},
                      {true, true, "~Tiled"}};
        // Starts again at the height of the first check box, so the radio buttons form a second
        // column beside them.
        y = 90;
        for (auto& b : radios) {
            Rect row = r(170, y, 170, 18);
            Rect box{row.x, row.y + (row.cy - g) / 2, g, g};
            drawRadioButton(cr, box, look, b.checked, b.disabled);
            label(Rect{box.right() + p(5), row.y, row.cx, row.cy}, b.text, b.disabled);
            y += 20;
        }
    }

    void menu() {
        caption(360, 80, "Menu");
        const Font& f = font("8.Helv");
        TextOptions mn;
        mn.mnemonic = true;
        // The height has to be kept in step with the items by hand, since nothing clips them. Six
        // entries of 18 and two separators of 8 take 124 pixels from y = 92 to 216, and the menu
        // ends at 88 + 136 = 224.
        Rect m = r(360, 88, 200, 136);
        fillRect(cr, m, look.colors.face);
        drawBevel(cr, m, look, Bevel::Raised, 1);
        // The black frame lies one pixel outside the menu, so it does not cover the bevel.
        drawFrame(cr, m.inset(-p(1)), 0x000000, look.scale, 1);
        struct {
            const char* text;
            const char* accel;
            bool checked, highlighted, disabled, submenu, cascade, separator;
        } items[] = {
            {"~Open...", nullptr, false, false, false, false, false, false},
            {"Save ~As...", "Ctrl+S", false, true, false, false, false, false},
            {nullptr, nullptr, false, false, false, false, false, true},
            {"~Print Spooler...", nullptr, false, false, true, false, false, false},
            {"Op~tions...", nullptr, false, false, false, true, false, false},
            {"~Work Areas...", nullptr, true, false, false, false, true, false},
            {nullptr, nullptr, false, false, false, false, false, true},
            {"E~xit", nullptr, false, false, false, false, false, false},
        };
        int y = 92;
        for (auto& it : items) {
            // Separators carry no text, so they have to leave the loop before the null pointer
            // reaches the text call. They also use up 8 pixels instead of 18.
            if (it.separator) {
                drawEtchedLine(cr, p(364), p(y + 3), p(192), true, look);
                y += 8;
                continue;
            }
            // Two pixels narrower than the menu on each side, so the highlight leaves the bevel
            // visible.
            Rect row = r(362, y, 196, 18);
            Rgb text = 0x000000;
            if (it.highlighted) {
                fillRect(cr, row, 0x808080);
                text = 0xFFFFFF;
            }
            // Tested after the highlight, so the disabled colour wins. It equals the highlight's
            // fill, so an item with both flags would have invisible text; none of these has both.
            if (it.disabled) text = 0x808080;
            // The mark sits in the 20-pixel column left of the text and takes the text's colour,
            // so it follows the highlighted and disabled states.
            if (it.checked) drawCheckMark(cr, Rect{row.x + p(3), row.y + p(3), p(12), p(12)}, look.scale, text);
            drawTextInRect(cr, f, Rect{row.x + p(20), row.y, row.cx - p(40), row.cy}, it.text, text, HAlign::Left,
                           VAlign::Center, mn);
            // The shortcut ends 20 pixels before the row's right edge, which keeps it clear of the
            // submenu arrow and the cascade button, set 16 and 18 pixels from that edge.
            if (it.accel)
                drawTextInRect(cr, f, Rect{row.x, row.y, row.cx - p(20), row.cy}, it.accel, text, HAlign::Right,
                               VAlign::Center);
            if (it.submenu) drawSubmenuArrow(cr, Rect{row.right() - p(16), row.y, p(12), row.cy}, look.scale, text);
            if (it.cascade) drawCascadeButton(cr, Rect{row.right() - p(18), row.y, p(16), row.cy}, look);
            y += 18;
        }
        // The bar's own top line: a diamond title, a mnemonic, the clock at the right end.
        Rect bar = r(360, 246, 270, 20);
        fillRect(cr, bar, look.colors.face);
        drawBevel(cr, bar, look, Bevel::Raised, 1);
        // Code 4 in code page 437 is the diamond; as UTF-8 the same byte would be a control
        // character, so it has to be converted first.
        const std::string diamond = cp437ToUtf8("\x04");
        drawTextInRect(cr, font("10.System Proportional"), Rect{bar.x + p(6), bar.y, p(20), bar.cy}, diamond, 0x000000,
                       HAlign::Left, VAlign::Center);
        drawTextInRect(cr, f, Rect{bar.x + p(28), bar.y, p(80), bar.cy}, "~Task List", 0x000000, HAlign::Left,
                       VAlign::Center, mn);
        drawTextInRect(cr, f, Rect{bar.x, bar.y, bar.cx - p(6), bar.cy}, "10:42  Mon 3 Jun", 0x000000, HAlign::Right,
                       VAlign::Center);
    }

    void arrows() {
        caption(10, 186, "Scroll and spin arrows, entry field");
        const int s = 16;
        drawScrollArrow(cr, r(10, 194, s, s), look, Direction::Up, false, false);
        drawScrollArrow(cr, r(30, 194, s, s), look, Direction::Down, true, false);
        drawScrollArrow(cr, r(50, 194, s, s), look, Direction::Left, false, false);
        drawScrollArrow(cr, r(70, 194, s, s), look, Direction::Right, false, true);
        // A spin button with its entry field.
        Rect field = r(100, 192, 44, 22);
        // Returns the area inside the border, which is where the text belongs; the further inset
        // keeps the digits off the edge.
        Rect in = drawEntryFrame(cr, field, look);
        drawTextInRect(cr, font("8.Helv"), in.inset(p(2), 0), "128", 0x000000, HAlign::Right, VAlign::Center);
        // Starts at 100 + 44 = 144, the field's right edge. Because r() rounds edges, the two
        // parts also meet at fractional scales.
        drawSpinArrows(cr, r(144, 192, 14, 22), look, false, true, false);
        // An entry field with a selection and the caret.
        const Font& f = font("8.Helv");
        Rect e = r(170, 192, 170, 22);
        Rect text = drawEntryFrame(cr, e, look).inset(p(2), 0);
        const std::string value = "C:\\PELORUS\\PELORUS2.INI";
        // drawText wants a baseline, so this is the top of the vertically centred line plus the
        // font's baseline. In a field 18 high, a line of 14 with its baseline at 11 gives 2 + 11 =
        // 13 below text.y.
        const int base = text.y + (text.cy - measureText(f, value).cy) / 2 + measureText(f, value).baseline;
        // Positions count from 0: "C:\" takes 0 to 2, so 3 up to 10 covers the seven letters of
        // the first PELORUS.
        const int selFrom = caretX(f, value, 3), selTo = caretX(f, value, 10);
        // The selection's background has to be painted before the text, or it would cover the
        // letters.
        fillRect(cr, Rect{text.x + selFrom, text.y + p(2), selTo - selFrom, text.cy - p(4)}, 0x808080);
        drawText(cr, f, text.x, base, value, 0x000000);
        // The whole value is drawn a second time in white, clipped to the selection. Drawing only
        // the selected part could shift its letters; this way both passes share their positions.
        // The restore is needed because a clip can only shrink and would otherwise cut off the
        // caret and the later sections.
        cairo_save(cr);
        cairo_rectangle(cr, text.x + selFrom, text.y, selTo - selFrom, text.cy);
        cairo_clip(cr);
        drawText(cr, f, text.x, base, value, 0xFFFFFF);
        cairo_restore(cr);
        // The position after the last character, so the caret stands at the end of the value
        // although the selection lies further left.
        const int caret = caretX(f, value, value.size());
        fillRect(cr, Rect{text.x + caret, text.y + p(2), look.scale.px(1), text.cy - p(4)}, 0x000000);
    }

    void frames() {
        caption(10, 236, "Frames, title bars, group box");
        const Font& f = font("8.Helv");
        TitleColors active{0x000080, 0xFFFFFF, 0x808080}, inactive{0xCCCCCC, 0x808080, 0x808080};
        int y = 244;
        for (bool isActive : {true, false}) {
            Rect win = r(10, y, 160, 70);
            drawSizingBorder(cr, win, look, 4, isActive ? 0xCCCC00 : 0xCCCCCC);
            // Uses the scale's own px() with the border's thickness of 4, not p(), so the inside
            // starts where the border ends.
            Rect inside = win.inset(look.scale.px(4));
            const int titleHeight = p(18);
            // The title height is already in device pixels. The second title is longer than the
            // 152-pixel bar (160 less two borders of 4), which shows how an overlong title is
            // handled.
            drawTitleBar(cr, Rect{inside.x, inside.y, inside.cx, titleHeight}, look.scale, f,
                         isActive ? "Pelorus - Error!" : "A title too long for the bar that shows it", isActive ? active : inactive);
            // Takes what remains below the title by subtraction, so no strip is left unpainted
            // when the title height was rounded.
            fillRect(cr, Rect{inside.x, inside.y + titleHeight, inside.cx, inside.cy - titleHeight}, 0xFFFFFF);
            y += 78;
        }
        Rect group = r(184, 244, 170, 110);
        Rect in = drawGroupBox(cr, group, look, f, "Color Information", 0x000000);
        // The colour preview of the background options: a framed static filled with the colour.
        Rect preview{in.x + p(8), in.y + p(8), p(60), p(40)};
        fillRect(cr, preview, 0x3366CC);
        drawFrame(cr, preview, 0x000000, look.scale, 1);
        label(Rect{preview.right() + p(8), preview.y, p(80), p(14)}, "~Red");
        label(Rect{preview.right() + p(8), preview.y + p(14), p(80), p(14)}, "~Green");
        label(Rect{preview.right() + p(8), preview.y + p(28), p(80), p(14)}, "~Blue");
        drawGroupBox(cr, r(184, 362, 170, 40), look, f, "", 0x000000);
    }

    void icons() {
        caption(370, 292, "Message box icons");
        int x = 370;
        for (MessageIcon i : {MessageIcon::Information, MessageIcon::Warning, MessageIcon::Error, MessageIcon::Query}) {
            drawMessageIcon(cr, r(x, 300, 32, 32), i);
            // Four icons in steps of 44 end at 370 + 3 * 44 + 32 = 534, before the large one at
            // 550.
            x += 44;
        }
        // The same icon at twice the size shows whether its shape follows the rectangle.
        drawMessageIcon(cr, r(550, 292, 64, 64), MessageIcon::Query);
    }

    void text() {
        caption(10, 422, "Fonts");
        // The text is a std::string because one line is put together at run time: the byte C4, a
        // line-drawing character in code page 437, is not valid UTF-8 alone and has to be
        // converted.
        struct {
            const char* font;
            std::string text;
        } lines[] = {
            {"8.Helv", "8.Helv: The quick brown fox jumps over the lazy dog."},
            {"9.WarpSans", "9.WarpSans: " + cp437ToUtf8(std::string(21, '\xC4')) + " Ελληνικά, Привет"},
            {"10.System Proportional", "10.System Proportional: Edit Menus... Função"},
            {"12.Tms Rmn", "12.Tms Rmn: Background Bitmap, ½ ° ±"},
            {"10.Helv.Bold", "10.Helv.Bold: Pelorus - Error!"},
            {"10.Helv.Italic.Underscore", "10.Helv.Italic.Underscore: Current image:"},
        };
        // In device pixels from the start, because the loop adds font metrics, which already are;
        // scaling y again while drawing would spread the lines too far.
        int y = p(440);
        for (auto& l : lines) {
            const Font& f = font(l.font);
            drawText(cr, f, p(10), y, l.text, 0x000000);
            y += f.metrics().maxBaselineExt + p(3);
        }
        // The spooler's list: fixed pitch, so the columns line up.
        const Font& mono = font("9.Courier");
        const char* spool[] = {"LPT1Q        -  2 job(s) - Printing", " *  17 [Spooling] REPORT.TXT Monthly   ",
                               " * 118 [  Held  ] PELORUS2   Copy      "};
        // The same variable now holds sheet coordinates, and p(y) converts it at each call. After
        // three lines in steps of 16 it is 488, from which the two lines below are placed at 492
        // and 512.
        y = 440;
        for (const char* s : spool) {
            drawText(cr, mono, p(360), p(y), s, 0x000000);
            y += 16;
        }
        drawText(cr, font("10.System Monospaced"), p(360), p(y + 4), "10.System Monospaced: 0123456789", 0x000000);
        drawText(cr, font("8.Courier"), p(360), p(y + 24), "8.Courier: Hebrew \u05E9\u05DC\u05D5\u05DD Arabic \u0633\u0644\u0627\u0645",
                 0x000000);
    }
};

}  // namespace

// Returns the finished image, owned by the caller, or null if the surface could not be created.
// The font library is only borrowed for the call.
SurfacePtr drawSampleSheet(FontLibrary& fonts, double dpi) {
    const Scale scale = Scale::fromDpi(dpi);
    SurfacePtr surface = newImage(static_cast<int>(std::lround(kWidth * scale.factor)),
                                  static_cast<int>(std::lround(kHeight * scale.factor)), 0xCCCCCC);
    if (!surface) return nullptr;
    // The context holds its own reference to the surface, so releasing it at the end of the
    // function leaves the returned image intact.
    CairoPtr cr(cairo_create(surface.get()));
    Sheet s{cr.get(), fonts, dpi, Look{scale, classicPalette()}};
    // All sections draw through one context, so each must leave the clip as it found it; where
    // parts overlap, the later call paints on top.
    s.bevels();
    s.buttons();
    s.checks();
    s.menu();
    s.arrows();
    s.frames();
    s.icons();
    s.text();
    return surface;
}

}  // namespace sheet
