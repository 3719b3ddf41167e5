// dialogs_menus.cpp: dialog templates of the menu editors: 5, 6, 7 and 21.
#include "resources/templates.h"

namespace resources {

namespace {

// The two editors can be closed from their system menu as well as with their buttons.
constexpr ULONG kEditorFrameFlags = kDlgFrameFlags | FCF_SYSMENU;

// The five buttons beside the list are 14 units high and 16 apart, from y 90 down to 26, which
// leaves 2 units between neighbours. The move buttons have the characters < and > as their
// mnemonics, not letters. ~Done carries DID_OK, so to the dialog procedure it is the ordinary OK
// command.
pm::DlgTemplate EditMenus() {
    return {IDD_EDITMENUS, "Edit Pelorus Menus...", kEditorFrameFlags, kDlgFrameStyle, 30, 40, 230, 128,
            {
                Text(103, "Current Menus:", 8, 106, 100, 8),
                List(ID_MENUS_LIST, 8, 24, 130, 80),
                Push(ID_MENUS_ADD, "~Add Menu", 146, 90, 76, 14),
                Push(ID_MENUS_EDIT, "~Edit Menu", 146, 74, 76, 14),
                Push(ID_MENUS_REMOVE, "~Remove Menu", 146, 58, 76, 14),
                Push(ID_MENUS_MOVE_LEFT, "Move Menu ~<", 146, 42, 76, 14),
                Push(ID_MENUS_MOVE_RIGHT, "Move Menu ~>", 146, 26, 76, 14),
                DefPush(DID_OK, "~Done", 89, 4, 51, 14),
            }};
}

// Takes the plain frame flags, not the editors' set, and offers Cancel beside OK. The two buttons
// are placed evenly: 30 units of margin, 51 of button, 18 between, 51 of button and 30 again make
// 180.
pm::DlgTemplate AddMenu() {
    return {IDD_ADDMENU, "Add A Menu", kDlgFrameFlags, kDlgFrameStyle, 40, 60, 180, 62,
            {
                Text(101, "New Menu's Name:", 8, 40, 160, 8),
                Entry(ID_ADDMENU_NAME, 10, 26, 160, 12),
                DefPush(DID_OK, "OK", 30, 4, 51, 14),
                Push(DID_CANCEL, "Cancel", 99, 4, 51, 14),
            }};
}

// Nine buttons are stacked 15 units apart, from y 136 down to 16, and the top one ends at 150 like
// the list (24 + 126). Their mnemonics are A, S, E, R, <, >, C, M and I, all different, so a new
// button needs a character not yet taken. OK is centred under the list, not in the dialog.
pm::DlgTemplate EditMenuItems() {
    return {IDD_EDITMENUITEMS, "Edit Menu Items...", kEditorFrameFlags, kDlgFrameStyle, 20, 10, 260, 200,
            {
                Text(102, "Menu Name:  (Enter changes, if necessary)", 8, 178, 240, 8),
                Entry(ID_ITEMS_MENU_NAME, 10, 166, 240, 12),
                Text(104, "Items Under Menu:", 8, 152, 100, 8),
                List(ID_ITEMS_LIST, 8, 24, 150, 126),
                Push(ID_ITEMS_ADD, "~Add Item", 166, 136, 86, 14),
                Push(ID_ITEMS_ADD_SUBMENU, "Add ~Submenu", 166, 121, 86, 14),
                Push(ID_ITEMS_EDIT, "~Edit Item", 166, 106, 86, 14),
                Push(ID_ITEMS_REMOVE, "~Remove Item", 166, 91, 86, 14),
                Push(ID_ITEMS_MOVE_UP, "Move Item ~<", 166, 76, 86, 14),
                Push(ID_ITEMS_MOVE_DOWN, "Move Item ~>", 166, 61, 86, 14),
                Push(ID_ITEMS_COPY, "~Copy Item", 166, 46, 86, 14),
                Push(ID_ITEMS_MOVE, "~Move Item", 166, 31, 86, 14),
                Push(ID_ITEMS_INSERT_SEPARATOR, "~Insert Separator", 166, 16, 86, 14),
                DefPush(DID_OK, "OK", 57, 4, 51, 14),
            }};
}

// Has the width of the Add Menu dialog, so OK and Cancel use the same positions, 30 and 99. The
// list ends at y 116 (24 + 92), leaving 14 of the 130 units free above it.
pm::DlgTemplate Destination() {
    return {IDD_DESTINATION, "Select a Destination Menu...", kDlgFrameFlags, kDlgFrameStyle, 40, 40, 180, 130,
            {
                List(ID_DESTINATION_LIST, 8, 24, 164, 92),
                DefPush(DID_OK, "OK", 30, 4, 51, 14),
                Push(DID_CANCEL, "Cancel", 99, 4, 51, 14),
            }};
}

}  // namespace

// Call it before any of the four dialogs is loaded by id. The order of the calls does not matter
// as long as the ids differ, since no template refers to another.
void RegisterMenuEditorDialogs() {
    pm::registerDlgTemplate(EditMenus());
    pm::registerDlgTemplate(AddMenu());
    pm::registerDlgTemplate(EditMenuItems());
    pm::registerDlgTemplate(Destination());
}

}  // namespace resources
