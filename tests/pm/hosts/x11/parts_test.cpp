// parts_test.cpp: the X11 host's parts that need no display: the one coordinate conversion,
// struts, the resolution, and the keyboard's translation tables.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "hosts/x11/coords.h"
#include "hosts/x11/display.h"
#include "hosts/x11/keyboard.h"
#include "hosts/x11/toplevels.h"
#include "pm/pmwin.h"

namespace pm::x11 {
namespace {

TEST(Coordinates, PlatformAndXMeetInOnePlace) {
    const Flip screen(768);
    struct Case {
        PlatformRect platform;
        XRect x;
    } cases[] = {
        {{0, 748, 1024, 20}, {0, 0, 1024, 20}},     // a bar along the top
        {{0, -1, 1024, 20}, {0, 749, 1024, 20}},    // a bar just below the bottom edge
        {{399, 320, 225, 127}, {399, 321, 225, 127}},
        {{0, 0, 1, 1}, {0, 767, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screen.toX(c.platform), c.x) << c.platform.x << "," << c.platform.y;
        EXPECT_EQ(screen.fromX(c.x), c.platform) << c.x.x << "," << c.x.y;
    }
    // Pixel rows: X's top row is the platform's row height - 1.
    EXPECT_EQ(screen.pointFromX(5, 0).y, 767);
    EXPECT_EQ(screen.pointFromX(5, 767).y, 0);
    EXPECT_EQ(screen.pointFromX(5, 767).x, 5);
    // A window's exposed rectangle, in its own platform coordinates, and back.
    const Flip window(20);
    RECTL r = window.rectFromX(XRect{10, 0, 30, 5});
    EXPECT_EQ(r.xLeft, 10);
    EXPECT_EQ(r.xRight, 40);
    EXPECT_EQ(r.yBottom, 15);
    EXPECT_EQ(r.yTop, 20);
    EXPECT_EQ(window.rectToX(r), (XRect{10, 0, 30, 5}));
}

TEST(Struts, TheBarReservesTheRowsOfItsEdgeItCovers) {
    struct Case {
        const char* what;
        XRect place;
        bool atTop;
        Strut expected;
    } cases[] = {
        {"top, 24 high", {0, 0, 1024, 24}, true, {0, 0, 24, 0, 0, 0, 0, 0, 0, 1023, 0, 0}},
        {"bottom, its last row below the screen", {0, 749, 1024, 20}, false, {0, 0, 0, 19, 0, 0, 0, 0, 0, 0, 0, 1023}},
        {"top, half above the screen", {0, -10, 800, 20}, true, {0, 0, 10, 0, 0, 0, 0, 0, 0, 799, 0, 0}},
        {"top, wholly above the screen", {0, -30, 800, 20}, true, {}},
        {"bottom, wholly below", {0, 768, 800, 20}, false, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(strutOf(c.place, c.atTop, 768), c.expected) << c.what;
}

TEST(Resolution, XftDpiFirstThenTheScreensSize) {
    EXPECT_EQ(xftDpiOf("Xft.dpi:\t144\n"), 144.0);
    EXPECT_EQ(xftDpiOf("Xft.antialias:\t1\nXft.dpi: 120\nXft.hinting:\t1\n"), 120.0);
    EXPECT_EQ(xftDpiOf("Xft.dpi:\t96"), 96.0);  // the last line without its newline
    EXPECT_FALSE(xftDpiOf("Xft.antialias:\t1\n"));
    EXPECT_FALSE(xftDpiOf("Xft.dpi:\tlots\n"));
    EXPECT_FALSE(xftDpiOf("Xft.dpi:\t0\n"));
    EXPECT_FALSE(xftDpiOf("NotXft.dpi:\t144\n"));  // another entry ending in the same name
    EXPECT_EQ(dpiFromSize(1024, 271), 96.0);        // 95.97 dots per inch
    EXPECT_EQ(dpiFromSize(3840, 508), 192.0);
    EXPECT_EQ(dpiFromSize(1024, 0), 96.0);          // no size given
    EXPECT_EQ(dpiFromSize(1024, 10), 96.0);         // nonsense
}

TEST(Keys, KeysymsAndKeyCodesBecomeThePlatformsKeys) {
    struct Case {
        xkb_keysym_t sym;
        USHORT vk;
        USHORT ch;
    } cases[] = {
        {XKB_KEY_a, 0, 'a'},
        {XKB_KEY_A, 0, 'A'},
        {XKB_KEY_1, 0, '1'},
        {XKB_KEY_Return, VK_NEWLINE, '\r'},
        {XKB_KEY_KP_Enter, VK_ENTER, '\r'},
        {XKB_KEY_Escape, VK_ESC, 0x1b},
        {XKB_KEY_Tab, VK_TAB, '\t'},
        {XKB_KEY_ISO_Left_Tab, VK_BACKTAB, 0},
        {XKB_KEY_BackSpace, VK_BACKSPACE, 8},
        {XKB_KEY_space, VK_SPACE, ' '},
        {XKB_KEY_Delete, VK_DELETE, 0},
        {XKB_KEY_Home, VK_HOME, 0},
        {XKB_KEY_KP_Left, VK_LEFT, 0},
        {XKB_KEY_Page_Down, VK_PAGEDOWN, 0},
        {XKB_KEY_F1, VK_F1, 0},
        {XKB_KEY_F12, VK_F1 + 11, 0},
        {XKB_KEY_Shift_L, VK_SHIFT, 0},
        {XKB_KEY_Control_R, VK_CTRL, 0},
        {XKB_KEY_Alt_L, VK_ALT, 0},
        {XKB_KEY_ISO_Level3_Shift, VK_ALTGRAF, 0},
        {XKB_KEY_Caps_Lock, VK_CAPSLOCK, 0},
        {XKB_KEY_udiaeresis, 0, 0x00FC},
        {XKB_KEY_EuroSign, 0, 0x20AC},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(virtualKeyOf(c.sym), c.vk) << std::hex << c.sym;
        EXPECT_EQ(characterOf(c.sym), c.ch) << std::hex << c.sym;
    }
    // X key codes are evdev codes + 8: the PC's scan codes for the main block, the platform's
    // own for the keys of the extended block.
    EXPECT_EQ(scanCodeOf(9), 0x01);    // Escape
    EXPECT_EQ(scanCodeOf(38), 0x1e);   // A
    EXPECT_EQ(scanCodeOf(36), 0x1c);   // Enter
    EXPECT_EQ(scanCodeOf(96), 0x58);   // F12
    EXPECT_EQ(scanCodeOf(104), 0x5a);  // keypad Enter
    EXPECT_EQ(scanCodeOf(110), 0x60);  // Home
    EXPECT_EQ(scanCodeOf(119), 0x69);  // Delete
    EXPECT_EQ(scanCodeOf(0), 0);
    EXPECT_EQ(scanCodeOf(255), 0);
    EXPECT_EQ(modifiersOf(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL), KC_SHIFT | KC_CTRL);
    EXPECT_EQ(modifiersOf(XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2), KC_ALT);
}

// The layer's texts are UTF-8 and its WM_CHARs carry them byte by byte, as the test port types.
TEST(Keys, ACharacterBeyondAsciiReachesTheLayerAsItsUtf8Bytes) {
    struct Step {
        bool down;
        UCHAR scan;
        USHORT ch;
    };
    struct Case {
        const char* what;
        USHORT ch;
        bool down;
        std::vector<Step> steps;
    } cases[] = {
        {"a letter", 'a', true, {{true, 0x1e, 'a'}}},
        {"u with diaeresis", 0x00FC, true, {{true, 0x1e, 0xC3}, {true, 0, 0xBC}, {false, 0, 0xBC}}},
        {"the euro sign", 0x20AC, true, {{true, 0x1e, 0xE2}, {true, 0, 0x82}, {false, 0, 0x82}, {true, 0, 0xAC}, {false, 0, 0xAC}}},
        {"its release", 0x00FC, false, {{false, 0x1e, 0xC3}}},
    };
    for (const Case& c : cases) {
        input::KeyEvent key;
        key.down = c.down;
        key.scan = 0x1e;
        key.ch = c.ch;
        key.flags = KC_CHAR | KC_SCANCODE | KC_SHIFT;
        const std::vector<input::KeyEvent> got = layerKeys(key);
        ASSERT_EQ(got.size(), c.steps.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].down, c.steps[i].down) << c.what << " " << i;
            EXPECT_EQ(got[i].scan, c.steps[i].scan) << c.what << " " << i;
            EXPECT_EQ(got[i].ch, c.steps[i].ch) << c.what << " " << i;
            EXPECT_EQ(got[i].vk, 0) << c.what << " " << i;
            EXPECT_TRUE(got[i].flags & KC_SHIFT) << c.what << " " << i;
            EXPECT_EQ((got[i].flags & KC_SCANCODE) != 0, c.steps[i].scan != 0) << c.what << " " << i;
        }
    }
}

}  // namespace
}  // namespace pm::x11
