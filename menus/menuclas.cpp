// menuclas.cpp: the user-menu model: entry lists of menus and submenus, their texts and
// command ids, and the integrity check that guards them.
#include "menus/menuclas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/globals.h"
#include "common/reset.h"
#include "launch/startup.h"

UserMenu* userMenus[MAX_USER_MENUS] = {};
signed char numUserMenus = 0;

void SetString(char** target, const char* source) {
    if (!target) return;
    std::free(*target);
    *target = nullptr;
    size_t length = source ? std::strlen(source) : 0;
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) return;  // out of memory: the field reads as none, as after a failed create
    size_t n = 0;
    for (size_t i = 0; i < length;) {
        const char* comma = static_cast<const char*>(std::memchr(source + i, ',', length - i));
        size_t span = comma ? static_cast<size_t>(comma - (source + i)) : length - i;
        std::memcpy(copy + n, source + i, span);
        n += span;
        i += span + 1;  // past the comma (or the end)
    }
    copy[n] = '\0';
    *target = copy;
}

bool IntegrityCheck(bool ok, const char* expression, const char* unit, int line) {
    if (ok) return true;
    char text[1024];
    std::snprintf(text, sizeof text,
                  "An integrity check has failed at the below location.  Please report this error to the "
                  "author.\n\nLine %d\nFile %s\nLast Error %p\nExpression %s\n",
                  line, unit ? unit : "", (void*)(uintptr_t)WinGetLastError(hab),
                  expression ? expression : "");
    ULONG answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "Assertion failed. Continue?", 0,
                                 MB_YESNO | MB_SYSTEMMODAL);
    if (answer == MBID_NO) DosExit(EXIT_PROCESS, 1);
    return false;
}

// ---- MenuItem ----

MenuItem* CreateMenuItem(const char* name, const char* directory, const char* program, const char* arguments,
                         const char* settingsFile, const char* password, BYTE passwordStart, BYTE sessionFlags,
                         signed char startupOrder, BYTE windowsFlags, BYTE areaFlags) {
    MenuItem* item = new (std::nothrow) MenuItem;
    if (!item) return nullptr;
    SetString(&item->name, name);
    SetString(&item->directory, directory);
    SetString(&item->program, program);
    SetString(&item->arguments, arguments);
    SetString(&item->settingsFile, settingsFile);
    SetString(&item->password, password);
    if (!item->name || !item->directory || !item->program || !item->arguments || !item->settingsFile ||
        !item->password) {
        DestroyMenuItem(item);  // a launchable item never has a missing text
        return nullptr;
    }
    item->passwordStart = passwordStart;
    item->sessionFlags = sessionFlags;
    item->startupOrder = startupOrder;
    item->windowsFlags = windowsFlags;
    item->areaFlags = areaFlags;
    return item;
}

MenuItem* CreateMenuItem(UserMenu* subMenu) {
    MenuItem* item = new (std::nothrow) MenuItem;
    if (!item) return nullptr;
    item->subMenu = subMenu;
    return item;
}

unsigned long menuItemsDestroyed = 0;

namespace {
[[maybe_unused]] const bool userMenusForget = OnProgramReset([] {
    DestroyUserMenus();
    menuItemsDestroyed = 0;
});
}  // namespace

void DestroyMenuItem(MenuItem* item) {
    if (!item) return;
    ++menuItemsDestroyed;
    // Positions in the startup list stay 1 to n: dialog 18 and the item editor walk them one
    // by one and must not meet a gap. The entry is still in its menu here.
    LeaveStartupList(item);
    std::free(item->name);
    std::free(item->directory);
    std::free(item->program);
    std::free(item->arguments);
    std::free(item->settingsFile);
    std::free(item->password);
    DestroyUserMenu(item->subMenu);
    delete item;
}

void MenuItem::setDirectory(const char* text) {
    SetString(&directory, text);
    if (!directory) return;
    size_t length = std::strlen(directory);
    if (length == 0 || directory[length - 1] != '\\') return;
    if (length >= 2 && directory[length - 2] == ':') return;  // the root of a drive keeps it
    directory[length - 1] = '\0';
}

// ---- UserMenu ----

UserMenu* CreateUserMenu(const char* menuName) {
    UserMenu* menu = new (std::nothrow) UserMenu;
    if (!menu) return nullptr;
    SetString(&menu->menuName, menuName);
    if (!menu->menuName) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void DestroyUserMenu(UserMenu* menu) {
    if (!menu) return;
    // Each slot is emptied once its entry is gone, so that the walk over the menus made when
    // the next one leaves the startup list meets no freed entry.
    for (int i = 0; i < menu->numItems; ++i) {
        DestroyMenuItem(menu->menuItems[i]);
        menu->menuItems[i] = nullptr;
    }
    delete[] menu->menuItems;
    std::free(menu->menuName);
    delete menu;
}

// After Yes to a failed check every operation abandons itself: nothing is inserted or
// destroyed, no array is read or written beyond numItems, and an entry that could not be
// inserted is destroyed so it does not leak.
MenuItem* UserMenu::insertItem(SHORT position, MenuItem* addItem) {
    // numItems is a signed byte: a menu that cannot count one more entry refuses it.
    if (!IntegrityCheck(numItems < 127, "(numItems<127)")) {
        DestroyMenuItem(addItem);
        return nullptr;
    }
    MenuItem** newMenuItems = new (std::nothrow) MenuItem*[numItems + 1];
    if (!IntegrityCheck(newMenuItems != nullptr, "newMenuItems")) {
        DestroyMenuItem(addItem);
        return nullptr;
    }
    if (!IntegrityCheck(addItem != nullptr, "addItem")) {
        delete[] newMenuItems;
        return nullptr;
    }
    // The old entries in order, with the new one just before the entry at the position, or
    // last when the position names no entry.
    const int at = position >= 0 && position < numItems ? position : numItems;
    if (numItems > 0) {
        std::copy(menuItems, menuItems + at, newMenuItems);
        std::copy(menuItems + at, menuItems + numItems, newMenuItems + at + 1);
    }
    newMenuItems[at] = addItem;
    delete[] menuItems;
    menuItems = newMenuItems;
    ++numItems;
    return addItem;
}

MenuItem* UserMenu::addMenuItem(SHORT position, const char* itemName, const char* directory, const char* program,
                                const char* arguments, const char* settingsFile, const char* password,
                                BYTE passwordStart, BYTE sessionFlags, signed char startupOrder, BYTE windowsFlags,
                                BYTE areaFlags) {
    MenuItem* tmp = CreateMenuItem(itemName, directory, program, arguments, settingsFile, password, passwordStart,
                                   sessionFlags, startupOrder, windowsFlags, areaFlags);
    if (!IntegrityCheck(tmp != nullptr, "tmp")) return nullptr;
    return insertItem(position, tmp);
}

MenuItem* UserMenu::addSeparator(SHORT position) {
    MenuItem* tmp = CreateMenuItem(static_cast<UserMenu*>(nullptr));
    if (!IntegrityCheck(tmp != nullptr, "tmp")) return nullptr;
    return insertItem(position, tmp);
}

MenuItem* UserMenu::addSubmenu(SHORT position, UserMenu* menu) {
    MenuItem* tmp = CreateMenuItem(menu);
    if (!IntegrityCheck(tmp != nullptr, "tmp")) {
        DestroyUserMenu(menu);  // the link owned it from the call on
        return nullptr;
    }
    return insertItem(position, tmp);
}

void UserMenu::removeItem(SHORT itemToRemove) {
    if (!IntegrityCheck(itemToRemove >= 0, "(itemToRemove>=0)")) return;
    if (!IntegrityCheck(itemToRemove < numItems, "(itemToRemove<numItems)")) return;
    if (!IntegrityCheck(numItems > 0, "(numItems>0)")) return;
    if (!IntegrityCheck(menuItems != nullptr && menuItems[itemToRemove] != nullptr, "menuItems[itemToRemove]"))
        return;
    MenuItem** newMenuItems = nullptr;
    if (numItems >= 2) {
        newMenuItems = new (std::nothrow) MenuItem*[numItems - 1];
        if (!IntegrityCheck(newMenuItems != nullptr, "newMenuItems")) return;
    }
    DestroyMenuItem(menuItems[itemToRemove]);
    int n = 0;
    for (int i = 0; i < numItems; ++i)
        if (i != itemToRemove) newMenuItems[n++] = menuItems[i];
    delete[] menuItems;
    menuItems = newMenuItems;
    --numItems;
}

void DestroyUserMenus() {
    // Every menu leaves the table before it is destroyed: all of them go, so there is no
    // startup list left to keep dense.
    for (int k = 0; k < MAX_USER_MENUS; ++k) {
        UserMenu* menu = userMenus[k];
        userMenus[k] = nullptr;
        DestroyUserMenu(menu);
    }
    numUserMenus = 0;
}

// ---- command ids ----

bool DecodeItemCommandId(ULONG c, UserCommand& out) {
    if (c < USER_MENU_FIRST_ID || c >= USER_MENU_END_ID || c % 100 == 0) return false;
    ULONG r = (c - USER_MENU_FIRST_ID) % USER_MENU_ID_STEP;
    out.menu = static_cast<int>((c - USER_MENU_FIRST_ID) / USER_MENU_ID_STEP);
    out.subLink = static_cast<int>(r / USER_SUBMENU_ID_STEP);
    out.entry = static_cast<int>(r % USER_SUBMENU_ID_STEP) - 1;
    return true;
}

MenuItem* FindSubmenuLink(const UserMenu* menu, int subLink) {
    if (!menu || subLink < 1) return nullptr;
    int seen = 0;
    for (int i = 0; i < menu->numItems; ++i) {
        MenuItem* item = menu->menuItems[i];
        if (item && item->subMenu && ++seen == subLink) return item;
    }
    return nullptr;
}

MenuItem* FindItemByCommandId(ULONG c) {
    UserCommand command;
    if (!DecodeItemCommandId(c, command)) return nullptr;
    if (command.menu >= numUserMenus || command.entry < 0) return nullptr;
    const UserMenu* menu = userMenus[command.menu];
    if (!menu) return nullptr;
    if (command.subLink != 0) {
        MenuItem* link = FindSubmenuLink(menu, command.subLink);
        if (!link) return nullptr;
        menu = link->subMenu;
    }
    if (command.entry >= menu->numItems) return nullptr;
    return menu->menuItems[command.entry];
}
