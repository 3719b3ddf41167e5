// hook.h: the program's calls into the hook library (module PELORUS), through entry points
// looked up by ordinal when the module is first used.
#pragma once

#include "pm/os2.h"

// Installs the hooks; 0 on success, otherwise an error code (also when the module or one of
// its entry points cannot be loaded: then the loader's code).
ULONG HookInit(HWND hwndFrame, HWND hwndSelector, bool shell);
// Removes the hooks and lets the module go.
void HookTerm();
// The bar's position, height and switches for floating, the pop-up gesture and Ctrl+Space.
void HookSetBar(LONG atTop, LONG height, LONG floatOnTop, LONG popupOn, LONG trigger, LONG ctrlSpace);
// The eleven Ctrl hot keys, each widened to a signed integer.
void HookSetKeys(LONG k0, LONG k1, LONG k2, LONG k3, LONG k4, LONG k5, LONG k6, LONG k7, LONG k8, LONG k9,
                 LONG k10);
// The same from the settings' array of eleven characters.
template <typename C>
void HookSetKeys(const C (&keys)[11]) {
    LONG k[11];
    for (int i = 0; i < 11; ++i) k[i] = static_cast<signed char>(keys[i]);
    HookSetKeys(k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], k[8], k[9], k[10]);
}
