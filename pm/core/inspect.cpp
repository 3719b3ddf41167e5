// inspect.cpp: the layer's own view of its state for hosts and the test port; other programs' windows.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "core/state.h"
#include "internal/reset.h"
#include "pm/inspect.h"
#include "pm/world.h"

namespace pm::inspect {

using namespace pm::core;

namespace {

void collect(HWND parent, std::vector<HWND>& out) {
    Window* p = win(parent);
    if (!p) return;
    for (Window* c = win(p->firstChild); c; c = win(c->below)) {
        out.push_back(c->hwnd);
        collect(c->hwnd, out);
    }
}

std::set<HWND>& ignoresCloseSet() {
    static std::set<HWND> s;
    return s;
}

PID nextForeignPid = 1000;

// Another program's window: it goes away with its switch entry when asked to close.
MRESULT foreignProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = win(hwnd);
    bool frame = w && isFrame(*w);
    switch (msg) {
    case WM_CLOSE:
        if (ignoresCloseSet().count(hwnd)) return 0;
        removeSwitchEntriesOf(hwnd);
        WinDestroyWindow(hwnd);
        return 0;
    case WM_DESTROY: ignoresCloseSet().erase(hwnd); break;
    case WM_SYSCOMMAND:
        if (SHORT1FROMMP(mp1) == SC_CLOSE) {
            WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
            return 0;
        }
        break;
    default: break;
    }
    return frame ? frameProc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT plainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

void setPidTree(HWND hwnd, PID pid) {
    if (Window* w = win(hwnd)) w->pid = pid;
    for (HWND c : children(hwnd)) setPidTree(c, pid);
}

std::map<int, InputListener>& listeners() {
    static std::map<int, InputListener> m;
    return m;
}
int nextToken = 1;

[[maybe_unused]] const bool inspectionForgets = pm::internal::onReset([] {
    ignoresCloseSet().clear();
    nextForeignPid = 1000;
    listeners().clear();
    nextToken = 1;
});

bool contains(const Window& w, LONG x, LONG y) { return x >= w.x && x < w.x + w.cx && y >= w.y && y < w.y + w.cy; }

// The deepest visible window under the point, in the parent's coordinates.
HWND hit(HWND parent, LONG x, LONG y) {
    Window* p = win(parent);
    if (!p) return 0;
    for (Window* c = win(p->firstChild); c; c = win(c->below)) {
        if (!(c->style & WS_VISIBLE) || !contains(*c, x, y)) continue;
        HWND inner = hit(c->hwnd, x - c->x, y - c->y);
        return inner ? inner : c->hwnd;
    }
    return 0;
}

}  // namespace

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
    int64_t best = -1;
    for (const Timer& t : st().timers)
        if (best < 0 || t.due < best) best = t.due;
    return best;
}

std::vector<ModalEntry> modalStack() { return st().modal; }
void pushModal(const ModalEntry& entry) { st().modal.push_back(entry); }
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

PID ownPid() { return 100; }

HWND createForeignApp(const ForeignApp& app) {
    ensureBaseClasses();
    PID pid = app.pid ? app.pid : nextForeignPid++;
    if (pid >= nextForeignPid) nextForeignPid = pid + 1;
    std::string cls = app.className.empty() ? std::string(WC_FRAME) : app.className;
    if (!st().classes.count(cls)) WinRegisterClass(1, cls.c_str(), foreignProc, CS_MOVENOTIFY, 0);
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, cls.c_str(), app.title.c_str(), 0, app.x, app.y, app.cx, app.cy,
                                NULLHANDLE, app.bottom ? HWND_BOTTOM : HWND_TOP, 0, nullptr, nullptr);
    if (!hwnd) return NULLHANDLE;
    WinSubclassWindow(hwnd, foreignProc);
    if (app.ignoresClose) ignoresCloseSet().insert(hwnd);
    if (app.container) {
        if (!st().classes.count(WC_CONTAINER)) WinRegisterClass(1, WC_CONTAINER, plainProc, 0, 0);
        WinCreateWindow(hwnd, WC_CONTAINER, "", WS_VISIBLE, 0, 0, app.cx, app.cy, hwnd, HWND_TOP, 0x1000, nullptr,
                        nullptr);
    }
    setPidTree(hwnd, pid);
    ULONG fl = 0;
    if (app.state == "minimized") fl |= SWP_MINIMIZE;
    else if (app.state == "maximized") fl |= SWP_MAXIMIZE;
    if (app.visible && app.state != "hidden") fl |= SWP_SHOW;
    if (fl) WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, fl | SWP_NOADJUST);
    if (app.listed) {
        SWCNTRL sw{};
        sw.hwnd = hwnd;
        sw.idProcess = pid;
        sw.uchVisibility = SWL_VISIBLE;
        sw.fbJump = app.jumpable ? SWL_JUMPABLE : SWL_NOTJUMPABLE;
        std::strncpy(sw.szSwtitle, app.title.c_str(), MAXNAMEL);
        WinAddSwitchEntry(&sw);
    }
    return hwnd;
}

bool classRegistered(const std::string& name) { return st().classes.count(name) != 0; }

bool endProcess(PID pid) {
    bool any = false;
    std::vector<HWND> doomed;
    for (HWND root : {HWND_DESKTOP, HWND_OBJECT})
        for (HWND h : children(root))
            if (Window* w = win(h); w && w->pid == pid) doomed.push_back(h);
    for (HWND h : doomed) any |= WinDestroyWindow(h) != FALSE;
    auto& l = st().switchList;
    size_t before = l.size();
    l.erase(std::remove_if(l.begin(), l.end(), [&](const SwitchEntry& e) { return e.ctl.idProcess == pid; }), l.end());
    return any || l.size() != before;
}

int addInputListener(InputListener listener) {
    int t = nextToken++;
    listeners()[t] = std::move(listener);
    return t;
}

void removeInputListener(int token) { listeners().erase(token); }

void systemInput(InputEvent event) {
    if (event.kind != InputEvent::HotKey) {
        pm::world().pointer = event.ptl;
        if (!event.hwndUnder) event.hwndUnder = windowFromPoint(event.ptl);
    }
    // A copy: a listener may remove itself.
    auto copy = listeners();
    for (auto& [token, l] : copy)
        if (l) l(event);
}

HWND windowFromPoint(POINTL ptl) {
    HWND h = hit(HWND_DESKTOP, ptl.x, ptl.y);
    return h ? h : HWND_DESKTOP;
}

}  // namespace pm::inspect
