// display.cpp: connecting to the X server, the atoms and extensions the host uses, the window
// manager's presence and the screen's resolution.
#include "hosts/x11/display.h"

#include <xcb/randr.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pm::x11 {

// Connects to the X server, gathers the screen, root visual, atoms and RandR event base, and later
// answers questions about the root window. Display::open fills its object step by step; a failure
// returns null, and the destructor then undoes only what was reached. Most queries here send one
// request and wait for its reply at once, so each costs a round trip. The reply is a malloc'ed
// block that the caller must free, and a null one counts as no answer.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)std::strlen(name), name), nullptr);
    xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

namespace {

// The window a property of `window` names (a WINDOW property), or none.
xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t w = XCB_NONE;
    // The length test keeps the copy inside the reply, since a property of the right type can
    // still be empty. Anything unfit leaves XCB_NONE.
    if (r && r->type == XCB_ATOM_WINDOW && r->format == 32 && xcb_get_property_value_length(r) >= 4)
        std::memcpy(&w, xcb_get_property_value(r), 4);
    std::free(r);
    return w;
}

}  // namespace

std::optional<double> xftDpiOf(std::string_view resources) {
    constexpr std::string_view key = "Xft.dpi:";
    size_t at = 0;
    // A match inside a line, as in "*Xft.dpi: 96", is passed over and the search goes on behind
    // it.
    while ((at = resources.find(key, at)) != std::string_view::npos) {
        // The entry starts a line of its own.
        if (at == 0 || resources[at - 1] == '\n') {
            // The copy gives strtod the terminating zero a string_view lacks. On a last line
            // without a newline, find returns npos and the count becomes huge, which substr cuts
            // to the end of the text.
            std::string value(resources.substr(at + key.size(), resources.find('\n', at) - at - key.size()));
            char* end = nullptr;
            double dpi = std::strtod(value.c_str(), &end);
            while (end && (*end == ' ' || *end == '\t')) ++end;
            // For "\t144" strtod skips the tab and stops at the terminator, so 144 is returned;
            // "144x" gives nothing. The first entry at a line start decides, even if a later one
            // would do.
            if (end && end != value.c_str() && *end == '\0' && dpi >= 24 && dpi <= 1000) return dpi;
            return std::nullopt;
        }
        at += key.size();
    }
    return std::nullopt;
}

double dpiFromSize(int pixels, int millimetres) {
    if (pixels <= 0 || millimetres <= 0) return 96;
    // An inch is 25.4 mm: 1920 pixels over 508 mm give 1920 * 25.4 / 508 = 96.
    double dpi = std::round(pixels * 25.4 / millimetres);
    // A server that gives no real size often gives a nonsense one: only plausible screens count.
    if (dpi < 48 || dpi > 480) return 96;
    return dpi;
}

std::unique_ptr<Display> Display::open(const std::string& name, std::string& error) {
    std::unique_ptr<Display> d(new Display());
    int screenNumber = 0;
    d->conn_ = xcb_connect(name.empty() ? nullptr : name.c_str(), &screenNumber);
    const char* env = std::getenv("DISPLAY");
    d->name_ = !name.empty() ? name : env ? env : "";
    // xcb_connect returns an object even when it fails, so the error must be asked for, and the
    // destructor still disconnects it.
    if (xcb_connection_has_error(d->conn_)) {
        error = "cannot open the display \"" + d->name_ + "\"";
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d->conn_));
    // Steps to the screen the display name chose, such as 1 for ":0.1". If the list ends sooner,
    // rem is 0.
    for (int i = 0; it.rem && i < screenNumber; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        error = "the display \"" + d->name_ + "\" has no screen " + std::to_string(screenNumber);
        return nullptr;
    }
    d->screen_ = it.data;
    d->screenNumber_ = screenNumber;
    d->width_ = d->screen_->width_in_pixels;
    d->height_ = d->screen_->height_in_pixels;
    // The break leaves only the inner loop; the test of visual_ ends the outer one.
    for (xcb_depth_iterator_t di = xcb_screen_allowed_depths_iterator(d->screen_); di.rem && !d->visual_; xcb_depth_next(&di))
        for (xcb_visualtype_iterator_t vi = xcb_depth_visuals_iterator(di.data); vi.rem; xcb_visualtype_next(&vi))
            if (vi.data->visual_id == d->screen_->root_visual) {
                d->visual_ = vi.data;
                break;
            }
    if (!d->visual_) {
        error = "the display \"" + d->name_ + "\" has no visual for its root window";
        return nullptr;
    }
    if (!xcb_ewmh_init_atoms_replies(&d->ewmh_, xcb_ewmh_init_atoms(d->conn_, &d->ewmh_), nullptr)) {
        error = "the display \"" + d->name_ + "\" did not name its atoms";
        return nullptr;
    }
    // Set only once the atoms have arrived, because the destructor wipes ewmh_ on this flag.
    d->ewmhReady_ = true;
    d->atoms_.wmDeleteWindow = internAtom(d->conn_, "WM_DELETE_WINDOW");
    d->atoms_.motifWmHints = internAtom(d->conn_, "_MOTIF_WM_HINTS");

    // The root tells of its size (RandR, and ConfigureNotify) and of its properties: the window
    // manager coming and going, the resource database.
    uint32_t rootMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(d->conn_, d->root(), XCB_CW_EVENT_MASK, &rootMask);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(d->conn_, &xcb_randr_id);
    if (randr && randr->present) {
        std::free(xcb_randr_query_version_reply(d->conn_, xcb_randr_query_version(d->conn_, 1, 2), nullptr));
        xcb_randr_select_input(d->conn_, d->root(), XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
        d->randrEvents_ = randr->first_event;
    }
    // Asked after the root's events are selected, so a window manager starting meanwhile is either
    // found here or announced by a property event.
    d->refreshWindowManager();
    if (d->failed()) {
        error = "the display \"" + d->name_ + "\" closed the connection";
        return nullptr;
    }
    return d;
}

Display::~Display() {
    if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
    if (conn_) xcb_disconnect(conn_);
}

void Display::refreshWindowManager() {
    // The check window names itself as well, so that a stale root property left by a window
    // manager that died does not count.
    xcb_window_t check = windowProperty(conn_, root(), ewmh_._NET_SUPPORTING_WM_CHECK);
    windowManager_ = check != XCB_NONE && windowProperty(conn_, check, ewmh_._NET_SUPPORTING_WM_CHECK) == check;
}

double Display::resolution() {
    // The length counts 32-bit units, so at most 256 KiB of the database is read.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        conn_, xcb_get_property(conn_, 0, root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16), nullptr);
    std::optional<double> dpi;
    if (r && r->format == 8)
        dpi = xftDpiOf(std::string_view(static_cast<const char*>(xcb_get_property_value(r)),
                                        (size_t)xcb_get_property_value_length(r)));
    std::free(r);
    if (dpi) return *dpi;
    return dpiFromSize(screen_->width_in_pixels, screen_->width_in_millimeters);
}

// The focus itself is of no interest: the server handles requests in order, so its reply proves
// that the earlier ones were processed.
void Display::sync() { std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

std::vector<xcb_window_t> Display::rootChildren() {
    std::vector<xcb_window_t> children;
    if (auto* r = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, root()), nullptr)) {
        const xcb_window_t* kids = xcb_query_tree_children(r);
        // Copied because kids points into the reply, which is freed next.
        children.assign(kids, kids + xcb_query_tree_children_length(r));
        std::free(r);
    }
    return children;
}

}  // namespace pm::x11
