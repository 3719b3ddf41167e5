// editmenus.cpp: dialog 5, Edit Menus, and dialog 6, Add A Menu: the user menus of the bar
// added, removed, reordered and opened for editing, with the bar's titles kept in step.
#include "menus/editmenus.h"

#include <utility>

#include "common/dialogs.h"
#include "common/globals.h"
#include "common/reset.h"
#include "menus/edititems.h"
#include "menus/menuclas.h"
#include "resources/ids.h"
#include "shell/menubar.h"

namespace {

constexpr LONG NAME_BUFFER = 65;  // a name is read up to 64 characters

// The list entry dialog 5 selects when it refills its list; Add A Menu sets it to the new slot.
SHORT rememberedIndex = 0;

int editorsOpen = 0;

// Add A Menu's caller data while it is open (one at a time: it is modal).
AddMenuParams* addMenuParams = nullptr;

[[maybe_unused]] const bool menuEditorsForget = OnProgramReset([] {
    rememberedIndex = 0;
    editorsOpen = 0;
    addMenuParams = nullptr;
});

SHORT SelectedIndex(HWND hwnd) {
    return static_cast<SHORT>(
        SHORT1FROMMR(WinSendDlgItemMsg(hwnd, ID_MENUS_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

void FillMenuList(HWND hwnd, SHORT select) {
    HWND list = WinWindowFromID(hwnd, ID_MENUS_LIST);
    WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
    for (int k = 0; k < numUserMenus; ++k) {
        const char* name = userMenus[k] && userMenus[k]->menuName ? userMenus[k]->menuName : "";
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name));
    }
    if (numUserMenus > 0) WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(select), MPFROMSHORT(TRUE));
    const BOOL any = numUserMenus > 0 ? TRUE : FALSE;
    for (ULONG id : {ID_MENUS_EDIT, ID_MENUS_REMOVE, ID_MENUS_MOVE_LEFT, ID_MENUS_MOVE_RIGHT})
        WinEnableControl(hwnd, id, any);
}

// The bar title of slot k: the name of the menu now there, or nothing for an empty slot.
void SetBarTitle(int k) {
    const char* name = k < numUserMenus && userMenus[k] && userMenus[k]->menuName ? userMenus[k]->menuName : "";
    WinSendMsg(hwndBarMenu, MM_SETITEMTEXT, MPFROMSHORT(userMenuCommandId(k)), MPFROMP(name));
}

// Slots s and t (neighbours) change places, on the bar and in the list; `t` ends selected.
void SwapMenus(HWND hwnd, SHORT s, SHORT t) {
    std::swap(userMenus[s], userMenus[t]);
    SetBarTitle(s);
    SetBarTitle(t);
    HWND list = WinWindowFromID(hwnd, ID_MENUS_LIST);
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(s), MPVOID);
    const char* name = userMenus[t]->menuName ? userMenus[t]->menuName : "";
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(t), MPFROMP(name));
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(t), MPFROMSHORT(TRUE));
}

// Nothing selected (or a stale selection) names no menu: there is nothing to move.
bool IsMenuIndex(SHORT s) { return s >= 0 && s < numUserMenus && userMenus[s] != nullptr; }

void MoveLeft(HWND hwnd) {
    SHORT s = SelectedIndex(hwnd);
    if (!IsMenuIndex(s) || s == 0) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return;
    }
    SwapMenus(hwnd, s, static_cast<SHORT>(s - 1));
}

void MoveRight(HWND hwnd) {
    SHORT s = SelectedIndex(hwnd);
    if (!IsMenuIndex(s) || s == numUserMenus - 1) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return;
    }
    SwapMenus(hwnd, s, static_cast<SHORT>(s + 1));
}

void AddMenu(HWND hwnd) {
    rememberedIndex = SelectedIndex(hwnd);
    if (numUserMenus >= MAX_USER_MENUS) {
        WinMessageBox(HWND_DESKTOP, hwnd, "Error!  Maximum number of items already defined!", "Add A Menu", 0,
                      MB_OK | MB_ERROR | MB_MOVEABLE);
        return;
    }
    AddMenuParams params{AddMenuMode::NewMenu, nullptr};
    WinDlgBox(HWND_DESKTOP, hwnd, AddMenuDlgProc, NULLHANDLE, IDD_ADDMENU, &params);
    FillMenuList(hwnd, rememberedIndex);
}

void RemoveMenu(HWND hwnd) {
    ULONG answer = WinMessageBox(HWND_DESKTOP, hwnd,
                                 "If you remove this item, there will be no way to recover it.  Are you sure you want "
                                 "to remove it?",
                                 "Remove Menu", 0, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_MOVEABLE);
    if (answer != MBID_YES) return;
    SHORT s = SelectedIndex(hwnd);
    if (!IsMenuIndex(s)) return;
    rememberedIndex = s;
    // Destroyed while still in its slot, so that the positions its items held leave the
    // startup list and the list stays 1 to n.
    DestroyUserMenu(userMenus[s]);
    --numUserMenus;
    for (int i = s; i < numUserMenus; ++i) userMenus[i] = userMenus[i + 1];
    userMenus[numUserMenus] = nullptr;
    RebuildMenuBar();
    FillMenuList(hwnd, s < numUserMenus ? s : static_cast<SHORT>(numUserMenus - 1));
}

void EditMenu(HWND hwnd) {
    SHORT s = SelectedIndex(hwnd);
    if (numUserMenus == 0 || !IsMenuIndex(s)) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return;
    }
    rememberedIndex = s;
    EditMenuItems(hwnd, userMenus[s]);
    FillMenuList(hwnd, rememberedIndex);
}

// OK in Add A Menu.
void AcceptNewMenu(HWND hwnd) {
    CHAR name[NAME_BUFFER] = {0};
    WinQueryDlgItemText(hwnd, ID_ADDMENU_NAME, sizeof name, name);
    if (name[0] == '\0' || addMenuParams == nullptr) return;
    if (addMenuParams->mode == AddMenuMode::NewSubmenu) {
        addMenuParams->result = CreateUserMenu(name);
        return;
    }
    // The caller has checked the limit; the table is never written past its end all the same.
    if (numUserMenus >= MAX_USER_MENUS) return;
    UserMenu* menu = CreateUserMenu(name);
    if (menu == nullptr) return;
    const int slot = numUserMenus;
    userMenus[slot] = menu;
    // The slot's placeholder item back on the bar, its title visible and enabled again; the id
    // is the slot's own whatever the record holds, as RebuildMenuBar keeps it.
    MENUITEM mi = menuPlaceholders[slot];
    mi.id = static_cast<USHORT>(userMenuCommandId(slot));
    WinSendMsg(hwndBarMenu, MM_SETITEM, MPFROM2SHORT(0, TRUE), MPFROMP(&mi));
    WinSendMsg(hwndBarMenu, MM_SETITEMTEXT, MPFROMSHORT(mi.id), MPFROMP(menu->menuName));
    rememberedIndex = static_cast<SHORT>(slot);
    ++numUserMenus;
}

}  // namespace

bool MenuEditorOpen() { return editorsOpen > 0; }
MenuEditorScope::MenuEditorScope() { ++editorsOpen; }
MenuEditorScope::~MenuEditorScope() { --editorsOpen; }

MRESULT EditMenusDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            ++editorsOpen;
            FillMenuList(hwnd, 0);
            CentreDialog(hwnd);
            return MRFROMLONG(FALSE);
        case WM_DESTROY:
            --editorsOpen;
            break;
        case WM_CONTROL:
            if (SHORT1FROMMP(mp1) == ID_MENUS_LIST && SHORT2FROMMP(mp1) == LN_ENTER) {
                EditMenu(hwnd);
                return 0;
            }
            break;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK: WinDismissDlg(hwnd, 0); return 0;
                case ID_MENUS_MOVE_LEFT: MoveLeft(hwnd); return 0;
                case ID_MENUS_MOVE_RIGHT: MoveRight(hwnd); return 0;
                case ID_MENUS_ADD: AddMenu(hwnd); return 0;
                case ID_MENUS_REMOVE: RemoveMenu(hwnd); return 0;
                case ID_MENUS_EDIT: EditMenu(hwnd); return 0;
                default: break;  // Escape and the system menu close it; every change stays
            }
            break;
        default: break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT AddMenuDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            addMenuParams = static_cast<AddMenuParams*>(PVOIDFROMMP(mp2));
            if (addMenuParams) addMenuParams->result = nullptr;
            CentreDialog(hwnd);
            return MRFROMLONG(FALSE);
        case WM_DESTROY:
            addMenuParams = nullptr;
            break;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK:
                    AcceptNewMenu(hwnd);
                    WinDismissDlg(hwnd, 1);
                    return 0;
                case DID_CANCEL:
                    if (addMenuParams) addMenuParams->result = nullptr;
                    WinDismissDlg(hwnd, 0);
                    return 0;
                default: break;
            }
            break;
        default: break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

UserMenu* AskNewSubmenu(HWND owner) {
    AddMenuParams params{AddMenuMode::NewSubmenu, nullptr};
    WinDlgBox(HWND_DESKTOP, owner, AddMenuDlgProc, NULLHANDLE, IDD_ADDMENU, &params);
    return params.result;
}
