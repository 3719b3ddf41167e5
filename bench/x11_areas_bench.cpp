// x11_areas_bench.cpp: switching work areas with 100 real windows of another program on an Xvfb
// of the benchmark's own, with openbox and without a window manager. One iteration is one
// switch (the program's own SwitchToArea: one batch to the host, flushed once) until the display
// shows every window where the switch put it.
//
// Under openbox the switch parks the windows on another of its desktops and back (openbox keeps
// a tenth of every window on the screen, so a move would not take them away): the figure is
// bound by openbox's own handling of a hundred desktop changes, which takes about as long when
// nothing but a bare client asks for them. Without a window manager the server moves them alone.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/globals.h"
#include "hosts/headless/headless_host.h"
#include "hosts/x11/display.h"
#include "hosts/x11/x11_host.h"
#include "pm/foreign.h"
#include "pm/os2.h"
#include "pmdraw/fonts.h"
#include "workareas/engine.h"
#include "xserver.h"

namespace {

constexpr int kWindows = 100;

struct Desk {
    std::unique_ptr<x11test::XServer> x;
    std::unique_ptr<pm::x11::X11Host> host;
    pid_t client = -1;
    std::vector<HWND> windows;
    std::vector<xcb_window_t> natives;
    std::vector<POINTL> homeOnX;  // where each client is on the root in the first area

    ~Desk() {
        // The layer outlives the display: its record of the windows goes with it.
        for (HWND h : windows) pm::foreign::forget(h);
        pm::chooseHeadlessHosts();
        host.reset();
        x11test::stopChild(client);
    }
};

// Runs the host until `done`, waking for whatever the server sends it; false after 20 s.
bool settle(Desk& d, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        d.host->sync();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd p{d.host->display().fd(), POLLIN, 0};
        ::poll(&p, 1, 1);
    }
}

// Runs the host until the display has shown `count` changes of the windows: without a window
// manager a move of each (ConfigureNotify of the root's children), with openbox a change of each
// one's WM_STATE (it marks a window on another desktop Iconic, one on the current one Normal).
// Waits on the two connections, never polling; false after 20 s.
bool waitForChanges(Desk& d, size_t count, bool windowManager) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    xcb_connection_t* c = d.x->conn();
    xcb_atom_t wmState = d.x->atom("WM_STATE");
    size_t seen = 0;
    for (;;) {
        d.host->sync();
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const uint8_t type = e->response_type & 0x7f;
            if (!windowManager && type == XCB_CONFIGURE_NOTIFY) ++seen;
            if (windowManager && type == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == wmState)
                ++seen;
            std::free(e);
        }
        if (seen >= count) return true;
        const int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p[2] = {{d.host->display().fd(), POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
        ::poll(p, 2, left);
    }
}

// Every client where it was on the root in the first area.
bool backHome(Desk& d) {
    xcb_connection_t* c = d.x->conn();
    std::vector<xcb_translate_coordinates_cookie_t> asked;
    for (xcb_window_t w : d.natives) asked.push_back(xcb_translate_coordinates(c, w, d.x->root(), 0, 0));
    bool ok = true;
    for (size_t i = 0; i < asked.size(); ++i) {
        auto* t = xcb_translate_coordinates_reply(c, asked[i], nullptr);
        ok = ok && t && t->dst_x == d.homeOnX[i].x && t->dst_y == d.homeOnX[i].y;
        std::free(t);
    }
    return ok;
}

std::unique_ptr<Desk> openDesk(bool windowManager, std::string& error) {
    auto d = std::make_unique<Desk>();
    try {
        d->x = std::make_unique<x11test::XServer>(x11test::XServer::Options{1024, 768, windowManager});
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    pm::x11::Options options;
    options.display = d->x->name();
    options.fontFiles = pm::draw::FontLibrary::debianFontFiles();
    d->host = pm::x11::X11Host::open(options, error);
    if (!d->host) return nullptr;
    pm::setHost(d->host.get());
    d->client = x11test::spawn({PELORUS_XCLIENT, "--title", "Window", "--count", std::to_string(kWindows), "--geometry",
                                "200x150+300+200"},
                               {d->x->env()});
    if (!settle(*d, [&] {
            int n = 0;
            for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
                if (pm::foreign::isForeign(h)) ++n;
            return n == kWindows;
        })) {
        error = "the windows did not all arrive";
        return nullptr;
    }
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
        if (!pm::foreign::isForeign(h)) continue;
        d->windows.push_back(h);
        d->natives.push_back((xcb_window_t)pm::foreign::nativeOf(h));
    }
    // The benchmark's own connection hears of the windows' WM_STATE.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    for (xcb_window_t w : d->natives) xcb_change_window_attributes(d->x->conn(), w, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(d->x->conn());
    // Placed by the window manager and settled: where the first area has them.
    xcb_connection_t* c = d->x->conn();
    for (xcb_window_t w : d->natives) {
        auto* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, d->x->root(), 0, 0), nullptr);
        d->homeOnX.push_back(t ? POINTL{t->dst_x, t->dst_y} : POINTL{0, 0});
        std::free(t);
    }
    return d;
}

// The desk of 100 windows in the first work area, settled; null (and the benchmark skipped) when
// it cannot be had.
std::unique_ptr<Desk> deskInFirstArea(benchmark::State& state, bool windowManager) {
    std::string error;
    std::unique_ptr<Desk> d = openDesk(windowManager, error);
    if (!d) {
        state.SkipWithError(error.c_str());
        pm::chooseHeadlessHosts();
        return nullptr;
    }
    cxScreen = 1024;
    cyScreen = 768;
    currentArea = 10;
    SwitchToArea(0);
    while (xcb_generic_event_t* e = xcb_poll_for_event(d->x->conn())) std::free(e);
    return d;
}

void SwitchAreasWith100Windows(benchmark::State& state) {
    const bool windowManager = state.range(0) != 0;
    std::unique_ptr<Desk> d = deskInFirstArea(state, windowManager);
    if (!d) return;
    bool home = true;
    for (auto _ : state) {
        home = !home;
        SwitchToArea(home ? 0 : 4);
        if (!waitForChanges(*d, d->natives.size(), windowManager)) {
            state.SkipWithError("the display did not show the switch");
            break;
        }
    }
    state.counters["switches/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    if (!home) {
        SwitchToArea(0);
        waitForChanges(*d, d->natives.size(), windowManager);
    }
    // Back in the first area, every window is exactly where it was.
    if (!settle(*d, [&] { return backHome(*d); })) state.SkipWithError("the windows did not come back to their places");
}
// The program's own part of a switch: SwitchToArea until its one batch is sent and flushed; the
// wait for the display to show it is left out of the time.
void SwitchAreasWith100WindowsProgramsPart(benchmark::State& state) {
    const bool windowManager = state.range(0) != 0;
    std::unique_ptr<Desk> d = deskInFirstArea(state, windowManager);
    if (!d) return;
    bool home = true;
    for (auto _ : state) {
        home = !home;
        SwitchToArea(home ? 0 : 4);
        state.PauseTiming();
        const bool shown = waitForChanges(*d, d->natives.size(), windowManager);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the display did not show the switch");
            break;
        }
    }
    if (!home) {
        SwitchToArea(0);
        waitForChanges(*d, d->natives.size(), windowManager);
    }
}
// A fixed count: the time left out dominates, and the library would otherwise run thousands.
BENCHMARK(SwitchAreasWith100WindowsProgramsPart)
    ->ArgName("openbox")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(SwitchAreasWith100Windows)->ArgName("openbox")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
