// others_test.cpp: other programs' windows under Xvfb, with openbox and without a window
// manager: small X programs of the tests' own open windows; they reach the layer and the switch
// list with title and process, follow their changes, move with the work areas by whole screens
// and back to the same frame place, and hide, show, minimize, maximize, close and die as asked.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "common/globals.h"
#include "common/switchlist.h"
#include "host_fixture.h"
#include "hosts/x11/others.h"
#include "pm/foreign.h"
#include "support/program_test.h"
#include "workareas/engine.h"

namespace x11test {
namespace {

// What the switch list has of one window.
struct Entry {
    HWND hwnd = 0;
    PID pid = 0;
    bool jumpable = true;
    HSWITCH handle = 0;
};

class Others : public HostTest, public ::testing::WithParamInterface<bool> {
protected:
    Others() : HostTest(GetParam()) { apptest::resetProgram(); }

    void TearDown() override {
        for (pid_t p : clients_) stopChild(p);
        HostTest::TearDown();
    }

    // Starts one of the tests' X programs on the display.
    pid_t client(const std::vector<std::string>& args) {
        std::vector<std::string> all{PELORUS_XCLIENT};
        all.insert(all.end(), args.begin(), args.end());
        pid_t p = spawn(all, {x.env()});
        clients_.push_back(p);
        return p;
    }

    std::optional<Entry> entry(const std::string& title) {
        PSWBLOCK list = QuerySwitchList();
        std::optional<Entry> found;
        for (ULONG i = 0; list && i < list->cswentry; ++i) {
            const SWCNTRL& c = list->aswentry[i].swctl;
            if (title == c.szSwtitle)
                found = Entry{c.hwnd, c.idProcess, c.fbJump == SWL_JUMPABLE, list->aswentry[i].hswitch};
        }
        ReleaseSwitchList(list);
        return found;
    }
    // Waits until the switch list has a window with this title.
    Entry listed(const std::string& title) {
        std::optional<Entry> e;
        EXPECT_TRUE(settle([&] { return (e = entry(title)).has_value(); })) << title;
        return e.value_or(Entry{});
    }
    bool gone(const std::string& title) {
        return settle([&] { return !entry(title).has_value(); });
    }

    SWP pos(HWND hwnd) {
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        return swp;
    }
    bool at(HWND hwnd, LONG px, LONG py) {
        return settle([&] {
            SWP s = pos(hwnd);
            return s.x == px && s.y == py;
        });
    }
    // The frame's place on X as the test sees it: the client on the root widened by the extents
    // the window manager gives, in the platform's coordinates.
    pm::x11::PlatformRect frameOnX(HWND hwnd) {
        xcb_window_t w = (xcb_window_t)pm::foreign::nativeOf(hwnd);
        auto g = x.geometry(w);
        pm::x11::Extents e;
        std::vector<uint32_t> ext = x.cardinals(w, "_NET_FRAME_EXTENTS");
        if (GetParam() && ext.size() == 4) e = {(int32_t)ext[0], (int32_t)ext[1], (int32_t)ext[2], (int32_t)ext[3]};
        pm::x11::XRect frame = pm::x11::frameOf({g.x, g.y, g.width, g.height}, e);
        return pm::x11::Flip(768).fromX(frame);
    }
    bool viewable(HWND hwnd) { return x.geometry((xcb_window_t)pm::foreign::nativeOf(hwnd)).viewable; }

    std::vector<pid_t> clients_;
};

INSTANTIATE_TEST_SUITE_P(WindowManager, Others, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Openbox" : "None"; });

TEST_P(Others, AppearInTheSwitchListWithTitleProcessAndJumpFlag) {
    HWND ours = testFrame("Our own", 600, 400, 200, 100);
    ASSERT_TRUE(shown(ours));
    const pid_t editor = client({"--title", "\xC3\x9C" "bersicht Editor", "--geometry", "300x200+100+150"});
    client({"--title", "Remote", "--machine", "elsewhere.example.org", "--geometry", "200x100+500+100"});
    client({"--title", "Tool", "--skip-taskbar", "--geometry", "200x100+50+500"});
    client({"--title", "No pid", "--no-pid", "--geometry", "200x100+700+500"});

    Entry e = listed("\xC3\x9C" "bersicht Editor");
    ASSERT_TRUE(e.hwnd);
    EXPECT_TRUE(pm::foreign::isForeign(e.hwnd));
    EXPECT_EQ(e.pid, (PID)editor);
    EXPECT_TRUE(e.jumpable);
    // A remote window's process id means nothing here; nor does a missing one.
    EXPECT_EQ(listed("Remote").pid, 0u);
    EXPECT_EQ(listed("No pid").pid, 0u);
    Entry tool = listed("Tool");
    EXPECT_FALSE(tool.jumpable);

    // The frame as X has it, visible and normal.
    ASSERT_TRUE(settle([&] {
        pm::x11::PlatformRect f = frameOnX(e.hwnd);
        SWP s = pos(e.hwnd);
        return s.x == f.x && s.y == f.y && s.cx == f.cx && s.cy == f.cy && f.cx >= 300;
    }));
    SWP s = pos(e.hwnd);
    EXPECT_FALSE(s.fl & (SWP_HIDE | SWP_MINIMIZE | SWP_MAXIMIZE));
    EXPECT_TRUE(WinIsWindowVisible(e.hwnd));
    if (!GetParam()) {
        EXPECT_EQ(s.x, 100);
        EXPECT_EQ(s.y, 768 - 150 - 200);
        EXPECT_EQ(s.cx, 300);
        EXPECT_EQ(s.cy, 200);
    }

    // Our own windows are never taken for another program's.
    EXPECT_EQ(pm::foreign::fromNative(native(ours)), NULLHANDLE);
    int foreign = 0;
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
        if (pm::foreign::isForeign(h)) ++foreign;
    EXPECT_EQ(foreign, 4);
}

TEST_P(Others, TitleChangesFollowAndWmNameStandsInForTheUtf8Title) {
    client({"--title", "Before"});
    Entry e = listed("Before");
    ASSERT_TRUE(e.hwnd);
    const xcb_window_t w = (xcb_window_t)pm::foreign::nativeOf(e.hwnd);
    const std::string after = "Nach \xCE\xB1\xCE\xB2";
    xcb_change_property(x.conn(), XCB_PROP_MODE_REPLACE, w, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"), 8,
                        (uint32_t)after.size(), after.data());
    xcb_flush(x.conn());
    EXPECT_EQ(listed(after).hwnd, e.hwnd);
    CHAR text[64] = {0};
    WinQueryWindowText(e.hwnd, sizeof text, text);
    EXPECT_STREQ(text, after.c_str());

    // Taken off the task bar: no longer one to jump to.
    EXPECT_TRUE(entry(after)->jumpable);
    if (GetParam()) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = w;
        m.type = x.atom("_NET_WM_STATE");
        m.data.data32[0] = 1;  // add
        m.data.data32[1] = x.atom("_NET_WM_STATE_SKIP_TASKBAR");
        m.data.data32[3] = 1;
        xcb_send_event(x.conn(), 0, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
    } else {
        const xcb_atom_t skip = x.atom("_NET_WM_STATE_SKIP_TASKBAR");
        xcb_change_property(x.conn(), XCB_PROP_MODE_REPLACE, w, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &skip);
    }
    xcb_flush(x.conn());
    EXPECT_TRUE(settle([&] { return entry(after) && !entry(after)->jumpable; }));

    // Without _NET_WM_NAME, WM_NAME (Latin-1) is the title.
    xcb_delete_property(x.conn(), w, x.atom("_NET_WM_NAME"));
    const std::string latin1 = "Caf\xE9";
    xcb_change_property(x.conn(), XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        (uint32_t)latin1.size(), latin1.data());
    xcb_flush(x.conn());
    EXPECT_EQ(listed("Caf\xC3\xA9").hwnd, e.hwnd);
}

TEST_P(Others, SwitchingWorkAreasMovesThemByWholeScreensAndBackToTheSameFrame) {
    cxScreen = 1024;
    cyScreen = 768;
    client({"--title", "One", "--geometry", "300x200+100+150"});
    client({"--title", "Two", "--geometry", "250x150+600+400"});
    HWND one = listed("One").hwnd, two = listed("Two").hwnd;
    ASSERT_TRUE(one && two);
    // Settled where the window manager put them.
    ASSERT_TRUE(settle([&] {
        for (HWND h : {one, two}) {
            pm::x11::PlatformRect f = frameOnX(h);
            SWP s = pos(h);
            if (s.x != f.x || s.y != f.y || s.cx != f.cx || s.cy != f.cy) return false;
        }
        return true;
    }));
    const SWP oneAt = pos(one), twoAt = pos(two);
    // One has the focus: the layer hears of it, and the area keeps it.
    ASSERT_EQ(WinSwitchToProgram(listed("One").handle), 0u);
    const xcb_window_t oneOnX = (xcb_window_t)pm::foreign::nativeOf(one);
    ASSERT_TRUE(settle([&] { return WinQueryActiveWindow(HWND_DESKTOP) == one && inputFocus() == oneOnX; }));

    SwitchToArea(0);  // the first switch makes the windows the first area's
    SwitchToArea(4);  // the middle area: one screen to the right and one down
    for (const auto& [window, position] : {std::pair{one, oneAt}, std::pair{two, twoAt}}) {
        const HWND h = window;  // a copy the lambdas below may capture
        const SWP was = position;
        EXPECT_TRUE(at(h, was.x - 1024, was.y + 768)) << pos(h).x << "," << pos(h).y;
        EXPECT_EQ(pos(h).cx, was.cx);
        EXPECT_TRUE(WinIsWindowVisible(h));
        if (GetParam()) {
            // The window manager keeps a part of every window on the screen: one of another
            // area waits off the current desktop instead.
            EXPECT_TRUE(settle([&] { return !viewable(h); }));
            // Neither minimized (the next switch would leave it behind) nor hidden to the layer.
            host->sync();
            pm::testing::pumpUntilEmpty();
            EXPECT_FALSE(pos(h).fl & (SWP_MINIMIZE | SWP_HIDE));
        } else {
            pm::x11::PlatformRect f = frameOnX(h);
            EXPECT_EQ(f.x, was.x - 1024);
            EXPECT_EQ(f.y, was.y + 768);
        }
    }
    SwitchToArea(0);
    for (const auto& [window, position] : {std::pair{one, oneAt}, std::pair{two, twoAt}}) {
        const HWND h = window;  // a copy the lambdas below may capture
        const SWP was = position;
        EXPECT_TRUE(at(h, was.x, was.y)) << pos(h).x << "," << pos(h).y;
        EXPECT_TRUE(settle([&] { return viewable(h); }));
        pm::x11::PlatformRect f = frameOnX(h);
        EXPECT_EQ(f.x, was.x);
        EXPECT_EQ(f.y, was.y);
        EXPECT_EQ(f.cx, was.cx);
        EXPECT_EQ(f.cy, was.cy);
    }

    // Back in the first area, the window that had the focus there has it again.
    EXPECT_TRUE(settle([&] { return inputFocus() == oneOnX && WinQueryActiveWindow(HWND_DESKTOP) == one; }));

    // Away and back at once, before the display has reported the way out, and again: each
    // switch counts from where the one before put the windows.
    SwitchToArea(4);
    SwitchToArea(0);
    EXPECT_TRUE(settle([&] { return viewable(one) && viewable(two) && frameOnX(one).x == oneAt.x; }));
    SwitchToArea(4);
    EXPECT_TRUE(settle([&] { return frameOnX(one).x == oneAt.x - 1024 || !viewable(one); }));
    SwitchToArea(0);
    EXPECT_TRUE(settle([&] {
        return viewable(one) && viewable(two) && frameOnX(one).x == oneAt.x && frameOnX(two).x == twoAt.x;
    })) << frameOnX(one).x << " " << viewable(one) << viewable(two);

    // Move To: another area takes the window off the screen, the current one brings it back.
    currentArea = 0;
    MoveWindowToArea(one, 2);
    EXPECT_TRUE(at(one, oneAt.x + 2 * 1024, oneAt.y));
    MoveWindowToArea(one, 0);
    EXPECT_TRUE(at(one, oneAt.x, oneAt.y));
    EXPECT_EQ(frameOnX(one).x, oneAt.x);
}

TEST_P(Others, HideShowMinimizeMaximizeRestoreAndSwitchTo) {
    client({"--title", "Editor", "--geometry", "300x200+100+150"});
    client({"--title", "Other", "--geometry", "200x100+600+150"});
    Entry e = listed("Editor");
    HWND h = e.hwnd;
    ASSERT_TRUE(h);
    ASSERT_TRUE(listed("Other").hwnd);
    ASSERT_TRUE(settle([&] { return pos(h).x == frameOnX(h).x && pos(h).y == frameOnX(h).y; }));
    const SWP was = pos(h);

    // Hidden: unmapped, invisible to the layer, and not taken as closed.
    WinSetWindowPos(h, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);
    EXPECT_TRUE(settle([&] { return !WinIsWindowVisible(h) && !viewable(h); }));
    host->sync();
    EXPECT_TRUE(entry("Editor").has_value());
    EXPECT_TRUE(pm::foreign::isForeign(h));
    // Shown again where it was.
    WinSetWindowPos(h, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
    EXPECT_TRUE(settle([&] {
        return WinIsWindowVisible(h) && viewable(h) && frameOnX(h).x == was.x && frameOnX(h).y == was.y &&
               pos(h).x == was.x && pos(h).y == was.y;
    })) << frameOnX(h).x << "," << frameOnX(h).y;

    // Minimized: an icon to the window manager, unmapped without one.
    WinSetWindowPos(h, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    EXPECT_TRUE(settle([&] { return (pos(h).fl & SWP_MINIMIZE) && !viewable(h); }));
    if (GetParam()) {
        EXPECT_TRUE(x.hasAtom((xcb_window_t)pm::foreign::nativeOf(h), "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"));
    }
    EXPECT_TRUE(entry("Editor").has_value());
    // Switch To restores and activates it.
    ASSERT_EQ(WinSwitchToProgram(e.handle), 0u);
    EXPECT_TRUE(settle([&] {
        return !(pos(h).fl & SWP_MINIMIZE) && viewable(h) && WinQueryActiveWindow(HWND_DESKTOP) == h;
    }));
    const xcb_window_t w = (xcb_window_t)pm::foreign::nativeOf(h);
    if (GetParam()) {
        EXPECT_TRUE(x.waitFor([&] { return x.cardinals(x.root(), "_NET_ACTIVE_WINDOW") == std::vector<uint32_t>{w}; }));
    } else {
        EXPECT_TRUE(x.waitFor([&] { return inputFocus() == w; }));
    }

    // Maximized to the screen (the window manager's work area with one), and restored.
    WinSetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_MAXIMIZE);
    EXPECT_TRUE(settle([&] { return (pos(h).fl & SWP_MAXIMIZE) && pos(h).cx >= 1000; })) << pos(h).cx;
    if (!GetParam()) {
        EXPECT_EQ(pos(h).cy, 768);
    }
    WinSetWindowPos(h, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    EXPECT_TRUE(settle([&] {
        SWP s = pos(h);
        return !(s.fl & SWP_MAXIMIZE) && s.x == was.x && s.y == was.y && s.cx == was.cx && s.cy == was.cy;
    })) << pos(h).x << "," << pos(h).y << " " << pos(h).cx << "x" << pos(h).cy;
}

TEST_P(Others, FollowAChangeOfTheScreensSize) {
    client({"--title", "Tall", "--geometry", "300x200+100+150"});
    HWND h = listed("Tall").hwnd;
    ASSERT_TRUE(h);
    ASSERT_TRUE(settle([&] { return pos(h).y == frameOnX(h).y && pos(h).cx > 0; }));
    const SWP was = pos(h);
    ASSERT_TRUE(x.resize(800, 600));
    // The same place on X counts from the new lower edge: 168 rows nearer to it.
    EXPECT_TRUE(settle([&] { return pos(h).y == was.y - 168; })) << pos(h).y;
    EXPECT_EQ(pos(h).x, was.x);
}

TEST_P(Others, CloseAndKillEndThemAndTheirEntriesLeave) {
    client({"--title", "Closes"});
    client({"--title", "Ignores", "--ignore-close"});
    const pid_t doomed = client({"--title", "Killed"});
    client({"--title", "Remote", "--machine", "elsewhere.example.org"});
    client({"--title", "Cannot be asked", "--no-delete"});
    HWND closes = listed("Closes").hwnd, ignores = listed("Ignores").hwnd;
    HWND unasked = listed("Cannot be asked").hwnd;
    Entry killed = listed("Killed"), remote = listed("Remote");
    ASSERT_TRUE(closes && ignores && killed.hwnd && remote.hwnd);

    WinPostMsg(ignores, WM_CLOSE, MPVOID, MPVOID);
    WinPostMsg(unasked, WM_CLOSE, MPVOID, MPVOID);
    WinPostMsg(closes, WM_CLOSE, MPVOID, MPVOID);
    EXPECT_TRUE(gone("Closes"));
    EXPECT_FALSE(pm::foreign::isForeign(closes));
    // A program may refuse.
    EXPECT_TRUE(entry("Ignores").has_value());
    // Without a window manager a window that takes no WM_DELETE_WINDOW is left alone (openbox
    // ends such a program's connection instead: its choice).
    if (GetParam()) {
        EXPECT_TRUE(gone("Cannot be asked"));
    } else {
        EXPECT_TRUE(entry("Cannot be asked").has_value());
    }

    // Only a process of this user on this machine is killed: not a remote window's, not init.
    EXPECT_NE(DosKillProcess(DKP_PROCESS, remote.pid), (APIRET)NO_ERROR);
    EXPECT_FALSE(host->killProcess(1));
    EXPECT_EQ(DosKillProcess(DKP_PROCESS, killed.pid), (APIRET)NO_ERROR);
    EXPECT_TRUE(gone("Killed"));
    int status = 0;
    EXPECT_EQ(::waitpid(doomed, &status, 0), doomed);
    EXPECT_TRUE(WIFSIGNALED(status));
    std::erase(clients_, doomed);
    EXPECT_TRUE(entry("Remote").has_value());
}

// Openbox with a single desktop: a window of another work area is unmapped meanwhile, and
// comes back to exactly its frame's place.
class OthersOnOneDesktop : public Others {};
INSTANTIATE_TEST_SUITE_P(WindowManager, OthersOnOneDesktop, ::testing::Values(true),
                         [](const ::testing::TestParamInfo<bool>&) { return "Openbox"; });

TEST_P(OthersOnOneDesktop, WaitUnmappedInAnotherAreaAndComeBackToTheirPlace) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = x.root();
    m.type = x.atom("_NET_NUMBER_OF_DESKTOPS");
    m.data.data32[0] = 1;
    xcb_send_event(x.conn(), 0, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(x.conn());
    ASSERT_TRUE(x.waitFor([&] { return x.cardinals(x.root(), "_NET_NUMBER_OF_DESKTOPS") == std::vector<uint32_t>{1}; }));
    cxScreen = 1024;
    cyScreen = 768;
    client({"--title", "Alone", "--geometry", "300x200+100+150"});
    HWND h = listed("Alone").hwnd;
    ASSERT_TRUE(h);
    ASSERT_TRUE(settle([&] { return pos(h).x == frameOnX(h).x && pos(h).y == frameOnX(h).y && pos(h).cx > 300; }));
    const SWP was = pos(h);
    SwitchToArea(0);
    SwitchToArea(4);
    EXPECT_TRUE(at(h, was.x - 1024, was.y + 768));
    EXPECT_TRUE(settle([&] { return !viewable(h); }));
    EXPECT_TRUE(entry("Alone").has_value());
    EXPECT_TRUE(WinIsWindowVisible(h));
    SwitchToArea(0);
    EXPECT_TRUE(settle([&] {
        return viewable(h) && frameOnX(h).x == was.x && frameOnX(h).y == was.y && pos(h).x == was.x && pos(h).y == was.y;
    })) << frameOnX(h).x << "," << frameOnX(h).y;
    EXPECT_EQ(listed("Alone").hwnd, h);
}

// A window manager that starts after the program takes the windows over, and when it ends
// they are the root's again: the same windows all along.
class OthersWhenTheWindowManagerChanges : public Others {};
INSTANTIATE_TEST_SUITE_P(WindowManager, OthersWhenTheWindowManagerChanges, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool>&) { return "StartsLater"; });

TEST_P(OthersWhenTheWindowManagerChanges, KeepTheWindowsAndTheirFrames) {
    client({"--title", "Steady", "--geometry", "300x200+100+150"});
    HWND h = listed("Steady").hwnd;
    ASSERT_TRUE(h);
    EXPECT_TRUE(at(h, 100, 768 - 150 - 200));
    const xcb_window_t w = (xcb_window_t)pm::foreign::nativeOf(h);
    auto frameWithExtents = [&] {
        auto g = x.geometry(w);
        pm::x11::Extents e;
        std::vector<uint32_t> ext = x.cardinals(w, "_NET_FRAME_EXTENTS");
        if (ext.size() == 4) e = {(int32_t)ext[0], (int32_t)ext[1], (int32_t)ext[2], (int32_t)ext[3]};
        return pm::x11::Flip(768).fromX(pm::x11::frameOf({g.x, g.y, g.width, g.height}, e));
    };
    x.startWindowManager();
    // Framed now: the frame is larger than the window.
    EXPECT_TRUE(settle([&] {
        pm::x11::PlatformRect f = frameWithExtents();
        SWP s = pos(h);
        return s.x == f.x && s.y == f.y && s.cx == f.cx && s.cy == f.cy && s.cx > 300;
    })) << pos(h).cx;
    EXPECT_EQ(listed("Steady").hwnd, h);
    // Moved through the window manager, the frame lands where asked.
    WinSetWindowPos(h, NULLHANDLE, 200, 300, 0, 0, SWP_MOVE);
    EXPECT_TRUE(settle([&] {
        pm::x11::PlatformRect f = frameWithExtents();
        return pos(h).x == 200 && pos(h).y == 300 && f.x == 200 && f.y == 300;
    })) << frameWithExtents().x << "," << frameWithExtents().y;

    x.stopWindowManager();
    EXPECT_TRUE(settle([&] { return pos(h).cx == 300 && pos(h).cy == 200 && viewable(h); })) << pos(h).cx;
    EXPECT_EQ(listed("Steady").hwnd, h);
    WinSetWindowPos(h, NULLHANDLE, 50, 60, 0, 0, SWP_MOVE);
    EXPECT_TRUE(settle([&] {
        auto g = x.geometry(w);
        return pos(h).x == 50 && pos(h).y == 60 && g.x == 50 && g.y == 768 - 60 - 200;
    }));
}

TEST(OthersParts, FramesTitlesAndMachines) {
    const pm::x11::Extents e{2, 3, 20, 4};
    const pm::x11::XRect client{100, 50, 300, 200};
    const pm::x11::XRect frame = pm::x11::frameOf(client, e);
    EXPECT_EQ(frame, (pm::x11::XRect{98, 30, 305, 224}));
    EXPECT_EQ(pm::x11::clientOf(frame, e), client);
    EXPECT_EQ(pm::x11::titleFromWmName("Caf\xE9", true), "Caf\xC3\xA9");
    EXPECT_EQ(pm::x11::titleFromWmName("Caf\xC3\xA9", false), "Caf\xC3\xA9");
    EXPECT_TRUE(pm::x11::sameMachine("Build-01", "build-01"));
    EXPECT_FALSE(pm::x11::sameMachine("build-01.example.org", "build-01"));
    EXPECT_FALSE(pm::x11::sameMachine("", ""));
}

}  // namespace
}  // namespace x11test
