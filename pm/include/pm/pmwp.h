// pmwp.h: the Workplace Shell's objects: finding one by its path, sending it a setup string
// ("OPEN=DEFAULT", "OPEN=SETTINGS"), creating one.
#pragma once

#include "pm/pmtypes.h"

// WinCreateObject: what happens when an object of that name exists already.
#define CO_FAILIFEXISTS 0
#define CO_REPLACEIFEXISTS 1
#define CO_UPDATEIFEXISTS 2

// The object at a path ("C:\DESKTOP\Games"), or NULLHANDLE.
HOBJECT WinQueryObject(PCSZ pszObjectID);
BOOL WinSetObjectData(HOBJECT hObject, PCSZ pszSetupString);
// A new object of class pszClassName titled pszTitle in the folder pszLocation, set up (and
// opened) by pszSetupString; NULLHANDLE when it cannot be made.
HOBJECT WinCreateObject(PCSZ pszClassName, PCSZ pszTitle, PCSZ pszSetupString, PCSZ pszLocation, ULONG ulFlags);
