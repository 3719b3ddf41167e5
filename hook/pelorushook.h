// pelorushook.h: the hook library (module PELORUS): watches system-wide input and posts the
// bar's commands. The program reaches it only through DosLoadModule / DosQueryProcAddr.
//
// What the library does with the input it sees, once HookInit succeeded (WM_COMMAND posted to
// the bar client, mp2 the window under the pointer where one is given):
//   the pop-up gesture (HookSetBar's trigger) while the pop-up is on   -> 109, window
//   WM_BUTTON1DBLCLK when the program is the shell (and not the gesture) -> 692, window
//   Ctrl + hot key 0                                                   -> 123
//   Ctrl + hot key 1 while Ctrl+Space is on: the bar comes to the front with the focus
//   Ctrl + hot key 2 .. 10                                             -> 280 .. 288
//   pointer movement (WM_MOUSEMOVE)                                    -> 122
// Letters match in either case; a hot key of 0 matches nothing; the first match wins. A hot
// key the library acts on is taken from the input (down and up): no window sees it.
// Floating: while the float flag is set, every input event (and HookInit / HookSetBar) checks
// whether a visible top-level window other than the selector or a menu lies above the bar;
// if so the bar goes to the top and 121 follows, so the selector can go above it again.
#pragma once

#include <string>
#include <vector>

#include "pm/os2.h"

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

// Commands the library posts to the bar client (WM_COMMAND, id in mp1).
constexpr ULONG CMD_POPUP = 109;
constexpr ULONG CMD_RAISED = 121;
constexpr ULONG CMD_POINTER = 122;
constexpr ULONG CMD_TASKS = 123;
constexpr ULONG CMD_AREA_FIRST = 280;
constexpr ULONG CMD_WINDOWLIST = 692;

// The gesture that asks for the window list at the pointer (command 692). The popup
// gesture wins when both are the same message.
constexpr ULONG WINDOWLIST_GESTURE = WM_BUTTON1DBLCLK;

// Makes the module loadable: registers its exports under the name "PELORUS".
void registerModule();

// One call the program made into the library, with its arguments in order.
struct HookCall {
    std::string name;
    std::vector<LONG> args;
};
// Every call since the process started (or the log was cleared), oldest first.
const std::vector<HookCall>& callLog();
void clearCallLog();

// Forces the result of the next HookInit calls (0: install normally).
void setForcedInitResult(ULONG result);
ULONG forcedInitResult();

// Whether the input hook is installed (between a successful HookInit and HookTerm).
bool installed();

}  // namespace pelorushook
