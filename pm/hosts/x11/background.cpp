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

// Takes the colour as 0xRRGGBB and scales each byte to cairo's 0 to 1: 0x008080 becomes 0, 0.502,
// 0.502.
void setSource(cairo_t* cr, ULONG rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

// The bitmap placed as WinSetDesktopBkgnd asks, as the headless desktop places it.
draw::Placement placementOf(ULONG fl) {
    // The order decides when several flags are set: scaling wins over tiling, and tiling over
    // centring.
    if (fl & SDT_SCALE) return draw::Placement::Scaled;
    if (fl & SDT_TILE) return draw::Placement::Tiled;
    if (fl & SDT_CENTER) return draw::Placement::Centred;
    return draw::Placement::At;
}

}  // namespace

RootBackground::~RootBackground() {
    if (pixmap_ == XCB_NONE || display_.failed()) return;
    // The root keeps its picture; the names of a pixmap that goes with the connection do not stay.
    xcb_connection_t* c = display_.conn();
    setRootPixmapProperties(XCB_NONE);
    xcb_free_pixmap(c, pixmap_);
    // Requests wait in the connection's buffer, and nothing later in this object would send them.
    xcb_flush(c);
}

void RootBackground::sync() {
    const DesktopBackground& b = world().desktopBackground;
    if (!b.everSet && !b.colorSet) return;
    if (display_.failed()) return;
    Shown now;
    // The mask leaves the 24 colour bits, so a difference in the top byte alone does not count as
    // a change.
    now.color = (ULONG)WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0) & 0xFFFFFF;
    now.bitmap = b.bitmapHeld && !b.file.empty();
    if (now.bitmap) {
        now.file = b.file;
        now.fl = b.fl;
        now.x = b.x;
        now.y = b.y;
        now.tiles = b.tileCount;
    }
    // The screen's size is part of what is compared, so a resize draws the bitmap again at the new
    // size.
    now.cx = display_.width();
    now.cy = display_.height();
    if (shown_ && now == last_) return;
    shown_ = true;
    // Recorded before the drawing is tried: a bitmap that cannot be read shows the plain colour
    // and is not read again at every sync, only once some value differs.
    last_ = now;
    std::optional<std::string> path = now.bitmap ? dos::hostPathFor(now.file, false) : std::nullopt;
    if (!path || !showBitmap(now, *path)) showColor(now.color);
}

bool RootBackground::showBitmap(const Shown& now, const std::string& hostPath) {
    // Read before anything is made on the server, so a failure leaves the root and pixmap_ as they
    // were for showColor to take over.
    draw::SurfacePtr bitmap = draw::readPictureFile(hostPath);
    if (!bitmap) return false;
    xcb_connection_t* c = display_.conn();
    xcb_pixmap_t pixmap = xcb_generate_id(c);
    // A window's background pixmap must have the window's depth, hence the display's depth here.
    xcb_create_pixmap(c, display_.depth(), pixmap, display_.root(), (uint16_t)now.cx, (uint16_t)now.cy);
    cairo_surface_t* surface = cairo_xcb_surface_create(c, pixmap, display_.visual(), now.cx, now.cy);
    cairo_t* cr = cairo_create(surface);
    // The colour goes under the bitmap and stays visible wherever the bitmap does not cover the
    // screen.
    setSource(cr, now.color);
    cairo_paint(cr);
    draw::paintPlaced(cr, bitmap.get(), now.cx, now.cy, placementOf(now.fl), now.x, now.y, now.tiles);
    cairo_destroy(cr);
    // Cairo may hold drawing back; the flush hands it to the connection ahead of the requests
    // below that put the pixmap on the root.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    // Named first: whoever sees the new picture finds its name too.
    setRootPixmapProperties(pixmap);
    xcb_change_window_attributes(c, display_.root(), XCB_CW_BACK_PIXMAP, &pixmap);
    // Changing the background attribute repaints nothing by itself. Clearing does, and a width and
    // height of 0 reach to the window's far edges.
    xcb_clear_area(c, 0, display_.root(), 0, 0, 0, 0);
    // The old pixmap goes last, when neither the properties nor the root refer to it any more.
    if (pixmap_ != XCB_NONE) xcb_free_pixmap(c, pixmap_);
    pixmap_ = pixmap;
    return true;
}

void RootBackground::showColor(ULONG rgb) {
    xcb_connection_t* c = display_.conn();
    // Stands as the pixel value if the server gives no reply to the allocation.
    uint32_t pixel = rgb;
    // X colour channels have 16 bits; multiplying by 257 repeats the byte, so 0xff becomes 0xffff
    // and 0x80 becomes 0x8080. The reply is allocated by xcb and freed here.
    auto* r = xcb_alloc_color_reply(
        c,
        xcb_alloc_color(c, display_.screen()->default_colormap, (uint16_t)(((rgb >> 16) & 0xff) * 257),
                        (uint16_t)(((rgb >> 8) & 0xff) * 257), (uint16_t)((rgb & 0xff) * 257)),
        nullptr);
    if (r) pixel = r->pixel;
    std::free(r);
    // The names are removed while the pixmap still exists, so that they do not point other
    // programs at a freed one.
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
        xcb_atom_t a = internAtom(c, name);
        if (pixmap == XCB_NONE) xcb_delete_property(c, display_.root(), a);
        else xcb_change_property(c, XCB_PROP_MODE_REPLACE, display_.root(), a, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    }
}

}  // namespace pm::x11
