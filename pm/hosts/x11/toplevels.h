// toplevels.h: the program's top-level windows as X windows. The layer's records are the model;
// sync() pushes what changed to the server (kind, title, place, stacking, visibility, the
// desktop's hints), and the server's reports (configure, map, expose, reparent, close) come back
// into the layer as the platform's own moves, paints and closes. Each window draws into a pixmap
// of its own, which is copied to the window when drawn and when exposed.
#pragma once

#include <cairo.h>
#include <xcb/xcb.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hosts/x11/coords.h"
#include "hosts/x11/display.h"
#include "pm/panel.h"
#include "pm/pmtypes.h"

namespace pm::x11 {

// What a top-level window is to the window manager.
enum class Kind {
    Normal,   // an ordinary frame
    Dialog,   // a dialog or message box: transient for its owner's window
    Menu,     // a pull-down or pop-up menu: override-redirect
    Bar,      // the bar: a dock along its edge, reserving it
    Palette,  // the work-area selector: a small utility window
};

// The edge a bar reserves, as _NET_WM_STRUT_PARTIAL gives it (12 CARDINALs).
struct Strut {
    uint32_t left = 0, right = 0, top = 0, bottom = 0;
    uint32_t leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    uint32_t topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
};
inline bool operator==(const Strut& a, const Strut& b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom &&
           a.leftStartY == b.leftStartY && a.leftEndY == b.leftEndY && a.rightStartY == b.rightStartY &&
           a.rightEndY == b.rightEndY && a.topStartX == b.topStartX && a.topEndX == b.topEndX &&
           a.bottomStartX == b.bottomStartX && a.bottomEndX == b.bottomEndX;
}
// The strut of a bar at `place` (root coordinates) on a screen `screenHeight` high: the rows of
// its edge that it covers on the screen, along its width.
Strut strutOf(const XRect& place, bool atTop, int32_t screenHeight);

class TopLevels {
public:
    explicit TopLevels(Display& display);
    ~TopLevels();
    TopLevels(const TopLevels&) = delete;
    TopLevels& operator=(const TopLevels&) = delete;

    // The layer changed a window (any window: what matters is sorted out in sync()).
    void changed(HWND hwnd) { dirty_.insert(hwnd); }
    void restacked(HWND hwnd) {
        dirty_.insert(hwnd);
        restack_.insert(hwnd);
    }
    // Pushes every change since the last call to the server, and copies what was drawn.
    void sync();

    // The surface a presentation space on `topLevel` draws on, `cx` x `cy` pixels (its pixmap,
    // made or resized as needed); null when the window is none of ours on the desktop.
    cairo_surface_t* surfaceFor(HWND topLevel, LONG cx, LONG cy);
    // Something was drawn into `rect` of that window's pixmap (root-free window pixels).
    void drawn(HWND topLevel, const XRect& rect);

    // Events about the windows; false when the window is none of ours.
    bool configureNotify(const xcb_configure_notify_event_t& e);
    bool mapNotify(xcb_window_t window);
    bool unmapNotify(xcb_window_t window);
    bool reparentNotify(const xcb_reparent_notify_event_t& e);
    bool expose(const xcb_expose_event_t& e);
    bool clientMessage(const xcb_client_message_event_t& e);

    // The layer's window of an X window (0: none of ours) and back.
    HWND windowOf(xcb_window_t window) const;
    xcb_window_t nativeOf(HWND hwnd) const;
    // Viewable on the screen now (the server mapped it).
    bool viewable(HWND hwnd) const;
    // Nothing waits to be pushed or copied.
    bool settled() const;
    // What the program drew into a top-level window (its pixmap's surface), or null.
    cairo_surface_t* drawnSurface(HWND hwnd) const {
        auto it = windows_.find(hwnd);
        return it == windows_.end() || !it->second.everDrawn ? nullptr : it->second.surface;
    }

    // The screen's height changed (RandR): positions are flipped against the new one.
    void screenResized();
    // The window manager came or went: hints are given anew the next time.
    void windowManagerChanged();
    // A window manager that is still starting may drop a map request: what waits to be shown is
    // asked for again whenever the root's properties change (as they do when it has started).
    void askMapAgain();
    // The time of the last user event, for requests that carry one.
    void setUserTime(xcb_timestamp_t t) { userTime_ = t; }
    xcb_timestamp_t userTime() const { return userTime_; }
    // Asks for the keyboard focus on one of our windows (the program activated it): a request to
    // the window manager, or the focus set directly without one. Waits for the map when needed.
    void focus(HWND hwnd);

    // The connection failed: nothing more is sent, and the pixmaps are dropped unsent.
    void abandon();

private:
    struct TopLevel {
        HWND hwnd = 0;
        xcb_window_t window = XCB_NONE;
        Kind kind = Kind::Normal;
        bool overrideRedirect = false;
        bool propsGiven = false;       // the desktop's hints for `kind` were set
        // The place asked for last, and the request's sequence number: reports generated
        // before the server took that request are old news.
        XRect requested;
        uint32_t requestSeq = 0;
        bool placing = false;          // map asked for, and not yet shown by the window manager
        std::optional<XRect> server;   // the place the server last reported
        xcb_window_t parent = XCB_NONE;
        bool mapRequested = false;
        bool viewable = false;
        std::string title;
        bool titleGiven = false;
        xcb_window_t transientFor = XCB_NONE;
        panel::Panel panel;
        std::vector<xcb_atom_t> states;  // _NET_WM_STATE as we asked for it
        bool statesGiven = false;
        std::optional<Strut> strut;
        // The pixmap drawn into and its surface.
        xcb_pixmap_t pixmap = XCB_NONE;
        cairo_surface_t* surface = nullptr;
        int32_t pixmapWidth = 0, pixmapHeight = 0;
        bool everDrawn = false;
        std::optional<XRect> damage;  // drawn and not yet copied, window pixels
        bool focusWanted = false;     // the program activated it before it was viewable
    };

    TopLevel* find(HWND hwnd);
    TopLevel* findWindow(xcb_window_t window);
    void reconcile(HWND hwnd);
    TopLevel& create(HWND hwnd, Kind kind, const XRect& where);
    void destroy(TopLevel& t);
    void unmap(TopLevel& t);
    void giveKindHints(TopLevel& t);
    void giveStates(TopLevel& t, std::vector<xcb_atom_t> wanted);
    void giveStrut(TopLevel& t);
    void giveTitle(TopLevel& t, const std::string& title);
    void giveTransientFor(TopLevel& t, xcb_window_t owner);
    void place(TopLevel& t, const XRect& where);
    void restack(TopLevel& t);
    void present(TopLevel& t);
    void freeSurface(TopLevel& t);
    Kind kindOf(HWND hwnd, const std::string& className, ULONG style, HWND owner) const;
    xcb_window_t ownerWindow(HWND owner) const;
    // The window's place on the root from a configure report (synthetic ones are in root
    // coordinates already; a reparented window's are asked of the server).
    XRect rootPlace(const TopLevel& t, const xcb_configure_notify_event_t& e);
    void takeMove(TopLevel& t, const XRect& place);

    Display& display_;
    std::map<HWND, TopLevel> windows_;
    std::map<xcb_window_t, HWND> byWindow_;
    std::set<HWND> dirty_;
    std::set<HWND> restack_;
    xcb_timestamp_t userTime_ = XCB_CURRENT_TIME;
    bool abandoned_ = false;
    cairo_device_t* device_ = nullptr;
    xcb_gcontext_t gc_ = XCB_NONE;  // copies pixmaps to windows
    std::string hostName_;
};

}  // namespace pm::x11
