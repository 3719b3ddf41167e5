// ids.h: the program's ids, each declared here and nowhere else: the bar's commands, the menu
// items that are no commands, the rule of the user menus' ids, the menu and dialog templates,
// the dialog controls that code refers to, the program's window classes and its timers.
// Templates, code and tests use these names. The hook library includes this header alone of
// the application, for the commands it posts.
#pragma once

#include "pm/os2.h"

// ---- Commands of the bar client: WM_COMMAND with the id in mp1 ----------------------------

// The program menu and its Options submenu.
constexpr ULONG CMD_EXIT = 101;
constexpr ULONG CMD_GENERAL = 103;
constexpr ULONG CMD_WORKAREAS = 104;
constexpr ULONG CMD_ABOUT = 105;
constexpr ULONG CMD_EDITMENUS = 106;
constexpr ULONG CMD_LOCKUP = 107;
constexpr ULONG CMD_SYSADMIN = 108;
constexpr ULONG CMD_STARTUPLIST = 110;
constexpr ULONG CMD_TIMEDATE = 111;
constexpr ULONG CMD_POPUPOPTIONS = 112;
constexpr ULONG CMD_BACKGROUND = 113;
constexpr ULONG CMD_SAVE = 114;
constexpr ULONG CMD_OPEN = 116;
constexpr ULONG CMD_SAVEAS = 117;
constexpr ULONG CMD_SPOOLER = 118;
constexpr ULONG CMD_REFRESH = 120;
constexpr ULONG CMD_FUNCTIONKEYS = 125;
constexpr ULONG CMD_SHUTDOWN = 300;

// Posted by the hook library: the pop-up gesture (mp2 the window under the pointer), the bar was
// raised over other windows, the pointer moved, Ctrl with hot key 0, and the window-list gesture
// (mp2 the window under the pointer). Ctrl with hot keys 2-10 posts CMD_AREA_FIRST to CMD_AREA_LAST.
constexpr ULONG CMD_POPUP = 109;
constexpr ULONG CMD_SELECTOR_TOP = 121;
constexpr ULONG CMD_POINTER = 122;
constexpr ULONG CMD_TASKS_POPUP = 123;
constexpr ULONG CMD_WINDOWLIST = 692;

// Posted by the bar to itself until a window the launcher started hidden has a size (mp2 the window).
constexpr ULONG CMD_HIDE_NEW_WINDOW = 124;

// Work areas 1 to 9: the bar menu's items, the selector's buttons (their window ids too) and
// the hook's hot keys.
constexpr ULONG CMD_AREA_FIRST = 280;
constexpr ULONG CMD_AREA_LAST = 288;

// The actions on one task of the Tasks menu (template 290): move it to work area 1 to 9, and the rest.
constexpr ULONG CMD_MOVETO_FIRST = 271;
constexpr ULONG CMD_MOVETO_LAST = 279;
constexpr ULONG CMD_KILL = 293;
constexpr ULONG CMD_SWITCH_TO = 294;
constexpr ULONG CMD_CLOSE = 295;
constexpr ULONG CMD_MAXIMIZE = 296;
constexpr ULONG CMD_MINIMIZE = 297;
constexpr ULONG CMD_HIDE = 298;
constexpr ULONG CMD_SHOW = 299;
constexpr ULONG CMD_TASK_FIRST = CMD_KILL;
constexpr ULONG CMD_TASK_LAST = CMD_SHOW;

// ---- Menu items that issue no command of their own ---------------------------------------

constexpr USHORT MENU_PROGRAM = 100;         // the program menu's title on the bar
constexpr USHORT MENU_TASKS = 200;           // the Tasks menu's title on the bar
constexpr USHORT ITEM_EXIT_SEPARATOR = 115;  // above "E~xit"; the shell removes both
constexpr USHORT ITEM_WORKAREAS = 289;       // the "~Work Areas..." submenu
constexpr USHORT ITEM_MOVETO = 270;          // a task's "Mo~ve To" submenu
constexpr USHORT ITEM_CLOCK = 999;           // the clock read-out at the bar's right-hand end
// The Tasks menu's entries, one per listed task; 201 is also the template's placeholder.
constexpr USHORT ITEM_TASK_FIRST = 201;
constexpr USHORT ITEM_TASK_LAST = 230;
constexpr USHORT ITEM_SEED_SEPARATOR = 1;    // the one item of template 8
constexpr USHORT ITEM_ANY_SEPARATOR = 65535;  // separators nothing refers to

// ---- User menus ----------------------------------------------------------------------
// Menu k's item on the bar has id 2000k+1000; entry i of menu k 2000k+1001+i; entry j of the
// submenu of menu k's s-th submenu link (s from 1) 2000k+1000+50s+1+j.
constexpr ULONG USER_MENU_FIRST_ID = 1000;
constexpr ULONG USER_MENU_ID_STEP = 2000;    // from one menu's ids to the next menu's
constexpr ULONG USER_SUBMENU_ID_STEP = 50;   // from one submenu link's entries to the next's
// Commands from USER_MENU_FIRST_ID up to this id, multiples of 100 aside, name user entries.
constexpr ULONG USER_MENU_END_ID = 17000;
// Menus opening (WM_INITMENU) with ids from USER_MENU_FIRST_ID up to this id are user menus.
constexpr ULONG USER_MENU_INIT_END_ID = 19000;
constexpr ULONG userMenuCommandId(int menu) { return USER_MENU_ID_STEP * menu + USER_MENU_FIRST_ID; }
constexpr ULONG itemCommandId(int menu, int subLink, int entry) {
    return USER_MENU_ID_STEP * menu + USER_MENU_FIRST_ID + USER_SUBMENU_ID_STEP * subLink + 1 + entry;
}

// ---- Menu templates -------------------------------------------------------------------

constexpr ULONG IDM_BAR = 1;             // the bar menu, also the source of every pop-up menu
constexpr ULONG IDM_SUBMENU_SEED = 8;    // one disabled separator: seed of each user submenu
constexpr ULONG IDM_TASK_ACTIONS = 290;  // the action submenu of one task-list entry

// ---- Dialog templates -----------------------------------------------------------------

constexpr ULONG IDD_GENERAL = 2;           // "General Options"
constexpr ULONG IDD_WORKAREAS = 3;         // "Work Areas..."
constexpr ULONG IDD_ABOUT = 4;             // the About box
constexpr ULONG IDD_EDITMENUS = 5;         // "Edit Pelorus Menus..."
constexpr ULONG IDD_ADDMENU = 6;           // "Add A Menu"
constexpr ULONG IDD_EDITMENUITEMS = 7;     // "Edit Menu Items..."
constexpr ULONG IDD_EDITITEM = 9;          // "Edit Item Data..."
constexpr ULONG IDD_LOCKED = 10;           // "Pelorus -- Locked!" (system modal)
constexpr ULONG IDD_PASSWORDPROMPT = 11;   // one-line prompt with an unreadable entry
constexpr ULONG IDD_SYSADMIN = 12;         // "System Administrator Options..."
constexpr ULONG IDD_TIMEDATE = 13;         // "Set Time/Date Options..."
constexpr ULONG IDD_POPUPOPTIONS = 14;     // "Pop-Up Menu Options..."
constexpr ULONG IDD_BACKGROUND = 15;       // "Pelorus - Background Bitmap..."
constexpr ULONG IDD_SPOOLER = 16;          // "Spooler"
constexpr ULONG IDD_ARGUMENTPROMPT = 17;   // one-line prompt with an ordinary entry
constexpr ULONG IDD_STARTUPLIST = 18;      // "Edit Startup List..."
constexpr ULONG IDD_DESTINATION = 21;      // "Select a Destination Menu..."
constexpr ULONG IDD_FUNCTIONKEYS = 22;     // "Function Key Options..."

// ---- Dialog controls ------------------------------------------------------------------
// A control gets a name here once code refers to it; the others are template data only.

// Dialog 10, the lock-up screen.
constexpr USHORT ID_LOCK_LABEL = 53;
constexpr USHORT ID_LOCK_ENTRY = 527;
// Dialogs 11 and 17, the one-line prompt.
constexpr USHORT ID_PROMPT_LINE = 549;
constexpr USHORT ID_PROMPT_ENTRY = 550;
// Dialog 12, System Administrator Options.
constexpr USHORT ID_ADMIN_PROTECT = 508;
constexpr USHORT ID_ADMIN_LABEL = 102;
constexpr USHORT ID_ADMIN_CHANGE_PASSWORD = 527;
// Dialog 13, Time/Date Options: one radio button per clock mode, the chosen one's id being the
// stored mode (`clockMode`), and the chime's controls.
constexpr USHORT ID_CLOCK_NONE = 100;
constexpr USHORT ID_CLOCK_TIME = 101;
constexpr USHORT ID_CLOCK_DATE = 102;
constexpr USHORT ID_CLOCK_TIME_DATE = 103;
constexpr USHORT ID_CLOCK_INTL_TIME = 104;
constexpr USHORT ID_CLOCK_INTL_DATE = 105;
constexpr USHORT ID_CLOCK_INTL_TIME_DATE = 106;
constexpr USHORT ID_CLOCK_MODE_GROUP = ID_CLOCK_INTL_TIME;  // the modes' group box shares this id
constexpr USHORT ID_CHIME_GROUP = 110;
constexpr USHORT ID_CHIME_FILE = 553;
constexpr USHORT ID_PLAY_CHIME = 554;
constexpr USHORT ID_FIND_WAV = 555;
constexpr USHORT ID_TEST_CHIME = 558;

// ---- Window classes of the program ----------------------------------------------------

constexpr PCSZ BAR_CLIENT_CLASS = "Pelorus";          // the bar frame's client
constexpr PCSZ SELECTOR_CLIENT_CLASS = "ControlBox";  // the work-area selector's client

// ---- Timers ---------------------------------------------------------------------------

constexpr ULONG LOCK_TIMER_ID = 1000;   // on the lock dialog: the box moves on
constexpr ULONG CLOCK_TIMER_ID = 1001;  // on the bar client: the clock ticks
