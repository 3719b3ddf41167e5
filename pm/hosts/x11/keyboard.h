// keyboard.h: X key events as the platform's keys: the keymap from the server through
// xkbcommon-x11 (followed when it changes), virtual keys, scan codes and characters.
#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <string>
#include <vector>

#include "pm/input.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace pm::x11 {

// The platform's virtual key for a keysym (VK_*), or 0 for a key that has none (letters, digits).
USHORT virtualKeyOf(xkb_keysym_t sym);
// The platform's scan code of an X key code (the PC keyboard's: X key codes are the evdev codes
// plus 8, and evdev numbers the main block as the PC does), or 0 for a key without one.
UCHAR scanCodeOf(uint8_t keycode);
// The character a keysym gives in WM_CHAR (a Unicode code point up to U+FFFF), or 0. The keys
// with a virtual key give theirs as the platform does: Enter '\r', Tab, Escape, Backspace and
// Space; Delete and Backtab give none.
USHORT characterOf(xkb_keysym_t sym);
// KC_SHIFT, KC_CTRL and KC_ALT of a core event's modifier state.
USHORT modifiersOf(uint16_t state);
// The layer's WM_CHARs of one key event. The layer's texts are UTF-8 and a WM_CHAR carries one
// byte of them (as the test port types): a character beyond ASCII is its UTF-8 bytes, the lead
// byte on the key itself (with its scan code, down and up), each following byte a down and up of
// its own with neither scan code nor virtual key.
std::vector<input::KeyEvent> layerKeys(const input::KeyEvent& key);

class Keyboard {
public:
    Keyboard() = default;
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Reads the keymap of the core keyboard and asks the server to tell of its changes. False
    // (and why in `error`) when the server has no usable XKB.
    bool setUp(xcb_connection_t* conn, std::string& error);
    // XKB's first event code: its events (keymap changes) go to handleEvent.
    uint8_t eventBase() const { return eventBase_; }
    void handleEvent(const xcb_generic_event_t* event);

    // A key press or release as the layer takes it (its character a Unicode code point: see
    // layerKeys). The modifiers and the group come from the
    // event itself, so the host needs no report of every modifier change on the desktop.
    input::KeyEvent translate(uint8_t keycode, uint16_t state, bool down);

    // The keys that type `ch` in the first group, each with the core modifiers that choose its
    // level: a letter as its unshifted key (the hot keys match either case), any other
    // character at the level that gives it (XCB_MOD_MASK_SHIFT for the second).
    struct KeyChoice {
        uint8_t keycode;
        uint16_t modifiers;
    };
    std::vector<KeyChoice> keysFor(USHORT ch) const;
    // The key codes whose first level is `sym` (Num_Lock ...).
    std::vector<uint8_t> keycodesOf(xkb_keysym_t sym) const;

private:
    bool loadKeymap();

    xcb_connection_t* conn_ = nullptr;
    int32_t device_ = -1;
    uint8_t eventBase_ = 0;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

}  // namespace pm::x11
