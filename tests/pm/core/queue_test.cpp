// queue_test.cpp: sending and posting, the bounded queue, WM_QUIT, nested loops and timers on the virtual clock.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"
#include "pm/inspect.h"
#include "pm/msgseq.h"
#include "pm/os2.h"
#include "testing/testing.h"

using namespace pm::msgseq;

namespace {

// Exercises sending, posting, retrieval and timers in a session whose queue holds three messages,
// with the headless host supplying the time. The window uses recordingProc, so what reaches it
// lands in msgLog, and expectSequence compares that log with a table closed by {0}. When the queue
// runs dry, the host's onIdle callback gets the chance to post something or move the clock.
// TearDown removes that callback, since it may refer to objects of the finished test. SetUp clears
// the log last, so messages from creating the window don't disturb the first comparison.
struct QueueFixture : SeqTest {
    pm::testing::Session session{3};
    HWND hwnd = NULLHANDLE;
    void SetUp() override {
        ASSERT_TRUE(WinRegisterClass(session.hab, "Rec", recordingProc, 0, 0));
        hwnd = WinCreateWindow(HWND_DESKTOP, "Rec", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
        ASSERT_NE(hwnd, NULLHANDLE);
        msgLog().clear();
    }
    void TearDown() override { pm::headlessHost().onIdle = nullptr; }
};

using MsgSeq = SeqTest;

TEST_F(QueueFixture, SendIsImmediatePostWaitsForDispatch) {
    WinPostMsg(hwnd, WM_USER + 1, MPFROMLONG(1), MPVOID);
    WinSendMsg(hwnd, WM_USER + 2, MPFROMLONG(2), MPVOID);
    // The message sent second is the only entry: WinSendMsg runs the window procedure before it
    // returns, while the posted one still sits in the queue.
    static const MsgExpect beforePump[] = {{WM_USER + 2, sent | mp1, MPFROMLONG(2)}, {0}};
    expectSequence(beforePump, "before the pump");
    uint64_t dispatched = pm::inspect::dispatchCount();
    EXPECT_EQ(pm::testing::pumpUntilEmpty(), 1);
    EXPECT_EQ(pm::inspect::dispatchCount(), dispatched + 1);
    // The sent message is absent here because the earlier comparison emptied the log.
    static const MsgExpect afterPump[] = {{WM_USER + 1, posted | mp1, MPFROMLONG(1)}, {0}};
    expectSequence(afterPump, "after the pump");
}

TEST_F(QueueFixture, FullQueueRefusesThePostAndLosesNothing) {
    // Three posts take up the whole capacity given by session{3}.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(WinPostMsg(hwnd, WM_USER + i, MPVOID, MPVOID)) << i;
    EXPECT_FALSE(WinPostMsg(hwnd, WM_USER + 3, MPVOID, MPVOID));
    // A post addressed to the queue instead of a window counts against the same limit.
    EXPECT_FALSE(WinPostQueueMsg(session.hmq, WM_USER + 4, MPVOID, MPVOID));
    pm::testing::pumpUntilEmpty();
    // Only the three accepted messages arrive, in posting order; the refused WM_USER + 3 and
    // WM_USER + 4 leave no trace.
    static const MsgExpect seq[] = {{WM_USER + 0, posted}, {WM_USER + 1, posted}, {WM_USER + 2, posted}, {0}};
    expectSequence(seq, "full queue");
    EXPECT_TRUE(WinPostMsg(hwnd, WM_USER + 5, MPVOID, MPVOID));  // room again
}

TEST_F(QueueFixture, GetMsgEndsOnQuitAndFiltersByRange) {
    WinPostMsg(hwnd, WM_USER + 7, MPVOID, MPVOID);
    WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
    QMSG q;
    // The range WM_QUIT to WM_QUIT makes the peek look past WM_USER + 7 at the head of the queue.
    // PM_NOREMOVE leaves the message there, so the second WinGetMsg below can still end on it.
    ASSERT_TRUE(WinPeekMsg(session.hab, &q, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
    ASSERT_TRUE(WinGetMsg(session.hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, (ULONG)(WM_USER + 7));
    EXPECT_EQ(q.hwnd, hwnd);
    // WinGetMsg answers FALSE for WM_QUIT but still fills in q, which is why q.msg can be checked
    // afterwards.
    EXPECT_FALSE(WinGetMsg(session.hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
}

TEST_F(QueueFixture, IdleWithoutDriverThrowsInsteadOfHanging) {
    QMSG q;
    // With no callback installed, nothing could ever put a message into the empty queue, so the
    // wait is reported as an exception.
    EXPECT_THROW(WinGetMsg(session.hab, &q, NULLHANDLE, 0, 0), pm::IdleWithoutDriver);
    // A driver that never gives the program anything fails the same way in the end.
    pm::headlessHost().onIdle = [](int64_t) {};
    EXPECT_THROW(WinGetMsg(session.hab, &q, NULLHANDLE, 0, 0), pm::IdleWithoutDriver);
}

// A nested loop (as a modal window runs) ends on its flag while the outer one goes on.
bool innerDone = false;
// On WM_USER this runs a second loop on the same queue, inside the dispatch of the first. The
// message is logged before that loop starts, so WM_USER precedes whatever the loop dispatches. The
// flag is tested ahead of each WinGetMsg; otherwise the loop would wait for one more message after
// WM_USER + 1 had set it.
MRESULT nestingProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    msgLog().record(h, msg, mp1, mp2);
    if (msg == WM_USER) {
        QMSG q;
        while (!innerDone && WinGetMsg(1, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(1, &q);
        return 0;
    }
    // This runs in a deeper call of the same procedure, made by the inner loop's WinDispatchMsg,
    // so the flag has to live outside the function.
    if (msg == WM_USER + 1) innerDone = true;
    return WinDefWindowProc(h, msg, mp1, mp2);
}

TEST_F(QueueFixture, NestedLoopRunsWhileOuterWaits) {
    ASSERT_TRUE(WinRegisterClass(session.hab, "Nest", nestingProc, 0, 0));
    HWND n = WinCreateWindow(HWND_DESKTOP, "Nest", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    innerDone = false;
    msgLog().clear();
    int idles = 0;
    pm::headlessHost().onIdle = [&](int64_t) {
        // The inner loop waits: answer it.
        ++idles;
        // Posted ahead of WM_USER + 1 so that the inner loop dispatches it before the flag ends
        // the loop.
        WinPostMsg(hwnd, WM_USER + 9, MPVOID, MPVOID);
        WinPostMsg(n, WM_USER + 1, MPVOID, MPVOID);
    };
    WinPostMsg(n, WM_USER, MPVOID, MPVOID);
    WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
    QMSG q;
    // First round: WM_USER opens the inner loop, which meets the WM_QUIT queued behind it and stops.
    ASSERT_TRUE(WinGetMsg(session.hab, &q, NULLHANDLE, 0, 0));
    WinDispatchMsg(session.hab, &q);
    // WM_QUIT isn't in the table because WinGetMsg consumed it and the inner loop never dispatched
    // it.
    static const MsgExpect seq[] = {{WM_USER, posted}, {0}};
    expectSequence(seq, "the inner loop ended on WM_QUIT");
    EXPECT_FALSE(innerDone);
    // Second round: the inner loop waits; the driver posts to both windows and the inner loop ends
    // on its flag, having dispatched the other window's message too.
    innerDone = false;
    WinPostMsg(n, WM_USER, MPVOID, MPVOID);
    ASSERT_TRUE(WinGetMsg(session.hab, &q, NULLHANDLE, 0, 0));
    WinDispatchMsg(session.hab, &q);
    EXPECT_TRUE(innerDone);
    // The first round found WM_QUIT waiting and never went idle; the second went idle once, and
    // that one answer was enough.
    EXPECT_EQ(idles, 1);
    static const MsgExpect seq2[] = {{WM_USER, posted, MPVOID, MPVOID, n},
                                     {WM_USER + 9, posted | hwnd, MPVOID, MPVOID, hwnd},
                                     {WM_USER + 1, posted | hwnd, MPVOID, MPVOID, n},
                                     {0}};
    expectSequence(seq2, "nested loop");
}

TEST_F(MsgSeq, MismatchFailsAndPrintsTheWholeSequence) {
    // Records made by hand, outside a dispatch, count as sent; 5 is just a number and needs no
    // window.
    msgLog().record(5, WM_SIZE, MPVOID, MPVOID);
    msgLog().record(5, WM_MOVE, MPVOID, MPVOID);
    static const MsgExpect wrong[] = {{WM_SIZE, sent}, {WM_SHOW, sent}, {0}};
    // The macro catches the failure and passes if its text contains the given string. Positions
    // count from zero, so the second record, WM_MOVE, is printed as 1.
    EXPECT_NONFATAL_FAILURE(expectSequence(wrong, "ctx"), "1: hwnd 5 WM_MOVE sent");
    // The failed comparison has emptied the log too, so it holds just the WM_SIZE recorded next.
    // The optional WM_CREATE is skipped and WM_SIZE matches the second entry.
    static const MsgExpect withOptional[] = {{WM_CREATE, sent | optional}, {WM_SIZE, sent}, {0}};
    msgLog().record(5, WM_SIZE, MPVOID, MPVOID);
    expectSequence(withOptional, "optional entry skipped");
    // A table with nothing but its end marker demands an empty log, so the one recorded message
    // fails it.
    static const MsgExpect empty[] = {{0}};
    msgLog().record(5, WM_SIZE, MPVOID, MPVOID);
    EXPECT_NONFATAL_FAILURE(expectSequence(empty, "ctx"), "unexpected");
}

struct TimerFixture : QueueFixture {
    std::vector<std::pair<int64_t, ULONG>> fired;  // (time, id)
    // Runs the loop until `until` on the virtual clock: idle moves the clock to the next due time.
    void runUntil(int64_t until) {
        auto& host = pm::headlessHost();
        host.onIdle = [&](int64_t next) {
            // A negative time is handled like one beyond the limit. In runUntil(1700) with timers
            // due at 1800 and 1900, next is 1800, so the clock stops at 1700 and WM_QUIT ends the
            // loop.
            if (next < 0 || next > until) {
                host.setNowMs(until);
                WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
            } else {
                host.setNowMs(next);
            }
        };
        QMSG q;
        while (WinGetMsg(session.hab, &q, NULLHANDLE, 0, 0)) {
            // The time is read before dispatch, so it is the moment the message was retrieved. The
            // low half of mp1 carries the timer id.
            if (q.msg == WM_TIMER) fired.emplace_back(host.nowMs(), SHORT1FROMMP(q.mp1));
            WinDispatchMsg(session.hab, &q);
        }
    }
};

TEST_F(TimerFixture, TimersFireInDueOrderOnTheVirtualClock) {
    pm::headlessHost().setNowMs(1000);
    EXPECT_EQ(WinStartTimer(session.hab, hwnd, 1, 300), 1u);
    EXPECT_EQ(WinStartTimer(session.hab, hwnd, 2, 200), 2u);
    // The earlier of the two counts: 1000 + 200 for timer 2, against 1000 + 300 for timer 1.
    EXPECT_EQ(pm::inspect::nextTimerDueMs(), 1200);
    runUntil(1700);
    // Timer 2 falls due at 1200, 1400 and 1600, timer 1 at 1300 and 1600. At the shared time 1600,
    // timer 1 is delivered first.
    const std::vector<std::pair<int64_t, ULONG>> want = {{1200, 2}, {1300, 1}, {1400, 2}, {1600, 1}, {1600, 2}};
    EXPECT_EQ(fired, want);
    static const MsgExpect seq[] = {{WM_TIMER, posted | mp1, MPFROMSHORT(2)}, {WM_TIMER, posted | mp1, MPFROMSHORT(1)},
                                    {WM_TIMER, posted | mp1, MPFROMSHORT(2)}, {WM_TIMER, posted | mp1, MPFROMSHORT(1)},
                                    {WM_TIMER, posted | mp1, MPFROMSHORT(2)}, {0}};
    expectSequence(seq, "timers");
}

TEST_F(TimerFixture, RestartResetsStopEndsAndZeroPicksAFreeId) {
    pm::headlessHost().setNowMs(0);
    WinStartTimer(session.hab, hwnd, 1, 100);
    pm::headlessHost().setNowMs(90);
    WinStartTimer(session.hab, hwnd, 1, 100);  // restarted: next due at 190, not 100
    // Starting the same id on the same window replaces the running timer instead of adding a
    // second one.
    ASSERT_EQ(pm::inspect::timers().size(), 1u);
    EXPECT_EQ(pm::inspect::timers()[0].nextDueMs, 190);
    ULONG picked = WinStartTimer(session.hab, hwnd, 0, 50);
    // The result 0 would mean failure, and id 1 is taken by the running timer.
    EXPECT_NE(picked, 0u);
    EXPECT_NE(picked, 1u);
    // Without this stop the 50 ms timer would add its own entries to fired. The repeated stop
    // fails because the timer no longer exists.
    EXPECT_TRUE(WinStopTimer(session.hab, hwnd, picked));
    EXPECT_FALSE(WinStopTimer(session.hab, hwnd, picked));
    runUntil(300);
    const std::vector<std::pair<int64_t, ULONG>> want = {{190, 1}, {290, 1}};
    EXPECT_EQ(fired, want);
    EXPECT_EQ(WinStartTimer(session.hab, 0xffff, 1, 10), 0u);  // no such window
}

TEST_F(TimerFixture, LateTimerFiresOnceAndKeepsItsGrid) {
    pm::headlessHost().setNowMs(0);
    WinStartTimer(session.hab, hwnd, 3, 100);
    pm::headlessHost().setNowMs(450);  // four due times missed
    EXPECT_EQ(pm::testing::pumpUntilEmpty(), 1);
    ASSERT_EQ(pm::inspect::timers().size(), 1u);
    // The due times 100, 200, 300 and 400 collapse into one message. The next one stays on the
    // grid counted from 0, so it is 500 and not 450 + 100 = 550.
    EXPECT_EQ(pm::inspect::timers()[0].nextDueMs, 500);
    EXPECT_EQ(WinGetCurrentTime(session.hab), 450u);
}

TEST_F(TimerFixture, StoppedTimerIsNotDeliveredButAPostedTimerMessageIs) {
    pm::headlessHost().setNowMs(0);
    WinStartTimer(session.hab, hwnd, 4, 10);
    pm::headlessHost().setNowMs(10);
    QMSG q;
    // The timer message is already out of the queue when its timer is stopped, so it is the
    // dispatch that has to drop it.
    ASSERT_TRUE(WinPeekMsg(session.hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    WinStopTimer(session.hab, hwnd, 4);
    WinDispatchMsg(session.hab, &q);
    // No timer has id 9, yet a WM_TIMER posted by the program is delivered like another posted
    // message.
    WinPostMsg(hwnd, WM_TIMER, MPFROMSHORT(9), MPVOID);
    pm::testing::pumpUntilEmpty();
    static const MsgExpect seq[] = {{WM_TIMER, posted | mp1, MPFROMSHORT(9)}, {0}};
    expectSequence(seq, "only the posted WM_TIMER");
}

TEST_F(TimerFixture, DestroyedWindowTakesItsTimersAndQueuedMessages) {
    WinStartTimer(session.hab, hwnd, 1, 10);
    WinPostMsg(hwnd, WM_USER, MPVOID, MPVOID);
    WinDestroyWindow(hwnd);
    EXPECT_TRUE(pm::inspect::timers().empty());
    QMSG q;
    // An unfiltered peek would still find the posted WM_USER if destroying the window had left it
    // queued.
    EXPECT_FALSE(WinPeekMsg(session.hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));
}

}  // namespace
