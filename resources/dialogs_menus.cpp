// dialogs_menus.cpp: dialog templates of the menu editors: 5, 6, 7 and 21.
#include "resources/templates.h"

namespace resources {

namespace {

// The two editors can be closed from their system menu as well as with their buttons.
constexpr ULONG kEditorFrameFlags = kDlgFrameFlags | FCF_SYSMENU;

pm::DlgTemplate EditMenus() {
    return {IDD_EDITMENUS, "Edit Pelorus Menus...", kEditorFrameFlags, kDlgFrameStyle, 30, 40, 230, 128,
            {
                Text(103, "Current Menus:", 8, 106, 100, 8),
                List(512, 8, 24, 130, 80),
                Push(515, "~Add Menu", 146, 90, 76, 14),
                Push(517, "~Edit Menu", 146, 74, 76, 14),
                Push(516, "~Remove Menu", 146, 58, 76, 14),
                Push(513, "Move Menu ~<", 146, 42, 76, 14),
                Push(514, "Move Menu ~>", 146, 26, 76, 14),
                DefPush(DID_OK, "~Done", 89, 4, 51, 14),
            }};
}

pm::DlgTemplate AddMenu() {
    return {IDD_ADDMENU, "Add A Menu", kDlgFrameFlags, kDlgFrameStyle, 40, 60, 180, 62,
            {
                Text(101, "New Menu's Name:", 8, 40, 160, 8),
                Entry(518, 10, 26, 160, 12),
                DefPush(DID_OK, "OK", 30, 4, 51, 14),
                Push(DID_CANCEL, "Cancel", 99, 4, 51, 14),
            }};
}

pm::DlgTemplate EditMenuItems() {
    return {IDD_EDITMENUITEMS, "Edit Menu Items...", kEditorFrameFlags, kDlgFrameStyle, 20, 10, 260, 200,
            {
                Text(102, "Menu Name:  (Enter changes, if necessary)", 8, 178, 240, 8),
                Entry(518, 10, 166, 240, 12),
                Text(104, "Items Under Menu:", 8, 152, 100, 8),
                List(526, 8, 24, 150, 126),
                Push(520, "~Add Item", 166, 136, 86, 14),
                Push(519, "Add ~Submenu", 166, 121, 86, 14),
                Push(521, "~Edit Item", 166, 106, 86, 14),
                Push(522, "~Remove Item", 166, 91, 86, 14),
                Push(523, "Move Item ~<", 166, 76, 86, 14),
                Push(524, "Move Item ~>", 166, 61, 86, 14),
                Push(783, "~Copy Item", 166, 46, 86, 14),
                Push(784, "~Move Item", 166, 31, 86, 14),
                Push(525, "~Insert Separator", 166, 16, 86, 14),
                DefPush(DID_OK, "OK", 57, 4, 51, 14),
            }};
}

pm::DlgTemplate Destination() {
    return {IDD_DESTINATION, "Select a Destination Menu...", kDlgFrameFlags, kDlgFrameStyle, 40, 40, 180, 130,
            {
                List(512, 8, 24, 164, 92),
                DefPush(DID_OK, "OK", 30, 4, 51, 14),
                Push(DID_CANCEL, "Cancel", 99, 4, 51, 14),
            }};
}

}  // namespace

void RegisterMenuEditorDialogs() {
    pm::registerDlgTemplate(EditMenus());
    pm::registerDlgTemplate(AddMenu());
    pm::registerDlgTemplate(EditMenuItems());
    pm::registerDlgTemplate(Destination());
}

}  // namespace resources
