// pmshl.h: the shell's program starts: program details (PROGDETAILS), program categories
// (PROG_*) and WinStartApp.
#pragma once

#include "pm/pmtypes.h"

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
