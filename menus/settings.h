// settings.h: the user's options (one process-wide record), the selector size beside it and
// the settings texts.
#pragma once

#include "pm/os2.h"
#include "resources/ids.h"

// Every numeric option, in record order, each at its stored width and signedness. The
// initialisers are the defaults the program starts with; the configuration file overwrites
// what it holds.
struct BarSettings {
    LONG popupTrigger = WM_CHORD;  // the mouse message that opens the pop-up menu
    SHORT selectorX = 0;
    SHORT selectorY = 0;
    BYTE edgeSwitch = 1;
    BYTE keepInTaskList = 1;
    BYTE abbreviatedMenus = 0;
    BYTE resizeDesktop = 1;
    BYTE barAtTop = 1;
    BYTE confirmClose = 1;
    BYTE adminProtect = 0;
    BYTE launchPadAllAreas = 1;
    BYTE workAreasEnabled = 1;
    BYTE showSelector = 1;
    BYTE hourlyChime = 1;
    BYTE lockOnStartup = 0;
    BYTE startupListOnBoot = 1;
    BYTE floatOnTop = 1;
    BYTE clockMode = ID_CLOCK_TIME;  // id of the chosen Time/Date button (ID_CLOCK_NONE .. ID_CLOCK_INTL_TIME_DATE)
    BYTE hidePrimaryMenu = 0;
    BYTE popupEnabled = 1;
    BYTE popupOverAnyWindow = 0;
    BYTE redrawMaximized = 0;
    BYTE backgroundFlags = 0x42;  // 0x80 bitmap, 0x40 tile, 0x20 scale, bits 0-4 tile count
    BYTE backgroundReserved = 1;
    BYTE startupOnlyIfShell = 1;
    BYTE backgroundRed = 41;
    BYTE backgroundGreen = 93;
    BYTE backgroundBlue = 127;
    BYTE restoreAreaOnExit = 1;
    BYTE selectorArrangement = 1;  // 0 grid, 1 row, 2 column
    BYTE spoolerAlways = 0;
    BYTE ctrlSpaceHotkey = 1;
    BYTE selectorOnTop = 1;
    // Pressed with CTRL: [0] the bar's task list, [1] the bar, [2]-[10] work areas 1-9.
    signed char hotKeys[11] = {9, 32, 49, 50, 51, 52, 53, 54, 55, 56, 57};
};

// The one record of the program.
extern BarSettings barSettings;

// Size of the selector window; start-up computes screen width and height div 7.
extern SHORT selectorCx;
extern SHORT selectorCy;

// Settings texts: heap texts replaced only through SetString (menuclas.h), so none holds a
// comma. Null until start-up gives them their defaults.
extern char* windowsCommand;    // "WIN.COM"
extern char* configFileName;    // null: "PELORUS2.INI" in the current directory
extern char* adminPassword;     // stored form; empty: no password set
extern char* chimeFile;         // programDirectory + "\CHIME.WAV"
extern char* backgroundBitmap;  // programDirectory + "\PELORUS.BMP"
extern char* programDirectory;  // without a trailing backslash
extern char* wpsLaunchPadName;  // "LaunchPad", a prefix of the launch pad's switch title
extern char* wpsDesktopName;    // "Desktop", the desktop's whole switch title

// Text of a setting for reading: an unset text reads as empty.
inline const char* SettingText(const char* text) { return text ? text : ""; }
