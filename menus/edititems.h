// edititems.h: dialog 7, Edit Menu Items (the entries of a menu or of a submenu), dialog 21,
// Select a Destination Menu, copying and moving an item, and editing one item on a working copy.
#pragma once

#include "pm/os2.h"

struct MenuItem;
struct UserMenu;

// The line a separator shows in the list of dialog 7: 21 box-drawing horizontal lines
// (U+2500, the character 0xC4 of the templates' code page 437), in UTF-8 as every text of
// the layer is.
extern const char* const SEPARATOR_LINE;

// Dialog 7 in menu mode (a user menu) and in submenu mode (the submenu of a link); the
// creation data of both is the UserMenu. Only the menu's new name waits for OK.
MRESULT EditMenuItemsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EditSubmenuItemsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Runs dialog 7 in menu mode for `menu`, owned by the bar frame; `caller`, the dialog it is
// opened from, takes no input meanwhile.
void EditMenuItems(HWND caller, UserMenu* menu);

// Dialog 21: the user menus and their submenus; ends with the destination code, -1 for none:
// 100 x (slot + 1) for a menu, plus the ordinal of the submenu link for a submenu.
MRESULT DestinationDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Edits `item` in dialog 9 on a working copy (itemBeingEdited) and copies the fields back on
// OK. True when the user accepted, false when cancelled (the item is then unchanged).
bool EditItem(MenuItem* item);

// Copies (command ID_ITEMS_COPY) or moves (ID_ITEMS_MOVE) the launchable item at index s of
// `menu` to the end of a menu or submenu the user picks. False when the choice was cancelled
// or the destination had no room; true otherwise (a separator, a link or no selection only
// beep).
bool CopyOrMoveItem(HWND owner, UserMenu* menu, SHORT s, ULONG command);
