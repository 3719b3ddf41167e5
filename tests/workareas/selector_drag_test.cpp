// selector_drag_test.cpp: moving the selector with mouse button 2 on a button, and the
// frame's limits on sizing.
#include <gtest/gtest.h>

#include <cstring>

#include "common/globals.h"
#include "pm/inspect.h"
#include "pm/world.h"
#include "support/program_test.h"
#include "workareas/selector.h"

namespace {

class SelectorDragTest : public apptest::ProgramTest {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 50);
        ASSERT_TRUE(CreateSelector());
        WinSetWindowPos(hwndSelector, 0, 100, 200, 140, 60, SWP_MOVE | SWP_SIZE);
        pm::world().pointer = {110, 210};
    }
    SWP Frame() {
        SWP swp;
        std::memset(&swp, 0, sizeof swp);
        WinQueryWindowPos(hwndSelector, &swp);
        return swp;
    }
    void Press(int button, ULONG msg) {
        WinSendMsg(selectorButtons[button], msg, MPFROM2SHORT(5, 5), MPFROM2SHORT(0, 0));
    }
};

TEST_F(SelectorDragTest, ButtonTwoMovesTheWholeSelector) {
    pm::inspect::planTrack({false, {160, 150}});
    Press(4, WM_BUTTON2DOWN);
    SWP f = Frame();
    EXPECT_EQ(f.x, 150);
    EXPECT_EQ(f.y, 140);
    EXPECT_EQ(f.cx, 140);
    EXPECT_EQ(f.cy, 60);
}

TEST_F(SelectorDragTest, CancelledDragMovesNothing) {
    pm::inspect::planTrack({true, {0, 0}});
    Press(0, WM_BUTTON2DOWN);
    EXPECT_EQ(Frame().x, 100);
    EXPECT_EQ(Frame().y, 200);
}

TEST_F(SelectorDragTest, ButtonOneDoesNotDrag) {
    pm::inspect::planTrack({false, {500, 500}});
    Press(0, WM_BUTTON1DOWN);
    Press(0, WM_BUTTON1UP);
    EXPECT_EQ(Frame().x, 100);
    EXPECT_EQ(Frame().y, 200);
}

TEST_F(SelectorDragTest, SizingIsLimitedToEightByEight) {
    struct Case {
        ULONG fs;
        bool limited;
    };
    const Case cases[] = {{TF_RIGHT, true},        {TF_LEFT | TF_TOP, true}, {TF_SETPOINTERPOS, true},
                          {TF_MOVE, false},        {0, false},               {TF_MOVE | TF_SETPOINTERPOS, false}};
    for (const auto& c : cases) {
        TRACKINFO ti;
        std::memset(&ti, 0, sizeof ti);
        ti.fs = c.fs;
        ti.ptlMinTrackSize = {1, 2};
        MRESULT r = WinSendMsg(hwndSelector, WM_QUERYTRACKINFO, MPFROMSHORT(0), MPFROMP(&ti));
        EXPECT_EQ(LONGFROMMR(r), 1u) << c.fs;
        EXPECT_EQ(ti.ptlMinTrackSize.x, c.limited ? 8 : 1) << c.fs;
        EXPECT_EQ(ti.ptlMinTrackSize.y, c.limited ? 8 : 2) << c.fs;
    }
}

TEST_F(SelectorDragTest, FrameTakesEveryPositionUnadjusted) {
    WinSetWindowPos(hwndSelector, 0, -30, -40, 3, 2, SWP_MOVE | SWP_SIZE);
    SWP f = Frame();
    EXPECT_EQ(f.x, -30);
    EXPECT_EQ(f.y, -40);
    EXPECT_EQ(f.cx, 3);
    EXPECT_EQ(f.cy, 2);
}

}  // namespace
