// look_test.cpp: the classic look's elements: inside their rectangles, sharp, scaled, in the right colours.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "draw_fixture.h"
#include "pmdraw/look.h"

using namespace pm::draw;
using drawtest::pixelAt;

namespace {

// Canvases start out filled with this colour, and any pixel of another value counts as painted.
constexpr Rgb kBackground = 0x123456;  // a colour no element uses

// Every role its own colour, so a picture tells which role painted a pixel.
Palette testPalette() {
    Palette p;
    p.light = 0xFFFFFF;
    p.face = 0xC0C0C0;
    p.dark = 0x808080;
    p.frame = 0x000000;
    p.defaultBorder = 0x0000FF;
    p.field = 0xFFFFE0;
    p.mark = 0xFF0000;
    p.disabledMark = 0x00FF00;
    return p;
}

// An image surface with a cairo context on it. The surface has to be declared before the context:
// members are built in declaration order, and the context is created from the surface. They are
// destroyed in reverse, context first.
struct Canvas {
    SurfacePtr surface;
    CairoPtr cr;
    Canvas(int cx, int cy) : surface(newImage(cx, cy, kBackground)), cr(cairo_create(surface.get())) {}
    // pixelAt flushes the surface first, so a test can read right after drawing without a step of
    // its own.
    Rgb at(int x, int y) const { return pixelAt(surface.get(), x, y); }
    int cx() const { return cairo_image_surface_get_width(surface.get()); }
    int cy() const { return cairo_image_surface_get_height(surface.get()); }
    // The rectangle's right and bottom edges are exclusive. It has to lie within the surface,
    // since pixelAt does not check its coordinates.
    std::set<Rgb> colorsIn(const Rect& r) const {
        std::set<Rgb> out;
        for (int y = r.y; y < r.bottom(); ++y)
            for (int x = r.x; x < r.right(); ++x) out.insert(at(x, y));
        return out;
    }
};

using Element = std::function<void(cairo_t*, const Rect&, const Look&, FontLibrary&)>;

// One row of the element table. Whether an element is sharp decides if its colours are compared
// with the palette or only its extent is checked.
struct Named {
    const char* name;
    bool sharp;  // drawn in whole pixels of the palette's colours only, no blends
    Element draw;
};

// Each lambda fixes the arguments in which the elements differ, such as ring counts, states and
// colours, so one loop can draw them all through the same signature. The palette is captured by
// copy because the table outlives the local variable. An element added here is covered by the
// containment test at once; mark it sharp only if it has no text, curves or slanted strokes that
// blend at their edges.
std::vector<Named> elements() {
    const Palette p = testPalette();
    return {
        {"raised bevel", true, [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawBevel(cr, r, l, Bevel::Raised, 2); }},
        {"sunken bevel", true, [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawBevel(cr, r, l, Bevel::Sunken, 1); }},
        {"frame", true, [p](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawFrame(cr, r, p.frame, l.scale, 2); }},
        {"etched line", true,
         [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawEtchedLine(cr, r.x, r.y, r.cx, true, l); }},
        {"push button", true,
         [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawPushButton(cr, r, l, {false, true}); }},
        {"pressed push button", true,
         [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawPushButton(cr, r, l, {true, false}); }},
        {"check box", true,
         [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawCheckBox(cr, r, l, CheckState::Unchecked, false); }},
        {"checked check box", false,
         [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawCheckBox(cr, r, l, CheckState::Checked, false); }},
        {"indeterminate check box", true,
         [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawCheckBox(cr, r, l, CheckState::Indeterminate, false); }},
        {"radio button", false,
         [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawRadioButton(cr, r, l, true, false); }},
        {"check mark", false,
         [p](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawCheckMark(cr, r, l.scale, p.mark); }},
        {"submenu arrow", true,
         [p](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawSubmenuArrow(cr, r, l.scale, p.mark); }},
        {"cascade button", true, [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawCascadeButton(cr, r, l); }},
        {"scroll arrow", true,
         [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawScrollArrow(cr, r, l, Direction::Left, false, false); }},
        {"pressed scroll arrow", true,
         [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawScrollArrow(cr, r, l, Direction::Down, true, true); }},
        {"spin arrows", true,
         [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawSpinArrows(cr, r, l, true, false, false); }},
        {"focus rectangle", true,
         [p](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawFocusRect(cr, r, l.scale, p.frame); }},
        {"sizing border", true,
         [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawSizingBorder(cr, r, l, 4, 0xCCCC00); }},
        {"entry frame", true, [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary&) { drawEntryFrame(cr, r, l); }},
        {"title bar", false,
         [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary& f) {
             // The font grows with the look: a scale of 1.25 asks for 120 dpi. The title is too
             // long for the rectangles used, so the text has to be clipped to stay inside.
             drawTitleBar(cr, r, l.scale, f.font("8.Helv", 96 * l.scale.factor),
                          "A very long title that is much wider than the bar", {0x000080, 0xFFFFFF, 0x808080});
         }},
        {"group box", false,
         [](cairo_t* cr, const Rect& r, const Look& l, FontLibrary& f) {
             drawGroupBox(cr, r, l, f.font("8.Helv", 96 * l.scale.factor), "Group", 0x000000);
         }},
        {"information icon", false,
         [](cairo_t* cr, const Rect& r, const Look&, FontLibrary&) { drawMessageIcon(cr, r, MessageIcon::Information); }},
        {"warning icon", false,
         [](cairo_t* cr, const Rect& r, const Look&, FontLibrary&) { drawMessageIcon(cr, r, MessageIcon::Warning); }},
        {"error icon", false,
         [](cairo_t* cr, const Rect& r, const Look&, FontLibrary&) { drawMessageIcon(cr, r, MessageIcon::Error); }},
        {"query icon", false,
         [](cairo_t* cr, const Rect& r, const Look&, FontLibrary&) { drawMessageIcon(cr, r, MessageIcon::Query); }},
    };
}

// Gives the tests the process-wide pinned fonts. They are shared between tests, and the fixture
// does not own them.
class LookTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies use the pointer
    // without checking it.
    void SetUp() override {
        fonts = drawtest::pinnedFonts();
        ASSERT_TRUE(fonts);
    }
    FontLibrary* fonts = nullptr;
};

}  // namespace

// Each element paints inside its rectangle and nowhere else, at every resolution, and the
// sharp ones use only whole pixels of the palette's colours.
TEST_F(LookTest, ElementsStayInsideTheirRectangleAndSharpOnesUseWholePixels) {
    const Palette p = testPalette();
    // The last colour is not a palette role but the fill that the table passes to the sizing
    // border.
    std::set<Rgb> allowed = {kBackground, p.light, p.face, p.dark, p.frame, p.defaultBorder, p.field, p.mark, p.disabledMark,
                             0xCCCC00};
    // The fractional scales matter most for sharpness: a width or position that was not rounded to
    // whole pixels would show up as a blended colour.
    for (double factor : {1.0, 1.25, 1.5, 2.0}) {
        const Look look{Scale{factor}, p};
        for (const Named& e : elements()) {
            // A wide rectangle, a square and one of 5 x 4 that is smaller than some elements want
            // to be. All leave a margin on the 50 x 40 canvas, for instance 10 columns and 10 rows
            // beyond the first one, so paint that strays has somewhere to show.
            for (const Rect& r : {Rect{7, 9, 33, 21}, Rect{5, 5, 16, 16}, Rect{3, 4, 5, 4}}) {
                SCOPED_TRACE(std::string(e.name) + " at scale " + std::to_string(factor) + " in " + std::to_string(r.cx) +
                             "x" + std::to_string(r.cy));
                // A fresh canvas for each combination, or the paint of one element would be
                // counted for the next.
                Canvas c(50, 40);
                e.draw(c.cr.get(), r, look, *fonts);
                int inside = 0, outside = 0;
                std::set<Rgb> stray;
                for (int y = 0; y < c.cy(); ++y)
                    for (int x = 0; x < c.cx(); ++x) {
                        const Rgb v = c.at(x, y);
                        const bool in = x >= r.x && x < r.right() && y >= r.y && y < r.bottom();
                        if (v == kBackground) continue;
                        (in ? inside : outside)++;
                        // Blends are collected for sharp elements only; antialiased ones may mix
                        // colours but still must not leave the rectangle.
                        if (e.sharp && !allowed.count(v)) stray.insert(v);
                    }
                EXPECT_EQ(outside, 0);
                if (r.cx > 5) {
                    EXPECT_GT(inside, 0);  // in the smallest one a group box has no room for itself
                }
                // The message is evaluated only when the check fails, and the set then has a first
                // element to dereference.
                EXPECT_TRUE(stray.empty()) << stray.size() << " blended colours, e.g. " << std::hex << *stray.begin();
            }
        }
    }
}

TEST_F(LookTest, BevelsAreLitFromTheTopLeftAndScaleWithTheResolution) {
    const Palette p = testPalette();
    for (double factor : {1.0, 2.0, 3.0}) {
        const Look look{Scale{factor}, p};
        // The bevel is asked for 2 platform pixels, which scale to 2, 4 and 6 device pixels. At
        // scale 3 the left edge therefore covers columns 0 to 5, column 6 is background again, and
        // the lower edge begins at row 24.
        const int rings = look.scale.px(2);
        Canvas c(40, 30);
        drawBevel(c.cr.get(), Rect{0, 0, 40, 30}, look, Bevel::Raised, 2);
        EXPECT_EQ(c.at(0, 0), p.light);
        EXPECT_EQ(c.at(rings - 1, 10), p.light);   // left edge, innermost ring
        EXPECT_EQ(c.at(rings, 10), kBackground);   // just inside the bevel
        EXPECT_EQ(c.at(39, 29), p.dark);
        EXPECT_EQ(c.at(39, 0), p.dark);            // the corners on the diagonal belong to the shade
        EXPECT_EQ(c.at(0, 29), p.dark);
        EXPECT_EQ(c.at(20, 30 - rings), p.dark);
        EXPECT_EQ(c.at(20, 30 - rings - 1), kBackground);

        // Sunken swaps the two colours: the shade is at the top and the light at the bottom.
        Canvas s(40, 30);
        drawBevel(s.cr.get(), Rect{0, 0, 40, 30}, look, Bevel::Sunken, 1);
        EXPECT_EQ(s.at(5, 0), p.dark);
        EXPECT_EQ(s.at(5, 29), p.light);
    }
}

TEST_F(LookTest, PushButtonLabelAndDefaultBorder) {
    const Palette p = testPalette();
    for (double factor : {1.0, 2.0}) {
        const Look look{Scale{factor}, p};
        // One platform pixel in device pixels, the unit for all the offsets below.
        const int t = look.scale.px(1);
        const Rect r{2, 2, 60, 24};
        Canvas a(70, 30), b(70, 30), d(70, 30);
        // Each call returns the rectangle left for the label. The two flags are pressed and
        // default, in that order.
        const Rect normal = drawPushButton(a.cr.get(), r, look, {});
        const Rect pressed = drawPushButton(b.cr.get(), r, look, {true, false});
        const Rect def = drawPushButton(d.cr.get(), r, look, {false, true});
        // At scale 2 the unit is 2, so the button {2, 2, 60, 24} leaves {8, 8, 48, 12} for its
        // label.
        EXPECT_EQ(normal, r.inset(3 * t));
        // Pressing moves the label one unit right and down and keeps its size, so a caller has to
        // place the text by the returned rectangle for it to move with the button.
        EXPECT_EQ(pressed, (Rect{normal.x + t, normal.y + t, normal.cx, normal.cy}));
        // The default border takes the outermost unit and pushes the frame and bevel inwards, so
        // the label loses one more unit on each side.
        EXPECT_EQ(def, r.inset(4 * t));
        EXPECT_EQ(a.at(r.x, r.y + 10), p.frame);
        EXPECT_EQ(d.at(r.x, r.y + 10), p.defaultBorder);
        EXPECT_EQ(d.at(r.x + t, r.y + 10), p.frame);
        EXPECT_EQ(a.at(r.x + t, r.y + 10), p.light);   // raised face
        EXPECT_EQ(b.at(r.x + t, r.y + 10), p.dark);    // pushed in
        EXPECT_EQ(a.at(r.x + 30, r.y + 12), p.face);
    }
}

TEST_F(LookTest, CheckBoxAndRadioStatesShowInTheirColours) {
    const Palette p = testPalette();
    const Look look{Scale{1.0}, p};
    // The glyph is 13 device pixels at scale 1 and doubles with the scale. The canvases below are
    // two pixels larger, which leaves a margin of one around the box.
    const int g = checkGlyphSize(look.scale);
    EXPECT_EQ(g, 13);
    EXPECT_EQ(checkGlyphSize(Scale{2.0}), 26);
    const Rect box{1, 1, g, g};
    // Two pixels off each side remove the box's edge and leave a 9 x 9 area with just the field
    // and the mark.
    const Rect inside = box.inset(2);
    auto draw = [&](CheckState s, bool disabled) {
        Canvas c(g + 2, g + 2);
        drawCheckBox(c.cr.get(), box, look, s, disabled);
        return c.colorsIn(inside);
    };
    // Comparing the whole set shows that the inside is one plain colour: the field when enabled,
    // the face when disabled.
    EXPECT_EQ(draw(CheckState::Unchecked, false), (std::set<Rgb>{p.field}));
    EXPECT_EQ(draw(CheckState::Unchecked, true), (std::set<Rgb>{p.face}));
    // A check mark blends at its edges, so only the presence of its pure colour is tested. The
    // indeterminate state is drawn in whole pixels and can be held to exactly two colours.
    EXPECT_TRUE(draw(CheckState::Checked, false).count(p.mark));
    const std::set<Rgb> disabledChecked = draw(CheckState::Checked, true);
    EXPECT_FALSE(disabledChecked.count(p.mark));
    EXPECT_TRUE(disabledChecked.count(p.disabledMark));
    EXPECT_EQ(draw(CheckState::Indeterminate, false), (std::set<Rgb>{p.field, p.mark}));

    auto radio = [&](bool checked, bool disabled) {
        Canvas c(g + 2, g + 2);
        drawRadioButton(c.cr.get(), box, look, checked, disabled);
        // With 13 pixels starting at 1 the centre is 1 + 6 = 7. The dot covers it when the button
        // is checked, otherwise the field shows there.
        return c.at(1 + g / 2, 1 + g / 2);  // the centre
    };
    EXPECT_EQ(radio(false, false), p.field);
    EXPECT_EQ(radio(true, false), p.mark);
    EXPECT_EQ(radio(true, true), p.disabledMark);
    EXPECT_EQ(radio(false, true), p.face);
}

TEST_F(LookTest, ArrowsPointTheirWay) {
    const Palette p = testPalette();
    // Vertical arrows are measured row by row and horizontal ones column by column; tipFirst tells
    // whether the narrow end comes first in that order.
    struct Case {
        Direction d;
        bool vertical, tipFirst;
    } cases[] = {{Direction::Up, true, true}, {Direction::Down, true, false}, {Direction::Left, false, true},
                 {Direction::Right, false, false}};
    for (const Case& k : cases) {
        Canvas c(21, 21);
        drawArrowHead(c.cr.get(), Rect{0, 0, 21, 21}, k.d, 5, Scale{1.0}, p.mark);
        // Widths of the arrow's rows (or columns) from top (or left): 1, 3, 5, 7, 9 towards the base.
        std::vector<int> widths;
        for (int i = 0; i < 21; ++i) {
            int w = 0;
            // Swapping the indices lets i run along the arrow's direction in both cases, so the
            // same widths are expected for all four.
            for (int j = 0; j < 21; ++j) w += (k.vertical ? c.at(j, i) : c.at(i, j)) == p.mark;
            if (w) widths.push_back(w);
        }
        std::vector<int> expected = {1, 3, 5, 7, 9};
        if (!k.tipFirst) std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(widths, expected) << static_cast<int>(k.d);
        // Five rows centred in 21 pixels occupy 8 to 12, with the middle at 10. The tip is at 8
        // when it comes first and at 12 when it comes last.
        EXPECT_EQ(k.vertical ? c.at(10, k.tipFirst ? 8 : 12) : c.at(k.tipFirst ? 8 : 12, 10), p.mark)
            << "tip centred, direction " << static_cast<int>(k.d);
    }
}

TEST_F(LookTest, FocusRectangleIsDotted) {
    for (double factor : {1.0, 2.0}) {
        const Scale s{factor};
        // Dots and gaps are one platform pixel long, so they keep their look when the resolution
        // doubles.
        const int d = s.px(1);
        Canvas c(40, 20);
        drawFocusRect(c.cr.get(), Rect{0, 0, 40, 20}, s, 0x000000);
        // The row starts with a dot at the corner, and odd steps are gaps: at scale 2, columns 0
        // and 4 are painted and column 2 is not.
        for (int x = 0; x + d <= 40; x += d) EXPECT_EQ(c.at(x, 0), (x / d) % 2 ? kBackground : 0x000000) << x;
        EXPECT_EQ(c.at(20, 10), kBackground);
    }
}

TEST_F(LookTest, GroupBoxLeavesAGapForItsTitle) {
    const Palette p = testPalette();
    const Look look{Scale{1.0}, p};
    const Font& f = fonts->font("8.Helv");
    Canvas c(120, 60);
    const Rect r{5, 5, 110, 50};
    const Rect in = drawGroupBox(c.cr.get(), r, look, f, "~Title", 0xFF00FF);
    // The width is taken without the tilde, which is a marker in the label and not a character
    // that needs room in the gap.
    const TextExtent e = measureText(f, "Title");
    const int top = r.y + e.cy / 2;
    EXPECT_EQ(c.at(r.x, top + 5), p.dark);               // left edge
    EXPECT_EQ(c.at(r.x + 3, top), p.dark);               // top edge before the title
    EXPECT_EQ(c.at(r.x + 30 + e.cx, top), p.dark);       // and after it
    // The gap starts 8 pixels from the left edge and is at least as wide as the title. The title
    // is drawn in magenta so that its own pixels cannot pass for the dark edge.
    for (int x = r.x + 8; x < r.x + 8 + e.cx; ++x) EXPECT_NE(c.at(x, top), p.dark) << "gap at " << x;
    // The returned rectangle is the room for the contents: below the title's line and clear of the
    // other three edges.
    EXPECT_GE(in.y, r.y + e.cy);
    EXPECT_GT(in.x, r.x);
    EXPECT_LT(in.right(), r.right());
    EXPECT_LT(in.bottom(), r.bottom());

    Canvas plain(120, 60);
    // Without a title there is no gap, and the top edge moves up to the rectangle's first row
    // instead of running half a text line lower.
    drawGroupBox(plain.cr.get(), r, look, f, "", 0xFF00FF);
    for (int x = r.x; x < r.right() - 1; ++x) EXPECT_EQ(plain.at(x, r.y), p.dark) << x;
}

TEST_F(LookTest, TitleIsCentredWhenItFitsAndStartsAtTheLeftWhenNot) {
    const Font& f = fonts->font("8.Helv");
    const TitleColors colors{0x000080, 0xFFFFFF, 0x808080};
    // Returns the first and last column that differ from the title bar's background. The scan
    // leaves out row 19, because the line along the bottom would otherwise count as ink across the
    // full width.
    auto inkColumns = [&](const char* title) {
        Canvas c(200, 20);
        drawTitleBar(c.cr.get(), Rect{0, 0, 200, 20}, Scale{1.0}, f, title, colors);
        int left = 200, right = -1;
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 200; ++x)
                if (c.at(x, y) != colors.background) left = std::min(left, x), right = std::max(right, x);
        EXPECT_EQ(c.at(100, 19), colors.bottom);
        return std::make_pair(left, right);
    };
    auto [l, r] = inkColumns("Pelorus");
    // The ink is compared and not the text's advance width, so the tolerance has to absorb the
    // blank space beside the outer letters and the rounding.
    EXPECT_NEAR((l + r) / 2.0, 100, 2);
    auto [ll, lr] = inkColumns("A title much too long to fit into the title bar of this small window");
    EXPECT_LE(ll, 5);
    EXPECT_GE(lr, 190);  // runs on to the edge, clipped there
}

TEST_F(LookTest, MessageIconsHaveTheirColours) {
    struct Case {
        MessageIcon icon;
        // The colour that fills most of the icon's shape. Blended edge pixels do not match it
        // exactly and so are not counted.
        Rgb main;
    } cases[] = {{MessageIcon::Information, 0x1F4FB8}, {MessageIcon::Query, 0x1F4FB8}, {MessageIcon::Warning, 0xF5C400},
                 {MessageIcon::Error, 0xD01010}};
    std::map<int, std::set<Rgb>> seen;
    for (const Case& k : cases) {
        Canvas c(32, 32);
        drawMessageIcon(c.cr.get(), Rect{0, 0, 32, 32}, k.icon);
        int count = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) count += c.at(x, y) == k.main;
        // 200 of the 1024 pixels is a loose lower limit that leaves room for the sign and the
        // corners outside the shape.
        EXPECT_GT(count, 200) << static_cast<int>(k.icon);
        EXPECT_EQ(c.at(0, 0), kBackground);  // a shape, not a filled square
    }
    // Information and query share a disc but not their sign.
    Canvas i(32, 32), q(32, 32);
    // Both have the same main colour, so the count above cannot tell them apart; comparing the
    // whole pictures does.
    drawMessageIcon(i.cr.get(), Rect{0, 0, 32, 32}, MessageIcon::Information);
    drawMessageIcon(q.cr.get(), Rect{0, 0, 32, 32}, MessageIcon::Query);
    EXPECT_FALSE(compareImages(i.surface.get(), q.surface.get(), Tolerance{0, 0.01}).match);
}

// The platform counts rows from the bottom, so the new top is the window's height less the
// rectangle's upper edge: 100 - 30 = 70. The size follows from the differences, 50 - 10 by 30 -
// 20.
TEST(Geometry, PlatformRectanglesTurnTopLeft) {
    // A window 100 high: the platform's rectangle 10..50 wide, 20..30 from the bottom.
    EXPECT_EQ(fromRECTL(RECTL{10, 20, 50, 30}, 100), (Rect{10, 70, 40, 10}));
    // A rectangle that fills its window keeps its numbers, as 480 - 480 is 0.
    EXPECT_EQ(fromRECTL(RECTL{0, 0, 640, 480}, 480), (Rect{0, 0, 640, 480}));
    EXPECT_EQ(Scale::fromDpi(192).px(1), 2);
    EXPECT_EQ(Scale::fromDpi(96).px(1), 1);
    EXPECT_EQ(Scale::fromDpi(72).px(1), 1);  // a line never vanishes
    // 144 dpi is a scale of 1.5, and 3 * 1.5 = 4.5 rounds up to 5.
    EXPECT_EQ(Scale::fromDpi(144).px(3), 5);
    // A resolution of zero counts as scale 1 and does not shrink everything to nothing.
    EXPECT_EQ(Scale::fromDpi(0).px(4), 4);
    // Taking 3 off both sides of 5 would leave -1; the size stops at zero while the origin still
    // moves by the full 3.
    EXPECT_EQ((Rect{0, 0, 5, 5}.inset(3)), (Rect{3, 3, 0, 0}));
}
