// menubar.cpp: the bar's menu composition: titles, user-menu slots, user-menu filling, the
// pop-up menu and the bar menu's subclass.
#include "shell/menubar.h"

#include <cstring>

#include "common/globals.h"
#include "common/reset.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "resources/ids.h"
#include "shell/clock.h"
#include "shell/placement.h"
#include "spooler/spooler.h"
#include "workareas/engine.h"

HWND hwndPopupMenu = NULLHANDLE;
// Read by the task commands; it lives here because the menu subclass is what sets it.
USHORT currentTaskId = 0;

namespace {

PFNWP oldMenuProc = nullptr;

[[maybe_unused]] const bool menuBarForgets = OnProgramReset([] {
    hwndPopupMenu = NULLHANDLE;
    currentTaskId = 0;
    oldMenuProc = nullptr;
});

constexpr USHORT STYLE_CASCADE = MIS_MULTMENU | MIS_SINGLE;  // 0x2020: an item with a cascading submenu

USHORT slotId(int k) { return (USHORT)userMenuCommandId(k); }

const char* textOr(const char* s) { return s ? s : ""; }

void setItemText(HWND menu, USHORT id, const char* text) {
    WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(id), MPFROMP(text));
}

void insertAtEnd(HWND menu, USHORT id, USHORT style, HWND sub, const char* text) {
    MENUITEM mi{};
    mi.iPosition = MIT_END;
    mi.afStyle = style;
    mi.afAttribute = 0;
    mi.id = id;
    mi.hwndSubMenu = sub;
    mi.hItem = 0;
    WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(text));
}

// A launchable entry shows its name; anything else in a menu shows as a separator.
void insertEntry(HWND menu, USHORT id, const MenuItem* entry) {
    if (entry && entry->name) insertAtEnd(menu, id, MIS_TEXT, NULLHANDLE, entry->name);
    else insertAtEnd(menu, id, MIS_SEPARATOR, NULLHANDLE, nullptr);
}

// Font and colours dropped on the bar go on to the selector and its buttons.
void PassPresParamOn(ULONG attr) {
    if (attr == PP_FONTNAMESIZE) {
        MeasureBar();
        char font[64] = {0};
        WinQueryPresParam(hwndBarMenu, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, 0);
        for (HWND button : selectorButtons) WinSetPresParam(button, PP_FONTNAMESIZE, sizeof font, font);
        return;
    }
    BYTE value[4] = {0};
    ULONG found = 0;
    if (WinQueryPresParam(hwndBarMenu, attr, 0, &found, sizeof value, value, 0)) {
        LONG colour = 0;
        std::memcpy(&colour, value, sizeof colour);
        if (attr == PP_MENUFOREGROUNDCOLOR) {
            buttonForeground = colour;
            WinSetPresParam(hwndBarMenu, PP_FOREGROUNDCOLOR, sizeof value, value);
            for (HWND button : selectorButtons) WinSetPresParam(button, PP_FOREGROUNDCOLOR, sizeof value, value);
        } else if (attr == PP_MENUBACKGROUNDCOLOR) {
            buttonBackground = colour;
            WinSetPresParam(hwndBarMenu, PP_BACKGROUNDCOLOR, sizeof value, value);
            WinSetPresParam(hwndSelectorClient, PP_BACKGROUNDCOLOR, sizeof value, value);
            for (HWND button : selectorButtons) WinSetPresParam(button, PP_BACKGROUNDCOLOR, sizeof value, value);
        } else {
            WinSetPresParam(hwndSelectorClient, attr, sizeof value, value);
            for (HWND button : selectorButtons) WinSetPresParam(button, attr, sizeof value, value);
        }
    }
    MeasureBar();
}

}  // namespace

void SetMenuTitles() {
    if (barSettings.abbreviatedMenus) {
        // Character 4 of the old system code page, a small diamond: U+2666 in the layer's UTF-8.
        static const char diamond[] = "\xE2\x99\xA6";
        setItemText(hwndBarMenu, MENU_PROGRAM, diamond);
        setItemText(hwndBarMenu, MENU_TASKS, "~Tasks");
    } else {
        setItemText(hwndBarMenu, MENU_PROGRAM, "~Pelorus");
        setItemText(hwndBarMenu, MENU_TASKS, "~Task List");
    }
}

void RebuildMenuBar() {
    WinLockWindowUpdate(HWND_DESKTOP, hwndBarMenu);
    SetMenuTitles();
    for (int k = 0; k < MAX_USER_MENUS; ++k) {
        MENUITEM mi = menuPlaceholders[k];
        // The slot's own id, whatever the saved record holds: a record that was never filled
        // must not replace another item.
        mi.id = slotId(k);
        if (k < numUserMenus && userMenus[k]) {
            WinSendMsg(hwndBarMenu, MM_SETITEM, MPFROM2SHORT(0, TRUE), MPFROMP(&mi));
            setItemText(hwndBarMenu, mi.id, textOr(userMenus[k]->menuName));
        } else {
            // An empty slot: no text, no submenu, cannot be chosen; its submenu window stays
            // recorded in menuPlaceholders for when the slot is used again.
            mi.afStyle = MIS_STATIC;
            mi.afAttribute = MIA_DISABLED;
            mi.hwndSubMenu = NULLHANDLE;
            WinSendMsg(hwndBarMenu, MM_SETITEM, MPFROM2SHORT(0, TRUE), MPFROMP(&mi));
            setItemText(hwndBarMenu, mi.id, "");
        }
    }
    WinLockWindowUpdate(HWND_DESKTOP, NULLHANDLE);
}

void FillUserMenu(HWND hwndMenu, ULONG menuId) {
    if (menuId < USER_MENU_FIRST_ID) return;
    const int slot = (int)((menuId - USER_MENU_FIRST_ID) / USER_MENU_ID_STEP);
    if (slot >= MAX_USER_MENUS) return;
    const USHORT base = (USHORT)menuId;

    // The entries of the last filling (on the first, the template's placeholder separator).
    const SHORT count = (SHORT)SHORT1FROMMR(WinSendMsg(hwndMenu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (SHORT i = 1; i <= count; ++i)
        WinSendMsg(hwndMenu, MM_DELETEITEM, MPFROM2SHORT(base + i, TRUE), MPVOID);

    const UserMenu* menu = slot < numUserMenus ? userMenus[slot] : nullptr;
    if (!menu) return;
    ULONG nextSubmenuBase = menuId + USER_SUBMENU_ID_STEP;
    for (int j = 0; j < menu->numItems; ++j) {
        const MenuItem* entry = menu->menuItems[j];
        const USHORT id = (USHORT)(base + 1 + j);
        if (!entry || !IsSubmenuLink(entry)) {
            insertEntry(hwndMenu, id, entry);
            continue;
        }
        const UserMenu* sub = entry->subMenu;
        // Every link takes its id block, shown or not, so later submenus keep the ids that
        // decoding a command expects.
        const ULONG subBase = nextSubmenuBase;
        nextSubmenuBase += USER_SUBMENU_ID_STEP;
        HWND hwndSub = WinLoadMenu(hwndBarMenu, NULLHANDLE, IDM_SUBMENU_SEED);
        if (!hwndSub) continue;
        // The program has always posted this click to each new submenu; outside menu mode
        // the menu control takes no action on it, so it is kept for the same sequence.
        WinPostMsg(hwndSub, WM_BUTTON1CLICK, MPVOID, MPVOID);
        WinSendMsg(hwndSub, MM_DELETEITEM, MPFROM2SHORT(ITEM_SEED_SEPARATOR, TRUE), MPVOID);
        insertAtEnd(hwndMenu, id, STYLE_CASCADE, hwndSub, textOr(sub->menuName));
        for (int i = 0; i < sub->numItems; ++i) insertEntry(hwndSub, (USHORT)(subBase + 1 + i), sub->menuItems[i]);
    }
}

void ShowPopupMenu(ULONG itemId) {
    if (hwndPopupMenu) {
        WinDestroyWindow(hwndPopupMenu);
        hwndPopupMenu = NULLHANDLE;
    }
    hwndPopupMenu = WinLoadMenu(HWND_DESKTOP, NULLHANDLE, IDM_BAR);
    if (!hwndPopupMenu) return;
    if (isShell) {
        WinSendMsg(hwndPopupMenu, MM_REMOVEITEM, MPFROM2SHORT(ITEM_EXIT_SEPARATOR, TRUE), MPVOID);
        WinSendMsg(hwndPopupMenu, MM_REMOVEITEM, MPFROM2SHORT(CMD_EXIT, TRUE), MPVOID);
    }
    setItemText(hwndPopupMenu, MENU_PROGRAM, "~Pelorus");
    setItemText(hwndPopupMenu, MENU_TASKS, "~Task List");
    const bool spooler = barSettings.spoolerAlways || spoolerAvailable;
    WinSendMsg(hwndPopupMenu, MM_SETITEMATTR, MPFROM2SHORT(CMD_SPOOLER, TRUE),
               MPFROM2SHORT(MIA_DISABLED, spooler ? 0 : MIA_DISABLED));
    if (currentArea >= 0 && currentArea <= 8)
        WinSendMsg(hwndPopupMenu, MM_SETITEMATTR, MPFROM2SHORT(CMD_AREA_FIRST + currentArea, TRUE),
                   MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
    for (int k = 0; k < MAX_USER_MENUS; ++k) {
        if (k < numUserMenus && userMenus[k]) {
            setItemText(hwndPopupMenu, slotId(k), textOr(userMenus[k]->menuName));
            continue;
        }
        // Removing leaves the slot's submenu to us; it belongs to no item any more, so it
        // goes with the item instead of lingering until the program ends.
        MENUITEM mi{};
        WinSendMsg(hwndPopupMenu, MM_QUERYITEM, MPFROM2SHORT(slotId(k), TRUE), MPFROMP(&mi));
        WinSendMsg(hwndPopupMenu, MM_REMOVEITEM, MPFROM2SHORT(slotId(k), TRUE), MPVOID);
        if (mi.hwndSubMenu) WinDestroyWindow(mi.hwndSubMenu);
    }
    UpdateClockText(hwndPopupMenu);
    POINTL ptl{0, 0};
    WinQueryPointerPos(HWND_DESKTOP, &ptl);
    ULONG flags = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON3 | PU_KEYBOARD;
    if (itemId != 0) flags |= PU_POSITIONONITEM;
    WinPopupMenu(HWND_DESKTOP, hwndBarMenu, hwndPopupMenu, ptl.x, ptl.y, (LONG)itemId, flags);
}

MRESULT MenuSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1CLICK:
    case WM_CHAR:
        launchMode = true;
        break;
    case WM_BUTTON2DOWN:
    case WM_BUTTON2CLICK:
        launchMode = false;
        break;
    case WM_INITMENU:
        // Every choice in the pop-up launches; its buttons never pass this subclass.
        if (hwndPopupMenu && HWNDFROMMP(mp2) == hwndPopupMenu) launchMode = true;
        break;
    case WM_MENUSELECT: {
        USHORT id = SHORT1FROMMP(mp1);
        if (id >= ITEM_TASK_FIRST && id <= ITEM_TASK_LAST) currentTaskId = id;
        break;
    }
    case WM_PRESPARAMCHANGED:
        PassPresParamOn(LONGFROMMP(mp1));
        break;
    default:
        break;
    }
    return oldMenuProc ? oldMenuProc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void InstallMenuSubclass() {
    PFNWP previous = WinSubclassWindow(hwndBarMenu, MenuSubclassProc);
    // Installing twice must not make the subclass its own previous procedure.
    if (previous && previous != MenuSubclassProc) oldMenuProc = previous;
}
