// systeminput.h: input from anywhere on the desktop, for the hooks: the hot keys as passive key
// grabs on the root, and XInput2 raw buttons and motion, which reach any number of clients
// beside the window manager's own root menu and during other clients' grabs. The host feeds
// what comes of them into the layer's input entry as it feeds its own windows' events.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pm/input.h"

namespace pm::x11 {

class Display;
class Keyboard;

// A pointer event on the desktop in the server's terms, for the host to give to the layer.
struct DesktopPointer {
    enum class Kind { Press, Release, Motion };
    Kind kind = Kind::Motion;
    uint8_t button = 0;  // X's button number (Press and Release)
    int16_t rootX = 0, rootY = 0;
    uint16_t state = 0;  // core modifier state
    uint32_t time = 0;   // server time (0: unknown)
};

class SystemInput {
public:
    SystemInput(Display& display, Keyboard& keyboard);
    ~SystemInput();
    SystemInput(const SystemInput&) = delete;
    SystemInput& operator=(const SystemInput&) = delete;

    // Selects the raw button and motion events of every master device on the root. False when
    // the server has no XInput 2.2 (raw events during grabs): then the hot keys still work, the
    // gestures on the desktop and the edge push do not, and the host says so once.
    bool setUp(std::string& why);

    // Grabs Ctrl (and the other modifiers of each key) with every key that types one of the
    // keys' characters, as it is and with Caps Lock, Num Lock and both; grabs no longer needed
    // are released, the others kept. A key another client holds already is reported on
    // standard error once and left to it.
    void setHotKeys(const std::vector<input::HotKey>& keys);
    // The keymap changed: the same characters may lie on other keys now.
    void keymapChanged();

    // An XInput event (a GenericEvent of the extension): true when it was one. A raw press over
    // the desktop (the root, or a window manager's desktop window) and its release become
    // `out`; raw motion is only noted, for takeMotion. While the program holds the pointer
    // (`ownGrab`), its own grab brings every event and raw buttons are ignored.
    bool handle(const xcb_generic_event_t* event, bool ownGrab, std::vector<DesktopPointer>& out);
    // After a batch of events: where the pointer went, once for a run of raw motion.
    std::optional<DesktopPointer> takeMotion();

    // Which of the root's children are mapped, as the events taken in so far tell: read once the
    // root reports its children's mapping (`start`), then kept from every event (`rootEvent`).
    // A raw press is handled in turn among the other events, so this is the desktop as it was
    // at the press, while asking the server tells how it is now.
    void start();
    void rootEvent(const xcb_generic_event_t* event);

    // The window under the pointer at the root is the desktop: none (the root itself), or a
    // window of type _NET_WM_WINDOW_TYPE_DESKTOP (or one whose child under the pointer is).
    bool overDesktop(xcb_window_t child);

private:
    struct Grab {
        uint8_t keycode;
        uint16_t modifiers;
        bool operator==(const Grab&) const = default;
    };
    void ungrabAll();
    bool isDesktopWindow(xcb_window_t w);
    xcb_window_t childAtPress(xcb_window_t now, int16_t rootX, int16_t rootY);
    uint16_t numLockMask();

    Display& display_;
    Keyboard& keyboard_;
    std::optional<uint8_t> opcode_;  // XInput's major opcode, once the raw events are selected
    std::vector<input::HotKey> keys_;
    std::vector<Grab> grabs_;
    std::set<std::pair<uint8_t, uint16_t>> reported_;  // keys reported as taken by another
    std::set<xcb_window_t> mappedOnRoot_;
    bool tracking_ = false;
    uint8_t pressed_ = 0;    // X buttons 1 to 7 whose press was given as a desktop press
    bool motionPending_ = false;
    uint32_t motionTime_ = 0;
    std::map<xcb_window_t, bool> desktopWindows_;  // window -> is a desktop window (a cache)
};

}  // namespace pm::x11
