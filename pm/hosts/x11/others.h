// others.h: other programs' top-level windows on the display, followed from the server's events
// into the layer (pm/foreign.h), and what the program asks of them carried out as requests to the
// window manager, or to the windows themselves when none runs.
//
// Which windows: those on the window manager's _NET_CLIENT_LIST when it keeps one, else the
// mapped, not override-redirect children of the root. Never the program's own (TopLevels), and
// never docks: like the bar, a dock keeps its edge on every work area. A window the program hid
// (unmapped) or, without a window manager, minimized stays adopted though it leaves both lists.
//
// Places are the frame's (the client's place widened by _NET_FRAME_EXTENTS), in the layer's
// bottom-left coordinates; moves ask for the client's place with static gravity, so that the
// frame lands where the program put it. Window managers keep part of every window on the screen,
// so under one a window moved wholly off it (to another work area) is parked: on another of the
// window manager's desktops, or unmapped when it has only one, while the layer has it where the
// program put it; moved back, it lands exactly where it was.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hosts/x11/coords.h"
#include "hosts/x11/display.h"
#include "pm/host.h"
#include "pm/pmtypes.h"

namespace pm::x11 {

class TopLevels;

// A window's frame around its client: _NET_FRAME_EXTENTS (left, right, top, bottom).
struct Extents {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};
// The frame's place from the client's place on the root, and back.
XRect frameOf(const XRect& client, const Extents& e);
XRect clientOf(const XRect& frame, const Extents& e);
// A title from WM_NAME as X types it: Latin-1 (STRING) becomes UTF-8; anything else is taken as
// UTF-8, repaired where it is not.
std::string titleFromWmName(const std::string& bytes, bool latin1);
// Whether WM_CLIENT_MACHINE names this host (case does not count in host names).
bool sameMachine(const std::string& clientMachine, const std::string& hostName);

class Others {
public:
    Others(Display& display, TopLevels& ours);
    ~Others();
    Others(const Others&) = delete;
    Others& operator=(const Others&) = delete;

    // Starts following the display: the root's children are watched and what is there adopted.
    void start();
    // An event from the server. True when it concerns other programs' windows only (the host
    // need not look at it further): events about them, and the root's reports of its children.
    bool take(const xcb_generic_event_t* event);
    // After a run of events: what they made stale is read from the server (in one round of
    // requests) and reported to the layer.
    void settle();
    // The layer's requests (Host::foreignRequests): sent as one batch, flushed once.
    void requests(const std::vector<ForeignRequest>& batch);

private:
    struct Other {
        xcb_window_t window = XCB_NONE;
        HWND hwnd = 0;
        xcb_window_t parent = XCB_NONE;
        std::string title;
        PID pid = 0;
        bool skipTaskbar = false;
        XRect client;                  // on the root
        Extents extents;
        bool mapped = false;
        bool takesDelete = false;      // WM_DELETE_WINDOW in WM_PROTOCOLS
        bool netHidden = false, maxVert = false, maxHorz = false, iconic = false;
        // What the program did to it.
        bool hiddenByUs = false;       // unmapped by a hide: not closed
        bool iconicByUs = false;       // no window manager: unmapped by a minimize
        bool maximizedByUs = false;    // no window manager: sized to the screen
        XRect normalFrame;             // no window manager: the place a restore goes back to
        std::optional<XRect> hiddenFrame;  // managed and hidden: the frame's place meanwhile
        std::optional<XRect> placeAfterShow;  // shown again: the frame's place to ask for once managed
        bool showing = false;          // mapped again, not yet on the window manager's list
        // Moved wholly off the screen under a window manager (another work area): parked on
        // another of its desktops, or unmapped when it has only one, at this place meanwhile.
        std::optional<XRect> parkedFrame;
        bool parkedByUnmap = false;
        uint32_t desktop = 0;          // _NET_WM_DESKTOP as it was before parking
        bool desktopKnown = false;
        // The desktop asked for last, until the window manager reports it: what it reports
        // meanwhile is the news of an earlier request.
        uint32_t desktopAsked = 0;
        bool desktopPending = false;
        // Stale parts, read again in settle().
        unsigned stale = 0;
        // As last reported to the layer.
        PlatformRect reported;
    };
    enum Stale : unsigned {
        TitleStale = 0x01,
        StateStale = 0x02,
        ExtentsStale = 0x04,
        ProcessStale = 0x08,
        PlaceStale = 0x10,
        ProtocolsStale = 0x20,
        DesktopStale = 0x40,
    };

    Other* find(xcb_window_t window);
    void rescan();
    void readClientList();
    void adoptAll(const std::vector<xcb_window_t>& candidates, bool mustBeViewable);
    void forget(xcb_window_t window);
    void refresh(const std::vector<Other*>& stale);
    void report(Other& o, unsigned fields);
    XRect frameNow(const Other& o) const;
    bool minimized(const Other& o) const;
    bool maximized(const Other& o) const;
    bool supports(xcb_atom_t atom) const { return supported_.count(atom) != 0; }
    void readSupported();
    bool managedNow() const;

    void readDesktops();
    void park(Other& o, const XRect& frame);
    bool unpark(Other& o, const XRect& frame);
    void askDesktop(Other& o, uint32_t desktop);
    void position(Other& o, const SWP& swp);
    void moveTo(Other& o, const XRect& frame, bool resize);
    void show(Other& o);
    void hide(Other& o);
    void minimize(Other& o);
    void maximize(Other& o);
    void restore(Other& o);
    void restack(Other& o, HWND insertBehind);
    void activate(Other& o);
    void close(Other& o);
    void sendToRoot(xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5]);

    Display& display_;
    TopLevels& ours_;
    std::map<xcb_window_t, Other> windows_;
    std::set<xcb_atom_t> supported_;
    bool managed_ = false;
    bool started_ = false;
    bool listStale_ = false;
    bool modeStale_ = false;
    bool desktopsStale_ = false;
    uint32_t desktops_ = 1, currentDesktop_ = 0;  // the window manager's desktops
    bool focusStale_ = false;  // the keyboard focus moved: which window has it is asked in settle()
    void followFocus();
    std::vector<xcb_window_t> doubtful_;  // no window manager: unmapped or taken off the root since the last settle
    std::vector<xcb_window_t> mappedOnRoot_;  // no window manager: root children mapped since the last settle
    std::string hostName_;
    uint32_t ownPid_ = 0;
    int32_t screenHeight_ = 0;  // the height places were last flipped against
    struct {
        xcb_atom_t wmState = XCB_NONE, wmChangeState = XCB_NONE;
    } atoms_;
};

}  // namespace pm::x11
