// pelorushook.cpp: the hook library: system-wide mouse gestures, Ctrl hot keys and pointer
// movement become WM_COMMAND posts to the bar client; keeps the bar floating on top.
#include "hook/hookmodule.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "pm/input.h"
#include "pm/panel.h"
#include "pm/world.h"

namespace pelorushook {
namespace {

// What the program last told the library.
struct HookState {
    HWND hwndFrame = 0;
    HWND hwndClient = 0;
    HWND hwndSelector = 0;
    bool isShell = false;
    LONG atTop = 1;
    LONG height = 0;
    bool floatOnTop = false;
    bool popupOn = false;
    ULONG trigger = WM_CHORD;
    bool ctrlSpace = false;
    LONG keys[11] = {9, 32, '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    int listenerToken = -1;
    // A hot key taken on its way down is taken on its way up too (its key-up reaches nobody).
    bool keyHeld = false;
    UCHAR heldScan = 0;
    char heldChar = 0;
};

HookState state;
std::vector<HookCall> calls;
ULONG forcedResult = 0;

void record(const char* name, std::vector<LONG> args) { calls.push_back(HookCall{name, std::move(args)}); }

void post(ULONG command, HWND hwndArg) {
    if (state.hwndClient != 0) {
        WinPostMsg(state.hwndClient, WM_COMMAND, MPFROMLONG(command), MPFROMHWND(hwndArg));
    }
}

// Ctrl with a letter is the same key whichever case the character arrives in.
bool sameKey(LONG configured, char pressed) {
    if (configured == 0) return false;
    unsigned char a = static_cast<unsigned char>(static_cast<signed char>(configured));
    unsigned char b = static_cast<unsigned char>(pressed);
    if (a < 128 && b < 128) return std::tolower(a) == std::tolower(b);
    return a == b;
}

// The bar is on top when nothing visible but the selector (which floats over the bar on
// CMD_SELECTOR_TOP) and menus (an open menu must stay usable) lies above it.
bool barCovered() {
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h != 0 && h != state.hwndFrame;
         h = WinQueryWindow(h, QW_NEXT)) {
        if (h == state.hwndSelector || !WinIsWindowVisible(h)) continue;
        char cls[12] = {0};
        WinQueryClassName(h, sizeof cls, cls);
        if (std::string(cls) == WC_MENU) continue;
        return true;
    }
    return false;
}

// True while the focus lies in a system-modal frame (the lock-up screen): the system belongs to
// that window, and nothing the library does may take the focus out of it.
bool focusHeldBySystemModal() {
    for (HWND h = WinQueryFocus(HWND_DESKTOP); h != 0 && h != HWND_DESKTOP; h = WinQueryWindow(h, QW_PARENT)) {
        char cls[12] = {0};
        WinQueryClassName(h, sizeof cls, cls);
        if (std::string(cls) == WC_FRAME && (WinQueryWindowULong(h, QWL_STYLE) & FS_SYSMODAL)) return true;
    }
    return false;
}

// Floating: checked on every input event the hook sees, and whenever floating is switched
// on; a raise is followed by CMD_SELECTOR_TOP so the bar can put the selector above it again.
void keepBarOnTop() {
    if (!state.floatOnTop || state.hwndFrame == 0 || !WinIsWindow(0, state.hwndFrame)) return;
    if (!WinIsWindowVisible(state.hwndFrame) || !barCovered()) return;
    WinSetWindowPos(state.hwndFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    post(CMD_SELECTOR_TOP, 0);
}

// The desktop gives the bar its edge and floats it (and the selector with it) while the float
// flag is set: a display host's window manager then keeps them above other programs' windows,
// which the layer does not see.
void placePanels() {
    if (state.hwndFrame != 0) pm::panel::set(state.hwndFrame, {pm::panel::Role::Bar, state.atTop != 0, state.floatOnTop});
    if (state.hwndSelector != 0)
        pm::panel::set(state.hwndSelector, {pm::panel::Role::Palette, state.atTop != 0, state.floatOnTop});
}

// The keys the library takes while it is installed, for the system to hand it from anywhere:
// Ctrl with each configured key (the focus key only while Ctrl+Space is on).
void announceKeys() {
    std::vector<pm::input::HotKey> keys;
    if (state.listenerToken >= 0) {
        for (int k = 0; k < 11; ++k) {
            if (state.keys[k] == 0 || (k == 1 && !state.ctrlSpace)) continue;
            USHORT ch = static_cast<unsigned char>(static_cast<signed char>(state.keys[k]));
            pm::input::HotKey key{KC_CTRL, ch};
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
    }
    pm::input::setHotKeys(keys);
}

bool isMouseGesture(ULONG msg) {
    return (msg > WM_MOUSEMOVE && msg <= WM_BUTTON3DBLCLK) || (msg >= WM_CHORD && msg <= WM_BUTTON3CLICK);
}

// Ctrl with a hot key: the library takes the key (no window sees it) and acts on it.
bool onKey(const pm::input::HookMessage& m) {
    const USHORT flags = SHORT1FROMMP(m.mp1);
    const UCHAR scan = CHAR4FROMMP(m.mp1);
    const char pressed = static_cast<char>(LOUCHAR(SHORT1FROMMP(m.mp2)));
    if (flags & KC_KEYUP) {
        bool mine = state.keyHeld && scan == state.heldScan && (scan != 0 || pressed == state.heldChar);
        if (mine) state.keyHeld = false;
        return mine;
    }
    if (!(flags & KC_CTRL) || pressed == 0) return false;
    bool taken = true;
    if (sameKey(state.keys[0], pressed)) {
        post(CMD_TASKS_POPUP, 0);
    } else if (sameKey(state.keys[1], pressed)) {
        // The focus key is the library's only while it is switched on; it never takes the focus
        // out of a system-modal window (the lock-up screen).
        taken = state.ctrlSpace;
        if (state.ctrlSpace && !focusHeldBySystemModal()) {
            WinSetWindowPos(state.hwndFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
            WinSetFocus(HWND_DESKTOP, state.hwndFrame);
        }
    } else {
        taken = false;
        for (int k = 2; k < 11; ++k) {
            if (sameKey(state.keys[k], pressed)) {
                post(CMD_AREA_FIRST + static_cast<ULONG>(k - 2), 0);
                taken = true;
                break;
            }
        }
    }
    if (taken) {
        state.keyHeld = true;
        state.heldScan = scan;
        state.heldChar = pressed;
    }
    return taken;
}

// Every input message the system is about to post, to whichever window of whichever program.
bool onInput(const pm::input::HookMessage& m) {
    if (state.hwndClient == 0 || !WinIsWindow(0, state.hwndClient)) return false;
    bool taken = false;
    if (m.msg == WM_CHAR) {
        taken = onKey(m);
    } else if (m.msg == WM_MOUSEMOVE) {
        post(CMD_POINTER, 0);
    } else if (isMouseGesture(m.msg)) {
        if (state.popupOn && m.msg == state.trigger) {
            post(CMD_POPUP, m.hwndUnder);
        } else if (state.isShell && m.msg == WINDOWLIST_GESTURE) {
            post(CMD_WINDOWLIST, m.hwndUnder);
        }
    }
    keepBarOnTop();
    return taken;
}

ULONG HookInit(ULONG hwndFrame, ULONG hwndSelector, ULONG isShell) {
    record("HookInit", {static_cast<LONG>(hwndFrame), static_cast<LONG>(hwndSelector), static_cast<LONG>(isShell)});
    if (forcedResult != 0) return forcedResult;
    HWND client = WinIsWindow(0, hwndFrame) ? WinWindowFromID(hwndFrame, FID_CLIENT) : 0;
    if (client == 0) return HOOKERR_NO_BAR;
    if (state.listenerToken < 0) {
        state.listenerToken = pm::input::addHook(onInput);
        if (state.listenerToken < 0) return HOOKERR_NO_LISTENER;
    }
    state.hwndFrame = hwndFrame;
    state.hwndClient = client;
    state.hwndSelector = hwndSelector;
    state.isShell = isShell != 0;
    placePanels();
    announceKeys();
    keepBarOnTop();
    return 0;
}

void HookTerm() {
    record("HookTerm", {});
    if (state.listenerToken >= 0) pm::input::removeHook(state.listenerToken);
    state.listenerToken = -1;
    state.keyHeld = false;
    announceKeys();
    if (state.hwndFrame != 0) pm::panel::set(state.hwndFrame, {});
    if (state.hwndSelector != 0) pm::panel::set(state.hwndSelector, {});
    state.hwndFrame = state.hwndClient = state.hwndSelector = 0;
}

ULONG HookSetBar(LONG atTop, LONG height, LONG floatOnTop, LONG popupOn, LONG trigger, LONG ctrlSpace) {
    record("HookSetBar", {atTop, height, floatOnTop, popupOn, trigger, ctrlSpace});
    state.atTop = atTop;
    state.height = height;
    state.floatOnTop = floatOnTop != 0;
    state.popupOn = popupOn != 0;
    state.trigger = static_cast<ULONG>(trigger);
    state.ctrlSpace = ctrlSpace != 0;
    placePanels();
    announceKeys();
    keepBarOnTop();
    return 0;
}

void HookSetKeys(LONG k0, LONG k1, LONG k2, LONG k3, LONG k4, LONG k5, LONG k6, LONG k7, LONG k8, LONG k9,
                 LONG k10) {
    record("HookSetKeys", {k0, k1, k2, k3, k4, k5, k6, k7, k8, k9, k10});
    const LONG keys[11] = {k0, k1, k2, k3, k4, k5, k6, k7, k8, k9, k10};
    for (int i = 0; i < 11; ++i) state.keys[i] = keys[i];
    announceKeys();
}

}  // namespace

void registerModule() {
    pm::ModuleExports exports;
    exports.byOrdinal[ORD_HOOKSETBAR] = reinterpret_cast<void (*)()>(&HookSetBar);
    exports.byOrdinal[ORD_HOOKINIT] = reinterpret_cast<void (*)()>(&HookInit);
    exports.byOrdinal[ORD_HOOKTERM] = reinterpret_cast<void (*)()>(&HookTerm);
    exports.byOrdinal[ORD_HOOKSETKEYS] = reinterpret_cast<void (*)()>(&HookSetKeys);
    exports.byName["HOOKSETBAR"] = exports.byOrdinal[ORD_HOOKSETBAR];
    exports.byName["HOOKINIT"] = exports.byOrdinal[ORD_HOOKINIT];
    exports.byName["HOOKTERM"] = exports.byOrdinal[ORD_HOOKTERM];
    exports.byName["HOOKSETKEYS"] = exports.byOrdinal[ORD_HOOKSETKEYS];
    pm::registerModule("PELORUS", exports);
}

const std::vector<HookCall>& callLog() { return calls; }
void clearCallLog() { calls.clear(); }
void setForcedInitResult(ULONG result) { forcedResult = result; }
ULONG forcedInitResult() { return forcedResult; }
bool installed() { return state.listenerToken >= 0; }

void resetLibrary() {
    state = HookState{};
    calls.clear();
    forcedResult = 0;
}

}  // namespace pelorushook
