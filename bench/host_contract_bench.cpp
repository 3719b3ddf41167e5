// host_contract_bench.cpp: speed of what the host contract adds: hit-testing a desktop of many
// windows, pointer input turned into messages and dispatched, and WM_PAINT for many windows.
#include <benchmark/benchmark.h>

#include <vector>

#include "hosts/headless/headless_host.h"
#include "pm/input.h"
#include "pm/os2.h"

namespace {

MRESULT paintingProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        HPS hps = WinBeginPaint(h, NULLHANDLE, nullptr);
        RECTL r{0, 0, 4, 4};
        WinFillRect(hps, &r, CLR_PALEGRAY);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
}

HAB setUp() {
    static HAB hab = [] {
        HAB h = WinInitialize(0);
        WinCreateMsgQueue(h, 1000000);
        WinRegisterClass(h, "HostBench", paintingProc, 0, 0);
        return h;
    }();
    return hab;
}

// `tops` top-level windows of 100 x 80 in rows over the screen, each with a 3 x 3 grid of children.
std::vector<HWND> makeDesktop(int tops) {
    std::vector<HWND> all;
    for (int i = 0; i < tops; ++i) {
        LONG x = (i * 37) % 900, y = (i * 53) % 680;
        HWND top = WinCreateWindow(HWND_DESKTOP, "HostBench", "", WS_VISIBLE, x, y, 100, 80, NULLHANDLE, HWND_TOP, 0,
                                   nullptr, nullptr);
        all.push_back(top);
        for (int k = 0; k < 9; ++k)
            all.push_back(WinCreateWindow(top, "HostBench", "", WS_VISIBLE, (k % 3) * 33, (k / 3) * 26, 30, 24, top,
                                          HWND_TOP, k, nullptr, nullptr));
    }
    return all;
}

void pump(HAB hab) {
    QMSG q;
    while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
}

void destroy(const std::vector<HWND>& windows, HAB hab) {
    for (HWND h : windows)
        if (WinQueryWindow(h, QW_PARENT) == HWND_DESKTOP) WinDestroyWindow(h);
    pump(hab);
}

void BM_HitTest(benchmark::State& state) {
    HAB hab = setUp();
    auto windows = makeDesktop((int)state.range(0));
    pump(hab);
    LONG i = 0;
    for (auto _ : state) {
        POINTL p{(i * 7919) % 1024, (i * 104729) % 768};
        benchmark::DoNotOptimize(pm::input::windowFromPoint(p));
        ++i;
    }
    destroy(windows, hab);
}
BENCHMARK(BM_HitTest)->Arg(10)->Arg(100);

// One pointer move from the host to the window under it: routed, posted, taken and dispatched.
void BM_PointerMoveToDispatch(benchmark::State& state) {
    HAB hab = setUp();
    auto windows = makeDesktop(100);
    pump(hab);
    LONG i = 0;
    for (auto _ : state) {
        pm::input::PointerEvent e;
        e.pos = POINTL{(i * 7919) % 1024, (i * 104729) % 768};
        pm::input::pointer(e);
        pump(hab);
        ++i;
    }
    destroy(windows, hab);
}
BENCHMARK(BM_PointerMoveToDispatch);

// Every window of the desktop invalidated, then painted through generated WM_PAINT.
void BM_PaintAllWindows(benchmark::State& state) {
    HAB hab = setUp();
    auto windows = makeDesktop((int)state.range(0));
    pump(hab);
    for (auto _ : state) {
        WinInvalidateRect(HWND_DESKTOP, nullptr, TRUE);
        pump(hab);
        pm::headlessHost().clearDrawLog();  // the recording host keeps every call otherwise
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)windows.size());
    destroy(windows, hab);
}
BENCHMARK(BM_PaintAllWindows)->Arg(10)->Arg(100);

}  // namespace
