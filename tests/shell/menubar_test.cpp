// menubar_test.cpp: the bar's menu composition: slots, user-menu filling, titles, the pop-up
// copy and what the bar menu's subclass does with buttons, tasks and presentation parameters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/globals.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "pm/menudriver.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "resources/ids.h"
#include "shell/menubar.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "spooler/spooler.h"
#include "testing/testing.h"
#include "workareas/engine.h"

namespace {

using pm::menus::ChoiceBy;

USHORT slotId(int k) { return (USHORT)userMenuCommandId(k); }

MENUITEM queryItem(HWND menu, USHORT id) {
    MENUITEM mi{};
    mi.id = 0xffff;
    if (!WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&mi))) mi.id = 0;
    return mi;
}

std::string textOf(HWND menu, USHORT id) {
    char buf[128] = {0};
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buf), MPFROMP(buf));
    return buf;
}

std::vector<pm::menus::ItemInfo> itemsOf(HWND menu) {
    std::vector<pm::menus::ItemInfo> v;
    pm::menus::menuItems(menu, v);
    return v;
}

// A launchable entry with only a name (the other texts empty).
void addItem(UserMenu* m, const char* name) { m->addMenuItem(999, name, "", "", "", "", "", 0, 0, 0, 0, 0); }

class MenuBarTest : public shelltest::ShellTest {
protected:
    void start(bool shell = false) {
        if (shell) {
            std::string v = "C:\\PELORUS\\PELORUS.EXE";
            pm::setEnv("RUNWORKPLACE", &v);
        }
        ASSERT_TRUE(Start());
        Pump();
        ASSERT_NE(hwndBarMenu, NULLHANDLE);
    }

    // Replaces the user menus with `n` fresh ones named "M0", "M1", ...
    void makeMenus(int n) {
        DestroyUserMenus();
        for (int k = 0; k < n; ++k) userMenus[k] = CreateUserMenu(("M" + std::to_string(k)).c_str());
        numUserMenus = (signed char)n;
    }

    HWND openMenu(HWND menu, USHORT id) {
        std::string error;
        HWND sub = pm::menus::openSubmenu(menu, id, error);
        EXPECT_NE(sub, NULLHANDLE) << error;
        return sub;
    }
};

void expectEmptySlot(int k) {
    MENUITEM mi = queryItem(hwndBarMenu, slotId(k));
    ASSERT_EQ(mi.id, slotId(k)) << "slot " << k;
    EXPECT_EQ(mi.afStyle, MIS_STATIC) << "slot " << k;
    EXPECT_EQ(mi.afAttribute, MIA_DISABLED) << "slot " << k;
    EXPECT_EQ(mi.hwndSubMenu, NULLHANDLE) << "slot " << k;
    EXPECT_EQ(textOf(hwndBarMenu, slotId(k)), "") << "slot " << k;
}

TEST_F(MenuBarTest, WithNoUserMenusEverySlotIsEmptyAndThePopupHasNone) {
    start();
    makeMenus(0);
    RebuildMenuBar();
    for (int k = 0; k < 8; ++k) expectEmptySlot(k);
    EXPECT_NE(queryItem(hwndBarMenu, MENU_PROGRAM).hwndSubMenu, NULLHANDLE);
    EXPECT_NE(queryItem(hwndBarMenu, MENU_TASKS).hwndSubMenu, NULLHANDLE);
    EXPECT_EQ(queryItem(hwndBarMenu, ITEM_CLOCK).id, ITEM_CLOCK);
    // An empty slot cannot be chosen.
    bool chosen = true;
    std::string error;
    ASSERT_TRUE(pm::menus::select(hwndBarMenu, userMenuCommandId(0), ChoiceBy::Button1, chosen, error)) << error;
    EXPECT_FALSE(chosen);
    pm::menus::dismiss();

    ShowPopupMenu(0);
    ASSERT_NE(hwndPopupMenu, NULLHANDLE);
    std::vector<USHORT> ids;
    for (auto& it : itemsOf(hwndPopupMenu)) ids.push_back(it.id);
    EXPECT_EQ(ids, (std::vector<USHORT>{MENU_PROGRAM, MENU_TASKS, ITEM_CLOCK}));
    pm::menus::dismiss();
}

TEST_F(MenuBarTest, RemovingAndAddingAMenuRestoresTheSlotsSubmenuWindow) {
    start();
    makeMenus(3);
    RebuildMenuBar();
    HWND slot2 = queryItem(hwndBarMenu, userMenuCommandId(2)).hwndSubMenu;
    ASSERT_NE(slot2, NULLHANDLE);
    EXPECT_EQ(textOf(hwndBarMenu, userMenuCommandId(2)), "M2");

    DestroyUserMenu(userMenus[2]);
    userMenus[2] = nullptr;
    numUserMenus = 2;
    RebuildMenuBar();
    expectEmptySlot(2);
    EXPECT_TRUE(WinIsWindow(hab, slot2)) << "the slot's submenu is kept for later";
    EXPECT_EQ(textOf(hwndBarMenu, userMenuCommandId(1)), "M1");

    userMenus[2] = CreateUserMenu("Again");
    numUserMenus = 3;
    RebuildMenuBar();
    MENUITEM mi = queryItem(hwndBarMenu, userMenuCommandId(2));
    EXPECT_EQ(mi.hwndSubMenu, slot2);
    EXPECT_EQ(mi.afStyle, MIS_SUBMENU | MIS_TEXT);
    EXPECT_EQ(mi.afAttribute, 0);
    EXPECT_EQ(textOf(hwndBarMenu, userMenuCommandId(2)), "Again");
}

class FilledMenuTest : public MenuBarTest {
protected:
    void SetUp() override {
        MenuBarTest::SetUp();
        start();
        makeMenus(2);
        // Slot 1: A, separator, submenu S (x, y), B.
        UserMenu* m = userMenus[1];
        addItem(m, "A");
        m->addSeparator(999);
        UserMenu* s = CreateUserMenu("S");
        addItem(s, "x");
        addItem(s, "y");
        m->addSubmenu(999, s);
        addItem(m, "B");
        RebuildMenuBar();
    }

    void expectSlotOneItems(HWND w) {
        auto items = itemsOf(w);
        ASSERT_EQ(items.size(), 4u);
        EXPECT_EQ(items[0].id, itemCommandId(1, 0, 0));
        EXPECT_EQ(items[0].style, MIS_TEXT);
        EXPECT_EQ(items[0].text, "A");
        EXPECT_EQ(items[1].id, itemCommandId(1, 0, 1));
        EXPECT_EQ(items[1].style, MIS_SEPARATOR);
        EXPECT_EQ(items[2].id, itemCommandId(1, 0, 2));
        EXPECT_EQ(items[2].style, MIS_MULTMENU | MIS_SINGLE);
        EXPECT_EQ(items[2].text, "S");
        EXPECT_EQ(items[3].id, itemCommandId(1, 0, 3));
        EXPECT_EQ(items[3].text, "B");
        ASSERT_NE(items[2].hwndSubMenu, NULLHANDLE);
        auto sub = itemsOf(items[2].hwndSubMenu);
        ASSERT_EQ(sub.size(), 2u) << "the seed separator is gone";
        EXPECT_EQ(sub[0].id, itemCommandId(1, 1, 0));
        EXPECT_EQ(sub[0].text, "x");
        EXPECT_EQ(sub[1].id, itemCommandId(1, 1, 1));
        EXPECT_EQ(sub[1].text, "y");
    }
};

TEST_F(FilledMenuTest, OpeningTheMenuFillsItWithTheModelsIds) {
    HWND w = openMenu(hwndBarMenu, userMenuCommandId(1));
    ASSERT_NE(w, NULLHANDLE);
    expectSlotOneItems(w);
    pm::menus::dismiss();
}

TEST_F(FilledMenuTest, OpeningTwiceRebuildsWithoutDuplicates) {
    HWND w = openMenu(hwndBarMenu, userMenuCommandId(1));
    HWND firstSub = queryItem(w, itemCommandId(1, 0, 2)).hwndSubMenu;
    pm::menus::dismiss();
    ASSERT_EQ(openMenu(hwndBarMenu, userMenuCommandId(1)), w);
    expectSlotOneItems(w);
    EXPECT_FALSE(WinIsWindow(hab, firstSub)) << "the last filling's submenu went with its item";
    pm::menus::dismiss();
    // A submenu made by the filling is complete and is not filled again when it opens.
    HWND sub = openMenu(hwndBarMenu, itemCommandId(1, 0, 2));
    EXPECT_EQ(itemsOf(sub).size(), 2u);
    pm::menus::dismiss();
}

TEST_F(FilledMenuTest, ButtonTwoInTheBarSetsEditModeAndThePopupLaunches) {
    bool chosen = false;
    std::string error;
    launchMode = true;
    ASSERT_TRUE(pm::menus::select(hwndBarMenu, itemCommandId(1, 0, 0), ChoiceBy::Button2, chosen, error)) << error;
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(launchMode);
    ASSERT_TRUE(pm::menus::select(hwndBarMenu, itemCommandId(1, 1, 0), ChoiceBy::Button1, chosen, error)) << error;
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(launchMode);
    ASSERT_TRUE(pm::menus::select(hwndBarMenu, itemCommandId(1, 0, 3), ChoiceBy::Key, chosen, error)) << error;
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(launchMode);

    // The pop-up: opening it sets launch mode; button 2 chooses nothing there.
    launchMode = false;
    ShowPopupMenu(0);
    EXPECT_TRUE(launchMode);
    ASSERT_TRUE(pm::menus::select(hwndPopupMenu, itemCommandId(1, 0, 0), ChoiceBy::Button2, chosen, error)) << error;
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(launchMode);
    ASSERT_TRUE(pm::menus::select(hwndPopupMenu, itemCommandId(1, 1, 1), ChoiceBy::Button1, chosen, error)) << error;
    EXPECT_TRUE(chosen);
}

TEST_F(MenuBarTest, AbbreviatedTitlesOnTheBarOnly) {
    start();
    makeMenus(1);
    barSettings.abbreviatedMenus = 1;
    RebuildMenuBar();
    EXPECT_EQ(textOf(hwndBarMenu, MENU_PROGRAM), std::string("\xE2\x99\xA6"));  // U+2666, the diamond of code 4
    EXPECT_EQ(textOf(hwndBarMenu, MENU_TASKS), "~Tasks");
    ShowPopupMenu(MENU_TASKS);
    EXPECT_EQ(textOf(hwndPopupMenu, MENU_PROGRAM), "~Pelorus");
    EXPECT_EQ(textOf(hwndPopupMenu, MENU_TASKS), "~Task List");
    EXPECT_EQ(textOf(hwndPopupMenu, userMenuCommandId(0)), "M0");
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndPopupMenu, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE), MPVOID)), MENU_TASKS)
        << "the Tasks item lies under the pointer";
    pm::menus::dismiss();
    barSettings.abbreviatedMenus = 0;
    SetMenuTitles();
    EXPECT_EQ(textOf(hwndBarMenu, MENU_PROGRAM), "~Pelorus");
    EXPECT_EQ(textOf(hwndBarMenu, MENU_TASKS), "~Task List");
}

TEST_F(MenuBarTest, TheShellHasNoExitInTheBarOrThePopup) {
    start(true);
    ASSERT_TRUE(isShell);
    EXPECT_EQ(queryItem(hwndBarMenu, CMD_EXIT).id, 0);
    EXPECT_EQ(queryItem(hwndBarMenu, ITEM_EXIT_SEPARATOR).id, 0);
    ShowPopupMenu(0);
    EXPECT_EQ(queryItem(hwndPopupMenu, CMD_EXIT).id, 0);
    EXPECT_EQ(queryItem(hwndPopupMenu, ITEM_EXIT_SEPARATOR).id, 0);
    EXPECT_NE(queryItem(hwndPopupMenu, CMD_ABOUT).id, 0) << "A~bout... is still there";
    pm::menus::dismiss();
}

TEST_F(MenuBarTest, OutsideTheShellExitStays) {
    start();
    ASSERT_FALSE(isShell);
    ShowPopupMenu(0);
    EXPECT_EQ(queryItem(hwndPopupMenu, CMD_EXIT).id, CMD_EXIT);
    EXPECT_EQ(textOf(hwndPopupMenu, CMD_EXIT), "E~xit");
    pm::menus::dismiss();
}

TEST_F(MenuBarTest, EachPopupReplacesTheOneBefore) {
    start();
    ShowPopupMenu(0);
    HWND first = hwndPopupMenu;
    pm::menus::dismiss();
    ShowPopupMenu(0);
    EXPECT_NE(hwndPopupMenu, first);
    EXPECT_FALSE(WinIsWindow(hab, first));
    pm::menus::dismiss();
}

TEST_F(MenuBarTest, HighlightingATaskEntryMakesItTheCurrentTask) {
    start();
    currentTaskId = 0;
    WinSendMsg(hwndBarMenu, WM_MENUSELECT, MPFROM2SHORT(ITEM_TASK_FIRST + 3, FALSE), MPFROMHWND(hwndBarMenu));
    EXPECT_EQ(currentTaskId, ITEM_TASK_FIRST + 3);
    WinSendMsg(hwndBarMenu, WM_MENUSELECT, MPFROM2SHORT(ITEM_TASK_LAST + 1, FALSE), MPFROMHWND(hwndBarMenu));
    WinSendMsg(hwndBarMenu, WM_MENUSELECT, MPFROM2SHORT(MENU_TASKS, FALSE), MPFROMHWND(hwndBarMenu));
    EXPECT_EQ(currentTaskId, ITEM_TASK_FIRST + 3) << "other ids are no task entries";
}

TEST_F(MenuBarTest, AFontDroppedOnTheBarReachesTheNineButtonsAndTheBarHeight) {
    pm::FontMetricsEntry big;
    big.maxAscender = 30;
    big.lowerCaseAscent = 20;
    big.lowerCaseDescent = 6;
    pm::headlessHost().fonts["12.Courier"] = big;
    start();
    const char font[] = "12.Courier";
    WinSetPresParam(hwndBarMenu, PP_FONTNAMESIZE, sizeof font, (PVOID)font);
    for (HWND button : selectorButtons) {
        ASSERT_NE(button, NULLHANDLE);
        char got[64] = {0};
        ASSERT_GT(WinQueryPresParam(button, PP_FONTNAMESIZE, 0, nullptr, sizeof got, got, QPF_NOINHERIT), 0u);
        EXPECT_STREQ(got, "12.Courier");
    }
    // The bar's height follows the new font: ascender 30 + lower-case descent 6 + 4.
    EXPECT_EQ(barHeight, 40);
}

TEST_F(MenuBarTest, AMenuBackgroundColourDroppedOnTheBarColoursTheSelector) {
    start();
    const LONG colour = 0x00336699;
    WinSetPresParam(hwndBarMenu, PP_MENUBACKGROUNDCOLOR, sizeof colour, (PVOID)&colour);
    EXPECT_EQ(buttonBackground, colour);
    for (HWND h : {hwndBarMenu, hwndSelectorClient, selectorButtons[0], selectorButtons[8]}) {
        LONG got = 0;
        ASSERT_EQ(WinQueryPresParam(h, PP_BACKGROUNDCOLOR, 0, nullptr, sizeof got, &got, QPF_NOINHERIT), sizeof got)
            << h;
        EXPECT_EQ(got, colour) << h;
    }
    // Any other attribute goes to the selector as it is, and the bar is measured again.
    barHeight = 1;
    const LONG border = 0x00445566;
    WinSetPresParam(hwndBarMenu, PP_BORDERCOLOR, sizeof border, (PVOID)&border);
    EXPECT_GT(barHeight, 1);
    for (HWND h : {hwndSelectorClient, selectorButtons[3]}) {
        LONG got = 0;
        ASSERT_EQ(WinQueryPresParam(h, PP_BORDERCOLOR, 0, nullptr, sizeof got, &got, QPF_NOINHERIT), sizeof got) << h;
        EXPECT_EQ(got, border) << h;
    }
    const LONG fore = 0x00112233;
    WinSetPresParam(hwndBarMenu, PP_MENUFOREGROUNDCOLOR, sizeof fore, (PVOID)&fore);
    EXPECT_EQ(buttonForeground, fore);
    LONG got = 0;
    ASSERT_EQ(WinQueryPresParam(selectorButtons[4], PP_FOREGROUNDCOLOR, 0, nullptr, sizeof got, &got, QPF_NOINHERIT),
              sizeof got);
    EXPECT_EQ(got, fore);
}

TEST_F(MenuBarTest, ThePopupShowsTheSpoolerStateAndChecksTheCurrentArea) {
    start();
    spoolerAvailable = false;
    barSettings.spoolerAlways = 0;
    currentArea = 3;
    ShowPopupMenu(0);
    auto attr = [&](USHORT id, USHORT mask) {
        return SHORT1FROMMR(WinSendMsg(hwndPopupMenu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(mask)));
    };
    EXPECT_EQ(attr(CMD_SPOOLER, MIA_DISABLED), MIA_DISABLED);
    EXPECT_EQ(attr(CMD_AREA_FIRST + 3, MIA_CHECKED), MIA_CHECKED);
    EXPECT_EQ(attr(CMD_AREA_FIRST, MIA_CHECKED), 0);
    pm::menus::dismiss();
    barSettings.spoolerAlways = 1;
    ShowPopupMenu(0);
    EXPECT_EQ(attr(CMD_SPOOLER, MIA_DISABLED), 0);
    pm::menus::dismiss();
}

}  // namespace
