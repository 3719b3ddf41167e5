// background.cpp: the desktop's colour and bitmap put on the X root window.
#include "hosts/x11/background.h"

#include <cairo-xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "hosts/x11/display.h"
#include "pm/drives.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "pmdraw/picture.h"

namespace pm::x11 {

namespace {

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)std::strlen(name), name), nullptr);
    xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

void setSource(cairo_t* cr, ULONG rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

// The bitmap placed as WinSetDesktopBkgnd asks (the headless desktop places it the same way):
// scaled to the screen, tiled n x n, centred, or its lower-left corner at (x, y).
void paintBitmap(cairo_t* cr, cairo_surface_t* bitmap, int cx, int cy, ULONG fl, LONG x, LONG y, LONG tiles) {
    const int bx = cairo_image_surface_get_width(bitmap), by = cairo_image_surface_get_height(bitmap);
    if (bx <= 0 || by <= 0) return;
    auto paintAt = [&](double px, double py, double w, double h) {
        cairo_save(cr);
        cairo_rectangle(cr, px, py, w, h);
        cairo_clip(cr);
        cairo_translate(cr, px, py);
        cairo_scale(cr, w / bx, h / by);
        cairo_set_source_surface(cr, bitmap, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), w >= bx && h >= by ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    if (fl & SDT_SCALE) {
        paintAt(0, 0, cx, cy);
    } else if (fl & SDT_TILE) {
        const int n = std::clamp<int>(tiles, 1, 64);
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col)
                paintAt((double)cx * col / n, (double)cy * row / n, (double)cx / n, (double)cy / n);
    } else if (fl & SDT_CENTER) {
        paintAt((cx - bx) / 2, (cy - by) / 2, bx, by);
    } else {
        paintAt(x, cy - y - by, bx, by);
    }
}

}  // namespace

RootBackground::~RootBackground() {
    if (pixmap_ == XCB_NONE || display_.failed()) return;
    // The root keeps its picture; the names of a pixmap that goes with the connection do not stay.
    xcb_connection_t* c = display_.conn();
    setRootPixmapProperties(XCB_NONE);
    xcb_free_pixmap(c, pixmap_);
    xcb_flush(c);
}

void RootBackground::sync() {
    const DesktopBackground& b = world().desktopBackground;
    if (!b.everSet && !b.colorSet) return;
    if (display_.failed()) return;
    Shown now;
    now.color = (ULONG)WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0) & 0xFFFFFF;
    now.bitmap = b.bitmapHeld && !b.file.empty();
    if (now.bitmap) {
        now.file = b.file;
        now.fl = b.fl;
        now.x = b.x;
        now.y = b.y;
        now.tiles = b.tileCount;
    }
    now.cx = display_.width();
    now.cy = display_.height();
    if (shown_ && now == last_) return;
    shown_ = true;
    last_ = now;
    std::optional<std::string> path = now.bitmap ? dos::hostPathFor(now.file, false) : std::nullopt;
    if (!path || !showBitmap(now, *path)) showColor(now.color);
}

bool RootBackground::showBitmap(const Shown& now, const std::string& hostPath) {
    draw::SurfacePtr bitmap = draw::readPictureFile(hostPath);
    if (!bitmap) return false;
    xcb_connection_t* c = display_.conn();
    xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, display_.depth(), pixmap, display_.root(), (uint16_t)now.cx, (uint16_t)now.cy);
    cairo_surface_t* surface = cairo_xcb_surface_create(c, pixmap, display_.visual(), now.cx, now.cy);
    cairo_t* cr = cairo_create(surface);
    setSource(cr, now.color);
    cairo_paint(cr);
    paintBitmap(cr, bitmap.get(), now.cx, now.cy, now.fl, now.x, now.y, now.tiles);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    // Named first: whoever sees the new picture finds its name too.
    setRootPixmapProperties(pixmap);
    xcb_change_window_attributes(c, display_.root(), XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, display_.root(), 0, 0, 0, 0);
    if (pixmap_ != XCB_NONE) xcb_free_pixmap(c, pixmap_);
    pixmap_ = pixmap;
    return true;
}

void RootBackground::showColor(ULONG rgb) {
    xcb_connection_t* c = display_.conn();
    uint32_t pixel = rgb;
    auto* r = xcb_alloc_color_reply(
        c,
        xcb_alloc_color(c, display_.screen()->default_colormap, (uint16_t)(((rgb >> 16) & 0xff) * 257),
                        (uint16_t)(((rgb >> 8) & 0xff) * 257), (uint16_t)((rgb & 0xff) * 257)),
        nullptr);
    if (r) pixel = r->pixel;
    std::free(r);
    if (pixmap_ != XCB_NONE) setRootPixmapProperties(XCB_NONE);
    xcb_change_window_attributes(c, display_.root(), XCB_CW_BACK_PIXEL, &pixel);
    xcb_clear_area(c, 0, display_.root(), 0, 0, 0, 0);
    if (pixmap_ != XCB_NONE) {
        xcb_free_pixmap(c, pixmap_);
        pixmap_ = XCB_NONE;
    }
}

// Both names of the root's picture, as the programs that set backgrounds leave them; none: gone.
void RootBackground::setRootPixmapProperties(xcb_pixmap_t pixmap) {
    xcb_connection_t* c = display_.conn();
    for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
        xcb_atom_t a = atomNamed(c, name);
        if (pixmap == XCB_NONE) xcb_delete_property(c, display_.root(), a);
        else xcb_change_property(c, XCB_PROP_MODE_REPLACE, display_.root(), a, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    }
}

}  // namespace pm::x11
