// desktop_input_test.cpp: the real `pelorus` as a desktop's bar on a display of the test's own,
// with openbox and without a window manager: programs it starts are processes of this machine,
// the hot keys and the pop-up gesture reach it from anywhere on the desktop, and the shell's
// background is the root's.
#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "pm/hosts/system/system_test_support.h"
#include "port/port_session.h"
#include "resources/ids.h"
#include "xserver.h"

using porttest::json;
using porttest::PortSession;

namespace x11test {
namespace {

namespace fs = std::filesystem;

constexpr char kHeader[] = "#\r\n# Pelorus 2.05\r\n#\r\n";
// The pop-up on a click of the right button (the platform's button 2), which any window
// manager leaves alone on the root.
constexpr char kPopupOnButton2Click[] = "POPUP=1046,1,0,0\r\n";

// Drive C: of the program, with its directory.
struct Machine {
    fs::path c;
    Machine() {
        char t[] = "/tmp/pelorus_desktop_XXXXXX";
        c = ::mkdtemp(t);
        fs::create_directories(c / "PELORUS");
    }
    ~Machine() { fs::remove_all(c); }
    void writeConfig(const std::string& lines) const {
        std::ofstream(c / "PELORUS" / "PELORUS2.INI", std::ios::binary) << kHeader << lines;
    }
};

// A host path as the program names it on its Z: drive.
std::string OnDriveZ(const std::string& hostPath) {
    std::string out = "Z:";
    for (char ch : hostPath) out += ch == '/' ? '\\' : ch;
    return out;
}

class Desktop : public ::testing::TestWithParam<bool> {
protected:
    Desktop() : x(XServer::Options{1024, 768, GetParam()}) {}
    ~Desktop() override {
        if (s && s->pid() > 0) ::kill(s->pid(), SIGTERM);
    }

    // The program as a desktop starts it: on the display, on this machine (no test port).
    void StartOnDesktop(const std::string& config, std::vector<std::pair<std::string, std::string>> env = {}) {
        machine.writeConfig(config);
        env.emplace_back("PELORUS_DRIVES", "C=" + machine.c.string());
        env.emplace_back("PELORUS_SPOOLER", "headless");
        s = std::make_unique<PortSession>(PELORUS_BIN, PortSession::Options{{"--display", x.name()}, env, 20000});
        ASSERT_TRUE(x.waitFor([&] { return dock() != XCB_NONE; })) << s->stderrText();
    }

    // The program under the test port on the display (the hooks' input is the display's).
    void StartWithPort(const std::string& config) {
        machine.writeConfig(config);
        s = std::make_unique<PortSession>(PELORUS_BIN, PortSession::Options{{"--display", x.name(), "--port"},
                                                                            {{"PELORUS_SPOOLER", "headless"}},
                                                                            20000});
        ASSERT_EQ(s->request(json{{"cmd", "drive"}, {"letter", "C"}, {"path", machine.c.string()}})["ok"], true);
        json started = s->request(R"({"cmd":"start","argv":["C:\\PELORUS\\PELORUS.EXE"]})");
        ASSERT_EQ(started["ok"], true) << started.dump();
        barMenu = s->request(R"({"cmd":"bar"})")["menu"];
        ASSERT_TRUE(x.waitFor([&] { return dock() != XCB_NONE; })) << s->stderrText();
    }

    // Ends the program as a session's end does; its status.
    int Stop() {
        ::kill(s->pid(), SIGTERM);
        return s->waitExit();
    }

    xcb_window_t dock() {
        for (xcb_window_t w : x.pelorusWindows())
            if (x.hasAtom(w, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK") && x.geometry(w).viewable) return w;
        return XCB_NONE;
    }

    // Whether the bar's menus check the item (the current work area's).
    bool Checked(int menu, int id) {
        const json answer = s->request(json{{"cmd", "menu"}, {"hwnd", menu}});
        for (const json& item : answer["items"]) {
            if (item["id"] == id && (item["attr"].get<int>() & 0x2000)) return true;
            if (item.contains("submenu") && item["submenu"].is_number() && item["submenu"] != 0 &&
                Checked(item["submenu"], id))
                return true;
        }
        return false;
    }

    uint32_t RootPixel(int px, int py) {
        auto* r = xcb_get_image_reply(x.conn(), xcb_get_image(x.conn(), XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), (int16_t)px,
                                                              (int16_t)py, 1, 1, ~0u),
                                      nullptr);
        uint32_t v = 0;
        if (r && xcb_get_image_data_length(r) >= 4) std::memcpy(&v, xcb_get_image_data(r), 4);
        std::free(r);
        return v & 0xFFFFFF;
    }

    // Another program's window with the keyboard, so that keys reach the bar only through its grabs.
    void FocusAnotherProgram() {
        xcb_window_t other = xcb_generate_id(x.conn());
        xcb_create_window(x.conn(), XCB_COPY_FROM_PARENT, other, x.root(), 300, 300, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(x.conn(), other);
        xcb_flush(x.conn());
        ASSERT_TRUE(x.waitFor([&] { return x.geometry(other).viewable; }));
        ASSERT_TRUE(x.waitFor([&] {
            xcb_set_input_focus(x.conn(), XCB_INPUT_FOCUS_POINTER_ROOT, other, XCB_CURRENT_TIME);
            auto* r = xcb_get_input_focus_reply(x.conn(), xcb_get_input_focus(x.conn()), nullptr);
            const bool focused = r && r->focus == other;
            std::free(r);
            return focused;
        }));
    }

    // The hook library is installed: from then on its keys are grabbed.
    bool HookInstalled() {
        const json answer = s->request(R"({"cmd":"hook"})");
        for (const json& call : answer["calls"])
            if (call["name"] == "HookInit") return true;
        return false;
    }

    // The key code of a keysym in the server's map (first column).
    xcb_keycode_t KeycodeOf(xcb_keysym_t sym) {
        const xcb_setup_t* setup = xcb_get_setup(x.conn());
        const uint8_t count = (uint8_t)(setup->max_keycode - setup->min_keycode + 1);
        auto* r = xcb_get_keyboard_mapping_reply(x.conn(), xcb_get_keyboard_mapping(x.conn(), setup->min_keycode, count),
                                                 nullptr);
        xcb_keycode_t found = 0;
        if (r) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
            for (int k = 0; k < count && !found; ++k)
                if (syms[k * r->keysyms_per_keycode] == sym) found = (xcb_keycode_t)(setup->min_keycode + k);
            std::free(r);
        }
        return found;
    }

    XServer x;
    Machine machine;
    std::unique_ptr<PortSession> s;
    int barMenu = 0;
};

INSTANTIATE_TEST_SUITE_P(WindowManager, Desktop, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "openbox" : "none"; });

// A startup item: its program runs in the item's directory, its parameters split as the
// platform's C runtime splits them, every shell character arriving as text; the process is
// reaped when it ends (no zombie stays).
TEST_P(Desktop, AStartedProgramRunsInItsDirectoryWithItsArgumentsAsTextAndIsReaped) {
    fs::create_directories(machine.c / "WORK DIR");
    const fs::path dump = machine.c / "dump.json";
    const fs::path ran = machine.c / "ran";
    const std::string arguments =
        "one \"two three\" a;b 'q' \\\"x $(touch " + ran.string() + ") `touch " + ran.string() + "` |&<>";
    StartOnDesktop(std::string("GENERAL=1,0,1,1,1,1,0,0,1,1,1,0\r\nMENU=~Tools\r\nITEM=~Dump,C:\\WORK DIR,") +
                       OnDriveZ(ARGDUMP_BIN) + "," + arguments + ",,,0,0,1,0,0\r\nEND\r\n",
                   {{"ARGDUMP_OUT", dump.string()}});
    json report;
    ASSERT_TRUE(x.waitFor([&] { return !(report = systemtest::ReadReport(dump)).is_null(); })) << s->stderrText();
    EXPECT_EQ(report["cwd"], (machine.c / "WORK DIR").string());
    EXPECT_EQ(report["argv"], (json{ARGDUMP_BIN, "one", "two three", "a;b", "'q'", "\"x", "$(touch", ran.string() + ")",
                                    "`touch", ran.string() + "`", "|&<>"}));
    EXPECT_EQ(report["ppid"], s->pid());
    const pid_t child = report["pid"];
    EXPECT_TRUE(x.waitFor([&] { return systemtest::ProcessState(child) == 0; }))
        << "state " << systemtest::ProcessState(child);
    EXPECT_FALSE(fs::exists(ran));
    EXPECT_EQ(Stop(), 0) << s->stderrText();
}

// The shell's desktop colour, then a picture over it, are the root's; the picture is named for
// the programs that show the desktop behind themselves.
TEST_P(Desktop, TheShellsBackgroundIsTheRootsColourAndPicture) {
    std::string profile = "[PM_Colors]\n";
    for (const char* key : {"ShadowHiliteBgnd", "ShadowHiliteFgnd", "ShadowText", "EntryField", "MenuDisabledText",
                            "MenuHiliteText", "MenuHilite", "PageBackground", "FieldBackground", "ButtonLight",
                            "ButtonMiddle", "ButtonDark", "ButtonDefault", "TitleBottom", "Shadow", "IconText",
                            "DialogBackground", "HiliteForeground", "HiliteBackground", "InactiveTitleTextBgnd",
                            "ActiveTitleTextBgnd", "InactiveTitleText", "ActiveTitleText", "OutputText",
                            "WindowStaticText", "Scrollbar", "Background", "ActiveTitle", "InactiveTitle", "Menu",
                            "Window", "WindowFrame", "MenuText", "WindowText", "TitleText", "ActiveBorder",
                            "InactiveBorder", "AppWorkspace", "HelpBackground", "HelpText", "HelpHilite"})
        profile += std::string(key) + (std::strstr(key, "Text") ? "=0 0 0\n" : "=204 204 204\n");
    std::ofstream(machine.c / "PELORUS" / "OS2.INI") << profile;
    const std::vector<std::pair<std::string, std::string>> shell{{"RUNWORKPLACE", "C:\\PELORUS\\PELORUS.EXE"}};
    // The colour only: 41 93 127.
    StartOnDesktop("BACKGROUND=0,41,93,127,1,C:\\PELORUS\\BACK.PNG\r\n", shell);
    EXPECT_TRUE(x.waitFor([&] { return RootPixel(700, 400) == 0x295D7F; })) << std::hex << RootPixel(700, 400);
    EXPECT_TRUE(x.cardinals(x.root(), "_XROOTPMAP_ID").empty());
    EXPECT_EQ(Stop(), 0) << s->stderrText();

    // A picture, scaled over the screen (flags 0x80 | 0x20): its colour everywhere.
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    cairo_t* cr = cairo_create(png);
    cairo_set_source_rgb(cr, 200 / 255.0, 40 / 255.0, 10 / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(png, (machine.c / "PELORUS" / "BACK.PNG").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(png);
    StartOnDesktop("BACKGROUND=160,41,93,127,1,C:\\PELORUS\\BACK.PNG\r\n", shell);
    EXPECT_TRUE(x.waitFor([&] { return RootPixel(700, 400) == 0xC8280A; })) << std::hex << RootPixel(700, 400);
    std::vector<uint32_t> named;
    ASSERT_TRUE(x.waitFor([&] { return (named = x.cardinals(x.root(), "_XROOTPMAP_ID")).size() == 1; }));
    EXPECT_EQ(x.cardinals(x.root(), "ESETROOT_PMAP_ID"), named);
    auto* geometry = xcb_get_geometry_reply(x.conn(), xcb_get_geometry(x.conn(), named[0]), nullptr);
    ASSERT_NE(geometry, nullptr) << "the named pixmap exists";
    EXPECT_EQ(geometry->width, 1024);
    EXPECT_EQ(geometry->height, 768);
    std::free(geometry);
    if (!GetParam()) {
        cairo_surface_t* shot = x.screenshot();
        cairo_surface_write_to_png(shot, X11_OUTPUT_DIR "/desktop_background.png");
        cairo_surface_destroy(shot);
    }
    EXPECT_EQ(Stop(), 0) << s->stderrText();
    // The names go with the program; the root keeps its picture.
    EXPECT_TRUE(x.cardinals(x.root(), "_XROOTPMAP_ID").empty());
    EXPECT_EQ(RootPixel(700, 400), 0xC8280Au);
}

// Ctrl with a digit switches work areas wherever the keyboard is; Caps Lock on changes nothing.
TEST_P(Desktop, CtrlAndADigitSwitchesTheWorkAreaFromAnywhere) {
    StartWithPort("");
    ASSERT_TRUE(Checked(barMenu, CMD_AREA_FIRST));
    FocusAnotherProgram();
    // The program holds its keys once its hook library is installed.
    ASSERT_TRUE(x.waitFor([&] { return HookInstalled(); })) << s->stderrText();
    ASSERT_EQ(x.xdotool({"key", "ctrl+5"}), 0);
    EXPECT_TRUE(x.waitFor([&] { return Checked(barMenu, CMD_AREA_FIRST + 4); })) << s->stderrText();
    EXPECT_FALSE(Checked(barMenu, CMD_AREA_FIRST));
    x.xdotool({"key", "Caps_Lock", "ctrl+7", "Caps_Lock"});
    EXPECT_TRUE(x.waitFor([&] { return Checked(barMenu, CMD_AREA_FIRST + 6); })) << s->stderrText();
}

// The pop-up gesture on the root opens the pop-up menu, beside the window manager's own menus.
TEST_P(Desktop, ThePopupGestureOnTheRootOpensThePopupMenu) {
    StartWithPort(kPopupOnButton2Click);
    x.xdotool({"mousemove", "600", "400", "click", "1"});
    x.xdotool({"click", "3"});
    EXPECT_TRUE(x.waitFor([&] { return x.openMenus().size() == 1; })) << s->stderrText();
    auto menus = x.openMenus();
    ASSERT_EQ(menus.size(), 1u);
    // At the pointer, as the platform opens a pop-up menu.
    auto g = x.geometry(menus[0]);
    EXPECT_LE(std::abs(g.x - 600), 40);
    ASSERT_EQ(s->request(R"({"cmd":"menuaway"})")["ok"], true);
    EXPECT_TRUE(x.waitFor([&] { return x.openMenus().empty(); }));
}

// Another program's pop-up mapped at the press (openbox's root menu; without a window manager,
// the test's own) may lie under the pointer by the time the program takes the press in: the
// press was still the desktop's. The program is stopped meanwhile, so that it always comes late.
TEST_P(Desktop, APopupMappedAtThePressLeavesThePressTheDesktops) {
    StartWithPort(kPopupOnButton2Click);
    x.xdotool({"mousemove", "600", "400"});
    s->request(R"({"cmd":"pointer"})");
    auto popupAtPointer = [&] {
        auto* r = xcb_query_pointer_reply(x.conn(), xcb_query_pointer(x.conn(), x.root()), nullptr);
        const xcb_window_t child = r ? r->child : XCB_NONE;
        std::free(r);
        return child != XCB_NONE;
    };
    ASSERT_FALSE(popupAtPointer()) << "the pointer is over the bare root";
    ASSERT_EQ(::kill(s->pid(), SIGSTOP), 0);
    x.xdotool({"click", "3"});
    if (!GetParam()) {
        xcb_window_t popup = xcb_generate_id(x.conn());
        const uint32_t overrideRedirect = 1;
        xcb_create_window(x.conn(), XCB_COPY_FROM_PARENT, popup, x.root(), 580, 380, 200, 150, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                          &overrideRedirect);
        xcb_map_window(x.conn(), popup);
        xcb_flush(x.conn());
    }
    const bool popupShown = x.waitFor(popupAtPointer);
    ASSERT_EQ(::kill(s->pid(), SIGCONT), 0);
    ASSERT_TRUE(popupShown);
    EXPECT_TRUE(x.waitFor([&] { return x.openMenus().size() == 1; })) << s->stderrText();
    ASSERT_EQ(s->request(R"({"cmd":"menuaway"})")["ok"], true);
}

// A desktop program's window (of the desktop type, as file managers draw the desktop) counts as
// the desktop; another program's window does not.
TEST_P(Desktop, ThePopupGestureOnADesktopWindowOpensTheMenuAndOnAnotherWindowNot) {
    StartWithPort(kPopupOnButton2Click);
    auto window = [&](int wx, int wy, int w, int h, const char* type) {
        xcb_window_t id = xcb_generate_id(x.conn());
        xcb_create_window(x.conn(), XCB_COPY_FROM_PARENT, id, x.root(), (int16_t)wx, (int16_t)wy, (uint16_t)w,
                          (uint16_t)h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_atom_t kind = x.atom(type);
        xcb_change_property(x.conn(), XCB_PROP_MODE_REPLACE, id, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                            &kind);
        xcb_map_window(x.conn(), id);
        xcb_flush(x.conn());
        return id;
    };
    xcb_window_t desktop = window(0, 0, 1024, 768, "_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_window_t other = window(300, 300, 300, 200, "_NET_WM_WINDOW_TYPE_NORMAL");
    ASSERT_TRUE(x.waitFor([&] { return x.geometry(desktop).viewable && x.geometry(other).viewable; }));
    // The normal window above the desktop's (a window manager keeps a desktop window lowest).
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x.conn(), other, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(x.conn());
    auto g = x.geometry(other);
    x.xdotool({"mousemove", std::to_string(g.x + g.width / 2), std::to_string(g.y + g.height / 2), "click", "3"});
    // The program has taken in everything the server sent (the port waits for it): no menu.
    s->request(R"({"cmd":"pointer"})");
    EXPECT_TRUE(x.openMenus().empty());
    x.xdotool({"mousemove", "800", "600", "click", "3"});
    EXPECT_TRUE(x.waitFor([&] { return x.openMenus().size() == 1; })) << s->stderrText();
    ASSERT_EQ(s->request(R"({"cmd":"menuaway"})")["ok"], true);
}

// The pointer pushed against the right edge over the desktop switches to the next work area.
// (Raw motion is what a mouse gives; xdotool gives it for relative moves, not for warps.)
TEST_P(Desktop, ThePointerPushedAgainstAnEdgeSwitchesTheWorkArea) {
    StartWithPort("WORKAREA=1,0,0,146,109,1,1,0,1,1\r\n");
    auto at = [&](int px) {
        const json p = s->request(R"({"cmd":"pointer"})");
        return p["x"] == px && p["y"] == 768 - 1 - 400;
    };
    x.xdotool({"mousemove", "600", "400", "mousemove_relative", "1", "0"});
    ASSERT_TRUE(x.waitFor([&] { return at(601); })) << s->stderrText();
    EXPECT_TRUE(Checked(barMenu, CMD_AREA_FIRST));
    x.xdotool({"mousemove_relative", "600", "0"});
    EXPECT_TRUE(x.waitFor([&] { return Checked(barMenu, CMD_AREA_FIRST + 1); })) << s->stderrText();
    EXPECT_TRUE(at(1023));
}

class Shared : public Desktop {};
INSTANTIATE_TEST_SUITE_P(WithoutWindowManager, Shared, ::testing::Values(false));

// A hot key another program holds stays with it, is reported once, and the others work.
TEST_P(Shared, AHotKeyAnotherProgramHoldsIsReportedOnceAndTheOthersWork) {
    const xcb_keycode_t five = KeycodeOf('5');
    ASSERT_NE(five, 0);
    xcb_generic_error_t* err = xcb_request_check(
        x.conn(), xcb_grab_key_checked(x.conn(), 1, x.root(), XCB_MOD_MASK_CONTROL, five, XCB_GRAB_MODE_ASYNC,
                                       XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(err, nullptr);
    StartWithPort("");
    ASSERT_TRUE(x.waitFor([&] { return HookInstalled(); })) << s->stderrText();
    const std::string report = "the hot key Ctrl+5 is taken by another program";
    std::string errors = s->stderrText();
    EXPECT_NE(errors.find(report), std::string::npos) << errors;
    EXPECT_EQ(errors.find(report), errors.rfind(report)) << errors;
    EXPECT_EQ(errors.find("Ctrl+6"), std::string::npos) << errors;
    FocusAnotherProgram();
    x.xdotool({"key", "ctrl+6"});
    EXPECT_TRUE(x.waitFor([&] { return Checked(barMenu, CMD_AREA_FIRST + 5); })) << s->stderrText();
}

}  // namespace
}  // namespace x11test
