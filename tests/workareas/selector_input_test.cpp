// selector_input_test.cpp: the selector's buttons and keys switch the work area; button 2
// drags and switches nothing.
#include <stdexcept>

#include "menus/settings.h"
#include "pm/input.h"
#include "pm/inspect.h"
#include "shell/shell_fixture.h"
#include "workareas/engine.h"

namespace shelltest {
namespace {

using SelectorInputTest = ShellTest;

// Checks which inputs on the selector change currentArea. Key sends WM_CHAR straight to a window,
// and clicks go to the buttons as BM_CLICK, so the first test needs no pointer. The drag test
// feeds real pointer events and supplies the later ones from the idle callback, because the press
// does not return to the test until tracking ends.
void Key(HWND hwnd, char ch, bool up) {
    USHORT flags = KC_CHAR | (up ? KC_KEYUP : 0);
    WinSendMsg(hwnd, WM_CHAR, MPFROMSH2CH(flags, 1, 0), MPFROM2SHORT(static_cast<UCHAR>(ch), 0));
}

TEST_F(SelectorInputTest, ButtonsSwitchWhileWorkAreasAreOnAndDigitsAlways) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(currentArea, 0);
    WinSendMsg(selectorButtons[2], BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
    EXPECT_EQ(currentArea, 2);
    Key(hwndSelectorClient, '5', false);
    EXPECT_EQ(currentArea, 4);
    Key(hwndSelectorClient, '5', true);
    EXPECT_EQ(currentArea, 4) << "the key-up only marks the area again";
    // Digit '1' stands for index 0, so '0' would be -1 and 'a' far above 8; neither names an area.
    Key(hwndSelectorClient, '0', false);
    Key(hwndSelectorClient, 'a', false);
    EXPECT_EQ(currentArea, 4);

    barSettings.workAreasEnabled = 0;
    WinSendMsg(selectorButtons[8], BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
    EXPECT_EQ(currentArea, 4) << "a click needs work areas";
    Key(hwndSelectorClient, '9', false);
    EXPECT_EQ(currentArea, 8) << "a digit does not";
}

void Pointer(pm::input::PointerEvent::Action action, POINTL at, int button = 0) {
    pm::input::PointerEvent e;
    e.action = action;
    e.pos = at;
    e.button = button;
    pm::input::pointer(e);
}

TEST_F(SelectorInputTest, ButtonTwoDragsWithoutSwitching) {
    ASSERT_TRUE(Start());
    SWP before;
    WinQueryWindowPos(hwndSelector, &before);
    SWP button;
    WinQueryWindowPos(selectorButtons[6], &button);
    POINTL at{button.cx / 2, button.cy / 2};
    WinMapWindowPoints(selectorButtons[6], HWND_DESKTOP, &at, 1);
    // If another window covered this point, the press would miss the button and the test would
    // prove nothing.
    ASSERT_EQ(pm::input::windowFromPoint(at), selectorButtons[6]);
    // Inside the tracking loop the pointer moves, then button 2 goes up.
    int step = 0;
    pm::headlessHost().onIdle = [&](int64_t) {
        // Both steps use the same absolute point, so the frame's whole travel is (100, 50).
        if (step == 0) Pointer(pm::input::PointerEvent::Action::Move, POINTL{at.x + 100, at.y + 50});
        else if (step == 1) Pointer(pm::input::PointerEvent::Action::Up, POINTL{at.x + 100, at.y + 50}, 2);
        else throw std::runtime_error("the drag did not end");
        ++step;
    };
    Pointer(pm::input::PointerEvent::Action::Move, at);
    Pointer(pm::input::PointerEvent::Action::Down, at, 2);
    Pump();
    // Gives idle handling back to the fixture; the drag's lambda refers to locals that end with
    // this test.
    pm::headlessHost().onIdle = [this](int64_t due) { OnIdle(due); };
    EXPECT_EQ(step, 2) << "the drag took both steps inside its tracking";
    SWP after;
    WinQueryWindowPos(hwndSelector, &after);
    EXPECT_EQ(after.x, before.x + 100);
    EXPECT_EQ(after.y, before.y + 50);
    EXPECT_EQ(currentArea, 0);
}

}  // namespace
}  // namespace shelltest
