// selector_drag_test.cpp: moving the selector with mouse button 2 on a button, and the
// frame's limits on sizing.
#include <gtest/gtest.h>

#include <cstring>

#include <functional>
#include <stdexcept>
#include <vector>

#include "common/globals.h"
#include "hosts/headless/headless_host.h"
#include "pm/input.h"
#include "pm/world.h"
#include "support/program_test.h"
#include "workareas/selector.h"

namespace {

// Drives the selector frame's tracking with synthetic pointer and key events and checks where the
// frame ends up. SetUp places it at (100, 200), 140 wide and 60 high, and the expected numbers
// count from there. Tracking waits for input in a loop of its own, so Drag hands its steps to the
// headless host's idle callback, which runs one per wait. The last two tests skip the pointer and
// address the frame directly.
class SelectorDragTest : public apptest::ProgramTest {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 50);
        ASSERT_TRUE(CreateSelector());
        WinSetWindowPos(hwndSelector, 0, 100, 200, 140, 60, SWP_MOVE | SWP_SIZE);
        pm::testing::pumpUntilEmpty();
    }
    // Clears the callback even when an exception left Drag early, since its lambda refers to
    // locals of that call.
    void TearDown() override { pm::headlessHost().onIdle = nullptr; }
    SWP Frame() {
        SWP swp;
        std::memset(&swp, 0, sizeof swp);
        WinQueryWindowPos(hwndSelector, &swp);
        return swp;
    }
    static POINTL CentreOf(HWND hwnd) {
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        POINTL p{swp.cx / 2, swp.cy / 2};
        // The centre is in the window's own coordinates, while pointer events take desktop ones.
        WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
        return p;
    }
    static void Pointer(pm::input::PointerEvent::Action action, POINTL at, int button = 0) {
        pm::input::PointerEvent e;
        e.action = action;
        e.pos = at;
        e.button = button;
        pm::input::pointer(e);
    }
    // A press with `button` at `at`, then each step once the program waits (inside the tracking).
    void Drag(POINTL at, int button, std::vector<std::function<void()>> steps) {
        size_t next = 0;
        pm::headlessHost().onIdle = [&](int64_t) {
            // A tracking that outlasts its steps would wait for ever; the exception ends it.
            if (next >= steps.size()) throw std::runtime_error("the drag did not end");
            steps[next++]();
        };
        Pointer(pm::input::PointerEvent::Action::Move, at);
        Pointer(pm::input::PointerEvent::Action::Down, at, button);
        pm::testing::pumpUntilEmpty();
        EXPECT_EQ(next, steps.size()) << "the drag took every step inside its tracking";
        pm::headlessHost().onIdle = nullptr;
    }
    static std::function<void()> MoveTo(POINTL p) {
        return [p] { Pointer(pm::input::PointerEvent::Action::Move, p); };
    }
    static std::function<void()> Release(int button) {
        // The pointer position is read when the step runs, so the button goes up where the
        // preceding move left it.
        return [button] { Pointer(pm::input::PointerEvent::Action::Up, pm::world().pointer, button); };
    }
    static std::function<void()> Escape() {
        return [] {
            pm::input::KeyEvent k;
            k.vk = VK_ESC;
            k.ch = 0x1b;
            k.flags = KC_VIRTUALKEY | KC_CHAR;
            pm::input::key(k);
        };
    }
};

TEST_F(SelectorDragTest, ButtonTwoMovesTheWholeSelector) {
    POINTL at = CentreOf(selectorButtons[4]);
    Drag(at, 2, {MoveTo({at.x + 50, at.y - 60}), Release(2)});
    SWP f = Frame();
    EXPECT_EQ(f.x, 150);
    EXPECT_EQ(f.y, 140);
    EXPECT_EQ(f.cx, 140);
    EXPECT_EQ(f.cy, 60);
}

TEST_F(SelectorDragTest, CancelledDragMovesNothing) {
    POINTL at = CentreOf(selectorButtons[0]);
    Drag(at, 2, {MoveTo({at.x + 200, at.y + 30}), Escape()});
    // Escape came with button 2 still down; its release must not move the frame either.
    Pointer(pm::input::PointerEvent::Action::Up, pm::world().pointer, 2);
    pm::testing::pumpUntilEmpty();
    EXPECT_EQ(Frame().x, 100);
    EXPECT_EQ(Frame().y, 200);
}

TEST_F(SelectorDragTest, ButtonOneDoesNotDrag) {
    POINTL at = CentreOf(selectorButtons[0]);
    // With no steps the first idle call throws, so a tracking started by this press would fail the
    // test.
    Drag(at, 1, {});
    Pointer(pm::input::PointerEvent::Action::Move, POINTL{500, 500});
    Pointer(pm::input::PointerEvent::Action::Up, POINTL{500, 500}, 1);
    pm::testing::pumpUntilEmpty();
    EXPECT_EQ(Frame().x, 100);
    EXPECT_EQ(Frame().y, 200);
}

// Sizing the frame by its border (a press on the bottom-right corner) meets the selector's own
// limit: it never gets smaller than 8 x 8.
TEST_F(SelectorDragTest, SizingByTheBorderStopsAtEightByEight) {
    POINTL corner{100 + 140 - 1, 200};
    ASSERT_EQ(pm::input::windowFromPoint(corner), hwndSelector);
    // y grows upwards: the width becomes 140 - 100 = 40 with the left edge kept, and the bottom
    // rises to 220, leaving 60 - 20 = 40 under a top edge at 260.
    Drag(corner, 1, {MoveTo({corner.x - 100, corner.y + 20}), Release(1)});
    SWP f = Frame();
    EXPECT_EQ(f.x, 100);
    EXPECT_EQ(f.cx, 40);
    EXPECT_EQ(f.y, 220);
    EXPECT_EQ(f.cy, 40);
    // Pulled 139 left and 480 up, a 40 x 40 frame would get negative sizes; both stop at 8, so the
    // bottom ends at 260 - 8 = 252.
    Drag(POINTL{100 + 40 - 1, 220}, 1, {MoveTo({0, 700}), Release(1)});
    f = Frame();
    EXPECT_EQ(f.cx, 8);
    EXPECT_EQ(f.cy, 8);
    EXPECT_EQ(f.x, 100);
    EXPECT_EQ(f.y + f.cy, 260) << "the top edge stays";
}

TEST_F(SelectorDragTest, SizingIsLimitedToEightByEight) {
    struct Case {
        ULONG fs;
        bool limited;
    };
    // TF_SETPOINTERPOS alone gets the limit, but not together with TF_MOVE, which leaves the size
    // alone.
    const Case cases[] = {{TF_RIGHT, true},        {TF_LEFT | TF_TOP, true}, {TF_SETPOINTERPOS, true},
                          {TF_MOVE, false},        {0, false},               {TF_MOVE | TF_SETPOINTERPOS, false}};
    for (const auto& c : cases) {
        TRACKINFO ti;
        std::memset(&ti, 0, sizeof ti);
        ti.fs = c.fs;
        // Values below 8 that differ from each other show whether the handler replaced or kept
        // them.
        ti.ptlMinTrackSize = {1, 2};
        MRESULT r = WinSendMsg(hwndSelector, WM_QUERYTRACKINFO, MPFROMSHORT(0), MPFROMP(&ti));
        EXPECT_EQ(LONGFROMMR(r), 1u) << c.fs;
        EXPECT_EQ(ti.ptlMinTrackSize.x, c.limited ? 8 : 1) << c.fs;
        EXPECT_EQ(ti.ptlMinTrackSize.y, c.limited ? 8 : 2) << c.fs;
    }
}

TEST_F(SelectorDragTest, FrameTakesEveryPositionUnadjusted) {
    // 3 x 2 is below the tracking limit, which must not apply to a position set by the program.
    WinSetWindowPos(hwndSelector, 0, -30, -40, 3, 2, SWP_MOVE | SWP_SIZE);
    SWP f = Frame();
    EXPECT_EQ(f.x, -30);
    EXPECT_EQ(f.y, -40);
    EXPECT_EQ(f.cx, 3);
    EXPECT_EQ(f.cy, 2);
}

}  // namespace
