// input_test.cpp: the input entry: which messages a window gets for the pointer and the keys,
// in which order and with which parameters; capture, click-to-activate, hooks, and the order of
// input among posted messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "pm/input.h"
#include "pm/inspect.h"
#include "pm/msgseq.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "testing/testing.h"

using namespace pm::msgseq;
using Action = pm::input::PointerEvent::Action;

namespace {

// A move needs no button, hence the default of 0. The event's time is not set here, so tests that
// depend on elapsed time move the headless host's clock between calls.
void pointer(Action action, POINTL at, int button = 0, USHORT modifiers = 0) {
    pm::input::PointerEvent e;
    e.action = action;
    e.pos = at;
    e.button = button;
    e.modifiers = modifiers;
    pm::input::pointer(e);
}

// Without a target the key goes to the focus window; a target names the receiver regardless of
// focus. Whether a press is a repeat is not passed in: it follows from the presses and releases
// given before.
void key(bool down, UCHAR scan, USHORT ch, USHORT vk, USHORT flags, HWND target = NULLHANDLE) {
    pm::input::KeyEvent k;
    k.down = down;
    k.scan = scan;
    k.ch = ch;
    k.vk = vk;
    k.flags = flags;
    k.target = target;
    pm::input::key(k);
}

// The session is a member, so it exists before SetUp registers the recording class with its hab.
// Tests feed input through the helpers above, then compare what the watched windows recorded with
// a table ended by {0}.
struct InputFixture : SeqTest {
    pm::testing::Session session;
    void SetUp() override {
        ASSERT_TRUE(WinRegisterClass(session.hab, "In", recordingProc, 0, 0));
        // Double-click and timer tests count from this fixed time, and it advances only when a
        // test sets it.
        pm::headlessHost().setNowMs(1000000);
    }
    // Each window is put on top of its earlier siblings, so the order of the calls decides who
    // covers whom. The whole log is cleared at the end, so make the windows before giving any
    // input that is to be checked.
    HWND make(LONG x, LONG y, LONG cx = 100, LONG cy = 100, HWND parent = HWND_DESKTOP) {
        HWND h = WinCreateWindow(parent, "In", "", WS_VISIBLE, x, y, cx, cy, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
        pm::testing::pumpUntilEmpty();  // its first WM_PAINT
        msgLog().clear();
        return h;
    }
    // What the watched windows got for the input given, painting left out.
    void expectInput(const MsgExpect* table, const char* context) {
        // Input is only queued when it is given; the pump delivers it, and painting must be
        // ignored before that. A table covers what came since the previous check, which lets one
        // test call this several times.
        msgLog().ignore(WM_PAINT);
        pm::testing::pumpUntilEmpty();
        expectSequence(table, context);
    }
};

// Pointer messages carry the position in mp1, relative to the window that receives them.
MPARAM at(SHORT x, SHORT y) { return MPFROM2SHORT(x, y); }

// One window at (100, 100), 100 x 100; every gesture starts with the pointer moved to (150, 150).
TEST_F(InputFixture, GesturesBecomeThePlatformsButtonMessages) {
    struct Step {
        Action action;
        LONG x, y;
        int button;
        int64_t waitMs;  // virtual time that passes before the step
    };
    // The expected list is written without its {0} end, which the loop below adds.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<MsgExpect> expected;
    };
    // The window's corner is at (100, 100), so the pointer at (150, 150) reads (50, 50). Each case
    // begins with this message because the loop moves the pointer there first.
    const MsgExpect move{WM_MOUSEMOVE, posted | mp1 | mp2, at(50, 50), MPFROM2SHORT(0, KC_NONE)};
    // The flags in an entry choose what is compared: an entry with only posted checks the message
    // and how it came, not its parameters. A second press 200 ms later and one pixel off each way
    // is a double click; 501 ms later or 10 pixels away it starts a new click. In the drag, the
    // move comes before the motion start and the release before the motion end. The chord comes
    // after the second button's own press message.
    const Case cases[] = {
        {"a click",
         {{Action::Down, 150, 150, 1, 0}, {Action::Up, 150, 150, 1, 0}},
         {move, {WM_BUTTON1DOWN, posted | mp1 | mp2, at(50, 50), MPFROM2SHORT(0, KC_NONE)},
          {WM_BUTTON1UP, posted | mp1, at(50, 50)}, {WM_BUTTON1CLICK, posted | mp1, at(50, 50)}}},
        {"a click of button 2",
         {{Action::Down, 150, 150, 2, 0}, {Action::Up, 150, 150, 2, 0}},
         {move, {WM_BUTTON2DOWN, posted}, {WM_BUTTON2UP, posted}, {WM_BUTTON2CLICK, posted}}},
        {"a double click: the second press is the double click, no second click follows",
         {{Action::Down, 150, 150, 1, 0}, {Action::Up, 150, 150, 1, 0}, {Action::Down, 151, 149, 1, 200},
          {Action::Up, 151, 149, 1, 0}},
         {move, {WM_BUTTON1DOWN, posted}, {WM_BUTTON1UP, posted}, {WM_BUTTON1CLICK, posted},
          {WM_BUTTON1DBLCLK, posted | mp1, at(51, 49)}, {WM_BUTTON1UP, posted}}},
        {"two clicks further apart in time than the double-click time",
         {{Action::Down, 150, 150, 1, 0}, {Action::Up, 150, 150, 1, 0}, {Action::Down, 150, 150, 1, 501},
          {Action::Up, 150, 150, 1, 0}},
         {move, {WM_BUTTON1DOWN, posted}, {WM_BUTTON1UP, posted}, {WM_BUTTON1CLICK, posted},
          {WM_BUTTON1DOWN, posted}, {WM_BUTTON1UP, posted}, {WM_BUTTON1CLICK, posted}}},
        {"two clicks too far apart in place",
         {{Action::Down, 150, 150, 1, 0}, {Action::Up, 150, 150, 1, 0}, {Action::Down, 160, 150, 1, 0},
          {Action::Up, 160, 150, 1, 0}},
         {move, {WM_BUTTON1DOWN, posted}, {WM_BUTTON1UP, posted}, {WM_BUTTON1CLICK, posted},
          {WM_BUTTON1DOWN, posted | mp1, at(60, 50)}, {WM_BUTTON1UP, posted}, {WM_BUTTON1CLICK, posted}}},
        {"a press that moves is a drag, not a click",
         {{Action::Down, 150, 150, 1, 0}, {Action::Move, 170, 150, 0, 0}, {Action::Up, 170, 150, 1, 0}},
         {move, {WM_BUTTON1DOWN, posted}, {WM_MOUSEMOVE, posted | mp1, at(70, 50)},
          {WM_BUTTON1MOTIONSTART, posted}, {WM_BUTTON1UP, posted | mp1, at(70, 50)}, {WM_BUTTON1MOTIONEND, posted}}},
        {"buttons 1 and 2 together are a chord, and then neither clicks",
         {{Action::Down, 150, 150, 1, 0}, {Action::Down, 150, 150, 2, 0}, {Action::Up, 150, 150, 1, 0},
          {Action::Up, 150, 150, 2, 0}},
         {move, {WM_BUTTON1DOWN, posted}, {WM_BUTTON2DOWN, posted}, {WM_CHORD, posted | mp1, at(50, 50)},
          {WM_BUTTON1UP, posted}, {WM_BUTTON2UP, posted}}},
        {"buttons 1 and 3 are no chord",
         {{Action::Down, 150, 150, 1, 0}, {Action::Down, 150, 150, 3, 0}, {Action::Up, 150, 150, 3, 0},
          {Action::Up, 150, 150, 1, 0}},
         {move, {WM_BUTTON1DOWN, posted}, {WM_BUTTON3DOWN, posted}, {WM_BUTTON3UP, posted},
          {WM_BUTTON3CLICK, posted}, {WM_BUTTON1UP, posted}, {WM_BUTTON1CLICK, posted}}},
    };
    HWND w = make(100, 100);
    msgLog().watch(w);
    for (const Case& c : cases) {
        // The clock stands still between cases, so without this the first press of a case could
        // pair with the last click of the case before and arrive as a double click.
        pm::input::forgetClicks();
        // A move is reported even when the pointer is already there, as after the first case,
        // which ends at (150, 150).
        pointer(Action::Move, POINTL{150, 150});
        for (const Step& st : c.steps) {
            // The clock moves before the step, so a wait of 501 on the second press is the time
            // between the two presses, the steps before it having taken none.
            pm::headlessHost().setNowMs(pm::headlessHost().nowMs() + st.waitMs);
            pointer(st.action, POINTL{st.x, st.y}, st.button);
        }
        std::vector<MsgExpect> table = c.expected;
        table.push_back({0});
        expectInput(table.data(), c.name);
    }
}

TEST_F(InputFixture, ModifiersAndTheTimeTravelWithTheMessage) {
    HWND w = make(100, 100);
    msgLog().watch(w);
    // The event is filled in by hand because the helper cannot set a time.
    pm::input::PointerEvent e;
    e.action = Action::Down;
    e.pos = POINTL{110, 120};
    e.button = 1;
    e.modifiers = KC_SHIFT | KC_CTRL;
    e.time = 4242;
    pm::input::pointer(e);
    QMSG q;
    // The message is taken from the queue itself, since the time and the pointer position are
    // fields of QMSG and not parameters of the window procedure.
    ASSERT_TRUE(WinPeekMsg(session.hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(q.msg, (ULONG)WM_BUTTON1DOWN);
    EXPECT_EQ(q.hwnd, w);
    EXPECT_EQ(q.mp2, MPFROM2SHORT(0, KC_SHIFT | KC_CTRL));
    // The event's own time wins over the host's clock, which stands at 1000000.
    EXPECT_EQ(q.time, 4242u);
    // This position stays in desktop coordinates; relative to the window it would be (10, 20).
    EXPECT_EQ(q.ptl.x, 110);
    EXPECT_EQ(q.ptl.y, 120);
}

// The deepest visible window under the pointer takes it; hidden windows and gaps do not.
TEST_F(InputFixture, HitTestingPicksTheTopmostDeepestVisibleWindow) {
    HWND back = make(100, 100, 200, 200);
    HWND front = make(150, 150, 100, 100);
    HWND child = make(10, 10, 20, 20, front);
    // This window covers all of front and is above child. If hidden windows were hit, it would
    // take both (165, 165) and (200, 200).
    HWND hidden = make(0, 0, 100, 100, front);
    WinShowWindow(hidden, FALSE);
    pm::testing::pumpUntilEmpty();
    msgLog().clear();
    EXPECT_EQ(pm::input::windowFromPoint({165, 165}), child);
    EXPECT_EQ(pm::input::windowFromPoint({200, 200}), front);
    EXPECT_EQ(pm::input::windowFromPoint({120, 120}), back);
    // Where no window lies the answer is the desktop, not NULLHANDLE.
    EXPECT_EQ(pm::input::windowFromPoint({5, 5}), HWND_DESKTOP);
    msgLog().watch(child);
    msgLog().watch(front);
    // The child's corner is at 150 + 10 = 160 on the desktop, so 165 reads 5 in it; in front,
    // whose corner is at 150, 200 reads 50.
    pointer(Action::Move, POINTL{165, 165});
    pointer(Action::Move, POINTL{200, 200});
    static const MsgExpect moves[] = {{WM_MOUSEMOVE, posted | hwnd | mp1, at(5, 5), MPVOID, child},
                                      {WM_MOUSEMOVE, posted | hwnd | mp1, at(50, 50), MPVOID, front},
                                      {0}};
    expectInput(moves, "moves over a child and its parent");
}

// While a window holds the capture every pointer message is its, in its coordinates.
TEST_F(InputFixture, TheCaptureTakesThePointerUntilReleased) {
    HWND a = make(100, 100), b = make(300, 100);
    msgLog().watch(a);
    msgLog().watch(b);
    ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, a));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), a);
    // The pointer is over b, yet a gets the message with x = 350 - 100 = 250, well outside its own
    // width of 100. Captured coordinates are not clipped to the window.
    pointer(Action::Move, POINTL{350, 150});
    pointer(Action::Down, POINTL{350, 150}, 1);
    pointer(Action::Up, POINTL{350, 150}, 1);
    static const MsgExpect captured[] = {{WM_MOUSEMOVE, posted | hwnd | mp1, at(250, 50), MPVOID, a},
                                         {WM_BUTTON1DOWN, posted | hwnd | mp1, at(250, 50), MPVOID, a},
                                         {WM_BUTTON1UP, posted | hwnd, MPVOID, MPVOID, a},
                                         {WM_BUTTON1CLICK, posted | hwnd, MPVOID, MPVOID, a},
                                         {0}};
    expectInput(captured, "over b with a holding the capture");
    ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, NULLHANDLE));
    // With the capture gone the window under the pointer counts again: 351 - 300 = 51 in b.
    pointer(Action::Move, POINTL{351, 150});
    static const MsgExpect released[] = {{WM_MOUSEMOVE, posted | hwnd | mp1, at(51, 50), MPVOID, b}, {0}};
    expectInput(released, "after the release");
    // A capture window that goes away lets go of the pointer.
    WinSetCapture(HWND_DESKTOP, b);
    WinDestroyWindow(b);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

// A push button holds the pointer from its press: released outside, it does not click.
TEST_F(InputFixture, AButtonClicksOnlyWhenReleasedOverIt) {
    HWND owner = make(100, 100, 300, 200);
    HWND button = WinCreateWindow(owner, WC_BUTTON, "OK", WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 30, owner, HWND_TOP,
                                  77, nullptr, nullptr);
    pm::testing::pumpUntilEmpty();
    // The button reports its click to its owner, so the owner is the window to watch.
    msgLog().watch(owner);
    // The button takes the focus on its press (which activates its window): not the point here.
    msgLog().ignore(WM_SETFOCUS);
    msgLog().ignore(WM_ACTIVATE);
    msgLog().ignore(WM_MOUSEMOVE);
    // On the desktop the button spans 110 to 190 across and 110 to 140 up. The second point misses
    // it but is still inside the owner.
    POINTL on{150, 125}, off{300, 250};
    pointer(Action::Move, on);
    pointer(Action::Down, on, 1);
    pointer(Action::Move, off);
    pointer(Action::Up, off, 1);
    static const MsgExpect nothing[] = {{0}};
    expectInput(nothing, "released outside");
    // The release ends the capture even when it makes no click.
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    // Otherwise the second press at the same place and time could count as a double click.
    pm::input::forgetClicks();
    pointer(Action::Move, on);
    pointer(Action::Down, on, 1);
    pointer(Action::Up, on, 1);
    // 77 is the button's id, and TRUE in mp2 says that the pointer caused the command.
    static const MsgExpect clicked[] = {{WM_COMMAND, sent | mp1 | mp2, MPFROMSHORT(77), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE)},
                                        {0}};
    expectInput(clicked, "released over it");
    (void)button;
}

// A press in an inactive frame activates it (and focuses its client) before the press arrives;
// a press in the active frame changes nothing of that.
TEST_F(InputFixture, APressActivatesAnInactiveFrameFirst) {
    ULONG fcf = FCF_TITLEBAR;
    HWND clientA = NULLHANDLE, clientB = NULLHANDLE;
    HWND a = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "In", "A", 0, NULLHANDLE, 0, &clientA);
    HWND b = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "In", "B", 0, NULLHANDLE, 0, &clientB);
    // The frames lie side by side, A from 0 to 200 and B from 300 to 500, so a press at x = 400
    // can only reach B.
    WinSetWindowPos(a, HWND_TOP, 0, 0, 200, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    WinSetWindowPos(b, HWND_TOP, 300, 0, 200, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    // B was shown last, so A has to be made active explicitly before the press in B can change
    // anything.
    WinSetFocus(HWND_DESKTOP, clientA);
    pm::testing::pumpUntilEmpty();
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
    msgLog().watch(clientA);
    msgLog().watch(clientB);
    msgLog().clear();
    pointer(Action::Move, POINTL{400, 50});
    pointer(Action::Down, POINTL{400, 50}, 1);
    pointer(Action::Up, POINTL{400, 50}, 1);
    // The move was queued ahead of the press and arrives while A is still active. Taking the press
    // then sends the focus change, the loser first and the gainer second, and only after that does
    // the button message reach client B.
    const MsgExpect activated[] = {{WM_MOUSEMOVE, posted | hwnd, MPVOID, MPVOID, clientB},
                                   {WM_SETFOCUS, sent | hwnd | mp2, MPVOID, MPFROMSHORT(FALSE), clientA},
                                   {WM_SETFOCUS, sent | hwnd | mp2, MPVOID, MPFROMSHORT(TRUE), clientB},
                                   {WM_BUTTON1DOWN, posted | hwnd, MPVOID, MPVOID, clientB},
                                   {WM_BUTTON1UP, posted | hwnd, MPVOID, MPVOID, clientB},
                                   {WM_BUTTON1CLICK, posted | hwnd, MPVOID, MPVOID, clientB},
                                   {0}};
    expectInput(activated, "a press in frame B");
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), b);
    pm::input::forgetClicks();
    pointer(Action::Down, POINTL{410, 50}, 1);
    pointer(Action::Up, POINTL{410, 50}, 1);
    // The absence of WM_SETFOCUS is what counts here: the frame is active already.
    const MsgExpect again[] = {{WM_BUTTON1DOWN, posted | hwnd, MPVOID, MPVOID, clientB},
                               {WM_BUTTON1UP, posted}, {WM_BUTTON1CLICK, posted}, {0}};
    expectInput(again, "a press in the active frame");
    // A disabled window (a frame under a modal dialog) takes no press at all.
    WinEnableWindow(a, FALSE);
    // This point is in frame A. The press neither reaches a client nor makes A active, so B stays
    // as it was.
    pointer(Action::Down, POINTL{100, 50}, 1);
    pointer(Action::Up, POINTL{100, 50}, 1);
    static const MsgExpect none[] = {{0}};
    expectInput(none, "a press in a disabled frame");
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), b);
}

// Keys go to the focus window as WM_CHAR with the platform's flags: the key-up loses the
// character and gains KC_KEYUP, a key held down repeats with KC_PREVDOWN.
TEST_F(InputFixture, KeysBecomeWmCharWithThePlatformsFlags) {
    HWND w = make(100, 100), other = make(300, 100);
    WinSetFocus(HWND_DESKTOP, w);
    msgLog().watch(w);
    msgLog().watch(other);
    msgLog().clear();
    const USHORT charFlags = KC_CHAR | KC_SCANCODE;
    key(true, 0x1e, 'a', 0, charFlags);
    // A second press without a release between is how a held key repeats.
    key(true, 0x1e, 'a', 0, charFlags);
    key(false, 0x1e, 'a', 0, charFlags);
    key(true, 0x3b, 0, VK_F1, KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT);
    key(false, 0x3b, 0, VK_F1, KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT);
    key(true, 0x30, 'b', 0, charFlags, other);  // typed into a window named by the driver
    // The key-up drops the KC_CHAR flag but still has 'a' in mp2. It also has KC_PREVDOWN, because
    // the key was down before it; F1 shows the same after a single press. The last entry goes to a
    // window without the focus, since the key named it as target.
    const MsgExpect typed[] = {
        {WM_CHAR, posted | hwnd | mp1 | mp2, MPFROMSH2CH(charFlags, 1, 0x1e), MPFROM2SHORT('a', 0), w},
        {WM_CHAR, posted | hwnd | mp1, MPFROMSH2CH(charFlags | KC_PREVDOWN, 1, 0x1e), MPVOID, w},
        {WM_CHAR, posted | hwnd | mp1 | mp2, MPFROMSH2CH(KC_SCANCODE | KC_KEYUP | KC_PREVDOWN, 1, 0x1e),
         MPFROM2SHORT('a', 0), w},
        {WM_CHAR, posted | hwnd | mp1 | mp2, MPFROMSH2CH(KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT, 1, 0x3b),
         MPFROM2SHORT(0, VK_F1), w},
        {WM_CHAR, posted | hwnd | mp1,
         MPFROMSH2CH(KC_VIRTUALKEY | KC_SCANCODE | KC_SHIFT | KC_KEYUP | KC_PREVDOWN, 1, 0x3b), MPVOID, w},
        {WM_CHAR, posted | hwnd | mp2, MPVOID, MPFROM2SHORT('b', 0), other},
        {0}};
    expectInput(typed, "keys");
    // A key typed where the program has no window reaches the hooks only.
    std::vector<ULONG> seen;
    // The hook is added after the keys above were delivered, so it sees only the next one. It
    // returns false to let the message pass, so no window getting the key is not the hook's doing.
    int token = pm::input::addHook([&](const pm::input::HookMessage& m) {
        seen.push_back(m.msg);
        return false;
    });
    key(true, 0x1e, 'a', 0, charFlags | KC_CTRL, HWND_DESKTOP);
    static const MsgExpect none[] = {{0}};
    expectInput(none, "a key for another program");
    EXPECT_EQ(seen, std::vector<ULONG>{WM_CHAR});
    // The hook refers to the local vector, so it must be gone before the test returns.
    pm::input::removeHook(token);
}

// A hook that takes a key (a hot key it grabbed) keeps it from every window.
TEST_F(InputFixture, AHookTakesTheKeysItGrabs) {
    HWND w = make(100, 100);
    WinSetFocus(HWND_DESKTOP, w);
    msgLog().watch(w);
    msgLog().clear();
    // Returning true takes the message away. The key flags are in the low half of mp1, where
    // KC_CTRL is looked for.
    int token = pm::input::addHook([](const pm::input::HookMessage& m) {
        return m.msg == WM_CHAR && (SHORT1FROMMP(m.mp1) & KC_CTRL);
    });
    key(true, 0x02, '1', 0, KC_CHAR | KC_SCANCODE | KC_CTRL);
    // The release carries KC_CTRL too, so the hook takes both halves of the keystroke and no lone
    // key-up reaches the window.
    key(false, 0x02, '1', 0, KC_CHAR | KC_SCANCODE | KC_CTRL);
    key(true, 0x02, '1', 0, KC_CHAR | KC_SCANCODE);
    static const MsgExpect onlyPlain[] = {{WM_CHAR, posted | mp2, MPVOID, MPFROM2SHORT('1', 0)}, {0}};
    expectInput(onlyPlain, "Ctrl+1 taken, 1 typed");
    pm::input::removeHook(token);
}

// Posted messages and input are taken in the order they arrived; painting and timers after both.
TEST_F(InputFixture, InputTakesItsTurnAmongPostedMessagesBeforePaintAndTimers) {
    HWND w = make(100, 100);
    WinSetFocus(HWND_DESKTOP, w);
    msgLog().watch(w);
    msgLog().clear();
    WinStartTimer(session.hab, w, 1, 10);
    // The timer is due and the window needs painting before anything is posted, yet both must come
    // after the four messages that follow.
    pm::headlessHost().setNowMs(pm::headlessHost().nowMs() + 10);
    WinInvalidateRect(w, nullptr, FALSE);
    WinPostMsg(w, WM_USER, MPFROMLONG(1), MPVOID);
    key(true, 0x1e, 'a', 0, KC_CHAR);
    WinPostMsg(w, WM_USER, MPFROMLONG(2), MPVOID);
    pointer(Action::Move, POINTL{120, 120});
    pm::testing::pumpUntilEmpty();
    // The clock does not move during the pump, so the timer fires once.
    WinStopTimer(session.hab, w, 1);
    static const MsgExpect order[] = {{WM_USER, posted | mp1, MPFROMLONG(1)},
                                      {WM_CHAR, posted},
                                      {WM_USER, posted | mp1, MPFROMLONG(2)},
                                      {WM_MOUSEMOVE, posted},
                                      {WM_PAINT, posted},
                                      {WM_TIMER, posted},
                                      {0}};
    // The plain check is used here because expectInput would leave out the WM_PAINT whose place
    // matters.
    expectSequence(order, "arrival order, then paint, then the timer");
}

// The host's desktop activates windows: the program's frame or another program's window.
TEST_F(InputFixture, TheHostReportsActivation) {
    ULONG fcf = FCF_TITLEBAR;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "In", "Mine", 0, NULLHANDLE, 0, &client);
    pm::testing::pumpUntilEmpty();
    // The host names only the frame; the focus goes on to its client.
    pm::input::windowActivated(frame);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    msgLog().watch(client);
    msgLog().clear();
    pm::input::windowActivated(NULLHANDLE);  // a window the layer does not know has the focus
    static const MsgExpect lost[] = {{WM_SETFOCUS, sent | mp2, MPVOID, MPFROMSHORT(FALSE)}, {0}};
    // No pump is needed: the focus message is sent, so it has arrived by the time windowActivated
    // returns.
    expectSequence(lost, "activation moved away");
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), NULLHANDLE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
}

}  // namespace
