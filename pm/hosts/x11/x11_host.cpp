// x11_host.cpp: the X11 host's loop, input, focus, grabs, screen changes and drawing contexts.
#include "hosts/x11/x11_host.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "hosts/x11/background.h"
#include "hosts/x11/coords.h"
#include "hosts/x11/display.h"
#include "hosts/x11/keyboard.h"
#include "hosts/x11/systeminput.h"
#include "hosts/x11/selection.h"
#include "hosts/x11/others.h"
#include "hosts/x11/toplevels.h"
#include "pm/input.h"
#include "pm/inspect.h"
#include "pm/panel.h"
#include "pm/pmwin.h"
#include "pm/world.h"
#include "pmdraw/context.h"
#include "pmdraw/fonts.h"

namespace pm::x11 {

namespace {

// A menu's grab that another client holds for a moment (a window manager's own) is tried again
// this often, this many times.
constexpr int kGrabRetryMs = 20;
constexpr int kGrabTries = 25;
// After the connection is lost the program is asked to end; a program that keeps waiting for
// input after that many requests ends anyway.
constexpr int kLostWaitLimit = 100;

// The drawing context of a presentation space: the cairo context of pmdraw on the window's
// pixmap; what it may have drawn is copied to the window when the program next waits.
class PixmapContext : public DrawContext {
public:
    PixmapContext(std::unique_ptr<DrawContext> inner, TopLevels& windows, const PaintTarget& target)
        : inner_(std::move(inner)), windows_(windows), top_(target.topLevel) {
        const RECTL& c = target.clip;
        if (c.xRight > c.xLeft && c.yTop > c.yBottom) {
            RECTL onTop{c.xLeft + target.origin.x, c.yBottom + target.origin.y, c.xRight + target.origin.x,
                        c.yTop + target.origin.y};
            reach_ = Flip(target.topCy).rectToX(onTop);
        }
    }
    ~PixmapContext() override {
        inner_.reset();  // flushes the surface first
        if (reach_.width > 0 && reach_.height > 0) windows_.drawn(top_, reach_);
    }
    void trace(const char* call, const std::string& args) override { inner_->trace(call, args); }
    void fillRect(const RECTL& rect, ULONG rgb) override { inner_->fillRect(rect, rgb); }
    void line(POINTL from, POINTL to, ULONG rgb) override { inner_->line(from, to, rgb); }
    void text(POINTL at, const std::string& font, std::string_view text, ULONG rgb) override {
        inner_->text(at, font, text, rgb);
    }
    void element(LookElement kind, const RECTL& rect, const LookState& state, const LookColors& colors) override {
        inner_->element(kind, rect, state, colors);
    }
    void setClip(const RECTL* rect) override { inner_->setClip(rect); }

private:
    std::unique_ptr<DrawContext> inner_;
    TopLevels& windows_;
    HWND top_;
    XRect reach_;
};

// X numbers the buttons left, middle, right; the platform's button 2 is the right one.
int platformButton(uint8_t detail) {
    switch (detail) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 2;
    default: return 0;  // the wheel and extra buttons
    }
}

}  // namespace

X11Host::X11Host() = default;

std::unique_ptr<X11Host> X11Host::open(const Options& options, std::string& error) {
    std::unique_ptr<X11Host> h(new X11Host());
    h->display_ = Display::open(options.display, error);
    if (!h->display_) return nullptr;
    h->keyboard_ = std::make_unique<Keyboard>();
    if (!h->keyboard_->setUp(h->display_->conn(), error)) return nullptr;
    if (options.fontFiles.empty()) {
        h->fonts_ = draw::FontLibrary::system();
    } else {
        std::string why;
        h->fonts_ = draw::FontLibrary::pinned(options.fontFiles, &why);
        if (!h->fonts_) {
            error = "the fonts cannot be loaded: " + why;
            return nullptr;
        }
    }
    if (!h->fonts_) {
        error = "the machine's fonts cannot be loaded";
        return nullptr;
    }
    h->windows_ = std::make_unique<TopLevels>(*h->display_);
    h->background_ = std::make_unique<RootBackground>(*h->display_);
    h->systemInput_ = std::make_unique<SystemInput>(*h->display_, *h->keyboard_);
    if (std::string why; !h->systemInput_->setUp(why))
        std::fprintf(stderr, "pelorus: %s: the pointer's gestures on the desktop and the push at its edges are off\n",
                     why.c_str());
    h->clipboard_ = std::make_unique<Clipboard>(*h->display_);
    h->others_ = std::make_unique<Others>(*h->display_, *h->windows_);
    h->others_->start();
    h->systemInput_->start();

    // The screen the program starts on.
    World& w = world();
    w.cxScreen = h->display_->width();
    w.cyScreen = h->display_->height();
    w.dpi = h->display_->resolution();
    xcb_connection_t* c = h->display_->conn();
    if (xcb_query_pointer_reply_t* p = xcb_query_pointer_reply(c, xcb_query_pointer(c, h->display_->root()), nullptr)) {
        w.pointer = Flip(w.cyScreen).pointFromX(p->root_x, p->root_y);
        std::free(p);
    }
    xcb_flush(c);
    if (h->display_->failed()) {
        error = "the display \"" + h->display_->name() + "\" closed the connection";
        return nullptr;
    }
    return h;
}

X11Host::~X11Host() {
    systemInput_.reset();
    background_.reset();
    for (void* e : kept_) std::free(e);
    clipboard_.reset();
    others_.reset();
    windows_.reset();
    if (display_ && !display_->failed()) xcb_flush(display_->conn());
}

const std::string& X11Host::displayName() const { return display_->name(); }

// ---- The process -------------------------------------------------------------------------------

PID X11Host::processId() { return (PID)::getpid(); }

void X11Host::exitProcess(int status) {
    if (onExit) onExit(status);
    std::fflush(nullptr);
    if (display_ && !display_->failed()) xcb_flush(display_->conn());
    std::exit(status);
}

bool X11Host::killProcess(PID pid) {
    // Only another process of this user: never this one, init, or anyone else's.
    if (pid <= 1 || pid == processId()) return false;
    struct stat st;
    const std::string proc = "/proc/" + std::to_string(pid);
    if (::stat(proc.c_str(), &st) != 0 || st.st_uid != ::getuid()) return false;
    return ::kill((pid_t)pid, SIGTERM) == 0;
}

// ---- Time and waiting ------------------------------------------------------------------------

int64_t X11Host::nowMs() {
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    struct tm local {};
    ::localtime_r(&ts.tv_sec, &local);
    return ((int64_t)ts.tv_sec + local.tm_gmtoff) * 1000 + ts.tv_nsec / 1000000;
}

void X11Host::sleepMs(uint32_t ms) {
    if (!lost_) {
        pushOut();
        xcb_flush(display_->conn());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void X11Host::dispatched() {
    if (onDispatched) onDispatched();
}

bool X11Host::watchDescriptor(int fd, std::function<void()> ready) {
    if (fd < 0 || !ready) return false;
    for (const Watch& w : watches_)
        if (w.fd == fd) return false;
    watches_.push_back(Watch{fd, std::move(ready)});
    return true;
}

void X11Host::unwatchDescriptor(int fd) {
    watches_.erase(std::remove_if(watches_.begin(), watches_.end(), [fd](const Watch& w) { return w.fd == fd; }),
                   watches_.end());
}

void X11Host::idle(int64_t nextTimerDueMs) {
    if (lost_) return waitLost();
    // What the server sent meanwhile first: it may give the program something to do.
    if (takeEvents()) return;
    pushOut();
    if (noticeLost()) return;
    if (onSettled) {
        // A driver sees the display as it stands: everything the server sent before now is in.
        sync();
        if (gaveInput_) return;
        if (onSettled()) return;
        pushOut();
        if (noticeLost()) return;
    }
    wait(nextTimerDueMs);
}

// Blocks until the connection, a watched descriptor or the next timer (or a grab to try again)
// has something; then takes what arrived.
void X11Host::wait(int64_t nextTimerDueMs) {
    xcb_flush(display_->conn());
    if (noticeLost()) return;
    // A reply waited for since the last look (a grab's, a sync's) brings the events sent before
    // it off the connection into xcb's queue, where poll() does not see them.
    if (takeEvents()) return;
    int64_t due = nextTimerDueMs;
    if (grabRetryAt_ >= 0 && (due < 0 || grabRetryAt_ < due)) due = grabRetryAt_;
    int timeout = -1;
    if (due >= 0) timeout = (int)std::clamp<int64_t>(due - nowMs(), 0, 24LL * 3600 * 1000);
    std::vector<pollfd> fds;
    fds.push_back(pollfd{display_->fd(), POLLIN, 0});
    for (const Watch& w : watches_) fds.push_back(pollfd{w.fd, POLLIN, 0});
    int n = ::poll(fds.data(), fds.size(), timeout);
    if (n < 0 && errno != EINTR) {
        std::perror("pelorus: poll");
        return;
    }
    if (grabRetryAt_ >= 0 && nowMs() >= grabRetryAt_) {
        grabRetryAt_ = -1;
        applyGrab();
    }
    // A copy: a descriptor's handler may watch or unwatch others.
    std::vector<Watch> watches = watches_;
    for (size_t i = 1; n > 0 && i < fds.size(); ++i)
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
            for (const Watch& w : watches)
                if (w.fd == fds[i].fd) w.ready();
    if (fds[0].revents & (POLLHUP | POLLERR)) noticeLost();
    takeEvents();
    noticeLost();
}

void X11Host::sync() {
    if (lost_) return;
    pushOut();
    display_->sync();
    takeEvents();
    pushOut();
    noticeLost();
}

bool X11Host::presented() const {
    if (lost_) return true;
    if (grabWanted_ != grabHeld_) return false;
    return windows_->settled();
}

// Whatever the layer changed goes to the server: windows, drawing, grabs, the focus.
void X11Host::pushOut() {
    if (lost_) return;
    windows_->sync();
    background_->sync();
    applyFocus();
    applyGrab();
}

bool X11Host::noticeLost() {
    if (lost_ || !display_->failed()) return lost_;
    lost_ = true;
    std::fprintf(stderr, "pelorus: the connection to the X display \"%s\" was lost; the program ends\n",
                 display_->name().c_str());
    windows_->abandon();
    // The program ends as the system ends it: WM_QUIT, then its own shut-down, which saves its
    // configuration the way it always does (a whole new file, renamed into place). Nothing of it
    // needs the display.
    WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
    return true;
}

void X11Host::waitLost() {
    // Each wait after the connection is gone asks the program again to end (a modal loop passes
    // WM_QUIT outwards); one that never does is ended.
    if (++lostWaits_ > kLostWaitLimit) {
        std::fprintf(stderr, "pelorus: the program did not end after the display was lost\n");
        exitProcess(1);
    }
    WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
}

// ---- Events ----------------------------------------------------------------------------------

bool X11Host::takeEvents() {
    if (lost_) return false;
    gaveInput_ = false;
    focusChanged_ = false;
    focusNow_ = focusOnX_;
    bool any = false;
    while (auto* e = static_cast<xcb_generic_event_t*>(nextEvent())) {
        any = true;
        handle(e);
        std::free(e);
    }
    flushPointer();
    if (auto motion = systemInput_->takeMotion()) feedDesktopPointer(*motion);
    if (focusChanged_ && focusNow_ != focusOnX_) {
        focusOnX_ = focusNow_;
        auto asked = std::find(focusAsked_.begin(), focusAsked_.end(), focusNow_);
        if (asked != focusAsked_.end() || (!focusNow_ && !focusAsked_.empty())) {
            // The window manager carrying out requests of ours (the focus leaving one window on
            // its way to another, or reaching one the program has activated since): the program
            // is not told; if it has moved on meanwhile, its latest choice is asked for again.
            if (asked != focusAsked_.end()) focusAsked_.erase(focusAsked_.begin(), asked + 1);
            HWND active = WinQueryActiveWindow(HWND_DESKTOP);
            if (focusNow_ && active != focusNow_ && active && windows_->nativeOf(active)) {
                windows_->focus(active);
                focusAsked_.push_back(active);
                lastActive_ = active;
            }
        } else {
            // The user or the window manager moved the focus: the program's idea of the active
            // window follows, and what it then asks for is not sent back as a request.
            focusAsked_.clear();
            lastActive_ = focusNow_;
            input::windowActivated(focusNow_);
            gaveInput_ = true;
        }
    }
    others_->settle();  // after the focus: another program's window may have taken it
    noticeLost();
    return any;
}

// The events a paste kept first, then what the server sent.
void* X11Host::nextEvent() {
    if (!kept_.empty()) {
        void* e = kept_.front();
        kept_.pop_front();
        return e;
    }
    return xcb_poll_for_event(display_->conn());
}

ULONG X11Host::hostTime(uint32_t serverTime) {
    // The server counts milliseconds since it started; the layer's clock is the host's. The offset
    // is taken from the first event and renewed when events would come from the future or from
    // long ago (a server restarted, a clock set).
    const uint32_t now = (uint32_t)nowMs();
    const uint32_t mapped = serverTime + timeOffset_;
    if (!timeKnown_ || (int32_t)(mapped - now) > 0 || (int32_t)(now - mapped) > 10000) {
        timeOffset_ = now - serverTime;
        timeKnown_ = true;
    }
    return serverTime + timeOffset_;
}

void X11Host::flushPointer() {
    if (!motionPending_) return;
    motionPending_ = false;
    input::PointerEvent p;
    p.action = input::PointerEvent::Action::Move;
    p.pos = motionAt_;
    p.modifiers = motionModifiers_;
    p.time = motionTime_;
    input::pointer(p);
    gaveInput_ = true;
}

void X11Host::handle(const void* event) {
    const auto* e = static_cast<const xcb_generic_event_t*>(event);
    const uint8_t type = e->response_type & 0x7f;
    const Flip screen(display_->height());
    // Raw events come with every core one: they do not end a run of motion.
    if (type != XCB_MOTION_NOTIFY && type != XCB_GE_GENERIC) flushPointer();
    systemInput_->rootEvent(e);
    if (others_->take(e)) return;  // other programs' windows
    switch (type) {
    case 0: {
        // An error of a request that needed no reply (a window gone meanwhile): nothing to do.
        if (std::getenv("PELORUS_X11_DEBUG")) {
            const auto* err = reinterpret_cast<const xcb_generic_error_t*>(e);
            std::fprintf(stderr, "pelorus: X error %d (request %d.%d)\n", err->error_code, err->major_code,
                         err->minor_code);
        }
        return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto* b = reinterpret_cast<const xcb_button_press_event_t*>(e);
        windows_->setUserTime(b->time);
        const int button = platformButton(b->detail);
        if (!button) return;
        input::PointerEvent p;
        p.action = type == XCB_BUTTON_PRESS ? input::PointerEvent::Action::Down : input::PointerEvent::Action::Up;
        p.pos = screen.pointFromX(b->root_x, b->root_y);
        p.button = button;
        p.modifiers = modifiersOf(b->state);
        p.time = hostTime(b->time);
        input::pointer(p);
        gaveInput_ = true;
        return;
    }
    case XCB_MOTION_NOTIFY: {
        // A run of motions is one move to where it ended.
        const auto* m = reinterpret_cast<const xcb_motion_notify_event_t*>(e);
        motionPending_ = true;
        motionAt_ = screen.pointFromX(m->root_x, m->root_y);
        motionModifiers_ = modifiersOf(m->state);
        motionTime_ = hostTime(m->time);
        return;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        const auto* k = reinterpret_cast<const xcb_key_press_event_t*>(e);
        windows_->setUserTime(k->time);
        input::KeyEvent key = keyboard_->translate(k->detail, k->state, type == XCB_KEY_PRESS);
        key.time = hostTime(k->time);
        for (const input::KeyEvent& each : layerKeys(key)) input::key(each);
        gaveInput_ = true;
        return;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        const auto* f = reinterpret_cast<const xcb_focus_in_event_t*>(e);
        // A grab's coming and going moves no focus; nor does focus inside the window or on the
        // pointer's behalf.
        if (f->mode == XCB_NOTIFY_MODE_GRAB || f->mode == XCB_NOTIFY_MODE_UNGRAB) return;
        if (f->detail == XCB_NOTIFY_DETAIL_POINTER || f->detail == XCB_NOTIFY_DETAIL_INFERIOR) return;
        HWND hwnd = windows_->windowOf(f->event);
        if (!hwnd) return;
        if (type == XCB_FOCUS_IN) {
            focusNow_ = hwnd;
        } else if (focusNow_ == hwnd) {
            focusNow_ = 0;  // another program's window, unless one of ours follows in this batch
        }
        focusChanged_ = true;
        return;
    }
    case XCB_EXPOSE:
        windows_->expose(*reinterpret_cast<const xcb_expose_event_t*>(e));
        gaveInput_ = true;
        return;
    case XCB_CONFIGURE_NOTIFY: {
        const auto* c = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
        if (c->window == display_->root()) {
            screenChanged(c->width, c->height);
            return;
        }
        windows_->configureNotify(*c);
        return;
    }
    case XCB_MAP_NOTIFY:
        windows_->mapNotify(reinterpret_cast<const xcb_map_notify_event_t*>(e)->window);
        return;
    case XCB_UNMAP_NOTIFY:
        windows_->unmapNotify(reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window);
        return;
    case XCB_REPARENT_NOTIFY:
        windows_->reparentNotify(*reinterpret_cast<const xcb_reparent_notify_event_t*>(e));
        return;
    case XCB_SELECTION_REQUEST:
        clipboard_->selectionRequest(*reinterpret_cast<const xcb_selection_request_event_t*>(e));
        return;
    case XCB_SELECTION_CLEAR:
        clipboard_->selectionClear(*reinterpret_cast<const xcb_selection_clear_event_t*>(e));
        return;
    case XCB_CLIENT_MESSAGE:
        if (windows_->clientMessage(*reinterpret_cast<const xcb_client_message_event_t*>(e))) gaveInput_ = true;
        return;
    case XCB_PROPERTY_NOTIFY: {
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->window != display_->root()) return;
        if (p->atom == display_->ewmh()._NET_SUPPORTING_WM_CHECK) {
            const bool before = display_->hasWindowManager();
            display_->refreshWindowManager();
            if (before != display_->hasWindowManager()) windows_->windowManagerChanged();
        }
        windows_->askMapAgain();
        return;
    }
    default:
        break;
    }
    if (type == XCB_GE_GENERIC) {
        std::vector<DesktopPointer> desktop;
        if (systemInput_->handle(e, grabHeld_ != Grab::None, desktop))
            for (const DesktopPointer& d : desktop) feedDesktopPointer(d);
        return;
    }
    if (type == keyboard_->eventBase()) {
        keyboard_->handleEvent(e);
        systemInput_->keymapChanged();
        return;
    }
    if (auto randr = display_->randrEvents(); randr && type == *randr + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
        // The root's own ConfigureNotify carries the size; this one may come first.
        xcb_connection_t* c = display_->conn();
        if (auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, display_->root()), nullptr)) {
            screenChanged(g->width, g->height);
            std::free(g);
        }
    }
}

// The screen changed its size: the system values say so, every top-level frame of the program
// hears WM_SYSVALUECHANGED, and the bar keeps its edge at the new width, as the desktop re-places
// its dock. (The program keeps the size it read at start for its own later placing.)
void X11Host::screenChanged(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    World& w = world();
    if (width == w.cxScreen && height == w.cyScreen) return;
    display_->resized(width, height);
    w.cxScreen = width;
    w.cyScreen = height;
    windows_->screenResized();
    std::vector<HWND> tops;
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
        if (windows_->nativeOf(h) != 0) tops.push_back(h);
    for (HWND h : tops) {
        if (!WinIsWindow(NULLHANDLE, h)) continue;
        WinSendMsg(h, WM_SYSVALUECHANGED, MPFROMLONG(SV_CXSCREEN), MPFROMLONG(SV_CYSCREEN));
        panel::Panel p = panel::of(h);
        if (p.role != panel::Role::Bar || !WinIsWindow(NULLHANDLE, h)) continue;
        SWP swp{};
        WinQueryWindowPos(h, &swp);
        // Along the top the bar's lower edge follows the screen's top; at the bottom it stays.
        LONG y = p.atTop ? height - swp.cy : swp.y;
        WinSetWindowPos(h, NULLHANDLE, 0, y, width, swp.cy, SWP_MOVE | SWP_SIZE);
    }
    gaveInput_ = true;
}

// ---- The program's windows ---------------------------------------------------------------------

void X11Host::windowChanged(HWND hwnd, WindowChange change) {
    if (change == WindowChange::ZOrder) windows_->restacked(hwnd);
    else windows_->changed(hwnd);
}

void X11Host::panelChanged(HWND hwnd, const panel::Panel&) { windows_->changed(hwnd); }

void X11Host::hotKeysChanged(const std::vector<input::HotKey>& keys) {
    if (!lost_) systemInput_->setHotKeys(keys);
}

// A press, release or move on the desktop (systeminput.h) as the layer takes the program's own:
// the hooks see it for the desktop, and nothing else does.
void X11Host::feedDesktopPointer(const DesktopPointer& d) {
    flushPointer();
    input::PointerEvent p;
    p.pos = Flip(display_->height()).pointFromX(d.rootX, d.rootY);
    if (d.kind == DesktopPointer::Kind::Motion) {
        // Over the program's own windows their motion events have told it already.
        const POINTL& known = world().pointer;
        if (known.x == p.pos.x && known.y == p.pos.y) return;
        p.action = input::PointerEvent::Action::Move;
    } else {
        p.button = platformButton(d.button);
        if (!p.button) return;
        p.action = d.kind == DesktopPointer::Kind::Press ? input::PointerEvent::Action::Down
                                                         : input::PointerEvent::Action::Up;
    }
    p.modifiers = modifiersOf(d.state);
    if (d.time) p.time = hostTime(d.time);
    input::pointer(p);
    gaveInput_ = true;
}

void X11Host::pointerHeld(HWND hwnd, bool keyboardToo) {
    grabWanted_ = !hwnd ? Grab::None : keyboardToo ? Grab::PointerAndKeyboard : Grab::Pointer;
    grabTries_ = 0;
}

// While a menu is open the pointer and keyboard are the program's, wherever they are, so that a
// click outside its windows closes the menu and keys reach it though the bar has no focus. The
// grab reports events over the program's windows to them as usual (owner events), the rest to
// the root; the host reads every position in root coordinates either way.
void X11Host::applyGrab() {
    if (lost_ || grabWanted_ == grabHeld_) return;
    xcb_connection_t* c = display_->conn();
    if (grabWanted_ == Grab::None || (grabWanted_ == Grab::Pointer && grabHeld_ == Grab::PointerAndKeyboard)) {
        if (grabHeld_ == Grab::PointerAndKeyboard) xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        if (grabWanted_ == Grab::None) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        grabHeld_ = grabWanted_;
        grabRetryAt_ = -1;
        return;
    }
    bool ok = true;
    if (grabHeld_ == Grab::None) {
        const uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
        auto* r = xcb_grab_pointer_reply(c,
                                         xcb_grab_pointer(c, 1, display_->root(), mask, XCB_GRAB_MODE_ASYNC,
                                                          XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                         nullptr);
        ok = r && r->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(r);
        if (ok) grabHeld_ = Grab::Pointer;
    }
    if (ok && grabWanted_ == Grab::PointerAndKeyboard && grabHeld_ != Grab::PointerAndKeyboard) {
        auto* r = xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 1, display_->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        ok = r && r->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(r);
        if (ok) grabHeld_ = Grab::PointerAndKeyboard;
    }
    if (!ok && ++grabTries_ < kGrabTries) grabRetryAt_ = nowMs() + kGrabRetryMs;
    else if (!ok) grabWanted_ = grabHeld_;  // given up: the menu works within the program's windows
}

// The program activated one of its windows (a dialog it opened, a frame clicked): X's focus
// follows, through the window manager when one runs.
void X11Host::applyFocus() {
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (active == lastActive_) return;
    lastActive_ = active;
    if (active && active != focusOnX_ && windows_->nativeOf(active) != 0) {
        windows_->focus(active);
        focusAsked_.push_back(active);
        if (focusAsked_.size() > 8) focusAsked_.erase(focusAsked_.begin());
    }
}

// ---- Drawing and fonts -----------------------------------------------------------------------

std::unique_ptr<DrawContext> X11Host::openDrawContext(const PaintTarget& target) {
    if (lost_ || !target.topLevel || target.topLevel == HWND_DESKTOP) return nullptr;
    cairo_surface_t* surface = windows_->surfaceFor(target.topLevel, target.topCx, target.topCy);
    if (!surface) return nullptr;
    return std::make_unique<PixmapContext>(draw::makeCairoDrawContext(surface, target, *fonts_), *windows_, target);
}

bool X11Host::fontMetrics(const std::string& font, FontMetricsEntry& out) {
    return draw::fontMetricsOf(*fonts_, font, world().dpi, out);
}

LONG X11Host::textWidth(const std::string& font, std::string_view text) {
    return draw::widthOf(*fonts_, font, world().dpi, text);
}

void X11Host::alarm(ULONG) {
    if (!lost_) xcb_bell(display_->conn(), 0);
}

void X11Host::foreignRequests(const std::vector<ForeignRequest>& batch) { others_->requests(batch); }

void X11Host::clipboardChanged(const std::string& text) {
    if (!lost_) clipboard_->offer(text, windows_->userTime());
}

std::optional<std::string> X11Host::clipboardText() {
    if (lost_) return std::nullopt;
    return clipboard_->take(windows_->userTime(), [this](xcb_generic_event_t* e) { kept_.push_back(e); });
}

uint32_t X11Host::nativeWindowOf(HWND hwnd) const { return windows_->nativeOf(hwnd); }

}  // namespace pm::x11
