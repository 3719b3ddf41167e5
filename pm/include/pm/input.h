// input.h: the one way input enters the layer, as a display host or the test port gives it:
// pointer and key events. The layer does what the platform does with them, when the program
// next reads its queue (after the messages posted to it, before painting and timers):
//   - while WinTrackRect runs, its loop takes the pointer and the keys (Escape cancels);
//   - otherwise the input hooks (a hook library's listeners) see each message first and may
//     swallow it, and an open menu, the capture (WinSetCapture) or else hit-testing picks the
//     window;
//   - then the message is posted: WM_MOUSEMOVE, WM_BUTTONnDOWN / UP / CLICK / DBLCLK,
//     WM_BUTTONnMOTIONSTART / MOTIONEND, WM_CHORD, WM_CHAR.
// A press in an inactive frame activates it first (another program's frame: the host is asked
// to activate it). Messages for the desktop or another program's window are seen by the hooks
// but posted nowhere: they belong to other programs. Application code never includes this.
#pragma once

#include <functional>
#include <vector>

#include "pm/pmtypes.h"

namespace pm::input {

// The pointer moved, or a button went down or up. `pos` is in desktop coordinates (bottom-left
// origin). `modifiers` holds KC_SHIFT, KC_CTRL and KC_ALT as they were held.
struct PointerEvent {
    enum class Action { Move, Down, Up };
    Action action = Action::Move;
    POINTL pos{0, 0};
    int button = 0;        // 1, 2 or 3 for Down and Up
    USHORT modifiers = 0;
    ULONG time = 0;        // on the host's clock (WinGetCurrentTime); 0: now
};

// A key went down (again, when it repeats) or up.
struct KeyEvent {
    bool down = true;
    UCHAR scan = 0;        // the key's scan code
    USHORT vk = 0;         // VK_*, or 0
    USHORT ch = 0;         // the character it gives, or 0
    // KC_* as the key-down's WM_CHAR carries them: KC_CHAR, KC_VIRTUALKEY, KC_SCANCODE and the
    // modifiers KC_SHIFT, KC_CTRL, KC_ALT. For a key-up the layer takes KC_CHAR away and adds
    // KC_KEYUP; KC_PREVDOWN is added when the key was down before.
    USHORT flags = 0;
    UCHAR repeat = 1;
    ULONG time = 0;        // 0: now
    // The window the key is typed into; 0 (what a display host gives): the focus window, or the
    // open menu. The test port's `key` with `hwnd` names one. HWND_DESKTOP: typed where no window
    // of the program has the keyboard (another program's window): only the hooks see it.
    HWND target = 0;
};

void pointer(const PointerEvent& event);
void key(const KeyEvent& event);

// The next press starts a new click, not the second half of a double click. For drivers that
// give separate gestures at the same instant (the test port, whose clock stands still).
void forgetClicks();

// The window that takes a press at `pos`: the topmost visible window under it, deepest child
// first; the desktop when there is none.
HWND windowFromPoint(POINTL pos);

// The host's desktop activated a window: a frame of this program (the window manager gave it
// the focus) or another program's top-level window; 0: a window the layer does not know. The
// layer's active window and focus follow, with WM_ACTIVATE and WM_SETFOCUS as usual.
void windowActivated(HWND hwnd);

// ---- Input hooks ---------------------------------------------------------------------------
// What a hook sees: the message about to be posted and the window it is for (which may be the
// desktop or another program's window), with the window under the pointer.
struct HookMessage {
    HWND hwnd = 0;
    ULONG msg = 0;
    MPARAM mp1 = nullptr, mp2 = nullptr;
    POINTL ptl{0, 0};   // pointer position, desktop coordinates
    ULONG time = 0;
    HWND hwndUnder = 0; // the window under the pointer (for keys: under the pointer as well)
};
// Returns true to swallow the message: it is not posted (a hot key the hook grabbed).
using Hook = std::function<bool(const HookMessage&)>;
int addHook(Hook hook);
void removeHook(int token);

// ---- System-wide hot keys ------------------------------------------------------------------
// A key a hook library takes wherever it is typed: the character (either case of a letter)
// with the modifiers (KC_CTRL ...). A display host grabs these keys on the desktop, so that
// they reach the hooks while another program has the keyboard; the headless host has no other
// programs and needs nothing.
struct HotKey {
    USHORT modifiers = 0;
    USHORT ch = 0;
    bool operator==(const HotKey&) const = default;
};
// The hooks' hot keys now (none: ungrab all); the host is told (Host::hotKeysChanged).
void setHotKeys(const std::vector<HotKey>& keys);
const std::vector<HotKey>& hotKeys();

// ---- For the layer's own menus ---------------------------------------------------------------
// An open menu holds the pointer and the keyboard: every pointer message goes to `menu` (in its
// coordinates) and every key to it, until released with 0. The host is told (Host::pointerHeld).
void holdForMenu(HWND menu);
HWND menuHolder();

}  // namespace pm::input
