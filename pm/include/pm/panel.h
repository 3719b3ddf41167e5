// panel.h: the windows a desktop gives a place of their own: the program's bar along one edge of
// the screen, and a small palette that floats with it (the work-area selector). The hook library,
// which keeps the bar floating, tells the layer; the layer tells the host (Host::panelChanged). A
// display host makes the bar a dock that reserves its edge and keeps it above other windows while
// it floats, and the palette a utility window kept above while the bar floats. The headless host
// has no window manager and ignores it. Application code never includes this.
#pragma once

#include "pm/pmtypes.h"

namespace pm::panel {

enum class Role { None, Bar, Palette };

struct Panel {
    Role role = Role::None;
    bool atTop = true;   // Bar: along the top edge (else the bottom one)
    bool floats = false; // kept above other windows
};

inline bool operator==(const Panel& a, const Panel& b) {
    return a.role == b.role && a.atTop == b.atTop && a.floats == b.floats;
}

// Gives one of the program's top-level windows its place (Role::None takes it away). The host
// hears of every change; a window that is destroyed loses its role.
void set(HWND hwnd, const Panel& panel);
// The role last given to a window of the program (Role::None for any other).
Panel of(HWND hwnd);

}  // namespace pm::panel
