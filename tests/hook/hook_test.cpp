// hook_test.cpp: the hook library through the program's wrapper: which input becomes which
// bar command, floating, install failures and the call log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hook/hookmodule.h"
#include "pm/input.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "resources/ids.h"
#include "shell/hook.h"
#include "support/program_test.h"

namespace {

// Input as a user gives it, through the layer's input entry.
struct InputEvent {
    // The kind has no default while the other fields do, so a helper can write InputEvent{kind}
    // and then fill in just what that kind uses.
    enum Kind { Mouse, HotKey, PointerMove } kind;
    ULONG msg = 0;       // Mouse: the gesture, by the message it makes (WM_CHORD, WM_BUTTON1CLICK ...)
    POINTL ptl{0, 0};
    bool ctrl = false;   // HotKey
    char ch = 0;
};

// A WM_COMMAND read at the client. The id is the whole of mp1 and not just its low word, so a
// stray high word makes the comparison with an expected command fail.
struct Posted {
    ULONG id;
    HWND mp2;
    bool operator==(const Posted&) const = default;
};

// Text for failure messages: a command 121 with mp2 0 gives "[ {121, 0} ]", and no commands give
// "[ ]".
std::string Describe(const std::vector<Posted>& v) {
    std::string s = "[";
    for (const auto& p : v) s += " {" + std::to_string(p.id) + ", " + std::to_string(p.mp2) + "}";
    return s + " ]";
}

// Collect takes messages off the queue without dispatching them, so the posted commands are
// compared there and do not reach this procedure.
MRESULT PlainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

class HookTest : public apptest::ProgramTest {
protected:
    // The message queue has to exist before the windows are created. The closing Drain throws away
    // what creating and placing them left in the queue, so a test starts with nothing collected.
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 50);
        ASSERT_TRUE(WinRegisterClass(hab, "TestBar", PlainProc, 0, 0));
        ULONG fcf = 0;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "TestBar", "Bar", 0, NULLHANDLE, 0, &client);
        ASSERT_NE(frame, 0u);
        ASSERT_NE(client, 0u);
        // The bar covers y 748 to 767 over the full 1024 width, clear of the selector at the
        // origin and of the point (300, 200) where the gestures are made.
        WinSetWindowPos(frame, HWND_TOP, 0, 748, 1024, 20, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
        selector = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 100, 50, NULLHANDLE, HWND_TOP, 0,
                                   nullptr, nullptr);
        pelorushook::registerModule();
        Drain();
    }

    // This also runs after tests that have terminated the library themselves or had their HookInit
    // refused, so HookTerm must accept a call with nothing installed.
    void TearDown() override { HookTerm(); }

    // The bar commands posted to the client since the last call, in order (reading the queue
    // also turns the input given meanwhile into messages, which the hook sees).
    std::vector<Posted> Drain() {
        std::vector<Posted> out;
        // The swap empties pending and puts the earlier commands first; those still in the queue
        // follow, which keeps the order in which they were posted.
        out.swap(pending);
        for (const Posted& p : Collect()) out.push_back(p);
        return out;
    }
    std::vector<Posted> Collect() {
        std::vector<Posted> out;
        QMSG q;
        // The filter is open to all windows because the input belongs to whatever lies under the
        // pointer or has the focus, seldom the client. Messages other than the client's
        // WM_COMMANDs are removed and dropped.
        while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
            if (q.hwnd == client && q.msg == WM_COMMAND) out.push_back({LONGFROMMP(q.mp1), HWNDFROMMP(q.mp2)});
        }
        return out;
    }
    std::vector<Posted> pending;  // what Give collected and no Drain took yet

    // Installs first and sets the bar second, then discards what that posted: with floatOnTop 1,
    // HookSetBar may already have asked the selector to follow. It returns void because ASSERT_EQ
    // can be used only in a void function.
    void Install(bool shell, LONG popupOn = 1, LONG trigger = WM_CHORD, LONG ctrlSpace = 1, LONG floatOnTop = 0) {
        ASSERT_EQ(HookInit(frame, selector, shell), 0u);
        HookSetBar(1, 20, floatOnTop, popupOn, trigger, ctrlSpace);
        Drain();
    }

    // The window argument has no effect, since the place is fixed; the table passes UNDER to show
    // which window the gesture hits.
    static InputEvent Mouse(ULONG msg, HWND) {
        InputEvent e{InputEvent::Mouse};
        e.msg = msg;
        e.ptl = {300, 200};  // the desktop: no window of the test lies there
        return e;
    }
    static InputEvent Key(char ch, bool ctrl = true) {
        InputEvent e{InputEvent::HotKey};
        e.ctrl = ctrl;
        e.ch = ch;
        return e;
    }
    static InputEvent Move(LONG x, LONG y) {
        InputEvent e{InputEvent::PointerMove};
        e.ptl = {x, y};
        return e;
    }

    static void Pointer(pm::input::PointerEvent::Action action, POINTL at, int button = 0) {
        pm::input::PointerEvent p;
        p.action = action;
        p.pos = at;
        p.button = button;
        pm::input::pointer(p);
    }

    // Gives the input and returns the commands it made. A gesture starts with the pointer at its
    // place already (the move there is not part of it).
    std::vector<Posted> Give(const InputEvent& e) {
        std::vector<Posted> got = GiveOnly(e);
        // The commands are kept as well as returned, so a test can give several inputs, ignore the
        // results and get the whole sequence from one Drain.
        pending.insert(pending.end(), got.begin(), got.end());
        return got;
    }
    // Unlike Give, this leaves no copy in pending: commands the caller does not take from the
    // result are gone.
    std::vector<Posted> GiveOnly(const InputEvent& e) {
        using A = pm::input::PointerEvent::Action;
        if (e.kind == InputEvent::PointerMove) {
            Pointer(A::Move, e.ptl);
            return Collect();
        }
        if (e.kind == InputEvent::HotKey) {
            pm::input::KeyEvent k;
            // The cast makes a character such as 0xE9 the code 233 instead of a negative number.
            k.ch = static_cast<UCHAR>(e.ch);
            k.flags = static_cast<USHORT>(KC_CHAR | (e.ctrl ? KC_CTRL : 0));
            pm::input::key(k);
            // The release is given too. The tests expect one command per hot key, so a hook that
            // also acted on the release would show up as a duplicate.
            k.down = false;
            pm::input::key(k);
            return Collect();
        }
        Pointer(A::Move, e.ptl);
        // Discards the CMD_POINTER of the approach; otherwise a chord would yield {CMD_POINTER, 0}
        // ahead of its CMD_POPUP.
        Collect();
        // All gestures happen at the same point, so without this a click from an earlier gesture
        // could pair with the next one into a double click.
        pm::input::forgetClicks();
        auto click = [&](int b) {
            Pointer(A::Down, e.ptl, b);
            Pointer(A::Up, e.ptl, b);
        };
        switch (e.msg) {
        case WM_CHORD:
            // Button 2 goes down while button 1 is still held. Releasing button 1 first would make
            // two separate clicks and no chord.
            Pointer(A::Down, e.ptl, 1);
            Pointer(A::Down, e.ptl, 2);
            Pointer(A::Up, e.ptl, 1);
            Pointer(A::Up, e.ptl, 2);
            break;
        case WM_BUTTON1CLICK: click(1); break;
        case WM_BUTTON2CLICK: click(2); break;
        case WM_BUTTON3CLICK: click(3); break;
        case WM_BUTTON1DBLCLK: click(1), click(1); break;
        // A message without a gesture fails the test but does not end it; the function goes on and
        // returns what the queue holds.
        default: ADD_FAILURE() << "no gesture for message " << e.msg;
        }
        return Collect();
    }

    HAB hab = 0;
    HMQ hmq = 0;
    // HookInit is given the frame and the selector, while the commands are expected at the client
    // inside the frame.
    HWND frame = 0, client = 0, selector = 0;
};

// The four settings go to Install, which leaves floating off, so no CMD_SELECTOR_TOP appears among
// the expected commands.
struct InputCase {
    const char* name;
    bool shell;
    LONG popupOn;
    LONG trigger;
    LONG ctrlSpace;
    InputEvent event;
    std::vector<Posted> expected;
};

// The window expected in mp2 of the commands made by mouse gestures. Those made by keys and by
// pointer movement carry 0 there.
constexpr HWND UNDER = HWND_DESKTOP;

// Digit n maps to CMD_AREA_FIRST + n - 1, so Ctrl+5 gives CMD_AREA_FIRST + 4. A double click that
// is both the trigger and the window list gesture must give the pop-up alone. Ctrl+Space has an
// empty list because it acts on the bar directly, which the next test checks.
TEST_F(HookTest, InputBecomesTheBarCommandsOfTheTable) {
    const InputCase cases[] = {
        {"chord opens the pop-up", false, 1, WM_CHORD, 1, Mouse(WM_CHORD, UNDER), {{CMD_POPUP, UNDER}}},
        {"chord with pop-up off", false, 0, WM_CHORD, 1, Mouse(WM_CHORD, UNDER), {}},
        {"another click than the trigger", false, 1, WM_CHORD, 1, Mouse(WM_BUTTON1CLICK, UNDER), {}},
        {"button 2 click as trigger", false, 1, WM_BUTTON2CLICK, 1, Mouse(WM_BUTTON2CLICK, UNDER),
         {{CMD_POPUP, UNDER}}},
        {"chord when button 2 is the trigger", false, 1, WM_BUTTON2CLICK, 1, Mouse(WM_CHORD, UNDER), {}},
        {"window list gesture as the shell", true, 1, WM_CHORD, 1, Mouse(WM_BUTTON1DBLCLK, UNDER),
         {{CMD_WINDOWLIST, UNDER}}},
        {"window list gesture when not the shell", false, 1, WM_CHORD, 1, Mouse(WM_BUTTON1DBLCLK, UNDER), {}},
        {"pop-up wins over the window list", true, 1, WM_BUTTON1DBLCLK, 1, Mouse(WM_BUTTON1DBLCLK, UNDER),
         {{CMD_POPUP, UNDER}}},
        {"Ctrl+Tab opens the tasks", false, 1, WM_CHORD, 1, Key('\t'), {{CMD_TASKS_POPUP, 0}}},
        {"Tab without Ctrl", false, 1, WM_CHORD, 1, Key('\t', false), {}},
        {"Ctrl+1 is work area 1", false, 1, WM_CHORD, 1, Key('1'), {{CMD_AREA_FIRST, 0}}},
        {"Ctrl+5 is work area 5", false, 1, WM_CHORD, 1, Key('5'), {{CMD_AREA_FIRST + 4, 0}}},
        {"Ctrl+9 is work area 9", false, 1, WM_CHORD, 1, Key('9'), {{CMD_AREA_FIRST + 8, 0}}},
        {"9 without Ctrl", false, 1, WM_CHORD, 1, Key('9', false), {}},
        {"Ctrl+0 is no key", false, 1, WM_CHORD, 1, Key('0'), {}},
        {"Ctrl+Space posts nothing", false, 1, WM_CHORD, 1, Key(' '), {}},
        {"pointer movement", false, 1, WM_CHORD, 1, Move(5, 5), {{CMD_POINTER, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row installs the library with its own settings and terminates it at the end, so no
        // row depends on the one before. The comparison is an EXPECT, so a failing row does not
        // stop the rest.
        Install(c.shell, c.popupOn, c.trigger, c.ctrlSpace);
        auto got = GiveOnly(c.event);
        EXPECT_EQ(got, c.expected) << c.name << ": got " << Describe(got);
        HookTerm();
    }
}

TEST_F(HookTest, CtrlSpaceBringsTheBarToTheFrontWithTheFocus) {
    Install(false);
    HWND other = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Other", WS_VISIBLE, 10, 10, 200, 200, NULLHANDLE,
                                 HWND_TOP, 0, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, other);
    // Without this check the test could pass with the hook doing nothing, because the bar might
    // have been on top from the start.
    ASSERT_NE(WinQueryWindow(HWND_DESKTOP, QW_TOP), frame);
    Give(Key(' '));
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), frame);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), frame);
    // Give kept whatever the key posted, so an empty Drain shows that the bar was raised without a
    // command.
    EXPECT_EQ(Drain(), std::vector<Posted>{});
}

TEST_F(HookTest, CtrlSpaceDoesNothingWhileTheFocusKeyIsOff) {
    Install(false, 1, WM_CHORD, /*ctrlSpace*/ 0);
    HWND other = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Other", WS_VISIBLE, 10, 10, 200, 200, NULLHANDLE,
                                 HWND_TOP, 0, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, other);
    Give(Key(' '));
    // The other window was created on top and given the focus, so both must stay with it.
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), other);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), other);
}

TEST_F(HookTest, NewHotKeysReplaceTheDefaultsAndLettersIgnoreCase) {
    Install(false);
    // The order is the tasks key, the focus key, then the keys of work areas 1 to 9. 'C' therefore
    // matches the third area key (CMD_AREA_FIRST + 2) and 'i' the ninth (+ 8). The old '1' and Tab
    // post nothing, so five keys make three commands.
    HookSetKeys('T', 'B', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i');
    Give(Key('t'));
    Give(Key('C'));
    Give(Key('i'));
    Give(Key('1'));
    Give(Key('\t'));
    auto got = Drain();
    EXPECT_EQ(got, (std::vector<Posted>{{CMD_TASKS_POPUP, 0}, {CMD_AREA_FIRST + 2, 0}, {CMD_AREA_FIRST + 8, 0}}))
        << Describe(got);
}

// The keys the library takes are named to the system while it is installed (a display host
// grabs them): Ctrl with each key, the focus key only while Ctrl+Space is on, none twice, none
// for a key of 0, and none at all once the library is terminated.
TEST_F(HookTest, TheSystemIsToldTheKeysTheLibraryTakes) {
    auto ctrl = [](std::initializer_list<char> chars) {
        std::vector<pm::input::HotKey> keys;
        // Going through unsigned char keeps 0xE9 at 233; where char is signed, a direct cast to
        // USHORT would give 65513.
        for (char c : chars) keys.push_back({KC_CTRL, (USHORT)(unsigned char)c});
        return keys;
    };
    EXPECT_TRUE(pm::input::hotKeys().empty());
    Install(false, 1, WM_CHORD, /*ctrlSpace*/ 0);
    EXPECT_EQ(pm::input::hotKeys(), ctrl({'\t', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
    // Changing the setting while installed must update the list at once, with the space between
    // Tab and the digits; the comparison depends on the order.
    HookSetBar(1, 20, 0, 1, WM_CHORD, /*ctrlSpace*/ 1);
    EXPECT_EQ(pm::input::hotKeys(), ctrl({'\t', ' ', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
    // Eleven keys leave five: the second 'a' is a duplicate and five are 0. The last arrives as
    // -23, the sign-extended form of 0xE9, and must still be listed as 233.
    HookSetKeys('T', 'B', 'a', 'a', 0, 'd', 0, 0, 0, 0, (LONG)(signed char)0xE9);
    EXPECT_EQ(pm::input::hotKeys(), ctrl({'T', 'B', 'a', 'd', (char)0xE9}));
    HookTerm();
    EXPECT_TRUE(pm::input::hotKeys().empty());
}

TEST_F(HookTest, SettingsArrayIsWidenedAsSignedCharacters) {
    Install(false);
    // The third entry, -3, replaces the key of work area 1 and must reach the library as -3, not
    // 253. The fourth is 50, the character '2', so Ctrl+2 still selects work area 2.
    const signed char keys[11] = {9, 32, -3, 50, 51, 52, 53, 54, 55, 56, 57};
    HookSetKeys(keys);
    const auto& log = pelorushook::callLog();
    // Calling back() on an empty log would be undefined, so the test stops here if nothing was
    // logged.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().name, "HookSetKeys");
    EXPECT_EQ(log.back().args, (std::vector<LONG>{9, 32, -3, 50, 51, 52, 53, 54, 55, 56, 57}));
    Give(Key('1'));  // no longer work area 1
    Give(Key('2'));
    EXPECT_EQ(Drain(), (std::vector<Posted>{{CMD_AREA_FIRST + 1, 0}}));
}

TEST_F(HookTest, FloatingRaisesACoveredBarAndPosts121) {
    Install(false);
    HWND other = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Other", WS_VISIBLE, 0, 600, 1024, 168, NULLHANDLE,
                                 HWND_TOP, 0, nullptr, nullptr);
    // This window spans y 600 to 767 and so hides the whole bar.
    ASSERT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), other);
    // Float off: input leaves the z-order alone.
    Give(Move(1, 1));
    EXPECT_EQ(Drain(), (std::vector<Posted>{{CMD_POINTER, 0}}));
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), other);
    // Float on: the bar is raised at once and the selector asked to follow.
    HookSetBar(1, 20, 1, 1, WM_CHORD, 1);
    // Checked before the queue is read again: HookSetBar itself has to raise the bar, without
    // waiting for input.
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), frame);
    EXPECT_EQ(Drain(), (std::vector<Posted>{{CMD_SELECTOR_TOP, 0}}));
    // Another window comes up; the next input raises the bar again, after its own command.
    HWND third = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Third", WS_VISIBLE, 0, 0, 300, 300, NULLHANDLE, HWND_TOP,
                                 0, nullptr, nullptr);
    // The third window ends at y 299 and does not overlap the bar, yet the bar is raised over it:
    // being above in the z-order is what counts as covering.
    ASSERT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), third);
    Give(Move(2, 2));
    EXPECT_EQ(Drain(), (std::vector<Posted>{{CMD_POINTER, 0}, {CMD_SELECTOR_TOP, 0}}));
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), frame);
    // Already on top: nothing more is raised.
    Give(Move(3, 3));
    EXPECT_EQ(Drain(), (std::vector<Posted>{{CMD_POINTER, 0}}));
}

TEST_F(HookTest, SelectorAboveTheBarDoesNotCountAsCovering) {
    Install(false, 1, WM_CHORD, 1, /*float*/ 1);
    // With SWP_ZORDER alone the zero position and size are ignored. Install has already drained
    // the commands of the first raise, so a CMD_SELECTOR_TOP seen below could come only from the
    // movement.
    WinSetWindowPos(selector, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    ASSERT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), selector);
    Give(Move(1, 1));
    EXPECT_EQ(Drain(), (std::vector<Posted>{{CMD_POINTER, 0}}));
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), selector);
}

TEST_F(HookTest, ForcedInitResultInstallsNothing) {
    pelorushook::setForcedInitResult(5);
    // The forced code must come back through the wrapper unchanged, and neither the movement nor
    // the key may then produce a command.
    EXPECT_EQ(HookInit(frame, selector, false), 5u);
    EXPECT_FALSE(pelorushook::installed());
    Give(Move(1, 1));
    Give(Key('1'));
    EXPECT_EQ(Drain(), std::vector<Posted>{});
    pelorushook::setForcedInitResult(0);
}

TEST_F(HookTest, MissingModuleMakesHookInitFail) {
    // The module was registered in SetUp and goes missing only now, so the wrapper has to notice
    // its absence when HookInit is called.
    pm::world().modulePresent["PELORUS"] = false;
    EXPECT_NE(HookInit(frame, selector, false), 0u);
    // Setting the bar after a failed HookInit must be harmless; floating is on here, so a call
    // that got through could raise the bar and post a command.
    HookSetBar(1, 20, 1, 1, WM_CHORD, 1);
    Give(Move(1, 1));
    EXPECT_EQ(Drain(), std::vector<Posted>{});
    // Nothing reached the library.
    EXPECT_TRUE(pelorushook::callLog().empty());
}

TEST_F(HookTest, FrameThatIsNoWindowIsRefused) {
    // The exact code is compared, which tells the library's own refusal of the frame from a
    // failure to load the module.
    EXPECT_EQ(HookInit(99999, selector, false), pelorushook::HOOKERR_NO_BAR);
    EXPECT_FALSE(pelorushook::installed());
}

TEST_F(HookTest, HookTermStopsTheCommands) {
    Install(false);
    HookTerm();
    EXPECT_FALSE(pelorushook::installed());
    Give(Move(1, 1));
    Give(Mouse(WM_CHORD, UNDER));
    EXPECT_EQ(Drain(), std::vector<Posted>{});
}

TEST_F(HookTest, CallLogHoldsEveryCallWithItsArguments) {
    // The setters are called before HookInit to show that they are logged with nothing installed.
    // Install is not used, as its own HookSetBar call would change the count of four.
    HookSetKeys(9, 32, 49, 50, 51, 52, 53, 54, 55, 56, 57);
    HookSetBar(0, 22, 1, 1, WM_BUTTON3CLICK, 0);
    ASSERT_EQ(HookInit(frame, selector, true), 0u);
    HookTerm();
    const auto& log = pelorushook::callLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].name, "HookSetKeys");
    EXPECT_EQ(log[1].name, "HookSetBar");
    EXPECT_EQ(log[1].args, (std::vector<LONG>{0, 22, 1, 1, WM_BUTTON3CLICK, 0}));
    EXPECT_EQ(log[2].name, "HookInit");
    // The handles are logged as LONGs in the order they were passed, and the shell flag true as 1.
    EXPECT_EQ(log[2].args, (std::vector<LONG>{static_cast<LONG>(frame), static_cast<LONG>(selector), 1}));
    EXPECT_EQ(log[3].name, "HookTerm");
    EXPECT_TRUE(log[3].args.empty());
}

}  // namespace
