// menu_tracking_test.cpp: an open menu holds the pointer and the keyboard, given through the
// input entry: moving highlights, a release chooses, a press outside closes, keys go to it.
#include <functional>
#include <stdexcept>

#include "menu_fixture.h"
#include "pm/input.h"
#include "pm/world.h"

using namespace menutest;
using Action = pm::input::PointerEvent::Action;

namespace {

class MenuTracking : public MenuTest {
protected:
    void TearDown() override {
        pm::input::holdForMenu(NULLHANDLE);
        MenuTest::TearDown();
    }
    static void Pointer(Action action, POINTL at, int button = 0) {
        pm::input::PointerEvent e;
        e.action = action;
        e.pos = at;
        e.button = button;
        pm::input::pointer(e);
    }
    static void Key(USHORT vk, USHORT ch = 0) {
        pm::input::KeyEvent k;
        k.vk = vk;
        k.ch = ch;
        k.flags = (USHORT)(KC_VIRTUALKEY | (ch ? KC_CHAR : 0));
        pm::input::key(k);
        k.down = false;
        pm::input::key(k);
    }
    // The middle of item `id` of `menu`, on the desktop.
    POINTL ItemPoint(HWND menu, USHORT id) {
        RECTL r{};
        EXPECT_TRUE(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r))) << id;
        POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
        WinMapWindowPoints(menu, HWND_DESKTOP, &p, 1);
        return p;
    }
    // Gives the first input, then each step once the program waits (in the menu's own loop),
    // and dispatches until nothing is left; every step must have been taken.
    void Run(std::function<void()> first, std::vector<std::function<void()>> steps) {
        size_t next = 0;
        pm::headlessHost().onIdle = [&](int64_t) {
            if (next >= steps.size()) throw std::runtime_error("the menu waits for more input");
            steps[next++]();
        };
        first();
        pump();
        pm::headlessHost().onIdle = nullptr;
        EXPECT_EQ(next, steps.size());
    }
};

TEST_F(MenuTracking, APressOpensThePullDownMovingHighlightsAndTheReleaseChooses) {
    HWND file = submenuOf(bar, 10);
    POINTL title = ItemPoint(bar, 10);
    POINTL open{0, 0};
    Run([&] {
            Pointer(Action::Move, title);
            Pointer(Action::Down, title, 1);
        },
        {[&] {
             // The pull-down is open now: the pointer goes down to "Open".
             EXPECT_EQ(pm::input::menuHolder(), bar);
             EXPECT_TRUE(WinIsWindowVisible(file));
             open = ItemPoint(file, 11);
             Pointer(Action::Move, open);
         },
         [&] { Pointer(Action::Up, open, 1); }});
    EXPECT_EQ(pm::menus::activeMenu(), NULLHANDLE);
    EXPECT_EQ(pm::input::menuHolder(), NULLHANDLE);
    keepOnly(WM_COMMAND);
    expectSequence({{"bar", WM_COMMAND, 11, MAKEULONG(CMDSRC_MENU, TRUE)},
                    {"client", WM_COMMAND, 11, MAKEULONG(CMDSRC_MENU, TRUE)}},
                   "the release on Open chose it");
}

TEST_F(MenuTracking, MovingOverItemsHighlightsThemAndOpensCascades) {
    HWND file = submenuOf(bar, 10), more = submenuOf(bar, 14);
    std::string error;
    ASSERT_EQ(pm::menus::openSubmenu(bar, 10, error), file) << error;
    log().clear();
    Run([&] { Pointer(Action::Move, ItemPoint(file, 11)); },
        {[&] { Pointer(Action::Move, ItemPoint(file, 13)); },  // disabled: the highlight stays
         [&] { Pointer(Action::Move, ItemPoint(file, 14)); },  // a cascade: it opens
         [&] {
             EXPECT_TRUE(WinIsWindowVisible(more));
             EXPECT_TRUE(pm::menus::dismiss());
         }});
    keepOnly(WM_MENUSELECT);
    expectSequence({{"bar", WM_MENUSELECT, MAKEULONG(11, FALSE), file},
                    {"client", WM_MENUSELECT, MAKEULONG(11, FALSE), file},
                    {"bar", WM_MENUSELECT, MAKEULONG(14, FALSE), file},
                    {"client", WM_MENUSELECT, MAKEULONG(14, FALSE), file}},
                   "highlighting by the pointer");
}

TEST_F(MenuTracking, APressOutsideEveryOpenMenuClosesThemAndReachesNoWindow) {
    HWND file = submenuOf(bar, 10);
    std::string error;
    ASSERT_EQ(pm::menus::openSubmenu(bar, 10, error), file) << error;
    log().clear();
    POINTL outside{600, 300};
    ASSERT_EQ(pm::input::windowFromPoint(outside), HWND_DESKTOP);
    Run([&] {
            Pointer(Action::Move, outside);
            Pointer(Action::Down, outside, 1);
            Pointer(Action::Up, outside, 1);
        },
        {});
    EXPECT_EQ(pm::menus::activeMenu(), NULLHANDLE);
    EXPECT_FALSE(WinIsWindowVisible(file));
    EXPECT_TRUE(only(WM_COMMAND).empty()) << log().dump();
    keepOnly(WM_MENUEND);
    expectSequence({{"client", WM_MENUEND, 10, file}, {"client", WM_MENUEND, FID_MENU, bar}}, "closed by a press outside");
}

TEST_F(MenuTracking, KeysGoToTheOpenMenu) {
    HWND file = submenuOf(bar, 10);
    std::string error;
    ASSERT_EQ(pm::menus::openSubmenu(bar, 10, error), file) << error;
    log().clear();
    // Down goes from nothing to Open (the separator and the disabled item are passed over
    // later); Enter chooses it.
    Run([&] { Key(VK_DOWN); }, {[&] { Key(VK_NEWLINE, '\r'); }});
    EXPECT_EQ(pm::menus::activeMenu(), NULLHANDLE);
    auto cmds = only(WM_COMMAND);
    ASSERT_FALSE(cmds.empty()) << log().dump();
    EXPECT_EQ(LONGFROMMP(cmds.back().mp1), 11u);
    EXPECT_EQ(LONGFROMMP(cmds.back().mp2), MAKEULONG(CMDSRC_MENU, FALSE));
}

// A pop-up opened while a button is held (the gesture that opened it) ignores that button's
// release; a press and release of its own on an item chooses.
TEST_F(MenuTracking, APopUpIgnoresTheReleaseOfThePressThatOpenedIt) {
    HWND popup = WinLoadMenu(HWND_DESKTOP, NULLHANDLE, 51);
    ASSERT_NE(popup, NULLHANDLE);
    roles()["popup"] = popup;
    POINTL at{400, 300};
    Pointer(Action::Move, at);
    Pointer(Action::Down, at, 1);
    pump();
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, client, popup, at.x, at.y, 42, PU_POSITIONONITEM | PU_MOUSEBUTTON1));
    POINTL two = ItemPoint(popup, 42);
    EXPECT_EQ(two.x, at.x);
    log().clear();
    Run([&] { Pointer(Action::Up, two, 1); },
        {[&] {
             EXPECT_EQ(pm::menus::activeMenu(), popup) << "the release chose nothing";
             Pointer(Action::Down, two, 1);
             Pointer(Action::Up, two, 1);
         }});
    EXPECT_EQ(pm::menus::activeMenu(), NULLHANDLE);
    auto cmds = only(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u) << log().dump();
    EXPECT_EQ(LONGFROMMP(cmds[0].mp1), 42u);
    WinDestroyWindow(popup);
}

}  // namespace
