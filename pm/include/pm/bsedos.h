// bsedos.h: the base services the program calls: system information, environment,
// drives and directories, modules, processes, sleeping.
#pragma once

#include "pm/pmtypes.h"

#define NO_ERROR 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_DRIVE 15
#define ERROR_GEN_FAILURE 31
#define ERROR_INVALID_PARAMETER 87
#define ERROR_BUFFER_OVERFLOW 111
#define ERROR_INVALID_NAME 123
#define ERROR_INVALID_LEVEL 124
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_ENVVAR_NOT_FOUND 203
#define ERROR_MORE_DATA 234
#define ERROR_INVALID_PROCID 303
#define ERROR_INVALID_ORDINAL 182

#define QSV_MAX_PATH_LENGTH 1
#define QSV_BOOT_DRIVE 5
#define QSV_VERSION_MAJOR 11
#define QSV_VERSION_MINOR 12
#define QSV_VERSION_REVISION 13
#define QSV_MS_COUNT 14

#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

#define EXIT_THREAD 0
#define EXIT_PROCESS 1

#define DKP_PROCESSTREE 0
#define DKP_PROCESS 1

// No parameter list is given, so a caller casts the address to the routine's real signature before
// calling it.
typedef APIRET (*PFN)(void);

// Both indices are inclusive and each value fills one ULONG: QSV_VERSION_MAJOR to
// QSV_VERSION_REVISION (11 to 13) needs room for three.
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);
APIRET DosScanEnv(PCSZ pszName, PCSZ* ppszValue);
// Drives count from 1 for A:, so C: is 3; in the logical map A: is bit 0, so C: is bit 2.
APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
APIRET DosSetDefaultDisk(ULONG disknum);
// Drive 0 means the current one; the path comes back without drive letter or leading backslash.
APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);
APIRET DosSetCurrentDir(PCSZ pszDir);
APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, HMODULE* phmod);
// Ordinal 0 looks the entry up by pszName; a nonzero ordinal selects it by number.
APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn);
APIRET DosFreeModule(HMODULE hmod);
APIRET DosKillProcess(ULONG action, PID pid);
APIRET DosSleep(ULONG msec);
// Ends the process at once; never returns.
[[noreturn]] void DosExit(ULONG action, ULONG result);
