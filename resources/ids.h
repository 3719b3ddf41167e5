// ids.h: the program's ids, each declared here and nowhere else: the bar's commands, the menu
// items that are no commands, the rule of the user menus' ids, the menu and dialog templates,
// the dialog controls that code refers to, the program's window classes and its timers, and
// what the program and its tests use of the system's DOS settings editor.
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

// Dialog 2, General Options.
constexpr USHORT ID_GENERAL_TOP = 500;
constexpr USHORT ID_GENERAL_BOTTOM = 501;
constexpr USHORT ID_GENERAL_ABBREVIATED = 502;
constexpr USHORT ID_GENERAL_CONFIRM_CLOSE = 503;
constexpr USHORT ID_GENERAL_FLOAT_ON_TOP = 504;
constexpr USHORT ID_GENERAL_LOCK_ON_STARTUP = 505;
constexpr USHORT ID_GENERAL_RESIZE_DESKTOP = 506;
constexpr USHORT ID_GENERAL_REMOVE_FROM_TASKLIST = 687;
constexpr USHORT ID_GENERAL_SPOOLER_ALWAYS = 981;
constexpr USHORT ID_GENERAL_CTRL_SPACE = 1005;
constexpr USHORT ID_GENERAL_REDRAW_MAXIMIZED = 1081;
constexpr USHORT ID_GENERAL_WINDOWS_COMMAND = 591;
// Each name's label shares its entry field's id.
constexpr USHORT ID_GENERAL_DESKTOP_NAME = 3333;
constexpr USHORT ID_GENERAL_LAUNCHPAD_NAME = 3334;
// Dialog 3, Work Areas: the switches, the second lines of two of them, and the selector's
// arrangement (its group box and one radio button per arrangement).
constexpr USHORT ID_AREAS_ENABLED = 509;
constexpr USHORT ID_AREAS_LAUNCHPAD_ALL = 510;
constexpr USHORT ID_AREAS_SHOW_SELECTOR = 511;
constexpr USHORT ID_AREAS_RESTORE_ON_EXIT = 1001;
constexpr USHORT ID_AREAS_RESTORE_LABEL = 101;
constexpr USHORT ID_AREAS_SELECTOR_ON_TOP = 1090;
constexpr USHORT ID_AREAS_ON_TOP_LABEL = 104;
constexpr USHORT ID_AREAS_EDGE_SWITCH = 691;
constexpr USHORT ID_AREAS_ARRANGEMENT = 102;
constexpr USHORT ID_AREAS_GRID = 688;
constexpr USHORT ID_AREAS_ROW = 689;
constexpr USHORT ID_AREAS_COLUMN = 690;
// Dialog 5, Edit Menus: the list of the user menus and its buttons.
constexpr USHORT ID_MENUS_LIST = 512;
constexpr USHORT ID_MENUS_MOVE_LEFT = 513;
constexpr USHORT ID_MENUS_MOVE_RIGHT = 514;
constexpr USHORT ID_MENUS_ADD = 515;
constexpr USHORT ID_MENUS_REMOVE = 516;
constexpr USHORT ID_MENUS_EDIT = 517;
// Dialog 6, Add A Menu: the new menu's name.
constexpr USHORT ID_ADDMENU_NAME = 518;
// Dialog 7, Edit Menu Items: the menu's name, the list of its entries and the buttons.
constexpr USHORT ID_ITEMS_MENU_NAME = 518;
constexpr USHORT ID_ITEMS_ADD_SUBMENU = 519;
constexpr USHORT ID_ITEMS_ADD = 520;
constexpr USHORT ID_ITEMS_EDIT = 521;
constexpr USHORT ID_ITEMS_REMOVE = 522;
constexpr USHORT ID_ITEMS_MOVE_UP = 523;
constexpr USHORT ID_ITEMS_MOVE_DOWN = 524;
constexpr USHORT ID_ITEMS_INSERT_SEPARATOR = 525;
constexpr USHORT ID_ITEMS_LIST = 526;
constexpr USHORT ID_ITEMS_COPY = 783;
constexpr USHORT ID_ITEMS_MOVE = 784;
// Dialog 9, Edit Item Data: the item's texts, its session type (one radio button per type,
// ID_ITEM_TYPE_FIRST to ID_ITEM_TYPE_LAST), its start options and the buttons.
constexpr USHORT ID_ITEM_NAME = 528;
constexpr USHORT ID_ITEM_LAUNCH_AT_START = 529;
constexpr USHORT ID_ITEM_PROGRAM = 530;
constexpr USHORT ID_ITEM_ARGUMENTS = 531;
constexpr USHORT ID_ITEM_DIRECTORY = 532;
constexpr USHORT ID_ITEM_DOS_FS = 533;
constexpr USHORT ID_ITEM_DOS_WIN = 534;
constexpr USHORT ID_ITEM_WINOS2_FS = 535;
constexpr USHORT ID_ITEM_WINOS2_WIN = 536;
constexpr USHORT ID_ITEM_OS2_FS = 537;
constexpr USHORT ID_ITEM_OS2_WIN = 538;
constexpr USHORT ID_ITEM_PM_APP = 539;
constexpr USHORT ID_ITEM_WPS_OBJECT = 540;
constexpr USHORT ID_ITEM_TYPE_FIRST = ID_ITEM_DOS_FS;
constexpr USHORT ID_ITEM_TYPE_LAST = ID_ITEM_WPS_OBJECT;
constexpr USHORT ID_ITEM_MINIMIZED = 541;
constexpr USHORT ID_ITEM_MAXIMIZED = 542;
constexpr USHORT ID_ITEM_SETTINGS_FILE = 543;
constexpr USHORT ID_ITEM_SETTINGS_LABEL = 551;
constexpr USHORT ID_ITEM_FIND_FILE = 544;
constexpr USHORT ID_ITEM_SETTINGS = 545;
constexpr USHORT ID_ITEM_RESET = 546;
constexpr USHORT ID_ITEM_PASSWORD_START = 547;
constexpr USHORT ID_ITEM_SET_PASSWORD = 548;
constexpr USHORT ID_ITEM_SEPARATE_SESSION = 565;
constexpr USHORT ID_ITEM_ENHANCED_MODE = 686;
constexpr USHORT ID_ITEM_START_AREA = 280;  // the combo box of work areas
constexpr USHORT ID_ITEM_HIDDEN = 1009;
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

// Dialog 14, Pop-Up Menu Options: one radio button per gesture, and the switches.
constexpr USHORT ID_POPUP_BUTTON1 = 575;
constexpr USHORT ID_POPUP_BUTTON2 = 576;
constexpr USHORT ID_POPUP_BUTTON3 = 577;
constexpr USHORT ID_POPUP_BUTTON1_DOUBLE = 578;
constexpr USHORT ID_POPUP_BUTTON2_DOUBLE = 579;
constexpr USHORT ID_POPUP_BUTTON3_DOUBLE = 580;
constexpr USHORT ID_POPUP_CHORD = 581;
constexpr USHORT ID_POPUP_ENABLED = 582;
constexpr USHORT ID_POPUP_HIDE_PRIMARY = 583;
constexpr USHORT ID_POPUP_OVER_ANY_WINDOW = 556;
// Dialog 15, Background: colour or bitmap, the colour's spin buttons and preview, the bitmap's
// placement, the tiling's controls, and the file.
constexpr USHORT ID_BG_SHOW_COLOUR = 685;
constexpr USHORT ID_BG_SHOW_BITMAP = 584;
constexpr USHORT ID_BG_RED = 559;
constexpr USHORT ID_BG_GREEN = 560;
constexpr USHORT ID_BG_BLUE = 561;
constexpr USHORT ID_BG_PREVIEW = 566;
constexpr USHORT ID_BG_NORMAL = 562;
constexpr USHORT ID_BG_SCALED = 563;
constexpr USHORT ID_BG_TILED = 569;
constexpr USHORT ID_BG_TILING_LABEL = 570;
constexpr USHORT ID_BG_TILE_COUNT = 573;
constexpr USHORT ID_BG_FEWER_TILES = 574;
constexpr USHORT ID_BG_MORE_TILES = 572;
constexpr USHORT ID_BG_BITMAP_FILE = 568;
constexpr USHORT ID_BG_FIND_FILE = 544;
// Dialog 16, Spooler.
constexpr USHORT ID_SPOOLER_LIST = 512;
constexpr USHORT ID_SPOOLER_REFRESH = 585;
constexpr USHORT ID_SPOOLER_PAUSE = 586;
constexpr USHORT ID_SPOOLER_RELEASE = 587;
constexpr USHORT ID_SPOOLER_DELETE = 588;
// Dialog 18, the startup list.
constexpr USHORT ID_STARTUP_LIST = 512;
constexpr USHORT ID_STARTUP_EARLIER = 513;
constexpr USHORT ID_STARTUP_LATER = 514;
constexpr USHORT ID_STARTUP_REMOVE = 516;
constexpr USHORT ID_STARTUP_ON_BOOT = 507;
constexpr USHORT ID_STARTUP_ONLY_IF_SHELL = 589;
// Dialog 21, Select a Destination Menu.
constexpr USHORT ID_DESTINATION_LIST = 512;
// Dialog 22, Function Keys: one entry field per hot key, in the order of the keys.
constexpr USHORT ID_FKEY_FIRST = 2001;
constexpr USHORT ID_FKEY_LAST = 2011;

// ---- The system's DOS settings editor ----------------------------------------------------
// The program reaches it as entry 11 of the system module PMVDMP and hands it a mode, which
// the editor hands back as the user left it. Its dialog (the system's, as the modal stack
// reports it) and the controls a user works in it are named for the tests that drive it.
constexpr ULONG DOSSETTINGS_EDITOR_ORDINAL = 11;
constexpr USHORT DOSSETTINGS_STANDARD = 0x20;  // Windows standard mode
constexpr USHORT DOSSETTINGS_ENHANCED = 0x40;  // Windows enhanced mode
constexpr ULONG IDD_DOSSETTINGS = 1011;
constexpr USHORT ID_DOSSET_LINES = 100;  // the NAME=value lines
constexpr USHORT ID_DOSSET_LINE = 101;   // the line being typed
constexpr USHORT ID_DOSSET_ADD = 102;
constexpr USHORT ID_DOSSET_CHANGE = 103;
constexpr USHORT ID_DOSSET_REMOVE = 104;
constexpr USHORT ID_DOSSET_STANDARD = 105;
constexpr USHORT ID_DOSSET_ENHANCED = 106;

// ---- Window classes of the program ----------------------------------------------------

constexpr PCSZ BAR_CLIENT_CLASS = "Pelorus";          // the bar frame's client
constexpr PCSZ SELECTOR_CLIENT_CLASS = "ControlBox";  // the work-area selector's client

// ---- Timers ---------------------------------------------------------------------------

constexpr ULONG LOCK_TIMER_ID = 1000;   // on the lock dialog: the box moves on
constexpr ULONG CLOCK_TIMER_ID = 1001;  // on the bar client: the clock ticks
constexpr ULONG SPOOLER_TIMER_ID = 1001;  // on the spooler dialog: the queues are read again
