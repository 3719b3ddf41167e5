// resources.h: ids of the program's menu and dialog templates, and their registration.
#pragma once

#include "pm/os2.h"

// Menu templates.
constexpr ULONG IDM_BAR = 1;             // the bar menu, also the source of every pop-up menu
constexpr ULONG IDM_SUBMENU_SEED = 8;    // one disabled separator (id 1): seed of each user submenu
constexpr ULONG IDM_TASK_ACTIONS = 290;  // the action submenu of one task-list entry

// Dialog templates.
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

// Registers every menu and dialog template of the program file (module NULLHANDLE).
// Called at start-up before the bar is created; calling it again re-registers the same data.
void RegisterResources();
