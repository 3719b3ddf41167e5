// pm_core_bench.cpp: speed of the window core: posting and dispatching, batch positioning, enumeration.
#include <benchmark/benchmark.h>

#include <vector>

#include "pm/os2.h"

namespace {

// WM_USER is answered with a running count shared by all windows of the class; everything else
// takes the default handling.
MRESULT countingProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    static uint64_t count = 0;
    if (msg == WM_USER) {
        ++count;
        return (MRESULT)(uintptr_t)count;
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
}

HAB setUp() {
    static HAB hab = [] {
        HAB h = WinInitialize(0);
        // The size equals the number of messages BM_PostAndDispatch posts before it takes the
        // first one, so raise the two together.
        WinCreateMsgQueue(h, 1000000);
        WinRegisterClass(h, "Bench", countingProc, CS_MOVENOTIFY, 0);
        return h;
    }();
    return hab;
}

HWND makeWindow(HWND parent, LONG x) {
    return WinCreateWindow(parent, "Bench", "", WS_VISIBLE, x, 0, 10, 10, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
}

// One million messages posted, then taken and dispatched.
void BM_PostAndDispatch(benchmark::State& state) {
    HAB hab = setUp();
    HWND h = makeWindow(HWND_DESKTOP, 0);
    const int n = (int)state.range(0);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) WinPostMsg(h, WM_USER, MPFROMLONG(i), MPVOID);
        // The peek is not limited to one window or message range, so the loop ends only when the
        // queue is empty and the next iteration starts from there.
        QMSG q;
        while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    }
    state.SetItemsProcessed(state.iterations() * n);
    WinDestroyWindow(h);
}
BENCHMARK(BM_PostAndDispatch)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A work-area switch: every top-level window of a parent moved in one batch.
void BM_MultWindowPos(benchmark::State& state) {
    HAB hab = setUp();
    const int n = (int)state.range(0);
    HWND parent = makeWindow(HWND_OBJECT, 0);
    std::vector<SWP> batch(n);
    for (int i = 0; i < n; ++i) {
        HWND h = makeWindow(parent, i);
        // SWP lists its fields as flags, cy, cx, y, x, so this is a 10 x 10 window at x = i, where
        // makeWindow has just put it.
        batch[i] = SWP{SWP_MOVE | SWP_NOADJUST, 10, 10, 0, i, NULLHANDLE, h, 0, 0};
    }
    LONG dx = 1024;
    for (auto _ : state) {
        for (SWP& s : batch) s.x += dx;
        WinSetMultWindowPos(hab, batch.data(), (ULONG)n);
        // Reversing the step makes every batch a real move and keeps positions bounded: window 5
        // goes to 1029, then back to 5.
        dx = -dx;
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Destroying the parent takes its n children with it.
    WinDestroyWindow(parent);
}
BENCHMARK(BM_MultWindowPos)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EnumerateWindows(benchmark::State& state) {
    // The handle is not needed here, but the window class must be registered before makeWindow
    // uses it.
    setUp();
    const int n = (int)state.range(0);
    HWND parent = makeWindow(HWND_OBJECT, 0);
    for (int i = 0; i < n; ++i) makeWindow(parent, i);
    for (auto _ : state) {
        HENUM e = WinBeginEnumWindows(parent);
        int count = 0;
        while (WinGetNextWindow(e)) ++count;
        // Each enumeration is closed within its iteration; otherwise the handles would pile up.
        WinEndEnumWindows(e);
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * n);
    WinDestroyWindow(parent);
}
BENCHMARK(BM_EnumerateWindows)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
