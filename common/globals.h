// globals.h: process-wide handles and values that start-up sets and every subsystem reads.
#pragma once

#include "pm/os2.h"

// Anchor block and the one message queue of the program's only thread.
extern HAB hab;
extern HMQ hmq;

// The system reports version major 20 or more and minor 30 or more.
extern bool isWarp;

// Entry ordinal 11 of the system module PMVDMP (the DOS settings editor); null when the
// module or the entry is missing, and then it must not be called.
extern PFN DosSettingsEditor;
// The loaded PMVDMP module, freed at shut-down (0 when it did not load).
extern HMODULE hmodVdm;

// The program replaces the Workplace Shell (RUNWORKPLACE names it).
extern bool isShell;

// Selector button colours (RGB): a button that is not the current work area, and the
// button of the current one.
extern LONG buttonBackground;
extern LONG buttonForeground;
extern LONG currentButtonBackground;
extern LONG currentButtonForeground;

// Screen size and the bar's height in pixels.
extern LONG cxScreen;
extern LONG cyScreen;
extern LONG barHeight;

// The bar: frame, client (class "Pelorus") and its menu (FID_MENU).
extern HWND hwndBarFrame;
extern HWND hwndBarClient;
extern HWND hwndBarMenu;

// The work-area selector: frame, client (class "ControlBox") and its nine buttons
// (window ids 280 to 288, for work areas 1 to 9).
extern HWND hwndSelector;
extern HWND hwndSelectorClient;
extern HWND selectorButtons[9];

// The container inside the WPS desktop folder (0 when none), and the desktop window.
extern HWND hwndWpsContainer;
extern HWND hwndDesktop;

// The bar menu's eight placeholder submenu items (ids 1000, 3000, ... 15000) as loaded
// from the menu template, kept so that the menu composition can restore them.
extern MENUITEM menuPlaceholders[8];

// The one file-dialog record every file dialog shares, so the last chosen path carries
// over from one dialog to the next.
extern FILEDLG fileDialog;

// true: a chosen user item is launched; false: it is opened for editing.
extern bool launchMode;

// The clock timer: set once the first (minute-aligned) tick has turned it into a steady
// one-minute timer; and the id WinStartTimer returned for it.
extern bool timerRearmed;
extern ULONG clockTimerId;
