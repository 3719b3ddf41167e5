// pmshl.h: shell services: the user profile (OS2.INI), the desktop background, system
// shutdown, and program starts (PROGDETAILS, the PROG_* categories and WinStartApp).
#pragma once

#include "pm/pmtypes.h"

// ---- Profiles -------------------------------------------------------------------------
#define HINI_PROFILE ((HINI)0)
#define HINI_USERPROFILE ((HINI)-1L)
#define HINI_SYSTEMPROFILE ((HINI)-2L)

// The text of `pszKey` of application `pszApp` into pBuffer (at most cchBufferMax bytes, the
// terminating zero included; a longer value is cut). Without a key: the application's key
// names, each ending in a zero, with one more zero after the last. Returns the bytes written
// with the terminating zero; for a missing entry the default is written, and with no default
// nothing is written and the result is 0.
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer, ULONG cchBufferMax);

// ---- Desktop background --------------------------------------------------------------
#define SDT_DESTROY 0x0001L
#define SDT_NOBKGND 0x0002L
#define SDT_TILE 0x0004L
#define SDT_SCALE 0x0008L
#define SDT_PATTERN 0x0010L
#define SDT_CENTER 0x0020L
#define SDT_RETAIN 0x0040L
#define SDT_LOADFILE 0x0080L

// The desktop background record: 284 bytes, in this field order.
struct DESKTOP {
    ULONG cbSize;
    HBITMAP hbm;
    LONG x;
    LONG y;
    ULONG fl;
    LONG lTileCount;
    CHAR szFile[260];
};
typedef DESKTOP* PDESKTOP;
static_assert(sizeof(DESKTOP) == 284, "DESKTOP is 284 bytes");

// The background as it stands (cbSize is filled in).
BOOL WinQueryDesktopBkgnd(HWND hwndDesktop, PDESKTOP pdsk);
// A new background: SDT_DESTROY releases the bitmap held; SDT_LOADFILE loads szFile as the
// bitmap (drawn as SDT_TILE, SDT_SCALE or SDT_CENTER say); otherwise hbm is the bitmap.
// Returns the bitmap now shown, or NULLHANDLE when there is none (a file that could not be
// loaded included). cbSize must be 284.
HBITMAP WinSetDesktopBkgnd(HWND hwndDesktop, const DESKTOP* pdskNew);

// ---- Shutdown -------------------------------------------------------------------------
// Shuts the system down: TRUE when it went down (every program, the caller included, then
// gets WM_QUIT), FALSE when the system refused or the user cancelled.
BOOL WinShutdownSystem(HAB hab, HMQ hmq);
typedef LHANDLE HAPP;

// Program categories, used both as PROGDETAILS.progt.progc and as STARTDATA.SessionType.
#define PROG_DEFAULT 0
#define PROG_FULLSCREEN 1
#define PROG_WINDOWABLEVIO 2
#define PROG_PM 3
#define PROG_VDM 4
#define PROG_WINDOWEDVDM 7
#define PROG_31_STDSEAMLESSVDM 15
#define PROG_31_STDSEAMLESSCOMMON 16
#define PROG_31_ENHSEAMLESSVDM 17
#define PROG_31_ENHSEAMLESSCOMMON 18

// PROGTYPE.fbVisible.
#define SHE_VISIBLE 0x00
#define SHE_INVISIBLE 0x01

// WinStartApp options.
#define SAF_INSTALLEDCMDLINE 0x0001
#define SAF_STARTCHILDAPP 0x0002

struct PROGTYPE {
    ULONG progc;
    ULONG fbVisible;
};
typedef PROGTYPE* PPROGTYPE;

// The platform's record is 72 bytes on its 32-bit ABI and callers put 72 in Length; pointers
// are wider here, so sizeof differs and the layer does not check it. pszEnvironment is a
// block of NUL-terminated NAME=value entries ended by an empty one (null: inherit).
#define PROGDETAILS_SIZE 72
struct PROGDETAILS {
    ULONG Length;
    PROGTYPE progt;
    PSZ pszTitle;
    PSZ pszExecutable;  // null: the default program of the category
    PSZ pszParameters;
    PSZ pszStartupDir;
    PSZ pszIcon;
    PSZ pszEnvironment;
    SWP swpInitial;  // fl: SWP_HIDE, SWP_ACTIVATE, SWP_MINIMIZE, SWP_MAXIMIZE; hwndInsertBehind
};
typedef PROGDETAILS* PPROGDETAILS;

// Starts a program; returns its application handle, or NULLHANDLE when it could not be
// started (WinGetLastError then tells why). No message goes to hwndNotify on this layer. With SAF_INSTALLEDCMDLINE the parameters are
// those of the program details and pszParams is not used; otherwise pszParams (null: none).
HAPP WinStartApp(HWND hwndNotify, PPROGDETAILS pDetails, PCSZ pszParams, PVOID pReserved, ULONG fbOptions);
