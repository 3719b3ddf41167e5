// menuclas.h: the user-menu model: menus, their entries, the table of user menus, the
// command-id rule, the comma-free text store and the program's integrity check.
#pragma once

#include "pm/os2.h"
#include "resources/ids.h"

struct UserMenu;

// bits 3-7 of MenuItem::sessionFlags.
enum SessionType : BYTE {
    SESSION_PM = 0x00,
    SESSION_OS2_WIN = 0x10,
    SESSION_OS2_FS = 0x18,
    SESSION_DOS_WIN = 0x20,
    SESSION_DOS_FS = 0x28,
    SESSION_WINOS2_WIN = 0x40,
    SESSION_WINOS2_FS = 0x48,
    SESSION_WPS_OBJECT = 0x80,
};
constexpr BYTE SESSION_TYPE_MASK = 0xF8;
constexpr BYTE SESSION_MAXIMIZED = 0x01;
constexpr BYTE SESSION_MINIMIZED = 0x02;
constexpr BYTE SESSION_FULLSCREEN = 0x08;
constexpr BYTE WINDOWS_SEPARATE = 0x01;
constexpr BYTE WINDOWS_ENHANCED = 0x02;
constexpr BYTE AREA_NUMBER_MASK = 0x0F;
constexpr BYTE AREA_START_HIDDEN = 0x80;

inline SessionType ItemSessionType(BYTE sessionFlags) {
    return static_cast<SessionType>(sessionFlags & SESSION_TYPE_MASK);
}

// One entry of a menu: a submenu link (subMenu set, no texts, bytes 0), a launchable item
// (name set, all six texts present) or a separator (nothing set).
struct MenuItem {
    UserMenu* subMenu = nullptr;  // owned
    char* name = nullptr;         // owned texts from here on
    char* directory = nullptr;
    char* program = nullptr;
    char* arguments = nullptr;
    char* settingsFile = nullptr;
    char* password = nullptr;  // stored form; empty: none
    BYTE passwordStart = 0;
    signed char startupOrder = 0;  // 0: not in the startup list; k: position k
    BYTE sessionFlags = 0;
    BYTE windowsFlags = 0;
    BYTE areaFlags = 0;  // bits 0-3 work area (0 = current), 0x80 start hidden

    // Stores the directory; a trailing backslash that does not follow a colon goes.
    void setDirectory(const char* text);
};

// A menu of the bar or a submenu; owns its entries and their submenus.
struct UserMenu {
    signed char numItems = 0;
    char* menuName = nullptr;       // owned
    MenuItem** menuItems = nullptr;  // exactly numItems long; null when empty

    // A position outside 0 .. numItems-1 (999, negative) appends. Each returns the
    // inserted entry, or none when the operation was abandoned after a failed check.
    MenuItem* insertItem(SHORT position, MenuItem* addItem);
    MenuItem* addMenuItem(SHORT position, const char* name, const char* directory, const char* program,
                          const char* arguments, const char* settingsFile, const char* password, BYTE passwordStart,
                          BYTE sessionFlags, signed char startupOrder, BYTE windowsFlags, BYTE areaFlags);
    MenuItem* addSeparator(SHORT position);
    // The new link takes ownership of `menu`.
    MenuItem* addSubmenu(SHORT position, UserMenu* menu);
    // Destroys the entry (with its submenu) and closes the gap.
    void removeItem(SHORT itemToRemove);
};

// Create and destroy; the creators return null when memory runs out.
UserMenu* CreateUserMenu(const char* menuName);
void DestroyUserMenu(UserMenu* menu);
MenuItem* CreateMenuItem(const char* name, const char* directory, const char* program, const char* arguments,
                         const char* settingsFile, const char* password, BYTE passwordStart, BYTE sessionFlags,
                         signed char startupOrder, BYTE windowsFlags, BYTE areaFlags);
// A separator (null) or a submenu link owning `subMenu`.
MenuItem* CreateMenuItem(UserMenu* subMenu);
void DestroyMenuItem(MenuItem* item);
// Counts the entries destroyed so far. Code that holds an entry across a modal loop (a
// password prompt, during which a command may reload or edit the menus) compares it before
// and after: when it moved, the entry may be gone and must not be used.
extern unsigned long menuItemsDestroyed;

// Kind of an entry, told apart in this order.
inline bool IsSubmenuLink(const MenuItem* item) { return item->subMenu != nullptr; }
inline bool IsLaunchable(const MenuItem* item) { return !item->subMenu && item->name; }
inline bool IsSeparator(const MenuItem* item) { return !item->subMenu && !item->name; }

constexpr int MAX_USER_MENUS = 8;
constexpr int MAX_MENU_ITEMS = 38;
// Entries per menu or submenu, and submenu links per menu, the command ids can carry.
constexpr int MAX_ID_ENTRIES = 49;
constexpr int MAX_ID_SUBMENUS = 39;

// The user menus in bar order; slots 0 .. numUserMenus-1 are used, the rest are null.
extern UserMenu* userMenus[MAX_USER_MENUS];
extern signed char numUserMenus;

// Destroys every menu in use and empties the table.
void DestroyUserMenus();

// Command ids follow the rule of ids.h (userMenuCommandId, itemCommandId); subLink 0 names an
// entry of the menu itself.
struct UserCommand {
    int menu;     // k, 0-7
    int subLink;  // s: 0 for an entry of the menu itself, else the s-th submenu link
    int entry;    // j, 0-based (-1 for an id that names no entry)
};
// True when c is a user-menu entry id (USER_MENU_FIRST_ID <= c < USER_MENU_END_ID, not a multiple of 100).
bool DecodeItemCommandId(ULONG c, UserCommand& out);
// The entry an id names in the current table, or none.
MenuItem* FindItemByCommandId(ULONG c);
// The s-th (1-based) submenu link of a menu, or none.
MenuItem* FindSubmenuLink(const UserMenu* menu, int subLink);

// Frees *target and stores a heap copy of source without its commas (none: empty text).
void SetString(char** target, const char* source);

// The program's assertion. When `ok` is false it shows the failed check (source line, unit,
// last error, expression) in a system-modal Yes/No box; No ends the process with status 1,
// Yes returns false so the caller can abandon its operation. Returns `ok`. The line defaults
// to the caller's (both compilers the project uses provide __builtin_LINE).
bool IntegrityCheck(bool ok, const char* expression, const char* unit = "MENUCLAS", int line = __builtin_LINE());
