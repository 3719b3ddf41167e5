// pmshl.h: shell services: the user profile (OS2.INI), the desktop background and system
// shutdown.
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
