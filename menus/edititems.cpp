// edititems.cpp: dialog 7, Edit Menu Items, in menu and submenu mode; dialog 21, Select a
// Destination Menu; copying and moving items; and EditItem, which runs the item editor on a
// working copy of one item.
#include "menus/edititems.h"

#include <array>
#include <string>

#include "common/dialogs.h"
#include "common/globals.h"
#include "common/reset.h"
#include "launch/itemeditor.h"
#include "menus/editmenus.h"
#include "menus/menuclas.h"
#include "resources/ids.h"
#include "shell/menubar.h"

namespace {

constexpr USHORT MENU_NAME_LIMIT = 64;
// A destination that already holds this many entries takes no copy.
constexpr int DESTINATION_ROOM_LIMIT = MAX_MENU_ITEMS - 1;

enum class Mode { Menu, Submenu };

// The menu each mode's dialog edits while it is open. A menu-mode dialog opens at most one
// submenu-mode dialog at a time, and the menu editors are never open twice.
UserMenu* editedMenus[2] = {nullptr, nullptr};

[[maybe_unused]] const bool itemsDialogsForget = OnProgramReset([] { editedMenus[0] = editedMenus[1] = nullptr; });

UserMenu*& EditedMenu(Mode mode) { return editedMenus[mode == Mode::Menu ? 0 : 1]; }

// The caller of a dialog owned by the bar frame takes no input while it runs: the platform
// disables only the owner, and the caller holds the entries the dialog changes (a Remove Item
// pressed in it meanwhile would free the very entry being edited).
class CallerDisabled {
public:
    explicit CallerDisabled(HWND caller) : caller_(caller), was_(WinIsWindowEnabled(caller) != FALSE) {
        if (was_) WinEnableWindow(caller_, FALSE);
    }
    ~CallerDisabled() {
        if (was_ && WinIsWindow(hab, caller_)) WinEnableWindow(caller_, TRUE);
    }
    CallerDisabled(const CallerDisabled&) = delete;
    CallerDisabled& operator=(const CallerDisabled&) = delete;

private:
    HWND caller_;
    bool was_;
};

SHORT SelectedIndex(HWND hwnd, ULONG listId) {
    return static_cast<SHORT>(
        SHORT1FROMMR(WinSendDlgItemMsg(hwnd, listId, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

MenuItem* EntryAt(const UserMenu* menu, SHORT s) {
    if (menu == nullptr || s < 0 || s >= menu->numItems) return nullptr;
    return menu->menuItems[s];
}

std::string EntryLine(const MenuItem* entry) {
    if (entry == nullptr || IsSeparator(entry)) return SEPARATOR_LINE;
    if (IsSubmenuLink(entry)) return std::string(entry->subMenu->menuName ? entry->subMenu->menuName : "") + " >>";
    return entry->name;
}

void FillItemList(HWND hwnd, const UserMenu* menu, SHORT select) {
    HWND list = WinWindowFromID(hwnd, ID_ITEMS_LIST);
    WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
    for (int i = 0; i < menu->numItems; ++i) {
        std::string line = EntryLine(menu->menuItems[i]);
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line.c_str()));
    }
    if (menu->numItems > 0) WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(select), MPFROMSHORT(TRUE));
}

void UpdateItemButtons(HWND hwnd, const UserMenu* menu, Mode mode) {
    WinEnableControl(hwnd, ID_ITEMS_ADD, TRUE);
    WinEnableControl(hwnd, ID_ITEMS_INSERT_SEPARATOR, TRUE);
    WinEnableControl(hwnd, ID_ITEMS_ADD_SUBMENU, mode == Mode::Menu ? TRUE : FALSE);
    const BOOL any = menu->numItems > 0 ? TRUE : FALSE;
    for (ULONG id : {ID_ITEMS_EDIT, ID_ITEMS_REMOVE, ID_ITEMS_MOVE_UP, ID_ITEMS_MOVE_DOWN})
        WinEnableControl(hwnd, id, any);
    const MenuItem* selected = EntryAt(menu, SelectedIndex(hwnd, ID_ITEMS_LIST));
    const BOOL copyable = mode == Mode::Menu && selected != nullptr && IsSubmenuLink(selected) ? FALSE : TRUE;
    WinEnableControl(hwnd, ID_ITEMS_COPY, copyable);
    WinEnableControl(hwnd, ID_ITEMS_MOVE, copyable);
}

void Refill(HWND hwnd, const UserMenu* menu, Mode mode, SHORT select) {
    FillItemList(hwnd, menu, select);
    UpdateItemButtons(hwnd, menu, mode);
}

// The index of `entry` in the menu, or -1 when it is no longer there.
SHORT IndexOf(const UserMenu* menu, const MenuItem* entry) {
    for (int i = 0; i < menu->numItems; ++i)
        if (menu->menuItems[i] == entry) return static_cast<SHORT>(i);
    return -1;
}

void RunItemsDialog(HWND caller, UserMenu* menu, Mode mode) {
    CallerDisabled disabled(caller);
    WinDlgBox(HWND_DESKTOP, hwndBarFrame, mode == Mode::Menu ? EditMenuItemsDlgProc : EditSubmenuItemsDlgProc,
              NULLHANDLE, IDD_EDITMENUITEMS, menu);
}

// "~Add Item", "Add ~Submenu" and "~Insert Separator": the new entry goes in front of the
// selected one (at the top when nothing is selected).
void AddEntry(HWND hwnd, UserMenu* menu, Mode mode, ULONG command) {
    if (menu->numItems >= MAX_MENU_ITEMS) {
        WinMessageBox(HWND_DESKTOP, hwnd, "Error!  Maximum number of items already defined!", "Insert a Menu Item...",
                      0, MB_OK | MB_ERROR | MB_MOVEABLE);
        return;
    }
    SHORT s = SelectedIndex(hwnd, ID_ITEMS_LIST);
    SHORT p = s >= 0 && s < menu->numItems ? s : 0;
    if (command == ID_ITEMS_ADD) {
        MenuItem* added = menu->addMenuItem(p, "New Item", "", "", "", "", "", 0, 0, 0, 0, 0);
        if (added != nullptr) {
            bool accepted;
            {
                CallerDisabled disabled(hwnd);
                accepted = EditItem(added);
            }
            if (!accepted) {
                SHORT at = IndexOf(menu, added);
                if (at >= 0) menu->removeItem(at);
            }
        }
    } else if (command == ID_ITEMS_ADD_SUBMENU) {
        // A submenu holds no submenus: the button is disabled there, and so is the command.
        if (mode != Mode::Menu) return;
        if (UserMenu* sub = AskNewSubmenu(hwnd)) menu->addSubmenu(p, sub);
    } else {
        menu->addSeparator(p);
    }
    Refill(hwnd, menu, mode, p);
}

void EditEntry(HWND hwnd, UserMenu* menu, Mode mode) {
    SHORT s = SelectedIndex(hwnd, ID_ITEMS_LIST);
    MenuItem* entry = EntryAt(menu, s);
    if (entry != nullptr && IsSubmenuLink(entry) && mode == Mode::Menu) {
        RunItemsDialog(hwnd, entry->subMenu, Mode::Submenu);
    } else if (entry != nullptr && IsLaunchable(entry)) {
        CallerDisabled disabled(hwnd);
        EditItem(entry);
    } else {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
    }
    Refill(hwnd, menu, mode, s);
}

// After an entry left the list: the same index, or the new last one when it was past the end.
SHORT SelectionAfterRemoval(const UserMenu* menu, SHORT s) { return s < menu->numItems ? s : static_cast<SHORT>(s - 1); }

void RemoveEntry(HWND hwnd, UserMenu* menu, Mode mode) {
    if (menu->numItems == 0) return;
    SHORT s = SelectedIndex(hwnd, ID_ITEMS_LIST);
    MenuItem* entry = EntryAt(menu, s);
    if (entry == nullptr) return;
    // Separators and submenu links go without a question; a link takes its submenu with it.
    if (IsLaunchable(entry)) {
        ULONG answer = WinMessageBox(HWND_DESKTOP, hwnd,
                                     "If you remove this item, there will be no way to recover it.  Are you sure you "
                                     "want to remove it?",
                                     "Remove Item", 0, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_MOVEABLE);
        if (answer != MBID_YES) return;
    }
    menu->removeItem(s);
    Refill(hwnd, menu, mode, SelectionAfterRemoval(menu, s));
}

void SwapEntries(UserMenu* menu, SHORT a, SHORT b) {
    MenuItem* t = menu->menuItems[a];
    menu->menuItems[a] = menu->menuItems[b];
    menu->menuItems[b] = t;
}

void MoveEntryUp(HWND hwnd, UserMenu* menu, Mode mode) {
    SHORT s = SelectedIndex(hwnd, ID_ITEMS_LIST);
    if (s < 1 || s >= menu->numItems) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return;
    }
    SwapEntries(menu, static_cast<SHORT>(s - 1), s);
    Refill(hwnd, menu, mode, static_cast<SHORT>(s - 1));
}

void MoveEntryDown(HWND hwnd, UserMenu* menu, Mode mode) {
    SHORT s = SelectedIndex(hwnd, ID_ITEMS_LIST);
    if (s < 0 || s >= menu->numItems - 1) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return;
    }
    SwapEntries(menu, s, static_cast<SHORT>(s + 1));
    Refill(hwnd, menu, mode, static_cast<SHORT>(s + 1));
}

void AcceptMenuName(HWND hwnd, UserMenu* menu) {
    CHAR name[MENU_NAME_LIMIT + 1] = {0};
    WinQueryDlgItemText(hwnd, ID_ITEMS_MENU_NAME, sizeof name, name);
    SetString(&menu->menuName, name);
    RebuildMenuBar();
    WinDismissDlg(hwnd, TRUE);
}

MRESULT ItemsDialog(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, Mode mode) {
    UserMenu*& menu = EditedMenu(mode);
    switch (msg) {
        case WM_INITDLG:
            menu = static_cast<UserMenu*>(PVOIDFROMMP(mp2));
            CentreDialog(hwnd);
            if (menu == nullptr) {
                WinDismissDlg(hwnd, FALSE);
                return MRFROMLONG(FALSE);
            }
            WinSendDlgItemMsg(hwnd, ID_ITEMS_MENU_NAME, EM_SETTEXTLIMIT, MPFROMSHORT(MENU_NAME_LIMIT), MPVOID);
            WinSetDlgItemText(hwnd, ID_ITEMS_MENU_NAME, menu->menuName ? menu->menuName : "");
            Refill(hwnd, menu, mode, 0);
            return MRFROMLONG(FALSE);
        case WM_DESTROY:
            menu = nullptr;
            break;
        case WM_CONTROL:
            if (menu == nullptr) break;
            if (SHORT1FROMMP(mp1) == ID_ITEMS_LIST && SHORT2FROMMP(mp1) == LN_ENTER) {
                EditEntry(hwnd, menu, mode);
                return 0;
            }
            UpdateItemButtons(hwnd, menu, mode);
            break;
        case WM_COMMAND: {
            if (menu == nullptr) break;
            const ULONG command = SHORT1FROMMP(mp1);
            switch (command) {
                case DID_OK: AcceptMenuName(hwnd, menu); return 0;
                case ID_ITEMS_ADD:
                case ID_ITEMS_ADD_SUBMENU:
                case ID_ITEMS_INSERT_SEPARATOR: AddEntry(hwnd, menu, mode, command); return 0;
                case ID_ITEMS_EDIT: EditEntry(hwnd, menu, mode); return 0;
                case ID_ITEMS_REMOVE: RemoveEntry(hwnd, menu, mode); return 0;
                case ID_ITEMS_MOVE_UP: MoveEntryUp(hwnd, menu, mode); return 0;
                case ID_ITEMS_MOVE_DOWN: MoveEntryDown(hwnd, menu, mode); return 0;
                case ID_ITEMS_COPY:
                case ID_ITEMS_MOVE: {
                    SHORT s = SelectedIndex(hwnd, ID_ITEMS_LIST);
                    CopyOrMoveItem(hwnd, menu, s, command);
                    Refill(hwnd, menu, mode, SelectionAfterRemoval(menu, s));
                    return 0;
                }
                default: break;  // Escape and the system menu: every change but the name stays
            }
            break;
        }
        default: break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// A destination line's code: 100 x (slot + 1), plus the link's ordinal for a submenu line.
LONG DestinationCode(int slot, int link) { return 100 * (slot + 1) + link; }

void FillDestinations(HWND hwnd) {
    HWND list = WinWindowFromID(hwnd, ID_DESTINATION_LIST);
    WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
    bool anySubmenu = false;
    // Each line keeps its code as its handle, so that OK reads the choice off the line itself.
    auto add = [list](const std::string& text, LONG code) {
        SHORT at = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()))));
        WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(at), MPFROMLONG(code));
    };
    for (int k = 0; k < numUserMenus; ++k) {
        const UserMenu* menu = userMenus[k];
        if (menu == nullptr) continue;
        add(menu->menuName ? menu->menuName : "", DestinationCode(k, 0));
        int link = 0;
        for (int i = 0; i < menu->numItems; ++i) {
            const MenuItem* entry = menu->menuItems[i];
            if (entry == nullptr || !IsSubmenuLink(entry)) continue;
            ++link;
            add(std::string(" - ") + (entry->subMenu->menuName ? entry->subMenu->menuName : ""), DestinationCode(k, link));
            anySubmenu = true;
        }
    }
    if (anySubmenu) WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
}

void AcceptDestination(HWND hwnd) {
    SHORT sel = SelectedIndex(hwnd, ID_DESTINATION_LIST);
    LONG code = -1;
    if (sel >= 0)
        code = static_cast<LONG>(
            LONGFROMMR(WinSendDlgItemMsg(hwnd, ID_DESTINATION_LIST, LM_QUERYITEMHANDLE, MPFROMSHORT(sel), MPVOID)));
    WinDismissDlg(hwnd, static_cast<ULONG>(code));
}

// The menu or submenu a destination code names, or none.
UserMenu* DestinationMenu(LONG d) {
    if (d < 100) return nullptr;
    const int slot = static_cast<int>(d / 100) - 1;
    const int link = static_cast<int>(d % 100);
    if (slot >= numUserMenus || userMenus[slot] == nullptr) return nullptr;
    if (link == 0) return userMenus[slot];
    MenuItem* entry = FindSubmenuLink(userMenus[slot], link);
    return entry ? entry->subMenu : nullptr;
}

}  // namespace

namespace {

// Code page 437's 0xC4 is U+2500, three bytes in UTF-8.
constexpr char BOX_HORIZONTAL[] = "\xE2\x94\x80";
constexpr int SEPARATOR_WIDTH = 21;

constexpr std::array<char, SEPARATOR_WIDTH * 3 + 1> MakeSeparatorLine() {
    std::array<char, SEPARATOR_WIDTH * 3 + 1> line{};
    for (int i = 0; i < SEPARATOR_WIDTH * 3; ++i) line[i] = BOX_HORIZONTAL[i % 3];
    return line;
}
constexpr std::array<char, SEPARATOR_WIDTH * 3 + 1> separatorLine = MakeSeparatorLine();

}  // namespace

const char* const SEPARATOR_LINE = separatorLine.data();

MRESULT EditMenuItemsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return ItemsDialog(hwnd, msg, mp1, mp2, Mode::Menu);
}

MRESULT EditSubmenuItemsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return ItemsDialog(hwnd, msg, mp1, mp2, Mode::Submenu);
}

void EditMenuItems(HWND caller, UserMenu* menu) { RunItemsDialog(caller, menu, Mode::Menu); }

MRESULT DestinationDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            CentreDialog(hwnd);
            FillDestinations(hwnd);
            return MRFROMLONG(FALSE);
        case WM_CONTROL:
            if (SHORT1FROMMP(mp1) == ID_DESTINATION_LIST && SHORT2FROMMP(mp1) == LN_ENTER) {
                AcceptDestination(hwnd);
                return 0;
            }
            break;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK: AcceptDestination(hwnd); return 0;
                case DID_CANCEL: WinDismissDlg(hwnd, static_cast<ULONG>(-1)); return 0;
                default: return 0;  // other commands are ignored
            }
        default: break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

bool CopyOrMoveItem(HWND owner, UserMenu* menu, SHORT s, ULONG command) {
    MenuItem* item = EntryAt(menu, s);
    if (item == nullptr || !IsLaunchable(item)) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return true;
    }
    const LONG d = static_cast<LONG>(WinDlgBox(HWND_DESKTOP, owner, DestinationDlgProc, NULLHANDLE, IDD_DESTINATION, nullptr));
    UserMenu* destination = d == -1 ? nullptr : DestinationMenu(d);
    if (destination == nullptr) return false;
    if (destination->numItems >= DESTINATION_ROOM_LIMIT) {
        WinMessageBox(HWND_DESKTOP, owner, "No room in specified menu for an additional item", nullptr, 0,
                      MB_OK | MB_ERROR | MB_MOVEABLE);
        return false;
    }
    // A copy never joins the startup list, and starts in the item's work area but not hidden.
    MenuItem* copy = destination->addMenuItem(999, item->name, item->directory, item->program, item->arguments,
                                              item->settingsFile, item->password, item->passwordStart,
                                              item->sessionFlags, 0, item->windowsFlags,
                                              static_cast<BYTE>(item->areaFlags & AREA_NUMBER_MASK));
    // Without its copy the source is not given up.
    if (copy == nullptr) return false;
    if (command == ID_ITEMS_COPY) {
        WinMessageBox(HWND_DESKTOP, owner, "Successfully Copied", "Item Copied", 0, MB_OK | MB_INFORMATION | MB_MOVEABLE);
    } else {
        menu->removeItem(s);
    }
    return true;
}

bool EditItem(MenuItem* item) {
    // One edit at a time: the item editor works on the one working copy.
    if (item == nullptr || !IsLaunchable(item) || itemBeingEdited != nullptr) return false;
    MenuItem* copy = CreateMenuItem(item->name, item->directory, item->program, item->arguments, item->settingsFile,
                                    item->password, item->passwordStart, item->sessionFlags, item->startupOrder,
                                    item->windowsFlags, item->areaFlags);
    if (copy == nullptr) return false;
    MenuEditorScope editing;
    itemBeingEdited = copy;
    const ULONG result = WinDlgBox(HWND_DESKTOP, hwndBarFrame, EditItemDlgProc, NULLHANDLE, IDD_EDITITEM, nullptr);
    itemBeingEdited = nullptr;
    const bool accepted = result == TRUE;
    if (accepted) {
        SetString(&item->name, copy->name);
        item->setDirectory(copy->directory);
        SetString(&item->program, copy->program);
        SetString(&item->arguments, copy->arguments);
        SetString(&item->settingsFile, copy->settingsFile);
        SetString(&item->password, copy->password);
        item->passwordStart = copy->passwordStart;
        item->sessionFlags = copy->sessionFlags;
        item->startupOrder = copy->startupOrder;
        item->windowsFlags = copy->windowsFlags;
        item->areaFlags = copy->areaFlags;
    }
    DestroyMenuItem(copy);
    return accepted;
}
