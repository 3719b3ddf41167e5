// selector_layout_test.cpp: the selector's nine buttons in the grid, row and column
// arrangements, by the numbers and by invariants.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/globals.h"
#include "hosts/headless/headless_host.h"
#include "menus/settings.h"
#include "support/program_test.h"
#include "workareas/selector.h"

namespace {

// Lays the nine selector buttons out for a given client size and reads their positions back from
// the window system. Layout sets the arrangement in barSettings before calling
// LayoutSelectorButtons, which is passed only the size. Exact numbers pin down each arrangement,
// and ExpectInsideAndApart checks what must hold at any rounding. The last two tests go through
// the windows instead, by a resize and a WM_PAINT.
class SelectorLayoutTest : public apptest::ProgramTest {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 50);
        ASSERT_TRUE(CreateSelector());
    }
    SWP Button(int k) {
        SWP swp;
        std::memset(&swp, 0, sizeof swp);
        WinQueryWindowPos(selectorButtons[k], &swp);
        return swp;
    }
    void Layout(BYTE arrangement, SHORT cx, SHORT cy) {
        barSettings.selectorArrangement = arrangement;
        LayoutSelectorButtons(cx, cy);
    }
    // Every button lies inside the client and no two overlap.
    void ExpectInsideAndApart(SHORT cx, SHORT cy) {
        for (int a = 0; a < 9; ++a) {
            SWP p = Button(a);
            EXPECT_GE(p.x, 0);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.x + p.cx, cx) << a;
            EXPECT_LE(p.y + p.cy, cy) << a;
            for (int b = a + 1; b < 9; ++b) {
                SWP q = Button(b);
                // Touching edges count as apart: in the 70-wide grid one button ends at x = 23,
                // where the next begins.
                bool apart = p.x + p.cx <= q.x || q.x + q.cx <= p.x || p.y + p.cy <= q.y || q.y + q.cy <= p.y;
                EXPECT_TRUE(apart) << a << " and " << b;
            }
        }
    }
};

TEST_F(SelectorLayoutTest, GridPutsAreasOneToThreeOnTop) {
    Layout(0, 70, 49);
    const LONG xs[3] = {0, 23, 46};
    // y grows upwards, so the first row has the largest y. Sizes round down, 70 / 3 = 23 and 49 /
    // 3 = 16, which leaves one pixel free at the right and at the top.
    const LONG ys[3] = {32, 16, 0};
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        SWP p = Button(k);
        EXPECT_EQ(p.cx, 23);
        EXPECT_EQ(p.cy, 16);
        EXPECT_EQ(p.x, xs[k % 3]);
        EXPECT_EQ(p.y, ys[k / 3]);
    }
    ExpectInsideAndApart(70, 49);
}

TEST_F(SelectorLayoutTest, RowPutsAreaOneAtTheLeft) {
    Layout(1, 70, 49);
    // Each x is k * 70 / 9 rounded down, not k times the width 7: k = 2 gives 15, not 14. The
    // spare pixels are spread between the buttons instead of piling up at the right.
    const LONG xs[9] = {0, 7, 15, 23, 31, 38, 46, 54, 62};
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        SWP p = Button(k);
        EXPECT_EQ(p.cx, 7);
        EXPECT_EQ(p.cy, 49);
        EXPECT_EQ(p.x, xs[k]);
        EXPECT_EQ(p.y, 0);
    }
    ExpectInsideAndApart(70, 49);
}

TEST_F(SelectorLayoutTest, ColumnPutsAreaNineAtTheBottom) {
    // 7 is no arrangement the options dialog offers; it must lay out like 2, the column.
    for (BYTE arrangement : {BYTE(2), BYTE(7)}) {
        SCOPED_TRACE(int(arrangement));
        Layout(arrangement, 40, 90);
        EXPECT_EQ(Button(8).y, 0);
        EXPECT_EQ(Button(0).y, 80);
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(Button(k).cx, 40);
            EXPECT_EQ(Button(k).cy, 10);
            EXPECT_EQ(Button(k).x, 0);
        }
        ExpectInsideAndApart(40, 90);
    }
}

TEST_F(SelectorLayoutTest, ResizingTheClientLaysTheButtonsOut) {
    barSettings.selectorArrangement = 1;
    WinSetWindowPos(hwndSelector, 0, 0, 0, 97, 30, SWP_SIZE);
    SWP client;
    // The buttons fill the client, not the 97 x 30 frame, so the expected sizes come from the
    // client's real size.
    WinQueryWindowPos(hwndSelectorClient, &client);
    ASSERT_GT(client.cx, 0);
    EXPECT_EQ(Button(0).cx, client.cx / 9);
    EXPECT_EQ(Button(0).cy, client.cy);
    ExpectInsideAndApart(static_cast<SHORT>(client.cx), static_cast<SHORT>(client.cy));
}

TEST_F(SelectorLayoutTest, PaintFillsPaleGreyAndRepaintsTheButtons) {
    // Drops what creating the selector drew, so that index 0 is the first call of this paint.
    pm::headlessHost().clearDrawLog();
    WinSendMsg(hwndSelectorClient, WM_PAINT, MPVOID, MPVOID);
    std::vector<std::string> names;
    for (const auto& d : pm::headlessHost().drawLog()) names.push_back(d.substr(0, d.find('(')));
    // Three calls for the background plus nine buttons; the fixed indexes below reach 3 + 8 = 11.
    ASSERT_GE(names.size(), 12u);
    EXPECT_EQ(names[0], "WinGetPS");
    EXPECT_NE(pm::headlessHost().drawLog()[0].find("hwnd=" + std::to_string(hwndSelectorClient)), std::string::npos);
    EXPECT_EQ(names[1], "WinFillRect");
    EXPECT_NE(pm::headlessHost().drawLog()[1].find("color=15"), std::string::npos) << pm::headlessHost().drawLog()[1];
    EXPECT_EQ(names[2], "WinReleasePS");
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(names[3 + k], "WinInvalidateRect");
        EXPECT_NE(pm::headlessHost().drawLog()[3 + k].find("hwnd=" + std::to_string(selectorButtons[k])),
                  std::string::npos);
    }
}

}  // namespace
