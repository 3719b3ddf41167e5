// selector_input_test.cpp: the selector's buttons and keys switch the work area; button 2
// drags and switches nothing.
#include "menus/settings.h"
#include "pm/inspect.h"
#include "shell/shell_fixture.h"
#include "workareas/engine.h"

namespace shelltest {
namespace {

using SelectorInputTest = ShellTest;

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
    Key(hwndSelectorClient, '0', false);
    Key(hwndSelectorClient, 'a', false);
    EXPECT_EQ(currentArea, 4);

    barSettings.workAreasEnabled = 0;
    WinSendMsg(selectorButtons[8], BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
    EXPECT_EQ(currentArea, 4) << "a click needs work areas";
    Key(hwndSelectorClient, '9', false);
    EXPECT_EQ(currentArea, 8) << "a digit does not";
}

TEST_F(SelectorInputTest, ButtonTwoDragsWithoutSwitching) {
    ASSERT_TRUE(Start());
    SWP before;
    WinQueryWindowPos(hwndSelector, &before);
    pm::world().pointer = {before.x + 5, before.y + 5};
    pm::inspect::planTrack({false, {before.x + 105, before.y + 55}});
    WinSendMsg(selectorButtons[6], WM_BUTTON2DOWN, MPFROM2SHORT(5, 5), MPFROM2SHORT(0, 0));
    WinSendMsg(selectorButtons[6], WM_BUTTON2UP, MPFROM2SHORT(5, 5), MPFROM2SHORT(0, 0));
    WinSendMsg(selectorButtons[6], WM_BUTTON2CLICK, MPFROM2SHORT(5, 5), MPFROM2SHORT(0, 0));
    SWP after;
    WinQueryWindowPos(hwndSelector, &after);
    EXPECT_EQ(after.x, before.x + 100);
    EXPECT_EQ(after.y, before.y + 50);
    EXPECT_EQ(currentArea, 0);
}

}  // namespace
}  // namespace shelltest
