// system_test.cpp: presentation parameters, switch list, message boxes, system values and colours, other programs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hosts/headless/headless_host.h"
#include "pm/input.h"
#include "pm/inspect.h"
#include "pm/msgseq.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "testing/testing.h"

using namespace pm::msgseq;

namespace {

// Tests services around windows: inherited presentation parameters, the switch list, programs
// opened by the headless host, message boxes, system values and colours, fonts and input hooks.
// Windows from make use recordingProc, which logs their messages for expectSequence;
// WM_ADJUSTWINDOWPOS is kept out of that log so that positioning doesn't disturb the tables. A
// message box blocks in its own loop, so the onIdle callback that plays the user must be installed
// before the call, and TearDown removes it. Some tests write pm::world() or the host's fonts
// directly, and the calls that follow read those values.
struct SysFixture : SeqTest {
    pm::testing::Session session;
    void SetUp() override {
        ASSERT_TRUE(WinRegisterClass(session.hab, "Rec", recordingProc, 0, 0));
        msgLog().ignore(WM_ADJUSTWINDOWPOS);
    }
    void TearDown() override { pm::headlessHost().onIdle = nullptr; }
    HWND make(HWND parent, HWND owner = NULLHANDLE, ULONG style = WS_VISIBLE) {
        return WinCreateWindow(parent, "Rec", "", style, 0, 0, 10, 10, owner, HWND_TOP, 0, nullptr, nullptr);
    }
    // Returns exactly the bytes the call reports, so a string value keeps its terminating zero and
    // has to be compared with one of explicit length. A parameter that isn't found gives length 0
    // and so an empty string.
    static std::string query(HWND h, ULONG id1, ULONG id2 = 0, ULONG fs = 0, ULONG* found = nullptr) {
        char buf[64] = {};
        ULONG n = WinQueryPresParam(h, id1, id2, found, sizeof buf, buf, fs);
        return std::string(buf, n);
    }
};

TEST_F(SysFixture, PresParamsInheritFromOwnerThenParent) {
    HWND parent = make(HWND_DESKTOP);
    HWND owner = make(HWND_DESKTOP);
    HWND child = make(parent, owner);
    // The length passed covers the terminating zero: 6 characters plus 1.
    WinSetPresParam(parent, PP_FONTNAMESIZE, 7, (PVOID) "8.Helv");
    EXPECT_EQ(query(child, PP_FONTNAMESIZE), std::string("8.Helv", 7));
    WinSetPresParam(owner, PP_FONTNAMESIZE, 11, (PVOID) "10.Courier");
    EXPECT_EQ(query(child, PP_FONTNAMESIZE), std::string("10.Courier", 11));  // the owner comes first
    // The child has no font of its own yet, so with inheritance switched off there is nothing to
    // find.
    EXPECT_EQ(query(child, PP_FONTNAMESIZE, 0, QPF_NOINHERIT), "");
    WinSetPresParam(child, PP_FONTNAMESIZE, 6, (PVOID) "9.Tms");
    EXPECT_EQ(query(child, PP_FONTNAMESIZE, 0, QPF_NOINHERIT), std::string("9.Tms", 6));
    ULONG found = 0;
    LONG rgb = 0x123456;
    WinSetPresParam(parent, PP_BACKGROUNDCOLOR, sizeof rgb, &rgb);
    // No window in the chain has the index form, so the second id answers. The owner has no
    // background colour either, which takes the search on to the parent. The result is 4 bytes,
    // one LONG, and found tells which id matched.
    EXPECT_EQ(WinQueryPresParam(child, PP_BACKGROUNDCOLORINDEX, PP_BACKGROUNDCOLOR, &found, sizeof rgb, &rgb, 0), 4u);
    EXPECT_EQ(found, (ULONG)PP_BACKGROUNDCOLOR);
    LONG index = SYSCLR_ACTIVETITLE;
    WinSetPresParam(child, PP_BACKGROUNDCOLORINDEX, sizeof index, &index);
    // The child now has the first id itself, and that wins over the inherited second one.
    // QPF_ID1COLORINDEX turns the stored index into its RGB value, which is why rgb is compared
    // with the system colour.
    EXPECT_EQ(WinQueryPresParam(child, PP_BACKGROUNDCOLORINDEX, PP_BACKGROUNDCOLOR, &found, sizeof rgb, &rgb,
                                QPF_ID1COLORINDEX),
              4u);
    EXPECT_EQ(found, (ULONG)PP_BACKGROUNDCOLORINDEX);
    EXPECT_EQ(rgb, WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0));
    // Removal touches the window's own parameter only. The second call finds none and fails,
    // although a query still gets the owner's font by inheritance.
    EXPECT_TRUE(WinRemovePresParam(child, PP_FONTNAMESIZE));
    EXPECT_FALSE(WinRemovePresParam(child, PP_FONTNAMESIZE));
    EXPECT_EQ(query(child, PP_FONTNAMESIZE), std::string("10.Courier", 11));
    char small[3];
    EXPECT_EQ(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, nullptr, sizeof small, small, 0), 3u);  // cut to fit
}

TEST_F(SysFixture, PresParamChangeReachesOnlyInheritingChildren) {
    HWND parent = make(HWND_DESKTOP);
    HWND plain = make(parent);
    HWND own = make(parent);
    HWND grandchild = make(plain);
    LONG rgb = 1;
    // With a value of its own, this window doesn't depend on the parent's colour and must not be
    // told when that changes.
    WinSetPresParam(own, PP_FOREGROUNDCOLOR, sizeof rgb, &rgb);
    // Drops the notification caused by the line above, leaving only what the parent's change
    // sends.
    msgLog().clear();
    WinSetPresParam(parent, PP_FOREGROUNDCOLOR, sizeof rgb, &rgb);
    // The news travels down from the parent through plain to its child, with the parameter id in
    // mp1. The window with its own colour is missing from the table.
    const MsgExpect seq[] = {{WM_PRESPARAMCHANGED, sent | hwnd | mp1, MPFROMLONG(PP_FOREGROUNDCOLOR), MPVOID, parent},
                             {WM_PRESPARAMCHANGED, sent | hwnd | mp1, MPFROMLONG(PP_FOREGROUNDCOLOR), MPVOID, plain},
                             {WM_PRESPARAMCHANGED, sent | hwnd | mp1, MPFROMLONG(PP_FOREGROUNDCOLOR), MPVOID, grandchild},
                             {0}};
    expectSequence(seq, "WinSetPresParam");
}

TEST_F(SysFixture, SwitchListOrderCountsAndHandles) {
    HWND a = make(HWND_DESKTOP), b = make(HWND_DESKTOP);
    SWCNTRL ca{}, cb{};
    ca.hwnd = a;
    // An explicit process id is kept as given, while the second entry leaves it at zero to be
    // filled in from its window.
    ca.idProcess = 7;
    std::strcpy(ca.szSwtitle, "Alpha");
    cb.hwnd = b;
    std::strcpy(cb.szSwtitle, "Beta");
    cb.fbJump = SWL_NOTJUMPABLE;
    HSWITCH ha = WinAddSwitchEntry(&ca), hb = WinAddSwitchEntry(&cb);
    ASSERT_NE(ha, NULLHANDLE);
    // Without a block the call only reports how many entries there are.
    EXPECT_EQ(WinQuerySwitchList(session.hab, nullptr, 0), 2u);
    // Room for one entry only: one is written, never more.
    alignas(SWBLOCK) BYTE one[sizeof(ULONG) + sizeof(SWENTRY)] = {};
    auto* blk = reinterpret_cast<SWBLOCK*>(one);
    // The buffer has room for the count and one SWENTRY. Both the result and cswentry give the
    // entries written, 1, not the 2 that exist.
    EXPECT_EQ(WinQuerySwitchList(session.hab, blk, sizeof one), 1u);
    EXPECT_EQ(blk->cswentry, 1u);
    EXPECT_STREQ(blk->aswentry[0].swctl.szSwtitle, "Alpha");
    EXPECT_EQ(WinQuerySwitchHandle(a, 7), ha);
    // Window and process must both match when both are given. A null window or a zero process
    // leaves that part out of the search, as the next two calls show.
    EXPECT_EQ(WinQuerySwitchHandle(a, 8), NULLHANDLE);
    EXPECT_EQ(WinQuerySwitchHandle(NULLHANDLE, 7), ha);
    EXPECT_EQ(WinQuerySwitchHandle(b, 0), hb);
    SWCNTRL got;
    ASSERT_EQ(WinQuerySwitchEntry(hb, &got), 0u);
    EXPECT_EQ(got.idProcess, pm::inspect::ownPid());  // filled in from the window
    // This changes the local copy only; the list takes it over when WinChangeSwitchEntry is
    // called.
    std::strcpy(got.szSwtitle, "Gamma");
    EXPECT_EQ(WinChangeSwitchEntry(hb, &got), 0u);
    WinQuerySwitchEntry(hb, &got);
    EXPECT_STREQ(got.szSwtitle, "Gamma");
    // These calls answer 0 for success, so a nonzero result is the refusal.
    EXPECT_NE(WinSwitchToProgram(hb), 0u);  // not jumpable
    EXPECT_EQ(WinRemoveSwitchEntry(ha), 0u);
    // The handle is dead after the first removal, both for removing again and for querying.
    EXPECT_NE(WinRemoveSwitchEntry(ha), 0u);
    EXPECT_NE(WinQuerySwitchEntry(ha, &got), 0u);
    EXPECT_EQ(WinQuerySwitchList(session.hab, nullptr, 0), 1u);
}

TEST_F(SysFixture, SwitchToProgramRestoresRaisesActivatesAndFocuses) {
    pm::AppWindow app;
    app.title = "Editor";
    app.x = 10;
    app.y = 20;
    app.cx = 300;
    app.cy = 200;
    // Minimized and at the bottom of the stack, the window needs restoring as well as raising, so
    // a switch that did only one of the two would fail.
    app.state = "minimized";
    app.bottom = true;
    HWND editor = pm::headlessHost().openApp(app);
    HWND mine = make(HWND_DESKTOP);
    ASSERT_NE(editor, NULLHANDLE);
    // Opening the program has put it on the switch list, and process 0 searches by window alone.
    HSWITCH h = WinQuerySwitchHandle(editor, 0);
    ASSERT_NE(h, NULLHANDLE);
    // Makes sure another window is on top first; otherwise the later check could pass without any
    // raising.
    ASSERT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), mine);
    ASSERT_EQ(WinSwitchToProgram(h), 0u);
    SWP swp;
    WinQueryWindowPos(editor, &swp);
    // Both bits must be clear: the window is neither minimized nor hidden.
    EXPECT_EQ(swp.fl & (SWP_MINIMIZE | SWP_HIDE), 0u);
    EXPECT_EQ(swp.cx, 300);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), editor);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), editor);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), editor);
    // The program ends: its window and entry go; the entry can no longer be switched to.
    pm::inspect::WindowInfo info;
    // The process id has to be fetched while the window still exists, because the window goes when
    // the program ends.
    ASSERT_TRUE(pm::inspect::windowInfo(editor, info));
    EXPECT_TRUE(pm::headlessHost().endProgram(info.pid));
    EXPECT_FALSE(WinIsWindow(session.hab, editor));
    EXPECT_NE(WinSwitchToProgram(h), 0u);
    // The program has already ended, so there is nothing left to end.
    EXPECT_FALSE(pm::headlessHost().endProgram(info.pid));
}

TEST_F(SysFixture, ForeignAppClosesOnWmCloseUnlessItIgnoresIt) {
    pm::AppWindow app;
    app.title = "Stubborn";
    app.ignoresClose = true;
    app.container = true;
    HWND stubborn = pm::headlessHost().openApp(app);
    // The same record is changed and used again, now that the first program is open.
    app.title = "Polite";
    app.ignoresClose = false;
    app.container = false;
    HWND polite = pm::headlessHost().openApp(app);
    char cls[8] = {};
    // The container setting gives the frame a child window of class WC_CONTAINER, found here as
    // its topmost child.
    WinQueryClassName(WinQueryWindow(stubborn, QW_TOP), sizeof cls, cls);
    EXPECT_STREQ(cls, WC_CONTAINER);
    WinSendMsg(stubborn, WM_CLOSE, MPVOID, MPVOID);
    WinSendMsg(polite, WM_CLOSE, MPVOID, MPVOID);
    EXPECT_TRUE(WinIsWindow(session.hab, stubborn));
    EXPECT_FALSE(WinIsWindow(session.hab, polite));
    // The polite program's entry went with its window, leaving only the stubborn one.
    EXPECT_EQ(WinQuerySwitchList(session.hab, nullptr, 0), 1u);
}

// The message box: a modal frame with its own loop, answered by a WM_COMMAND posted to it.
struct MsgBoxCase {
    ULONG style;
    ULONG answer;  // posted as WM_COMMAND, or 0: Escape is typed
    // The value 0 marks the case where Escape must have no effect; the box is then answered Yes,
    // and that is the result to expect.
    ULONG expected;
};

TEST_F(SysFixture, MessageBoxRunsItsOwnLoopUntilAnswered) {
    const MsgBoxCase cases[] = {
        {MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE, MBID_NO, MBID_NO},
        {MB_OKCANCEL, 0, MBID_CANCEL},
        {MB_OK | MB_ERROR, MBID_OK, MBID_OK},
        {MB_YESNO, 0, 0},  // Escape does nothing without Cancel: answered Yes afterwards
    };
    HWND owner = make(HWND_DESKTOP);
    for (const MsgBoxCase& c : cases) {
        std::vector<pm::inspect::ModalEntry> seen;
        int idles = 0;
        pm::headlessHost().onIdle = [&](int64_t) {
            auto stack = pm::inspect::modalStack();
            ASSERT_FALSE(stack.empty());
            // Copied out because the box has left the modal stack and been destroyed by the time
            // WinMessageBox returns.
            seen = stack;
            HWND box = stack.back().hwnd;
            ++idles;
            if (c.answer) WinPostMsg(box, WM_COMMAND, MPFROMSHORT(c.answer), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            else if (idles == 1) WinPostMsg(box, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_ESC));
            else WinPostMsg(box, WM_COMMAND, MPFROMSHORT(MBID_YES), MPVOID);
        };
        bool ownerDisabled = false;
        // The first callback is copied before being replaced, so that the new one can look at the
        // owner and then pass the call on. The look has to come first, while the box is certainly
        // still running.
        auto answer = pm::headlessHost().onIdle;
        pm::headlessHost().onIdle = [&](int64_t next) {
            ownerDisabled = !WinIsWindowEnabled(owner);
            answer(next);
        };
        // The MB_OKCANCEL case passes no title, which the box replaces with "Error".
        ULONG r = WinMessageBox(HWND_DESKTOP, owner, "Sure?", c.style == MB_OKCANCEL ? nullptr : "Question", 0, c.style);
        EXPECT_EQ(r, c.expected ? c.expected : (ULONG)MBID_YES) << c.style;
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].kind, "msgbox");
        EXPECT_EQ(seen[0].text, "Sure?");
        EXPECT_EQ(seen[0].title, c.style == MB_OKCANCEL ? "Error" : "Question");
        EXPECT_EQ(seen[0].style, c.style);
        EXPECT_EQ(seen[0].templateId, -1);
        // Once the call returns, the modal entry and the window must be gone and the owner enabled
        // again.
        EXPECT_TRUE(pm::inspect::modalStack().empty());
        EXPECT_FALSE(WinIsWindow(session.hab, seen[0].hwnd));
        EXPECT_TRUE(ownerDisabled);  // application modal while it runs
        EXPECT_TRUE(WinIsWindowEnabled(owner));
    }
}

TEST_F(SysFixture, MessageBoxPassesQuitOnToTheOuterLoop) {
    HWND other = make(HWND_DESKTOP);
    bool othersEnabled = false;
    pm::headlessHost().onIdle = [&](int64_t) {
        // Owned by the desktop: no window of the program is disabled for it.
        othersEnabled = WinIsWindowEnabled(HWND_DESKTOP) && WinIsWindowEnabled(other);
        // With no window given, WM_QUIT goes to the queue itself, where the box's loop picks it
        // up.
        WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
    };
    // A box ended by WM_QUIT has no button to report, so it answers MBID_ERROR.
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "title", 0, MB_OK), (ULONG)MBID_ERROR);
    EXPECT_TRUE(othersEnabled);
    // Without a callback, WinGetMsg would throw on an empty queue. The FALSE below therefore shows
    // that the box put WM_QUIT back for the outer loop.
    pm::headlessHost().onIdle = nullptr;
    QMSG q;
    EXPECT_FALSE(WinGetMsg(session.hab, &q, NULLHANDLE, 0, 0));
}

TEST_F(SysFixture, SystemValuesAndColours) {
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU), 18);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), 20);
    // The screen width has a field of its own and the menu height sits in the sysValues map; the
    // query has to consult both.
    pm::world().cxScreen = 800;
    pm::world().sysValues[SV_CYMENU] = 22;
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 800);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU), 22);
    EXPECT_TRUE(WinSetSysValue(HWND_DESKTOP, SV_CYTITLEBAR, 25));
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), 25);

    // Kept to prove that both the reset and resetLayer bring back the starting colour.
    LONG original = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0);
    HWND top = make(HWND_DESKTOP);
    make(top);  // a child: not told
    msgLog().clear();
    const LONG pairs[] = {SYSCLR_BACKGROUND, 0x112233, SYSCLR_MENU, 0x445566};
    // The count 4 is the number of LONGs, which makes two pairs of index and value.
    ASSERT_TRUE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 4, pairs));
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0), 0x112233);
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_MENU, 0), 0x445566);
    const LONG consec[] = {0x010101, 0x020202};
    // The reset comes before the table is applied. The two values then go to SYSCLR_WINDOW and the
    // index after it, SYSCLR_WINDOWFRAME, while the background falls back to its original.
    ASSERT_TRUE(WinSetSysColors(HWND_DESKTOP, LCOL_RESET, LCOLF_CONSECRGB, SYSCLR_WINDOW, 2, consec));
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0), 0x010101);
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWFRAME, 0), 0x020202);
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0), original);  // reset first
    // Each of the two calls sends one message to the top-level window, however many colours it
    // sets, and none to the child.
    const MsgExpect seq[] = {{WM_SYSCOLORCHANGE, sent | hwnd, MPVOID, MPVOID, top},
                             {WM_SYSCOLORCHANGE, sent | hwnd, MPVOID, MPVOID, top},
                             {0}};
    expectSequence(seq, "WinSetSysColors");
    // Undoes the values written straight into pm::world() as well as those set through calls.
    pm::testing::resetLayer();
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
    EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0), original);
}

TEST_F(SysFixture, PointerAlarmAndFontMetrics) {
    WinSetPointerPos(HWND_DESKTOP, 12, 34);
    POINTL p;
    WinQueryPointerPos(HWND_DESKTOP, &p);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 34);
    HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
    EXPECT_NE(wait, NULLHANDLE);
    EXPECT_NE(wait, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    WinSetPointer(HWND_DESKTOP, wait);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    EXPECT_EQ(pm::world().alarms, std::vector<ULONG>{WA_ERROR});

    pm::FontMetricsEntry big;
    big.maxAscender = 16;
    big.lowerCaseDescent = 4;
    // The key is the same text a program stores as PP_FONTNAMESIZE, point size first, so setting
    // that parameter selects these metrics.
    pm::headlessHost().fonts["12.Tms Rmn"] = big;
    HWND parent = make(HWND_DESKTOP);
    HWND child = make(parent);
    WinSetPresParam(parent, PP_FONTNAMESIZE, 11, (PVOID) "12.Tms Rmn");
    // The font is set on the parent, so the child's presentation space has to find it by
    // inheritance.
    HPS hps = WinGetPS(child);
    FONTMETRICS fm;
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    EXPECT_EQ(fm.lMaxAscender, 16);
    EXPECT_EQ(fm.lLowerCaseDescent, 4);
    // The face name comes without the size in front of it.
    EXPECT_STREQ(fm.szFacename, "Tms Rmn");
    WinReleasePS(hps);
    hps = WinGetPS(make(HWND_DESKTOP));  // no font set: the default font, the real one
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    EXPECT_STREQ(fm.szFacename, "Helv");
    EXPECT_STREQ(fm.szFamilyname, "Liberation Sans");
    EXPECT_EQ(fm.usCodePage, 1208);
    // These checks compare the measures with each other or with zero, so they don't depend on the
    // exact figures of the font.
    EXPECT_GT(fm.lMaxAscender, fm.lLowerCaseAscent);
    EXPECT_GT(fm.lLowerCaseAscent, 0);
    EXPECT_GT(fm.lAveCharWidth, 0);
    EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
    WinReleasePS(hps);
    const auto& log = pm::headlessHost().drawLog();
    ASSERT_FALSE(log.empty());
    // rfind with start position 0 succeeds only at the beginning of the string, so this tests that
    // the last log line starts with the call's name.
    EXPECT_EQ(log.back().rfind("WinReleasePS(", 0), 0u);
}

TEST_F(SysFixture, InputHooksSeeEveryMessageWithTheWindowUnderThePointerAndMaySwallowIt) {
    HWND w = WinCreateWindow(HWND_DESKTOP, "Rec", "", WS_VISIBLE, 100, 100, 50, 50, NULLHANDLE, HWND_TOP, 0, nullptr,
                             nullptr);
    // Clears out whatever creating the window has queued before the hook starts to count.
    pm::testing::pumpUntilEmpty();
    std::vector<pm::input::HookMessage> got;
    bool swallow = false;
    // A true result swallows the message. The lambda reads swallow by reference, so the test can
    // switch that on later without adding another hook.
    int token = pm::input::addHook([&](const pm::input::HookMessage& m) {
        got.push_back(m);
        return swallow && m.msg == WM_BUTTON1DOWN;
    });
    pm::input::PointerEvent e;
    e.pos = POINTL{120, 130};
    // The pointer position changes during this call, while delivery to the window is checked only
    // after the queue has been pumped.
    pm::input::pointer(e);
    POINTL p;
    WinQueryPointerPos(HWND_DESKTOP, &p);
    EXPECT_EQ(p.x, 120) << "the pointer is there at once";
    EXPECT_EQ(p.y, 130);
    msgLog().clear();
    pm::testing::pumpUntilEmpty();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, (ULONG)WM_MOUSEMOVE);
    EXPECT_EQ(got[0].hwnd, w);
    EXPECT_EQ(got[0].hwndUnder, w);
    // The message carries window coordinates: 120 - 100 = 20 and 130 - 100 = 30.
    EXPECT_EQ(got[0].mp1, MPFROM2SHORT(20, 30));
    static const MsgExpect moved[] = {{WM_MOUSEMOVE, posted | mp1, MPFROM2SHORT(20, 30)}, {0}};
    expectSequence(moved, "the move reaches the window under the pointer");
    // A swallowed press reaches no window; the release still does.
    swallow = true;
    e.action = pm::input::PointerEvent::Action::Down;
    e.button = 1;
    pm::input::pointer(e);
    e.action = pm::input::PointerEvent::Action::Up;
    pm::input::pointer(e);
    pm::testing::pumpUntilEmpty();
    // The click is still expected after the release, even though the hook kept the press from the
    // window.
    static const MsgExpect released[] = {{WM_BUTTON1UP, posted}, {WM_BUTTON1CLICK, posted}, {0}};
    expectSequence(released, "after a swallowed press");
    pm::input::removeHook(token);
    got.clear();
    // The event still describes a release of button 1. It is delivered without the hook, so got
    // stays empty.
    pm::input::pointer(e);
    pm::testing::pumpUntilEmpty();
    EXPECT_TRUE(got.empty());
}

}  // namespace
