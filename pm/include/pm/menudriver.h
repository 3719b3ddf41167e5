// menudriver.h: the menu control seen from a host (the test port) and the layer's tests: item
// snapshots and the user's actions on menus (open the way to an item, choose, dismiss).
// A host-side header: the application never includes it.
#pragma once

#include <string>
#include <vector>

#include "pm/pmmenu.h"

namespace pm::menus {

// One item as the menu holds it, in position order.
struct ItemInfo {
    USHORT id = 0;
    USHORT style = 0;
    USHORT attr = 0;
    HWND hwndSubMenu = NULLHANDLE;
    ULONG hItem = 0;
    std::string text;
};

// True for a live window of class "#4".
bool isMenu(HWND hwnd);
// The items of a menu; false when `hwnd` is no menu.
bool menuItems(HWND hwnd, std::vector<ItemInfo>& out);
// The menu at the top of `menu`'s chain: a menu bar or a pop-up (the menu itself when it
// is no other menu's submenu).
HWND topMenuOf(HWND menu);

// How the user makes a choice.
enum class ChoiceBy { Button1, Button2, Button3, Key };

// Opens, as a user moving through the menus would, the submenus from the top of `menu`'s
// chain down to the menu that holds item `id` (searching below `menu`); each submenu gets
// its WM_INITMENU before it shows. Returns the menu holding the item, or NULLHANDLE with
// `error` set.
HWND openTo(HWND menu, USHORT id, std::string& error);
// Opens the way to item `id` and then the item's own submenu; returns the submenu.
HWND openSubmenu(HWND menu, USHORT id, std::string& error);
// Opens the way to item `id`, highlights it and chooses it with `by`: the top menu gets the
// button or key messages and its procedure chooses the highlighted item. `chosen` tells
// whether a command was issued. False with `error` when the item cannot be reached.
bool select(HWND menu, USHORT id, ChoiceBy by, bool& chosen, std::string& error);
// Ends the open menu mode without a choice; false when no menu is open.
bool dismiss();

// The top menu of the open menu mode, or NULLHANDLE.
HWND activeMenu();
// The open menus of the menu mode, top first.
std::vector<HWND> openMenus();

}  // namespace pm::menus
