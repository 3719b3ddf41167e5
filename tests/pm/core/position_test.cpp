// position_test.cpp: WinSetWindowPos and batches, z-order, minimize/maximize/restore, mapping, frames and focus.
#include <gtest/gtest.h>

#include <cstring>

#include <functional>
#include <stdexcept>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "pm/input.h"
#include "pm/inspect.h"
#include "pm/msgseq.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "testing/testing.h"

using namespace pm::msgseq;

namespace {

// WM_ADJUSTWINDOWPOS may change the record; widths over 500 are cut to 500.
MRESULT adjustingProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_ADJUSTWINDOWPOS) {
        // `mp1` points at the sender's record, so a change made here is what the window gets: a
        // width of 900 becomes 500.
        auto* swp = static_cast<SWP*>(mp1);
        if (swp->cx > 500) swp->cx = 500;
    }
    // Passed on after the cut, so the record is already changed when the message is logged.
    return recordingProc(h, msg, mp1, mp2);
}

// During WM_SIZE of one window of a batch, where the other window of the batch already is.
HWND batchPartner = NULLHANDLE;
// -1 means nothing seen yet. The test for a negative value in batchProc keeps the first reading
// and ignores later ones.
LONG partnerXSeen = -1;
MRESULT batchProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // With `batchPartner` null this branch is never taken and the procedure acts just like
    // adjustingProc, which is what the other tests rely on.
    if (msg == WM_SIZE && batchPartner && h != batchPartner && partnerXSeen < 0) {
        SWP swp;
        WinQueryWindowPos(batchPartner, &swp);
        partnerXSeen = swp.x;
    }
    return adjustingProc(h, msg, mp1, mp2);
}

struct PosFixture : SeqTest {
    pm::testing::Session session;
    // CS_MOVENOTIFY is needed for the sequences below: without that class style a window gets no
    // WM_MOVE.
    void SetUp() override { ASSERT_TRUE(WinRegisterClass(session.hab, "Pos", batchProc, CS_MOVENOTIFY, 0)); }
    // Each new window is placed on top of its siblings, so among windows made in a row the last
    // one comes first in z-order.
    HWND make(HWND parent, LONG x = 0, LONG y = 0, LONG cx = 10, LONG cy = 10, ULONG style = WS_VISIBLE) {
        return WinCreateWindow(parent, "Pos", "", style, x, y, cx, cy, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    }
    // If the query fails, the test is marked as failed and the caller gets a zeroed record, not
    // leftover values.
    SWP pos(HWND h) {
        SWP swp{};
        EXPECT_TRUE(WinQueryWindowPos(h, &swp));
        return swp;
    }
};

TEST_F(PosFixture, SetWindowPosSequenceAndAdjustment) {
    HWND h = make(HWND_DESKTOP, 0, 0, 10, 20);
    // Drops the messages of creation, so the sequence below starts with the change itself.
    msgLog().clear();
    ASSERT_TRUE(WinSetWindowPos(h, NULLHANDLE, 5, 6, 900, 30, SWP_MOVE | SWP_SIZE));
    // The adjustment comes first because it decides the size. WM_SIZE then carries the old size,
    // 10 by 20, and the new one as adjusted, 500 by 30, not the 900 asked for.
    static const MsgExpect moved[] = {{WM_ADJUSTWINDOWPOS, sent},
                                      {WM_SIZE, sent | mp1 | mp2, MPFROM2SHORT(10, 20), MPFROM2SHORT(500, 30)},
                                      {WM_MOVE, sent},
                                      {0}};
    expectSequence(moved, "move and size");
    EXPECT_EQ(pos(h).cx, 500);  // as adjusted
    EXPECT_EQ(pos(h).x, 5);
    // The window is already at 5,6, so only its size changes. As the adjustment is skipped, nobody
    // cuts the width and 900 stands.
    WinSetWindowPos(h, NULLHANDLE, 5, 6, 900, 30, SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
    static const MsgExpect noAdjust[] = {{WM_SIZE, sent | mp2, MPVOID, MPFROM2SHORT(900, 30)}, {0}};
    expectSequence(noAdjust, "SWP_NOADJUST: no WM_ADJUSTWINDOWPOS, no WM_MOVE without a move");
    // The second hide finds the window already hidden and sends nothing, so a single WM_SHOW with
    // FALSE is expected.
    WinSetWindowPos(h, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);
    WinSetWindowPos(h, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);
    EXPECT_TRUE(pos(h).fl & SWP_HIDE);
    WinShowWindow(h, TRUE);
    static const MsgExpect shown[] = {{WM_SHOW, sent | mp1, MPFROMSHORT(FALSE)}, {WM_SHOW, sent | mp1, MPFROMSHORT(TRUE)}, {0}};
    expectSequence(shown, "hide twice, show once");
    // A handle that names no window makes the call return FALSE.
    EXPECT_FALSE(WinSetWindowPos(0x7777, NULLHANDLE, 0, 0, 1, 1, SWP_SIZE));
}

TEST_F(PosFixture, MultWindowPosIsOneChange) {
    HWND a = make(HWND_DESKTOP, 0, 0, 10, 10), b = make(HWND_DESKTOP, 0, 0, 10, 10);
    // Makes batchProc read the position of `b` when `a` gets its WM_SIZE.
    batchPartner = b;
    msgLog().clear();
    // SWP lists its members as flags, cy, cx, y, x, the window to go behind, then the window
    // itself. The first record therefore moves `a` to x 100, y 0 with a size of 11 by 11.
    SWP batch[2] = {{SWP_MOVE | SWP_SIZE, 11, 11, 0, 100, 0, a, 0, 0}, {SWP_MOVE | SWP_SIZE, 12, 12, 0, 200, 0, b, 0, 0}};
    ASSERT_TRUE(WinSetMultWindowPos(session.hab, batch, 2));
    // All adjustments are asked for before any window changes. Only then does each window hear of
    // its new size and place, the first record's window before the second's.
    const MsgExpect seq[] = {{WM_ADJUSTWINDOWPOS, sent | hwnd, MPVOID, MPVOID, a},
                             {WM_ADJUSTWINDOWPOS, sent | hwnd, MPVOID, MPVOID, b},
                             {WM_SIZE, sent | hwnd | mp2, MPVOID, MPFROM2SHORT(11, 11), a},
                             {WM_MOVE, sent | hwnd, MPVOID, MPVOID, a},
                             {WM_SIZE, sent | hwnd | mp2, MPVOID, MPFROM2SHORT(12, 12), b},
                             {WM_MOVE, sent | hwnd, MPVOID, MPVOID, b},
                             {0}};
    expectSequence(seq, "batch");
    EXPECT_EQ(partnerXSeen, 200);  // b had moved before a heard of its own change
    EXPECT_EQ(pos(a).x, 100);
    EXPECT_EQ(pos(b).x, 200);
    // The procedure is shared by the whole fixture, so later tests must not find a partner still
    // set.
    batchPartner = NULLHANDLE;
}

TEST_F(PosFixture, ZOrderAmongSiblings) {
    HWND p = make(HWND_DESKTOP, 0, 0, 100, 100);
    HWND a = make(p), b = make(p), c = make(p);  // top first: c b a
    // Walks from the topmost child down to the last one, so the first handle in the vector is the
    // window in front.
    auto order = [&] {
        std::vector<HWND> v;
        for (HWND h = WinQueryWindow(p, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) v.push_back(h);
        return v;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
    // Only SWP_ZORDER is given, so the zeros for place and size are ignored.
    WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
    WinSetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
    WinSetWindowPos(c, b, 0, 0, 0, 0, SWP_ZORDER);  // behind b
    EXPECT_EQ(order(), (std::vector<HWND>{b, c, a}));
    WinSetWindowPos(c, p, 0, 0, 0, 0, SWP_ZORDER);  // not a sibling: nothing changes
    EXPECT_EQ(order(), (std::vector<HWND>{b, c, a}));
    pm::inspect::WindowInfo info;
    ASSERT_TRUE(pm::inspect::windowInfo(a, info));
    // Counted from 0 at the top: `a` is third, behind `b` and `c`.
    EXPECT_EQ(info.z, 2);
    EXPECT_EQ(pm::inspect::windows(p), (std::vector<HWND>{b, c, a}));
}

TEST_F(PosFixture, MinimizeMaximizeRestoreKeepTheRestorePosition) {
    HWND h = make(HWND_DESKTOP, 30, 40, 200, 100);
    // No place or size is needed with the call: the window takes the width of the screen, and its
    // former rectangle is kept for the restore.
    WinSetWindowPos(h, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
    EXPECT_TRUE(pos(h).fl & SWP_MAXIMIZE);
    EXPECT_EQ(pos(h).cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    // Goes from maximized straight to minimized. The two states exclude each other, so only one
    // flag may be set afterwards.
    WinSetWindowPos(h, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    EXPECT_EQ(pos(h).fl & (SWP_MINIMIZE | SWP_MAXIMIZE), (ULONG)SWP_MINIMIZE);
    WinSetWindowPos(h, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    // The restore leads back to the rectangle from before the maximize, 30,40 with 200 by 100, not
    // to the maximized state in between.
    SWP r = pos(h);
    EXPECT_EQ(r.fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_HIDE), 0u);
    EXPECT_EQ(r.x, 30);
    EXPECT_EQ(r.y, 40);
    EXPECT_EQ(r.cx, 200);
    EXPECT_EQ(r.cy, 100);
    // A maximized window moved by a whole screen (to another work area) restores there.
    WinSetWindowPos(h, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
    // SWP_NOADJUST keeps the window procedure out of it, so the move is exactly one screen to the
    // left.
    WinSetWindowPos(h, NULLHANDLE, -1024, 0, 0, 0, SWP_MOVE | SWP_NOADJUST);
    WinSetWindowPos(h, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    // The kept rectangle moved along with the window: 30 - 1024 = -994.
    EXPECT_EQ(pos(h).x, 30 - 1024);
    pm::inspect::WindowInfo info;
    WinSetWindowPos(h, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    ASSERT_TRUE(pm::inspect::windowInfo(h, info));
    EXPECT_EQ(info.state, "minimized");
}

TEST_F(PosFixture, RectAndPointMapping) {
    HWND p = make(HWND_DESKTOP, 100, 200, 300, 300);
    HWND c = make(p, 10, 20, 50, 50);
    RECTL r;
    // The rectangle is in the window's own coordinates, so it starts at 0,0 and its right edge is
    // the width, 50, wherever the window stands in its parent.
    ASSERT_TRUE(WinQueryWindowRect(c, &r));
    EXPECT_EQ(r.xRight, 50);
    EXPECT_EQ(r.yBottom, 0);
    POINTL pt{1, 2};
    // Adds up the origins on the way to the desktop: 1 + 10 + 100 = 111 and 2 + 20 + 200 = 222.
    // The point is changed in place.
    ASSERT_TRUE(WinMapWindowPoints(c, HWND_DESKTOP, &pt, 1));
    EXPECT_EQ(pt.x, 111);
    EXPECT_EQ(pt.y, 222);
    // Goes on from the desktop point just computed: 111 - 100 = 11 and 222 - 200 = 22.
    ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, p, &pt, 1));
    EXPECT_EQ(pt.x, 11);
    EXPECT_EQ(pt.y, 22);
    // On the desktop `c` covers 110..160 by 220..270, so the point is in it, and the child wins
    // over the parent it lies on.
    EXPECT_EQ(pm::input::windowFromPoint(POINTL{115, 225}), c);
    EXPECT_EQ(pm::input::windowFromPoint(POINTL{5, 5}), HWND_DESKTOP);
}

TEST_F(PosFixture, FocusMessagesGoToLoserThenGainer) {
    HWND a = make(HWND_DESKTOP), b = make(HWND_DESKTOP);
    // Gives `a` the focus first, so that the next call has a loser as well as a gainer.
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, a));
    msgLog().clear();
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b));
    // In WM_SETFOCUS the first parameter is the other window and the second tells gain from loss.
    // The loser hears of the focus before its activation, the gainer of its activation before the
    // focus.
    const MsgExpect seq[] = {{WM_SETFOCUS, sent | hwnd | mp1 | mp2, MPFROMHWND(b), MPFROMSHORT(FALSE), a},
                             {WM_ACTIVATE, sent | hwnd | mp1, MPFROMSHORT(FALSE), MPVOID, a},
                             {WM_ACTIVATE, sent | hwnd | mp1, MPFROMSHORT(TRUE), MPVOID, b},
                             {WM_SETFOCUS, sent | hwnd | mp1 | mp2, MPFROMHWND(a), MPFROMSHORT(TRUE), b},
                             {0}};
    expectSequence(seq, "focus a -> b");
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b);
    // A bad handle is refused and the focus stays where it was.
    EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, 0x7777));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
    WinDestroyWindow(b);
    // The focus is not handed back to `a` when its holder is destroyed.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
}

// The frame: WinCreateStdWindow makes a WC_FRAME window with its client, lays the client out and passes commands on.
MRESULT clientProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) { return recordingProc(h, msg, mp1, mp2); }

TEST_F(PosFixture, StdWindowFrameClientTaskListAndCommands) {
    ASSERT_TRUE(WinRegisterClass(session.hab, "Client", clientProc, 0, 0));
    // The title bar and the border take room from the client, and FCF_TASKLIST is what gives the
    // frame its switch entry. Each of these is checked below.
    ULONG fcf = FCF_TASKLIST | FCF_SIZEBORDER | FCF_TITLEBAR;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Client", "My Title", 0, NULLHANDLE, 1, &client);
    ASSERT_NE(frame, NULLHANDLE);
    ASSERT_NE(client, NULLHANDLE);
    char cls[8];
    WinQueryClassName(frame, sizeof cls, cls);
    EXPECT_STREQ(cls, WC_FRAME);
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    // The client is a child of the frame, found there by its fixed identifier FID_CLIENT.
    EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
    char title[32];
    WinQueryWindowText(frame, sizeof title, title);
    EXPECT_STREQ(title, "My Title");
    HSWITCH sw = WinQuerySwitchHandle(frame, 0);
    ASSERT_NE(sw, NULLHANDLE);
    SWCNTRL ctl;
    ASSERT_EQ(WinQuerySwitchEntry(sw, &ctl), 0u);
    EXPECT_STREQ(ctl.szSwtitle, "My Title");
    EXPECT_EQ(ctl.idProcess, pm::inspect::ownPid());
    // Resizing the frame must lay the client out again, so the checks below hold for the new size
    // of 300 by 200.
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 300, 200, SWP_SIZE);
    SWP c = pos(client);
    LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    // The client starts just inside the left border. It loses a border on each side, and the
    // height of the title bar as well.
    EXPECT_EQ(c.x, b);
    EXPECT_EQ(c.cx, 300 - 2 * b);
    EXPECT_EQ(c.cy, 200 - 2 * b - WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
    msgLog().watch(client);
    pm::testing::pumpUntilEmpty();  // the frame and its client paint first
    msgLog().clear();
    // Posted to the frame but expected as sent at the client: the frame passes the command on by
    // sending it.
    WinPostMsg(frame, WM_COMMAND, MPFROMSHORT(101), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    pm::testing::pumpUntilEmpty();
    WinSendMsg(frame, WM_CLOSE, MPVOID, MPVOID);
    static const MsgExpect seq[] = {{WM_COMMAND, sent | mp1, MPFROMSHORT(101)}, {WM_CLOSE, sent}, {0}};
    expectSequence(seq, "frame passes to client");
    msgLog().unwatchAll();
    // The client's default WM_CLOSE ends the program's loop.
    QMSG q;
    EXPECT_FALSE(WinGetMsg(session.hab, &q, NULLHANDLE, 0, 0));
}

TEST_F(PosFixture, StdWindowMenuIsTheFramesAndItsCommandsReachTheClient) {
    ASSERT_TRUE(WinRegisterClass(session.hab, "Client", clientProc, 0, 0));
    // Must be registered before the frame is created, as the resource identifier 77 given there
    // selects this template.
    pm::registerMenuTemplate(pm::MenuTemplate{77, MS_ACTIONBAR, {{0, 10, "~File", MIS_TEXT, 0}}});
    // No border and no title bar, so the menu is all that takes room from the client.
    ULONG fcf = FCF_MENU;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "Client", "T", 0, NULLHANDLE, 77, &client);
    ASSERT_NE(frame, NULLHANDLE);
    HWND menu = WinWindowFromID(frame, FID_MENU);
    ASSERT_NE(menu, NULLHANDLE);
    // The frame is both owner and parent: as parent it places the menu, as owner it gets the
    // menu's notifications.
    EXPECT_EQ(WinQueryWindow(menu, QW_OWNER), frame);
    EXPECT_EQ(WinQueryWindow(menu, QW_PARENT), frame);
    EXPECT_EQ(WinQuerySwitchHandle(frame, 0), NULLHANDLE);  // no FCF_TASKLIST, no entry
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 400, 40, SWP_SIZE);
    SWP m, c;
    WinQueryWindowPos(menu, &m);
    WinQueryWindowPos(client, &c);
    EXPECT_EQ(m.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYMENU));
    // y counts from the bottom, so a bar at the top ends at the frame's height of 40, and the
    // client gets the 40 - m.cy below.
    EXPECT_EQ(m.y + m.cy, 40);  // the menu bar at the top, the client below it
    EXPECT_EQ(c.cy, 40 - m.cy);
    EXPECT_EQ(c.cx, 400);
    msgLog().watch(client);
    pm::testing::pumpUntilEmpty();  // the frame and its client paint first
    msgLog().clear();
    // Posted to the frame as the menu's notification would be; the client must receive it as a
    // sent message with the same identifier.
    WinPostMsg(frame, WM_INITMENU, MPFROMSHORT(10), MPFROMHWND(menu));
    pm::testing::pumpUntilEmpty();
    static const MsgExpect seq[] = {{WM_INITMENU, sent | mp1, MPFROMSHORT(10)}, {0}};
    expectSequence(seq, "menu notifications reach the client");
}

// Keys a window does not handle go to its owner, from within the default procedure.
TEST_F(PosFixture, UnhandledCharGoesToTheOwner) {
    HWND owner = make(HWND_DESKTOP);
    // Both windows are children of the desktop, so only the owner link leads from `w` to `owner`.
    HWND w = WinCreateWindow(HWND_DESKTOP, "Pos", "", 0, 0, 0, 1, 1, owner, HWND_TOP, 0, nullptr, nullptr);
    msgLog().clear();
    WinSendMsg(w, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT('a', 0));
    // The second entry must come from within the default procedure and carry the same character,
    // so the key is passed on unchanged.
    const MsgExpect seq[] = {{WM_CHAR, sent | hwnd, MPVOID, MPVOID, w},
                             {WM_CHAR, sent | hwnd | defwinproc | mp2, MPVOID, MPFROM2SHORT('a', 0), owner},
                             {0}};
    expectSequence(seq, "WM_CHAR to the owner");
}

// WinTrackRect follows the pointer while the button that started it is held, in a loop of its
// own; the release ends it, Escape cancels it, and with no button down it does not track.
using pm::input::PointerEvent;

// Goes in through the input layer, so it updates the pointer and button state that the tracking
// loop looks at. Moves leave the button at 0.
void pointerEvent(PointerEvent::Action action, POINTL at, int button = 0) {
    PointerEvent e;
    e.action = action;
    e.pos = at;
    e.button = button;
    pm::input::pointer(e);
}

// Describes the key as virtual key, character and scan code at once, with a flag for each of the
// three.
void escape() {
    pm::input::KeyEvent k;
    k.vk = VK_ESC;
    k.ch = 0x1b;
    k.scan = 0x01;
    k.flags = KC_VIRTUALKEY | KC_CHAR | KC_SCANCODE;
    pm::input::key(k);
}

// Presses button 1 at `from`, then tracks with `steps` given one per wait of the loop.
BOOL track(TRACKINFO& ti, POINTL from, std::vector<std::function<void()>> steps) {
    // The press must come first, since WinTrackRect does not track with no button down. The pump
    // then clears the press out of the queue, so the loop starts with the first step.
    pointerEvent(PointerEvent::Action::Move, from);
    pointerEvent(PointerEvent::Action::Down, from, 1);
    pm::testing::pumpUntilEmpty();
    size_t next = 0;
    // The loop calls this each time it has nothing left to handle, so one step is played per wait.
    // If it still waits after the last step, the exception breaks out of a loop that would never
    // end.
    pm::headlessHost().onIdle = [&](int64_t) {
        if (next >= steps.size()) throw std::runtime_error("the tracking did not end");
        steps[next++]();
    };
    BOOL r = WinTrackRect(HWND_DESKTOP, NULLHANDLE, &ti);
    // The hook refers to locals of this function and must be removed before they go away.
    pm::headlessHost().onIdle = nullptr;
    // Fewer steps taken would mean that the tracking ended too early.
    EXPECT_EQ(next, steps.size()) << "every step was taken";
    return r;
}

TEST_F(PosFixture, TrackRectFollowsThePointerUntilTheRelease) {
    TRACKINFO ti{};
    ti.rclTrack = RECTL{10, 10, 80, 60};
    ti.rclBoundary = RECTL{0, 0, 1024, 768};
    ti.ptlMaxTrackSize = POINTL{70, 50};
    ti.fs = TF_MOVE;
    // Returns at once, without entering the loop.
    EXPECT_FALSE(WinTrackRect(HWND_DESKTOP, NULLHANDLE, &ti)) << "no button is down";
    // Builds a step instead of performing it: the event is made only when the loop waits.
    auto moveTo = [](POINTL p) { return [p] { pointerEvent(PointerEvent::Action::Move, p); }; };
    // The pointer's place is read when the step runs, so the release happens wherever the last
    // move left it.
    auto release = [](int button) { return [button] { pointerEvent(PointerEvent::Action::Up, pm::world().pointer, button); }; };
    // From 20,20 to 120,5 the pointer moves by 100 and -15. The rectangle moves by the same
    // amount: left 10 to 110, right 80 to 180, bottom 10 to -5.
    ASSERT_TRUE(track(ti, POINTL{20, 20}, {moveTo({60, 30}), moveTo({120, 5}), release(1)}));
    EXPECT_EQ(ti.rclTrack.xLeft, 110);
    EXPECT_EQ(ti.rclTrack.yBottom, -5);
    EXPECT_EQ(ti.rclTrack.xRight, 180);  // moved, not sized
    // The loop must not keep the pointer captured after it has ended.
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    // Escape cancels: nothing moves, and the button's release later is an ordinary one.
    RECTL before = ti.rclTrack;
    // The cancel gives FALSE and leaves `rclTrack` as it was, despite the move to 300,300.
    EXPECT_FALSE(track(ti, POINTL{20, 20}, {moveTo({300, 300}), escape}));
    EXPECT_EQ(ti.rclTrack.xLeft, before.xLeft);
    // The button is still down after the cancel. Releasing it here lets the next call of track
    // start with a fresh press.
    pointerEvent(PointerEvent::Action::Up, POINTL{300, 300}, 1);
    pm::testing::pumpUntilEmpty();
    // Sizing from the right edge stops at the minimum size.
    ti.rclTrack = RECTL{0, 0, 50, 50};
    ti.fs = TF_RIGHT;
    ti.ptlMinTrackSize = POINTL{8, 8};
    ti.ptlMaxTrackSize = POINTL{0, 0};
    // The pointer drags the right edge from 50 to 2, but the minimum width of 8 stops it at 8. The
    // left edge stays at 0, and the height is untouched because only TF_RIGHT is set.
    ASSERT_TRUE(track(ti, POINTL{50, 25}, {moveTo({2, 25}), release(1)}));
    EXPECT_EQ(ti.rclTrack.xRight, 8);
    EXPECT_EQ(ti.rclTrack.yTop, 50);
}

}  // namespace
