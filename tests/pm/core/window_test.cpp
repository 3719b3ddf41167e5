// window_test.cpp: creation, destruction, subclassing, window tree queries and window words of the core.
#include <gtest/gtest.h>

#include <cstring>

#include "pm/inspect.h"
#include "pm/msgseq.h"
#include "pm/os2.h"
#include "testing/testing.h"

using namespace pm::msgseq;

namespace {

// Registered with eight bytes of window words and no class style. The fixture's make() uses it
// unless a test names another class.
const char* const kRec = "Rec";
const char* const kMove = "RecMove";

// Fixture for the window tests. Both classes use recordingProc, which logs what a window receives,
// so a test acts first and then compares the log with an expected sequence.
struct CoreFixture : SeqTest {
    pm::testing::Session session;
    void SetUp() override {
        // The eight extra bytes hold what WindowWordsStyleBitsAndText stores at offsets 0 and 4.
        // With fewer, those writes would fall outside the reserved words.
        ASSERT_TRUE(WinRegisterClass(session.hab, kRec, recordingProc, 0, 8));
        // CS_MOVENOTIFY is what brings WM_MOVE to a window, and the creation test expects that
        // message for this class.
        ASSERT_TRUE(WinRegisterClass(session.hab, kMove, recordingProc, CS_MOVENOTIFY, 0));
    }
    // HWND_TOP puts each new window above its siblings, so windows made later come first in
    // z-order. The tree and id tests rely on this.
    HWND make(HWND parent, ULONG style = WS_VISIBLE, LONG x = 0, LONG y = 0, LONG cx = 10, LONG cy = 10, ULONG id = 0,
              const char* cls = kRec, HWND owner = NULLHANDLE) {
        return WinCreateWindow(parent, cls, "text", style, x, y, cx, cy, owner, HWND_TOP, id, nullptr, nullptr);
    }
};

TEST_F(CoreFixture, CreateSendsCreateThenSizeAndShow) {
    HWND h = make(HWND_DESKTOP, WS_VISIBLE, 10, 20, 100, 50, 7, kMove);
    ASSERT_NE(h, NULLHANDLE);
    // WM_SIZE carries the old size in mp1, 0 by 0 for a new window, and the new size in mp2, here
    // 100 by 50.
    static const MsgExpect created[] = {{WM_CREATE, sent},
                                        {WM_SIZE, sent | mp1 | mp2, MPFROM2SHORT(0, 0), MPFROM2SHORT(100, 50)},
                                        {WM_MOVE, sent},
                                        {WM_SHOW, sent | mp1, MPFROMSHORT(TRUE)},
                                        {0}};
    expectSequence(created, "WinCreateWindow");
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(h, &swp));
    EXPECT_EQ(swp.x, 10);
    EXPECT_EQ(swp.y, 20);
    EXPECT_EQ(swp.cx, 100);
    EXPECT_EQ(swp.cy, 50);
    EXPECT_EQ(WinQueryWindow(h, QW_PARENT), HWND_DESKTOP);
    EXPECT_EQ(WinQueryWindowUShort(h, QWS_ID), 7);
    EXPECT_TRUE(WinIsWindowVisible(h));
}

// WM_CREATE carries the control data in mp1 and the creation record in mp2.
const char* seenCtl = nullptr;
// A copy of the whole record, so its fields can be compared after WinCreateWindow has returned.
// pszText in the copy is still only a pointer.
CREATESTRUCT seenCs{};
// A nonzero answer to WM_CREATE stops the creation. With id 5 the comparison gives 0 and the
// window lives; with id 99 it gives 1 and WinCreateWindow returns NULLHANDLE.
MRESULT createProbe(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        seenCtl = static_cast<const char*>(mp1);
        seenCs = *static_cast<CREATESTRUCT*>(mp2);
        return (MRESULT)(seenCs.id == 99);  // id 99 refuses to be created
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
}

TEST_F(CoreFixture, CreateStructAndRefusal) {
    ASSERT_TRUE(WinRegisterClass(session.hab, "Probe", createProbe, 0, 0));
    char ctl[] = "control";
    HWND h = WinCreateWindow(HWND_DESKTOP, "Probe", "name", 0, 1, 2, 3, 4, NULLHANDLE, HWND_TOP, 5, ctl, nullptr);
    ASSERT_NE(h, NULLHANDLE);
    // Compares addresses, not characters: the control data must reach the procedure as the
    // caller's own pointer.
    EXPECT_EQ(seenCtl, ctl);
    EXPECT_EQ(seenCs.x, 1);
    EXPECT_EQ(seenCs.cy, 4);
    EXPECT_EQ(seenCs.id, 5u);
    EXPECT_STREQ(seenCs.pszText, "name");
    EXPECT_EQ(seenCs.hwndParent, HWND_DESKTOP);
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 99, nullptr, nullptr),
              NULLHANDLE);
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr,
                              nullptr),
              NULLHANDLE);
}

// Builds a three-level tree, a window owned by its root and an unrelated window, then destroys the
// root. The unrelated window must survive, while the child's timer and the root's switch list
// entry must go.
TEST_F(CoreFixture, DestroyTellsParentFirstThenChildrenAndOwnedWindows) {
    HWND parent = make(HWND_DESKTOP);
    HWND child = make(parent);
    HWND grandchild = make(child);
    HWND owned = make(HWND_DESKTOP, 0, 0, 0, 10, 10, 0, kRec, parent);
    HWND other = make(HWND_DESKTOP);
    ULONG timer = WinStartTimer(session.hab, child, 5, 100);
    ASSERT_EQ(timer, 5u);
    SWCNTRL sw{};
    sw.hwnd = parent;
    std::strcpy(sw.szSwtitle, "P");
    ASSERT_NE(WinAddSwitchEntry(&sw), NULLHANDLE);
    // Drops the messages logged during creation, so the comparison starts at the destruction.
    msgLog().clear();
    ASSERT_TRUE(WinDestroyWindow(parent));
    // Not static, because it holds handles: a static array would keep those of the first run if
    // the test were repeated. Only the root is hidden by WM_SHOW; the owned window follows after
    // the whole child tree.
    const MsgExpect destroyed[] = {{WM_SHOW, sent | hwnd | mp1, MPFROMSHORT(FALSE), MPVOID, parent},
                                   {WM_DESTROY, sent | hwnd, MPVOID, MPVOID, parent},
                                   {WM_DESTROY, sent | hwnd, MPVOID, MPVOID, child},
                                   {WM_DESTROY, sent | hwnd, MPVOID, MPVOID, grandchild},
                                   {WM_DESTROY, sent | hwnd, MPVOID, MPVOID, owned},
                                   {0}};
    expectSequence(destroyed, "WinDestroyWindow");
    for (HWND h : {parent, child, grandchild, owned}) EXPECT_FALSE(WinIsWindow(session.hab, h)) << h;
    EXPECT_TRUE(WinIsWindow(session.hab, other));
    EXPECT_TRUE(pm::inspect::timers().empty());
    EXPECT_EQ(WinQuerySwitchList(session.hab, nullptr, 0), 0u);
    // The handle is already dead, so a second destruction must report failure.
    EXPECT_FALSE(WinDestroyWindow(parent));
}

// A subclass sees every message first and may pass it on to the procedure it replaced.
PFNWP oldProc = nullptr;
int subclassSaw = 0;
// Counts WM_USER + 1 and passes it on, but answers WM_USER + 2 itself, so the second never reaches
// the recording procedure.
MRESULT subclassProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER + 1) ++subclassSaw;
    if (msg == WM_USER + 2) return (MRESULT)42;  // swallowed
    return oldProc(h, msg, mp1, mp2);
}

TEST_F(CoreFixture, SubclassReturnsOldProcedureAndSeesMessagesFirst) {
    subclassSaw = 0;
    HWND h = make(HWND_DESKTOP);
    // oldProc must be set before the next message arrives, because subclassProc calls through it.
    oldProc = WinSubclassWindow(h, subclassProc);
    EXPECT_EQ(oldProc, recordingProc);
    EXPECT_EQ(WinQueryWindowPtr(h, QWP_PFNWP), (PVOID)subclassProc);
    msgLog().clear();
    WinSendMsg(h, WM_USER + 1, MPVOID, MPVOID);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(h, WM_USER + 2, MPVOID, MPVOID)), 42u);
    // Two messages were sent but one is expected in the log, since the subclass kept the other.
    static const MsgExpect seq[] = {{WM_USER + 1, sent}, {0}};
    expectSequence(seq, "subclass");
    EXPECT_EQ(subclassSaw, 1);
    EXPECT_EQ(WinSubclassWindow(h, oldProc), subclassProc);
}

TEST_F(CoreFixture, WindowFromIdTakesFirstCreatedAmongRepeatedIds) {
    HWND parent = make(HWND_DESKTOP);
    HWND first = make(parent, WS_VISIBLE, 0, 0, 10, 10, 42);
    HWND second = make(parent, WS_VISIBLE, 0, 0, 10, 10, 42);
    make(parent, WS_VISIBLE, 0, 0, 10, 10, 43);
    // The second lies above the first; creation order still decides.
    EXPECT_EQ(WinQueryWindow(second, QW_NEXT), first);
    // Only SWP_ZORDER is given, so the zero position and size are ignored. A search from the top
    // would now meet the second window before the first.
    WinSetWindowPos(first, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(WinWindowFromID(parent, 42), first);
    // Once the first is gone, the lookup must fall to the remaining window with id 42.
    WinDestroyWindow(first);
    EXPECT_EQ(WinWindowFromID(parent, 42), second);
    EXPECT_EQ(WinWindowFromID(parent, 77), NULLHANDLE);
}

TEST_F(CoreFixture, TreeQueriesAndEnumerationSnapshot) {
    HWND parent = make(HWND_DESKTOP);
    HWND a = make(parent), b = make(parent), c = make(parent);  // each on top: c, b, a
    EXPECT_EQ(WinQueryWindow(parent, QW_TOP), c);
    EXPECT_EQ(WinQueryWindow(parent, QW_BOTTOM), a);
    EXPECT_EQ(WinQueryWindow(c, QW_NEXT), b);
    EXPECT_EQ(WinQueryWindow(a, QW_PREV), b);
    EXPECT_EQ(WinQueryWindow(a, QW_NEXT), NULLHANDLE);
    // The snapshot holds c, b, a. After c is returned, b is destroyed and a new window is made on
    // top, so the next answers are a and then NULLHANDLE.
    HENUM e = WinBeginEnumWindows(parent);
    EXPECT_EQ(WinGetNextWindow(e), c);
    WinDestroyWindow(b);  // gone windows are skipped, new ones are not in the snapshot
    make(parent);
    EXPECT_EQ(WinGetNextWindow(e), a);
    EXPECT_EQ(WinGetNextWindow(e), NULLHANDLE);
    EXPECT_TRUE(WinEndEnumWindows(e));
    EXPECT_EQ(WinQueryDesktopWindow(session.hab, NULLHANDLE), HWND_DESKTOP);
    HENUM top = WinBeginEnumWindows(HWND_DESKTOP);
    EXPECT_EQ(WinGetNextWindow(top), parent);
    WinEndEnumWindows(top);
    char name[16];
    EXPECT_EQ(WinQueryClassName(a, sizeof name, name), 3);
    EXPECT_STREQ(name, "Rec");
    EXPECT_TRUE(WinIsChild(a, parent));
    EXPECT_FALSE(WinIsChild(parent, a));
}

TEST_F(CoreFixture, WindowWordsStyleBitsAndText) {
    HWND h = make(HWND_DESKTOP, WS_VISIBLE | 0x0004);
    EXPECT_TRUE(WinSetWindowULong(h, QWL_USER, 0xdeadbeef));
    EXPECT_EQ(WinQueryWindowULong(h, QWL_USER), 0xdeadbeefu);
    // Takes bytes 4 and 5, behind the four bytes of QWL_USER, so the two values do not overlap.
    EXPECT_TRUE(WinSetWindowUShort(h, 4, 0x1234));
    EXPECT_EQ(WinQueryWindowUShort(h, 4), 0x1234);
    EXPECT_FALSE(WinSetWindowULong(h, 6, 1));  // past the 8 bytes the class reserved
    int value = 0;
    EXPECT_TRUE(WinSetWindowPtr(h, 0, &value));
    EXPECT_EQ(WinQueryWindowPtr(h, 0), &value);
    // The last argument is the mask of bits to change, the one before it their new values. Within
    // 0x0044, bit 0x0004 from creation is cleared and 0x0040 is set; WS_VISIBLE lies outside the
    // mask and stays.
    EXPECT_TRUE(WinSetWindowBits(h, QWL_STYLE, 0x0040, 0x0044));
    EXPECT_EQ(WinQueryWindowULong(h, QWL_STYLE) & 0x0044, 0x0040u);
    EXPECT_TRUE(WinQueryWindowULong(h, QWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(WinSetWindowText(h, "Hello"));
    char buf[4];
    // Four bytes hold three characters and the terminating zero. The length query below still
    // reports all five characters of the stored text.
    EXPECT_EQ(WinQueryWindowText(h, sizeof buf, buf), 3);  // cut to fit, never past the buffer
    EXPECT_STREQ(buf, "Hel");
    EXPECT_EQ(WinQueryWindowTextLength(h), 5);
}

// Three calls give two messages: the second disable changes nothing and must stay silent.
TEST_F(CoreFixture, EnableSendsWmEnableOnlyOnChange) {
    HWND h = make(HWND_DESKTOP);
    msgLog().clear();
    WinEnableWindow(h, FALSE);
    WinEnableWindow(h, FALSE);
    EXPECT_FALSE(WinIsWindowEnabled(h));
    WinEnableWindow(h, TRUE);
    static const MsgExpect seq[] = {{WM_ENABLE, sent | mp1, MPFROMSHORT(FALSE)}, {WM_ENABLE, sent | mp1, MPFROMSHORT(TRUE)}, {0}};
    expectSequence(seq, "WinEnableWindow");
}

TEST_F(CoreFixture, ParentAndOwnerChanges) {
    HWND a = make(HWND_DESKTOP), b = make(HWND_DESKTOP);
    HWND c = make(a);
    // The move must update both child lists: b gains c as its top child and a is left with none.
    EXPECT_TRUE(WinSetParent(c, b, FALSE));
    EXPECT_EQ(WinQueryWindow(c, QW_PARENT), b);
    EXPECT_EQ(WinQueryWindow(b, QW_TOP), c);
    EXPECT_EQ(WinQueryWindow(a, QW_TOP), NULLHANDLE);
    EXPECT_FALSE(WinSetParent(b, c, FALSE));  // a window cannot go under its own child
    // Owner and parent are independent: c stays a child of b while a becomes its owner.
    EXPECT_TRUE(WinSetOwner(c, a));
    EXPECT_EQ(WinQueryWindow(c, QW_OWNER), a);
    // Moving b takes its child c along, so c becomes invisible without being changed itself.
    EXPECT_TRUE(WinSetParent(b, HWND_OBJECT, FALSE));
    EXPECT_FALSE(WinIsWindowVisible(c));  // object windows are never shown
}

}  // namespace
