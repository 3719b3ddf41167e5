// barclient.h: the bar client window (class "Pelorus"): the program's command switchboard.
#pragma once

#include "pm/os2.h"

// Handles WM_COMMAND (the command table), WM_TIMER (the clock) and WM_INITMENU (filling
// menus before they open); everything else goes to WinDefWindowProc.
MRESULT BarClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

struct MenuItem;

// Carries out command `id` (mp2 as the message gave it); false for an id the command table
// does not hold, which then goes to WinDefWindowProc.
bool BarCommand(HWND hwnd, ULONG id, MPARAM mp2);
// The entry a user-menu command id names: entry j of menu k itself, or of the submenu of its
// s-th submenu link; none when the menu, the link or the entry does not exist.
MenuItem* UserItemFromCommand(ULONG id);

// Command ids of the bar that no template spells out elsewhere.
constexpr ULONG CMD_EXIT = 101;
constexpr ULONG CMD_GENERAL = 103;
constexpr ULONG CMD_WORKAREAS = 104;
constexpr ULONG CMD_ABOUT = 105;
constexpr ULONG CMD_EDITMENUS = 106;
constexpr ULONG CMD_LOCKUP = 107;
constexpr ULONG CMD_SYSADMIN = 108;
constexpr ULONG CMD_POPUP = 109;
constexpr ULONG CMD_STARTUPLIST = 110;
constexpr ULONG CMD_TIMEDATE = 111;
constexpr ULONG CMD_POPUPOPTIONS = 112;
constexpr ULONG CMD_BACKGROUND = 113;
constexpr ULONG CMD_SAVE = 114;
constexpr ULONG CMD_OPEN = 116;
constexpr ULONG CMD_SAVEAS = 117;
constexpr ULONG CMD_SPOOLER = 118;
constexpr ULONG CMD_REFRESH = 120;
constexpr ULONG CMD_SELECTOR_TOP = 121;
constexpr ULONG CMD_POINTER = 122;
constexpr ULONG CMD_TASKS_POPUP = 123;
constexpr ULONG CMD_HIDE_NEW_WINDOW = 124;
constexpr ULONG CMD_FUNCTIONKEYS = 125;
constexpr ULONG CMD_MOVETO_FIRST = 271;
constexpr ULONG CMD_MOVETO_LAST = 279;
constexpr ULONG CMD_AREA_FIRST = 280;
constexpr ULONG CMD_AREA_LAST = 288;
constexpr ULONG CMD_TASK_FIRST = 293;
constexpr ULONG CMD_TASK_LAST = 299;
constexpr ULONG CMD_SHUTDOWN = 300;
constexpr ULONG CMD_WINDOWLIST = 692;
