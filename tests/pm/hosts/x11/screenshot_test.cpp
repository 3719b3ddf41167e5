// screenshot_test.cpp: the program in this process on the X11 host under Xvfb, its bar, selector
// and About box up with a window that draws text, lines and fills: a screenshot of the real
// display (GetImage of the root) matches the layer's own rendering of the same windows through
// pmdraw onto image surfaces, composed where the windows are.
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/globals.h"
#include "hook/hookmodule.h"
#include "host_fixture.h"
#include "pm/inspect.h"
#include "pm/world.h"
#include "pmdraw/context.h"
#include "pmdraw/picture.h"
#include "resources/ids.h"
#include "shell/startup.h"
#include "support/program_test.h"

namespace x11test {
namespace {

// What the X11 host shows before the layer draws into a window (its own unpainted grey).
constexpr pm::draw::Rgb kUnpainted = 0xCCCCCC;

// The layer's rendering of its windows without a display: the X11 host's fonts and resolution,
// and for each top-level window an image surface instead of a pixmap.
class RenderingHost : public pm::Host {
public:
    explicit RenderingHost(pm::x11::X11Host& display) : display_(display) {}
    PID processId() override { return display_.processId(); }
    [[noreturn]] void exitProcess(int status) override {
        display_.exitProcess(status);
        std::abort();
    }
    bool killProcess(PID) override { return false; }
    int64_t nowMs() override { return display_.nowMs(); }
    void sleepMs(uint32_t) override {}
    void idle(int64_t) override { throw std::runtime_error("the rendering waited"); }
    std::unique_ptr<pm::DrawContext> openDrawContext(const pm::PaintTarget& t) override {
        if (!t.topLevel || t.topLevel == HWND_DESKTOP) return nullptr;
        auto& image = images[t.topLevel];
        if (!image) image = pm::draw::newImage(std::max<LONG>(t.topCx, 1), std::max<LONG>(t.topCy, 1), kUnpainted);
        return pm::draw::makeCairoDrawContext(image.get(), t, display_.fonts());
    }
    bool fontMetrics(const std::string& font, pm::FontMetricsEntry& out) override { return display_.fontMetrics(font, out); }
    LONG textWidth(const std::string& font, std::string_view text) override { return display_.textWidth(font, text); }
    void foreignRequests(const std::vector<pm::ForeignRequest>&) override {}

    std::map<HWND, pm::draw::SurfacePtr> images;

private:
    pm::x11::X11Host& display_;
};

std::string outputDir() {
    std::filesystem::create_directories(X11_OUTPUT_DIR);
    return X11_OUTPUT_DIR;
}

class Screenshot : public apptest::ProgramTest, public ::testing::WithParamInterface<bool> {
protected:
    Screenshot() : x(XServer::Options{1024, 768, GetParam()}) {}

    void SetUp() override {
        namespace fs = std::filesystem;
        char templ[] = "/tmp/pelorus-x11-shot-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        root = templ;
        fs::create_directories(root / "PELORUS");
        std::ofstream(root / "PELORUS" / "PELORUS2.INI", std::ios::binary) << "#\r\n# Pelorus 2.05\r\n#\r\n";
        pm::world().drives['C'] = root.string();
        pelorushook::registerModule();
        std::string error;
        host = openTestHost(x, error);
        ASSERT_TRUE(host) << error;
        host->onExit = [](int status) { throw pm::ProcessExit{status}; };
        // A watchdog: a program that never reaches the state fails the test instead of hanging it.
        watchdog = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
        itimerspec in{};
        in.it_value.tv_sec = 30;
        ::timerfd_settime(watchdog, 0, &in, nullptr);
        host->watchDescriptor(watchdog, [] { throw std::runtime_error("the display never showed the state"); });
    }
    void TearDown() override {
        if (host) host->unwatchDescriptor(watchdog);
        ::close(watchdog);
        pm::chooseHeadlessHosts();
        host.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // The program's visible top-level windows, bottom first.
    std::vector<HWND> shownBottomFirst() {
        std::vector<HWND> out;
        for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_BOTTOM); h; h = WinQueryWindow(h, QW_PREV))
            if (WinIsWindowVisible(h) && host->nativeWindowOf(h)) out.push_back(h);
        return out;
    }

    xcb_window_t focusOnX() {
        auto* r = xcb_get_input_focus_reply(x.conn(), xcb_get_input_focus(x.conn()), nullptr);
        xcb_window_t w = r ? r->focus : XCB_NONE;
        std::free(r);
        return w;
    }

    // The window manager's stacking list (bottom first) has `upper` above `lower`.
    bool listedAbove(HWND upper, HWND lower) {
        const std::vector<uint32_t> stacking = x.cardinals(x.root(), "_NET_CLIENT_LIST_STACKING");
        auto at = [&](HWND h) { return std::find(stacking.begin(), stacking.end(), host->nativeWindowOf(h)) - stacking.begin(); };
        const long u = at(upper), l = at(lower);
        return u < (long)stacking.size() && l < (long)stacking.size() && u > l;
    }

    bool allShown() {
        if (!host->presented()) return false;
        for (HWND h : shownBottomFirst())
            if (!x.geometry(host->nativeWindowOf(h)).viewable) return false;
        return true;
    }

    // The screenshot, and the layer's own rendering of every shown window composed onto it at
    // the window's place, compared.
    void compare() {
        pm::draw::SurfacePtr shot(x.screenshot());
        ASSERT_TRUE(shot);
        RenderingHost rendering(*host);
        pm::setHost(&rendering);
        const std::vector<HWND> windows = shownBottomFirst();
        for (HWND h : windows) WinInvalidateRect(h, nullptr, TRUE);
        pm::testing::pumpUntilEmpty();
        pm::setHost(host.get());

        pm::draw::SurfacePtr composed = pm::draw::newImage(1024, 768, 0);
        pm::draw::CairoPtr cr(cairo_create(composed.get()));
        cairo_set_source_surface(cr.get(), shot.get(), 0, 0);
        cairo_paint(cr.get());
        int drawn = 0;
        for (HWND h : windows) {
            SWP swp{};
            WinQueryWindowPos(h, &swp);
            // A window the layer drew nothing into shows the unpainted grey, as on the display.
            auto it = rendering.images.find(h);
            if (it == rendering.images.end())
                it = rendering.images.emplace(h, pm::draw::newImage(swp.cx, swp.cy, kUnpainted)).first;
            cairo_set_source_surface(cr.get(), it->second.get(), swp.x, 768 - (swp.y + swp.cy));
            cairo_paint(cr.get());
            ++drawn;
        }
        cr.reset();
        const std::string name = std::string("program-") + (GetParam() ? "openbox" : "none");
        const std::string dir = outputDir();
        pm::draw::writePng(shot.get(), dir + "/" + name + "-display.png");
        pm::draw::writePng(composed.get(), dir + "/" + name + "-layer.png");
        EXPECT_GE(drawn, 4);  // the bar, the selector, the drawing window and the About box
        pm::draw::SurfacePtr diff;
        pm::draw::Comparison c = pm::draw::compareImages(composed.get(), shot.get(), {48, 0.002}, &diff);
        if (!c.match && diff) pm::draw::writePng(diff.get(), dir + "/" + name + "-diff.png");
        EXPECT_TRUE(c.match) << c.summary << " (" << dir << "/" << name << "-*.png)";
        // The drawing window's pixels are the layer's drawing, not the unpainted grey.
        cairo_surface_flush(shot.get());
        const unsigned char* data = cairo_image_surface_get_data(shot.get());
        const int stride = cairo_image_surface_get_stride(shot.get());
        SWP f{};
        WinQueryWindowPos(drawing, &f);
        long dark = 0;
        for (int yy = 768 - (f.y + f.cy); yy < 768 - f.y; ++yy)
            for (int xx = f.x; xx < f.x + f.cx; ++xx) {
                uint32_t px = *reinterpret_cast<const uint32_t*>(data + yy * stride + xx * 4) & 0xFFFFFF;
                if (((px >> 16) & 0xff) < 0x60 && ((px >> 8) & 0xff) < 0x60) ++dark;  // text, the blue band
            }
        EXPECT_GT(dark, 500);
    }

    XServer x;
    std::unique_ptr<pm::x11::X11Host> host;
    std::filesystem::path root;
    int watchdog = -1;
    HWND drawing = NULLHANDLE;
};

INSTANTIATE_TEST_SUITE_P(WindowManager, Screenshot, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "openbox" : "none"; });

TEST_P(Screenshot, OfTheDisplayMatchesTheLayersOwnRendering) {
    enum class Step { BarUp, DrawnUp, AboutUp, Done } step = Step::BarUp;
    bool compared = false;
    host->onSettled = [&] {
        switch (step) {
        case Step::BarUp:
            if (!hwndBarFrame || !allShown()) return false;
            drawing = testFrame("Drawn", 560, 420, 320, 200);
            step = Step::DrawnUp;
            return true;
        case Step::DrawnUp:
            // Once the drawing window is up and active (a window manager focuses it as well), the
            // About box opens over it.
            if (!allShown() || WinQueryActiveWindow(HWND_DESKTOP) != drawing || focusOnX() != host->nativeWindowOf(drawing))
                return false;
            WinPostMsg(hwndBarClient, WM_COMMAND, MPFROMSHORT(CMD_ABOUT), MPFROM2SHORT(CMDSRC_MENU, TRUE));
            step = Step::AboutUp;
            return true;
        case Step::AboutUp: {
            auto modal = pm::inspect::modalStack();
            if (modal.empty() || modal.back().templateId != (LONG)IDD_ABOUT || !allShown()) return false;
            // A window manager restacks when it gets to it: the About box over the drawing window
            // in its stacking list as in the layer's z-order.
            if (GetParam() && !listedAbove(modal.back().hwnd, drawing)) return false;
            compare();
            compared = true;
            step = Step::Done;
            WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
            return true;
        }
        case Step::Done: break;
        }
        return false;
    };
    std::vector<std::string> args{"C:\\PELORUS\\PELORUS.EXE"};
    std::vector<char*> argv{args[0].data(), nullptr};
    try {
        PelorusMain(1, argv.data());
    } catch (const pm::ProcessExit&) {
    }
    host->onSettled = nullptr;
    EXPECT_TRUE(compared);
}

}  // namespace
}  // namespace x11test
