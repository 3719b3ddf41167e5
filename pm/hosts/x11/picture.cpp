// picture.cpp: the display's pictures for the test port's `screenshot`: the root as the server
// shows it, or a window of the program as it drew it into its pixmap.
#include <xcb/xcb.h>

#include <cairo.h>

#include <cstdlib>
#include <cstring>

#include "hosts/x11/display.h"
#include "hosts/x11/toplevels.h"
#include "hosts/x11/x11_host.h"
#include "pm/os2.h"

namespace pm::x11 {

namespace {

// Ties each cairo surface to a unique_ptr, so the early error returns below release it without a
// call of their own.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The root's pixels (GetImage), as a 24-bit image; the visual's channel masks place the colours.
Surface rootImage(Display& d, std::string& error) {
    // Works in three steps: fetch the whole root in one request, refuse pixel layouts the loop
    // cannot read, then convert pixel by pixel. A null result always comes with `error` filled in.
    xcb_connection_t* c = d.conn();
    const int w = d.width(), h = d.height();
    auto* r = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, d.root(), 0, 0, (uint16_t)w, (uint16_t)h, ~0u),
                                  nullptr);
    if (!r) {
        error = "the display gave no picture of its screen";
        return nullptr;
    }
    const int length = xcb_get_image_data_length(r);
    // The loop reads each pixel as a 32-bit word, so the reply must hold at least four bytes per
    // pixel: 1920 by 1080 needs 8294400. A shorter reply would be read past its end.
    if (d.depth() < 24 || length < w * h * 4) {
        std::free(r);
        error = "the display's screen is not 24 or 32 bits deep";
        return nullptr;
    }
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    // Cairo wants a flush before its pixels are touched directly, and the mark_dirty after the
    // loop before it uses them again.
    cairo_surface_flush(s.get());
    unsigned char* dst = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    const uint8_t* src = xcb_get_image_data(r);
    const int srcStride = length / h;
    const xcb_visualtype_t* v = d.visual();
    // Scales a channel of any width to 0..255, rounding to nearest. With the 10-bit mask
    // 0x3ff00000, shift is 20 and max 1023, so a value of 512 gives (130560 + 511) / 1023 = 128.
    auto channel = [](uint32_t pixel, uint32_t mask) -> uint32_t {
        if (!mask) return 0;
        const int shift = __builtin_ctz(mask);
        const uint32_t max = mask >> shift;
        return (((pixel & mask) >> shift) * 255 + max / 2) / max;
    };
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(src + y * srcStride);
        auto* out = reinterpret_cast<uint32_t*>(dst + y * stride);
        for (int x = 0; x < w; ++x)
            out[x] = channel(in[x], v->red_mask) << 16 | channel(in[x], v->green_mask) << 8 | channel(in[x], v->blue_mask);
    }
    cairo_surface_mark_dirty(s.get());
    std::free(r);
    return s;
}

}  // namespace

bool X11Host::writePicture(HWND hwnd, const std::string& file, LONG& cx, LONG& cy, std::string& error) {
    if (lost_) {
        error = "the connection to the display was lost";
        return false;
    }
    sync();
    Surface picture;
    if (hwnd == HWND_DESKTOP) {
        picture = rootImage(*display_, error);
    } else {
        // The window's top-level and its place there.
        HWND top = hwnd;
        while (WinQueryWindow(top, QW_PARENT) && WinQueryWindow(top, QW_PARENT) != HWND_DESKTOP) top = WinQueryWindow(top, QW_PARENT);
        cairo_surface_t* drawn = windows_->drawnSurface(top);
        SWP topPos{}, pos{};
        WinQueryWindowPos(top, &topPos);
        WinQueryWindowPos(hwnd, &pos);
        // The window's bottom-left corner in its top-level's coordinates. If it maps to y 50 with
        // pos.cy 100 in a top-level 400 high, the top edge lies 400 - 150 = 250 rows down the
        // surface, so the source is shifted up by 250.
        POINTL at{0, 0};
        WinMapWindowPoints(hwnd, top, &at, 1);
        if (!drawn || !WinIsWindowVisible(hwnd) || pos.cx <= 0 || pos.cy <= 0) {
            error = "the window shows nothing on the display";
            return false;
        }
        picture.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pos.cx, pos.cy));
        cairo_t* cr = cairo_create(picture.get());
        // Platform y grows upwards: the window's top edge is topCy - (at.y + cy) rows down.
        cairo_set_source_surface(cr, drawn, -at.x, -(topPos.cy - (at.y + pos.cy)));
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    // Empty when rootImage failed, which has already set `error`.
    if (!picture) return false;
    if (cairo_surface_write_to_png(picture.get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + file;
        return false;
    }
    // The size is handed back only once the file is written; on failure cx and cy keep the
    // caller's values.
    cx = cairo_image_surface_get_width(picture.get());
    cy = cairo_image_surface_get_height(picture.get());
    return true;
}

}  // namespace pm::x11
