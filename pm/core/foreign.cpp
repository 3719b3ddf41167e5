// foreign.cpp: other programs' windows as the host reports them, and the stand-in procedure
// that turns what the program asks of them into requests to the host.
#include "pm/foreign.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/state.h"
#include "pmdraw/encoding.h"
#include "internal/reset.h"

namespace pm::core {

namespace {

// Finds a window's handle from the host's own number for it. adopt adds a pair and drop removes
// it, so an entry lasts as long as the window's record. A native number of 0 is never stored.
std::unordered_map<uint64_t, HWND>& natives() {
    static std::unordered_map<uint64_t, HWND> m;
    return m;
}

// The windows themselves go with the core's state.
[[maybe_unused]] const bool nativesForget = pm::internal::onReset([] { natives().clear(); });

// Gives null both for a handle with no window and for a window of the program itself, so callers
// built on it cannot alter the program's own windows.
Window* foreignWin(HWND hwnd) {
    Window* w = win(hwnd);
    return w && w->foreign ? w : nullptr;
}

// Another program's window only ever hears of what the program asks of it: a close request
// goes to the host, which tells that program (and reports the window gone if it obeys).
MRESULT foreignProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = foreignWin(hwnd);
    if (!w) return 0;
    bool close = msg == WM_CLOSE || (msg == WM_SYSCOMMAND && SHORT1FROMMP(mp1) == SC_CLOSE);
    if (close) {
        ForeignRequest r;
        r.kind = ForeignRequest::Kind::Close;
        r.hwnd = hwnd;
        r.native = w->native;
        // The record stays as it is after the request; it goes only through drop, by way of forget
        // or processEnded.
        requestForeign({r});
        return 0;
    }
    switch (msg) {
    case WM_SETWINDOWPARAMS:
    case WM_QUERYWINDOWPARAMS: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: return 0;
    }
}

// A visible, maximized window gives WS_VISIBLE | WS_MAXIMIZED; any state other than minimized or
// maximized adds no bit.
ULONG stateStyle(const foreign::Window& f) {
    ULONG style = 0;
    if (f.visible) style |= WS_VISIBLE;
    if (f.state == foreign::State::Minimized) style |= WS_MINIMIZED;
    if (f.state == foreign::State::Maximized) style |= WS_MAXIMIZED;
    return style;
}

void setTitleOfEntries(HWND hwnd, const std::string& title) {
    for (SwitchEntry& e : st().switchList) {
        if (e.ctl.hwnd != hwnd) continue;
        // Cleared first so that no tail of a longer old title stays behind a shorter new one.
        std::memset(e.ctl.szSwtitle, 0, sizeof e.ctl.szSwtitle);
        pm::draw::copyUtf8Cut(e.ctl.szSwtitle, MAXNAMEL + 1, title);
    }
}

void addEntry(HWND hwnd, const foreign::Window& f) {
    SWCNTRL sw{};
    sw.hwnd = hwnd;
    sw.idProcess = f.pid;
    sw.uchVisibility = SWL_VISIBLE;
    sw.fbJump = f.jumpable ? SWL_JUMPABLE : SWL_NOTJUMPABLE;
    pm::draw::copyUtf8Cut(sw.szSwtitle, MAXNAMEL + 1, f.title);
    WinAddSwitchEntry(&sw);
}

bool hasEntry(HWND hwnd) {
    for (const SwitchEntry& e : st().switchList)
        if (e.ctl.hwnd == hwnd) return true;
    return false;
}

// Drops the record of a window and its children, without messages: the window is gone already.
void drop(HWND hwnd) {
    Window* w = win(hwnd);
    if (!w) return;
    for (HWND c : children(hwnd)) drop(c);
    // Looked up again here and after focusLost, since those calls can change the window table and
    // leave the earlier pointer stale.
    w = win(hwnd);
    if (!w) return;
    State& s = st();
    if (s.focus == hwnd || isDescendant(s.focus, hwnd) || s.active == hwnd) focusLost(hwnd);
    w = win(hwnd);
    if (!w) return;
    removeSwitchEntriesOf(hwnd);
    dropQueuedFor(hwnd);
    captureLost(hwnd);
    dropDrawStateOf(hwnd);
    // Whatever focusLost chose, neither field may go on naming a slot that is about to be emptied.
    if (s.focus == hwnd) s.focus = 0;
    if (s.active == hwnd) s.active = 0;
    unlink(*w);
    // Must come before the reset, which destroys the window that w points to.
    natives().erase(w->native);
    // The slot is emptied but kept: handles are indexes into this vector, so removing it would
    // shift every later window, and adopt would hand out a handle already in use.
    s.windows[hwnd].reset();
}

}  // namespace

void requestForeign(std::vector<ForeignRequest> batch) {
    if (batch.empty()) return;
    host().foreignRequests(batch);
}

}  // namespace pm::core

namespace pm::foreign {

using namespace pm::core;

// The parent must be the desktop or another foreign window, and a nonzero native number may be
// adopted only once. Any refusal comes before state is touched.
HWND adopt(const Window& f, HWND parent, HWND insertBehind) {
    core::State& s = st();
    core::Window* p = win(parent);
    if (!p || (parent != HWND_DESKTOP && !p->foreign)) return NULLHANDLE;
    if (f.native != 0 && natives().count(f.native)) return NULLHANDLE;
    HWND h = (HWND)s.windows.size();
    // The vector holds pointers, so growing it moves no window and p stays valid for linkAt.
    s.windows.push_back(std::make_unique<core::Window>());
    core::Window& w = *s.windows.back();
    w.hwnd = h;
    w.className = f.className.empty() ? std::string(WC_FRAME) : f.className;
    w.proc = foreignProc;
    w.foreign = true;
    w.native = f.native;
    w.pid = f.pid;
    w.text = f.title;
    w.x = f.x, w.y = f.y, w.cx = f.cx, w.cy = f.cy;
    w.style = stateStyle(f);
    w.seq = s.nextSeq++;
    linkAt(w, *p, insertBehind == NULLHANDLE ? HWND_TOP : insertBehind);
    if (f.native != 0) natives()[f.native] = h;
    if (f.listed && parent == HWND_DESKTOP) addEntry(h, f);
    return h;
}

// Applies only the groups named in the bit mask. Title and process come before the listing, so an
// entry added in the same call already carries the new values.
bool update(HWND hwnd, const Window& f, unsigned fields) {
    core::Window* w = foreignWin(hwnd);
    if (!w) return false;
    if (fields & Title) {
        w->text = f.title;
        setTitleOfEntries(hwnd, f.title);
    }
    if (fields & Process) {
        w->pid = f.pid;
        for (SwitchEntry& e : st().switchList)
            if (e.ctl.hwnd == hwnd) e.ctl.idProcess = f.pid;
    }
    if (fields & Geometry) {
        w->x = f.x, w->y = f.y;
        w->cx = std::max<LONG>(0, f.cx), w->cy = std::max<LONG>(0, f.cy);
    }
    if (fields & WindowState) {
        w->style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
        // stateStyle may also return WS_VISIBLE; the mask keeps it out, because visibility changes
        // only under its own flag below.
        w->style |= stateStyle(f) & (WS_MINIMIZED | WS_MAXIMIZED);
    }
    if (fields & Listing) {
        bool listed = hasEntry(hwnd);
        if (f.listed && !listed && w->parent == HWND_DESKTOP) {
            // The entry takes the window's title and process as the layer has them now.
            foreign::Window entry = f;
            entry.title = w->text;
            entry.pid = w->pid;
            addEntry(hwnd, entry);
        }
        if (!f.listed && listed) removeSwitchEntriesOf(hwnd);
        // Also reaches entries that were there before, whose jumpable flag may have changed; after
        // a removal it finds none.
        for (SwitchEntry& e : st().switchList)
            if (e.ctl.hwnd == hwnd) e.ctl.fbJump = f.jumpable ? SWL_JUMPABLE : SWL_NOTJUMPABLE;
    }
    if (fields & Visibility) {
        bool was = (w->style & WS_VISIBLE) != 0;
        if (f.visible) w->style |= WS_VISIBLE;
        else w->style &= ~WS_VISIBLE;
        // Only a change from visible to hidden gives up capture and focus; the record and its
        // switch entry remain.
        if (was && !f.visible) {
            core::State& s = st();
            captureLost(hwnd);
            if (s.focus == hwnd || isDescendant(s.focus, hwnd) || s.active == hwnd) focusLost(hwnd);
        }
    }
    return true;
}

bool restack(HWND hwnd, HWND insertBehind) {
    core::Window* w = foreignWin(hwnd);
    if (!w) return false;
    core::Window* p = win(w->parent);
    if (!p) return false;
    if (insertBehind != HWND_TOP && insertBehind != HWND_BOTTOM) {
        core::Window* b = win(insertBehind);
        // The anchor must be a sibling other than the window itself, which is out of the chain
        // once unlinked. Checking before unlink leaves the order intact on failure.
        if (!b || b->parent != w->parent || b == w) return false;
    }
    unlink(*w);
    linkAt(*w, *p, insertBehind);
    return true;
}

bool forget(HWND hwnd) {
    if (!foreignWin(hwnd)) return false;
    drop(hwnd);
    return true;
}

bool processEnded(PID pid) {
    if (pid == 0 || pid == inspect::ownPid()) return false;
    // Handles are collected first because drop unlinks windows from the lists being walked. Deeper
    // windows go with their ancestor, whatever their own process.
    std::vector<HWND> doomed;
    for (HWND root : {HWND_DESKTOP, HWND_OBJECT})
        for (HWND h : children(root))
            if (core::Window* w = foreignWin(h); w && w->pid == pid) doomed.push_back(h);
    for (HWND h : doomed) drop(h);
    auto& l = st().switchList;
    // Counted after the drops, which may already have removed entries; the doomed list accounts
    // for those in the result.
    size_t before = l.size();
    l.erase(std::remove_if(l.begin(), l.end(), [&](const SwitchEntry& e) { return e.ctl.idProcess == pid; }), l.end());
    return !doomed.empty() || l.size() != before;
}

HWND fromNative(uint64_t native) {
    // find adds nothing for an unknown number, whereas operator[] would insert one and make adopt
    // refuse it later.
    auto it = natives().find(native);
    return it == natives().end() ? NULLHANDLE : it->second;
}

// A result of 0 can also mean a foreign window adopted without a native number; isForeign tells
// the two apart.
uint64_t nativeOf(HWND hwnd) {
    core::Window* w = foreignWin(hwnd);
    return w ? w->native : 0;
}

bool isForeign(HWND hwnd) { return foreignWin(hwnd) != nullptr; }

}  // namespace pm::foreign
