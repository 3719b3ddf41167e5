// toplevels.cpp: transfers the layer's top-level windows to X and brings the server's reports back.
#include "hosts/x11/toplevels.h"

#include <cairo-xcb.h>
#include <unistd.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "pm/draw.h"
#include "pm/foreign.h"
#include "pm/inspect.h"
#include "pm/pmwin.h"
#include "pmdraw/encoding.h"

namespace pm::x11 {

namespace {

// What a window shows before the layer has drawn into it: the classic look's dialog grey.
constexpr uint32_t kUnpaintedRgb = 0xCCCCCC;

// Structure notify is the bit that brings the configure, map, unmap and reparent events; without
// it configureNotify, mapNotify, unmapNotify and reparentNotify would hear nothing and no window
// would ever count as viewable.
constexpr uint32_t kEventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// A pixel value of the visual for an RGB colour (a TrueColor visual's channel masks).
uint32_t pixelOf(const xcb_visualtype_t* v, uint32_t rgb) {
    // Scales an 8-bit value to the width of the mask, rounding to nearest, and moves it into
    // place. With mask 0xF800, max is 31 and the shift 11: 0xCC (204) gives (204 * 31 + 127) / 255
    // = 25, so 0xC800. An empty mask returns early because __builtin_ctz is undefined for 0.
    auto channel = [](uint32_t mask, uint32_t value8) -> uint32_t {
        if (!mask) return 0;
        int shift = __builtin_ctz(mask);
        uint32_t max = mask >> shift;
        return ((value8 * max + 127) / 255) << shift;
    };
    return channel(v->red_mask, (rgb >> 16) & 0xff) | channel(v->green_mask, (rgb >> 8) & 0xff) |
           channel(v->blue_mask, rgb & 0xff);
}

bool isEmpty(const XRect& r) { return r.width <= 0 || r.height <= 0; }

// The smallest rectangle around both. An empty one counts as nothing rather than as a point at
// 0,0, so callers can start from XRect{} without the result being stretched to the origin.
XRect unite(const XRect& a, const XRect& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int32_t x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return XRect{x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that only touch share no pixel: x 0 to 10 and x 10 to 20 give x0 = x1 = 10, hence the
// empty rectangle.
XRect intersect(const XRect& a, const XRect& b) {
    int32_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int32_t x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return XRect{};
    return XRect{x0, y0, x1 - x0, y1 - y0};
}

// X sizes are 1 to 32767: a window the platform sizes 0 is not shown at all.
XRect fitForX(XRect r) {
    // Position is held to 16 signed bits as well, so the narrowing casts in create lose nothing. A
    // size of 0 becomes 1 here, which is why reconcile decides on visibility from the sizes before
    // this step.
    r.width = std::clamp<int32_t>(r.width, 1, 32767);
    r.height = std::clamp<int32_t>(r.height, 1, 32767);
    r.x = std::clamp<int32_t>(r.x, SHRT_MIN, SHRT_MAX);
    r.y = std::clamp<int32_t>(r.y, SHRT_MIN, SHRT_MAX);
    return r;
}

void setCardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, const uint32_t* values, uint32_t count) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, XCB_ATOM_CARDINAL, 32, count, values);
}

}  // namespace

// The screen edge a bar reserves, with the stretch along it. The end is inclusive: a bar at x 0, y
// 1050, 1920 wide and 30 high on a screen 1080 high gives bottom 30, from 0 to 1919. An empty bar,
// or one wholly left of the screen, reserves nothing.
Strut strutOf(const XRect& place, bool atTop, int32_t screenHeight) {
    Strut s;
    if (isEmpty(place)) return s;
    const uint32_t startX = (uint32_t)std::max<int32_t>(0, place.x);
    const int32_t endX = place.x + place.width - 1;
    if (endX < 0) return s;
    if (atTop) {
        s.top = (uint32_t)std::clamp<int32_t>(place.y + place.height, 0, screenHeight);
        // The stretch is filled in only beside a thickness above 0, so a bar that reserves nothing
        // compares equal to a default Strut wherever it lies.
        if (s.top) s.topStartX = startX, s.topEndX = (uint32_t)endX;
    } else {
        // Measured from the bar's upper edge to the end of the screen, so a gap below the bar is
        // reserved along with it.
        s.bottom = (uint32_t)std::clamp<int32_t>(screenHeight - place.y, 0, screenHeight);
        if (s.bottom) s.bottomStartX = startX, s.bottomEndX = (uint32_t)endX;
    }
    return s;
}

TopLevels::TopLevels(Display& display) : display_(display) {
    // One byte is held back from gethostname, so the name stays terminated even when it is cut
    // short. If the call fails, create leaves out the client machine property.
    char host[256] = {0};
    if (::gethostname(host, sizeof host - 1) == 0) hostName_ = host;
}

// Surfaces go first, as they belong to the cairo device finished after them. Once abandoned, the
// windows, pixmaps and graphics context are not freed by request; only the client's side is
// cleaned up.
TopLevels::~TopLevels() {
    for (auto& [hwnd, t] : windows_) {
        freeSurface(t);
        if (!abandoned_ && t.window != XCB_NONE) xcb_destroy_window(display_.conn(), t.window);
    }
    if (device_) {
        cairo_device_finish(device_);
        cairo_device_destroy(device_);
    }
    if (gc_ != XCB_NONE && !abandoned_) xcb_free_gc(display_.conn(), gc_);
}

TopLevels::TopLevel* TopLevels::find(HWND hwnd) {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : &it->second;
}

// Goes through the handle instead of keeping a pointer to the record, so byWindow_ holds nothing
// that could dangle when a record is replaced.
TopLevels::TopLevel* TopLevels::findWindow(xcb_window_t window) {
    auto it = byWindow_.find(window);
    return it == byWindow_.end() ? nullptr : find(it->second);
}

HWND TopLevels::windowOf(xcb_window_t window) const {
    auto it = byWindow_.find(window);
    return it == byWindow_.end() ? 0 : it->second;
}

xcb_window_t TopLevels::nativeOf(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? XCB_NONE : it->second.window;
}

bool TopLevels::viewable(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it != windows_.end() && it->second.viewable;
}

// True when nothing is queued, nothing drawn waits to be copied, and the server has confirmed each
// map and unmap asked for. Damage on a window that is not viewable does not count, since present
// cannot copy it yet.
bool TopLevels::settled() const {
    if (!dirty_.empty() || !restack_.empty()) return false;
    for (const auto& [hwnd, t] : windows_) {
        if (t.damage && t.viewable) return false;
        if (t.mapRequested != t.viewable) return false;
    }
    return true;
}

// ---- From the layer to the server ------------------------------------------------------------

Kind TopLevels::kindOf(HWND hwnd, const std::string& className, ULONG style, HWND owner) const {
    // The order decides: the menu class wins over a panel role, and a role over the frame tests. A
    // frame is a dialog by its border style or because its owner has an X window, so the answer
    // can change for the same window as its owner comes and goes.
    if (className == WC_MENU) return Kind::Menu;
    switch (panel::of(hwnd).role) {
    case panel::Role::Bar: return Kind::Bar;
    case panel::Role::Palette: return Kind::Palette;
    case panel::Role::None: break;
    }
    if (className == WC_FRAME && ((style & FS_DLGBORDER) || ownerWindow(owner) != XCB_NONE)) return Kind::Dialog;
    return Kind::Normal;
}

// The X window of the top-level window an owner lies in.
xcb_window_t TopLevels::ownerWindow(HWND owner) const {
    // An owner may be a window deep inside a frame, so this climbs the parents until one lies
    // directly on the desktop. The result is XCB_NONE when the climb finds none, or when that
    // window has no X window at present.
    for (HWND h = owner; h && h != HWND_DESKTOP && h != HWND_OBJECT; h = WinQueryWindow(h, QW_PARENT)) {
        if (WinQueryWindow(h, QW_PARENT) == HWND_DESKTOP) return nativeOf(h);
    }
    return XCB_NONE;
}

void TopLevels::sync() {
    if (abandoned_) return;
    // Handles grow with creation, so owners come before what they own.
    std::set<HWND> dirty;
    // The queue is emptied before it is worked through: a window marked dirty while reconcile runs
    // waits for the next sync and does not change the set being walked.
    dirty.swap(dirty_);
    for (HWND h : dirty) reconcile(h);
    // Restacking comes after reconcile, because restack looks only at windows already asked to be
    // mapped, and those may have been made just now. Copying to the screen comes last, when places
    // and sizes are settled.
    std::set<HWND> restacked;
    restacked.swap(restack_);
    for (HWND h : restacked)
        if (TopLevel* t = find(h); t && t->mapRequested) restack(*t);
    for (auto& [hwnd, t] : windows_) present(t);
}

// Brings one X window in line with what the layer says of its window now: makes, replaces, hides
// or destroys it, then updates whatever differs from the last values given. Each step compares
// with the record first, so calling it again without a change sends nothing.
void TopLevels::reconcile(HWND hwnd) {
    inspect::WindowInfo info;
    const bool exists = hwnd > HWND_OBJECT && inspect::windowInfo(hwnd, info);
    TopLevel* t = find(hwnd);
    const bool onDesktop =
        exists && info.parent == HWND_DESKTOP && info.pid == inspect::ownPid() && !foreign::isForeign(hwnd);
    if (!onDesktop) {
        // A window that is gone loses its X window; one that exists but no longer belongs on the
        // desktop is only unmapped and keeps its record for a return. After destroy, t points to
        // nothing, hence the return right below.
        if (t && !exists) destroy(*t);
        else if (t) unmap(*t);
        return;
    }
    const Kind kind = kindOf(hwnd, info.className, info.style, info.owner);
    const XRect where = fitForX(Flip(display_.height()).toX({info.x, info.y, info.cx, info.cy}));
    // Tested on the platform's own sizes, since fitForX has already turned a 0 into 1 in `where`.
    const bool show = info.visible && info.cx > 0 && info.cy > 0;
    if (!t) {
        if (!show) return;  // made once it shows (or is drawn into)
        t = &create(hwnd, kind, where);
    }
    if ((kind == Kind::Menu) != t->overrideRedirect) {
        // Override-redirect is for good once mapped: such a change takes a new window.
        destroy(*t);
        // The new record starts blank: no pixmap, nothing drawn, not mapped. So the steps below
        // give all properties and map it, and its first expose asks the layer to paint.
        t = &create(hwnd, kind, where);
    } else if (kind != t->kind) {
        // A window manager reads the type when it takes a window on: it is shown anew.
        if (t->mapRequested) unmap(*t);
        // unmap has cleared mapRequested, so the map step at the end runs again, and the two
        // cleared flags make the hints and states go out before it.
        t->kind = kind;
        t->propsGiven = false;
        t->statesGiven = false;
    }
    // All properties are sent ahead of the map request at the end, because a window manager reads
    // them when it takes the window on.
    if (!t->propsGiven) giveKindHints(*t);
    giveTitle(*t, info.text);
    if (kind == Kind::Dialog) giveTransientFor(*t, ownerWindow(info.owner));
    // Read afresh each time: a panel can change its edge or start to float while its kind stays
    // the same, and both the states and the strut below depend on it.
    t->panel = panel::of(hwnd);
    std::vector<xcb_atom_t> states;
    xcb_ewmh_connection_t& e = display_.ewmh();
    if (kind == Kind::Bar || kind == Kind::Palette) states.push_back(e._NET_WM_STATE_STICKY);
    if (kind == Kind::Palette) {
        states.push_back(e._NET_WM_STATE_SKIP_TASKBAR);
        states.push_back(e._NET_WM_STATE_SKIP_PAGER);
    }
    if ((kind == Kind::Bar || kind == Kind::Palette) && t->panel.floats) states.push_back(e._NET_WM_STATE_ABOVE);
    // Menus bypass the window manager, which is what would act on these states.
    if (kind != Kind::Menu) giveStates(*t, states);
    // `requested` also takes in moves that came from the server (takeMove), so a place the layer
    // merely repeats back is equal here and causes no new request.
    if (!(where == t->requested)) place(*t, where);
    // Must follow place, as the strut is worked out from t->requested.
    giveStrut(*t);
    if (show && !t->mapRequested) {
        xcb_map_window(display_.conn(), t->window);
        t->mapRequested = true;
        // A window manager places what it takes on; the platform's place is asked again after.
        t->placing = !t->overrideRedirect && display_.hasWindowManager();
        // Forgets any place reported during an earlier showing, so that mapNotify compares only
        // with reports from this one.
        t->server.reset();
    } else if (!show && t->mapRequested) {
        unmap(*t);
    }
}

// Makes the X window and its record, unmapped. Type, title and states are left to reconcile, which
// finds propsGiven, statesGiven and titleGiven unset.
TopLevels::TopLevel& TopLevels::create(HWND hwnd, Kind kind, const XRect& where) {
    xcb_connection_t* c = display_.conn();
    TopLevel& t = windows_[hwnd];
    t = TopLevel{};
    t.hwnd = hwnd;
    t.kind = kind;
    t.overrideRedirect = kind == Kind::Menu;
    t.window = xcb_generate_id(c);
    t.requested = where;
    t.parent = display_.root();
    // The values must stand in the order of their mask bits, lowest first: back pixel, border
    // pixel, override-redirect, event mask. Their order, not a name, tells the server which is
    // which.
    const uint32_t values[] = {pixelOf(display_.visual(), kUnpaintedRgb), 0, t.overrideRedirect ? 1u : 0u, kEventMask};
    xcb_void_cookie_t made = xcb_create_window(
        c, display_.depth(), t.window, display_.root(), (int16_t)where.x, (int16_t)where.y, (uint16_t)where.width,
        (uint16_t)where.height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, display_.visual()->visual_id,
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    // The creation counts as the first placing request; place moves this number on.
    t.requestSeq = made.sequence;
    byWindow_[t.window] = hwnd;

    // What every window of ours says about itself, so that other tools find them.
    static const char wmClass[] = "pelorus\0Pelorus";
    // WM_CLASS is two strings, each with its own terminator, so the length is sizeof (16) and not
    // strlen, which would stop after the first 8 bytes.
    xcb_icccm_set_wm_class(c, t.window, sizeof wmClass, wmClass);
    const uint32_t pid = (uint32_t)::getpid();
    xcb_ewmh_set_wm_pid(&display_.ewmh(), t.window, pid);
    if (!hostName_.empty())
        xcb_icccm_set_wm_client_machine(c, t.window, XCB_ATOM_STRING, 8, (uint32_t)hostName_.size(), hostName_.data());
    // With WM_DELETE_WINDOW announced, a window manager's close button sends a message, handled in
    // clientMessage, where it might otherwise cut the program's connection.
    xcb_atom_t protocols[] = {display_.atoms().wmDeleteWindow};
    xcb_icccm_set_wm_protocols(c, t.window, display_.ewmh().WM_PROTOCOLS, 1, protocols);
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, 1);
    xcb_icccm_wm_hints_set_normal(&hints);
    xcb_icccm_set_wm_hints(c, t.window, &hints);
    return t;
}

// Properties that follow from the kind alone, given once per kind: reconcile clears propsGiven
// when the kind changes. A window that was of another kind before may still carry old properties,
// so those that no longer apply are deleted.
void TopLevels::giveKindHints(TopLevel& t) {
    xcb_connection_t* c = display_.conn();
    xcb_ewmh_connection_t& e = display_.ewmh();
    t.propsGiven = true;
    if (t.overrideRedirect) {
        xcb_atom_t type[] = {e._NET_WM_WINDOW_TYPE_POPUP_MENU};
        xcb_ewmh_set_wm_window_type(&e, t.window, 1, type);
        return;
    }
    // The list runs from most to least wanted: a window manager that does not know the dialog type
    // can fall back on the normal one.
    xcb_atom_t type[2] = {e._NET_WM_WINDOW_TYPE_NORMAL, XCB_NONE};
    uint32_t types = 1;
    switch (t.kind) {
    case Kind::Bar: type[0] = e._NET_WM_WINDOW_TYPE_DOCK; break;
    case Kind::Palette: type[0] = e._NET_WM_WINDOW_TYPE_UTILITY; break;
    case Kind::Dialog:
        type[0] = e._NET_WM_WINDOW_TYPE_DIALOG;
        type[1] = e._NET_WM_WINDOW_TYPE_NORMAL;
        types = 2;
        break;
    default: break;
    }
    xcb_ewmh_set_wm_window_type(&e, t.window, types, type);
    // The layer draws every frame's border and title bar itself, as the platform does: the
    // window manager adds none (_MOTIF_WM_HINTS: decorations given, and none of them).
    const uint32_t motif[5] = {2, 0, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.window, display_.atoms().motifWmHints,
                        display_.atoms().motifWmHints, 32, 5, motif);
    // The program's own place and size, kept as given with the frame around it.
    xcb_size_hints_t size{};
    // The 1 marks place and size as given by the user, which window managers tend to respect over
    // their own placement. Static gravity makes the position mean the window itself and not a
    // frame around it.
    xcb_icccm_size_hints_set_position(&size, 1, t.requested.x, t.requested.y);
    xcb_icccm_size_hints_set_size(&size, 1, t.requested.width, t.requested.height);
    xcb_icccm_size_hints_set_win_gravity(&size, XCB_GRAVITY_STATIC);
    xcb_icccm_set_wm_normal_hints(c, t.window, &size);
    const bool everywhere = t.kind == Kind::Bar || t.kind == Kind::Palette;
    // 0xFFFFFFFF stands for all desktops in _NET_WM_DESKTOP.
    if (everywhere) xcb_ewmh_set_wm_desktop(&e, t.window, 0xFFFFFFFF);
    else xcb_delete_property(c, t.window, e._NET_WM_DESKTOP);
    // reconcile updates the owner only for dialogs, so a window that stops being one has to drop
    // it here.
    if (t.kind != Kind::Dialog && t.transientFor != XCB_NONE) {
        xcb_delete_property(c, t.window, XCB_ATOM_WM_TRANSIENT_FOR);
        t.transientFor = XCB_NONE;
    }
}

// Sorted so that the comparison ignores the order in which reconcile collected the states, and
// because the binary searches below need it on both lists.
void TopLevels::giveStates(TopLevel& t, std::vector<xcb_atom_t> wanted) {
    std::sort(wanted.begin(), wanted.end());
    if (t.statesGiven && wanted == t.states) return;
    xcb_ewmh_connection_t& e = display_.ewmh();
    // Only differences are asked for: going from sticky and skip-taskbar to sticky and above sends
    // one removal and one addition, and nothing for sticky.
    if (t.mapRequested && display_.hasWindowManager()) {
        // Once the window manager has the window, the property is its own: changes are asked for.
        for (xcb_atom_t a : t.states)
            if (!std::binary_search(wanted.begin(), wanted.end(), a))
                xcb_ewmh_request_change_wm_state(&e, display_.screenNumber(), t.window, XCB_EWMH_WM_STATE_REMOVE, a, 0,
                                                 XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
        for (xcb_atom_t a : wanted)
            if (!std::binary_search(t.states.begin(), t.states.end(), a))
                xcb_ewmh_request_change_wm_state(&e, display_.screenNumber(), t.window, XCB_EWMH_WM_STATE_ADD, a, 0,
                                                 XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    } else {
        // Before the first map, or without a window manager, the whole list is written at once,
        // replacing the old one.
        xcb_ewmh_set_wm_state(&e, t.window, (uint32_t)wanted.size(), wanted.data());
    }
    t.states = std::move(wanted);
    t.statesGiven = true;
}

void TopLevels::giveStrut(TopLevel& t) {
    xcb_connection_t* c = display_.conn();
    xcb_ewmh_connection_t& e = display_.ewmh();
    if (t.kind != Kind::Bar) {
        // Reached when a bar has become something else: left in place, the properties would keep
        // the screen edge reserved.
        if (t.strut) {
            xcb_delete_property(c, t.window, e._NET_WM_STRUT);
            xcb_delete_property(c, t.window, e._NET_WM_STRUT_PARTIAL);
            t.strut.reset();
        }
        return;
    }
    Strut s = strutOf(t.requested, t.panel.atTop, display_.height());
    if (t.strut && *t.strut == s) return;
    // Both forms are given: the plain one reserves the full edge for window managers that know
    // only that, and the partial one adds the stretch. The partial form begins with the same four
    // values.
    const uint32_t four[4] = {s.left, s.right, s.top, s.bottom};
    setCardinals(c, t.window, e._NET_WM_STRUT, four, 4);
    const uint32_t twelve[12] = {s.left,       s.right,     s.top,         s.bottom,
                                 s.leftStartY, s.leftEndY,  s.rightStartY, s.rightEndY,
                                 s.topStartX,  s.topEndX,   s.bottomStartX, s.bottomEndX};
    setCardinals(c, t.window, e._NET_WM_STRUT_PARTIAL, twelve, 12);
    t.strut = s;
}

void TopLevels::giveTitle(TopLevel& t, const std::string& text) {
    // Titles are UTF-8 ("Pelorus" for a frame without one, as the selector is).
    std::string title = draw::repairUtf8(text.empty() ? std::string("Pelorus") : text);
    // Compared after the repair, so a broken title that repairs to the same text is not sent
    // again.
    if (t.titleGiven && title == t.title) return;
    xcb_connection_t* c = display_.conn();
    xcb_ewmh_set_wm_name(&display_.ewmh(), t.window, (uint32_t)title.size(), title.data());
    // The STRING type means Latin-1, so it is used only for plain ASCII; other titles go into
    // WM_NAME as UTF8_STRING. The EWMH name above is UTF-8 in either case.
    bool ascii = std::all_of(title.begin(), title.end(), [](char ch) { return (unsigned char)ch < 0x80; });
    xcb_icccm_set_wm_name(c, t.window, ascii ? (xcb_atom_t)XCB_ATOM_STRING : display_.ewmh().UTF8_STRING, 8, (uint32_t)title.size(),
                          title.data());
    t.title = title;
    t.titleGiven = true;
}

void TopLevels::giveTransientFor(TopLevel& t, xcb_window_t owner) {
    if (owner == t.transientFor) return;
    if (owner == XCB_NONE) xcb_delete_property(display_.conn(), t.window, XCB_ATOM_WM_TRANSIENT_FOR);
    else xcb_icccm_set_wm_transient_for(display_.conn(), t.window, owner);
    t.transientFor = owner;
}

void TopLevels::place(TopLevel& t, const XRect& where) {
    // Negative positions survive the cast: -8 becomes 0xFFFFFFF8, and the server reads the low 16
    // bits as a signed number, -8 again.
    const uint32_t values[] = {(uint32_t)where.x, (uint32_t)where.y, (uint32_t)where.width, (uint32_t)where.height};
    xcb_void_cookie_t asked = xcb_configure_window(
        display_.conn(), t.window,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    t.requested = where;
    // configureNotify drops reports older than this. It takes the signed difference of the low 16
    // bits, which survives the wrap: with request 0x10002, a report numbered 0xFFFC gives -6 and
    // is old, while one numbered 0x0002 gives 0 and counts.
    t.requestSeq = asked.sequence;
}

void TopLevels::restack(TopLevel& t) {
    // The nearest window above it in the program's z-order that X shows as well.
    TopLevel* above = nullptr;
    // Walks down from the top and stops at the window itself, so the last match kept is the one
    // closest above it.
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h && h != t.hwnd; h = WinQueryWindow(h, QW_NEXT)) {
        TopLevel* o = find(h);
        // Menus and managed windows are ordered apart, as a menu lies on the root and a managed
        // window usually inside a frame, where they are no siblings.
        if (o && o->mapRequested && o->overrideRedirect == t.overrideRedirect) above = o;
    }
    xcb_connection_t* c = display_.conn();
    // Nothing of the same sort lies above it, so it goes to the top.
    if (!above) {
        const uint32_t mode[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, t.window, XCB_CONFIG_WINDOW_STACK_MODE, mode);
    } else if (!t.overrideRedirect && display_.hasWindowManager()) {
        // A managed window is a child of its frame, not of the root: the window manager restacks.
        xcb_ewmh_request_restack_window(&display_.ewmh(), display_.screenNumber(), t.window, above->window,
                                        XCB_STACK_MODE_BELOW);
    } else {
        const uint32_t values[] = {above->window, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, t.window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
}

// `viewable` stays as it is until the server's UnmapNotify arrives; settled waits for that. A
// pending focus wish is dropped with the window.
void TopLevels::unmap(TopLevel& t) {
    if (!t.mapRequested) return;
    xcb_unmap_window(display_.conn(), t.window);
    t.mapRequested = false;
    t.placing = false;
    t.focusWanted = false;
}

// Erases the record that t refers to, so the caller must not use t, or a pointer to it,
// afterwards.
void TopLevels::destroy(TopLevel& t) {
    freeSurface(t);
    if (!abandoned_) xcb_destroy_window(display_.conn(), t.window);
    byWindow_.erase(t.window);
    windows_.erase(t.hwnd);
}

void TopLevels::focus(HWND hwnd) {
    TopLevel* t = find(hwnd);
    if (!t || t->overrideRedirect || abandoned_) return;
    // The server refuses the focus to a window that is not viewable. The wish is kept if a map is
    // under way or the window is still queued for reconcile, and mapNotify carries it out.
    if (!t->viewable) {
        t->focusWanted = t->mapRequested || dirty_.count(hwnd);
        return;
    }
    t->focusWanted = false;
    if (display_.hasWindowManager())
        xcb_ewmh_request_change_active_window(&display_.ewmh(), display_.screenNumber(), t->window,
                                              XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL, userTime_, XCB_NONE);
    else
        xcb_set_input_focus(display_.conn(), XCB_INPUT_FOCUS_POINTER_ROOT, t->window, XCB_CURRENT_TIME);
}

// ---- Drawing -------------------------------------------------------------------------------

cairo_surface_t* TopLevels::surfaceFor(HWND topLevel, LONG cx, LONG cy) {
    // Gives the surface to draw a top-level window into, making the X window at once if sync has
    // not yet done so. The result is null once abandoned, or when reconcile finds nothing to show.
    if (abandoned_) return nullptr;
    TopLevel* t = find(topLevel);
    if (!t) {
        reconcile(topLevel);
        t = find(topLevel);
        if (!t) return nullptr;
    }
    // Clamped before the comparison, so that a size of 0 matches the 1-pixel pixmap made for it
    // and is not made anew each time.
    const int32_t w = std::clamp<int32_t>(cx, 1, 32767), h = std::clamp<int32_t>(cy, 1, 32767);
    if (t->surface && t->pixmapWidth == w && t->pixmapHeight == h) return t->surface;
    xcb_connection_t* c = display_.conn();
    xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, display_.depth(), pixmap, display_.root(), (uint16_t)w, (uint16_t)h);
    cairo_surface_t* surface = cairo_xcb_surface_create(c, pixmap, display_.visual(), w, h);
    // The reference keeps the device alive beyond this surface; the destructor finishes it after
    // the last one.
    if (!device_) device_ = cairo_device_reference(cairo_surface_get_device(surface));
    // A new pixmap starts as the unpainted grey, with what the old one held kept at its place,
    // so that a window being resized shows no garbage before the layer paints it.
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, ((kUnpaintedRgb >> 16) & 0xff) / 255.0, ((kUnpaintedRgb >> 8) & 0xff) / 255.0,
                         (kUnpaintedRgb & 0xff) / 255.0);
    cairo_paint(cr);
    // The old content lies at the top left. Growing from 200 to 300 wide keeps 200 columns and
    // leaves the other 100 grey; shrinking cuts off the rest.
    if (t->surface) {
        cairo_set_source_surface(cr, t->surface, 0, 0);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    // present copies from the pixmap with plain xcb requests, which know nothing of drawing cairo
    // still holds back.
    cairo_surface_flush(surface);
    const bool drawnBefore = t->everDrawn;
    freeSurface(*t);
    t->pixmap = pixmap;
    t->surface = surface;
    t->pixmapWidth = w;
    t->pixmapHeight = h;
    t->everDrawn = drawnBefore;
    return surface;
}

// Notes what the layer has painted; the copy to the window waits for the next sync. Several calls
// join into one box, so a single copy covers them.
void TopLevels::drawn(HWND topLevel, const XRect& rect) {
    TopLevel* t = find(topLevel);
    if (!t || isEmpty(rect)) return;
    // From now on expose can restore the window from the pixmap without asking the layer.
    t->everDrawn = true;
    t->damage = unite(t->damage.value_or(XRect{}), rect);
}

void TopLevels::present(TopLevel& t) {
    // Damage is kept, not dropped, while the window is not viewable, so the first sync after it
    // shows copies it.
    if (!t.damage || !t.viewable || !t.surface) return;
    // Pixmap and window can differ in size for a while during a resize, so the copy is held to
    // what both cover: a pixmap of 300 by 200 and a window of 250 by 220 leave 250 by 200.
    XRect r = intersect(*t.damage, XRect{0, 0, std::min(t.pixmapWidth, t.requested.width), std::min(t.pixmapHeight, t.requested.height)});
    t.damage.reset();
    if (isEmpty(r)) return;
    xcb_connection_t* c = display_.conn();
    if (gc_ == XCB_NONE) {
        gc_ = xcb_generate_id(c);
        // With graphics exposures left on, each copy would bring back an event of its own, if only
        // to say that nothing was missing.
        const uint32_t noExposures[] = {0};
        xcb_create_gc(c, gc_, display_.root(), XCB_GC_GRAPHICS_EXPOSURES, noExposures);
    }
    xcb_copy_area(c, t.pixmap, t.window, gc_, (int16_t)r.x, (int16_t)r.y, (int16_t)r.x, (int16_t)r.y, (uint16_t)r.width,
                  (uint16_t)r.height);
}

// The surface is finished before its pixmap is freed, so cairo is done with it by then. Damage
// goes too, since it names parts of that pixmap. Everything is reset, so a second call finds
// nothing to free.
void TopLevels::freeSurface(TopLevel& t) {
    if (t.surface) {
        cairo_surface_finish(t.surface);
        cairo_surface_destroy(t.surface);
        t.surface = nullptr;
    }
    if (t.pixmap != XCB_NONE && !abandoned_) xcb_free_pixmap(display_.conn(), t.pixmap);
    t.pixmap = XCB_NONE;
    t.pixmapWidth = t.pixmapHeight = 0;
    t.damage.reset();
}

// ---- From the server to the layer ----------------------------------------------------------

XRect TopLevels::rootPlace(const TopLevel& t, const xcb_configure_notify_event_t& e) {
    XRect place{e.x, e.y, e.width, e.height};
    // The top bit marks an event sent by another client. By the ICCCM, a window manager's own
    // report gives root coordinates, while the server's are relative to the parent, which may be a
    // frame.
    const bool synthetic = (e.response_type & 0x80) != 0;
    if (synthetic || t.parent == display_.root() || t.parent == XCB_NONE) return place;
    // This waits for the server's reply, so it is kept for real reports about windows inside a
    // frame. If there is no reply, the event's own numbers stand.
    xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
        display_.conn(), xcb_translate_coordinates(display_.conn(), t.window, display_.root(), 0, 0), nullptr);
    if (r) {
        place.x = r->dst_x;
        place.y = r->dst_y;
    }
    std::free(r);
    return place;
}

// The return value says only that the window is one of these, not that the report was used: late,
// early and repeated reports are taken and dropped.
bool TopLevels::configureNotify(const xcb_configure_notify_event_t& e) {
    TopLevel* t = findWindow(e.window);
    if (!t) return false;
    if (!t->mapRequested) return true;
    const XRect place = rootPlace(*t, e);
    t->server = place;
    // Until the window shows, the window manager is placing it (mapNotify looks at the result).
    if (t->placing) return true;
    // A report the server made before it took our last request is old news.
    if ((int16_t)(uint16_t)(e.sequence - (uint16_t)t->requestSeq) < 0) return true;
    // The server's answer to a request of our own ends here; only a place that differs from it is
    // passed to the layer.
    if (place == t->requested) return true;
    takeMove(*t, place);
    return true;
}

// The window manager (or the user through it) moved or sized the window: the layer hears of it
// as the platform's own move, and nothing is asked back.
void TopLevels::takeMove(TopLevel& t, const XRect& place) {
    // Set before the layer is told: the move makes the layer report a change in turn, and
    // reconcile must then find the place already equal, or the two sides would keep answering each
    // other.
    t.requested = place;
    const PlatformRect p = Flip(display_.height()).fromX(place);
    WinSetWindowPos(t.hwnd, NULLHANDLE, p.x, p.y, p.cx, p.cy, SWP_MOVE | SWP_SIZE);
}

bool TopLevels::mapNotify(xcb_window_t window) {
    TopLevel* t = findWindow(window);
    if (!t) return false;
    t->viewable = true;
    if (t->placing) {
        // The window manager placed what it took on elsewhere: the program's own place is asked
        // for once more, and what the window manager does with that stands.
        t->placing = false;
        // `placing` is cleared already, so the report that answers this request passes through
        // configureNotify as usual, and a differing place then becomes the layer's through
        // takeMove.
        if (t->server && !(*t->server == t->requested)) place(*t, t->requested);
    }
    // Comes after `viewable` is set, since focus would otherwise only note the wish again.
    if (t->focusWanted) focus(t->hwnd);
    return true;
}

bool TopLevels::unmapNotify(xcb_window_t window) {
    TopLevel* t = findWindow(window);
    if (!t) return false;
    // mapRequested is left alone: the program still wants the window shown, and askMapAgain relies
    // on the two differing.
    t->viewable = false;
    return true;
}

bool TopLevels::reparentNotify(const xcb_reparent_notify_event_t& e) {
    TopLevel* t = findWindow(e.window);
    if (!t) return false;
    // rootPlace needs the current parent to tell whether a report's position is already in root
    // coordinates.
    t->parent = e.parent;
    return true;
}

bool TopLevels::expose(const xcb_expose_event_t& e) {
    TopLevel* t = findWindow(e.window);
    if (!t) return false;
    // Relative to the window, so below it is flipped with the window's height and not the
    // screen's.
    const XRect rect{e.x, e.y, e.width, e.height};
    if (t->everDrawn && t->surface) {
        // Only noted; the next sync copies it from the pixmap.
        t->damage = unite(t->damage.value_or(XRect{}), rect);
    } else {
        // Nothing drawn yet: the layer paints it.
        pm::exposed(t->hwnd, Flip(t->requested.height).rectFromX(rect));
    }
    return true;
}

bool TopLevels::clientMessage(const xcb_client_message_event_t& e) {
    TopLevel* t = findWindow(e.window);
    if (!t) return false;
    // The window manager's close button or menu: the window is asked to close, as the
    // platform's window list does.
    if (e.type == display_.ewmh().WM_PROTOCOLS && e.format == 32 && e.data.data32[0] == display_.atoms().wmDeleteWindow)
        WinPostMsg(t->hwnd, WM_CLOSE, MPVOID, MPVOID);
    // Other messages to a known window are taken as well, without effect.
    return true;
}

void TopLevels::screenResized() {
    // The height of the screen enters each window's place in X and a bottom bar's strut, so all of
    // them are worked out again at the next sync.
    for (auto& [hwnd, t] : windows_) dirty_.insert(hwnd);
}

void TopLevels::windowManagerChanged() {
    // States are properties without a window manager and requests with one: given anew.
    for (auto& [hwnd, t] : windows_) {
        // Gets giveStates past its early return even though the list of states is unchanged.
        t.statesGiven = false;
        dirty_.insert(hwnd);
    }
}

// For managed windows that are wanted but not showing, because no MapNotify came or they were
// unmapped since. Menus are left out, as no window manager stands between them and the server.
void TopLevels::askMapAgain() {
    if (abandoned_ || !display_.hasWindowManager()) return;
    for (auto& [hwnd, t] : windows_)
        if (t.mapRequested && !t.viewable && !t.overrideRedirect) xcb_map_window(display_.conn(), t.window);
}

// From here on sync, focus and surfaceFor do nothing, and destruction sends no requests to free
// windows or pixmaps. The records stay, so lookups such as nativeOf still answer.
void TopLevels::abandon() {
    abandoned_ = true;
    dirty_.clear();
    restack_.clear();
}

}  // namespace pm::x11
