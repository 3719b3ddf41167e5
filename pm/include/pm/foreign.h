// foreign.h: other programs' windows as a host reports them. The host owns them: it adopts,
// updates and forgets them, and the layer applies each report without asking the host back.
// The program sees them through the platform calls as it sees its own (WinQueryWindowPos,
// enumeration, the switch list); what it asks of them (WinSetWindowPos, WinSetMultWindowPos,
// WM_CLOSE, activation, DosKillProcess) goes to the host as requests (Host::foreignRequests,
// Host::killProcess), and only the host's next report changes them: a window manager may
// refuse or adjust a move, a program may ignore a close. Application code never includes this.
#pragma once

#include <cstdint>
#include <string>

#include "pm/pmwin.h"

namespace pm::foreign {

enum class State { Normal, Minimized, Maximized };

// One window of another program as the host sees it. Geometry is in the parent's coordinates
// (desktop coordinates for a top-level window), bottom-left origin; for a minimized window the
// host reports whatever geometry its icon or frame has, and the layer keeps it as given.
struct Window {
    uint64_t native = 0;     // the host's id (an X window id ...); unique among adopted windows
    PID pid = 0;             // 0: the host does not know the process
    std::string className;   // "#1" for a frame, "#37" for a container, or the program's own name
    std::string title;
    LONG x = 0, y = 0, cx = 0, cy = 0;
    bool visible = true;
    State state = State::Normal;
    // Its switch-list entry (top-level windows only): whether it has one, and whether the
    // user may switch to it.
    bool listed = false;
    bool jumpable = true;
};

// Which fields of a report to apply.
enum Field : unsigned {
    Title = 0x01,
    Geometry = 0x02,   // x, y, cx, cy
    Visibility = 0x04,
    WindowState = 0x08,
    Process = 0x10,
    Listing = 0x20,    // listed, jumpable (a new entry takes the window's title and process)
    All = 0x3f,
};

// A new window: a handle for it, placed in the z-order behind `insertBehind` (HWND_TOP,
// HWND_BOTTOM or a sibling). `parent` is HWND_DESKTOP or another adopted window.
HWND adopt(const Window& w, HWND parent = HWND_DESKTOP, HWND insertBehind = HWND_TOP);
// Applies the given fields; false when `hwnd` is no adopted window.
bool update(HWND hwnd, const Window& w, unsigned fields);
// Its place in the stacking order (a sibling, HWND_TOP or HWND_BOTTOM).
bool restack(HWND hwnd, HWND insertBehind);
// The window is gone, with its children and its switch-list entry.
bool forget(HWND hwnd);
// A process ended: all its adopted windows and switch-list entries go. False when it had none.
bool processEnded(PID pid);

// Lookups between the two kinds of ids.
HWND fromNative(uint64_t native);
uint64_t nativeOf(HWND hwnd);  // 0 for a window that is no other program's
bool isForeign(HWND hwnd);

}  // namespace pm::foreign
