// track.h: the rectangle WinTrackRect follows while its loop runs; the input entry feeds it.
#pragma once

#include "pm/pmwin.h"

namespace pm::core {

struct Tracker {
    TRACKINFO ti{};     // as asked; rclTrack follows the pointer
    RECTL start{};      // the rectangle when the tracking began
    POINTL from{0, 0};  // the pointer then
    bool active = true; // until a button goes up or Escape is pressed
    bool ok = false;    // ended by a release (TRUE), not by Escape
};

// The tracking in progress, or nullptr.
Tracker* currentTracker();
// The pointer is at `p`: the rectangle's tracked edges follow it, within the limits.
void trackTo(Tracker& t, POINTL p);

}  // namespace pm::core
