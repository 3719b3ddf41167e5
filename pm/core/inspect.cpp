// inspect.cpp: the layer's own view of its state for hosts and the test port.
#include <algorithm>
#include <cstring>

#include "core/state.h"
#include "pm/inspect.h"
#include "pm/world.h"

namespace pm::inspect {

using namespace pm::core;

namespace {

// Answers questions about windows, timers and modal loops by copying out of the shared state
// behind st(), so a caller holds a snapshot that does not follow later changes. The window list
// comes from a depth-first walk along firstChild and below, each window placed before its own
// children. Only pushModal and popModal change that state, and a modal loop calls them as a pair
// around its run.
void collect(HWND parent, std::vector<HWND>& out) {
    Window* p = win(parent);
    if (!p) return;
    for (Window* c = win(p->firstChild); c; c = win(c->below)) {
        out.push_back(c->hwnd);
        collect(c->hwnd, out);
    }
}

}  // namespace

// A null root means the desktop. The root itself is not in the list, and an unknown one gives an
// empty list.
std::vector<HWND> windows(HWND root) {
    std::vector<HWND> out;
    collect(root ? root : HWND_DESKTOP, out);
    return out;
}

bool windowInfo(HWND hwnd, WindowInfo& out) {
    Window* w = win(hwnd);
    if (!w) return false;
    out = WindowInfo{};
    out.hwnd = hwnd;
    out.parent = w->parent;
    out.owner = w->owner;
    out.className = w->className;
    out.id = w->id;
    out.text = w->text;
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    out.x = swp.x;
    out.y = swp.y;
    out.cx = swp.cx;
    out.cy = swp.cy;
    out.visible = WinIsWindowVisible(hwnd) != FALSE;
    out.enabled = !(w->style & WS_DISABLED);
    // Hidden wins over the rest: a minimized window without WS_VISIBLE reports "hidden". This
    // reads the window's own style, whereas visible also depends on its ancestors.
    if (!(w->style & WS_VISIBLE)) out.state = "hidden";
    else if (w->style & WS_MINIMIZED) out.state = "minimized";
    else if (w->style & WS_MAXIMIZED) out.state = "maximized";
    else out.state = "normal";
    out.z = zIndex(*w);
    out.style = w->style;
    out.pid = w->pid;
    return true;
}

std::vector<std::pair<ULONG, std::string>> presParams(HWND hwnd) {
    Window* w = win(hwnd);
    return w ? w->presParams : std::vector<std::pair<ULONG, std::string>>{};
}

std::vector<TimerInfo> timers() {
    std::vector<TimerInfo> out;
    for (const Timer& t : st().timers) out.push_back(TimerInfo{t.hwnd, t.id, t.period, t.due});
    std::stable_sort(out.begin(), out.end(), [](const TimerInfo& a, const TimerInfo& b) { return a.nextDueMs < b.nextDueMs; });
    return out;
}

int64_t nextTimerDueMs() {
    // -1 stands for no timer; dues of 500 and 200 give 200.
    int64_t best = -1;
    for (const Timer& t : st().timers)
        if (best < 0 || t.due < best) best = t.due;
    return best;
}

std::vector<ModalEntry> modalStack() { return st().modal; }
void pushModal(const ModalEntry& entry) { st().modal.push_back(entry); }
// Searched from the top, so of two entries for one window the newer goes; an unknown handle
// changes nothing.
void popModal(HWND hwnd) {
    auto& m = st().modal;
    for (auto it = m.end(); it != m.begin();) {
        --it;
        if (it->hwnd == hwnd) {
            m.erase(it);
            return;
        }
    }
}

uint64_t dispatchCount() { return st().dispatchCount; }

PID ownPid() { return host().processId(); }

bool classRegistered(const std::string& name) { return st().classes.count(name) != 0; }

}  // namespace pm::inspect
