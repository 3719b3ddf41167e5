// testing.h: the layer's helpers for tests of the layer and of code above it, in a library that
// only test programs link: a fresh layer for each test, pumping without idling, and how a
// message arrived.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "pm/pmwin.h"

namespace pm::testing {

// Brings the whole layer back to what a fresh process holds: no windows but the desktop and the
// object window (nor other programs' windows), no classes, queue, input, capture, update regions,
// presentation spaces, timers, switch list, templates, loaded modules, modal stack or input
// hooks; the default machine; the drive environment read anew; and the headless hosts fresh
// and chosen again (the clock at 0, empty logs, no other programs, no recorded starts, queues or
// backgrounds, nobody driving). Nothing is sent to the windows that go, so call it only between
// tests.
void resetLayer();

// The base of every fixture that uses the layer: the layer is reset before the fixture's own
// members are made (they may open a queue), so each test starts as in a fresh process.
class LayerTest : public ::testing::Test {
protected:
    LayerTest() { resetLayer(); }
};

// Dispatches queued messages (and due timers) until the queue is empty, never waiting, so the
// host's idle hook is not called. Returns how many were dispatched. Throws std::runtime_error
// after `limit` dispatches, so that a message re-posting itself fails a test instead of hanging it.
// A WM_QUIT met on the way is left in the queue and ends the pump.
int pumpUntilEmpty(int limit = 100000);

// How the message being handled right now arrived: true when it came through WinDispatchMsg
// (posted or a timer), false when it was sent (WinSendMsg, or sent by the layer itself).
bool currentMessagePosted();
// True while the layer's default window procedure runs further down the stack: messages it
// produces (WM_CHAR passed to the owner, WM_QUIT posting ...) can be told from the window's own.
bool insideDefWindowProc();

// An anchor block and a queue of the given size, for a test.
struct Session {
    HAB hab;
    HMQ hmq;
    explicit Session(LONG queueSize = 50) : hab(WinInitialize(0)), hmq(WinCreateMsgQueue(hab, queueSize)) {}
    ~Session() {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

}  // namespace pm::testing
