// systeminput.cpp: the hooks' input from the whole desktop: hot keys grabbed on the root and
// XInput2 raw button and motion events taken as the desktop's when the pointer is over it.
#include "hosts/x11/systeminput.h"

#include <xcb/xinput.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/x11/display.h"
#include "hosts/x11/keyboard.h"
#include "pm/pmwin.h"

namespace pm::x11 {

namespace {

// How a report names a hot key: "Ctrl+5".
std::string keyName(const input::HotKey& key) {
    std::string name;
    if (key.modifiers & KC_CTRL) name += "Ctrl+";
    if (key.modifiers & KC_ALT) name += "Alt+";
    if (key.modifiers & KC_SHIFT) name += "Shift+";
    if (key.ch == ' ') name += "Space";
    else if (key.ch == '\t') name += "Tab";
    else if (key.ch > ' ' && key.ch < 127) name += static_cast<char>(key.ch);
    else name += "character " + std::to_string(key.ch);
    return name;
}

uint16_t coreModifiers(USHORT kc) {
    uint16_t m = 0;
    if (kc & KC_CTRL) m |= XCB_MOD_MASK_CONTROL;
    if (kc & KC_ALT) m |= XCB_MOD_MASK_1;
    if (kc & KC_SHIFT) m |= XCB_MOD_MASK_SHIFT;
    return m;
}

}  // namespace

SystemInput::SystemInput(Display& display, Keyboard& keyboard) : display_(display), keyboard_(keyboard) {}

SystemInput::~SystemInput() {
    if (!display_.failed()) ungrabAll();
}

bool SystemInput::setUp(std::string& why) {
    xcb_connection_t* c = display_.conn();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (!ext || !ext->present) {
        why = "the display has no XInput extension";
        return false;
    }
    // 2.2: raw events reach a client that selected them on the root even while another client
    // (a window manager's menu) grabs the pointer.
    auto* v = xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
    const bool enough = v && (v->major_version > 2 || (v->major_version == 2 && v->minor_version >= 2));
    std::free(v);
    if (!enough) {
        why = "the display's XInput is older than 2.2";
        return false;
    }
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
                XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    xcb_generic_error_t* err = xcb_request_check(c, xcb_input_xi_select_events_checked(c, display_.root(), 1, &mask.head));
    if (err) {
        std::free(err);
        why = "the display refused XInput's raw events";
        return false;
    }
    opcode_ = ext->major_opcode;
    return true;
}

// ---- Hot keys ----------------------------------------------------------------------------------

uint16_t SystemInput::numLockMask() {
    xcb_connection_t* c = display_.conn();
    uint16_t found = 0;
    std::vector<uint8_t> numLock = keyboard_.keycodesOf(XKB_KEY_Num_Lock);
    if (auto* r = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr)) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(r);
        const int perModifier = r->keycodes_per_modifier;
        for (int row = 0; row < 8 && !found; ++row)
            for (int i = 0; i < perModifier && !found; ++i)
                for (uint8_t k : numLock)
                    if (codes[row * perModifier + i] == k) found = (uint16_t)(1u << row);
        std::free(r);
    }
    // Num Lock lies on Mod2 wherever the keymap does not say otherwise.
    return found ? found : (uint16_t)XCB_MOD_MASK_2;
}

void SystemInput::ungrabAll() {
    xcb_connection_t* c = display_.conn();
    for (const Grab& g : grabs_) xcb_ungrab_key(c, g.keycode, display_.root(), g.modifiers);
    grabs_.clear();
}

void SystemInput::setHotKeys(const std::vector<input::HotKey>& keys) {
    keys_ = keys;
    keymapChanged();
}

void SystemInput::keymapChanged() {
    if (display_.failed()) return;
    xcb_connection_t* c = display_.conn();
    // What the keys need now: Ctrl (and a key's own level) with each key that types one, as it
    // is and with Caps Lock, Num Lock and both.
    const uint16_t numLock = keys_.empty() ? 0 : numLockMask();
    const uint16_t variants[] = {0, XCB_MOD_MASK_LOCK, numLock, (uint16_t)(XCB_MOD_MASK_LOCK | numLock)};
    std::vector<std::pair<Grab, const input::HotKey*>> wanted;
    for (const input::HotKey& key : keys_) {
        for (const Keyboard::KeyChoice& choice : keyboard_.keysFor(key.ch)) {
            const uint16_t base = coreModifiers(key.modifiers) | choice.modifiers;
            for (uint16_t variant : variants) {
                const Grab g{choice.keycode, (uint16_t)(base | variant)};
                bool again = false;
                for (const auto& w : wanted) again = again || w.first == g;
                if (!again) wanted.emplace_back(g, &key);
            }
        }
    }
    auto isWanted = [&](const Grab& g) {
        for (const auto& w : wanted)
            if (w.first == g) return true;
        return false;
    };
    // Grabs that stay are kept as they are: no moment in which another client could take them.
    std::vector<Grab> kept;
    for (const Grab& g : grabs_) {
        if (isWanted(g)) kept.push_back(g);
        else xcb_ungrab_key(c, g.keycode, display_.root(), g.modifiers);
    }
    grabs_ = kept;
    struct Asked {
        Grab grab;
        const input::HotKey* key;
        xcb_void_cookie_t cookie;
    };
    std::vector<Asked> asked;
    for (const auto& [g, key] : wanted) {
        if (std::find(grabs_.begin(), grabs_.end(), g) != grabs_.end()) continue;
        asked.push_back(Asked{g, key,
                              xcb_grab_key_checked(c, 1, display_.root(), g.modifiers, g.keycode, XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC)});
    }
    // All the answers at once: one round trip for every grab.
    for (const Asked& a : asked) {
        xcb_generic_error_t* err = xcb_request_check(c, a.cookie);
        if (!err) {
            grabs_.push_back(a.grab);
            continue;
        }
        std::free(err);
        // Reported once for the key as the user types it (without the lock variants).
        const auto plain = std::make_pair(a.grab.keycode, (uint16_t)(a.grab.modifiers & ~(XCB_MOD_MASK_LOCK | numLock)));
        if (reported_.insert(plain).second)
            std::fprintf(stderr, "pelorus: the hot key %s is taken by another program on this display; it stays with it\n",
                         keyName(*a.key).c_str());
    }
}

// ---- Raw pointer events ------------------------------------------------------------------------

bool SystemInput::isDesktopWindow(xcb_window_t w) {
    auto known = desktopWindows_.find(w);
    if (known != desktopWindows_.end()) return known->second;
    xcb_connection_t* c = display_.conn();
    bool desktop = false;
    xcb_atom_t type = display_.ewmh()._NET_WM_WINDOW_TYPE;
    xcb_atom_t wanted = display_.ewmh()._NET_WM_WINDOW_TYPE_DESKTOP;
    if (auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, type, XCB_ATOM_ATOM, 0, 32), nullptr)) {
        if (r->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            const int n = xcb_get_property_value_length(r) / 4;
            for (int i = 0; i < n; ++i) desktop = desktop || atoms[i] == wanted;
        }
        std::free(r);
    }
    // Windows come and go; the cache only spares the round trip while the pointer stays about.
    if (desktopWindows_.size() > 64) desktopWindows_.clear();
    desktopWindows_[w] = desktop;
    return desktop;
}

void SystemInput::start() {
    xcb_connection_t* c = display_.conn();
    const std::vector<xcb_window_t> children = display_.rootChildren();
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    asked.reserve(children.size());
    for (xcb_window_t w : children) asked.push_back(xcb_get_window_attributes(c, w));
    for (size_t i = 0; i < children.size(); ++i)
        if (auto* a = xcb_get_window_attributes_reply(c, asked[i], nullptr)) {
            if (a->map_state != XCB_MAP_STATE_UNMAPPED) mappedOnRoot_.insert(children[i]);
            std::free(a);
        }
    tracking_ = true;
}

void SystemInput::rootEvent(const xcb_generic_event_t* event) {
    const xcb_window_t root = display_.root();
    switch (event->response_type & 0x7f) {
    case XCB_MAP_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (e->event == root && e->window != root) mappedOnRoot_.insert(e->window);
        return;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        // A client's withdrawal notice is sent, not done: the real unmap tells.
        if (e->event == root && !(event->response_type & 0x80)) mappedOnRoot_.erase(e->window);
        return;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (e->event == root) mappedOnRoot_.erase(e->window);
        return;
    }
    case XCB_REPARENT_NOTIFY: {
        // Taken into a frame: no longer the root's child (one put back on the root is mapped again).
        const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (e->event == root && e->parent != root) mappedOnRoot_.erase(e->window);
        return;
    }
    default:
        return;
    }
}

// The server answers where the pointer is now, after the press: a window mapped since (a window
// manager's root menu, opened by the very press) may lie over what the press was made on. Then
// the topmost of the windows that were mapped at the press and hold the pointer is the one.
xcb_window_t SystemInput::childAtPress(xcb_window_t now, int16_t rootX, int16_t rootY) {
    if (!tracking_ || now == XCB_NONE || mappedOnRoot_.count(now)) return now;
    xcb_connection_t* c = display_.conn();
    const std::vector<xcb_window_t> children = display_.rootChildren();
    std::vector<xcb_window_t> candidates;  // topmost first
    for (auto w = children.rbegin(); w != children.rend(); ++w)
        if (mappedOnRoot_.count(*w)) candidates.push_back(*w);
    std::vector<xcb_get_geometry_cookie_t> asked;
    asked.reserve(candidates.size());
    for (xcb_window_t w : candidates) asked.push_back(xcb_get_geometry(c, w));
    xcb_window_t found = XCB_NONE;
    for (size_t i = 0; i < candidates.size(); ++i) {
        auto* g = xcb_get_geometry_reply(c, asked[i], nullptr);  // every reply is taken, found or not
        if (!g) continue;
        const int w = g->width + 2 * g->border_width, h = g->height + 2 * g->border_width;
        if (found == XCB_NONE && rootX >= g->x && rootX < g->x + w && rootY >= g->y && rootY < g->y + h)
            found = candidates[i];
        std::free(g);
    }
    return found;
}

bool SystemInput::overDesktop(xcb_window_t child) {
    if (child == XCB_NONE) return true;
    if (isDesktopWindow(child)) return true;
    // A window manager that frames its desktop window: the client under the pointer inside it.
    xcb_connection_t* c = display_.conn();
    xcb_window_t inner = XCB_NONE;
    if (auto* p = xcb_query_pointer_reply(c, xcb_query_pointer(c, child), nullptr)) {
        inner = p->child;
        std::free(p);
    }
    return inner != XCB_NONE && isDesktopWindow(inner);
}

bool SystemInput::handle(const xcb_generic_event_t* event, bool ownGrab, std::vector<DesktopPointer>& out) {
    const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC || !opcode_ || ge->extension != *opcode_) return false;
    if (ge->event_type == XCB_INPUT_RAW_MOTION) {
        motionPending_ = true;
        motionTime_ = reinterpret_cast<const xcb_input_raw_motion_event_t*>(event)->time;
        return true;
    }
    if (ge->event_type != XCB_INPUT_RAW_BUTTON_PRESS && ge->event_type != XCB_INPUT_RAW_BUTTON_RELEASE) return true;
    const auto* b = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
    if (b->detail < 1 || b->detail > 7) return true;
    const uint8_t bit = (uint8_t)(1u << (b->detail - 1));
    const bool press = ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS;
    // A release is the desktop's when its press was, wherever the pointer has gone since;
    // once the program holds the pointer (a menu the press opened) its grab brings the release.
    if (!press && !(pressed_ & bit)) return true;
    if (ownGrab) {
        pressed_ &= (uint8_t)~bit;
        return true;
    }
    xcb_connection_t* c = display_.conn();
    auto* p = xcb_query_pointer_reply(c, xcb_query_pointer(c, display_.root()), nullptr);
    if (!p) return true;
    if (press && !overDesktop(childAtPress(p->child, p->root_x, p->root_y))) {
        std::free(p);
        return true;
    }
    if (press) pressed_ |= bit;
    else pressed_ &= (uint8_t)~bit;
    DesktopPointer d;
    d.kind = press ? DesktopPointer::Kind::Press : DesktopPointer::Kind::Release;
    d.button = (uint8_t)b->detail;
    d.rootX = p->root_x;
    d.rootY = p->root_y;
    // The query comes after the press: its button state is not the modifiers' concern.
    d.state = p->mask & 0xff;
    d.time = b->time;
    std::free(p);
    out.push_back(d);
    return true;
}

std::optional<DesktopPointer> SystemInput::takeMotion() {
    if (!motionPending_) return std::nullopt;
    motionPending_ = false;
    xcb_connection_t* c = display_.conn();
    auto* p = xcb_query_pointer_reply(c, xcb_query_pointer(c, display_.root()), nullptr);
    if (!p) return std::nullopt;
    DesktopPointer d;
    d.kind = DesktopPointer::Kind::Motion;
    d.rootX = p->root_x;
    d.rootY = p->root_y;
    d.state = p->mask & 0xff;
    d.time = motionTime_;
    std::free(p);
    return d;
}

}  // namespace pm::x11
