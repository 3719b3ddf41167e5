// barlook_test.cpp: the bar and its menus on the screen: laid out in the real font at 96 and
// 192 dpi (no item overlaps another or leaves its menu, the clock ends at the bar's right edge),
// painted only when something changed (the clock once a minute), and a font or colour dropped on
// the bar shown on the bar and on the selector's buttons.
#include <set>
#include <string>

#include "common/globals.h"
#include "menus/settings.h"
#include "pm/menudriver.h"
#include "resources/ids.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

RECTL ItemRect(HWND menu, USHORT id) {
    RECTL r{};
    WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r));
    return r;
}

// The items of a menu as shown: each inside the menu, none over another.
void ExpectLaidOut(HWND menu) {
    SWP swp{};
    WinQueryWindowPos(menu, &swp);
    const LONG count = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
    ASSERT_GT(count, 0);
    std::vector<RECTL> seen;
    std::set<USHORT> ids;
    for (LONG i = 0; i < count; ++i) {
        const USHORT id = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID));
        if (!ids.insert(id).second) continue;  // separators share one id: the rectangle is the first's
        SCOPED_TRACE("item " + std::to_string(id));
        RECTL r{};
        WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r));
        EXPECT_GE(r.xLeft, 0);
        EXPECT_GE(r.yBottom, 0);
        EXPECT_LE(r.xRight, swp.cx);
        EXPECT_LE(r.yTop, swp.cy);
        if (r.xRight == r.xLeft) continue;  // an empty slot takes no room
        for (const RECTL& o : seen)
            EXPECT_FALSE(r.xLeft < o.xRight && o.xLeft < r.xRight && r.yBottom < o.yTop && o.yBottom < r.yTop);
        seen.push_back(r);
    }
}

// The windows that began a paint since the draw log was cleared.
std::set<HWND> PaintedWindows() {
    std::set<HWND> out;
    for (const std::string& line : pm::headlessHost().drawLog())
        if (line.rfind("WinBeginPaint(hwnd=", 0) == 0) out.insert(static_cast<HWND>(std::stoul(line.substr(19))));
    return out;
}

class BarLookTest : public ShellTest, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        pm::world().dpi = GetParam();
        WriteFile("C:\\PELORUS\\PELORUS2.INI",
                  MinimalConfig() + "MENU=~Programs\r\nITEM=~Editor,C:\\APPS,EDIT.EXE,,,,0,16,0,0,0\r\nEND\r\n\r\n");
    }
};

TEST_P(BarLookTest, TheBarAndEveryPullDownAreLaidOutInTheRealFont) {
    ASSERT_TRUE(Start());
    Pump();
    ExpectLaidOut(hwndBarMenu);
    SWP bar{};
    WinQueryWindowPos(hwndBarMenu, &bar);
    EXPECT_EQ(bar.cx, cxScreen);
    const RECTL clock = ItemRect(hwndBarMenu, ITEM_CLOCK);
    EXPECT_EQ(clock.xRight, bar.cx) << "the clock ends at the bar's right edge";
    EXPECT_GT(clock.xRight - clock.xLeft, 0);
    // The bar is as high as its menu font needs, and its menu fills the bar but for MeasureBar's margin.
    const pm::FontMetricsEntry m = pm::layoutMetrics(pm::fontOfWindow(hwndBarMenu));
    EXPECT_GE(bar.cy, m.maxAscender + m.maxDescender);
    EXPECT_LE(bar.cy, barHeight);
    for (USHORT id : {MENU_PROGRAM, MENU_TASKS, ITEM_WORKAREAS, static_cast<USHORT>(1000)}) {
        SCOPED_TRACE("submenu " + std::to_string(id));
        std::string error;
        HWND sub = pm::menus::openSubmenu(hwndBarMenu, id, error);
        ASSERT_NE(sub, NULLHANDLE) << error;
        ExpectLaidOut(sub);
        SWP s{};
        WinQueryWindowPos(sub, &s);
        EXPECT_GE(s.x, 0);
        EXPECT_LE(s.x + s.cx, cxScreen) << "the pull-down lies on the screen";
        EXPECT_GE(s.y, 0);
        EXPECT_LE(s.y + s.cy, cyScreen);
    }
    pm::menus::dismiss();
}

TEST_P(BarLookTest, OnlyTheClockRepaintsAsTimePasses) {
    pm::headlessHost().setNowMs(789296700000);  // 1995-01-05 09:05:00
    ASSERT_TRUE(Start());
    barSettings.hourlyChime = 0;
    Pump();
    pm::headlessHost().clearDrawLog();
    // Half a minute: nothing changes, nothing is painted.
    pm::headlessHost().setNowMs(pm::headlessHost().nowMs() + 30000);
    Pump();
    EXPECT_TRUE(PaintedWindows().empty());
    // The minute turns: the bar's menu, and only it, shows the new time.
    pm::headlessHost().setNowMs(pm::headlessHost().nowMs() + 30000);
    Pump();
    EXPECT_EQ(PaintedWindows(), std::set<HWND>{hwndBarMenu});
    bool newTime = false;
    for (const pm::DrawOp& op : pm::headlessHost().drawOps())
        newTime = newTime || (op.hwnd == hwndBarMenu && op.kind == pm::DrawOp::Kind::Text && op.text == " 9:06 AM  ");
    EXPECT_TRUE(newTime);
}

TEST_P(BarLookTest, AFontOrColourDroppedOnTheBarShowsOnTheBarAndTheSelector) {
    ASSERT_TRUE(Start());
    Pump();
    pm::headlessHost().clearDrawLog();
    static const char font[] = "12.Tms Rmn.Bold";
    WinSetPresParam(hwndBarMenu, PP_FONTNAMESIZE, sizeof font, (PVOID)font);
    LONG red = 0xC00000;
    WinSetPresParam(hwndBarMenu, PP_MENUBACKGROUNDCOLOR, sizeof red, &red);
    Pump();
    bool barFont = false, barColour = false, buttonFont = false, buttonColour = false;
    for (const pm::DrawOp& op : pm::headlessHost().drawOps()) {
        if (op.hwnd == hwndBarMenu) {
            barFont = barFont || (op.kind == pm::DrawOp::Kind::Text && op.font == "12.Tms Rmn.Bold");
            barColour = barColour || (op.kind == pm::DrawOp::Kind::Fill && op.rgb == 0xC00000);
        }
        if (op.hwnd == selectorButtons[4]) {
            buttonFont = buttonFont || (op.kind == pm::DrawOp::Kind::Text && op.font == "12.Tms Rmn.Bold");
            buttonColour = buttonColour || (op.kind == pm::DrawOp::Kind::Element && op.element == pm::LookElement::PushButton);
        }
    }
    EXPECT_TRUE(barFont);
    EXPECT_TRUE(barColour);
    EXPECT_TRUE(buttonFont);
    EXPECT_TRUE(buttonColour);
    // The bar grew for the bigger font and its menu is laid out anew.
    const pm::FontMetricsEntry m = pm::layoutMetrics("12.Tms Rmn.Bold");
    EXPECT_GE(barHeight, m.maxAscender + m.lowerCaseDescent + 4);
    ExpectLaidOut(hwndBarMenu);
    EXPECT_EQ(ItemRect(hwndBarMenu, ITEM_CLOCK).xRight, cxScreen);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, BarLookTest, ::testing::Values(96.0, 192.0),
                         [](const ::testing::TestParamInfo<double>& i) { return "dpi" + std::to_string((int)i.param); });

}  // namespace
}  // namespace shelltest
