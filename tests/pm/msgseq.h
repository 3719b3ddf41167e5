// msgseq.h: message-sequence tables for tests: record what windows receive, compare it with a table in order.
//
//   static const MsgExpect created[] = {{WM_CREATE, sent}, {WM_SIZE, sent | mp2, 0, MPFROM2SHORT(10, 20)}, {0}};
//   msgLog().clear();  ...  expectSequence(created, "create");
//
// Windows record through `recordingProc` (a class procedure that records, then calls the layer's
// default procedure, or the procedure set with `setRecordingNext`), or any procedure may call
// `msgLog().record(...)` itself. Only windows being watched are recorded: `msgLog().watch(hwnd)`, or
// every window when nothing is watched. A mismatch prints the whole received sequence.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "pm/os2.h"
#include "testing/testing.h"

namespace pm::msgseq {

// Flags of an expected entry.
enum : unsigned {
    sent = 0x01,        // arrived through WinSendMsg (or the layer's own send)
    posted = 0x02,      // arrived through WinDispatchMsg
    mp1 = 0x04,         // mp1 must match
    mp2 = 0x08,         // mp2 must match
    optional = 0x10,    // may be missing
    defwinproc = 0x20,  // produced inside the default window procedure
    hwnd = 0x40,        // the window must match
};

struct MsgExpect {
    ULONG msg;  // 0 ends a table
    unsigned flags = 0;
    MPARAM mp1v = MPVOID;
    MPARAM mp2v = MPVOID;
    HWND hwndv = 0;
};

struct MsgRecord {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    bool posted;
    bool defwinproc;
};

inline const char* msgName(ULONG m) {
    switch (m) {
#define PM_MSGSEQ_NAME(x) \
    case x: return #x;
        PM_MSGSEQ_NAME(WM_CREATE) PM_MSGSEQ_NAME(WM_DESTROY) PM_MSGSEQ_NAME(WM_ENABLE) PM_MSGSEQ_NAME(WM_SHOW)
        PM_MSGSEQ_NAME(WM_MOVE) PM_MSGSEQ_NAME(WM_SIZE) PM_MSGSEQ_NAME(WM_ADJUSTWINDOWPOS)
        PM_MSGSEQ_NAME(WM_SETWINDOWPARAMS) PM_MSGSEQ_NAME(WM_QUERYWINDOWPARAMS) PM_MSGSEQ_NAME(WM_ACTIVATE)
        PM_MSGSEQ_NAME(WM_SETFOCUS) PM_MSGSEQ_NAME(WM_COMMAND) PM_MSGSEQ_NAME(WM_SYSCOMMAND) PM_MSGSEQ_NAME(WM_HELP)
        PM_MSGSEQ_NAME(WM_PAINT) PM_MSGSEQ_NAME(WM_TIMER) PM_MSGSEQ_NAME(WM_CLOSE) PM_MSGSEQ_NAME(WM_QUIT)
        PM_MSGSEQ_NAME(WM_SYSCOLORCHANGE) PM_MSGSEQ_NAME(WM_PRESPARAMCHANGED) PM_MSGSEQ_NAME(WM_CONTROL)
        PM_MSGSEQ_NAME(WM_INITMENU) PM_MSGSEQ_NAME(WM_MENUSELECT) PM_MSGSEQ_NAME(WM_MENUEND)
        PM_MSGSEQ_NAME(WM_INITDLG) PM_MSGSEQ_NAME(WM_MINMAXFRAME) PM_MSGSEQ_NAME(WM_FORMATFRAME)
        PM_MSGSEQ_NAME(WM_CHAR) PM_MSGSEQ_NAME(WM_BUTTON1DOWN) PM_MSGSEQ_NAME(WM_BUTTON1UP)
        PM_MSGSEQ_NAME(WM_BUTTON2DOWN) PM_MSGSEQ_NAME(WM_BUTTON2UP) PM_MSGSEQ_NAME(WM_CHORD)
        PM_MSGSEQ_NAME(WM_MOUSEMOVE) PM_MSGSEQ_NAME(WM_BUTTON1CLICK) PM_MSGSEQ_NAME(WM_BUTTON1DBLCLK)
        PM_MSGSEQ_NAME(WM_BUTTON2CLICK) PM_MSGSEQ_NAME(WM_BUTTON2DBLCLK) PM_MSGSEQ_NAME(WM_BUTTON3DOWN)
        PM_MSGSEQ_NAME(WM_BUTTON3UP) PM_MSGSEQ_NAME(WM_BUTTON3CLICK) PM_MSGSEQ_NAME(WM_BUTTON1MOTIONSTART)
        PM_MSGSEQ_NAME(WM_BUTTON1MOTIONEND) PM_MSGSEQ_NAME(WM_TRACKFRAME)
        PM_MSGSEQ_NAME(WM_QUERYTRACKINFO) PM_MSGSEQ_NAME(WM_USER)
#undef PM_MSGSEQ_NAME
    default: return nullptr;
    }
}

inline std::string describe(const MsgRecord& r) {
    char buf[160];
    const char* name = msgName(r.msg);
    char num[16];
    std::snprintf(num, sizeof num, "0x%04x", (unsigned)r.msg);
    std::snprintf(buf, sizeof buf, "hwnd %u %s %s mp1=0x%lx mp2=0x%lx%s", (unsigned)r.hwnd, name ? name : num,
                  r.posted ? "posted" : "sent", (unsigned long)(uintptr_t)r.mp1, (unsigned long)(uintptr_t)r.mp2,
                  r.defwinproc ? " (defwinproc)" : "");
    return buf;
}

class MsgLog {
public:
    void clear() { records_.clear(); }
    void watch(HWND h) { watched_.insert(h); }
    void unwatchAll() { watched_.clear(); }
    // Messages never recorded (for example WM_ADJUSTWINDOWPOS where a test does not care).
    void ignore(ULONG msg) { ignored_.insert(msg); }
    void unignoreAll() { ignored_.clear(); }
    void record(HWND h, ULONG msg, MPARAM p1, MPARAM p2) {
        if (ignored_.count(msg)) return;
        if (!watched_.empty() && !watched_.count(h)) return;
        records_.push_back({h, msg, p1, p2, pm::testing::currentMessagePosted(), pm::testing::insideDefWindowProc()});
    }
    const std::vector<MsgRecord>& records() const { return records_; }
    std::string dump() const {
        std::string s;
        for (size_t i = 0; i < records_.size(); ++i) s += "  " + std::to_string(i) + ": " + describe(records_[i]) + "\n";
        return s.empty() ? "  (nothing)\n" : s;
    }

private:
    std::vector<MsgRecord> records_;
    std::set<HWND> watched_;
    std::set<ULONG> ignored_;
};

inline MsgLog& msgLog() {
    static MsgLog log;
    return log;
}

inline PFNWP& recordingNext() {
    static PFNWP next = nullptr;
    return next;
}
// The procedure `recordingProc` passes each message to after recording it (default: WinDefWindowProc).
inline void setRecordingNext(PFNWP next) { recordingNext() = next; }

// Nothing recorded, watched or ignored, and `recordingProc` passing on to WinDefWindowProc: the
// start of every test that records.
inline void resetMsgSeq() {
    msgLog() = MsgLog{};
    recordingNext() = nullptr;
}

// The base of fixtures that record: a fresh layer (pm::testing::LayerTest) and a fresh log.
class SeqTest : public pm::testing::LayerTest {
protected:
    SeqTest() { resetMsgSeq(); }
};

inline MRESULT recordingProc(HWND h, ULONG msg, MPARAM p1, MPARAM p2) {
    msgLog().record(h, msg, p1, p2);
    PFNWP next = recordingNext();
    return next ? next(h, msg, p1, p2) : WinDefWindowProc(h, msg, p1, p2);
}

namespace detail {
inline bool entryMatches(const MsgExpect& e, const MsgRecord& r) {
    if (e.msg != r.msg) return false;
    if ((e.flags & sent) && r.posted) return false;
    if ((e.flags & posted) && !r.posted) return false;
    if ((e.flags & mp1) && e.mp1v != r.mp1) return false;
    if ((e.flags & mp2) && e.mp2v != r.mp2) return false;
    if ((e.flags & hwnd) && e.hwndv != r.hwnd) return false;
    if ((e.flags & defwinproc) && !r.defwinproc) return false;
    return true;
}
}  // namespace detail

// Compares the recorded messages with `table` (ended by an entry with msg 0), in order; optional
// entries may be missing. Extra messages fail. Clears the log afterwards.
inline void expectSequence(const MsgExpect* table, const char* context) {
    const auto& got = msgLog().records();
    size_t i = 0;
    std::string problem;
    for (const MsgExpect* e = table; e->msg != 0; ++e) {
        if (i < got.size() && detail::entryMatches(*e, got[i])) {
            ++i;
            continue;
        }
        if (e->flags & optional) continue;
        const char* n = msgName(e->msg);
        problem = std::string("expected ") + (n ? n : std::to_string(e->msg)) + " at position " + std::to_string(i) +
                  (i < got.size() ? ", got " + describe(got[i]) : ", got nothing");
        break;
    }
    if (problem.empty() && i < got.size()) problem = "unexpected " + describe(got[i]) + " at position " + std::to_string(i);
    EXPECT_TRUE(problem.empty()) << context << ": " << problem << "\nreceived sequence:\n" << msgLog().dump();
    msgLog().clear();
}

}  // namespace pm::msgseq
