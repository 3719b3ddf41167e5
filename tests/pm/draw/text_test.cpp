// text_test.cpp: mnemonics, measuring, drawing, fallback fonts, line fitting and caret positions.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <set>
#include <vector>

#include "draw_fixture.h"
#include "pmdraw/encoding.h"
#include "pmdraw/text.h"

using namespace pm::draw;
using drawtest::pixelAt;

namespace {

// Counts pango's and GLib's warnings (such as for ill-formed text) while a test runs.
struct WarningCounter {
    // Raised from inside the log handler through a pointer to this object, so the counter has to
    // stay at one address from construction to destruction.
    int count = 0;
    guint pangoId, glibId;
    WarningCounter() {
        // The lambda captures nothing, which lets it convert to the plain function pointer GLib
        // takes; the counter reaches it through the user-data argument instead.
        auto handler = [](const gchar*, GLogLevelFlags, const gchar*, gpointer self) {
            ++static_cast<WarningCounter*>(self)->count;
        };
        const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL);
        pangoId = g_log_set_handler("Pango", levels, handler, this);
        glibId = g_log_set_handler("GLib", levels, handler, this);
    }
    ~WarningCounter() {
        // Both handlers hold a pointer to this object, so they have to go before it does;
        // otherwise a later warning would write to a dead counter.
        g_log_remove_handler("Pango", pangoId);
        g_log_remove_handler("GLib", glibId);
    }
};

// Starts inside out, so the first ink pixel sets all four edges: a lone pixel at (3, 4) gives left
// 3, top 4, right 4, bottom 5. Without ink, right stays -1, which is what empty() looks for.
struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom exclusive
    bool empty() const { return right < 0; }
};

// The box of every pixel that is not the background.
InkBox inkOf(cairo_surface_t* s, Rgb background) {
    InkBox b;
    const int cx = cairo_image_surface_get_width(s), cy = cairo_image_surface_get_height(s);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            if (pixelAt(s, x, y) != background) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        fonts = drawtest::pinnedFonts();
        // A fatal failure in SetUp makes gtest pass over the test body, so helv() is not reached
        // with a null library.
        ASSERT_TRUE(fonts);
    }
    const Font& helv() { return fonts->font("8.Helv"); }
    FontLibrary* fonts = nullptr;
};

}  // namespace

TEST(Mnemonic, MarkerIsTakenOutAndMarksTheNextCharacter) {
    struct Case {
        const char* in;
        const char* text;
        // Both count bytes of the stripped text, not of the input. In "a~~~b" the first two
        // markers become the "~" at index 1 and the third marks "b", now at index 2.
        int index, length;
    } cases[] = {
        {"~Open...", "Open...", 0, 1},
        {"E~xit", "Exit", 1, 1},
        {"Save ~As...", "Save As...", 5, 1},
        {"~~Tilde", "~Tilde", -1, 0},        // "~~" shows one "~"
        {"a~~~b", "a~b", 2, 1},
        {"end~", "end", -1, 0},              // a "~" at the end marks nothing
        {"~", "", -1, 0},
        {"~\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", 0, 2},  // the whole character is marked
        {"~a~b", "ab", 0, 1},                // the first marker wins, later ones only vanish
        {"No marker", "No marker", -1, 0},
    };
    for (const Case& c : cases) {
        MnemonicText m = stripMnemonic(c.in);
        EXPECT_EQ(m.text, c.text) << c.in;
        EXPECT_EQ(m.index, c.index) << c.in;
        EXPECT_EQ(m.length, c.length) << c.in;
    }
}

TEST_F(Text, MnemonicMarkerTakesNoRoomAndIsAnUnderlineOfItsCharacter) {
    TextOptions mn;
    mn.mnemonic = true;
    EXPECT_EQ(measureText(helv(), "~Open", mn).cx, measureText(helv(), "Open").cx);
    EXPECT_GT(measureText(helv(), "~Open").cx, measureText(helv(), "Open").cx);  // shown when not asked for

    // Drawn with and without the marker, the pictures differ only under the marked character.
    const int oWidth = measureText(helv(), "O").cx;
    // Both pictures get the same size, background and text origin, so a pixel that differs can
    // only come from the marker.
    SurfacePtr plain = newImage(60, 20, 0xFFFFFF), marked = newImage(60, 20, 0xFFFFFF);
    CairoPtr a(cairo_create(plain.get())), b(cairo_create(marked.get()));
    drawText(a.get(), helv(), 2, 12, "Open", 0x000000);
    drawText(b.get(), helv(), 2, 12, "~Open", 0x000000, mn);
    int changed = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if (pixelAt(plain.get(), x, y) != pixelAt(marked.get(), x, y)) {
                ++changed;
                EXPECT_GE(y, 12) << "above the baseline at " << x;
                EXPECT_LT(x, 2 + oWidth + 1) << "beyond the marked character at row " << y;
            }
    // The checks in the loop also pass when nothing differs; this one fails if no underline was
    // drawn. Two pixels of slack allow a line slightly shorter than the character's advance.
    EXPECT_GE(changed, oWidth - 2);
}

TEST_F(Text, DrawnInkStaysWithinTheMeasuredLine) {
    for (const char* name : {"8.Helv", "9.Courier", "12.Tms Rmn", "10.Helv.Bold"}) {
        const Font& f = fonts->font(name);
        // The descenders and the accented capital reach for the bottom and top of the line, where
        // ink would leave the measured box first.
        const std::string text = "Edit Menus... gjpqy \xC3\x89";
        const TextExtent e = measureText(f, text);
        // Twenty pixels of margin on each side keep stray ink inside the picture, where inkOf can
        // find it instead of it being clipped away.
        SurfacePtr s = newImage(e.cx + 40, e.cy + 40, 0xFFFFFF);
        CairoPtr cr(cairo_create(s.get()));
        // drawText takes the baseline as its y, so adding e.baseline puts the top of the line at
        // row 20, the row the checks below count from.
        drawText(cr.get(), f, 20, 20 + e.baseline, text, 0x0000FF);
        const InkBox ink = inkOf(s.get(), 0xFFFFFF);
        ASSERT_FALSE(ink.empty()) << name;
        EXPECT_GE(ink.left, 20 - 1) << name;
        EXPECT_LE(ink.right, 20 + e.cx + 1) << name;
        // Liberation Mono's accented capitals reach one pixel above its own ascent, by design.
        EXPECT_GE(ink.top, f.metrics().fixedPitch ? 19 : 20) << name;
        EXPECT_LE(ink.bottom, 20 + e.cy) << name;
        // Stems are drawn in the colour asked for, not only in blends of it.
        bool solid = false;
        for (int y = ink.top; y < ink.bottom && !solid; ++y)
            for (int x = ink.left; x < ink.right && !solid; ++x) solid = pixelAt(s.get(), x, y) == 0x0000FF;
        EXPECT_TRUE(solid) << name;
    }
}

TEST_F(Text, OtherScriptsFallBackToAFontThatHasThem) {
    // Liberation Sans has no Hebrew; DejaVu Sans has.
    PangoLayout* layout = pango_layout_new(fonts->measuringContext(96));
    // The layout is built by hand because a measured extent does not tell which font each run was
    // given.
    pango_layout_set_font_description(layout, helv().description());
    pango_layout_set_text(layout, "Tasks \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", -1);  // "Tasks שלום"
    std::set<std::string> families;
    int unknown = 0;
    // The line and its runs belong to the layout, so they are only read here and the layout is
    // released after the loop.
    for (GSList* run = pango_layout_get_line_readonly(layout, 0)->runs; run; run = run->next) {
        auto* item = static_cast<PangoGlyphItem*>(run->data);
        PangoFontDescription* d = pango_font_describe(item->item->analysis.font);
        // The family name is owned by the description; the set copies it into a string before the
        // description is freed.
        families.insert(pango_font_description_get_family(d));
        pango_font_description_free(d);
        // Pango sets this flag in the glyph code of a character for which it found no font.
        for (int i = 0; i < item->glyphs->num_glyphs; ++i)
            if (item->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) ++unknown;
    }
    g_object_unref(layout);
    EXPECT_EQ(unknown, 0);
    EXPECT_EQ(families, (std::set<std::string>{"Liberation Sans", "DejaVu Sans"}));

    // A script no pinned font holds still measures and draws (as boxes), without failing.
    EXPECT_GT(measureText(helv(), "\xE6\x97\xA5\xE6\x9C\xAC").cx, 0);
}

TEST_F(Text, IllFormedTextIsShownRepairedWithoutWarnings) {
    // Has to exist before the first call with bad text, since warnings logged earlier would not be
    // counted.
    WarningCounter warnings;
    const TextExtent bad = measureText(helv(), "Caf\xC3 \xFF!");
    // The C3 lacks its continuation byte and FF cannot occur in UTF-8, so each becomes one U+FFFD,
    // written EF BF BD.
    const TextExtent repaired = measureText(helv(), "Caf\xEF\xBF\xBD \xEF\xBF\xBD!");
    EXPECT_EQ(bad.cx, repaired.cx);
    SurfacePtr s = newImage(80, 20, 0xFFFFFF);
    CairoPtr cr(cairo_create(s.get()));
    drawText(cr.get(), helv(), 2, 14, "Caf\xC3 \xFF!", 0);
    TextOptions mn;
    mn.mnemonic = true;
    drawText(cr.get(), helv(), 2, 14, "~\xC3", 0, mn);
    // The literal is split because "b" is a hex digit and would be read as part of the \xFF
    // escape. Offsets 1 and 3 are the places after "a" and after "b".
    EXPECT_GT(caretX(helv(), "a\xFF" "b", 3), caretX(helv(), "a\xFF" "b", 1));
    // The index counts bytes of the text passed in: 3 here, although the repaired form has 1 + 3 +
    // 1 = 5.
    EXPECT_EQ(indexAtX(helv(), "a\xFF" "b", 1000), 3u);
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(Text, LinesBreakAtLineFeedsAndAtTheWrapWidth) {
    const TextExtent one = measureText(helv(), "Line");
    const TextExtent two = measureText(helv(), "Line\nAnother line");
    EXPECT_EQ(two.lines, 2);
    // Exactly twice the height means no extra space is put between lines; the baseline compared
    // next is that of the first line.
    EXPECT_EQ(two.cy, 2 * one.cy);
    EXPECT_EQ(two.baseline, one.baseline);

    const std::string message = "An integrity check has failed at the below location.  Please report this error.";
    TextOptions wrap;
    wrap.wrapWidth = 150;
    const TextExtent wrapped = measureText(helv(), message, wrap);
    EXPECT_GT(wrapped.lines, 2);
    EXPECT_LE(wrapped.cx, 150);
}

TEST_F(Text, FitLineEndsAfterAWholeWordOrACharacter) {
    const std::string title = "Pelorus - Error!";
    // One pixel more than "Pelorus - Er" needs, which is too little for the next "r". By words the
    // fit goes back to 10 bytes, the trailing space included; by characters it stays at 12.
    const int width = measureText(helv(), "Pelorus - Er").cx + 1;
    EXPECT_EQ(fitLine(helv(), title, width, true), std::string("Pelorus - ").size());
    EXPECT_EQ(fitLine(helv(), title, width, false), std::string("Pelorus - Er").size());
    EXPECT_EQ(fitLine(helv(), title, 1000, true), title.size());
    EXPECT_EQ(fitLine(helv(), "ab\ncd", 1000, true), 3u);         // the line feed ends the line
    EXPECT_EQ(fitLine(helv(), "\ncd", 1000, true), 1u);
    EXPECT_EQ(fitLine(helv(), "Word", 0, true), 1u);               // always one character
    EXPECT_EQ(fitLine(helv(), "\xC3\xA9t\xC3\xA9", 0, false), 2u);  // never half of one
    EXPECT_EQ(fitLine(helv(), "", 100, true), 0u);

    // Looping over a text line by line takes all of it and never splits a character.
    const std::string text = "Fen\xC3\xAAtre caf\xC3\xA9 \xE2\x80\x94 tr\xC3\xA8s longue ligne de texte";
    std::size_t at = 0;
    int lines = 0;
    while (at < text.size()) {
        const std::size_t n = fitLine(helv(), std::string_view(text).substr(at), 40, true);
        // A zero length would leave the offset where it is and the loop would never end, so this
        // has to stop the test; the cap of 50 lines bounds it as well.
        ASSERT_GT(n, 0u);
        EXPECT_TRUE(isValidUtf8(text.substr(at, n)));
        at += n;
        ASSERT_LT(++lines, 50);
    }
    EXPECT_EQ(at, text.size());
}

TEST_F(Text, CaretPositionsFollowCharacterBoundaries) {
    const std::string value = "C:\\F\xC3\xAAte\\A.INI";
    std::vector<std::size_t> bounds;
    // Collects each character start and also the end of the text, a valid caret place. The break
    // comes before the step so that no sequence length is asked for past the last byte.
    for (std::size_t i = 0; i <= value.size();) {
        bounds.push_back(i);
        if (i == value.size()) break;
        i += utf8SequenceLength(value, i);
    }
    // Below zero, so that the first caret passes the strict comparison even when it stands at x =
    // 0.
    int last = -1;
    for (std::size_t b : bounds) {
        const int x = caretX(helv(), value, b);
        // Positions have to grow strictly for the way back to work: two boundaries sharing one x
        // could not both be returned by indexAtX.
        EXPECT_GT(x, last) << b;
        last = x;
        EXPECT_EQ(indexAtX(helv(), value, x), b) << "at " << x;
    }
    EXPECT_EQ(caretX(helv(), value, value.size()), measureText(helv(), value).cx);
    // The text's "ê" takes bytes 4 and 5, so 5 lies in its middle and 6 is where "t" begins.
    EXPECT_EQ(caretX(helv(), value, 5), caretX(helv(), value, 6));  // inside "ê": the next boundary
    EXPECT_EQ(caretX(helv(), value, 1000), caretX(helv(), value, value.size()));
    EXPECT_EQ(indexAtX(helv(), value, -5), 0u);
    EXPECT_EQ(indexAtX(helv(), value, 10000), value.size());
}

TEST_F(Text, AlignedInARectangle) {
    SurfacePtr s = newImage(200, 40, 0xFFFFFF);
    CairoPtr cr(cairo_create(s.get()));
    const Rect box{10, 5, 180, 30};
    // Measured with the options used for drawing; with mnemonics off the "~" would count towards
    // the width and shift the centred and right-aligned places.
    const TextExtent e = measureText(helv(), "~Cancel", TextOptions{true, 0});
    struct Case {
        HAlign h;
        VAlign v;
        // The expected top left corner. The box spans x 10 to 190 and y 5 to 35, so right and
        // bottom alignment subtract the extent from 190 and 35; centring halves the spare room in
        // whole pixels, an odd one going to the right or below.
        int x, y;
    } cases[] = {{HAlign::Left, VAlign::Top, 10, 5},
                 {HAlign::Center, VAlign::Center, 10 + (180 - e.cx) / 2, 5 + (30 - e.cy) / 2},
                 {HAlign::Right, VAlign::Bottom, 190 - e.cx, 35 - e.cy}};
    for (const Case& c : cases) {
        const Rect drawn = drawTextInRect(cr.get(), helv(), box, "~Cancel", 0, c.h, c.v, TextOptions{true, 0});
        // The rectangle returned is the one the text takes up, not the box it was aligned in.
        EXPECT_EQ(drawn, (Rect{c.x, c.y, e.cx, e.cy}));
    }
}
