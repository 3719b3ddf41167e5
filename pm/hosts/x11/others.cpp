// others.cpp: adopts other programs' top-level windows into the layer, keeps them current from
// the server's events, and carries out the layer's requests about them.
#include "hosts/x11/others.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "hosts/x11/toplevels.h"
#include "pm/foreign.h"
#include "pm/input.h"
#include "pm/pmwin.h"
#include "pmdraw/encoding.h"

namespace pm::x11 {

namespace {

constexpr uint32_t kIconicState = 3;  // ICCCM's WM_STATE and WM_CHANGE_STATE
constexpr uint32_t kWatchMask =
    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE;

// A property as read: its type, and its value as bytes (8-bit) or numbers (32-bit).
struct Property {
    bool present = false;
    xcb_atom_t type = XCB_NONE;
    std::string bytes;
    std::vector<uint32_t> numbers;
};

xcb_get_property_cookie_t ask(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    return xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
}

Property answer(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    Property p;
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, cookie, nullptr);
    if (r && r->type != XCB_NONE) {
        p.present = true;
        p.type = r->type;
        const int length = xcb_get_property_value_length(r);
        const auto* value = static_cast<const char*>(xcb_get_property_value(r));
        if (r->format == 8) {
            p.bytes.assign(value, (size_t)length);
        } else if (r->format == 32) {
            p.numbers.resize((size_t)length / 4);
            if (!p.numbers.empty()) std::memcpy(p.numbers.data(), value, p.numbers.size() * 4);
        }
    }
    std::free(r);
    return p;
}

bool has(const std::vector<uint32_t>& atoms, xcb_atom_t a) { return std::find(atoms.begin(), atoms.end(), a) != atoms.end(); }

int16_t toShort(int32_t v) { return (int16_t)std::clamp<int32_t>(v, SHRT_MIN, SHRT_MAX); }
uint16_t toSize(int32_t v) { return (uint16_t)std::clamp<int32_t>(v, 1, 32767); }

// The requests about one window that take a reply, sent together and answered together.
struct Asked {
    xcb_get_property_cookie_t netName, wmName, pid, machine, netState, wmState, extents, protocols, type, desktop;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    unsigned what = 0;
};

}  // namespace

XRect frameOf(const XRect& client, const Extents& e) {
    return XRect{client.x - e.left, client.y - e.top, client.width + e.left + e.right, client.height + e.top + e.bottom};
}

XRect clientOf(const XRect& frame, const Extents& e) {
    return XRect{frame.x + e.left, frame.y + e.top, frame.width - e.left - e.right, frame.height - e.top - e.bottom};
}

std::string titleFromWmName(const std::string& bytes, bool latin1) {
    if (!latin1) return draw::repairUtf8(bytes);
    std::string out;
    for (unsigned char ch : bytes) {
        if (ch < 0x80) {
            out += (char)ch;
        } else {
            out += (char)(0xC0 | (ch >> 6));
            out += (char)(0x80 | (ch & 0x3F));
        }
    }
    return out;
}

bool sameMachine(const std::string& clientMachine, const std::string& hostName) {
    if (clientMachine.empty() || hostName.empty() || clientMachine.size() != hostName.size()) return false;
    for (size_t i = 0; i < hostName.size(); ++i) {
        auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? (char)(ch - 'A' + 'a') : ch; };
        if (lower(clientMachine[i]) != lower(hostName[i])) return false;
    }
    return true;
}

Others::Others(Display& display, TopLevels& ours) : display_(display), ours_(ours) {
    char host[256] = {0};
    if (::gethostname(host, sizeof host - 1) == 0) hostName_ = host;
    ownPid_ = (uint32_t)::getpid();
    atoms_.wmState = internAtom(display_.conn(), "WM_STATE");
    atoms_.wmChangeState = internAtom(display_.conn(), "WM_CHANGE_STATE");
}

// The layer may be gone already when the host is: nothing is reported on the way out.
Others::~Others() = default;

Others::Other* Others::find(xcb_window_t window) {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

void Others::start() {
    xcb_connection_t* c = display_.conn();
    // The root's children are reported along with what the host watches on the root already.
    uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    if (auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, display_.root()), nullptr)) {
        mask |= a->your_event_mask;
        std::free(a);
    }
    mask |= XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, display_.root(), XCB_CW_EVENT_MASK, &mask);
    started_ = true;
    screenHeight_ = display_.height();
    readSupported();
    readDesktops();
    managed_ = managedNow();
    rescan();
    xcb_flush(c);
}

void Others::readSupported() {
    xcb_connection_t* c = display_.conn();
    Property p = answer(c, ask(c, display_.root(), display_.ewmh()._NET_SUPPORTED));
    supported_.clear();
    if (display_.hasWindowManager()) supported_.insert(p.numbers.begin(), p.numbers.end());
}

void Others::readDesktops() {
    desktopsStale_ = false;
    xcb_connection_t* c = display_.conn();
    xcb_ewmh_connection_t& e = display_.ewmh();
    auto number = ask(c, display_.root(), e._NET_NUMBER_OF_DESKTOPS);
    auto current = ask(c, display_.root(), e._NET_CURRENT_DESKTOP);
    Property n = answer(c, number), d = answer(c, current);
    desktops_ = n.numbers.empty() ? 1 : std::max<uint32_t>(1, n.numbers[0]);
    currentDesktop_ = d.numbers.empty() ? 0 : d.numbers[0];
}

bool Others::managedNow() const { return display_.hasWindowManager() && supports(display_.ewmh()._NET_CLIENT_LIST); }

// Everything anew: the window manager came or went, or the host starts.
void Others::rescan() {
    if (managed_) {
        readClientList();
        return;
    }
    const std::vector<xcb_window_t> children = display_.rootChildren();
    // Those no longer on the root, or no longer shown there (and not by the program's doing), go.
    std::vector<xcb_window_t> gone;
    for (auto& [w, o] : windows_) {
        const bool onRoot = std::find(children.begin(), children.end(), w) != children.end();
        if (!onRoot || (!o.mapped && !o.hiddenByUs && !o.iconicByUs)) gone.push_back(w);
        o.hiddenFrame.reset();
    }
    for (xcb_window_t w : gone) forget(w);
    adoptAll(children, true);
}

void Others::readClientList() {
    listStale_ = false;
    xcb_connection_t* c = display_.conn();
    Property p = answer(c, ask(c, display_.root(), display_.ewmh()._NET_CLIENT_LIST));
    const std::vector<uint32_t>& list = p.numbers;
    std::vector<xcb_window_t> gone;
    for (auto& [w, o] : windows_) {
        if (has(list, w)) {
            // Shown again after the program hid it: once the window manager has it, it goes back
            // to the place it had.
            if (o.placeAfterShow) o.stale |= ExtentsStale | PlaceStale;
            o.showing = false;
        } else if (!o.hiddenByUs && !o.showing && !o.parkedByUnmap && !(o.mapped && o.parent == display_.root())) {
            // Off the list and withdrawn (a window the window manager lets go while it is still
            // shown on the root is one it leaves behind as it ends).
            gone.push_back(w);
        }
    }
    for (xcb_window_t w : gone) forget(w);
    adoptAll(std::vector<xcb_window_t>(list.begin(), list.end()), false);
}

void Others::adoptAll(const std::vector<xcb_window_t>& candidates, bool mustBeViewable) {
    xcb_connection_t* c = display_.conn();
    xcb_ewmh_connection_t& e = display_.ewmh();
    std::vector<xcb_window_t> fresh;
    for (xcb_window_t w : candidates)
        if (w != display_.root() && !find(w) && ours_.windowOf(w) == 0 &&
            std::find(fresh.begin(), fresh.end(), w) == fresh.end())
            fresh.push_back(w);
    if (fresh.empty()) return;
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    for (xcb_window_t w : fresh) attributes.push_back(xcb_get_window_attributes(c, w));
    std::vector<xcb_window_t> eligible;
    for (size_t i = 0; i < fresh.size(); ++i) {
        auto* a = xcb_get_window_attributes_reply(c, attributes[i], nullptr);
        if (!a) continue;  // gone meanwhile
        const bool ok = !a->override_redirect && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT &&
                        (!mustBeViewable || a->map_state == XCB_MAP_STATE_VIEWABLE);
        std::free(a);
        if (ok) eligible.push_back(fresh[i]);
    }
    // Watched before its properties are read, so that no change falls between.
    std::vector<Asked> asked(eligible.size());
    std::vector<xcb_query_tree_cookie_t> trees;
    for (size_t i = 0; i < eligible.size(); ++i) {
        const xcb_window_t w = eligible[i];
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &kWatchMask);
        Asked& a = asked[i];
        a.netName = ask(c, w, e._NET_WM_NAME);
        a.wmName = ask(c, w, XCB_ATOM_WM_NAME);
        a.pid = ask(c, w, e._NET_WM_PID);
        a.machine = ask(c, w, XCB_ATOM_WM_CLIENT_MACHINE);
        a.netState = ask(c, w, e._NET_WM_STATE);
        a.wmState = ask(c, w, atoms_.wmState);
        a.extents = ask(c, w, e._NET_FRAME_EXTENTS);
        a.protocols = ask(c, w, e.WM_PROTOCOLS);
        a.type = ask(c, w, e._NET_WM_WINDOW_TYPE);
        a.desktop = ask(c, w, e._NET_WM_DESKTOP);
        a.geometry = xcb_get_geometry(c, w);
        a.origin = xcb_translate_coordinates(c, w, display_.root(), 0, 0);
        trees.push_back(xcb_query_tree(c, w));
    }
    for (size_t i = 0; i < eligible.size(); ++i) {
        const xcb_window_t w = eligible[i];
        Asked& a = asked[i];
        Property netName = answer(c, a.netName), wmName = answer(c, a.wmName), pid = answer(c, a.pid),
                 machine = answer(c, a.machine), netState = answer(c, a.netState), wmState = answer(c, a.wmState),
                 extents = answer(c, a.extents), protocols = answer(c, a.protocols), type = answer(c, a.type),
                 desktop = answer(c, a.desktop);
        auto* g = xcb_get_geometry_reply(c, a.geometry, nullptr);
        auto* t = xcb_translate_coordinates_reply(c, a.origin, nullptr);
        auto* tree = xcb_query_tree_reply(c, trees[i], nullptr);
        const bool alive = g && t && tree;
        Other o;
        o.window = w;
        if (alive) {
            o.client = XRect{t->dst_x, t->dst_y, g->width, g->height};
            o.parent = tree->parent;
        }
        std::free(g);
        std::free(t);
        std::free(tree);
        if (!alive) continue;
        // Docks keep their edge on every work area, as the bar does; a desktop window (a file
        // manager's icons) is the desktop itself, where the pop-up gesture opens the bar's menu,
        // not a program to switch to or move between work areas.
        if (has(type.numbers, e._NET_WM_WINDOW_TYPE_DOCK) || has(type.numbers, e._NET_WM_WINDOW_TYPE_DESKTOP)) {
            const uint32_t none = 0;
            xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &none);
            continue;
        }
        const bool local = sameMachine(machine.bytes.c_str(), hostName_);
        const uint32_t windowPid = local && !pid.numbers.empty() ? pid.numbers[0] : 0;
        if (windowPid != 0 && windowPid == ownPid_) continue;  // one of ours that TopLevels has let go
        o.pid = (PID)windowPid;
        if (netName.present && !netName.bytes.empty()) o.title = draw::repairUtf8(netName.bytes);
        else o.title = titleFromWmName(wmName.bytes, wmName.type == XCB_ATOM_STRING);
        o.skipTaskbar = has(netState.numbers, e._NET_WM_STATE_SKIP_TASKBAR);
        o.netHidden = has(netState.numbers, e._NET_WM_STATE_HIDDEN);
        o.maxVert = has(netState.numbers, e._NET_WM_STATE_MAXIMIZED_VERT);
        o.maxHorz = has(netState.numbers, e._NET_WM_STATE_MAXIMIZED_HORZ);
        o.iconic = !wmState.numbers.empty() && wmState.numbers[0] == kIconicState;
        if (managed_ && extents.numbers.size() >= 4)
            o.extents = Extents{(int32_t)extents.numbers[0], (int32_t)extents.numbers[1], (int32_t)extents.numbers[2],
                                (int32_t)extents.numbers[3]};
        o.takesDelete = has(protocols.numbers, display_.atoms().wmDeleteWindow);
        o.desktopKnown = !desktop.numbers.empty();
        if (o.desktopKnown) o.desktop = desktop.numbers[0];
        o.mapped = true;
        if (auto* attr = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr)) {
            o.mapped = attr->map_state != XCB_MAP_STATE_UNMAPPED;
            std::free(attr);
        }
        Other& kept = windows_[w] = o;
        report(kept, foreign::All);
    }
}

void Others::forget(xcb_window_t window) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    if (it->second.hwnd) foreign::forget(it->second.hwnd);
    windows_.erase(it);
}

XRect Others::frameNow(const Other& o) const {
    if (o.hiddenFrame) return *o.hiddenFrame;
    if (o.parkedFrame) return *o.parkedFrame;
    return frameOf(o.client, o.extents);
}

// A window manager that keeps _NET_WM_STATE_HIDDEN says so; WM_STATE's Iconic also means "on
// another desktop" to some (openbox), and is the word of those without it.
bool Others::minimized(const Other& o) const {
    if (!managed_) return o.iconicByUs;
    return o.netHidden || (o.iconic && !supports(display_.ewmh()._NET_WM_STATE_HIDDEN));
}

bool Others::maximized(const Other& o) const { return managed_ ? (o.maxVert && o.maxHorz) : o.maximizedByUs; }

// Tells the layer what it has of the window now (adopting it the first time).
void Others::report(Other& o, unsigned fields) {
    foreign::Window w;
    w.native = o.window;
    w.pid = o.pid;
    w.title = o.title;
    const PlatformRect place = Flip(display_.height()).fromX(frameNow(o));
    w.x = place.x, w.y = place.y, w.cx = place.cx, w.cy = place.cy;
    w.visible = !o.hiddenByUs;
    w.state = minimized(o) ? foreign::State::Minimized : maximized(o) ? foreign::State::Maximized : foreign::State::Normal;
    w.listed = true;
    w.jumpable = !o.skipTaskbar;
    if (!o.hwnd) {
        // Below the program's own windows: the layer hit-tests its windows for the pointer, and
        // the display only sends the program input over windows of its own.
        o.hwnd = foreign::adopt(w, HWND_DESKTOP, HWND_BOTTOM);
        o.reported = place;
        return;
    }
    if ((fields & foreign::Geometry) && o.reported == place) fields &= ~foreign::Geometry;
    if (fields & foreign::Geometry) o.reported = place;
    if (fields) foreign::update(o.hwnd, w, fields);
}

bool Others::take(const xcb_generic_event_t* event) {
    if (!started_) return false;
    const uint8_t type = event->response_type & 0x7f;
    const bool synthetic = (event->response_type & 0x80) != 0;
    const xcb_window_t root = display_.root();
    switch (type) {
    case XCB_CREATE_NOTIFY: return true;  // only the root's children report it; a window counts once mapped
    case XCB_MAP_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        const bool fromRoot = e->event == root && e->window != root;
        if (Other* o = find(e->window)) {
            if (!o->mapped) {
                o->mapped = true;
                // Mapped by its program (or by a restore): whatever hid it is over.
                if (o->iconicByUs || o->hiddenByUs) {
                    o->iconicByUs = false;
                    o->hiddenByUs = false;
                    o->hiddenFrame.reset();
                    report(*o, foreign::Visibility | foreign::WindowState | foreign::Geometry);
                }
            }
            return true;
        }
        if (fromRoot && !managed_ && !e->override_redirect && ours_.windowOf(e->window) == 0)
            mappedOnRoot_.push_back(e->window);
        return fromRoot;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        const bool fromRoot = e->event == root && e->window != root;
        Other* o = find(e->window);
        if (!o) return fromRoot;
        if (synthetic) return true;  // a client's withdrawal notice: the real unmap tells
        o->mapped = false;
        // Without a window manager a window its program unmaps is withdrawn: closed as far as
        // the list goes (unless a window manager starting meanwhile is taking it into a frame:
        // settle() decides). With one, the window manager's list says.
        if (!managed_ && !o->hiddenByUs && !o->iconicByUs) doubtful_.push_back(e->window);
        return true;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        const bool fromRoot = e->event == root && e->window != root;
        if (find(e->window)) {
            forget(e->window);
            return true;
        }
        return fromRoot;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (e->window == root) return false;  // the screen's size: the host's
        const bool fromRoot = e->event == root;
        Other* o = find(e->window);
        if (!o) return fromRoot;
        if (synthetic || o->parent == root) {
            // A window manager's report is in root coordinates; so is a root child's.
            o->client = XRect{e->x, e->y, e->width, e->height};
        } else {
            o->client.width = e->width;
            o->client.height = e->height;
            o->stale |= PlaceStale;
        }
        if (!o->hiddenFrame && !o->parkedFrame) report(*o, foreign::Geometry);
        return true;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        const bool fromRoot = e->event == root;
        Other* o = find(e->window);
        if (!o) return fromRoot;
        if (o->parent == e->parent) return true;  // the same news again (the root's and the window's)
        o->parent = e->parent;
        if (!managed_ && e->parent != root) doubtful_.push_back(e->window);  // into another window
        o->stale |= PlaceStale | ExtentsStale;
        return true;
    }
    case XCB_GRAVITY_NOTIFY:
    case XCB_CIRCULATE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_gravity_notify_event_t*>(event);
        return e->event == root || find(e->window);
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        // Any window's: the focus may have come to or left another program's window.
        const auto* e = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        focusStale_ = true;
        return find(e->event) != nullptr;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        xcb_ewmh_connection_t& ew = display_.ewmh();
        if (e->window == root) {
            if (e->atom == ew._NET_CLIENT_LIST) listStale_ = true;
            if (e->atom == ew._NET_ACTIVE_WINDOW) focusStale_ = true;
            if (e->atom == ew._NET_SUPPORTED || e->atom == ew._NET_SUPPORTING_WM_CHECK) modeStale_ = true;
            if (e->atom == ew._NET_NUMBER_OF_DESKTOPS || e->atom == ew._NET_CURRENT_DESKTOP) desktopsStale_ = true;
            return false;  // the host looks at the root's properties too
        }
        Other* o = find(e->window);
        if (!o) return false;
        if (e->atom == ew._NET_WM_NAME || e->atom == XCB_ATOM_WM_NAME) o->stale |= TitleStale;
        else if (e->atom == ew._NET_WM_STATE || e->atom == atoms_.wmState) o->stale |= StateStale;
        else if (e->atom == ew._NET_FRAME_EXTENTS) o->stale |= ExtentsStale;
        else if (e->atom == ew._NET_WM_PID || e->atom == XCB_ATOM_WM_CLIENT_MACHINE) o->stale |= ProcessStale;
        else if (e->atom == ew.WM_PROTOCOLS) o->stale |= ProtocolsStale;
        else if (e->atom == ew._NET_WM_DESKTOP) o->stale |= DesktopStale;
        return true;
    }
    default: return false;
    }
}

void Others::settle() {
    if (!started_ || display_.failed()) return;
    if (modeStale_) {
        modeStale_ = false;
        readSupported();
        const bool managed = managedNow();
        if (managed != managed_) {
            managed_ = managed;
            mappedOnRoot_.clear();
            // The window manager's frames came or went: the places and extents are read anew.
            for (auto& [w, o] : windows_) {
                o.stale |= PlaceStale | ExtentsStale | StateStale;
                o.hiddenFrame.reset();
                if (!managed_) o.extents = Extents{};
            }
            // A window manager taking over frames the windows one by one: they stay until its
            // list names them.
            if (managed_)
                for (auto& [w, o] : windows_) o.showing = true;
            rescan();
        } else if (managed_) {
            listStale_ = true;
        }
    }
    if (!doubtful_.empty()) {
        std::vector<xcb_window_t> doubtful;
        doubtful.swap(doubtful_);
        for (xcb_window_t w : doubtful) {
            const Other* o = find(w);
            if (!managed_ && o && !o->hiddenByUs && !o->iconicByUs && (!o->mapped || o->parent != display_.root()))
                forget(w);
        }
    }
    if (desktopsStale_) readDesktops();
    if (screenHeight_ != display_.height()) {
        // The screen changed its size: the layer's places count from its new lower edge.
        screenHeight_ = display_.height();
        for (auto& [w, o] : windows_)
            if (o.hwnd) report(o, foreign::Geometry);
    }
    if (managed_ && listStale_) readClientList();
    if (!managed_ && !mappedOnRoot_.empty()) {
        std::vector<xcb_window_t> mapped;
        mapped.swap(mappedOnRoot_);
        adoptAll(mapped, true);
    }
    std::vector<Other*> stale;
    for (auto& [w, o] : windows_)
        if (o.stale) stale.push_back(&o);
    if (!stale.empty()) refresh(stale);
    // Windows shown again go back where they were, once the window manager has framed them.
    bool asked = false;
    for (auto& [w, o] : windows_) {
        if (!o.placeAfterShow || !o.mapped || (managed_ && o.parent == display_.root())) continue;
        XRect where = *o.placeAfterShow;
        o.placeAfterShow.reset();
        if (!(frameNow(o) == where)) {
            moveTo(o, where, true);
            asked = true;
        }
    }
    if (asked) xcb_flush(display_.conn());
    if (focusStale_) followFocus();
}

// The window with the keyboard focus, as the server has it now (not _NET_ACTIVE_WINDOW, which
// lags behind when the program activates a window of its own): when it lies in another
// program's window, that window is the active one to the layer; when the focus left such a
// window for none of the program's, no window is. The program's own windows are the host's.
void Others::followFocus() {
    focusStale_ = false;
    xcb_connection_t* c = display_.conn();
    auto* f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    xcb_window_t w = f ? f->focus : XCB_NONE;
    std::free(f);
    HWND focused = 0;
    bool ours = false;
    for (int depth = 0; depth < 8 && w != XCB_NONE && w != XCB_INPUT_FOCUS_POINTER_ROOT && w != display_.root(); ++depth) {
        if (const Other* o = find(w)) {
            focused = o->hwnd;
            break;
        }
        if (ours_.windowOf(w)) {
            ours = true;
            break;
        }
        auto* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        w = t ? t->parent : XCB_NONE;
        std::free(t);
    }
    const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (focused && active != focused) input::windowActivated(focused);
    else if (!focused && !ours && active && foreign::isForeign(active)) input::windowActivated(0);
}

// Reads again what events made stale, every window's requests sent before any answer is taken.
void Others::refresh(const std::vector<Other*>& stale) {
    xcb_connection_t* c = display_.conn();
    xcb_ewmh_connection_t& e = display_.ewmh();
    std::vector<Asked> asked(stale.size());
    for (size_t i = 0; i < stale.size(); ++i) {
        Other& o = *stale[i];
        Asked& a = asked[i];
        a.what = o.stale;
        o.stale = 0;
        if (a.what & TitleStale) a.netName = ask(c, o.window, e._NET_WM_NAME), a.wmName = ask(c, o.window, XCB_ATOM_WM_NAME);
        if (a.what & StateStale) a.netState = ask(c, o.window, e._NET_WM_STATE), a.wmState = ask(c, o.window, atoms_.wmState);
        if (a.what & ExtentsStale) a.extents = ask(c, o.window, e._NET_FRAME_EXTENTS);
        if (a.what & ProcessStale) a.pid = ask(c, o.window, e._NET_WM_PID), a.machine = ask(c, o.window, XCB_ATOM_WM_CLIENT_MACHINE);
        if (a.what & ProtocolsStale) a.protocols = ask(c, o.window, e.WM_PROTOCOLS);
        if (a.what & DesktopStale) a.desktop = ask(c, o.window, e._NET_WM_DESKTOP);
        if (a.what & PlaceStale) a.geometry = xcb_get_geometry(c, o.window), a.origin = xcb_translate_coordinates(c, o.window, display_.root(), 0, 0);
    }
    // Answers are taken in order; a window an answer forgets is looked up again by its id.
    std::vector<xcb_window_t> ids;
    for (Other* o : stale) ids.push_back(o->window);
    for (size_t i = 0; i < ids.size(); ++i) {
        Asked& a = asked[i];
        unsigned fields = 0;
        Property netName, wmName, netState, wmState, extents, pid, machine, protocols, desktop;
        if (a.what & TitleStale) netName = answer(c, a.netName), wmName = answer(c, a.wmName);
        if (a.what & StateStale) netState = answer(c, a.netState), wmState = answer(c, a.wmState);
        if (a.what & ExtentsStale) extents = answer(c, a.extents);
        if (a.what & ProcessStale) pid = answer(c, a.pid), machine = answer(c, a.machine);
        if (a.what & ProtocolsStale) protocols = answer(c, a.protocols);
        if (a.what & DesktopStale) desktop = answer(c, a.desktop);
        xcb_get_geometry_reply_t* g = nullptr;
        xcb_translate_coordinates_reply_t* t = nullptr;
        if (a.what & PlaceStale) {
            g = xcb_get_geometry_reply(c, a.geometry, nullptr);
            t = xcb_translate_coordinates_reply(c, a.origin, nullptr);
        }
        Other* o = find(ids[i]);
        if (o) {
            if (a.what & TitleStale) {
                std::string title = netName.present && !netName.bytes.empty()
                                        ? draw::repairUtf8(netName.bytes)
                                        : titleFromWmName(wmName.bytes, wmName.type == XCB_ATOM_STRING);
                if (title != o->title) o->title = title, fields |= foreign::Title;
            }
            if (a.what & StateStale) {
                o->skipTaskbar = has(netState.numbers, e._NET_WM_STATE_SKIP_TASKBAR);
                o->netHidden = has(netState.numbers, e._NET_WM_STATE_HIDDEN);
                o->maxVert = has(netState.numbers, e._NET_WM_STATE_MAXIMIZED_VERT);
                o->maxHorz = has(netState.numbers, e._NET_WM_STATE_MAXIMIZED_HORZ);
                o->iconic = !wmState.numbers.empty() && wmState.numbers[0] == kIconicState;
                fields |= foreign::WindowState | foreign::Listing;
            }
            if (a.what & ExtentsStale) {
                Extents x;
                if (managed_ && extents.numbers.size() >= 4)
                    x = Extents{(int32_t)extents.numbers[0], (int32_t)extents.numbers[1], (int32_t)extents.numbers[2],
                                (int32_t)extents.numbers[3]};
                o->extents = x;
                fields |= foreign::Geometry;
            }
            if (a.what & ProcessStale) {
                const bool local = sameMachine(machine.bytes.c_str(), hostName_);
                o->pid = local && !pid.numbers.empty() ? (PID)pid.numbers[0] : 0;
                fields |= foreign::Process;
            }
            if (a.what & ProtocolsStale) o->takesDelete = has(protocols.numbers, display_.atoms().wmDeleteWindow);
            // A parked window's desktop is ours for the while; its own is the one it had, and
            // reports that come before the window manager has done what was asked last are old.
            if ((a.what & DesktopStale) && !desktop.numbers.empty()) {
                if (o->desktopPending) {
                    if (desktop.numbers[0] == o->desktopAsked) o->desktopPending = false;
                } else if (!o->parkedFrame) {
                    o->desktop = desktop.numbers[0];
                    o->desktopKnown = true;
                }
            }
            if (g && t) {
                o->client = XRect{t->dst_x, t->dst_y, g->width, g->height};
                fields |= foreign::Geometry;
            }
            if (o->hiddenFrame || o->parkedFrame) fields &= ~foreign::Geometry;
            if (fields) report(*o, fields);
        }
        std::free(g);
        std::free(t);
    }
}

// ---- Requests ----------------------------------------------------------------------------------

void Others::requests(const std::vector<ForeignRequest>& batch) {
    if (!started_ || display_.failed()) return;
    for (const ForeignRequest& r : batch) {
        Other* o = find((xcb_window_t)r.native);
        if (!o || o->hwnd != r.hwnd) continue;
        switch (r.kind) {
        case ForeignRequest::Kind::Position: position(*o, r.swp); break;
        case ForeignRequest::Kind::Activate: activate(*o); break;
        case ForeignRequest::Kind::Close: close(*o); break;
        }
    }
    // One flush for the whole batch: the window manager takes it as one change of the screen.
    xcb_flush(display_.conn());
}

void Others::position(Other& o, const SWP& swp) {
    const ULONG fl = swp.fl;
    const Flip screen(display_.height());
    if (fl & (SWP_MOVE | SWP_SIZE)) {
        PlatformRect p = screen.fromX(frameNow(o));
        if (fl & SWP_MOVE) p.x = swp.x, p.y = swp.y;
        if (fl & SWP_SIZE) p.cx = std::max<LONG>(1, swp.cx), p.cy = std::max<LONG>(1, swp.cy);
        moveTo(o, screen.toX(p), (fl & SWP_SIZE) != 0);
    }
    if (fl & SWP_SHOW) show(o);
    if (fl & SWP_MINIMIZE) minimize(o);
    else if (fl & SWP_MAXIMIZE) maximize(o);
    else if (fl & SWP_RESTORE) restore(o);
    if (fl & SWP_ZORDER) restack(o, swp.hwndInsertBehind);
    if (fl & SWP_HIDE) hide(o);
    if (fl & SWP_ACTIVATE) activate(o);
}

// Asks for the frame at `frame` (root coordinates): the window manager moves the client with
// static gravity, so that the client's place is the frame's inside its extents; without one the
// window is configured directly.
void Others::moveTo(Other& o, const XRect& frame, bool resize) {
    if (o.hiddenFrame) {
        // Hidden from a window manager, the window is no frame's: the place waits for the show.
        XRect kept = *o.hiddenFrame;
        o.hiddenFrame = resize ? frame : XRect{frame.x, frame.y, kept.width, kept.height};
        report(o, foreign::Geometry);
        return;
    }
    if (managed_) {
        // A window manager keeps part of every window on the screen (openbox a tenth of it, and
        // its title bar below the top edge, whoever asks), so a window taken wholly off the
        // screen, to another work area, is parked instead: its frame stays where the window
        // manager has it, on another of its desktops (unmapped when it has only one), while the
        // layer has it at the place the program gave. The way back restores exactly that place.
        // (Moving the frame directly does not help: the window manager redirects that request
        // to itself too.)
        const XRect screen{0, 0, display_.width(), display_.height()};
        const bool offScreen = frame.x >= screen.width || frame.y >= screen.height || frame.x + frame.width <= 0 ||
                               frame.y + frame.height <= 0;
        if (offScreen) {
            park(o, resize ? frame : XRect{frame.x, frame.y, frameNow(o).width, frameNow(o).height});
            return;
        }
        if (o.parkedFrame && !unpark(o, frame)) return;
    }
    if (o.maximizedByUs) {
        const XRect now = frameNow(o);
        o.normalFrame.x += frame.x - now.x;
        o.normalFrame.y += frame.y - now.y;
    }
    XRect c = clientOf(frame, o.extents);
    if (!resize) c.width = o.client.width, c.height = o.client.height;
    xcb_connection_t* conn = display_.conn();
    xcb_ewmh_connection_t& e = display_.ewmh();
    if (managed_ && o.parent != display_.root() && supports(e._NET_MOVERESIZE_WINDOW)) {
        auto flags = (xcb_ewmh_moveresize_window_opt_flags_t)(XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y |
                                                              (resize ? XCB_EWMH_MOVERESIZE_WINDOW_WIDTH |
                                                                            XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT
                                                                      : 0));
        xcb_ewmh_request_moveresize_window(&e, display_.screenNumber(), o.window, XCB_GRAVITY_STATIC,
                                           XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, flags, (uint32_t)toShort(c.x),
                                           (uint32_t)toShort(c.y), toSize(c.width), toSize(c.height));
        return;
    }
    const uint32_t values[] = {(uint32_t)(int32_t)toShort(c.x), (uint32_t)(int32_t)toShort(c.y), toSize(c.width),
                               toSize(c.height)};
    uint16_t mask = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
    if (resize) mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    xcb_configure_window(conn, o.window, mask, values);
    if (!managed_ && o.parent == display_.root()) {
        // Nobody redirects a root child's configure without a window manager: the server puts
        // it exactly there, so the layer has it there at once, and a second switch right after
        // the first counts from where the first put it. (The server's report follows.)
        o.client = XRect{(int32_t)toShort(c.x), (int32_t)toShort(c.y), resize ? (int32_t)toSize(c.width) : o.client.width,
                         resize ? (int32_t)toSize(c.height) : o.client.height};
        report(o, foreign::Geometry);
    }
}

void Others::park(Other& o, const XRect& frame) {
    const bool already = o.parkedFrame.has_value();
    o.parkedFrame = frame;
    if (!already) {
        xcb_ewmh_connection_t& e = display_.ewmh();
        if (desktops_ >= 2 && supports(e._NET_WM_DESKTOP)) {
            if (!o.desktopKnown) o.desktop = currentDesktop_;
            askDesktop(o, (currentDesktop_ + 1) % desktops_);
        } else {
            o.parkedByUnmap = true;
            xcb_unmap_window(display_.conn(), o.window);
        }
    }
    report(o, foreign::Geometry);
}

// Back on the screen at `frame`: true when the window still needs moving there.
bool Others::unpark(Other& o, const XRect& frame) {
    o.parkedFrame.reset();
    if (o.parkedByUnmap) {
        o.parkedByUnmap = false;
        o.showing = true;
        o.placeAfterShow = frame;
        xcb_map_window(display_.conn(), o.window);
        report(o, foreign::Geometry);
        return false;
    }
    askDesktop(o, o.desktop);
    const XRect real = frameOf(o.client, o.extents);
    if (real == frame) {
        report(o, foreign::Geometry);
        return false;
    }
    return true;
}

void Others::askDesktop(Other& o, uint32_t desktop) {
    o.desktopAsked = desktop;
    o.desktopPending = true;
    xcb_ewmh_request_change_wm_desktop(&display_.ewmh(), display_.screenNumber(), o.window, desktop,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
}

void Others::show(Other& o) {
    if (!o.hiddenByUs) return;
    o.hiddenByUs = false;
    if (o.hiddenFrame) {
        o.placeAfterShow = *o.hiddenFrame;
        o.hiddenFrame.reset();
        o.showing = true;
    }
    if (!o.iconicByUs) xcb_map_window(display_.conn(), o.window);
    report(o, foreign::Visibility | foreign::Geometry);
}

void Others::hide(Other& o) {
    if (o.hiddenByUs) return;
    // Unmapped, a window leaves its window manager: its place is kept meanwhile.
    if (managed_) o.hiddenFrame = frameNow(o);
    if (o.parkedFrame && !o.parkedByUnmap) askDesktop(o, o.desktop);  // its own desktop first, to be shown there again
    o.parkedFrame.reset();
    o.parkedByUnmap = false;
    o.showing = false;
    o.hiddenByUs = true;
    o.placeAfterShow.reset();
    xcb_unmap_window(display_.conn(), o.window);
    report(o, foreign::Visibility);
}

void Others::minimize(Other& o) {
    if (managed_) {
        if (!o.hiddenByUs && !minimized(o)) sendToRoot(o.window, atoms_.wmChangeState, {kIconicState, 0, 0, 0, 0});
        return;
    }
    // Without a window manager there is no icon: the window is unmapped until restored.
    if (o.iconicByUs) return;
    o.iconicByUs = true;
    if (!o.hiddenByUs) xcb_unmap_window(display_.conn(), o.window);
    report(o, foreign::WindowState);
}

void Others::maximize(Other& o) {
    xcb_connection_t* c = display_.conn();
    xcb_ewmh_connection_t& e = display_.ewmh();
    if (managed_) {
        // (A parked window is not mapped back: the window manager would fetch its desktop.)
        if (minimized(o) && !o.hiddenByUs && !o.parkedFrame) xcb_map_window(c, o.window);
        xcb_ewmh_request_change_wm_state(&e, display_.screenNumber(), o.window, XCB_EWMH_WM_STATE_ADD,
                                         e._NET_WM_STATE_MAXIMIZED_VERT, e._NET_WM_STATE_MAXIMIZED_HORZ,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
        return;
    }
    if (o.iconicByUs) {
        o.iconicByUs = false;
        if (!o.hiddenByUs) xcb_map_window(c, o.window);
    }
    if (!o.maximizedByUs) {
        o.normalFrame = frameNow(o);
        moveTo(o, XRect{0, 0, display_.width(), display_.height()}, true);
        o.maximizedByUs = true;
    }
    report(o, foreign::WindowState);
}

void Others::restore(Other& o) {
    xcb_connection_t* c = display_.conn();
    xcb_ewmh_connection_t& e = display_.ewmh();
    if (managed_) {
        if (minimized(o)) {
            if (!o.hiddenByUs && !o.parkedFrame) xcb_map_window(c, o.window);
            xcb_ewmh_request_change_wm_state(&e, display_.screenNumber(), o.window, XCB_EWMH_WM_STATE_REMOVE,
                                             e._NET_WM_STATE_HIDDEN, 0, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
        } else if (maximized(o) || o.maxVert || o.maxHorz) {
            xcb_ewmh_request_change_wm_state(&e, display_.screenNumber(), o.window, XCB_EWMH_WM_STATE_REMOVE,
                                             e._NET_WM_STATE_MAXIMIZED_VERT, e._NET_WM_STATE_MAXIMIZED_HORZ,
                                             XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
        }
        return;
    }
    if (o.iconicByUs) {
        o.iconicByUs = false;
        if (!o.hiddenByUs) xcb_map_window(c, o.window);
    } else if (o.maximizedByUs) {
        o.maximizedByUs = false;
        moveTo(o, o.normalFrame, true);
    }
    report(o, foreign::WindowState);
}

void Others::restack(Other& o, HWND insertBehind) {
    xcb_window_t sibling = XCB_NONE;
    xcb_stack_mode_t mode = XCB_STACK_MODE_BELOW;
    if (insertBehind == HWND_TOP) {
        mode = XCB_STACK_MODE_ABOVE;
    } else if (insertBehind != HWND_BOTTOM) {
        sibling = (xcb_window_t)foreign::nativeOf(insertBehind);
        if (!sibling) sibling = ours_.nativeOf(insertBehind);
        if (!sibling) return;
    }
    if (managed_ && !o.hiddenByUs && supports(display_.ewmh()._NET_RESTACK_WINDOW)) {
        xcb_ewmh_request_restack_window(&display_.ewmh(), display_.screenNumber(), o.window, sibling, mode);
        return;
    }
    const uint32_t values[] = {sibling, (uint32_t)mode};
    if (sibling) xcb_configure_window(display_.conn(), o.window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    else xcb_configure_window(display_.conn(), o.window, XCB_CONFIG_WINDOW_STACK_MODE, values + 1);
}

void Others::activate(Other& o) {
    xcb_connection_t* c = display_.conn();
    xcb_ewmh_connection_t& e = display_.ewmh();
    // A hidden window takes no focus; nor does one parked in another work area (the window
    // manager would switch to the desktop it waits on): the program switches areas first.
    if (o.hiddenByUs || o.parkedFrame) return;
    if (o.iconicByUs) {
        o.iconicByUs = false;
        xcb_map_window(c, o.window);
        report(o, foreign::WindowState);
    }
    if (managed_ && supports(e._NET_ACTIVE_WINDOW)) {
        xcb_ewmh_request_change_active_window(&e, display_.screenNumber(), o.window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                              XCB_CURRENT_TIME, XCB_NONE);
        return;
    }
    // No window manager to ask: on top, and the keyboard's (the map above, if any, comes first).
    const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c, o.window, XCB_CONFIG_WINDOW_STACK_MODE, above);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, o.window, XCB_CURRENT_TIME);
}

void Others::close(Other& o) {
    xcb_ewmh_connection_t& e = display_.ewmh();
    if (managed_ && !o.hiddenByUs && supports(e._NET_CLOSE_WINDOW)) {
        xcb_ewmh_request_close_window(&e, display_.screenNumber(), o.window, XCB_CURRENT_TIME,
                                      XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
        return;
    }
    // The program's own way to be asked, when it has one; a window without it is left alone.
    if (!o.takesDelete) return;
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = o.window;
    m.type = e.WM_PROTOCOLS;
    m.data.data32[0] = display_.atoms().wmDeleteWindow;
    m.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(display_.conn(), 0, o.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
}

void Others::sendToRoot(xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5]) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = type;
    std::memcpy(m.data.data32, data, sizeof data);
    xcb_send_event(display_.conn(), 0, display_.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
}

}  // namespace pm::x11
