// menu_choice_test.cpp: what a menu choice sends, in order: to the bar, its subclass and its owner.
#include "menu_fixture.h"

using namespace menutest;
using pm::menus::ChoiceBy;

namespace {

// One way of choosing item 11. The message sequence is the same for each of them except for the
// input the bar's subclass sees, so a case supplies those entries and the test splices them into
// the common table.
struct ChoiceCase {
    const char* name;
    // Handed to choose(), and also decides the test's name suffix.
    ChoiceBy by;
    std::vector<Want> input;  // what the bar's subclass sees of the user's input, before the choice
    std::vector<Want> after;  // ... after it
    // Expected in the high half of mp2 of WM_COMMAND: TRUE for a mouse choice, FALSE for the
    // keyboard.
    bool pointer;
};

// googletest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class MenuChoice : public MenuTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The menu that holds an item notifies its own owner. For an item of the bar that is the frame, so
// just the client's entry appears; for an item of File it is the bar, whose subclass records the
// message before the client does. This explains why WM_INITMENU for 10 has one entry and
// WM_MENUSELECT for 11 has two.
TEST_P(MenuChoice, ChoosingAPullDownItemSendsTheSequenceAndPostsTheCommand) {
    const ChoiceCase& c = GetParam();
    HWND file = submenuOf(bar, 10);
    ASSERT_NE(file, NULLHANDLE);
    EXPECT_TRUE(choose(bar, 11, c.by));
    // The command is posted, not sent, so it is not delivered until the queue is pumped. By then
    // the menu has closed, and WM_COMMAND ends the table.
    pump();
    // The low half is the item, the high half tells whether a command follows: FALSE while the
    // item is merely highlighted, TRUE once it is chosen.
    const ULONG sel = MAKEULONG(11, FALSE), post = MAKEULONG(11, TRUE);
    std::vector<Want> want = {
        {"client", WM_MENUSELECT, MAKEULONG(10, FALSE), bar},
        {"client", WM_INITMENU, 10, file},
        {"bar", WM_MENUSELECT, sel, file},
        {"client", WM_MENUSELECT, sel, file},
    };
    // The input falls between the highlight and the choice.
    want.insert(want.end(), c.input.begin(), c.input.end());
    std::vector<Want> chosen = {
        {"bar", WM_MENUSELECT, post, file},
        {"client", WM_MENUSELECT, post, file},
        {"client", WM_MENUEND, 10, file},
        {"client", WM_MENUEND, FID_MENU, bar},
    };
    want.insert(want.end(), chosen.begin(), chosen.end());
    // What follows the choice, a click message for example, reaches the bar after both WM_MENUEND
    // messages and before the command.
    want.insert(want.end(), c.after.begin(), c.after.end());
    const ULONG src = MAKEULONG(CMDSRC_MENU, c.pointer ? TRUE : FALSE);
    // File posts the command to its owner, the bar, whose procedure passes it on to the client.
    // Only this first entry asks for a posted message.
    want.push_back({"bar", WM_COMMAND, 11, src, false, false, true});
    want.push_back({"client", WM_COMMAND, 11, src});
    expectSequence(want, c.name);
    EXPECT_EQ(pm::menus::activeMenu(), NULLHANDLE);
    EXPECT_FALSE(WinIsWindowVisible(file));
}

// The two flags at the end of each entry leave mp1 unchecked, as it holds the pointer position or
// the key flags, but keep mp2 checked. For that reason both WM_CHAR entries of the keyboard case
// look alike.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MenuChoice,
    ::testing::Values(
        ChoiceCase{"button 1",
                   ChoiceBy::Button1,
                   {{"bar", WM_BUTTON1DOWN, 0, 0, true, false}, {"bar", WM_BUTTON1UP, 0, 0, true, false}},
                   {{"bar", WM_BUTTON1CLICK, 0, 0, true, false}},
                   true},
        ChoiceCase{"button 2",
                   ChoiceBy::Button2,
                   {{"bar", WM_BUTTON2DOWN, 0, 0, true, false}, {"bar", WM_BUTTON2UP, 0, 0, true, false}},
                   {{"bar", WM_BUTTON2CLICK, 0, 0, true, false}},
                   true},
        ChoiceCase{"keyboard",
                   ChoiceBy::Key,
                   {{"bar", WM_CHAR, 0, MAKEULONG('\r', VK_NEWLINE), true, false}},
                   {{"bar", WM_CHAR, 0, MAKEULONG('\r', VK_NEWLINE), true, false}},
                   false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& p) {
        // googletest allows only letters, digits and underscores in these names, so the case's own
        // name, with its space, cannot serve here.
        return std::string(p.param.by == ChoiceBy::Button1 ? "Button1" : p.param.by == ChoiceBy::Button2 ? "Button2" : "Keyboard");
    });

TEST_F(MenuTest, NestedSubmenusEachGetInitMenuAlongTheOwnerChainBeforeTheyShow) {
    HWND file = submenuOf(bar, 10), more = submenuOf(bar, 14);
    ASSERT_NE(more, NULLHANDLE);
    // The nested submenu is owned by the pull-down holding it.
    EXPECT_EQ(WinQueryWindow(more, QW_OWNER), file);
    std::string error;
    // Asking the bar for item 14 opens File on the way, as 14 lives in File.
    ASSERT_EQ(pm::menus::openSubmenu(bar, 14, error), more) << error;
    keepOnly(WM_INITMENU);
    // 10 belongs to the bar, so its message goes straight to the frame and the client. 14 belongs
    // to File, so its message passes through the bar first.
    expectSequence({{"client", WM_INITMENU, 10, file}, {"bar", WM_INITMENU, 14, more}, {"client", WM_INITMENU, 14, more}},
                   "opening 10 then 14");
    EXPECT_TRUE(WinIsWindowVisible(file));
    EXPECT_TRUE(WinIsWindowVisible(more));
    // Listed from the outermost menu inwards.
    EXPECT_EQ(pm::menus::openMenus(), (std::vector<HWND>{bar, file, more}));
    auto modal = pm::inspect::modalStack();
    // Three open menus count as one modal entry, held by the bar.
    ASSERT_EQ(modal.size(), 1u);
    EXPECT_EQ(modal[0].kind, "menu");
    EXPECT_EQ(modal[0].hwnd, bar);
    EXPECT_TRUE(pm::menus::dismiss());
    EXPECT_TRUE(pm::inspect::modalStack().empty());
    EXPECT_FALSE(WinIsWindowVisible(more));
    // Pumped after the dismissal, because an open menu would wait in its own loop.
    pump();
    EXPECT_TRUE(only(WM_COMMAND).empty()) << log().dump();
}

TEST_F(MenuTest, ItemsThatCannotBeChosenIssueNoCommand) {
    // A separator, a disabled item and a static item; 16 lies inside the cascade of 14, so two
    // submenus open on the way to it.
    for (USHORT id : {12, 13, 16}) {
        log().clear();
        // The attempt itself succeeds, as choose() requires, but it ends without a choice.
        EXPECT_FALSE(choose(bar, id, ChoiceBy::Button1)) << id;
        EXPECT_NE(pm::menus::activeMenu(), NULLHANDLE) << "the menu stays open after item " << id;
        // A refused choice leaves the menu mode active, so it must be ended before the pump.
        pm::menus::dismiss();
        pump();
        EXPECT_TRUE(only(WM_COMMAND).empty()) << id << "\n" << log().dump();
    }
    // A disabled cascading item cannot even be opened.
    WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(14, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    // Starts as true so that the check below proves select() resets it.
    bool chosen = true;
    std::string error;
    // Called directly because select() itself fails here: 15 can only be reached through the
    // disabled 14, and choose() would count that as a test failure.
    EXPECT_FALSE(pm::menus::select(bar, 15, ChoiceBy::Button1, chosen, error));
    EXPECT_FALSE(chosen);
    pm::menus::dismiss();
}

TEST_F(MenuTest, ChoosingABarItemWithoutSubmenuPostsItsCommandAtOnce) {
    EXPECT_TRUE(choose(bar, 30, ChoiceBy::Button1));
    pump();
    // The bar posts it to its owner, the frame, which passes it to the client: the bar's own
    // procedure never sees it.
    keepOnly(WM_COMMAND);
    expectSequence({{"client", WM_COMMAND, 30, MAKEULONG(CMDSRC_MENU, TRUE)}}, "bar item 30");
}

TEST_F(MenuTest, ConditionalCascadeChoosesTheDefaultItem) {
    HWND task = submenuOf(bar, 22);
    ASSERT_NE(task, NULLHANDLE);
    // Without the style, choosing the cascading item opens its submenu.
    EXPECT_FALSE(choose(bar, 22, ChoiceBy::Button1));
    // The innermost open menu comes last in the list.
    EXPECT_EQ(pm::menus::openMenus().back(), task);
    pm::menus::dismiss();
    pump();
    EXPECT_TRUE(only(WM_COMMAND).empty());

    // The style belongs to the submenu's window, not to item 22 that opens it.
    WinSetWindowBits(task, QWL_STYLE, MS_CONDITIONALCASCADE, MS_CONDITIONALCASCADE);
    EXPECT_TRUE(WinSendMsg(task, MM_SETDEFAULTITEMID, MPFROMSHORT(23), MPVOID));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(task, MM_QUERYDEFAULTITEMID, MPVOID, MPVOID)), 23);
    log().clear();
    EXPECT_TRUE(choose(bar, 22, ChoiceBy::Button1));
    pump();
    auto cmds = only(WM_COMMAND);
    ASSERT_FALSE(cmds.empty()) << log().dump();
    // The command climbs the owner chain and can be recorded at more than one window, so the last
    // record is the one that must be at the client.
    EXPECT_EQ(cmds.back().hwnd, client);
    EXPECT_EQ(LONGFROMMP(cmds.back().mp1), 23u);
    // The default item's own notification comes from its submenu.
    auto sel = only(WM_MENUSELECT);
    ASSERT_FALSE(sel.empty());
    // The high half is TRUE for 23, so it is the default item that was chosen and not the
    // cascading item 22.
    EXPECT_EQ(LONGFROMMP(sel.back().mp1), MAKEULONG(23, TRUE));
    EXPECT_EQ(HWNDFROMMP(sel.back().mp2), task);
}

TEST_F(MenuTest, AConditionalCascadeWithoutADefaultChoosesItsFirstItem) {
    HWND task = submenuOf(bar, 22);
    ASSERT_NE(task, NULLHANDLE);
    WinSetWindowBits(task, QWL_STYLE, MS_CONDITIONALCASCADE, MS_CONDITIONALCASCADE);
    // No default was set, so the choice falls on 23, the first item of the submenu.
    EXPECT_TRUE(choose(bar, 22, ChoiceBy::Key));
    EXPECT_EQ(pm::menus::activeMenu(), NULLHANDLE) << "the choice ends the menu";
    pm::menus::dismiss();  // should it have stayed open, the pump below must not wait in it
    pump();
    auto cmds = only(WM_COMMAND);
    ASSERT_FALSE(cmds.empty()) << log().dump();
    EXPECT_EQ(cmds.back().hwnd, client);
    EXPECT_EQ(LONGFROMMP(cmds.back().mp1), 23u);
}

TEST_F(MenuTest, TheMenuModeRunsItsOwnNestedLoopUntilTheChoice) {
    std::string error;
    ASSERT_NE(pm::menus::openSubmenu(bar, 10, error), NULLHANDLE) << error;
    int idles = 0;
    size_t modalInLoop = 0;
    // Runs when the menu's loop has nothing left to dispatch, so the choice is made from inside
    // that loop. Choosing 21 ends the menu mode, which is why a single idle call is expected.
    pm::headlessHost().onIdle = [&](int64_t) {
        ++idles;
        // Read before the choice, while the menu is still modal.
        modalInLoop = pm::inspect::modalStack().size();
        bool chosen = false;
        std::string e;
        ASSERT_TRUE(pm::menus::select(bar, 21, ChoiceBy::Button1, chosen, e)) << e;
        EXPECT_TRUE(chosen);
    };
    pump();  // dispatches the menu mode, which waits inside its own loop
    // The callback holds references to this test's locals and must be gone before they are.
    pm::headlessHost().onIdle = nullptr;
    EXPECT_EQ(idles, 1);
    EXPECT_EQ(modalInLoop, 1u);
    EXPECT_TRUE(pm::inspect::modalStack().empty());
    auto cmds = only(WM_COMMAND);
    ASSERT_FALSE(cmds.empty()) << log().dump();
    EXPECT_EQ(LONGFROMMP(cmds.back().mp1), 21u);
}

TEST_F(MenuTest, ChoosingAgainInAnotherPullDownClosesTheFirst) {
    HWND file = submenuOf(bar, 10), edit = submenuOf(bar, 20);
    std::string error;
    ASSERT_EQ(pm::menus::openSubmenu(bar, 10, error), file);
    // Drops what opening File recorded; the table covers the move and the choice alone.
    log().clear();
    EXPECT_TRUE(choose(bar, 21, ChoiceBy::Key));
    keepOnly(WM_MENUEND);
    // File ends when the choice moves to Edit, while the bar stays active throughout. Its own
    // WM_MENUEND therefore comes once, at the very end.
    expectSequence({{"client", WM_MENUEND, 10, file}, {"client", WM_MENUEND, 20, edit}, {"client", WM_MENUEND, FID_MENU, bar}},
                   "moving from File to Edit");
    EXPECT_FALSE(WinIsWindowVisible(file));
    pump();
    auto cmds = only(WM_COMMAND);
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(LONGFROMMP(cmds.back().mp1), 21u);
    EXPECT_EQ(LONGFROMMP(cmds.back().mp2), MAKEULONG(CMDSRC_MENU, FALSE)) << "chosen by the keyboard";
}

TEST_F(MenuTest, QuitDuringTheMenuModeEndsItAndReachesTheOuterLoop) {
    HWND file = submenuOf(bar, 10);
    std::string error;
    ASSERT_EQ(pm::menus::openSubmenu(bar, 10, error), file) << error;
    int idles = 0;
    pm::headlessHost().onIdle = [&](int64_t) {
        // A second idle call would mean that WM_QUIT did not end the menu's loop; throwing breaks
        // out instead of waiting on.
        if (++idles > 1) throw pm::IdleWithoutDriver{};
        // Posted while the menu mode is waiting, so its nested loop is the first to meet the
        // message.
        WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
    };
    pump();
    pm::headlessHost().onIdle = nullptr;
    EXPECT_EQ(idles, 1);
    EXPECT_EQ(pm::menus::activeMenu(), NULLHANDLE);
    EXPECT_TRUE(pm::inspect::modalStack().empty());
    QMSG q{};
    // Peeked without removal; TearDown drains the queue later.
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(q.msg, (ULONG)WM_QUIT) << "the outer loop still sees WM_QUIT";
    keepOnly(WM_MENUEND);
    expectSequence({{"client", WM_MENUEND, 10, file}, {"client", WM_MENUEND, FID_MENU, bar}}, "quit in menu mode");
}

TEST_F(MenuTest, AFailedOpeningLeavesNoMenuOpen) {
    bool chosen = true;
    std::string error;
    // No template has an item 4242, so the search fails before anything is shown.
    EXPECT_FALSE(pm::menus::select(bar, 4242, ChoiceBy::Button1, chosen, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(pm::menus::activeMenu(), NULLHANDLE);
    EXPECT_TRUE(pm::inspect::modalStack().empty());
    EXPECT_EQ(pm::menus::openSubmenu(bar, 11, error), NULLHANDLE) << "item 11 has no submenu";
    EXPECT_EQ(pm::menus::activeMenu(), NULLHANDLE);
    // A menu that is not shown cannot be opened by the user.
    HWND hidden = WinLoadMenu(HWND_DESKTOP, NULLHANDLE, 51);
    // Item 43 does have a submenu, so the refusal comes from the menu being hidden.
    EXPECT_EQ(pm::menus::openSubmenu(hidden, 43, error), NULLHANDLE);
    EXPECT_EQ(pm::menus::activeMenu(), NULLHANDLE);
}

// Asks for one of the menu's own items, as the FALSE leaves submenus out, and turns its rectangle
// into desktop coordinates. A RECTL is laid out as two points, bottom left then top right, so one
// call maps both corners.
RECTL desktopRectOf(HWND menu, USHORT id) {
    RECTL r{};
    EXPECT_TRUE(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r)));
    WinMapWindowPoints(menu, HWND_DESKTOP, (PPOINTL)&r, 2);
    return r;
}

// WinQueryWindowPos answers relative to the parent, which differs between menus. Mapping the
// window's own origin gives a position that can be compared; the size is kept as it was.
SWP desktopPosOf(HWND h) {
    SWP swp{};
    WinQueryWindowPos(h, &swp);
    POINTL p{0, 0};
    WinMapWindowPoints(h, HWND_DESKTOP, &p, 1);
    swp.x = p.x;
    swp.y = p.y;
    return swp;
}

TEST_F(MenuTest, APullDownOpensBelowItsBarItemAndACascadeBesideItsItem) {
    HWND file = submenuOf(bar, 10);
    std::string error;
    HWND more = pm::menus::openSubmenu(bar, 14, error);
    ASSERT_NE(more, NULLHANDLE) << error;
    RECTL title = desktopRectOf(bar, 10);
    SWP pd = desktopPosOf(file);
    EXPECT_EQ(pd.x, title.xLeft);
    // Coordinates grow upwards, so y + cy is the top edge of the pull-down, and it meets the
    // bottom edge of the title.
    EXPECT_EQ(pd.y + pd.cy, title.yBottom);
    RECTL item = desktopRectOf(file, 14);
    SWP cascade = desktopPosOf(more);
    // The cascade starts at the right edge of the pull-down, with its top level with the top of
    // item 14.
    EXPECT_EQ(cascade.x, pd.x + pd.cx);
    EXPECT_EQ(cascade.y + cascade.cy, item.yTop);
    // Every item lies inside its menu and none overlaps the next.
    RECTL prev{0, 0, 0, 0};
    for (USHORT id : {11, 12, 13, 14}) {
        RECTL r{};
        WinSendMsg(file, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r));
        EXPECT_GE(r.xLeft, 0);
        EXPECT_LE(r.xRight, pd.cx);
        EXPECT_GE(r.yBottom, 0);
        EXPECT_LE(r.yTop, pd.cy);
        EXPECT_GT(r.yTop, r.yBottom);
        // The first item has no predecessor; against the empty start rectangle its top, which is
        // above 0, would fail. From 12 on, each item's top must not rise above the bottom of the
        // one before.
        if (id != 11) {
            EXPECT_LE(r.yTop, prev.yBottom) << id;
        }
        prev = r;
    }
    pm::menus::dismiss();
}

TEST_F(MenuTest, PressingAButtonOnABarItemOpensItsPullDown) {
    HWND file = submenuOf(bar, 10);
    RECTL r{};
    ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(10, FALSE), MPFROMP(&r)));
    // The middle of the title, in the bar's own coordinates, packed as x and y.
    MPARAM at = MPFROM2SHORT((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    WinSendMsg(bar, WM_BUTTON1DOWN, at, MPVOID);
    EXPECT_EQ(pm::menus::openMenus(), (std::vector<HWND>{bar, file}));
    WinSendMsg(bar, WM_BUTTON1UP, at, MPVOID);
    EXPECT_EQ(pm::menus::openMenus(), (std::vector<HWND>{bar, file})) << "releasing on the title keeps it open";
    keepOnly(WM_INITMENU);
    // One WM_INITMENU for the whole click: the release does not open the pull-down a second time.
    expectSequence({{"client", WM_INITMENU, 10, file}}, "click on File");
    EXPECT_TRUE(pm::menus::dismiss());
    // Outside any item nothing opens.
    WinSendMsg(bar, WM_BUTTON1DOWN, MPFROM2SHORT(r.xLeft, r.yBottom - 50), MPVOID);
    // The press landed 50 units below the title's bottom edge.
    EXPECT_EQ(pm::menus::activeMenu(), NULLHANDLE);
}

}  // namespace

namespace {

// While its frame is disabled (a modal dialog owned by it runs) the bar takes no input: the
// user's way into its menus is refused and nothing opens or is chosen.
TEST_F(MenuTest, TheMenusOfADisabledFrameCannotBeOpenedOrChosen) {
    // Only the frame is disabled, not the bar, so the refusal has to take the bar's owner into
    // account.
    WinEnableWindow(frame, FALSE);
    bool chosen = true;
    std::string error;
    EXPECT_FALSE(pm::menus::select(bar, 11, ChoiceBy::Button1, chosen, error));
    EXPECT_FALSE(chosen);
    EXPECT_NE(error.find("disabled"), std::string::npos) << error;
    EXPECT_EQ(pm::menus::openSubmenu(bar, 14, error), NULLHANDLE);
    EXPECT_EQ(pm::menus::activeMenu(), NULLHANDLE);
    EXPECT_TRUE(pm::inspect::modalStack().empty());
    // Nothing was opened, so the pump has no menu loop to wait in.
    pump();
    EXPECT_TRUE(only(WM_INITMENU).empty()) << log().dump();
    EXPECT_TRUE(only(WM_COMMAND).empty()) << log().dump();

    // The same choice works once the frame is enabled, so the refusals left nothing behind that
    // blocks the menu.
    WinEnableWindow(frame, TRUE);
    EXPECT_TRUE(choose(bar, 11, ChoiceBy::Button1));
    pump();
    auto cmds = only(WM_COMMAND);
    ASSERT_FALSE(cmds.empty()) << log().dump();
    EXPECT_EQ(LONGFROMMP(cmds.back().mp1), 11u);
}

}  // namespace
