// background.h: the desktop's background on the root window, once the program shows one (the
// shell sets the desktop's colour or a bitmap): the colour, and the bitmap over it drawn into a
// pixmap that becomes the root's background and is named in _XROOTPMAP_ID and ESETROOT_PMAP_ID
// for the programs that draw the desktop behind themselves (terminals with a see-through look).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

#include "pm/pmtypes.h"

namespace pm::x11 {

class Display;

class RootBackground {
public:
    explicit RootBackground(Display& display) : display_(display) {}
    ~RootBackground();
    RootBackground(const RootBackground&) = delete;
    RootBackground& operator=(const RootBackground&) = delete;

    // Puts the layer's desktop background (its colour, World::desktopBackground) on the root
    // when it differs from what is there; nothing until the program has set either, so that a
    // bar that is not the shell leaves the user's desktop as it was.
    void sync();

private:
    struct Shown {
        ULONG color = 0;
        bool bitmap = false;
        std::string file;
        ULONG fl = 0;
        LONG x = 0, y = 0, tiles = 0;
        int32_t cx = 0, cy = 0;
        bool operator==(const Shown&) const = default;
    };
    bool showBitmap(const Shown& now, const std::string& hostPath);
    void showColor(ULONG rgb);
    void setRootPixmapProperties(xcb_pixmap_t pixmap);

    Display& display_;
    bool shown_ = false;
    Shown last_;
    xcb_pixmap_t pixmap_ = XCB_NONE;  // ours, on the root while a bitmap shows
};

}  // namespace pm::x11
