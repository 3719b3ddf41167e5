// queue.cpp: the anchor block, the program's message queue, sending and posting, and timers on the host's clock.
#include <algorithm>

#include "core/state.h"
#include "pm/world.h"

namespace pm::core {

bool filterMatches(const QMSG& m, HWND hwndFilter, ULONG first, ULONG last) {
    if (hwndFilter && m.hwnd != hwndFilter && !isDescendant(m.hwnd, hwndFilter)) return false;
    if (first == 0 && last == 0) return true;
    if (m.msg == WM_QUIT) return true;  // the end of the program is never filtered away
    if (first <= last) return m.msg >= first && m.msg <= last;
    // A reversed range keeps everything but the messages between.
    return m.msg >= first || m.msg <= last;
}

namespace {

bool matches(const QMSG& m, HWND hwndFilter, ULONG first, ULONG last) { return filterMatches(m, hwndFilter, first, last); }

constexpr LONG defaultQueueSize = 10;  // the platform's size when a program passes 0
constexpr ULONG timerMark = 0x54494d52;  // QMSG.reserved of a WM_TIMER made from a running timer

QMSG makeMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    QMSG q{};
    q.hwnd = hwnd;
    q.msg = msg;
    q.mp1 = mp1;
    q.mp2 = mp2;
    q.time = (ULONG)host().nowMs();
    q.ptl = world().pointer;
    return q;
}

bool post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    State& s = st();
    if (!s.hmq) return false;
    if (s.queue.size() >= s.queueSize) {
        s.lastError = 0x1014;  // the queue is full
        return false;
    }
    s.queue.push_back(makeMsg(hwnd, msg, mp1, mp2));
    s.queue.back().reserved = ++s.arrivals;
    return true;
}

// The earliest due timer that passes the filter, or nullptr.
Timer* dueTimer(HWND hwndFilter, ULONG first, ULONG last) {
    State& s = st();
    int64_t now = host().nowMs();
    Timer* best = nullptr;
    for (Timer& t : s.timers) {
        if (t.due > now) continue;
        QMSG probe{};
        probe.hwnd = t.hwnd;
        probe.msg = WM_TIMER;
        if (!matches(probe, hwndFilter, first, last)) continue;
        if (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq)) best = &t;
    }
    return best;
}

// Takes the next message as WinGetMsg and WinPeekMsg see it, in the platform's order: posted
// messages first, then input, then WM_PAINT for a window that needs painting, then due timers.
bool take(QMSG& out, HWND hwndFilter, ULONG first, ULONG last, bool remove) {
    // Posted messages and input are taken in the order they arrived. (The platform takes input
    // only once no posted message waits; a program that keeps posting to itself would then never
    // see the key that stops it.) An input event becomes messages when its turn comes, so that
    // the capture and the window under the pointer are those of that moment.
    State& s = st();
    for (;;) {
        auto posted = s.queue.begin();
        while (posted != s.queue.end() && !matches(*posted, hwndFilter, first, last)) ++posted;
        auto input = firstInput(hwndFilter, first, last);
        const bool havePosted = posted != s.queue.end(), haveInput = input != s.inputQueue.end();
        ULONG raw = 0;
        const bool haveRaw = nextRawArrival(raw);
        // Arrival numbers wrap around; of two waiting ones the difference tells the older.
        auto older = [](ULONG a, ULONG b) { return (int32_t)(a - b) < 0; };
        if (haveRaw && (!havePosted || older(raw, posted->reserved)) && (!haveInput || older(raw, input->reserved))) {
            translateInput();
            continue;
        }
        if (havePosted && (!haveInput || older(posted->reserved, input->reserved))) {
            out = *posted;
            out.reserved = 0;
            if (remove) s.queue.erase(posted);
            return true;
        }
        if (haveInput) {
            out = *input;
            out.reserved = 0;
            if (remove) s.inputQueue.erase(input);
            return true;
        }
        if (!haveRaw) break;
        translateInput();
    }
    QMSG paintProbe{};
    paintProbe.msg = WM_PAINT;
    paintProbe.hwnd = hwndFilter;
    if (matches(paintProbe, NULLHANDLE, first, last) && nextPaint(out, hwndFilter, remove)) {
        out.time = (ULONG)host().nowMs();
        out.ptl = world().pointer;
        return true;
    }
    if (Timer* t = dueTimer(hwndFilter, first, last)) {
        out = makeMsg(t->hwnd, WM_TIMER, MPFROMSHORT(t->id), MPVOID);
        out.reserved = timerMark;
        if (remove) {
            // Once per due time: a late timer does not fire for every period it missed; the next
            // due time stays on its grid (due + k * period, the first one after now).
            int64_t now = host().nowMs();
            int64_t next = t->due + t->period;
            if (next <= now) next += ((now - next) / t->period + 1) * (int64_t)t->period;
            t->due = next;
        }
        return true;
    }
    return false;
}

}  // namespace

void dropQueuedFor(HWND hwnd) {
    auto& q = st().queue;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const QMSG& m) { return m.hwnd == hwnd; }), q.end());
    dropInputFor(hwnd);
}

void removeTimersOf(HWND hwnd) {
    auto& t = st().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
}

}  // namespace pm::core

using namespace pm::core;

HAB WinInitialize(ULONG) {
    State& s = st();
    s.initialized = true;
    ensureBaseClasses();
    return 1;
}

BOOL WinTerminate(HAB hab) {
    if (hab != 1) return FALSE;
    st().initialized = false;
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB, LONG cmsg) {
    State& s = st();
    ensureBaseClasses();
    if (s.hmq) return s.hmq;  // one thread, one queue
    s.hmq = 1;
    s.queueSize = (size_t)(cmsg > 0 ? cmsg : defaultQueueSize);
    s.queue.clear();
    return s.hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    State& s = st();
    if (!hmq || hmq != s.hmq) return FALSE;
    s.hmq = 0;
    s.queue.clear();
    clearInput();
    return TRUE;
}

BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
    State& s = st();
    if (!pqmsg || !s.hmq) return FALSE;
    for (;;) {
        if (take(*pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true)) return pqmsg->msg != WM_QUIT;
        offerTakenPaints();
        if (take(*pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true)) return pqmsg->msg != WM_QUIT;
        pm::host().idle(pm::inspect::nextTimerDueMs());
        if (!s.hmq) {
            *pqmsg = QMSG{};
            pqmsg->msg = WM_QUIT;
            return FALSE;
        }
    }
}

BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl) {
    if (!pqmsg || !st().hmq) return FALSE;
    return take(*pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, (fl & PM_REMOVE) != 0) ? TRUE : FALSE;
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
    State& s = st();
    if (!pqmsg) return 0;
    s.dispatchCount++;
    pm::host().dispatched();
    Window* w = win(pqmsg->hwnd);
    if (!w || !w->proc) return 0;
    // WM_TIMER of a timer stopped since it was taken is not delivered (one a program posted itself is).
    if (pqmsg->msg == WM_TIMER && pqmsg->reserved == timerMark) {
        ULONG id = SHORT1FROMMP(pqmsg->mp1);
        bool running = std::any_of(s.timers.begin(), s.timers.end(),
                                   [&](const Timer& t) { return t.hwnd == pqmsg->hwnd && t.id == id; });
        if (!running) return 0;
    }
    PFNWP proc = w->proc;
    const bool generatedPaint = pqmsg->msg == WM_PAINT && pqmsg->reserved == paintMark;
    const uint64_t invalidationsBefore = w->invalidations;
    const HWND hwnd = pqmsg->hwnd;
    if (generatedPaint) w->paintTaken = w->begunPaint = false;
    bool begun = false;
    MRESULT r;
    {
        s.delivery.push_back(true);
        struct Pop {
            State& s;
            ~Pop() { s.delivery.pop_back(); }
        } pop{s};
        r = proc(hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
        if (Window* after = generatedPaint ? win(hwnd) : nullptr) begun = after->begunPaint;
    }
    if (generatedPaint) paintDispatched(hwnd, invalidationsBefore, begun);
    return r;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // A post to no window goes to the queue itself (the platform's WinPostQueueMsg case).
    if (hwnd && !win(hwnd)) {
        st().lastError = 0x1001;
        return FALSE;
    }
    return post(hwnd, msg, mp1, mp2) ? TRUE : FALSE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = win(hwnd);
    if (!w) {
        st().lastError = 0x1001;
        return 0;
    }
    return send(hwnd, msg, mp1, mp2);
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!hmq || hmq != st().hmq) return FALSE;
    return post(NULLHANDLE, msg, mp1, mp2) ? TRUE : FALSE;
}

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
    State& s = st();
    if (hwnd && !win(hwnd)) return 0;
    if (idTimer > TID_USERMAX) return 0;
    auto same = [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; };
    if (idTimer == 0) {
        // A free id of this window, counted from the top of the user range down.
        for (ULONG id = TID_USERMAX; id > 0 && !idTimer; --id)
            if (std::none_of(s.timers.begin(), s.timers.end(),
                             [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }))
                idTimer = id;
        if (!idTimer) return 0;
    }
    // The platform's timers tick no faster than a millisecond.
    ULONG period = std::max<ULONG>(dtTimeout, 1);
    int64_t due = pm::host().nowMs() + period;
    auto it = std::find_if(s.timers.begin(), s.timers.end(), same);
    if (it != s.timers.end()) {
        it->period = period;
        it->due = due;
        it->seq = ++s.timerSeq;
    } else {
        s.timers.push_back(Timer{hwnd, idTimer, period, due, ++s.timerSeq});
    }
    return idTimer;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
    auto& t = st().timers;
    auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd && x.id == idTimer; });
    if (it == t.end()) return FALSE;
    t.erase(it);
    return TRUE;
}

ULONG WinGetCurrentTime(HAB) { return (ULONG)pm::host().nowMs(); }
