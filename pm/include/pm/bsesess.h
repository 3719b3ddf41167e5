// bsesess.h: the session manager: starting sessions (STARTDATA, SSF_*), bringing one to the
// foreground, and the type of a program file (FAPPTYP_*).
#pragma once

#include "pm/pmtypes.h"

typedef PID* PPID;

#define ERROR_BAD_EXE_FORMAT 193
#define ERROR_SMG_SESSION_NOT_FOUND 369

#define SSF_RELATED_INDEPENDENT 0
#define SSF_RELATED_CHILD 1
#define SSF_FGBG_FORE 0
#define SSF_FGBG_BACK 1
#define SSF_TRACEOPT_NONE 0
#define SSF_TRACEOPT_TRACE 1
#define SSF_TRACEOPT_TRACEALL 2
#define SSF_INHERTOPT_SHELL 0
#define SSF_INHERTOPT_PARENT 1
// STARTDATA.SessionType takes the program categories (PROG_*, pmshl.h).
#define SSF_TYPE_DEFAULT 0
#define SSF_TYPE_FULLSCREEN 1
#define SSF_TYPE_WINDOWABLEVIO 2
#define SSF_TYPE_PM 3
#define SSF_TYPE_VDM 4
#define SSF_TYPE_WINDOWEDVDM 7
#define SSF_CONTROL_VISIBLE 0x0000
#define SSF_CONTROL_INVISIBLE 0x0001
#define SSF_CONTROL_MAXIMIZE 0x0002
#define SSF_CONTROL_MINIMIZE 0x0004
#define SSF_CONTROL_NOAUTOCLOSE 0x0008
#define SSF_CONTROL_SETPOS 0x8000

// The platform's record is 60 bytes on its 32-bit ABI and callers put 60 in Length; pointers
// are wider here, so sizeof differs and the layer does not check it.
#define STARTDATA_SIZE 60
struct STARTDATA {
    USHORT Length;
    USHORT Related;
    USHORT FgBg;
    USHORT TraceOpt;
    PSZ PgmTitle;
    PSZ PgmName;       // null: the default program of the session type
    PBYTE PgmInputs;   // the parameters
    PBYTE TermQ;
    PBYTE Environment;  // NUL-terminated NAME=value entries ended by an empty one; null: inherit
    USHORT InheritOpt;
    USHORT SessionType;
    PSZ IconFile;
    ULONG PgmHandle;
    USHORT PgmControl;
    USHORT InitXPos;
    USHORT InitYPos;
    USHORT InitXSize;
    USHORT InitYSize;
    USHORT Reserved;
    PSZ ObjectBuffer;   // receives the name that failed, cut to ObjectBuffLen
    ULONG ObjectBuffLen;
};
typedef STARTDATA* PSTARTDATA;

// Starts a session; the session id and the process id go to the two results (either may be null).
APIRET DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid);
// Brings a session to the foreground (0: the caller's own).
APIRET DosSelectSession(ULONG idSession);

// Program types, as DosQueryAppType reports them (the low three bits are one value).
#define FAPPTYP_NOTSPEC 0x0000
#define FAPPTYP_NOTWINDOWCOMPAT 0x0001
#define FAPPTYP_WINDOWCOMPAT 0x0002
#define FAPPTYP_WINDOWAPI 0x0003
#define FAPPTYP_BOUND 0x0008
#define FAPPTYP_DLL 0x0010
#define FAPPTYP_DOS 0x0020
#define FAPPTYP_PHYSDRV 0x0040
#define FAPPTYP_VIRTDRV 0x0080
#define FAPPTYP_PROTDLL 0x0100
#define FAPPTYP_WINDOWSREAL 0x0200
#define FAPPTYP_WINDOWSPROT 0x0400
#define FAPPTYP_WINDOWSPROT31 0x1000
#define FAPPTYP_32BIT 0x4000

APIRET DosQueryAppType(PCSZ pszName, PULONG pFlags);
