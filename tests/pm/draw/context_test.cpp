// context_test.cpp: the cairo drawing context: window coordinates to surface pixels, clipping,
// text in the library's fonts, the look's elements, and the measures hosts answer with.
#include <gtest/gtest.h>

#include <set>

#include "draw_fixture.h"
#include "pmdraw/context.h"
#include "pmdraw/text.h"

using namespace pm::draw;
using drawtest::pixelAt;

namespace {

constexpr Rgb kBackground = 0x123456;

// A top-level window of 100 x 60 pixels with a child 40 x 20 at (10, 5) from its lower left.
pm::PaintTarget childTarget(double dpi = 96) {
    pm::PaintTarget t;
    t.hwnd = 0x20;
    t.topLevel = 0x10;
    t.origin = POINTL{10, 5};
    t.cx = 40;
    t.cy = 20;
    t.clip = RECTL{0, 0, 40, 20};
    t.topCx = 100;
    t.topCy = 60;
    t.dpi = dpi;
    return t;
}

// The bounding box of the pixels that are not the background.
Rect inkOf(cairo_surface_t* s) {
    const int cx = cairo_image_surface_get_width(s), cy = cairo_image_surface_get_height(s);
    int x0 = cx, y0 = cy, x1 = -1, y1 = -1;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            if (pixelAt(s, x, y) != kBackground) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    return x1 < 0 ? Rect{} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

TEST(CairoContext, WindowCoordinatesLandOnTheTopLevelsSurface) {
    SurfacePtr s = newImage(100, 60, kBackground);
    {
        auto ctx = makeCairoDrawContext(s.get(), childTarget(), *drawtest::pinnedFonts());
        ctx->fillRect(RECTL{0, 0, 40, 20}, 0xFF0000);
        // The window's lower-left pixel: column 10, row 60 - 5 - 1 of the surface.
        ctx->fillRect(RECTL{0, 0, 1, 1}, 0x00FF00);
        ctx->line(POINTL{0, 19}, POINTL{39, 19}, 0x0000FF);  // the top row, both ends included
    }
    EXPECT_EQ(inkOf(s.get()), (Rect{10, 35, 40, 20}));
    EXPECT_EQ(pixelAt(s.get(), 10, 54), 0x00FF00u);
    EXPECT_EQ(pixelAt(s.get(), 10, 35), 0x0000FFu);
    EXPECT_EQ(pixelAt(s.get(), 49, 35), 0x0000FFu);
    EXPECT_EQ(pixelAt(s.get(), 30, 45), 0xFF0000u);
}

TEST(CairoContext, ClipsToTheTargetAndToTheExtraClip) {
    SurfacePtr s = newImage(100, 60, kBackground);
    pm::PaintTarget t = childTarget();
    t.clip = RECTL{0, 0, 20, 20};  // the left half only (an update rectangle)
    {
        auto ctx = makeCairoDrawContext(s.get(), t, *drawtest::pinnedFonts());
        ctx->fillRect(RECTL{-50, -50, 200, 200}, 0xFF0000);
    }
    EXPECT_EQ(inkOf(s.get()), (Rect{10, 35, 20, 20}));

    SurfacePtr s2 = newImage(100, 60, kBackground);
    {
        auto ctx = makeCairoDrawContext(s2.get(), childTarget(), *drawtest::pinnedFonts());
        RECTL inner{5, 5, 15, 10};
        ctx->setClip(&inner);
        ctx->fillRect(RECTL{0, 0, 40, 20}, 0xFF0000);
        ctx->setClip(nullptr);
        ctx->fillRect(RECTL{39, 0, 40, 1}, 0x00FF00);
    }
    EXPECT_EQ(pixelAt(s2.get(), 15, 45), 0xFF0000u);   // window (5, 9)
    EXPECT_EQ(pixelAt(s2.get(), 14, 45), kBackground);  // window (4, 9): outside the extra clip
    EXPECT_EQ(pixelAt(s2.get(), 49, 54), 0x00FF00u);   // lifted again

    SurfacePtr s3 = newImage(100, 60, kBackground);
    pm::PaintTarget hidden = childTarget();
    hidden.clip = RECTL{0, 0, 0, 0};
    {
        auto ctx = makeCairoDrawContext(s3.get(), hidden, *drawtest::pinnedFonts());
        ctx->fillRect(RECTL{0, 0, 40, 20}, 0xFF0000);
        ctx->text(POINTL{2, 5}, "8.Helv", "Hidden", 0x000000);
        ctx->element(pm::LookElement::PushButton, RECTL{0, 0, 40, 20}, {}, {});
    }
    EXPECT_TRUE(inkOf(s3.get()).empty());
}

TEST(CairoContext, TextSitsOnItsBaselineAndMeasuresAsTheHostSays) {
    FontLibrary& fonts = *drawtest::pinnedFonts();
    SurfacePtr s = newImage(100, 60, kBackground);
    pm::FontMetricsEntry m;
    ASSERT_TRUE(fontMetricsOf(fonts, "8.Helv", 96, m));
    EXPECT_EQ(m.familyName, "Liberation Sans");
    {
        auto ctx = makeCairoDrawContext(s.get(), childTarget(), fonts);
        ctx->text(POINTL{2, 6}, "8.Helv", "Hxg", 0x000000);
    }
    Rect ink = inkOf(s.get());
    ASSERT_FALSE(ink.empty());
    const int baselineRow = 60 - 5 - 6;  // surface row of window row 6
    EXPECT_GE(ink.x, 12);
    EXPECT_LE(ink.right(), 12 + widthOf(fonts, "8.Helv", 96, "Hxg") + 1);
    EXPECT_GE(ink.y, baselineRow - m.maxAscender);  // H reaches up from the baseline
    EXPECT_GT(ink.bottom(), baselineRow + 1);       // g goes below it
    EXPECT_LE(ink.bottom(), baselineRow + m.maxDescender + 1);

    // An unparsable name measures in the default font, and reports no metrics of its own.
    EXPECT_FALSE(fontMetricsOf(fonts, "Helv", 96, m));
    EXPECT_EQ(widthOf(fonts, "no font", 96, "Hxg"), widthOf(fonts, "8.Helv", 96, "Hxg"));
    // At twice the resolution the font is twice as big.
    pm::FontMetricsEntry big;
    ASSERT_TRUE(fontMetricsOf(fonts, "8.Helv", 192, big));
    EXPECT_NEAR(big.maxAscender, 2 * m.maxAscender, 1);
}

TEST(CairoContext, ElementsStayInsideTheirRectangleAndScale) {
    FontLibrary& fonts = *drawtest::pinnedFonts();
    using E = pm::LookElement;
    for (E kind : {E::RaisedBevel, E::SunkenBevel, E::Outline, E::EtchedLine, E::EtchedFrame, E::PushButton, E::CheckBox,
                   E::RadioButton, E::CheckMark, E::SubmenuArrow, E::CascadeButton, E::ScrollArrow, E::SpinArrows,
                   E::FocusRect, E::SizingBorder, E::EntryFrame, E::MessageIcon}) {
        SurfacePtr s = newImage(100, 60, kBackground);
        {
            auto ctx = makeCairoDrawContext(s.get(), childTarget(), fonts);
            pm::LookState state;
            state.check = 1;
            state.width = 2;
            state.fill = 0xCCCC00;
            ctx->element(kind, RECTL{4, 2, 20, 18}, state, pm::LookColors{});
        }
        Rect ink = inkOf(s.get());
        EXPECT_FALSE(ink.empty()) << static_cast<int>(kind);
        // Window (4, 2)-(20, 18) is surface columns 14..29, rows 37..52.
        EXPECT_GE(ink.x, 14) << static_cast<int>(kind);
        EXPECT_LE(ink.right(), 30) << static_cast<int>(kind);
        EXPECT_GE(ink.y, 37) << static_cast<int>(kind);
        EXPECT_LE(ink.bottom(), 53) << static_cast<int>(kind);
    }
    // An outline one platform pixel wide is two device pixels at 192 dpi.
    SurfacePtr s = newImage(100, 60, kBackground);
    {
        auto ctx = makeCairoDrawContext(s.get(), childTarget(192), fonts);
        pm::LookColors colors;
        colors.frame = 0xFF0000;
        ctx->element(E::Outline, RECTL{0, 0, 40, 20}, pm::LookState{}, colors);
    }
    EXPECT_EQ(pixelAt(s.get(), 11, 45), 0xFF0000u);
    EXPECT_EQ(pixelAt(s.get(), 12, 45), kBackground);
}
