// pictures_test.cpp: the headless host's pictures: a window as painted with its children and
// without what lies over it, the whole desktop in z-order over its colour and its background
// bitmap (centred, scaled, tiled), other programs' windows as plain frames.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "testing/testing.h"

namespace {

namespace fs = std::filesystem;

// Reads one pixel as 0xRRGGBB, with x and y counted from the top left as cairo stores its rows,
// not from the bottom left as window positions are. The surface must have 4-byte pixels. The flush
// completes pending drawing before the memory is read directly, and the mask drops the top byte,
// which holds no colour.
uint32_t PixelAt(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4) & 0xFFFFFF;
}

// Fills its whole window with the colour in its window word.
MRESULT fillingProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(h, NULLHANDLE, nullptr);
        WinQueryWindowRect(h, &r);
        // Switches the presentation space to RGB colours. Without it the value from the window
        // word would be taken as a colour index.
        GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
        WinFillRect(hps, &r, static_cast<LONG>(WinQueryWindowULong(h, 0)));
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
}

// A Windows-header bitmap of 2 x 2 pixels, 24 bits: red, green over blue, white.
void writeBitmap(const fs::path& p) {
    std::vector<unsigned char> v(14 + 40 + 2 * 8, 0);
    auto put32 = [&](size_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i) v[at + i] = (x >> (8 * i)) & 0xFF;
    };
    v[0] = 'B', v[1] = 'M';
    // The pixels start after both headers: 14 + 40 = 54.
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    v[26] = 1;
    v[28] = 24;
    // A positive height stores the bottom row first, and each pixel is blue, green, red: {255, 0,
    // 0} is blue.
    const unsigned char bottom[6] = {255, 0, 0, 255, 255, 255}, top[6] = {0, 0, 255, 0, 255, 0};
    std::copy(bottom, bottom + 6, v.begin() + 54);
    std::copy(top, top + 6, v.begin() + 62);
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(v.data()), static_cast<long>(v.size()));
}

// Gives each test a temporary drive C: and a 200 x 100 screen. The pixel positions expected below
// depend on that size.
class HeadlessPictures : public pm::testing::LayerTest {
protected:
    pm::testing::Session session;
    fs::path dir;

    void SetUp() override {
        char t[] = "/tmp/pelorus_pictures_XXXXXX";
        dir = ::mkdtemp(t);
        pm::world().drives['C'] = dir.string();
        pm::world().cxScreen = 200;
        pm::world().cyScreen = 100;
        // The 4 extra bytes hold the colour that fillingProc reads at offset 0.
        WinRegisterClass(session.hab, "Fill", fillingProc, 0, 4);
    }
    void TearDown() override { fs::remove_all(dir); }

    // x and y count from the parent's bottom left. The colour is stored before the window is
    // shown, so its first painting already has it, and HWND_TOP puts each new window over its
    // earlier siblings.
    HWND fill(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG rgb) {
        HWND h = WinCreateWindow(parent, "Fill", "", 0, x, y, cx, cy, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
        WinSetWindowULong(h, 0, rgb);
        WinShowWindow(h, TRUE);
        return h;
    }
};

// On the screen back covers x 10 to 109 and y 10 to 69 from the bottom, front x 80 to 139 and y 40
// to 79, so they overlap around (100, 50).
TEST_F(HeadlessPictures, AWindowWithItsChildrenAndTheDesktopInZOrder) {
    HWND back = fill(HWND_DESKTOP, 10, 10, 100, 60, 0xFF0000);
    HWND child = fill(back, 10, 10, 20, 20, 0x00FF00);
    HWND front = fill(HWND_DESKTOP, 80, 40, 60, 40, 0x0000FF);
    pm::testing::pumpUntilEmpty();

    pm::Picture b = pm::headlessHost().windowPicture(back);
    ASSERT_TRUE(b);
    EXPECT_EQ(cairo_image_surface_get_width(b.get()), 100);
    EXPECT_EQ(PixelAt(b.get(), 15, 45), 0x00FF00u) << "the child, 10 up from the bottom";
    // This pixel is at x 100, y 64 on the screen, where front covers back.
    EXPECT_EQ(PixelAt(b.get(), 90, 5), 0xFF0000u) << "the window over it is no part of its picture";
    pm::Picture c = pm::headlessHost().windowPicture(child);
    ASSERT_TRUE(c);
    EXPECT_EQ(cairo_image_surface_get_width(c.get()), 20);
    EXPECT_EQ(PixelAt(c.get(), 10, 10), 0x00FF00u);

    pm::Picture desk = pm::headlessHost().desktopPicture();
    ASSERT_TRUE(desk);
    const uint32_t background = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0) & 0xFFFFFF;
    EXPECT_EQ(PixelAt(desk.get(), 5, 5), background);
    // Row 80 is y 19 from the bottom, one row below the child, which starts at 20, so back's own
    // colour shows.
    EXPECT_EQ(PixelAt(desk.get(), 20, 100 - 20), 0xFF0000u);
    EXPECT_EQ(PixelAt(desk.get(), 100, 100 - 50), 0x0000FFu) << "the front window over the back one";
    // With SWP_ZORDER alone the zero position and size are ignored.
    WinSetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    pm::testing::pumpUntilEmpty();
    desk = pm::headlessHost().desktopPicture();
    EXPECT_EQ(PixelAt(desk.get(), 100, 100 - 50), 0xFF0000u) << "and behind it once restacked";

    WinShowWindow(front, FALSE);
    std::string error;
    EXPECT_FALSE(pm::headlessHost().windowPicture(front, &error));
    EXPECT_NE(error.find("not shown"), std::string::npos) << error;
}

TEST_F(HeadlessPictures, TheDesktopShowsItsBackgroundBitmap) {
    writeBitmap(dir / "BACK.BMP");
    struct Case {
        ULONG fl;
        LONG tiles;
        int x, y;  // a pixel of the screen, from its top left
        uint32_t rgb;
    };
    const uint32_t colour = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0) & 0xFFFFFF;
    // Scaled, each bitmap pixel covers 100 x 50. Tiled 2 x 2, a tile is 100 x 50 and each of its
    // pixels 50 x 25, so x 60 and 160 fall on the same column. Centred, the bitmap starts at (200
    // - 2) / 2 = 99 and (100 - 2) / 2 = 49.
    const Case cases[] = {
        {SDT_SCALE, 0, 10, 10, 0xFF0000},   // scaled: the top-left quarter is the top-left pixel
        {SDT_SCALE, 0, 190, 90, 0xFFFFFF},  // the bottom-right quarter the bottom-right one
        {SDT_TILE, 2, 60, 10, 0x00FF00},    // tiled 2 x 2: the first tile's top-right quarter
        {SDT_TILE, 2, 160, 10, 0x00FF00},   // and the second tile's
        {SDT_CENTER, 0, 99, 49, 0xFF0000},  // centred at its own size
        {SDT_CENTER, 0, 10, 10, colour},    // the colour around it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fl) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        DESKTOP d{};
        d.cbSize = sizeof d;
        d.fl = SDT_LOADFILE | c.fl;
        d.lTileCount = c.tiles;
        std::strcpy(d.szFile, "C:\\BACK.BMP");
        WinSetDesktopBkgnd(HWND_DESKTOP, &d);
        pm::Picture desk = pm::headlessHost().desktopPicture();
        ASSERT_TRUE(desk);
        EXPECT_EQ(PixelAt(desk.get(), c.x, c.y), c.rgb);
    }
}

TEST_F(HeadlessPictures, AnotherProgramsWindowIsAFrameWithItsTitle) {
    pm::AppWindow app;
    app.title = "Editor";
    app.x = 20, app.y = 10, app.cx = 120, app.cy = 80;
    HWND h = pm::headlessHost().openApp(app);
    pm::Picture p = pm::headlessHost().windowPicture(h);
    ASSERT_TRUE(p);
    EXPECT_EQ(cairo_image_surface_get_width(p.get()), 120);
    const uint32_t window = WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0) & 0xFFFFFF;
    EXPECT_EQ(PixelAt(p.get(), 60, 60), window) << "its client";
    bool title = false;  // the title bar: the active or inactive title colour under the border
    // Either colour passes, so the test does not depend on whether the window is active.
    for (LONG clr : {SYSCLR_ACTIVETITLE, SYSCLR_INACTIVETITLE})
        title = title || PixelAt(p.get(), 10, 8) == (WinQuerySysColor(HWND_DESKTOP, clr, 0) & 0xFFFFFF);
    EXPECT_TRUE(title);
    pm::Picture desk = pm::headlessHost().desktopPicture();
    // The same point as in the window's own picture: row 60 of 80 is 20 up from its bottom edge,
    // which is itself 10 up the screen.
    EXPECT_EQ(PixelAt(desk.get(), 20 + 60, 100 - 10 - 20), window);
}

}  // namespace
