// placement_test.cpp: the bar's height from its menu font, its place and visibility, what
// the hook library is told, and the selector's visibility and place.
#include <cstring>

#include "menus/settings.h"
#include "shell/placement.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Measures, places and shows the bar and the selector through the placement functions, then reads
// the windows back. The usual path is Start, a change to the shared settings or font metrics, one
// placement call, and a comparison of PosOf, visibility or the hook's call log. A changed global
// moves no window by itself, so the call has to follow the change. Vertical positions count up
// from the bottom of the screen.
SWP PosOf(HWND hwnd) {
    SWP swp;
    std::memset(&swp, 0, sizeof swp);
    WinQueryWindowPos(hwnd, &swp);
    return swp;
}

using PlacementTest = ShellTest;

// In these rows the height is the largest of cyMenu + 2, maxAscender + 7 and lowerCaseAscent +
// lowerCaseDescent + 2. The first row gives 20, 19 and 14, so 20 wins.
struct FontCase {
    const char* name;
    LONG maxAscender, lowerCaseAscent, lowerCaseDescent, cyMenu;
    LONG height;
};

TEST_F(PlacementTest, BarHeightIsTheLargestOfTheThreeMeasures) {
    const FontCase cases[] = {
        {"menu height wins", 12, 9, 3, 18, 20},
        {"ascender wins", 20, 9, 3, 10, 27},
        {"lower case wins", 5, 14, 3, 10, 19},
    };
    ASSERT_TRUE(Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pm::FontMetricsEntry& f = pm::headlessHost().fonts[pm::world().defaultFont];
        f.maxAscender = c.maxAscender;
        f.lowerCaseAscent = c.lowerCaseAscent;
        f.lowerCaseDescent = c.lowerCaseDescent;
        pm::world().sysValues[SV_CYMENU] = c.cyMenu;
        // Start has already made hook calls; without the clear, the size check below would count
        // them too.
        pelorushook::clearCallLog();
        MeasureBar();
        EXPECT_EQ(barHeight, c.height);
        SWP bar = PosOf(hwndBarFrame);
        EXPECT_EQ(bar.cy, c.height);
        EXPECT_EQ(bar.y, 768 - c.height);
        const auto& log = pelorushook::callLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].name, "HookSetBar");
        EXPECT_EQ(log[0].args, (std::vector<LONG>{1, c.height, 1, 1, WM_CHORD, 1}));
    }
}

TEST_F(PlacementTest, FontMetricsAtStartUpGiveTheBarItsHeight) {
    pm::FontMetricsEntry& f = pm::headlessHost().fonts[pm::world().defaultFont];
    f.maxAscender = 12;
    f.lowerCaseAscent = 9;
    f.lowerCaseDescent = 3;
    pm::world().sysValues[SV_CYMENU] = 18;
    ASSERT_TRUE(Start());
    EXPECT_EQ(barHeight, 20);
}

TEST_F(PlacementTest, BarAtTheBottomHangsOnePixelBelowTheScreen) {
    ASSERT_TRUE(Start());
    // PlaceBar takes this height without measuring the font again, so docking at the top gives y =
    // 768 - 20 = 748.
    barHeight = 20;
    barSettings.barAtTop = 0;
    PlaceBar();
    SWP bar = PosOf(hwndBarFrame);
    EXPECT_EQ(bar.x, 0);
    EXPECT_EQ(bar.y, -1);
    EXPECT_EQ(bar.cx, 1024);
    EXPECT_EQ(bar.cy, 20);
    EXPECT_TRUE(WinIsWindowVisible(hwndBarFrame));
    barSettings.barAtTop = 1;
    PlaceBar();
    EXPECT_EQ(PosOf(hwndBarFrame).y, 748);
}

TEST_F(PlacementTest, HiddenBarIsNeverFloated) {
    ASSERT_TRUE(Start());
    barSettings.hidePrimaryMenu = 1;
    barSettings.floatOnTop = 1;
    pelorushook::clearCallLog();
    SetBarHookFromSettings();
    EXPECT_FALSE(WinIsWindowVisible(hwndBarFrame));
    ASSERT_EQ(pelorushook::callLog().size(), 1u);
    // Argument 2 is the floating flag: it must go out as 0 while the bar is hidden, although
    // floatOnTop is 1.
    EXPECT_EQ(pelorushook::callLog()[0].args[2], 0);
    barSettings.hidePrimaryMenu = 0;
    SetBarHook(0, 22, 1, 0, WM_BUTTON3CLICK, 0);
    EXPECT_TRUE(WinIsWindowVisible(hwndBarFrame));
    EXPECT_EQ(pelorushook::callLog().back().args, (std::vector<LONG>{0, 22, 1, 0, WM_BUTTON3CLICK, 0}));
}

TEST_F(PlacementTest, SelectorShowsOnlyWithWorkAreasAndSelectorOn) {
    ASSERT_TRUE(Start());
    struct Case {
        BYTE enabled, show;
        bool visible;
    };
    const Case cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}, {0, 0, false}};
    for (const auto& c : cases) {
        barSettings.workAreasEnabled = c.enabled;
        barSettings.showSelector = c.show;
        UpdateSelectorVisibility();
        // The flags are cast to int because a BYTE would print as a character.
        EXPECT_EQ(WinIsWindowVisible(hwndSelector) != 0, c.visible) << int(c.enabled) << int(c.show);
    }
}

TEST_F(PlacementTest, StoredSelectorPlaceIsAppliedAfterReading) {
    // WORKAREA: enabled, x, y, cx, cy, launch pad, show, arrangement, on top, edge switch.
    WriteFile("C:\\PELORUS\\PELORUS2.INI", MinimalConfig() + "WORKAREA=1,40,50,90,60,1,1,1,1,1\r\n");
    ASSERT_TRUE(Start());
    SWP sel = PosOf(hwndSelector);
    EXPECT_EQ(sel.x, 40);
    EXPECT_EQ(sel.y, 50);
    EXPECT_EQ(sel.cx, 90);
    EXPECT_EQ(sel.cy, 60);
    EXPECT_TRUE(WinIsWindowVisible(hwndSelector));
}

}  // namespace
}  // namespace shelltest
