// pelorushook.h: the hook library (module PELORUS) as the program knows it: the ordinals and
// signatures of its exports and the commands it posts. The program reaches the library only
// through DosLoadModule / DosQueryProcAddr; this header declares no function of it.
//
// What the library does with the input it sees, once HookInit succeeded (WM_COMMAND posted to
// the bar client, mp2 the window under the pointer where one is given; the ids are in ids.h):
//   the pop-up gesture (HookSetBar's trigger) while the pop-up is on   -> CMD_POPUP, window
//   WM_BUTTON1DBLCLK when the program is the shell (and not the gesture) -> CMD_WINDOWLIST, window
//   Ctrl + hot key 0                                                   -> CMD_TASKS_POPUP
//   Ctrl + hot key 1 while Ctrl+Space is on: the bar comes to the front with the focus, unless
//     the focus lies in a system-modal window (the lock-up screen), which keeps it
//   Ctrl + hot key 2 .. 10                                             -> CMD_AREA_FIRST .. CMD_AREA_LAST
//   pointer movement (WM_MOUSEMOVE)                                    -> CMD_POINTER
// Letters match in either case; a hot key of 0 matches nothing; the first match wins. A hot
// key the library acts on is taken from the input (down and up): no window sees it.
// Floating: while the float flag is set, every input event (and HookInit / HookSetBar) checks
// whether a visible top-level window other than the selector or a menu lies above the bar;
// if so the bar goes to the top and CMD_SELECTOR_TOP follows, so the selector can go above it again.
#pragma once

#include "pm/os2.h"
#include "resources/ids.h"

namespace pelorushook {

// Export ordinals of the module.
constexpr ULONG ORD_HOOKSETBAR = 1;
constexpr ULONG ORD_HOOKINIT = 2;
constexpr ULONG ORD_HOOKTERM = 3;
constexpr ULONG ORD_HOOKSETKEYS = 5;

// The exports' signatures; every argument is a 32-bit value.
using HookInitFn = ULONG (*)(ULONG hwndFrame, ULONG hwndSelector, ULONG isShell);
using HookTermFn = void (*)();
using HookSetBarFn = ULONG (*)(LONG atTop, LONG height, LONG floatOnTop, LONG popupOn, LONG trigger,
                               LONG ctrlSpace);
using HookSetKeysFn = void (*)(LONG k0, LONG k1, LONG k2, LONG k3, LONG k4, LONG k5, LONG k6, LONG k7,
                               LONG k8, LONG k9, LONG k10);

// Error codes of HookInit.
constexpr ULONG HOOKERR_NO_BAR = 1;        // the frame handle names no window with a client
constexpr ULONG HOOKERR_NO_LISTENER = 2;   // the system refused the input hook

// The gesture that asks for the window list at the pointer (CMD_WINDOWLIST). The popup
// gesture wins when both are the same message.
constexpr ULONG WINDOWLIST_GESTURE = WM_BUTTON1DBLCLK;

}  // namespace pelorushook
