// host_fixture.h: the X11 host in the test's own process on an Xvfb of the test's own, with a
// window class that records its input and paints text, lines and fills.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "hosts/x11/x11_host.h"
#include "pm/host.h"
#include "pm/os2.h"
#include "pmdraw/fonts.h"
#include "testing/testing.h"
#include "xserver.h"

namespace x11test {

struct Received {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
};

inline std::vector<Received>& received() {
    static std::vector<Received> r;
    return r;
}

// Where WM_MOUSEMOVE found the pointer, in the client's coordinates.
inline std::vector<POINTL>& moves() {
    static std::vector<POINTL> m;
    return m;
}

inline bool isInput(ULONG msg) {
    return (msg >= WM_MOUSEMOVE && msg <= WM_BUTTON3DBLCLK) || msg == WM_CHAR || (msg >= WM_CHORD && msg <= WM_BUTTON3CLICK);
}

// A client that records its input and paints a picture of its own: a fill, a frame of lines and
// two lines of text, so that a screenshot shows the drawing layer's pixels.
inline MRESULT TestClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (isInput(msg) && msg != WM_MOUSEMOVE) received().push_back({hwnd, msg, mp1, mp2});
    if (msg == WM_MOUSEMOVE) moves().push_back(POINTL{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)});
    if (msg == WM_PAINT) {
        RECTL r{};
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        RECTL all;
        WinQueryWindowRect(hwnd, &all);
        WinFillRect(hps, &all, CLR_WHITE);
        RECTL band{all.xLeft + 4, all.yTop - 24, all.xRight - 4, all.yTop - 4};
        WinFillRect(hps, &band, CLR_DARKBLUE);
        GpiSetColor(hps, CLR_RED);
        POINTL a{2, 2}, b{all.xRight - 3, 2}, c{all.xRight - 3, all.yTop - 30}, d{2, all.yTop - 30};
        GpiMove(hps, &a);
        GpiLine(hps, &b);
        GpiLine(hps, &c);
        GpiLine(hps, &d);
        GpiLine(hps, &a);
        GpiMove(hps, &a);
        GpiLine(hps, &c);
        RECTL line1{8, all.yTop - 60, all.xRight - 8, all.yTop - 36};
        WinDrawText(hps, -1, "Pelorus on X: \xC3\x9C" "ber", &line1, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_VCENTER);
        RECTL line2{8, all.yTop - 90, all.xRight - 8, all.yTop - 66};
        WinDrawText(hps, -1, "9:05 AM  ~Tasks", &line2, CLR_DARKGREEN, CLR_WHITE, DT_CENTER | DT_VCENTER | DT_MNEMONIC);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Registered anew each time: every test starts from a fresh layer.
inline const char* testClientClass() {
    WinRegisterClass(0, "XTestClient", TestClientProc, 0, 0);
    return "XTestClient";
}

// A frame with a title bar and the test client, placed and shown.
inline HWND testFrame(const char* title, LONG x, LONG y, LONG cx, LONG cy, HWND* client = nullptr) {
    ULONG fcf = FCF_TITLEBAR | FCF_SIZEBORDER;
    HWND c = NULLHANDLE;
    HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, testClientClass(), title, 0, NULLHANDLE, 0, &c);
    WinSetWindowPos(f, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    if (client) *client = c;
    return f;
}

// The X11 host on the test's display, with the pinned fonts, as the layer's host.
inline std::unique_ptr<pm::x11::X11Host> openTestHost(const XServer& x, std::string& error) {
    pm::x11::Options options;
    options.display = x.name();
    options.fontFiles = pm::draw::FontLibrary::debianFontFiles();
    std::unique_ptr<pm::x11::X11Host> host = pm::x11::X11Host::open(options, error);
    if (host) pm::setHost(host.get());
    return host;
}

class HostTest : public pm::testing::LayerTest {
protected:
    explicit HostTest(bool windowManager = false) : x(XServer::Options{1024, 768, windowManager}) {}

    void SetUp() override {
        received().clear();
        std::string error;
        host = openTestHost(x, error);
        ASSERT_TRUE(host) << error;
    }
    void TearDown() override {
        pm::chooseHeadlessHosts();
        host.reset();
    }

    // Runs the host until `done`: the host pushes the layer's changes and takes the server's
    // events, the layer dispatches what they made. False after `timeoutMs`.
    bool settle(const std::function<bool()>& done, int timeoutMs = 10000) {
        return x.waitFor(
            [&] {
                host->sync();
                pm::testing::pumpUntilEmpty();
                host->sync();
                return done();
            },
            timeoutMs);
    }
    bool shown(HWND hwnd) {
        return settle([&] {
            return host->nativeWindowOf(hwnd) && x.geometry(host->nativeWindowOf(hwnd)).viewable && host->presented();
        });
    }
    xcb_window_t native(HWND hwnd) { return host->nativeWindowOf(hwnd); }
    xcb_window_t inputFocus() {
        auto* r = xcb_get_input_focus_reply(x.conn(), xcb_get_input_focus(x.conn()), nullptr);
        xcb_window_t w = r ? r->focus : XCB_NONE;
        std::free(r);
        return w;
    }

    XServer x;
    std::unique_ptr<pm::x11::X11Host> host;
    pm::testing::Session session;
};

}  // namespace x11test
