// host_test.cpp: the X11 host in this process under Xvfb: the layer's windows as X windows of
// their kind, moves from X coming back, input and focus, the wait, and a screen size change.
#include <fcntl.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "host_fixture.h"
#include "hosts/x11/display.h"
#include "pm/foreign.h"
#include "pm/input.h"
#include "pm/inspect.h"
#include "pm/panel.h"
#include "pm/world.h"

namespace x11test {
namespace {

SWP positionOf(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
}

std::string textOf(HWND hwnd) {
    char buf[256] = {0};
    WinQueryWindowText(hwnd, sizeof buf, buf);
    return buf;
}

std::string hostName() {
    char name[256] = {0};
    ::gethostname(name, sizeof name - 1);
    return name;
}

class Windows : public HostTest {};

TEST_F(Windows, OfTheLayerBecomeXWindowsOfTheirKind) {
    HWND frame = testFrame("\xC3\x9C" "ber Pelorus", 100, 200, 300, 150);
    HWND dialog = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "A dialog", FS_DLGBORDER, 50, 50, 200, 100, frame, HWND_TOP, 0,
                                  nullptr, nullptr);
    WinShowWindow(dialog, TRUE);
    ULONG fcf = FCF_BORDER;
    HWND bar = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, testClientClass(), "Pelorus", 0, NULLHANDLE, 0, nullptr);
    pm::panel::set(bar, {pm::panel::Role::Bar, true, true});
    WinSetWindowPos(bar, NULLHANDLE, 0, 748, 1024, 20, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    HWND menu = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 10, 10, 80, 60, frame, HWND_TOP, 0, nullptr, nullptr);
    WinShowWindow(menu, TRUE);
    ASSERT_TRUE(shown(frame) && shown(dialog) && shown(bar) && shown(menu));

    // An ordinary frame: its place flipped to X's origin, its title in UTF-8, no decorations of
    // the window manager's (the layer draws its own), and what every window of ours says.
    xcb_window_t f = native(frame);
    auto g = x.geometry(f);
    EXPECT_EQ(g.x, 100);
    EXPECT_EQ(g.y, 768 - (200 + 150));
    EXPECT_EQ(g.width, 300);
    EXPECT_EQ(g.height, 150);
    EXPECT_FALSE(g.overrideRedirect);
    EXPECT_EQ(x.text(f, "_NET_WM_NAME"), "\xC3\x9C" "ber Pelorus");
    EXPECT_TRUE(x.hasAtom(f, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"));
    EXPECT_EQ(x.cardinals(f, "_MOTIF_WM_HINTS"), (std::vector<uint32_t>{2, 0, 0, 0, 0}));
    EXPECT_EQ(x.text(f, "WM_CLASS"), std::string("pelorus\0Pelorus\0", 16));
    EXPECT_EQ(x.cardinals(f, "_NET_WM_PID"), (std::vector<uint32_t>{(uint32_t)::getpid()}));
    EXPECT_EQ(x.text(f, "WM_CLIENT_MACHINE"), hostName());

    // A dialog: transient for its owner's window.
    xcb_window_t d = native(dialog);
    EXPECT_TRUE(x.hasAtom(d, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_EQ(x.cardinals(d, "WM_TRANSIENT_FOR"), (std::vector<uint32_t>{f}));
    EXPECT_EQ(x.text(d, "_NET_WM_NAME"), "A dialog");

    // The bar: a dock on every desktop, floating, reserving its rows of the top edge.
    xcb_window_t b = native(bar);
    EXPECT_TRUE(x.hasAtom(b, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK"));
    EXPECT_EQ(x.cardinals(b, "_NET_WM_STRUT"), (std::vector<uint32_t>{0, 0, 20, 0}));
    EXPECT_EQ(x.cardinals(b, "_NET_WM_STRUT_PARTIAL"), (std::vector<uint32_t>{0, 0, 20, 0, 0, 0, 0, 0, 0, 1023, 0, 0}));
    EXPECT_EQ(x.cardinals(b, "_NET_WM_DESKTOP"), (std::vector<uint32_t>{0xFFFFFFFF}));
    EXPECT_TRUE(x.hasAtom(b, "_NET_WM_STATE", "_NET_WM_STATE_STICKY"));
    EXPECT_TRUE(x.hasAtom(b, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(x.geometry(b).y, 0);

    // A menu: override-redirect, where the layer put it.
    auto m = x.geometry(native(menu));
    EXPECT_TRUE(m.overrideRedirect);
    EXPECT_EQ(m.x, 10);
    EXPECT_EQ(m.y, 768 - (10 + 60));

    // The bar goes to the bottom edge and stops floating: the strut follows, the state too.
    pm::panel::set(bar, {pm::panel::Role::Bar, false, false});
    WinSetWindowPos(bar, NULLHANDLE, 0, -1, 1024, 24, SWP_MOVE | SWP_SIZE);
    EXPECT_TRUE(settle([&] { return x.cardinals(b, "_NET_WM_STRUT") == std::vector<uint32_t>{0, 0, 0, 23}; }));
    EXPECT_EQ(x.cardinals(b, "_NET_WM_STRUT_PARTIAL"), (std::vector<uint32_t>{0, 0, 0, 23, 0, 0, 0, 0, 0, 0, 0, 1023}));
    EXPECT_FALSE(x.hasAtom(b, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(x.geometry(b).y, 768 - 23);

    // A title that changes; a frame hidden; a dialog destroyed.
    WinSetWindowText(frame, "Renamed");
    WinShowWindow(frame, FALSE);
    WinDestroyWindow(dialog);
    EXPECT_TRUE(settle([&] { return x.text(f, "_NET_WM_NAME") == "Renamed" && !x.geometry(f).viewable; }));
    EXPECT_TRUE(settle([&] { return x.geometry(d).width == 0; }));  // the X window is gone
}

class Moves : public HostTest, public ::testing::WithParamInterface<bool> {
protected:
    Moves() : HostTest(GetParam()) {}
};

// What a frame hears of its own moves and sizes.
struct FrameNews {
    ULONG msg;
    USHORT cx, cy;
};
std::vector<FrameNews>& frameNews() {
    static std::vector<FrameNews> news;
    return news;
}
PFNWP frameProcBefore = nullptr;
MRESULT RecordingFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_SIZE) frameNews().push_back({msg, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)});
    if (msg == WM_MOVE) frameNews().push_back({msg, 0, 0});
    return frameProcBefore(hwnd, msg, mp1, mp2);
}

// The user moves and sizes a window through the window manager (or, without one, another
// client configures it): the layer hears of it as the platform's own move.
TEST_P(Moves, FromXComeBackIntoTheLayer) {
    HWND frame = testFrame("Moved", 100, 200, 300, 150);
    ASSERT_TRUE(shown(frame));
    xcb_window_t f = native(frame);
    frameNews().clear();
    frameProcBefore = WinSubclassWindow(frame, RecordingFrameProc);
    if (GetParam()) {
        ASSERT_EQ(x.xdotool({"windowmove", std::to_string(f), "50", "60"}), 0);
        ASSERT_EQ(x.xdotool({"windowsize", std::to_string(f), "320", "170"}), 0);
    } else {
        const uint32_t values[] = {50, 60, 320, 170};
        xcb_configure_window(x.conn(), f,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        xcb_flush(x.conn());
    }
    EXPECT_TRUE(settle([&] {
        SWP p = positionOf(frame);
        return p.x == 50 && p.y == 768 - (60 + 170) && p.cx == 320 && p.cy == 170;
    })) << positionOf(frame).x << "," << positionOf(frame).y << " " << positionOf(frame).cx << "x" << positionOf(frame).cy;
    // As the platform's own move and size: WM_SIZE with the new size, and WM_MOVE.
    bool sized = false, moved = false;
    for (const FrameNews& n : frameNews()) {
        if (n.msg == WM_SIZE && n.cx == 320 && n.cy == 170) sized = true;
        if (n.msg == WM_MOVE) moved = true;
    }
    EXPECT_TRUE(sized);
    EXPECT_TRUE(moved);
    // The layer's own move afterwards reaches X as ever.
    WinSetWindowPos(frame, NULLHANDLE, 10, 20, 0, 0, SWP_MOVE);
    EXPECT_TRUE(settle([&] {
        auto g = x.geometry(f);
        return g.x == 10 && g.y == 768 - (20 + 170);
    }));
}

INSTANTIATE_TEST_SUITE_P(WindowManager, Moves, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "openbox" : "none"; });

class Input : public HostTest {};

std::vector<ULONG> messagesOf(HWND hwnd) {
    std::vector<ULONG> out;
    for (const Received& r : received())
        if (r.hwnd == hwnd) out.push_back(r.msg);
    return out;
}

TEST_F(Input, PointerAndKeysBecomeThePlatformsMessages) {
    HWND client = NULLHANDLE;
    HWND frame = testFrame("Input", 100, 200, 300, 150, &client);
    ASSERT_TRUE(shown(frame));
    ASSERT_TRUE(settle([&] { return inputFocus() == native(frame); }));
    SWP c = positionOf(client);
    // A point of the client in X's root coordinates and in the client's own.
    const int rx = 100 + c.x + 40, ry = 768 - (200 + c.y + 30) - 1;
    ASSERT_EQ(x.xdotool({"mousemove", std::to_string(rx), std::to_string(ry), "click", "1"}), 0);
    ASSERT_TRUE(settle([&] { return messagesOf(client).size() >= 3; }));
    EXPECT_EQ(messagesOf(client), (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK}));
    EXPECT_EQ(SHORT1FROMMP(received()[0].mp1), 40);
    EXPECT_EQ(SHORT2FROMMP(received()[0].mp1), 30);
    // A run of motions is one WM_MOUSEMOVE where it ended, in the window's own coordinates.
    moves().clear();
    ASSERT_EQ(x.xdotool({"mousemove", std::to_string(rx + 5), std::to_string(ry), "mousemove", std::to_string(rx + 9),
                         std::to_string(ry - 7)}),
              0);
    ASSERT_TRUE(settle([&] { return !moves().empty() && moves().back().x == 49 && moves().back().y == 37; }))
        << (moves().empty() ? std::string("none") : std::to_string(moves().back().x) + "," + std::to_string(moves().back().y));

    // X's right button is the platform's button 2; two quick presses a double click; buttons 1
    // and 2 together a chord.
    received().clear();
    x.xdotool({"click", "3"});
    ASSERT_TRUE(settle([&] { return messagesOf(client).size() >= 3; }));
    EXPECT_EQ(messagesOf(client), (std::vector<ULONG>{WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2CLICK}));
    received().clear();
    pm::input::forgetClicks();
    x.xdotool({"click", "--repeat", "2", "--delay", "20", "1"});
    ASSERT_TRUE(settle([&] { return messagesOf(client).size() >= 5; }));
    EXPECT_EQ(messagesOf(client),
              (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK, WM_BUTTON1DBLCLK, WM_BUTTON1UP}));
    // Two presses further apart than the platform's double-click time (SV_DBLCLKTIME, by the
    // server's own time stamps) are two clicks.
    received().clear();
    pm::input::forgetClicks();
    const int apart = (int)WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME) + 100;
    x.xdotool({"click", "--repeat", "2", "--delay", std::to_string(apart), "1"});
    ASSERT_TRUE(settle([&] { return messagesOf(client).size() >= 6; }));
    EXPECT_EQ(messagesOf(client), (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK, WM_BUTTON1DOWN,
                                                      WM_BUTTON1UP, WM_BUTTON1CLICK}));
    received().clear();
    pm::input::forgetClicks();
    x.xdotool({"mousedown", "1", "mousedown", "3", "mouseup", "1", "mouseup", "3"});
    ASSERT_TRUE(settle([&] { return messagesOf(client).size() >= 5; }));
    EXPECT_EQ(messagesOf(client),
              (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON2DOWN, WM_CHORD, WM_BUTTON1UP, WM_BUTTON2UP}));

    // Keys: a character with its scan code, Enter with its virtual key and character, Shift+Tab
    // as the back tab, Ctrl with a letter as that letter; each down and up.
    struct Key {
        const char* name;
        USHORT flags;  // of the key-down, beyond KC_SCANCODE
        USHORT ch, vk;
        UCHAR scan;
    } keys[] = {
        {"a", KC_CHAR, 'a', 0, 0x1e},
        {"Return", KC_CHAR | KC_VIRTUALKEY, '\r', VK_NEWLINE, 0x1c},
        {"shift+Tab", KC_VIRTUALKEY | KC_SHIFT, 0, VK_BACKTAB, 0x0f},
        {"ctrl+b", KC_CHAR | KC_CTRL, 'b', 0, 0x30},
        {"F3", KC_VIRTUALKEY, 0, VK_F1 + 2, 0x3d},
    };
    for (const Key& k : keys) {
        received().clear();
        x.xdotool({"key", k.name});
        ASSERT_TRUE(settle([&] {
            for (const Received& r : received())
                if (r.msg == WM_CHAR && (SHORT1FROMMP(r.mp1) & KC_KEYUP) && CHAR4FROMMP(r.mp1) == k.scan) return true;
            return false;
        })) << k.name;
        const Received* down = nullptr;
        for (const Received& r : received())
            if (r.msg == WM_CHAR && !(SHORT1FROMMP(r.mp1) & KC_KEYUP) && CHAR4FROMMP(r.mp1) == k.scan) down = &r;
        ASSERT_TRUE(down) << k.name;
        EXPECT_EQ(SHORT1FROMMP(down->mp1), k.flags | KC_SCANCODE) << k.name;
        EXPECT_EQ(SHORT1FROMMP(down->mp2), k.ch) << k.name;
        EXPECT_EQ(SHORT2FROMMP(down->mp2), k.vk) << k.name;
    }
}

TEST_F(Input, FocusFollowsXAndTheProgramsActivation) {
    HWND a = testFrame("A", 100, 200, 300, 150);
    HWND b = testFrame("B", 500, 200, 300, 150);
    ASSERT_TRUE(shown(a) && shown(b));
    // The program activated B last: X's focus is there.
    ASSERT_TRUE(settle([&] { return inputFocus() == native(b); }));
    // The program activates A.
    WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_ZORDER);
    EXPECT_TRUE(settle([&] { return inputFocus() == native(a); }));
    // The focus goes to B from outside: the layer's active window follows.
    x.xdotool({"windowfocus", std::to_string(native(b))});
    EXPECT_TRUE(settle([&] { return WinQueryActiveWindow(HWND_DESKTOP) == b; }));
    // And to another program's window: none of the program's is active, that window is.
    xcb_window_t other = xcb_generate_id(x.conn());
    xcb_create_window(x.conn(), XCB_COPY_FROM_PARENT, other, x.root(), 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(x.conn(), other);
    xcb_flush(x.conn());
    ASSERT_TRUE(x.waitFor([&] { return x.geometry(other).viewable; }));
    xcb_set_input_focus(x.conn(), XCB_INPUT_FOCUS_POINTER_ROOT, other, XCB_CURRENT_TIME);
    xcb_flush(x.conn());
    EXPECT_TRUE(settle([&] {
        HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        return active && active == pm::foreign::fromNative(other);
    }));
}

class Waiting : public HostTest {};

TEST_F(Waiting, TakesWatchedDescriptorsAndEndsForTheNextTimer) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int calls = 0;
    ASSERT_TRUE(host->watchDescriptor(fds[0], [&] {
        char c;
        if (::read(fds[0], &c, 1) == 1) ++calls;
    }));
    EXPECT_FALSE(host->watchDescriptor(fds[0], [] {}));  // once only
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    host->idle(-1);  // would wait for ever, but the descriptor has something
    EXPECT_EQ(calls, 1);
    // A timer due soon ends the wait though nothing arrives.
    host->idle(host->nowMs() + 20);
    EXPECT_EQ(calls, 1);
    host->unwatchDescriptor(fds[0]);
    ::close(fds[0]);
    ::close(fds[1]);
}

// The resolution the program draws at: the Xft.dpi entry a desktop's settings leave on the root
// first, else the screen's size in millimetres.
TEST(Resolution, ComesFromXftDpiElseFromTheScreensSize) {
    struct Case {
        const char* what;
        int serverDpi;
        const char* resources;
        double dpi;
    } cases[] = {
        {"Xft.dpi on a 96 dpi screen", 96, "Xft.antialias:\t1\nXft.dpi:\t192\n", 192},
        {"no Xft.dpi: the screen's size", 144, "", 144},  // Xvfb's 181 mm for 1024 pixels
        {"Xft.dpi over the screen's size", 144, "Xft.dpi:\t120\n", 120},
        {"neither says more than 96", 96, "Xft.hinting:\t1\n", 96},
    };
    for (const Case& c : cases) {
        XServer x(XServer::Options{1024, 768, false, c.serverDpi, c.resources});
        pm::x11::Options options;
        options.display = x.name();
        options.fontFiles = pm::draw::FontLibrary::debianFontFiles();
        std::string error;
        pm::world().dpi = 0;
        auto host = pm::x11::X11Host::open(options, error);
        ASSERT_TRUE(host) << error;
        EXPECT_EQ(pm::world().dpi, c.dpi) << c.what;
        EXPECT_EQ(host->display().resolution(), c.dpi) << c.what;
    }
    pm::world().dpi = 96;
}

// Events the server sent while the host waited for a reply (a menu's grab, asked for right after
// the menu's map) are read off the connection with that reply: the wait takes them first instead
// of sleeping on a connection with nothing more to come.
TEST_F(Waiting, TakesEventsReadWithAReplyBeforeItSleeps) {
    HWND frame = testFrame("Owner", 100, 200, 300, 150);
    ASSERT_TRUE(shown(frame));
    HWND menu = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 10, 10, 80, 60, frame, HWND_TOP, 0, nullptr, nullptr);
    WinShowWindow(menu, TRUE);
    host->pointerHeld(menu, true);
    // A watchdog: a wait that sleeps through the events ends when it fires.
    int dog = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    itimerspec in{};
    in.it_value.tv_sec = 3;
    ::timerfd_settime(dog, 0, &in, nullptr);
    bool barked = false;
    ASSERT_TRUE(host->watchDescriptor(dog, [&] { barked = true; }));
    // The map and the grab go out; the menu's MapNotify comes back ahead of the grab's reply.
    host->idle(-1);
    EXPECT_FALSE(barked);
    EXPECT_TRUE(x.geometry(native(menu)).viewable);
    host->unwatchDescriptor(dog);
    ::close(dog);
    host->pointerHeld(0, false);
}

class Clipboard : public HostTest {};

// Another program on the display, on a connection of its own: it asks for the clipboard and
// serves one of its own from a thread (the program's paste waits for it).
struct OtherProgram {
    explicit OtherProgram(const std::string& display) : c(xcb_connect(display.c_str(), nullptr)) {
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard = atom("CLIPBOARD");
        utf8 = atom("UTF8_STRING");
        targets = atom("TARGETS");
        property = atom("OTHER_PROPERTY");
    }
    ~OtherProgram() {
        stop = true;
        if (server.joinable()) server.join();
        xcb_disconnect(c);
    }
    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)std::strlen(name), name), nullptr);
        xcb_atom_t a = r ? r->atom : XCB_NONE;
        std::free(r);
        return a;
    }
    void ask(xcb_atom_t target) {
        xcb_convert_selection(c, window, clipboard, target, property, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    // The answer to ask(), once it came: the property's type and bytes.
    bool answered(xcb_atom_t& type, std::string& bytes) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const bool notify = (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
            const bool given = notify && reinterpret_cast<xcb_selection_notify_event_t*>(e)->property != XCB_NONE;
            std::free(e);
            if (!notify) continue;
            type = XCB_NONE;
            bytes.clear();
            if (!given) return true;
            auto* r = xcb_get_property_reply(c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                                             nullptr);
            if (r) {
                type = r->type;
                bytes.assign(static_cast<const char*>(xcb_get_property_value(r)), (size_t)xcb_get_property_value_length(r));
            }
            std::free(r);
            return true;
        }
        return false;
    }
    // Owns the clipboard with `text` and answers requests for it until the end.
    void own(const std::string& text) {
        xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        server = std::thread([this, text] {
            while (!stop) {
                pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
                ::poll(&p, 1, 20);
                while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                    if ((e->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
                        const auto* q = reinterpret_cast<xcb_selection_request_event_t*>(e);
                        xcb_selection_notify_event_t n{};
                        n.response_type = XCB_SELECTION_NOTIFY;
                        n.requestor = q->requestor;
                        n.selection = q->selection;
                        n.target = q->target;
                        n.time = q->time;
                        n.property = XCB_NONE;
                        if (q->target == utf8) {
                            xcb_change_property(c, XCB_PROP_MODE_REPLACE, q->requestor, q->property, utf8, 8,
                                                (uint32_t)text.size(), text.data());
                            n.property = q->property;
                        }
                        char event[32] = {0};
                        std::memcpy(event, &n, sizeof n);
                        xcb_send_event(c, 0, q->requestor, 0, event);
                        xcb_flush(c);
                    }
                    std::free(e);
                }
            }
        });
    }

    xcb_connection_t* c;
    xcb_screen_t* screen;
    xcb_window_t window;
    xcb_atom_t clipboard, utf8, targets, property;
    std::atomic<bool> stop{false};
    std::thread server;
};

// The entry fields' clipboard is the desktop's: a copy is offered to other programs as the
// CLIPBOARD selection in UTF-8, and a paste takes another program's (its first line).
TEST_F(Clipboard, IsTheDesktopsInUtf8BothWays) {
    HWND client = NULLHANDLE;
    HWND frame = testFrame("Clipboard", 100, 200, 300, 150, &client);
    HWND entry = WinCreateWindow(client, WC_ENTRYFIELD, "", WS_VISIBLE, 10, 10, 200, 24, client, HWND_TOP, 7, nullptr,
                                 nullptr);
    ASSERT_TRUE(shown(frame));
    const std::string copied = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC";
    WinSetWindowText(entry, copied.c_str());
    WinSendMsg(entry, EM_SETSEL, MPFROM2SHORT(0, 100), MPVOID);
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(entry, EM_COPY, MPVOID, MPVOID)));

    OtherProgram other(x.name());
    xcb_atom_t type = XCB_NONE;
    std::string bytes;
    other.ask(other.targets);
    ASSERT_TRUE(settle([&] { return other.answered(type, bytes); }));
    ASSERT_EQ(type, (xcb_atom_t)XCB_ATOM_ATOM);
    std::vector<uint32_t> offered(bytes.size() / 4);
    std::memcpy(offered.data(), bytes.data(), offered.size() * 4);
    EXPECT_NE(std::find(offered.begin(), offered.end(), other.utf8), offered.end());
    other.ask(other.utf8);
    ASSERT_TRUE(settle([&] { return other.answered(type, bytes); }));
    EXPECT_EQ(type, other.utf8);
    EXPECT_EQ(bytes, copied);
    // A paste while the program owns the clipboard takes its own text.
    WinSetWindowText(entry, "");
    WinSendMsg(entry, EM_PASTE, MPVOID, MPVOID);
    EXPECT_EQ(textOf(entry), copied);

    // The other program copies: the program hears it has lost the clipboard, and a paste takes
    // the other's text, its first line.
    other.own("Zweite \xC3\xBC\nZeile");
    host->sync();
    WinSetWindowText(entry, "");
    WinSendMsg(entry, EM_PASTE, MPVOID, MPVOID);
    EXPECT_EQ(textOf(entry), "Zweite \xC3\xBC");
}

class Screen : public HostTest {};

TEST_F(Screen, SizeChangeReachesTheSystemValuesAndReplacesTheBar) {
    ULONG fcf = FCF_BORDER;
    HWND bar = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, testClientClass(), "Pelorus", 0, NULLHANDLE, 0, nullptr);
    pm::panel::set(bar, {pm::panel::Role::Bar, true, true});
    WinSetWindowPos(bar, NULLHANDLE, 0, 768 - 20, 1024, 20, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    ASSERT_TRUE(shown(bar));
    ASSERT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
    ASSERT_TRUE(x.resize(800, 600));
    EXPECT_TRUE(settle([&] { return WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) == 600; }));
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 800);
    // The bar keeps the top edge at the new width; X shows it there and the strut follows.
    SWP p = positionOf(bar);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 600 - 20);
    EXPECT_EQ(p.cx, 800);
    EXPECT_TRUE(settle([&] {
        auto g = x.geometry(native(bar));
        return g.y == 0 && g.width == 800 &&
               x.cardinals(native(bar), "_NET_WM_STRUT_PARTIAL") ==
                   std::vector<uint32_t>{0, 0, 20, 0, 0, 0, 0, 0, 0, 799, 0, 0};
    }));
}

}  // namespace
}  // namespace x11test
