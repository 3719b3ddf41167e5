// keyboard.cpp: key codes, keysyms and modifier states turned into the platform's key events.
#include "hosts/x11/keyboard.h"

// xkb.h names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

#include <algorithm>
#include <cstdlib>

#include "pm/pmwin.h"

namespace pm::x11 {

// Turns X key codes and modifier states into the layer's key events, and searches the keymap the
// other way for the keys that give a character or keysym. Keyboard::setUp comes first: it starts
// XKB, loads the keymap and selects its change events, which handleEvent answers by loading the
// keymap again. translate finds the keysym through the xkb state and fills the event with the free
// functions' results; layerKeys then splits a character into UTF-8 bytes. A reload replaces
// keymap_ and state_, so key codes looked up earlier may no longer fit.
USHORT virtualKeyOf(xkb_keysym_t sym) {
    // Both ranges are taken as consecutive: F3 becomes VK_F1 + 2.
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F24) return (USHORT)(VK_F1 + (sym - XKB_KEY_F1));
    switch (sym) {
    case XKB_KEY_BackSpace: return VK_BACKSPACE;
    case XKB_KEY_Tab: return VK_TAB;
    case XKB_KEY_ISO_Left_Tab: return VK_BACKTAB;
    case XKB_KEY_Return: return VK_NEWLINE;
    case XKB_KEY_KP_Enter: return VK_ENTER;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R: return VK_SHIFT;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R: return VK_CTRL;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Meta_L: return VK_ALT;
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_R:
    case XKB_KEY_ISO_Level3_Shift:
    case XKB_KEY_Mode_switch: return VK_ALTGRAF;
    case XKB_KEY_Pause: return VK_PAUSE;
    case XKB_KEY_Break: return VK_BREAK;
    case XKB_KEY_Caps_Lock: return VK_CAPSLOCK;
    case XKB_KEY_Escape: return VK_ESC;
    case XKB_KEY_space: return VK_SPACE;
    // The keypad's navigation keysyms share the virtual keys of the separate keys. With Num Lock
    // on, the keypad gives digit keysyms instead, which end in the default and return 0.
    case XKB_KEY_Page_Up:
    case XKB_KEY_KP_Page_Up: return VK_PAGEUP;
    case XKB_KEY_Page_Down:
    case XKB_KEY_KP_Page_Down: return VK_PAGEDOWN;
    case XKB_KEY_End:
    case XKB_KEY_KP_End: return VK_END;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home: return VK_HOME;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left: return VK_LEFT;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up: return VK_UP;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right: return VK_RIGHT;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down: return VK_DOWN;
    case XKB_KEY_Print: return VK_PRINTSCRN;
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert: return VK_INSERT;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete: return VK_DELETE;
    case XKB_KEY_Scroll_Lock: return VK_SCRLLOCK;
    case XKB_KEY_Num_Lock: return VK_NUMLOCK;
    case XKB_KEY_Sys_Req: return VK_SYSRQ;
    default: return 0;
    }
}

UCHAR scanCodeOf(uint8_t keycode) {
    if (keycode < 8) return 0;
    // Key code 96 becomes 88 and is returned as it is; 104 becomes 96, which the table below turns
    // into 0x5a.
    const int evdev = keycode - 8;
    // Escape (1) to F12 (88): the PC's own numbers.
    if (evdev >= 1 && evdev <= 88) return (UCHAR)evdev;
    switch (evdev) {
    case 96: return 0x5a;   // keypad Enter
    case 97: return 0x5b;   // right Ctrl
    case 98: return 0x5c;   // keypad /
    case 99: return 0x5d;   // Print Screen
    case 100: return 0x5e;  // right Alt
    case 119: return 0x5f;  // Pause
    case 102: return 0x60;  // Home
    case 103: return 0x61;  // Up
    case 104: return 0x62;  // Page Up
    case 105: return 0x63;  // Left
    case 106: return 0x64;  // Right
    case 107: return 0x65;  // End
    case 108: return 0x66;  // Down
    case 109: return 0x67;  // Page Down
    case 110: return 0x68;  // Insert
    case 111: return 0x69;  // Delete
    case 125: return 0x7e;  // left Windows key
    case 126: return 0x7f;  // right Windows key
    case 127: return 0x7c;  // menu key
    default: return 0;
    }
}

USHORT characterOf(xkb_keysym_t sym) {
    switch (sym) {
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
    case XKB_KEY_ISO_Left_Tab: return 0;
    default: break;
    }
    uint32_t ch = xkb_keysym_to_utf32(sym);
    // A code point above U+FFFF does not fit a USHORT: U+1F600 would be cut to U+F600, a different
    // character, so it gives none.
    if (ch == 0 || ch > 0xFFFF || ch == 0x7f) return 0;
    return (USHORT)ch;
}

// Mod1 is taken as Alt without asking the keymap. Other bits, such as Caps Lock and the group, are
// dropped.
USHORT modifiersOf(uint16_t state) {
    USHORT m = 0;
    if (state & XCB_MOD_MASK_SHIFT) m |= KC_SHIFT;
    if (state & XCB_MOD_MASK_CONTROL) m |= KC_CTRL;
    if (state & XCB_MOD_MASK_1) m |= KC_ALT;
    return m;
}

std::vector<input::KeyEvent> layerKeys(const input::KeyEvent& key) {
    // This also passes on a key without a character (ch is 0) unchanged.
    if (key.ch < 0x80) return {key};
    unsigned char bytes[3];
    size_t n;
    // U+00E9 takes two bytes: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    if (key.ch < 0x800) {
        bytes[0] = (unsigned char)(0xC0 | (key.ch >> 6));
        bytes[1] = (unsigned char)(0x80 | (key.ch & 0x3F));
        n = 2;
    } else {
        // U+20AC takes three: 0xE2, 0x82, 0xAC. A 16-bit ch never needs a fourth.
        bytes[0] = (unsigned char)(0xE0 | (key.ch >> 12));
        bytes[1] = (unsigned char)(0x80 | ((key.ch >> 6) & 0x3F));
        bytes[2] = (unsigned char)(0x80 | (key.ch & 0x3F));
        n = 3;
    }
    std::vector<input::KeyEvent> out;
    input::KeyEvent lead = key;
    lead.ch = bytes[0];
    out.push_back(lead);
    // The following bytes were pressed and released together with the key's press, so its release
    // carries the lead byte alone.
    if (!key.down) return out;
    for (size_t i = 1; i < n; ++i) {
        input::KeyEvent more = key;
        more.scan = 0;
        more.vk = 0;
        more.ch = bytes[i];
        // KC_SCANCODE and KC_VIRTUALKEY are masked out because scan and vk are now 0; the held
        // modifiers stay.
        more.flags = (USHORT)((key.flags & (KC_SHIFT | KC_CTRL | KC_ALT)) | KC_CHAR);
        out.push_back(more);
        more.down = false;
        out.push_back(more);
    }
    return out;
}

// Each pointer is null until setUp has reached it, so a setUp that stopped halfway is released
// correctly too. The connection is not closed here.
Keyboard::~Keyboard() {
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
}

bool Keyboard::setUp(xcb_connection_t* conn, std::string& error) {
    conn_ = conn;
    uint16_t major = 0, minor = 0;
    if (!xkb_x11_setup_xkb_extension(conn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &eventBase_, nullptr)) {
        error = "the display has no XKB extension";
        return false;
    }
    device_ = xkb_x11_get_core_keyboard_device_id(conn);
    if (device_ < 0) {
        error = "the display has no core keyboard";
        return false;
    }
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // loadKeymap uses conn_, device_ and context_, so all three are set before this call.
    if (!context_ || !loadKeymap()) {
        error = "the display's keymap cannot be read";
        return false;
    }
    // A held key repeats as presses alone, so a repeat is told from a new press.
    std::free(xcb_xkb_per_client_flags_reply(
        conn, xcb_xkb_per_client_flags(conn, (xcb_xkb_device_spec_t)device_, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                       XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));
    // Only changes of the keymap itself: the modifiers come with every key event.
    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
                              XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
                              XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    // The first mapParts names the bits to change, the second their new values. The new-keyboard
    // selection travels in details instead.
    xcb_xkb_select_events_aux(conn, (xcb_xkb_device_spec_t)device_, events, 0, 0, mapParts, mapParts, &details);
    return true;
}

// Builds the new keymap and state completely before releasing the old ones, so a failure leaves
// the old pair in use. The two are replaced together because a state belongs to the keymap it was
// made from.
bool Keyboard::loadKeymap() {
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, conn_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    xkb_state* state = xkb_x11_state_new_from_device(keymap, conn_, device_);
    if (!state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    return true;
}

void Keyboard::handleEvent(const xcb_generic_event_t* event) {
    // Every XKB event shares its first bytes: the code, XKB's own type, ..., the device.
    struct Any {
        uint8_t response_type;
        uint8_t xkbType;
        uint16_t sequence;
        xcb_timestamp_t time;
        uint8_t deviceID;
    };
    const auto* any = reinterpret_cast<const Any*>(event);
    // Before setUp device_ is -1, which no 8-bit device number equals, so every event is ignored.
    if (any->deviceID != device_) return;
    if (any->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t*>(event);
        // A new keyboard with the same key codes needs no reload here; changed symbols are
        // reported by the map event below.
        if (e->changed & XCB_XKB_NKN_DETAIL_KEYCODES) loadKeymap();
    } else if (any->xkbType == XCB_XKB_MAP_NOTIFY) {
        loadKeymap();
    }
}

namespace {

// Folds ASCII letters only; any other character is compared exactly as given.
USHORT folded(USHORT c) { return c >= 'A' && c <= 'Z' ? (USHORT)(c - 'A' + 'a') : c; }

}  // namespace

std::vector<Keyboard::KeyChoice> Keyboard::keysFor(USHORT ch) const {
    std::vector<KeyChoice> out;
    if (!keymap_ || ch == 0) return out;
    // Core key codes are one byte, so stopping at 255 keeps the casts to uint8_t exact.
    for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap_); k <= xkb_keymap_max_keycode(keymap_) && k <= 255; ++k) {
        // Only the first two levels are searched, since the result can express no modifier but
        // Shift.
        const xkb_level_index_t levels = std::min<xkb_level_index_t>(xkb_keymap_num_levels_for_key(keymap_, k, 0), 2);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            // Levels with no keysym or with several are skipped; with none, syms[0] could not be
            // read.
            if (xkb_keymap_key_get_syms_by_level(keymap_, k, 0, level, &syms) != 1) continue;
            const USHORT given = characterOf(syms[0]);
            if (given == 0) continue;
            const bool letter = (folded(ch) >= 'a' && folded(ch) <= 'z');
            // Asking for 'A' or 'a' finds the key with 'a' on level 0, without Shift. Asking for
            // '!' on a US layout finds the 1 key on level 1, with Shift.
            if (letter ? (level == 0 && folded(given) == folded(ch)) : given == ch) {
                out.push_back(KeyChoice{(uint8_t)k, (uint16_t)(level == 1 ? XCB_MOD_MASK_SHIFT : 0)});
                // One entry per key: if both levels give the character, as the space bar's do, the
                // unshifted one is kept.
                break;
            }
        }
    }
    return out;
}

std::vector<uint8_t> Keyboard::keycodesOf(xkb_keysym_t sym) const {
    std::vector<uint8_t> out;
    if (!keymap_) return out;
    for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap_); k <= xkb_keymap_max_keycode(keymap_) && k <= 255; ++k) {
        const xkb_keysym_t* syms = nullptr;
        // Compares the keysym itself, so keys that give no character, such as Num_Lock, can be
        // found. Further keysyms on the level are not looked at.
        if (xkb_keymap_key_get_syms_by_level(keymap_, k, 0, 0, &syms) >= 1 && syms[0] == sym) out.push_back((uint8_t)k);
    }
    return out;
}

input::KeyEvent Keyboard::translate(uint8_t keycode, uint16_t state, bool down) {
    input::KeyEvent e;
    e.down = down;
    xkb_keysym_t sym = XKB_KEY_NoSymbol;
    // Each call overwrites the state's modifiers and group, so nothing carries over from earlier
    // events. A state of 0x2001 sets Shift (bit 0) and group (0x2001 >> 13) & 3 = 1.
    if (state_) {
        // Core events carry the modifiers in the low byte and the group in bits 13 and 14.
        xkb_state_update_mask(state_, state & 0xff, 0, 0, 0, 0, (state >> 13) & 3);
        sym = xkb_state_key_get_one_sym(state_, keycode);
    }
    // The scan code needs only the key code, so it is there even when no keysym was found.
    e.scan = scanCodeOf(keycode);
    e.vk = virtualKeyOf(sym);
    e.ch = characterOf(sym);
    e.flags = modifiersOf(state);
    // The flags say which fields hold something. On a US layout key code 38 gives 'a' and scan
    // code 30 but no virtual key, so KC_CHAR and KC_SCANCODE are set.
    if (e.ch) e.flags |= KC_CHAR;
    if (e.vk) e.flags |= KC_VIRTUALKEY;
    if (e.scan) e.flags |= KC_SCANCODE;
    return e;
}

}  // namespace pm::x11
