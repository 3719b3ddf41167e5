// paint_bench.cpp: a full repaint of the bar and of dialog 9 (the item editor, the biggest
// dialog), each window and control painting itself as on the screen. Goal: at most 2 ms each.
//
// Two hosts: the headless host (which records every call as the tests read it besides drawing
// the picture) and a host that only draws on cairo image surfaces, as a display host does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>

#include "hosts/headless/headless_host.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "pmdraw/context.h"
#include "pmdraw/picture.h"
#include "resources/resources.h"

namespace {

// Draws on an image surface per top-level window and records nothing.
class CairoOnlyHost : public pm::HeadlessHost {
public:
    std::unique_ptr<pm::DrawContext> openDrawContext(const pm::PaintTarget& t) override {
        if (!t.topLevel || t.topLevel == HWND_DESKTOP || t.topCx <= 0 || t.topCy <= 0) return nullptr;
        pm::draw::SurfacePtr& s = surfaces_[t.topLevel];
        if (!s || cairo_image_surface_get_width(s.get()) != t.topCx || cairo_image_surface_get_height(s.get()) != t.topCy)
            s = pm::draw::newImage(t.topCx, t.topCy, 0xFFFFFF);
        return pm::draw::makeCairoDrawContext(s.get(), t, pm::headlessFonts());
    }

private:
    std::map<HWND, pm::draw::SurfacePtr> surfaces_;
};

MRESULT barClientProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(h, msg, mp1, mp2); }

// Dialog 9 as its fill leaves it, shown, laid out at the resolution World has now.
HWND showDialog9(HWND owner) {
    HWND dlg = WinLoadDlg(HWND_DESKTOP, owner, WinDefDlgProc, NULLHANDLE, IDD_EDITITEM, nullptr);
    WinSetDlgItemText(dlg, ID_ITEM_NAME, "Editor");
    WinSetDlgItemText(dlg, ID_ITEM_PROGRAM, "C:\\APPS\\EDIT.EXE");
    WinSetDlgItemText(dlg, ID_ITEM_DIRECTORY, "C:\\APPS");
    WinSendDlgItemMsg(dlg, ID_ITEM_OS2_WIN, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    HWND combo = WinWindowFromID(dlg, ID_ITEM_START_AREA);
    for (const char* a : {"(current)", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
        WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(a));
    WinSendMsg(combo, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, ID_ITEM_NAME));
    return dlg;
}

struct Windows {
    HWND bar = NULLHANDLE;
    HWND dialog = NULLHANDLE;
    HWND dialog192 = NULLHANDLE;
};

// The bar as start-up leaves it (menu titles, two user menus, empty slots, the clock) and
// dialog 9, at 96 dpi and at 192.
Windows& windows() {
    static Windows w = [] {
        Windows out;
        HAB hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 1000);
        RegisterResources();
        WinRegisterClass(hab, BAR_CLIENT_CLASS, barClientProc, 0, 0);
        ULONG flags = FCF_MENU;
        out.bar = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, BAR_CLIENT_CLASS, "Pelorus", 0, NULLHANDLE, IDM_BAR, nullptr);
        HWND menu = WinWindowFromID(out.bar, FID_MENU);
        const struct {
            USHORT id;
            const char* text;
        } titles[] = {{100, "~Pelorus"}, {200, "~Task List"}, {1000, "~Programs"}, {3000, "~Games"},
                      {5000, ""},        {7000, ""},           {999, " 9:05 AM  "}};
        for (const auto& t : titles) WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(t.id), MPFROMP(t.text));
        WinSetWindowPos(out.bar, HWND_TOP, 0, 748, 1024, 20, SWP_MOVE | SWP_SIZE | SWP_SHOW);
        out.dialog = showDialog9(out.bar);
        pm::world().dpi = 192;
        out.dialog192 = showDialog9(out.bar);
        pm::world().dpi = 96;
        return out;
    }();
    return w;
}

void repaint(HWND top) {
    WinInvalidateRect(top, nullptr, TRUE);
    WinUpdateWindow(top);
}

template <typename HostKind>
void choose() {
    static HostKind host;
    pm::setHost(&host);
}

void BM_RepaintBar_Headless(benchmark::State& state) {
    pm::chooseHeadlessHosts();
    HWND bar = windows().bar;
    for (auto _ : state) {
        repaint(bar);
        pm::headlessHost().clearDrawLog();
    }
}
BENCHMARK(BM_RepaintBar_Headless)->Unit(benchmark::kMicrosecond);

void BM_RepaintBar_CairoOnly(benchmark::State& state) {
    HWND bar = windows().bar;
    choose<CairoOnlyHost>();
    for (auto _ : state) repaint(bar);
    pm::chooseHeadlessHosts();
}
BENCHMARK(BM_RepaintBar_CairoOnly)->Unit(benchmark::kMicrosecond);

void BM_RepaintDialog9_Headless(benchmark::State& state) {
    pm::chooseHeadlessHosts();
    HWND dialog = windows().dialog;
    for (auto _ : state) {
        repaint(dialog);
        pm::headlessHost().clearDrawLog();
    }
}
BENCHMARK(BM_RepaintDialog9_Headless)->Unit(benchmark::kMicrosecond);

void BM_RepaintDialog9_CairoOnly(benchmark::State& state) {
    HWND dialog = windows().dialog;
    choose<CairoOnlyHost>();
    for (auto _ : state) repaint(dialog);
    pm::chooseHeadlessHosts();
}
BENCHMARK(BM_RepaintDialog9_CairoOnly)->Unit(benchmark::kMicrosecond);

// The same at 192 dpi: four times the pixels, fonts twice the size.
void BM_RepaintDialog9_CairoOnly192(benchmark::State& state) {
    HWND dialog = windows().dialog192;
    choose<CairoOnlyHost>();
    pm::world().dpi = 192;
    for (auto _ : state) repaint(dialog);
    pm::world().dpi = 96;
    pm::chooseHeadlessHosts();
}
BENCHMARK(BM_RepaintDialog9_CairoOnly192)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// What one repaint drew, as counters beside the figures: a repaint that drew nothing would be fast.
void BM_RepaintBar_Drawn(benchmark::State& state) {
    pm::chooseHeadlessHosts();
    HWND bar = windows().bar;
    size_t texts = 0, ops = 0;
    for (auto _ : state) {
        pm::headlessHost().clearDrawLog();
        repaint(bar);
        ops = pm::headlessHost().drawOps().size();
        texts = 0;
        for (const pm::DrawOp& op : pm::headlessHost().drawOps()) texts += op.kind == pm::DrawOp::Kind::Text && !op.clipped;
    }
    state.counters["ops"] = static_cast<double>(ops);
    state.counters["texts"] = static_cast<double>(texts);
}
BENCHMARK(BM_RepaintBar_Drawn)->Unit(benchmark::kMicrosecond)->Iterations(10);

void BM_RepaintDialog9_Drawn(benchmark::State& state) {
    pm::chooseHeadlessHosts();
    HWND dialog = windows().dialog;
    size_t texts = 0, ops = 0;
    for (auto _ : state) {
        pm::headlessHost().clearDrawLog();
        repaint(dialog);
        ops = pm::headlessHost().drawOps().size();
        texts = 0;
        for (const pm::DrawOp& op : pm::headlessHost().drawOps()) texts += op.kind == pm::DrawOp::Kind::Text && !op.clipped;
    }
    state.counters["ops"] = static_cast<double>(ops);
    state.counters["texts"] = static_cast<double>(texts);
}
BENCHMARK(BM_RepaintDialog9_Drawn)->Unit(benchmark::kMicrosecond)->Iterations(10);
}  // namespace
