// editmenus.h: dialog 5, Edit Menus (the user menus: add, remove, reorder, edit), and dialog 6,
// Add A Menu, which names a new menu or a new submenu.
#pragma once

#include "pm/os2.h"

struct UserMenu;

// Dialog 5, run by command 106 through the options gate. Every change is in the model and on
// the bar at once; nothing is saved until the next save.
MRESULT EditMenusDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Dialog 6: a new menu goes into the next free slot of the bar; a new submenu is handed back
// to its caller, which inserts it.
enum class AddMenuMode { NewMenu, NewSubmenu };
struct AddMenuParams {
    AddMenuMode mode;
    UserMenu* result;  // new-submenu mode: the new menu, or none
};
// Its creation data is an AddMenuParams.
MRESULT AddMenuDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Runs dialog 6 in new-submenu mode, owned by `owner`: the new menu, or none when the name
// was empty or the dialog was cancelled.
UserMenu* AskNewSubmenu(HWND owner);

// True while a menu editor is open (dialogs 5, 7 and 9 and those they open). They hold the
// menus' entries across their modal loops, so a command that would replace the menus or open
// a second editor (the pop-up menu still reaches the bar meanwhile) must wait until they end.
bool MenuEditorOpen();
// Marks a menu editor open for its lifetime.
struct MenuEditorScope {
    MenuEditorScope();
    ~MenuEditorScope();
    MenuEditorScope(const MenuEditorScope&) = delete;
    MenuEditorScope& operator=(const MenuEditorScope&) = delete;
};
