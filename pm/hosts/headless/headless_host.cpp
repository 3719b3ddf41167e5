// headless_host.cpp: the host with no display: virtual clock, a recording drawing context, a font
// table, an idle hook that drives tests, and the other programs, which obey every request at once.
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <cstdio>

#include "hosts/headless/headless_desktop.h"
#include "hosts/headless/headless_sessions.h"
#include "hosts/headless/headless_spooler.h"
#include "pm/desktophost.h"
#include "pm/foreign.h"
#include "pm/input.h"
#include "pm/os2.h"

namespace pm {

namespace {

// Idle calls in a row after which the queue was still empty and no timer due: a driver that
// never gives the program anything would otherwise spin the waiting loop forever.
constexpr int fruitlessIdleLimit = 1000000;

std::string rectText(const RECTL* r) {
    if (!r) return "null";
    char b[64];
    std::snprintf(b, sizeof b, "%d,%d,%d,%d", (int)r->xLeft, (int)r->yBottom, (int)r->xRight, (int)r->yTop);
    return b;
}

RECTL clipTo(const RECTL& r, const RECTL& clip) {
    RECTL c{std::max(r.xLeft, clip.xLeft), std::max(r.yBottom, clip.yBottom), std::min(r.xRight, clip.xRight),
            std::min(r.yTop, clip.yTop)};
    if (c.xRight <= c.xLeft || c.yTop <= c.yBottom) return RECTL{0, 0, 0, 0};
    return c;
}

bool emptyRect(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

// The recording drawing context: every call is a line of the draw log, as tests read it, and
// every drawing an operation clipped to what the window may show.
class RecordingContext : public DrawContext {
public:
    RecordingContext(HeadlessHost& host, const PaintTarget& target) : host_(host), target_(target) {}
    void trace(const char* call, const std::string& args) override { host_.record(std::string(call) + "(" + args + ")"); }
    void fillRect(const RECTL& r, ULONG rgb) override { add(DrawOp::Kind::Fill, r, rgb, {}); }
    void line(POINTL a, POINTL b, ULONG rgb) override {
        RECTL box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
        add(DrawOp::Kind::Line, box, rgb, {});
    }
    void text(POINTL at, const std::string& font, std::string_view text, ULONG rgb) override {
        FontMetricsEntry m;
        if (!host_.fontMetrics(font, m)) m = FontMetricsEntry{};
        RECTL box{at.x, at.y - m.maxDescender, at.x + host_.textWidth(font, text), at.y + m.maxAscender};
        add(DrawOp::Kind::Text, box, rgb, std::string(text));
    }

private:
    void add(DrawOp::Kind kind, const RECTL& r, ULONG rgb, std::string text) {
        DrawOp op;
        op.kind = kind;
        op.hwnd = target_.hwnd;
        op.rect = clipTo(r, target_.clip);
        op.clipped = emptyRect(op.rect);
        op.rgb = rgb;
        op.text = std::move(text);
        host_.recordOp(op);
    }
    HeadlessHost& host_;
    PaintTarget target_;
};

}  // namespace

HeadlessHost::HeadlessHost() = default;

void HeadlessHost::idle(int64_t nextTimerDueMs) {
    // Nobody drives the program: rather than wait forever, the test or port fails loudly.
    if (!onIdle) throw IdleWithoutDriver{};
    onIdle(nextTimerDueMs);
    if (!guardFruitlessIdles) return;
    QMSG q;
    if (WinPeekMsg(1, &q, NULLHANDLE, 0, 0, PM_NOREMOVE)) {
        fruitlessIdles_ = 0;
    } else if (++fruitlessIdles_ >= fruitlessIdleLimit) {
        fruitlessIdles_ = 0;
        throw IdleWithoutDriver{};
    }
}

void HeadlessHost::setNowMs(int64_t ms) {
    now_ = ms;
    clockMoved();
}

void HeadlessHost::sleepMs(uint32_t ms) {
    now_ += ms;
    clockMoved();
}

void HeadlessHost::addClockListener(std::function<void(int64_t)> listener) {
    clockListeners_.push_back(std::move(listener));
}

void HeadlessHost::clockMoved() {
    // A copy: a listener may add another.
    auto listeners = clockListeners_;
    for (auto& l : listeners) l(now_);
}

void HeadlessHost::dispatched() {
    ++dispatched_;
    if (onDispatched) onDispatched();
}

void HeadlessHost::exitProcess(int status) { throw ProcessExit{status}; }

std::unique_ptr<DrawContext> HeadlessHost::openDrawContext(const PaintTarget& target) {
    return std::make_unique<RecordingContext>(*this, target);
}

bool HeadlessHost::fontMetrics(const std::string& font, FontMetricsEntry& out) {
    auto it = fonts.find(font);
    if (it == fonts.end()) return false;
    out = it->second;
    return true;
}

LONG HeadlessHost::textWidth(const std::string& font, std::string_view text) {
    FontMetricsEntry m;
    LONG ave = fontMetrics(font, m) ? std::max<LONG>(1, m.aveCharWidth) : FontMetricsEntry{}.aveCharWidth;
    return (LONG)text.size() * ave;
}

// Invalidations of any kind are logged as the rectangle call.
void HeadlessHost::invalidated(HWND hwnd, const RECTL* rect, bool includeChildren) {
    char head[32];
    std::snprintf(head, sizeof head, "hwnd=%ld ", (long)hwnd);
    record(std::string("WinInvalidateRect(") + head + "rect=" + rectText(rect) +
           (includeChildren ? " children=1" : " children=0") + ")");
}

void HeadlessHost::updateLocked(HWND hwnd) {
    char line[64];
    std::snprintf(line, sizeof line, "WinLockWindowUpdate(hwnd=%ld)", (long)hwnd);
    record(line);
}

void HeadlessHost::alarm(ULONG) {}

// ---- The other programs ----------------------------------------------------------------------

HeadlessHost::App* HeadlessHost::appOf(HWND hwnd) {
    auto it = apps_.find(foreign::nativeOf(hwnd));
    return it == apps_.end() || it->second.hwnd != hwnd ? nullptr : &it->second;
}

HWND HeadlessHost::openApp(const AppWindow& app) {
    PID pid = app.pid ? app.pid : nextPid_++;
    if (pid >= nextPid_) nextPid_ = pid + 1;
    foreign::Window w;
    w.native = nextNative_++;
    w.pid = pid;
    w.className = app.className.empty() ? std::string(WC_FRAME) : app.className;
    w.title = app.title;
    w.x = app.x, w.y = app.y, w.cx = app.cx, w.cy = app.cy;
    w.visible = app.visible && app.state != "hidden";
    w.listed = app.listed;
    w.jumpable = app.jumpable;
    // A minimized window keeps its place at icon size; a maximized one fills the screen.
    if (app.state == "minimized") {
        w.state = foreign::State::Minimized;
        w.cx = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
        w.cy = WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
    } else if (app.state == "maximized") {
        w.state = foreign::State::Maximized;
        w.x = w.y = 0;
        w.cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        w.cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    }
    HWND h = foreign::adopt(w, HWND_DESKTOP, app.bottom ? HWND_BOTTOM : HWND_TOP);
    if (!h) return NULLHANDLE;
    App a;
    a.hwnd = h;
    a.pid = pid;
    a.ignoresClose = app.ignoresClose;
    a.rx = app.x, a.ry = app.y, a.rcx = app.cx, a.rcy = app.cy;
    apps_[w.native] = a;
    if (app.container) {
        foreign::Window c;
        c.native = nextNative_++;
        c.pid = pid;
        c.className = WC_CONTAINER;
        c.cx = app.cx, c.cy = app.cy;
        foreign::adopt(c, h, HWND_TOP);
    }
    return h;
}

void HeadlessHost::forgetApp(HWND hwnd) {
    uint64_t native = foreign::nativeOf(hwnd);
    foreign::forget(hwnd);
    apps_.erase(native);
}

bool HeadlessHost::endProgram(PID pid) {
    for (auto it = apps_.begin(); it != apps_.end();) it = it->second.pid == pid ? apps_.erase(it) : std::next(it);
    return foreign::processEnded(pid);
}

bool HeadlessHost::killProcess(PID pid) { return endProgram(pid); }

bool HeadlessHost::moveApp(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    App* app = appOf(hwnd);
    if (!app) return false;
    SWP swp{fl, cy, cx, y, x, NULLHANDLE, hwnd, 0, 0};
    position(*app, swp);
    return true;
}

bool HeadlessHost::activateApp(HWND hwnd) {
    if (!appOf(hwnd)) return false;
    if (WinQueryActiveWindow(HWND_DESKTOP) != hwnd) foreign::restack(hwnd, HWND_TOP);
    input::windowActivated(hwnd);
    return true;
}

// What a simple program's window does with a position request, in the platform's rules.
void HeadlessHost::position(App& app, const SWP& swp) {
    SWP now{};
    WinQueryWindowPos(app.hwnd, &now);
    const ULONG fl = swp.fl;
    bool minimized = (now.fl & SWP_MINIMIZE) != 0, maximized = (now.fl & SWP_MAXIMIZE) != 0;
    foreign::Window w;
    w.x = now.x, w.y = now.y, w.cx = now.cx, w.cy = now.cy;
    bool minMaxNow = false, stateChanged = false;
    if ((fl & SWP_MINIMIZE) && !minimized) {
        if (!maximized) app.rx = w.x, app.ry = w.y, app.rcx = w.cx, app.rcy = w.cy;
        minimized = true, maximized = false;
        w.cx = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
        w.cy = WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
        minMaxNow = stateChanged = true;
    } else if ((fl & SWP_MAXIMIZE) && !maximized) {
        if (!minimized) app.rx = w.x, app.ry = w.y, app.rcx = w.cx, app.rcy = w.cy;
        maximized = true, minimized = false;
        w.x = w.y = 0;
        w.cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        w.cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        minMaxNow = stateChanged = true;
    } else if ((fl & SWP_RESTORE) && (minimized || maximized)) {
        minimized = maximized = false;
        w.x = app.rx, w.y = app.ry, w.cx = app.rcx, w.cy = app.rcy;
        stateChanged = true;
    }
    if (!minMaxNow) {
        if (fl & SWP_MOVE) {
            // A maximized window taken elsewhere (another work area) takes its restore place along.
            if (maximized && !stateChanged) {
                app.rx += swp.x - w.x;
                app.ry += swp.y - w.y;
            }
            w.x = swp.x;
            w.y = swp.y;
        }
        if (fl & SWP_SIZE) {
            w.cx = std::max<LONG>(0, swp.cx);
            w.cy = std::max<LONG>(0, swp.cy);
        }
    }
    w.state = minimized ? foreign::State::Minimized : maximized ? foreign::State::Maximized : foreign::State::Normal;
    if (fl & SWP_ZORDER) foreign::restack(app.hwnd, swp.hwndInsertBehind);
    foreign::update(app.hwnd, w, foreign::Geometry | foreign::WindowState);
}

void HeadlessHost::foreignRequests(const std::vector<ForeignRequest>& batch) {
    requests_.push_back(batch);
    // As one batch: every window takes its place first, then the windows shown or hidden and
    // activated hear of it, in order, as the platform's own batch does.
    for (const ForeignRequest& r : batch)
        if (r.kind == ForeignRequest::Kind::Position)
            if (App* app = appOf(r.hwnd)) position(*app, r.swp);
    for (const ForeignRequest& r : batch) {
        App* app = appOf(r.hwnd);
        switch (r.kind) {
        case ForeignRequest::Kind::Position: {
            if (!app) break;
            const ULONG fl = r.swp.fl;
            if (fl & (SWP_SHOW | SWP_HIDE)) {
                foreign::Window w;
                w.visible = !(fl & SWP_HIDE);
                foreign::update(r.hwnd, w, foreign::Visibility);
            }
            if (!foreign::isForeign(r.hwnd)) break;
            if (fl & SWP_ACTIVATE) {
                if (WinQueryActiveWindow(HWND_DESKTOP) != r.hwnd) foreign::restack(r.hwnd, HWND_TOP);
                input::windowActivated(r.hwnd);
            }
            if ((fl & SWP_DEACTIVATE) && WinQueryActiveWindow(HWND_DESKTOP) == r.hwnd) input::windowActivated(0);
            break;
        }
        case ForeignRequest::Kind::Activate: {
            HWND top = r.hwnd;
            while (WinQueryWindow(top, QW_PARENT) != HWND_DESKTOP && WinQueryWindow(top, QW_PARENT)) top = WinQueryWindow(top, QW_PARENT);
            if (!foreign::isForeign(top)) break;
            if (WinQueryActiveWindow(HWND_DESKTOP) != top) foreign::restack(top, HWND_TOP);
            input::windowActivated(r.hwnd);
            break;
        }
        case ForeignRequest::Kind::Close:
            // Only a program's top-level window closes; a program may ignore the request.
            if (app && !app->ignoresClose) forgetApp(r.hwnd);
            break;
        }
    }
}

void HeadlessHost::reset() {
    now_ = 0;
    dispatched_ = 0;
    fruitlessIdles_ = 0;
    draws_.clear();
    ops_.clear();
    fonts.clear();
    apps_.clear();
    requests_.clear();
    clockListeners_.clear();
    nextNative_ = 0x1000;
    nextPid_ = 1000;
    onIdle = nullptr;
    onDispatched = nullptr;
    guardFruitlessIdles = true;
}

HeadlessHost& headlessHost() {
    static HeadlessHost* h = new HeadlessHost();
    return *h;
}

void resetHeadlessHosts() {
    headlessHost().reset();
    headlessSessionHost().reset();
    headlessSpooler().reset();
    headlessDesktop().reset();
    chooseHeadlessHosts();
}

void chooseHeadlessHosts() {
    setHost(&headlessHost());
    setSessionHost(&headlessSessionHost());
    setSpoolerHost(&headlessSpooler());
    setDesktopHost(&headlessDesktop());
}

}  // namespace pm
