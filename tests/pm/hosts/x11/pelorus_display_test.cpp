// pelorus_display_test.cpp: the real `pelorus` on an X display of the test's own, with openbox and
// without a window manager, driven by xdotool as a user drives it and looked at through the X
// server and the test port.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "port/port_session.h"
#include "resources/ids.h"
#include "xserver.h"

using porttest::json;
using porttest::PortSession;

namespace x11test {
namespace {

constexpr char kHeader[] = "#\r\n# Pelorus 2.05\r\n#\r\n";

struct Machine {
    std::filesystem::path c;
    Machine() {
        char t[] = "/tmp/pelorus_display_XXXXXX";
        c = ::mkdtemp(t);
        std::filesystem::create_directories(c / "PELORUS");
    }
    ~Machine() { std::filesystem::remove_all(c); }
    std::filesystem::path config() const { return c / "PELORUS" / "PELORUS2.INI"; }
    void writeConfig(const std::string& lines) const { std::ofstream(config(), std::ios::binary) << kHeader << lines; }
    std::string readConfig() const {
        std::ifstream in(config(), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

class OnDisplay : public ::testing::TestWithParam<bool> {
protected:
    OnDisplay() : x(XServer::Options{1024, 768, GetParam()}) {}

    void Start(const std::string& config = "") {
        machine.writeConfig(config);
        // The bar's own print spooler: a display's default is CUPS, which these tests do not start.
        s = std::make_unique<PortSession>(PELORUS_BIN, PortSession::Options{{"--display", x.name(), "--port"},
                                                                            {{"PELORUS_SPOOLER", "headless"}},
                                                                            20000});
        json d = s->request(json{{"cmd", "drive"}, {"letter", "C"}, {"path", machine.c.string()}});
        ASSERT_EQ(d["ok"], true) << d.dump();
        json started = s->request(R"({"cmd":"start","argv":["C:\\PELORUS\\PELORUS.EXE"]})");
        ASSERT_EQ(started["ok"], true) << started.dump();
        ASSERT_EQ(started["modal"], json::array()) << started.dump();
        json bar = s->request(R"({"cmd":"bar"})");
        frame = bar["frame"];
        barMenu = bar["menu"];
        for (const json& item : bar["items"])
            if (item["text"] == "~Pelorus") programMenu = item["submenu"];
        barHeight = s->request(json{{"cmd", "window"}, {"hwnd", frame}})["cy"];
        ASSERT_TRUE(x.waitFor([&] { return dock() != XCB_NONE; })) << s->stderrText();
    }

    // The bar's X window, once viewable.
    xcb_window_t dock() {
        for (xcb_window_t w : x.pelorusWindows())
            if (x.hasAtom(w, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK") && x.geometry(w).viewable) return w;
        return XCB_NONE;
    }

    // The stack of modal windows as an action's answer gives it (`pointer` moves nothing here).
    json modal() { return s->request(R"({"cmd":"pointer"})")["modal"]; }

    int hilitedItem(int menu) {
        const json answer = s->request(json{{"cmd", "menu"}, {"hwnd", menu}});
        for (const json& item : answer["items"])
            if (item["attr"].get<int>() & 0x8000) return item["id"];
        return -1;
    }

    xcb_window_t inputFocus() {
        auto* r = xcb_get_input_focus_reply(x.conn(), xcb_get_input_focus(x.conn()), nullptr);
        xcb_window_t w = r ? r->focus : XCB_NONE;
        std::free(r);
        return w;
    }

    bool pointerGrabbedByAnother() {
        auto* r = xcb_grab_pointer_reply(x.conn(),
                                         xcb_grab_pointer(x.conn(), 0, x.root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                                          XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                         nullptr);
        bool grabbed = r && r->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        if (r && r->status == XCB_GRAB_STATUS_SUCCESS) xcb_ungrab_pointer(x.conn(), XCB_CURRENT_TIME);
        std::free(r);
        xcb_flush(x.conn());
        return grabbed;
    }

    bool keyboardGrabbedByAnother() {
        auto* r = xcb_grab_keyboard_reply(
            x.conn(), xcb_grab_keyboard(x.conn(), 0, x.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        bool grabbed = r && r->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        if (r && r->status == XCB_GRAB_STATUS_SUCCESS) xcb_ungrab_keyboard(x.conn(), XCB_CURRENT_TIME);
        std::free(r);
        xcb_flush(x.conn());
        return grabbed;
    }

    // Opens "~Pelorus" with a click on the bar, as a user does; the menu's X window.
    xcb_window_t OpenProgramMenu() {
        x.xdotool({"mousemove", "10", std::to_string(barHeight / 2), "click", "1"});
        EXPECT_TRUE(x.waitFor([&] { return x.openMenus().size() == 1; })) << s->stderrText();
        auto menus = x.openMenus();
        return menus.empty() ? XCB_NONE : menus[0];
    }

    XServer x;
    Machine machine;
    std::unique_ptr<PortSession> s;
    int frame = 0, barMenu = 0, programMenu = 0, barHeight = 0;
};

INSTANTIATE_TEST_SUITE_P(WindowManager, OnDisplay, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "openbox" : "none"; });

TEST_P(OnDisplay, TheBarIsADockAlongTheTopWithItsStrut) {
    Start();
    xcb_window_t bar = dock();
    const uint32_t h = (uint32_t)barHeight;
    EXPECT_EQ(x.cardinals(bar, "_NET_WM_STRUT"), (std::vector<uint32_t>{0, 0, h, 0}));
    EXPECT_EQ(x.cardinals(bar, "_NET_WM_STRUT_PARTIAL"), (std::vector<uint32_t>{0, 0, h, 0, 0, 0, 0, 0, 0, 1023, 0, 0}));
    EXPECT_EQ(x.cardinals(bar, "_NET_WM_DESKTOP"), (std::vector<uint32_t>{0xFFFFFFFF}));
    if (!GetParam()) {
        // It floats by default. (A window manager takes the state over: openbox keeps a dock above
        // and on every desktop without listing it, as the stacking below shows.)
        EXPECT_TRUE(x.hasAtom(bar, "_NET_WM_STATE", "_NET_WM_STATE_STICKY"));
        EXPECT_TRUE(x.hasAtom(bar, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"));
    }
    EXPECT_EQ(x.text(bar, "WM_CLASS"), std::string("pelorus\0Pelorus\0", 16));
    EXPECT_EQ(x.text(bar, "_NET_WM_NAME"), "Pelorus");
    EXPECT_FALSE(x.cardinals(bar, "_NET_WM_PID").empty());
    auto g = x.geometry(bar);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1024);
    EXPECT_EQ(g.height, barHeight);
    // The selector: a utility window kept above with the floating bar, on every desktop.
    bool selector = false;
    for (xcb_window_t w : x.pelorusWindows())
        if (x.hasAtom(w, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY")) {
            selector = true;
            EXPECT_TRUE(x.hasAtom(w, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"));
            EXPECT_TRUE(x.hasAtom(w, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
        }
    EXPECT_TRUE(selector);
    if (GetParam()) {
        // The window manager leaves the bar's rows to it, and keeps it above another program's
        // window that comes up over it.
        EXPECT_TRUE(x.waitFor([&] {
            auto area = x.cardinals(x.root(), "_NET_WORKAREA");
            return area.size() >= 4 && area[1] == h && area[3] == 768 - h;
        }));
        xcb_window_t other = xcb_generate_id(x.conn());
        xcb_create_window(x.conn(), XCB_COPY_FROM_PARENT, other, x.root(), 0, 0, 400, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(x.conn(), other);
        xcb_flush(x.conn());
        auto stacking = [&] { return x.cardinals(x.root(), "_NET_CLIENT_LIST_STACKING"); };
        auto place = [&](xcb_window_t w) {
            auto list = stacking();
            return std::find(list.begin(), list.end(), w) - list.begin();
        };
        ASSERT_TRUE(x.waitFor([&] { return place(other) < (long)stacking().size(); }));
        x.xdotool({"windowraise", std::to_string(other)});
        EXPECT_TRUE(x.waitFor([&] { return place(bar) > place(other); }));
        EXPECT_GT(place(bar), place(other));
    }
}

TEST_P(OnDisplay, TheBarIsAtTheBottomWhenTheConfigurationSaysSo) {
    Start("GENERAL=0,0,1,1,1,1,0,1,1,1,1,0\r\n");
    xcb_window_t bar = dock();
    // Its lowest row lies just below the screen, as the platform places it.
    const uint32_t rows = (uint32_t)barHeight - 1;
    EXPECT_EQ(x.cardinals(bar, "_NET_WM_STRUT"), (std::vector<uint32_t>{0, 0, 0, rows}));
    EXPECT_EQ(x.cardinals(bar, "_NET_WM_STRUT_PARTIAL"), (std::vector<uint32_t>{0, 0, 0, rows, 0, 0, 0, 0, 0, 0, 0, 1023}));
    EXPECT_EQ(x.geometry(bar).y, 768 - (int)rows);
    if (GetParam()) {
        EXPECT_TRUE(x.waitFor([&] {
            auto area = x.cardinals(x.root(), "_NET_WORKAREA");
            return area.size() >= 4 && area[1] == 0 && area[3] == 768 - rows;
        }));
    }
}

TEST_P(OnDisplay, AClickOnPelorusOpensTheMenuTheAboutBoxOpensWithThePointerAndEscapeClosesIt) {
    Start();
    xcb_window_t menu = OpenProgramMenu();
    ASSERT_NE(menu, (xcb_window_t)XCB_NONE);
    // While the menu is open the pointer is the program's.
    EXPECT_TRUE(pointerGrabbedByAnother());
    // Down the menu until "A~bout..." is highlighted, then a click.
    auto g = x.geometry(menu);
    int y = g.y + 2;
    for (; y < g.y + g.height; y += 3) {
        x.xdotool({"mousemove", std::to_string(g.x + 20), std::to_string(y)});
        if (hilitedItem(programMenu) == (int)CMD_ABOUT) break;
    }
    ASSERT_LT(y, g.y + g.height) << "no place of the menu highlights A~bout...";
    x.xdotool({"click", "1"});
    std::optional<xcb_window_t> about;
    ASSERT_TRUE(x.waitFor([&] { return (about = x.windowTitled("About Pelorus")).has_value(); })) << s->stderrText();
    json m = modal();
    ASSERT_EQ(m.size(), 1u) << m.dump();
    EXPECT_EQ(m[0]["kind"], "dialog");
    EXPECT_EQ(m[0]["template"], IDD_ABOUT);
    EXPECT_TRUE(x.openMenus().empty());
    EXPECT_FALSE(pointerGrabbedByAnother());
    // Transient for the bar, centred on the screen as the program places it.
    EXPECT_TRUE(x.hasAtom(*about, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_EQ(x.cardinals(*about, "WM_TRANSIENT_FOR"), (std::vector<uint32_t>{dock()}));
    auto a = x.geometry(*about);
    EXPECT_NEAR(a.x + a.width / 2.0, 512, 1.0);
    EXPECT_NEAR(a.y + a.height / 2.0, 384, 1.0);
    // The box has the keyboard; Escape closes it.
    ASSERT_TRUE(x.waitFor([&] { return inputFocus() == *about; }));
    x.xdotool({"key", "Escape"});
    EXPECT_TRUE(x.waitFor([&] { return !x.windowTitled("About Pelorus"); }));
    EXPECT_EQ(modal(), json::array());
}

TEST_P(OnDisplay, AClickOutsideClosesTheMenu) {
    Start();
    ASSERT_NE(OpenProgramMenu(), (xcb_window_t)XCB_NONE);
    x.xdotool({"mousemove", "700", "500", "click", "1"});
    EXPECT_TRUE(x.waitFor([&] { return x.openMenus().empty(); }));
    EXPECT_EQ(modal(), json::array());
    EXPECT_FALSE(pointerGrabbedByAnother());
}

// While a menu is open the keyboard is the program's as well, wherever X's focus is: the keys
// walk the menu and Escape leaves it.
TEST_P(OnDisplay, KeysReachAnOpenMenuWhereverTheFocusIs) {
    Start();
    ASSERT_NE(OpenProgramMenu(), (xcb_window_t)XCB_NONE);
    EXPECT_TRUE(keyboardGrabbedByAnother());
    const int before = hilitedItem(programMenu);
    x.xdotool({"key", "Down"});
    EXPECT_TRUE(x.waitFor([&] { return hilitedItem(programMenu) != before && hilitedItem(programMenu) != -1; }))
        << before;
    x.xdotool({"key", "Escape", "Escape"});
    EXPECT_TRUE(x.waitFor([&] { return x.openMenus().empty() && !keyboardGrabbedByAnother(); }));
    EXPECT_EQ(modal(), json::array());
    EXPECT_FALSE(pointerGrabbedByAnother());
}

TEST_P(OnDisplay, TypingIntoADialogsEntryFieldReachesIt) {
    Start();
    json opened = s->request(json{{"cmd", "menuselect"}, {"hwnd", barMenu}, {"id", CMD_GENERAL}, {"by", "button1"}});
    ASSERT_EQ(opened["ok"], true) << opened.dump();
    ASSERT_EQ(opened["modal"].size(), 1u) << opened.dump();
    const int dialog = opened["modal"][0]["hwnd"];
    const std::string title = opened["modal"][0]["title"];
    std::optional<xcb_window_t> box;
    ASSERT_TRUE(x.waitFor([&] { return (box = x.windowTitled(title)).has_value(); }));
    json entry;
    const json inside = s->request(json{{"cmd", "windows"}, {"parent", dialog}});
    for (const json& w : inside["windows"])
        if (w["id"] == ID_GENERAL_WINDOWS_COMMAND && w["class"] == "#6") entry = w;
    ASSERT_FALSE(entry.is_null());
    json dlg = s->request(json{{"cmd", "window"}, {"hwnd", dialog}});
    ASSERT_EQ(entry["parent"], dialog);
    const std::string before = s->request(json{{"cmd", "window"}, {"hwnd", entry["hwnd"]}})["control"]["text"];
    // The middle of the field on the screen: the dialog's X place and the field's place in it.
    auto g = x.geometry(*box);
    const int ex = g.x + entry["x"].get<int>() + entry["cx"].get<int>() / 2;
    const int ey = g.y + dlg["cy"].get<int>() - (entry["y"].get<int>() + entry["cy"].get<int>() / 2) - 1;
    ASSERT_TRUE(x.waitFor([&] { return inputFocus() == *box; }));
    x.xdotool({"mousemove", std::to_string(ex), std::to_string(ey), "click", "1"});
    x.xdotool({"key", "End"});
    // Characters beyond ASCII arrive whole, as UTF-8 (from keys of their own: u with diaeresis
    // and the euro sign).
    ASSERT_TRUE(x.addKeysyms({0x00fc, 0x20ac}));
    x.xdotool({"type", "--delay", "10", " /x1 \xC3\xBC\xE2\x82\xAC"});
    std::string text;
    EXPECT_TRUE(x.waitFor([&] {
        text = s->request(json{{"cmd", "window"}, {"hwnd", entry["hwnd"]}})["control"]["text"];
        return text == before + " /x1 \xC3\xBC\xE2\x82\xAC";
    })) << text;
}

class Port : public OnDisplay {};
INSTANTIATE_TEST_SUITE_P(WithoutWindowManager, Port, ::testing::Values(false));

TEST_P(Port, ActsThroughTheInputEntryAndRefusesWhatOnlyTheInMemoryDesktopHas) {
    Start();
    for (const char* refused : {R"({"cmd":"screen","cx":800,"cy":600})", R"({"cmd":"app","title":"x","x":0,"y":0,"cx":9,"cy":9})",
                                R"({"cmd":"clock"})", R"({"cmd":"advance","ms":1000})",
                                R"({"cmd":"sessionwindow","delayMs":0,"cx":1,"cy":1,"sizeAfterMs":0})",
                                R"({"cmd":"font","name":"8.Helv","maxAscender":1,"lowerCaseAscent":1,"lowerCaseDescent":1})"}) {
        json a = s->request(refused);
        EXPECT_EQ(a["ok"], false) << refused;
        EXPECT_NE(a["error"].get<std::string>().find("only on the headless host"), std::string::npos) << a.dump();
    }
    // Inspection as on the headless host.
    bool listed = false;
    const json all = s->request(R"({"cmd":"windows"})");
    for (const json& w : all["windows"])
        if (w["hwnd"] == frame) listed = w["visible"] == true && w["cy"] == barHeight;
    EXPECT_TRUE(listed);
    // The idle bar's only timer is its clock's, due at the next whole minute and then every
    // minute: the loop waits for it and for the display, and for nothing else.
    const json timers = s->request(R"({"cmd":"timers"})")["timers"];
    ASSERT_EQ(timers.size(), 1u) << timers.dump();
    EXPECT_EQ(timers[0]["id"], 1001);
    EXPECT_EQ(timers[0]["hwnd"], s->request(R"({"cmd":"bar"})")["client"]);
    EXPECT_LE(timers[0]["period"].get<int>(), 60000);
    // Screenshots: the screen as the server shows it, and the bar as the program drew it, which
    // is what the screen shows along its top.
    json desktopShot = s->request(R"({"cmd":"screenshot","file":"C:\\DESKTOP.PNG"})");
    ASSERT_EQ(desktopShot["ok"], true) << desktopShot.dump();
    EXPECT_EQ(desktopShot["cx"], 1024);
    EXPECT_EQ(desktopShot["cy"], 768);
    json barShot = s->request(json{{"cmd", "screenshot"}, {"file", "C:\\BAR.PNG"}, {"hwnd", frame}});
    ASSERT_EQ(barShot["ok"], true) << barShot.dump();
    EXPECT_EQ(barShot["cx"], 1024);
    EXPECT_EQ(barShot["cy"], barHeight);
    {
        cairo_surface_t* screen = cairo_image_surface_create_from_png((machine.c / "DESKTOP.PNG").c_str());
        cairo_surface_t* own = cairo_image_surface_create_from_png((machine.c / "BAR.PNG").c_str());
        ASSERT_EQ(cairo_surface_status(screen), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_surface_status(own), CAIRO_STATUS_SUCCESS);
        long differ = 0, dark = 0;
        for (int row = 0; row < barHeight; ++row)
            for (int col = 0; col < 1024; ++col) {
                auto px = [&](cairo_surface_t* img) {
                    return *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(img) +
                                                              row * cairo_image_surface_get_stride(img) + col * 4) &
                           0xFFFFFF;
                };
                if (px(screen) != px(own)) ++differ;
                if ((px(own) & 0xFF) < 0x40) ++dark;  // the menu's texts
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(dark, 100);
        cairo_surface_destroy(screen);
        cairo_surface_destroy(own);
    }
    // An action through the layer's input entry shows on the display.
    json click = s->request(json{{"cmd", "click"}, {"hwnd", barMenu}, {"at", {5, barHeight / 2}}});
    ASSERT_EQ(click["ok"], true) << click.dump();
    EXPECT_TRUE(x.waitFor([&] { return x.openMenus().size() == 1; }));
    ASSERT_EQ(s->request(R"({"cmd":"menuaway"})")["ok"], true);
    EXPECT_TRUE(x.waitFor([&] { return x.openMenus().empty(); }));
    // The program ends as on the headless host.
    json quit = s->request(R"({"cmd":"quit"})");
    EXPECT_EQ(quit["exit"], 0) << quit.dump();
    EXPECT_TRUE(x.waitFor([&] { return x.pelorusWindows().empty(); }));
}

TEST_P(Port, ALostDisplayEndsTheProgramWithAMessageAndAWholeConfiguration) {
    Start();
    x.kill();
    EXPECT_EQ(s->waitExit(), 1);
    EXPECT_NE(s->stderrText().find("the connection to the X display \"" + x.name() + "\" was lost"), std::string::npos)
        << s->stderrText();
    // Its shut-down saved the configuration as a whole new file, as every save does.
    std::string saved = machine.readConfig();
    EXPECT_EQ(saved.rfind(kHeader, 0), 0u) << saved;
    EXPECT_NE(saved.find("GENERAL="), std::string::npos) << saved;
    for (const auto& e : std::filesystem::directory_iterator(machine.c / "PELORUS"))
        EXPECT_EQ(e.path().filename(), "PELORUS2.INI");
}

// The bar's height on a display: its X window's, with the program's fonts at the display's
// resolution.
int barHeightOn(XServer& x) {
    Machine machine;
    machine.writeConfig("");
    PortSession s(PELORUS_BIN, PortSession::Options{{"--display", x.name(), "--port"}, {{"PELORUS_SPOOLER", "headless"}}, 20000});
    EXPECT_EQ(s.request(json{{"cmd", "drive"}, {"letter", "C"}, {"path", machine.c.string()}})["ok"], true);
    EXPECT_EQ(s.request(R"({"cmd":"start"})")["ok"], true) << s.stderrText();
    const int frame = s.request(R"({"cmd":"bar"})")["frame"];
    const json bar = s.request(json{{"cmd", "window"}, {"hwnd", frame}});
    int onX = 0;
    EXPECT_TRUE(x.waitFor([&] {
        for (xcb_window_t w : x.pelorusWindows())
            if (x.hasAtom(w, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK") && x.geometry(w).viewable)
                onX = x.geometry(w).height;
        return onX > 0;
    }));
    EXPECT_EQ(onX, bar["cy"].get<int>());
    EXPECT_EQ(s.request(R"({"cmd":"quit"})")["exit"], 0);
    return onX;
}

TEST(Resolution, XftDpiOnTheRootScalesTheBar) {
    XServer plain(XServer::Options{1024, 768, false, 96, ""});
    const int at96 = barHeightOn(plain);
    XServer high(XServer::Options{1024, 768, false, 96, "Xft.dpi:\t192\n"});
    const int at192 = barHeightOn(high);
    // Twice the resolution: the menu's font and its frame twice as high, give or take a row of
    // the font's rounding.
    EXPECT_GE(at192, 2 * at96 - 2) << at96 << " at 96 dpi, " << at192 << " at 192";
    EXPECT_LE(at192, 2 * at96 + 2) << at96 << " at 96 dpi, " << at192 << " at 192";
}

TEST(DisplayChoice, ADisplayThatCannotBeOpenedIsACleanError) {
    PortSession s(PELORUS_BIN, PortSession::Options{{"--display", ":4711"}, {}, 20000});
    EXPECT_EQ(s.waitExit(), 1);
    EXPECT_NE(s.stderrText().find("cannot open the display \":4711\""), std::string::npos) << s.stderrText();
}

TEST(DisplayChoice, WithoutADisplayOrWithHeadlessTheHeadlessHostServes) {
    XServer x;
    std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ::unsetenv("DISPLAY");
    auto screenAnswer = [](PortSession& s) { return s.request(R"({"cmd":"screen","cx":800,"cy":600})"); };
    {
        PortSession s(PELORUS_BIN, PortSession::Options{{}, {}, 20000});
        EXPECT_EQ(screenAnswer(s)["ok"], true);  // the in-memory desktop's own command
    }
    {
        // DISPLAY names a display, --headless keeps the program off it.
        PortSession s(PELORUS_BIN, PortSession::Options{{"--headless"}, {{"DISPLAY", x.name()}}, 20000});
        EXPECT_EQ(screenAnswer(s)["ok"], true);
    }
    if (!saved.empty()) ::setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
}  // namespace x11test
