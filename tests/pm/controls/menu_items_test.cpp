// menu_items_test.cpp: the menu's items and MM_* messages, menus from templates, and pop-ups.
#include <cstring>

#include "menu_fixture.h"

using namespace menutest;
using pm::menus::ChoiceBy;

namespace {

// Menu replies come in the low 16 bits. The cast restores the sign, so that -1, which arrives as
// 65535, compares equal to negative codes such as MIT_NONE.
SHORT shortOf(MRESULT r) { return (SHORT)SHORT1FROMMR(r); }

// The buffer size travels in the high half of mp1, beside the id. Texts longer than 63 characters
// would not fit.
std::string textOf(HWND menu, USHORT id) {
    char buf[64];
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buf), MPFROMP(buf));
    return buf;
}

// Walks the positions from 0 upwards, so the ids come in display order. Items of submenus are left
// out; separators and static items count like others. A count of zero or less gives an empty list.
std::vector<USHORT> idsOf(HWND menu) {
    std::vector<USHORT> ids;
    SHORT n = shortOf(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (SHORT i = 0; i < n; ++i) ids.push_back(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID)));
    return ids;
}

TEST_F(MenuTest, TemplateMenusAreBuiltWithTheirItemsAndOwners) {
    EXPECT_EQ(idsOf(bar), (std::vector<USHORT>{10, 20, 30, 99}));
    HWND file = submenuOf(bar, 10);
    EXPECT_EQ(idsOf(file), (std::vector<USHORT>{11, 12, 13, 14}));
    // A submenu's window takes the id of the item that opens it.
    EXPECT_EQ(WinQueryWindowUShort(file, QWS_ID), 10);
    // The owners form the chain from File over the bar to the frame along which the menu messages
    // travel.
    EXPECT_EQ(WinQueryWindow(file, QW_OWNER), bar);
    EXPECT_EQ(WinQueryWindow(bar, QW_OWNER), frame);
    EXPECT_EQ(WinQueryWindow(bar, QW_PARENT), frame);
    EXPECT_EQ(WinQueryWindowUShort(bar, QWS_ID), FID_MENU);
    EXPECT_EQ(textOf(bar, 15), "~Deep");  // text queries search the submenus
    MENUITEM mi{};
    ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(12, TRUE), MPFROMP(&mi)));
    // The position counts within File, where 12 comes second, although the query went to the bar.
    EXPECT_EQ(mi.iPosition, 1);
    EXPECT_EQ(mi.afStyle, MIS_SEPARATOR);
    EXPECT_EQ(mi.afAttribute, MIA_DISABLED);
    EXPECT_FALSE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(12, FALSE), MPFROMP(&mi)))
        << "without the flag only the menu's own items are searched";

    // Loaded for another window: that window is parent and owner; the id is the template's.
    HWND other = WinLoadMenu(bar, NULLHANDLE, 51);
    ASSERT_NE(other, NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(other, QW_PARENT), bar);
    EXPECT_EQ(WinQueryWindow(other, QW_OWNER), bar);
    EXPECT_EQ(WinQueryWindowUShort(other, QWS_ID), 51);
    // Loading a menu does not show it.
    EXPECT_FALSE(WinIsWindowVisible(other));
    EXPECT_EQ(WinLoadMenu(bar, NULLHANDLE, 4242), NULLHANDLE) << "no such template";
}

TEST_F(MenuTest, InsertingAtTheEndAndAtPositionsReturnsThePosition) {
    HWND edit = submenuOf(bar, 20);
    // MIT_END appends: Edit holds 21 and 22, so the new item lands at position 2.
    MENUITEM mi{MIT_END, MIS_TEXT, 0, 25, NULLHANDLE, 0};
    EXPECT_EQ(shortOf(WinSendMsg(edit, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("~Paste"))), 2);
    // Inserting at 0 moves the others down, giving 26, 21, 22, 25.
    mi.iPosition = 0;
    mi.id = 26;
    EXPECT_EQ(shortOf(WinSendMsg(edit, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("~Undo"))), 0);
    // Position 2 now lies between 21 and 22, so the order becomes 26, 21, 27, 22, 25.
    mi.iPosition = 2;
    mi.id = 27;
    mi.afStyle = MIS_SEPARATOR;
    EXPECT_EQ(shortOf(WinSendMsg(edit, MM_INSERTITEM, MPFROMP(&mi), MPVOID)), 2);
    EXPECT_EQ(idsOf(edit), (std::vector<USHORT>{26, 21, 27, 22, 25}));
    EXPECT_EQ(shortOf(WinSendMsg(edit, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(25, FALSE), MPVOID)), 4);
    // Asked through the bar with the search flag, the reply is still the position within Edit.
    EXPECT_EQ(shortOf(WinSendMsg(bar, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(25, TRUE), MPVOID)), 4);
    EXPECT_EQ(shortOf(WinSendMsg(bar, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(25, FALSE), MPVOID)), MIT_NONE);
    // Edit has five items, at positions 0 to 4, so 9 is out of range.
    EXPECT_EQ(shortOf(WinSendMsg(edit, MM_ITEMIDFROMPOSITION, MPFROMSHORT(9), MPVOID)), MIT_ERROR);
    EXPECT_EQ(textOf(edit, 25), "~Paste");

    // A submenu inserted into a menu is owned by it.
    HWND loose = WinLoadMenu(HWND_DESKTOP, NULLHANDLE, 51);
    MENUITEM sub{MIT_END, MIS_SUBMENU | MIS_TEXT, 0, 28, loose, 0};
    WinSendMsg(edit, MM_INSERTITEM, MPFROMP(&sub), MPFROMP("~Loose"));
    EXPECT_EQ(WinQueryWindow(loose, QW_OWNER), edit);
}

TEST_F(MenuTest, TextsAndAttributesFollowMaskAndValue) {
    char small[4];
    // Four bytes leave room for three characters and the terminator. The reply counts the
    // characters copied, without the terminator.
    EXPECT_EQ(shortOf(WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(11, sizeof small), MPFROMP(small))), 3);
    EXPECT_STREQ(small, "~Op");
    // The tilde counts as a character, so "~Open" has five.
    EXPECT_EQ(shortOf(WinSendMsg(bar, MM_QUERYITEMTEXTLENGTH, MPFROMSHORT(11), MPVOID)), 5);
    // The text messages carry no search flag, yet the bar finds item 11 inside File.
    EXPECT_TRUE(WinSendMsg(bar, MM_SETITEMTEXT, MPFROMSHORT(11), MPFROMP("~Open...")));
    EXPECT_EQ(textOf(bar, 11), "~Open...");
    EXPECT_FALSE(WinSendMsg(bar, MM_SETITEMTEXT, MPFROMSHORT(4242), MPFROMP("x")));

    // The mask names the bits to change and the value gives their new state: here CHECKED is set
    // and DISABLED is cleared in one call.
    WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(11, TRUE), MPFROM2SHORT(MIA_CHECKED | MIA_DISABLED, MIA_CHECKED));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(11, TRUE), MPFROMSHORT(0xffff))), MIA_CHECKED);
    // CHECKED is outside the mask and must survive, as the query with the full mask shows below.
    WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(11, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(11, TRUE), MPFROMSHORT(MIA_DISABLED))),
              MIA_DISABLED);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(11, TRUE), MPFROMSHORT(0xffff))),
              MIA_CHECKED | MIA_DISABLED);
    // A value of 0 clears just the bit in the mask, so DISABLED stays.
    WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(11, TRUE), MPFROM2SHORT(MIA_CHECKED, 0));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(11, TRUE), MPFROMSHORT(0xffff))),
              MIA_DISABLED);

    // Valid: can be chosen, and so can every cascading item above it.
    EXPECT_FALSE(WinSendMsg(bar, MM_ISITEMVALID, MPFROM2SHORT(11, TRUE), MPVOID));
    // 15 is enabled, and so are 14 and 10 above it.
    EXPECT_TRUE(WinSendMsg(bar, MM_ISITEMVALID, MPFROM2SHORT(15, TRUE), MPVOID));
    EXPECT_FALSE(WinSendMsg(bar, MM_ISITEMVALID, MPFROM2SHORT(16, TRUE), MPVOID)) << "static";
    WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(14, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    // Item 15 itself did not change; disabling 14 is enough to make it invalid.
    EXPECT_FALSE(WinSendMsg(bar, MM_ISITEMVALID, MPFROM2SHORT(15, TRUE), MPVOID)) << "under a disabled cascade";
    EXPECT_FALSE(WinSendMsg(bar, MM_ISITEMVALID, MPFROM2SHORT(4242, TRUE), MPVOID));
}

TEST_F(MenuTest, DeletingDestroysASubmenuWhileRemovingKeepsIt) {
    // The handles are taken first, as the bar can no longer look them up once the items are gone.
    HWND more = submenuOf(bar, 14), edit = submenuOf(bar, 20), task = submenuOf(bar, 22);
    // Without the flag an item of a submenu is not found.
    EXPECT_EQ(shortOf(WinSendMsg(bar, MM_REMOVEITEM, MPFROM2SHORT(14, FALSE), MPVOID)), 4);
    EXPECT_EQ(idsOf(submenuOf(bar, 10)).size(), 4u);
    // The reply counts the menu in which the item was found: File had four items and keeps three.
    EXPECT_EQ(shortOf(WinSendMsg(bar, MM_REMOVEITEM, MPFROM2SHORT(14, TRUE), MPVOID)), 3) << "items left in File";
    EXPECT_TRUE(WinIsWindow(hab, more));
    EXPECT_TRUE(pm::menus::isMenu(more));
    EXPECT_EQ(idsOf(more), (std::vector<USHORT>{15, 16}));

    EXPECT_EQ(shortOf(WinSendMsg(bar, MM_DELETEITEM, MPFROM2SHORT(20, TRUE), MPVOID)), 3) << "items left in the bar";
    // The window of Edit goes with its item, unlike the one of 14 above, which was removed and
    // still exists with its items.
    EXPECT_FALSE(WinIsWindow(hab, edit));
    EXPECT_FALSE(WinIsWindow(hab, task)) << "a deleted submenu takes its own submenus with it";
    EXPECT_EQ(idsOf(bar), (std::vector<USHORT>{10, 30, 99}));
}

TEST_F(MenuTest, SetItemReplacesStyleAttributeAndSubmenuAndRestoresThem) {
    MENUITEM placeholder{};
    // This copy is also what puts the item back later, submenu handle included.
    ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(10, TRUE), MPFROMP(&placeholder)));
    HWND file = placeholder.hwndSubMenu;
    ASSERT_NE(file, NULLHANDLE);

    MENUITEM empty = placeholder;
    empty.afStyle = MIS_STATIC;
    empty.afAttribute = MIA_DISABLED;
    empty.hwndSubMenu = NULLHANDLE;
    // The id half of mp1 is 0; the item is named by the id inside the MENUITEM, which is still 10
    // from the query.
    ASSERT_TRUE(WinSendMsg(bar, MM_SETITEM, MPFROM2SHORT(0, TRUE), MPFROMP(&empty)));
    // A MENUITEM has no field for the text, so the text is set by a message of its own.
    WinSendMsg(bar, MM_SETITEMTEXT, MPFROMSHORT(10), MPFROMP(""));
    MENUITEM now{};
    WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(10, TRUE), MPFROMP(&now));
    EXPECT_EQ(now.hwndSubMenu, NULLHANDLE);
    EXPECT_EQ(now.afStyle, MIS_STATIC);
    EXPECT_EQ(now.afAttribute, MIA_DISABLED);
    EXPECT_TRUE(WinIsWindow(hab, file)) << "replacing a submenu does not destroy it";
    // A static, disabled item without a submenu can be tried but not chosen; the menu mode is then
    // ended by hand.
    EXPECT_FALSE(choose(bar, 10, ChoiceBy::Button1));
    pm::menus::dismiss();

    // Works only because the submenu window outlived the replacement; the saved handle still names
    // it.
    ASSERT_TRUE(WinSendMsg(bar, MM_SETITEM, MPFROM2SHORT(0, TRUE), MPFROMP(&placeholder)));
    WinSendMsg(bar, MM_SETITEMTEXT, MPFROMSHORT(10), MPFROMP("~Back"));
    WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(10, TRUE), MPFROMP(&now));
    EXPECT_EQ(now.hwndSubMenu, file);
    EXPECT_EQ(now.afStyle, MIS_SUBMENU | MIS_TEXT);
    EXPECT_EQ(now.afAttribute, 0);
    EXPECT_EQ(textOf(bar, 10), "~Back");
    std::string error;
    // The restored item is more than data: it opens the same submenu window again.
    EXPECT_EQ(pm::menus::openSubmenu(bar, 10, error), file) << error;
    pm::menus::dismiss();
}

TEST_F(MenuTest, DestroyingAMenuDestroysItsSubmenus) {
    HWND popup = WinLoadMenu(HWND_DESKTOP, NULLHANDLE, 51);
    // Looked up beforehand, as a destroyed menu can no longer be asked for it.
    HWND sub = submenuOf(popup, 43);
    ASSERT_TRUE(WinIsWindow(hab, sub));
    WinDestroyWindow(popup);
    EXPECT_FALSE(WinIsWindow(hab, sub));
    EXPECT_FALSE(pm::menus::isMenu(popup));
}

// Adds a pop-up from template 51 to the frame and bar of the base fixture. It is subclassed like
// the bar and entered under the role "popup", so tables can name it, but it is not shown: each
// test calls WinPopupMenu with its own flags.
class PopupTest : public MenuTest {
protected:
    HWND popup = 0;
    void SetUp() override {
        MenuTest::SetUp();
        popup = WinLoadMenu(HWND_DESKTOP, NULLHANDLE, 51);
        ASSERT_NE(popup, NULLHANDLE);
        // The old procedure is kept in a single shared slot, so one pop-up at a time can use this
        // subclass.
        oldPopupProc() = WinSubclassWindow(popup, popupSubclass);
        roles()["popup"] = popup;
    }
};

TEST_F(PopupTest, OnlyTheNamedButtonsChooseAndTheOwnerGetsInitMenuAndCommand) {
    // The flags name buttons 1 and 3 and the keyboard. Button 2 is left out on purpose for the
    // refused attempt below.
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, client, popup, 300, 300, 0,
                             PU_MOUSEBUTTON1 | PU_MOUSEBUTTON3 | PU_KEYBOARD | PU_HCONSTRAIN | PU_VCONSTRAIN));
    EXPECT_TRUE(WinIsWindowVisible(popup));
    // The pop-up was loaded without this owner; WinPopupMenu sets it, and from then on the client
    // receives the notifications.
    EXPECT_EQ(WinQueryWindow(popup, QW_OWNER), client);
    auto modal = pm::inspect::modalStack();
    ASSERT_EQ(modal.size(), 1u);
    EXPECT_EQ(modal[0].kind, "menu");
    EXPECT_EQ(modal[0].hwnd, popup);

    EXPECT_FALSE(choose(popup, 42, ChoiceBy::Button2)) << "button 2 is not named";
    EXPECT_EQ(pm::menus::activeMenu(), popup);
    EXPECT_TRUE(choose(popup, 42, ChoiceBy::Button3));
    pump();
    // Button 2 reaches the pop-up with its full down, up and click, but no WM_MENUSELECT with TRUE
    // follows and the menu stays. Button 3 gets that message between its up and its click. As the
    // client owns the pop-up directly, it sees each notification once and the command is posted
    // straight to it.
    expectSequence(
        {
            {"client", WM_INITMENU, 51, popup},
            {"client", WM_MENUSELECT, MAKEULONG(42, FALSE), popup},
            {"popup", WM_BUTTON2DOWN, 0, 0, true, false},
            {"popup", WM_BUTTON2UP, 0, 0, true, false},
            {"popup", WM_BUTTON2CLICK, 0, 0, true, false},
            {"client", WM_MENUSELECT, MAKEULONG(42, FALSE), popup},
            {"popup", WM_BUTTON3DOWN, 0, 0, true, false},
            {"popup", WM_BUTTON3UP, 0, 0, true, false},
            {"client", WM_MENUSELECT, MAKEULONG(42, TRUE), popup},
            {"client", WM_MENUEND, 51, popup},
            {"popup", WM_BUTTON3CLICK, 0, 0, true, false},
            {"client", WM_COMMAND, 42, MAKEULONG(CMDSRC_MENU, TRUE), false, false, true},
        },
        "pop-up with buttons 1 and 3");
    EXPECT_FALSE(WinIsWindowVisible(popup));
    EXPECT_TRUE(pm::inspect::modalStack().empty());
}

TEST_F(PopupTest, TheKeyboardChoosesOnlyWhenNamed) {
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, client, popup, 300, 300, 0, PU_MOUSEBUTTON1));
    // PU_KEYBOARD is missing from the flags, so the key is refused and the menu stays open for
    // button 1.
    EXPECT_FALSE(choose(popup, 41, ChoiceBy::Key));
    EXPECT_TRUE(choose(popup, 41, ChoiceBy::Button1));
    pump();
    auto cmds = only(WM_COMMAND);
    // Exactly one command: the refused key must not have posted another.
    ASSERT_EQ(cmds.size(), 1u) << log().dump();
    EXPECT_EQ(LONGFROMMP(cmds[0].mp1), 41u);
}

TEST_F(PopupTest, DismissedWithoutAChoiceNothingIsCommanded) {
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, client, popup, 300, 300, 0, PU_MOUSEBUTTON1 | PU_KEYBOARD));
    std::string error;
    // With the cascade open as well, a single dismiss() has to close both menus.
    ASSERT_NE(pm::menus::openSubmenu(popup, 43, error), NULLHANDLE) << error;
    EXPECT_TRUE(pm::menus::dismiss());
    EXPECT_FALSE(pm::menus::dismiss()) << "nothing left open";
    pump();
    EXPECT_TRUE(only(WM_COMMAND).empty()) << log().dump();
    EXPECT_FALSE(WinIsWindowVisible(popup));
    EXPECT_TRUE(pm::inspect::modalStack().empty());
}

TEST_F(PopupTest, PositionOnItemPutsTheItemUnderThePoint) {
    // Item 45 is the last one, so the pop-up has to be shifted by more than its own origin to
    // bring the item to the point.
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, client, popup, 400, 300, 45, PU_POSITIONONITEM | PU_MOUSEBUTTON1));
    RECTL r{};
    ASSERT_TRUE(WinSendMsg(popup, MM_QUERYITEMRECT, MPFROM2SHORT(45, FALSE), MPFROMP(&r)));
    // The centre is rounded down by integer division and must still match the point exactly.
    POINTL centre{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
    WinMapWindowPoints(popup, HWND_DESKTOP, &centre, 1);
    EXPECT_EQ(centre.x, 400);
    EXPECT_EQ(centre.y, 300);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(popup, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE), MPVOID)), 45)
        << "the item is highlighted";
    pm::menus::dismiss();
}

TEST_F(PopupTest, ConstraintsKeepThePopupOnTheScreen) {
    const LONG cxs = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cys = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // The point lies two units from the right and top edges. With the origin at the bottom left,
    // an unconstrained pop-up would run off the screen there.
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, client, popup, cxs - 2, cys - 2, 0, PU_HCONSTRAIN | PU_VCONSTRAIN));
    SWP swp{};
    WinQueryWindowPos(popup, &swp);
    // Without a real size the bounds below would prove nothing.
    EXPECT_GT(swp.cx, 0);
    EXPECT_GT(swp.cy, 0);
    EXPECT_GE(swp.x, 0);
    EXPECT_LE(swp.x + swp.cx, cxs);
    EXPECT_GE(swp.y, 0);
    EXPECT_LE(swp.y + swp.cy, cys);
    // The same pop-up is shown again below, so its first menu mode is ended here.
    pm::menus::dismiss();
    // Without them the pop-up sits at the point, partly off the screen.
    ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, client, popup, cxs - 2, cys - 2, 0, PU_MOUSEBUTTON1));
    WinQueryWindowPos(popup, &swp);
    // The left edge stays exactly at the point, so a pop-up wider than two units crosses the right
    // edge.
    EXPECT_EQ(swp.x, cxs - 2);
    EXPECT_GT(swp.x + swp.cx, cxs);
    pm::menus::dismiss();
}

}  // namespace
