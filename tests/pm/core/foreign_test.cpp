// foreign_test.cpp: the contract with a host for other programs' windows, with a fake host that
// records what it is asked and reports only what the test says: one batch per call, positions
// from the host, moves it adjusts, closes it ignores, kills, activation.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "pm/foreign.h"
#include "pm/input.h"
#include "pm/inspect.h"
#include "pm/msgseq.h"
#include "pm/os2.h"
#include "testing/testing.h"

using namespace pm::msgseq;
using pm::ForeignRequest;

namespace {

// A desktop whose window manager and programs do nothing by themselves.
class FakeDesktop : public pm::HeadlessHost {
public:
    std::vector<std::vector<ForeignRequest>> batches;
    std::vector<PID> kills;
    std::set<PID> running;
    int notices = 0;  // windowChanged about any window
    std::set<HWND> noticed;
    void foreignRequests(const std::vector<ForeignRequest>& batch) override { batches.push_back(batch); }
    bool killProcess(PID pid) override {
        kills.push_back(pid);
        return running.count(pid) != 0;
    }
    void windowChanged(HWND hwnd, pm::WindowChange) override {
        ++notices;
        noticed.insert(hwnd);
    }
};

struct ForeignFixture : SeqTest {
    FakeDesktop desktop;
    std::unique_ptr<pm::testing::Session> session;
    void SetUp() override {
        pm::setHost(&desktop);
        session = std::make_unique<pm::testing::Session>();
        ASSERT_TRUE(WinRegisterClass(session->hab, "Mine", recordingProc, 0, 0));
    }
    // The queue goes while this fixture's host is still the host; the next test's reset chooses
    // the headless host again.
    void TearDown() override {
        session.reset();
        pm::setHost(&pm::headlessHost());
    }
    static pm::foreign::Window other(uint64_t native, const char* title, LONG x, LONG y, PID pid = 500) {
        pm::foreign::Window w;
        w.native = native;
        w.pid = pid;
        w.className = WC_FRAME;
        w.title = title;
        w.x = x, w.y = y, w.cx = 200, w.cy = 100;
        w.listed = true;
        return w;
    }
    HWND adopt(const pm::foreign::Window& w) { return pm::foreign::adopt(w); }
    HWND myFrame(const char* title, HWND* client) {
        ULONG fcf = FCF_TITLEBAR | FCF_TASKLIST;
        HWND f = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Mine", title, 0, NULLHANDLE, 0, client);
        WinSetWindowPos(f, HWND_TOP, 0, 0, 300, 200, SWP_MOVE | SWP_SIZE);
        return f;
    }
    static SWP pos(HWND h) {
        SWP swp{};
        WinQueryWindowPos(h, &swp);
        return swp;
    }
};

TEST_F(ForeignFixture, AnAdoptedWindowIsSeenAsTheHostReportsItAndNeverEchoed) {
    pm::foreign::Window w = other(0x4001, "Editor", 10, 20, 777);
    HWND editor = adopt(w);
    ASSERT_NE(editor, NULLHANDLE);
    pm::foreign::Window c;
    c.native = 0x4002;
    c.pid = 777;
    c.className = WC_CONTAINER;
    c.cx = 200, c.cy = 100;
    HWND container = pm::foreign::adopt(c, editor);
    ASSERT_NE(container, NULLHANDLE);
    EXPECT_EQ(pm::foreign::adopt(w), NULLHANDLE) << "a native id is adopted once";
    EXPECT_EQ(pm::foreign::fromNative(0x4001), editor);
    EXPECT_EQ(pm::foreign::nativeOf(editor), 0x4001u);
    EXPECT_EQ(pm::foreign::nativeOf(HWND_DESKTOP), 0u);
    SWP swp = pos(editor);
    EXPECT_EQ(swp.x, 10);
    EXPECT_EQ(swp.cx, 200);
    char text[32], cls[8];
    WinQueryWindowText(editor, sizeof text, text);
    WinQueryClassName(container, sizeof cls, cls);
    EXPECT_STREQ(text, "Editor");
    EXPECT_STREQ(cls, WC_CONTAINER);
    EXPECT_EQ(WinQueryWindow(container, QW_PARENT), editor);
    HSWITCH sw = WinQuerySwitchHandle(editor, 777);
    ASSERT_NE(sw, NULLHANDLE);
    SWCNTRL entry{};
    ASSERT_EQ(WinQuerySwitchEntry(sw, &entry), 0u);
    EXPECT_STREQ(entry.szSwtitle, "Editor");
    EXPECT_EQ(entry.fbJump, (ULONG)SWL_JUMPABLE);
    // Reports change it, the switch entry with it, and nothing goes back to the host.
    w.title = "Editor - notes.txt";
    w.x = 40;
    w.visible = false;
    w.jumpable = false;
    ASSERT_TRUE(pm::foreign::update(editor, w, pm::foreign::Title | pm::foreign::Geometry | pm::foreign::Visibility |
                                                    pm::foreign::Listing));
    EXPECT_EQ(pos(editor).x, 40);
    EXPECT_FALSE(WinIsWindowVisible(editor));
    WinQuerySwitchEntry(sw, &entry);
    EXPECT_STREQ(entry.szSwtitle, "Editor - notes.txt");
    EXPECT_EQ(entry.fbJump, (ULONG)SWL_NOTJUMPABLE);
    EXPECT_TRUE(desktop.batches.empty());
    EXPECT_EQ(desktop.notices, 0) << "the host is never told back what it reported";
    EXPECT_FALSE(WinDestroyWindow(editor)) << "another program's window is not the program's to destroy";
    EXPECT_TRUE(pm::foreign::forget(editor));
    EXPECT_FALSE(WinIsWindow(session->hab, container));
    EXPECT_EQ(WinQuerySwitchHandle(NULLHANDLE, 777), NULLHANDLE);
}

// WinSetMultWindowPos hands the host one batch with every other program's window of it, in
// order; the program's own windows move at once; the others only when the host reports.
TEST_F(ForeignFixture, MovesGoToTheHostAsOneBatchAndItsReportsAreTheTruth) {
    HWND a = adopt(other(1, "A", 0, 0)), b = adopt(other(2, "B", 0, 0)), c = adopt(other(3, "C", 0, 0));
    HWND client = NULLHANDLE;
    HWND frame = myFrame("Mine", &client);
    desktop.noticed.clear();
    SWP batch[4] = {{SWP_MOVE, 0, 0, 10, 1024, 0, a, 0, 0},
                    {SWP_MOVE, 0, 0, 20, 1034, 0, frame, 0, 0},
                    {SWP_MOVE | SWP_ZORDER, 0, 0, 30, 1044, HWND_BOTTOM, b, 0, 0},
                    {SWP_HIDE, 0, 0, 0, 0, 0, c, 0, 0}};
    ASSERT_TRUE(WinSetMultWindowPos(session->hab, batch, 4));
    ASSERT_EQ(desktop.batches.size(), 1u) << "one batch, a boundary for the host";
    const auto& got = desktop.batches[0];
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].hwnd, a);
    EXPECT_EQ(got[0].native, 1u);
    EXPECT_EQ(got[0].swp.x, 1024);
    EXPECT_EQ(got[1].hwnd, b);
    EXPECT_EQ(got[1].swp.hwndInsertBehind, (HWND)HWND_BOTTOM);
    EXPECT_EQ(got[2].hwnd, c);
    EXPECT_EQ(got[2].swp.fl, (ULONG)SWP_HIDE);
    EXPECT_EQ(pos(frame).x, 1034) << "the program's own window moved at once";
    EXPECT_TRUE(desktop.noticed.count(frame));
    EXPECT_FALSE(desktop.noticed.count(a));
    EXPECT_EQ(pos(a).x, 0) << "another program's window waits for the host";
    EXPECT_TRUE(WinIsWindowVisible(c));
    // The window manager keeps A on the screen: it reports where A really went.
    pm::foreign::Window moved = other(1, "A", 1000, 10);
    pm::foreign::update(a, moved, pm::foreign::Geometry);
    EXPECT_EQ(pos(a).x, 1000);
    EXPECT_EQ(pos(a).y, 10);
    // A single WinSetWindowPos is a batch of one.
    WinSetWindowPos(b, NULLHANDLE, 5, 5, 0, 0, SWP_MOVE);
    ASSERT_EQ(desktop.batches.size(), 2u);
    EXPECT_EQ(desktop.batches[1].size(), 1u);
    EXPECT_TRUE(pm::foreign::restack(b, HWND_TOP));
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), b);
}

TEST_F(ForeignFixture, AMinimizedWindowKeepsTheGeometryTheHostReports) {
    HWND a = adopt(other(1, "A", 100, 100));
    WinSetWindowPos(a, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    ASSERT_EQ(desktop.batches.size(), 1u);
    EXPECT_TRUE(desktop.batches[0][0].swp.fl & SWP_MINIMIZE);
    EXPECT_FALSE(pos(a).fl & SWP_MINIMIZE);
    pm::foreign::Window icon = other(1, "A", 100, 100);
    icon.state = pm::foreign::State::Minimized;
    icon.x = 7, icon.y = 0, icon.cx = 160, icon.cy = 24;  // a task bar button, say
    pm::foreign::update(a, icon, pm::foreign::Geometry | pm::foreign::WindowState);
    SWP swp = pos(a);
    EXPECT_TRUE(swp.fl & SWP_MINIMIZE);
    EXPECT_EQ(swp.x, 7);
    EXPECT_EQ(swp.cx, 160);
    EXPECT_EQ(swp.cy, 24);
    pm::inspect::WindowInfo info;
    ASSERT_TRUE(pm::inspect::windowInfo(a, info));
    EXPECT_EQ(info.state, "minimized");
}

// A close is a request the other program may ignore: the window stays until the host says it went.
TEST_F(ForeignFixture, CloseIsARequestAndTheWindowGoesWhenTheHostSays) {
    HWND a = adopt(other(1, "A", 0, 0));
    WinSendMsg(a, WM_CLOSE, MPVOID, MPVOID);
    WinPostMsg(a, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    pm::testing::pumpUntilEmpty();
    ASSERT_EQ(desktop.batches.size(), 2u);
    for (const auto& b : desktop.batches) {
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].kind, ForeignRequest::Kind::Close);
        EXPECT_EQ(b[0].native, 1u);
    }
    EXPECT_TRUE(WinIsWindow(session->hab, a)) << "the program ignored it";
    EXPECT_TRUE(pm::foreign::forget(a));
    EXPECT_FALSE(WinIsWindow(session->hab, a));
    EXPECT_EQ(WinQuerySwitchList(session->hab, nullptr, 0), 0u);
    EXPECT_FALSE(pm::foreign::forget(a));
}

TEST_F(ForeignFixture, KillGoesToTheHostAndTheWindowsLeaveWhenTheProcessEnded) {
    HWND a = adopt(other(1, "A", 0, 0, 900)), b = adopt(other(2, "B", 0, 0, 900)), c = adopt(other(3, "C", 0, 0, 901));
    desktop.running = {900};
    EXPECT_EQ(DosKillProcess(DKP_PROCESS, 900), (APIRET)NO_ERROR);
    EXPECT_EQ(DosKillProcess(DKP_PROCESS, 4242), (APIRET)ERROR_INVALID_PROCID);
    EXPECT_EQ(desktop.kills, (std::vector<PID>{900, 4242}));
    EXPECT_TRUE(WinIsWindow(session->hab, a)) << "not gone before the host reports it";
    EXPECT_TRUE(pm::foreign::processEnded(900));
    EXPECT_FALSE(WinIsWindow(session->hab, a));
    EXPECT_FALSE(WinIsWindow(session->hab, b));
    EXPECT_TRUE(WinIsWindow(session->hab, c));
    EXPECT_EQ(WinQuerySwitchList(session->hab, nullptr, 0), 1u);
    EXPECT_FALSE(pm::foreign::processEnded(900));
    EXPECT_FALSE(pm::foreign::processEnded(pm::inspect::ownPid())) << "the program's own process is not the host's to end";
}

// Activation is asked of the host (a click, WinSetFocus, SWP_ACTIVATE); what the program's
// windows hear comes with the host's report.
TEST_F(ForeignFixture, ActivationIsAskedOfTheHostAndFollowsItsReport) {
    HWND client = NULLHANDLE;
    HWND frame = myFrame("Mine", &client);
    WinSetFocus(HWND_DESKTOP, client);
    HWND a = adopt(other(1, "A", 400, 300));
    pm::testing::pumpUntilEmpty();
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
    WinSetFocus(HWND_DESKTOP, a);
    WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_ZORDER);
    pm::input::PointerEvent e;
    e.pos = POINTL{450, 350};
    pm::input::pointer(e);
    e.action = pm::input::PointerEvent::Action::Down;
    e.button = 1;
    pm::input::pointer(e);
    e.action = pm::input::PointerEvent::Action::Up;
    pm::input::pointer(e);
    pm::testing::pumpUntilEmpty();
    ASSERT_EQ(desktop.batches.size(), 3u);
    EXPECT_EQ(desktop.batches[0][0].kind, ForeignRequest::Kind::Activate);
    EXPECT_TRUE(desktop.batches[1][0].swp.fl & SWP_ACTIVATE);
    EXPECT_EQ(desktop.batches[2][0].kind, ForeignRequest::Kind::Activate) << "a click asks, as a window manager would";
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame) << "nothing changed before the host reported it";
    msgLog().watch(client);
    msgLog().clear();
    pm::input::windowActivated(a);
    static const MsgExpect lost[] = {{WM_SETFOCUS, sent | mp2, MPVOID, MPFROMSHORT(FALSE)}, {0}};
    expectSequence(lost, "the other program became active");
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
    // That window goes away: the program's own frame is active again, as the platform gives it.
    pm::foreign::Window hidden = other(1, "A", 400, 300);
    hidden.visible = false;
    pm::foreign::update(a, hidden, pm::foreign::Visibility);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
}

}  // namespace
