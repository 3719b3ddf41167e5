// window.cpp: window classes, creation and destruction, the window tree, window words and texts.
#include <algorithm>
#include <cstring>

#include "core/state.h"
#include "internal/builtins.h"
#include "internal/lasterror.h"
#include "internal/reset.h"
#include "pm/inspect.h"
#include "pm/pmdrag.h"
#include "pm/pmmenu.h"
#include "pmdraw/encoding.h"

namespace pm::core {

namespace {
// These codes go into State::lastError, where a code stays until WinGetLastError reads it or
// another failure overwrites it. Some calls below fail without setting one, so a FALSE or 0 result
// does not imply a fresh code.
constexpr ERRORID PMERR_INVALID_HWND = 0x1001;
constexpr ERRORID PMERR_INVALID_PARAMETER = 0x1208;
constexpr ERRORID PMERR_INVALID_INDEX = 0x1230;

// The roots are put straight into the table, without WinCreateWindow, so they get no WM_CREATE and
// the host is not told of them. The desktop carries WS_VISIBLE because the walk in
// WinIsWindowVisible ends there; the object window lacks it, so nothing below it counts as
// visible.
void makeRoot(State& s, HWND h, const char* cls) {
    auto w = std::make_unique<Window>();
    w->hwnd = h;
    w->className = cls;
    w->cx = 0;
    w->cy = 0;
    w->style = h == HWND_DESKTOP ? WS_VISIBLE : 0;
    w->pid = inspect::ownPid();
    w->seq = s.nextSeq++;
    s.windows[h] = std::move(w);
}

// A fresh core: no windows but the desktop and the object window, no classes, queue or timers.
void startState(State& s) {
    // A handle is an index into this table. The low slots are reserved for fixed handles, and slot
    // 0 stays empty, so 0 can stand for "no window" in the parent, sibling and owner links.
    s.windows.resize(firstWindowHandle);
    makeRoot(s, HWND_DESKTOP, WC_DESKTOP);
    makeRoot(s, HWND_OBJECT, WC_OBJECT);
}
}  // namespace

// The state is built on first use and is not deleted, so it outlives static objects that are torn
// down at exit. startState gets it by reference because calling st() from inside this initialiser
// would re-enter it.
State& st() {
    static State* s = [] {
        auto* n = new State();
        startState(*n);
        return n;
    }();
    return *s;
}

namespace {
// The state is replaced in place, so a State& taken earlier still refers to the live object.
// Window pointers do not survive: the old table and its windows are freed by the assignment, and
// the two roots are then made again.
[[maybe_unused]] const bool stateForgets = pm::internal::onReset([] {
    State& s = st();
    s = State{};
    startState(s);
});
}  // namespace

// Turns a handle into its window, or nullptr for 0, an unknown handle or a destroyed window. The
// table holds owning pointers, so a Window* stays good when the table grows but dangles once that
// window is destroyed. Code that has run a window procedure should look the handle up again.
Window* win(HWND hwnd) {
    State& s = st();
    if (hwnd >= s.windows.size()) return nullptr;
    return s.windows[hwnd].get();
}

// Only the program's own windows are reported: other programs' windows come from the host.
void notifyHost(HWND hwnd, WindowChange change) {
    Window* w = win(hwnd);
    if (w && w->foreign) return;
    host().windowChanged(hwnd, change);
}

// Closes the gap in the sibling list. With A, B, C from top to bottom, removing B sets A.below to
// C and C.above to A; where there is no neighbour, the parent's firstChild or lastChild moves
// instead. The parent field is left as it was, and the children stay attached to w.
void unlink(Window& w) {
    Window* p = win(w.parent);
    if (!p) return;
    if (Window* a = win(w.above)) a->below = w.below;
    else p->firstChild = w.below;
    if (Window* b = win(w.below)) b->above = w.above;
    else p->lastChild = w.above;
    w.above = w.below = 0;
}

// Puts w among p's children, where firstChild is the top of the z-order and lastChild the bottom.
// w must not be in a list already: its old links are overwritten here, and its former neighbours
// would still point at it.
void linkAt(Window& w, Window& p, HWND insertBehind) {
    w.parent = p.hwnd;
    Window* after = nullptr;
    if (insertBehind != HWND_TOP && insertBehind != HWND_BOTTOM) {
        // A window to insert behind must be another child of the same parent. Anything else, such
        // as a stale handle, a window of a different parent or w itself, falls back to the top.
        after = win(insertBehind);
        if (after && (after->parent != p.hwnd || after == &w)) after = nullptr;
        if (!after) insertBehind = HWND_TOP;
    }
    if (insertBehind == HWND_TOP) {
        w.above = 0;
        w.below = p.firstChild;
        if (Window* b = win(p.firstChild)) b->above = w.hwnd;
        else p.lastChild = w.hwnd;
        p.firstChild = w.hwnd;
    } else if (insertBehind == HWND_BOTTOM) {
        w.below = 0;
        w.above = p.lastChild;
        if (Window* a = win(p.lastChild)) a->below = w.hwnd;
        else p.firstChild = w.hwnd;
        p.lastChild = w.hwnd;
    } else {
        w.above = after->hwnd;
        w.below = after->below;
        if (Window* b = win(after->below)) b->above = w.hwnd;
        else p.lastChild = w.hwnd;
        after->below = w.hwnd;
    }
}

// Counts the siblings above the window, so the topmost one gives 0.
int zIndex(const Window& w) {
    int z = 0;
    for (Window* a = win(w.above); a; a = win(a->above)) ++z;
    return z;
}

// Returns a copy of the child list, topmost first. Callers can therefore send messages or destroy
// windows while they go through it, though a handle in it may have died by the time it is reached.
std::vector<HWND> children(HWND parent) {
    std::vector<HWND> out;
    Window* p = win(parent);
    if (!p) return out;
    for (Window* c = win(p->firstChild); c; c = win(c->below)) out.push_back(c->hwnd);
    return out;
}

// Goes by the class name, so a frame whose procedure was replaced by subclassing still counts as
// one.
bool isFrame(const Window& w) { return w.className == WC_FRAME; }

// Follows the parent links upwards. A window is not its own descendant, and an unknown handle
// gives false.
bool isDescendant(HWND hwnd, HWND ancestor) {
    Window* w = win(hwnd);
    while (w && w->parent) {
        if (w->parent == ancestor) return true;
        w = win(w->parent);
    }
    return false;
}

// Climbs until the parent is the desktop or the object window, so a top-level window gives itself.
// The two roots and unknown handles give 0.
HWND topLevelOf(HWND hwnd) {
    Window* w = win(hwnd);
    while (w && w->parent && w->parent != HWND_DESKTOP && w->parent != HWND_OBJECT) w = win(w->parent);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT) return 0;
    return w->hwnd;
}

// Calls the window's procedure directly, without the queue, and returns its result. A window that
// is gone or has no procedure gives 0.
MRESULT send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = win(hwnd);
    if (!w || !w->proc) return 0;
    // Everything needed is read before the call, because the procedure may subclass or destroy the
    // window while it runs.
    PFNWP proc = w->proc;
    State& s = st();
    s.delivery.push_back(false);
    // The guard takes the delivery entry off again however the procedure is left, so nested sends
    // keep the stack balanced.
    struct Pop {
        State& s;
        ~Pop() { s.delivery.pop_back(); }
    } pop{s};
    return proc(hwnd, msg, mp1, mp2);
}

namespace {

// A press on the title bar moves its frame.
MRESULT titleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        pm::controls::paintTitleBar(hwnd);
        return 0;
    }
    // The press goes to the frame as WM_TRACKFRAME with TF_MOVE, and the pointer position from mp1
    // travels as mp2. A minimized or maximized frame is not moved this way; the press then gets
    // the default handling.
    if (msg == WM_BUTTON1DOWN) {
        Window* w = win(hwnd);
        Window* f = w ? win(w->parent) : nullptr;
        if (f && isFrame(*f) && !(f->style & (WS_MINIMIZED | WS_MAXIMIZED)))
            return WinSendMsg(f->hwnd, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), mp1);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Applies a PRESPARAMS record given at creation, without change messages.
void applyCreatePresParams(Window& w, const void* p) {
    if (!p) return;
    auto* pp = static_cast<const PRESPARAMS*>(p);
    const BYTE* cur = reinterpret_cast<const BYTE*>(pp->aparam);
    const BYTE* end = cur + pp->cb;
    // The entries lie one after another: an id, a byte count, then that many bytes. With a 4-byte
    // ULONG, an entry holding 5 bytes of data takes 13, so the next one can start at an odd
    // address; that is why the header is read with memcpy.
    while (cur + 2 * sizeof(ULONG) <= end) {
        ULONG id, cb;
        std::memcpy(&id, cur, sizeof id);
        std::memcpy(&cb, cur + sizeof(ULONG), sizeof cb);
        const BYTE* data = cur + 2 * sizeof(ULONG);
        if (data + cb > end) break;
        std::string bytes(reinterpret_cast<const char*>(data), cb);
        // An id given twice keeps its place in the list and takes the later value.
        auto it = std::find_if(w.presParams.begin(), w.presParams.end(), [&](auto& e) { return e.first == id; });
        if (it != w.presParams.end()) it->second = bytes;
        else w.presParams.emplace_back(id, bytes);
        cur = data + cb;
    }
}

// Destroys a window tree: WM_DESTROY to the window first, then to its children (as the platform
// does, so a parent can still talk to its children while it is torn down), then owned windows.
void destroyTree(HWND hwnd) {
    Window* w = win(hwnd);
    if (!w || w->destroying) return;
    // Set before any message goes out, so a WM_DESTROY handler that destroys this window again,
    // directly or through its owner, does not start a second teardown.
    w->destroying = true;
    // The focus is given up while the window and its children still exist and can answer messages,
    // also when it lies somewhere inside the tree.
    if (st().focus == hwnd || isDescendant(st().focus, hwnd) || st().active == hwnd) focusLost(hwnd);
    send(hwnd, WM_DESTROY, MPVOID, MPVOID);
    for (HWND c : children(hwnd)) destroyTree(c);
    w = win(hwnd);
    // The count spares a search of the whole table for windows that own nothing. Children that
    // were also owned, such as a frame's title bar, have already lowered it by now. The table size
    // is read on each pass because handlers may create windows meanwhile.
    if (w && w->ownedCount > 0) {
        State& s = st();
        for (size_t h = firstWindowHandle; h < s.windows.size(); ++h) {
            Window* o = s.windows[h].get();
            if (o && o->owner == hwnd && !o->destroying) destroyTree(o->hwnd);
        }
    }
    w = win(hwnd);
    if (!w) return;
    // From here the window leaves every list that names it by handle: timers, switch entries,
    // queued messages, capture, drawing state and modal state. This comes after the handlers have
    // run, so whatever they added for this window goes too.
    removeTimersOf(hwnd);
    removeSwitchEntriesOf(hwnd);
    dropQueuedFor(hwnd);
    captureLost(hwnd);
    dropDrawStateOf(hwnd);
    inspect::popModal(hwnd);
    State& s = st();
    // Cleared once more because a handler may have handed the focus or activation back to this
    // window during the teardown.
    if (s.focus == hwnd) s.focus = 0;
    if (s.active == hwnd) s.active = 0;
    if (Window* o = win(w->owner)) o->ownedCount--;
    unlink(*w);
    // Enumerations keep their snapshot; WinGetNextWindow skips windows that are gone.
    notifyHost(hwnd, WindowChange::Destroyed);
    // The slot is emptied but not removed, and WinCreateWindow appends new ones, so an old handle
    // looks up as nullptr instead of naming a newer window. This comes last because notifyHost
    // still reads the window to see whether it is foreign.
    s.windows[hwnd].reset();
}

}  // namespace

// The flag is part of State, so after a reset the next call registers the classes again. It is set
// before the registration starts, so a call that comes back here meanwhile returns at once.
void ensureBaseClasses() {
    State& s = st();
    if (s.classesRegistered) return;
    s.classesRegistered = true;
    // The frame notifies moves: hosts and programs that follow their windows rely on WM_MOVE.
    WinRegisterClass(1, WC_FRAME, frameProc, CS_MOVENOTIFY, 0);
    WinRegisterClass(1, WC_TITLEBAR, titleBarProc, 0, 0);
    pm::controls::registerMenuClass();
    pm::controls::registerDialogClasses();
}

}  // namespace pm::core

using namespace pm::core;

BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
    if (!pszClassName || !*pszClassName || !pfnWndProc) {
        st().lastError = PMERR_INVALID_PARAMETER;
        return FALSE;
    }
    // A second registration under the same name reuses the WindowClass object, so the cls pointers
    // held by existing windows stay valid. A style read through such a pointer is the new one,
    // whereas the procedure and window words were copied at creation.
    auto& slot = st().classes[pszClassName];
    if (!slot) slot = std::make_unique<WindowClass>();
    // A class registered again takes the new procedure and data; existing windows keep theirs.
    slot->name = pszClassName;
    slot->proc = pfnWndProc;
    slot->style = flStyle;
    slot->cbWindowData = cbWindowData;
    return TRUE;
}

// Order matters here: the window is entered in the table and linked first, then hears WM_CREATE,
// and is sized and shown last. A handler can thus already find the window, its parent and its
// owner by handle, but sees it hidden and not yet placed.
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams) {
    State& s = st();
    if (hwndParent == NULLHANDLE) hwndParent = HWND_DESKTOP;
    Window* parent = win(hwndParent);
    if (!parent || !pszClass) {
        s.lastError = PMERR_INVALID_HWND;
        return NULLHANDLE;
    }
    auto it = s.classes.find(pszClass);
    if (it == s.classes.end()) {
        s.lastError = PMERR_INVALID_PARAMETER;
        return NULLHANDLE;
    }
    // An owner that does not exist is dropped, not treated as an error; the window is created
    // without one.
    if (hwndOwner && !win(hwndOwner)) hwndOwner = 0;
    const WindowClass* cls = it->second.get();
    // The new slot's index becomes the handle, so it must be read before the push.
    HWND h = (HWND)s.windows.size();
    s.windows.push_back(std::make_unique<Window>());
    Window& w = *s.windows.back();
    w.hwnd = h;
    w.cls = cls;
    w.className = cls->name;
    w.proc = cls->proc;
    w.owner = hwndOwner;
    if (Window* o = win(hwndOwner)) o->ownedCount++;
    w.id = id;
    // Shown only once it has its position; the caller's WS_VISIBLE is applied after WM_CREATE.
    w.style = flStyle & ~WS_VISIBLE;
    w.text = pszName ? pszName : "";
    w.words.assign(cls->cbWindowData, 0);
    w.pid = pm::inspect::ownPid();
    w.seq = s.nextSeq++;
    applyCreatePresParams(w, pPresParams);
    linkAt(w, *parent, hwndInsertBehind == NULLHANDLE ? HWND_TOP : hwndInsertBehind);
    notifyHost(h, pm::WindowChange::Created);

    // The handler sees the values as the caller gave them: flStyle here still includes WS_VISIBLE,
    // although the window's own style does not yet.
    CREATESTRUCT cs{};
    cs.pPresParams = pPresParams;
    cs.pCtlData = pCtlData;
    cs.id = id;
    cs.hwndInsertBehind = hwndInsertBehind;
    cs.hwndOwner = hwndOwner;
    cs.cx = cx;
    cs.cy = cy;
    cs.x = x;
    cs.y = y;
    cs.flStyle = flStyle;
    cs.pszText = pszName;
    cs.pszClass = pszClass;
    cs.hwndParent = hwndParent;
    // A window procedure refuses creation by returning TRUE from WM_CREATE.
    if (send(h, WM_CREATE, MPFROMP(pCtlData), MPFROMP(&cs))) {
        // A refused window was already linked and reported to the host, so it goes through the
        // full teardown, WM_DESTROY included.
        WinDestroyWindow(h);
        return NULLHANDLE;
    }
    // The handler may have destroyed the window without refusing it.
    if (!win(h)) return NULLHANDLE;
    // Then the window is sized and placed as asked, and shown when WS_VISIBLE was given.
    ULONG fl = SWP_MOVE | SWP_NOADJUST;
    // A size of 0 by 0 asks for no sizing at all, so a control can be created empty and laid out
    // later by its frame. One non-zero side is enough to apply both.
    if (cx != 0 || cy != 0) fl |= SWP_SIZE;
    if (flStyle & WS_VISIBLE) fl |= SWP_SHOW;
    // Without SWP_ZORDER the NULLHANDLE is not used as a place, so the window keeps the position
    // linkAt gave it. The messages sent from here can also destroy it, hence the last lookup.
    WinSetWindowPos(h, NULLHANDLE, x, y, cx, cy, fl);
    return win(h) ? h : NULLHANDLE;
}

// Builds the frame hidden, adds title bar, menu and client as its children, lays them out, and
// shows the frame at the end, so it appears complete. A missing title bar or menu is tolerated; a
// client that cannot be created fails the whole call.
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG styleClient, HMODULE hmod, ULONG idResources, HWND* phwndClient) {
    if (phwndClient) *phwndClient = NULLHANDLE;
    ULONG fcf = pflCreateFlags ? *pflCreateFlags : 0;
    ULONG fs = flStyle & ~WS_VISIBLE;
    if (fcf & FCF_SIZEBORDER) fs |= FS_SIZEBORDER;
    if (fcf & FCF_DLGBORDER) fs |= FS_DLGBORDER;
    if (fcf & FCF_BORDER) fs |= FS_BORDER;
    if (fcf & FCF_TASKLIST) fs |= FS_TASKLIST;
    if (fcf & FCF_SHELLPOSITION) fs |= FS_SHELLPOSITION;
    if (fcf & FCF_ICON) fs |= FS_ICON;
    if (fcf & FCF_ACCELTABLE) fs |= FS_ACCELTABLE;
    if (fcf & FCF_SYSMODAL) fs |= FS_SYSMODAL;
    if (fcf & FCF_AUTOICON) fs |= FS_AUTOICON;
    if (fcf & FCF_NOMOVEWITHOWNER) fs |= FS_NOMOVEWITHOWNER;
    // The create flags and resource ids reach the frame procedure as control data in WM_CREATE.
    // The module and resource id are cut to 16 bits here.
    FRAMECDATA fcd{sizeof(FRAMECDATA), fcf, (USHORT)hmod, (USHORT)idResources};
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, fs, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, idResources,
                                 &fcd, nullptr);
    if (!frame) return NULLHANDLE;
    if (fcf & FCF_TITLEBAR)
        WinCreateWindow(frame, WC_TITLEBAR, pszTitle, WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, FID_TITLEBAR, nullptr,
                        nullptr);
    if (fcf & FCF_MENU) {
        HWND menu = WinLoadMenu(frame, hmod, idResources);
        if (Window* m = win(menu)) {
            // The frame's menu: its child and owned by it, under the frame control id.
            if (m->parent != frame) WinSetParent(menu, frame, FALSE);
            if (m->owner != frame) WinSetOwner(menu, frame);
            // Looked up again because the calls above may have run window procedures.
            if (Window* mm = win(menu)) {
                mm->id = FID_MENU;
                mm->style |= WS_VISIBLE;
            }
        }
    }
    HWND client = NULLHANDLE;
    if (pszClientClass && *pszClientClass) {
        // Created at the bottom, the client lies below the title bar and menu in z-order. Its id,
        // FID_CLIENT, is what the close handling in WinDefWindowProc searches for.
        client = WinCreateWindow(frame, pszClientClass, nullptr, styleClient | WS_VISIBLE, 0, 0, 0, 0, frame,
                                 HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        if (!client) {
            // Destroying the frame takes the title bar and menu with it. The caller's client
            // handle is still NULLHANDLE from the start of the function.
            WinDestroyWindow(frame);
            return NULLHANDLE;
        }
    }
    if (phwndClient) *phwndClient = client;
    if (fcf & FCF_TASKLIST) {
        SWCNTRL sw{};
        sw.hwnd = frame;
        sw.idProcess = pm::inspect::ownPid();
        sw.uchVisibility = SWL_VISIBLE;
        sw.fbJump = SWL_JUMPABLE;
        if (pszTitle) pm::draw::copyUtf8Cut(sw.szSwtitle, MAXNAMEL + 1, pszTitle);
        WinAddSwitchEntry(&sw);
    }
    if (fcf & FCF_SHELLPOSITION) {
        // The shell's default place for a new window: cascaded from the lower left, half the screen.
        LONG cxs = sysValue(SV_CXSCREEN), cys = sysValue(SV_CYSCREEN);
        // On a 1024 by 768 screen this gives a 512 by 384 frame with its lower left corner at 128,
        // 96.
        WinSetWindowPos(frame, NULLHANDLE, cxs / 8, cys / 8, cxs / 2, cys / 2, SWP_MOVE | SWP_SIZE);
    }
    formatFrame(frame);
    if (flStyle & WS_VISIBLE) {
        // With neither SWP_MOVE nor SWP_SIZE set, the zeros below are ignored and the frame keeps
        // its place. It is raised and activated only when the shell chose its position.
        ULONG fl = SWP_SHOW;
        if (fcf & FCF_SHELLPOSITION) fl |= SWP_ACTIVATE | SWP_ZORDER;
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, fl);
    }
    return frame;
}

BOOL WinDestroyWindow(HWND hwnd) {
    Window* w = win(hwnd);
    // Another program's window is not the program's to destroy (it may ask it to close).
    if (!w || hwnd < firstWindowHandle || w->foreign) {
        st().lastError = PMERR_INVALID_HWND;
        return FALSE;
    }
    // A repeated request during the teardown counts as done, so handlers may call this freely from
    // WM_DESTROY.
    if (w->destroying) return TRUE;
    // Hidden first, so that nothing sees a half-destroyed window on the screen.
    if (w->style & WS_VISIBLE) WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);
    destroyTree(hwnd);
    return TRUE;
}

// Returns the previous procedure, which the new one needs in order to pass on what it does not
// handle. A null procedure is refused and leaves the window as it was.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    Window* w = win(hwnd);
    if (!w || !pfnwp) return nullptr;
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
    Window* w = win(hwnd);
    if (!w) {
        st().lastError = PMERR_INVALID_HWND;
        return NULLHANDLE;
    }
    switch (cmd) {
    case QW_NEXT: return w->below;
    case QW_PREV: return w->above;
    case QW_TOP: return w->firstChild;
    case QW_BOTTOM: return w->lastChild;
    case QW_OWNER: return w->owner;
    case QW_PARENT: return w->parent;
    // These two start from the top-level window that contains hwnd, then step to its neighbour, so
    // they work from any control inside it.
    case QW_NEXTTOP:
    case QW_PREVTOP: {
        HWND top = topLevelOf(hwnd);
        Window* t = win(top);
        if (!t) return NULLHANDLE;
        return cmd == QW_NEXTTOP ? t->below : t->above;
    }
    case QW_FRAMEOWNER: {
        // The owner, taken up to the owner's own ancestor that is a sibling of this window.
        Window* o = win(w->owner);
        while (o && o->parent != w->parent && o->parent) o = win(o->parent);
        // For a dialog on the desktop owned by a client window, the walk goes from the client to
        // its frame, whose parent is also the desktop, and returns the frame. If no ancestor of
        // the owner is a sibling, the plain owner is returned.
        return o && o->parent == w->parent ? o->hwnd : w->owner;
    }
    default: st().lastError = PMERR_INVALID_PARAMETER; return NULLHANDLE;
    }
}

// Searches direct children only and passes over those being destroyed.
HWND WinWindowFromID(HWND hwndParent, ULONG id) {
    Window* p = win(hwndParent);
    if (!p) return NULLHANDLE;
    // With repeated ids the first one created wins, whatever the z-order.
    Window* best = nullptr;
    for (Window* c = win(p->firstChild); c; c = win(c->below))
        if (c->id == id && !c->destroying && (!best || c->seq < best->seq)) best = c;
    return best ? best->hwnd : NULLHANDLE;
}

HWND WinQueryDesktopWindow(HAB, HWND) { return HWND_DESKTOP; }
HWND WinQueryObjectWindow(HWND) { return HWND_OBJECT; }

// Takes a snapshot of the children in z-order, so later changes of order or new windows do not
// affect the enumeration. The snapshot stays in the state until WinEndEnumWindows or a reset
// removes it.
HENUM WinBeginEnumWindows(HWND hwnd) {
    if (!win(hwnd)) return NULLHANDLE;
    State& s = st();
    HENUM h = s.nextEnum++;
    s.enums[h] = {children(hwnd), 0};
    return h;
}

HWND WinGetNextWindow(HENUM henum) {
    auto& e = st().enums;
    auto it = e.find(henum);
    if (it == e.end()) return NULLHANDLE;
    auto& [list, pos] = it->second;
    // The position moves on before the check, so a window that has gone is passed over once. At
    // the end each further call gives NULLHANDLE again.
    while (pos < list.size()) {
        HWND h = list[pos++];
        if (win(h)) return h;
    }
    return NULLHANDLE;
}

BOOL WinEndEnumWindows(HENUM henum) { return st().enums.erase(henum) ? TRUE : FALSE; }

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PSZ pch) {
    Window* w = win(hwnd);
    if (!w || !pch || cchMax <= 0) return 0;
    // One byte is kept for the terminator, which the returned length leaves out. An 8-character
    // name with cchMax 5 is cut to 4 characters plus the zero.
    LONG n = std::min<LONG>((LONG)w->className.size(), cchMax - 1);
    std::memcpy(pch, w->className.data(), n);
    pch[n] = 0;
    return n;
}

// A window under destruction already counts as gone here, although win() still finds it until its
// teardown is finished.
BOOL WinIsWindow(HAB, HWND hwnd) {
    Window* w = win(hwnd);
    return w && hwnd >= HWND_DESKTOP && !w->destroying ? TRUE : FALSE;
}

// The text is asked for by message, so a procedure can supply its own instead of the stored one.
// The buffer is emptied first, so a window that does not answer gives an empty string, and the
// last byte is forced to zero so that strlen stays inside the buffer.
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer) {
    if (!win(hwnd) || !pchBuffer || cchBufferMax <= 0) return 0;
    pchBuffer[0] = 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.cchText = (ULONG)cchBufferMax;
    wp.pszText = pchBuffer;
    send(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), MPVOID);
    pchBuffer[cchBufferMax - 1] = 0;
    return (LONG)std::strlen(pchBuffer);
}

// The default procedure answers with the length in bytes, without a terminator. A procedure that
// leaves cchText alone gives 0.
LONG WinQueryWindowTextLength(HWND hwnd) {
    if (!win(hwnd)) return 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_CCHTEXT;
    send(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), MPVOID);
    return (LONG)wp.cchText;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    if (!win(hwnd)) return FALSE;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    // WNDPARAMS has a non-const pointer, hence the cast; a null text is sent as an empty one.
    wp.pszText = const_cast<PSZ>(pszText ? pszText : "");
    wp.cchText = (ULONG)std::strlen(wp.pszText);
    return send(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&wp), MPVOID) ? TRUE : FALSE;
}

namespace {
// With 8 bytes of window data, a 4-byte word fits at index 4 (4 + 4 = 8) but not at 6 (6 + 4 =
// 10). Negative indexes fail, so callers must handle the special ones, such as QWL_STYLE, before
// asking.
bool wordRange(Window* w, LONG index, size_t size) {
    return w && index >= 0 && (size_t)index + size <= w->words.size();
}
}  // namespace

// A result of 0 can be a stored zero or a failure; a bad index also sets the last error. QWL_HMQ
// gives the one queue held in the state, whichever window is asked.
ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
    Window* w = win(hwnd);
    if (!w) return 0;
    if (index == QWL_STYLE) return w->style;
    if (index == QWS_ID) return w->id;
    if (index == QWL_HMQ) return st().hmq;
    if (!wordRange(w, index, 4)) {
        st().lastError = PMERR_INVALID_INDEX;
        return 0;
    }
    ULONG v;
    // Copied by bytes because a class may use an index that is not aligned.
    std::memcpy(&v, w->words.data() + index, 4);
    return v;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    Window* w = win(hwnd);
    if (!w) return FALSE;
    if (index == QWL_STYLE) {
        // This replaces the whole style word and tells the host, but sends no WM_ENABLE;
        // WinEnableWindow is the call that does.
        w->style = ul;
        notifyHost(hwnd, pm::WindowChange::Style);
        return TRUE;
    }
    if (index == QWS_ID) {
        w->id = ul;
        return TRUE;
    }
    if (!wordRange(w, index, 4)) {
        st().lastError = PMERR_INVALID_INDEX;
        return FALSE;
    }
    std::memcpy(w->words.data() + index, &ul, 4);
    // Without this, WinQueryWindowPtr would go on returning the pointer stored here earlier
    // instead of the new value.
    w->ptrWords.erase(index);
    return TRUE;
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
    Window* w = win(hwnd);
    if (!w) return 0;
    // Only the low 16 bits of the id are returned: 0x18008 reads as 0x8008.
    if (index == QWS_ID) return (USHORT)w->id;
    if (!wordRange(w, index, 2)) {
        st().lastError = PMERR_INVALID_INDEX;
        return 0;
    }
    USHORT v;
    std::memcpy(&v, w->words.data() + index, 2);
    return v;
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
    Window* w = win(hwnd);
    if (!w) return FALSE;
    if (index == QWS_ID) {
        w->id = us;
        return TRUE;
    }
    if (!wordRange(w, index, 2)) {
        st().lastError = PMERR_INVALID_INDEX;
        return FALSE;
    }
    std::memcpy(w->words.data() + index, &us, 2);
    w->ptrWords.erase(index);
    return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
    Window* w = win(hwnd);
    if (!w) return nullptr;
    if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(w->proc);
    // A pointer stored by WinSetWindowPtr comes back in full. Otherwise the 4 bytes in the window
    // words are widened to a pointer, which suits values stored as a ULONG.
    auto it = w->ptrWords.find(index);
    if (it != w->ptrWords.end()) return it->second;
    if (!wordRange(w, index, 4)) return nullptr;
    return reinterpret_cast<PVOID>((uintptr_t)WinQueryWindowULong(hwnd, index));
}

// Pointers are wider here than the platform's 4 bytes, so a pointer word keeps the full value
// beside the 4 bytes the class reserved; a ULONG written at the same place replaces it.
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
    Window* w = win(hwnd);
    if (!w) return FALSE;
    if (index == QWP_PFNWP) {
        // A null procedure is ignored, yet the call still reports success.
        if (p) w->proc = reinterpret_cast<PFNWP>(p);
        return TRUE;
    }
    if (!wordRange(w, index, 4)) {
        st().lastError = PMERR_INVALID_INDEX;
        return FALSE;
    }
    // For 0x7F0012345678 the window words get 0x12345678, which WinQueryWindowULong returns, while
    // ptrWords keeps the full value for WinQueryWindowPtr.
    ULONG low = (ULONG)(uintptr_t)p;
    std::memcpy(w->words.data() + index, &low, 4);
    w->ptrWords[index] = p;
    return TRUE;
}

BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
    Window* w = win(hwnd);
    if (!w) return FALSE;
    if (index == QWL_STYLE) {
        w->style = (w->style & ~flMask) | (flData & flMask);
        notifyHost(hwnd, pm::WindowChange::Style);
        return TRUE;
    }
    if (!wordRange(w, index, 4)) return FALSE;
    ULONG v = WinQueryWindowULong(hwnd, index);
    // Bits outside the mask keep their value: a word of 0xF0 with mask 0x3C and data 0x0C becomes
    // 0xC0 | 0x0C = 0xCC. Writing through WinSetWindowULong also drops a pointer kept at this
    // index.
    return WinSetWindowULong(hwnd, index, (v & ~flMask) | (flData & flMask));
}

BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL) {
    Window* w = win(hwnd);
    if (hwndNewParent == NULLHANDLE) hwndNewParent = HWND_DESKTOP;
    Window* p = win(hwndNewParent);
    // A window cannot move under itself or one of its descendants; that would close the parent
    // links into a ring, and the upward walks would not end.
    if (!w || !p || hwnd < firstWindowHandle || hwnd == hwndNewParent || isDescendant(hwndNewParent, hwnd))
        return FALSE;
    if (w->parent == hwndNewParent) return TRUE;
    // Must come before linkAt, which overwrites the parent and sibling links that unlink works
    // from.
    unlink(*w);
    linkAt(*w, *p, HWND_TOP);
    notifyHost(hwnd, pm::WindowChange::ZOrder);
    return TRUE;
}

BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
    Window* w = win(hwnd);
    if (!w || hwnd < firstWindowHandle) return FALSE;
    if (hwndNewOwner && !win(hwndNewOwner)) return FALSE;
    // ownedCount has to match the owner links, because destroyTree looks for owned windows only
    // when it is above zero. Lowering the old owner and then raising the new one also comes out
    // even when both are the same.
    if (Window* o = win(w->owner)) o->ownedCount--;
    w->owner = hwndNewOwner;
    if (Window* o = win(hwndNewOwner)) o->ownedCount++;
    return TRUE;
}

BOOL WinIsChild(HWND hwnd, HWND hwndParent) {
    if (!win(hwnd) || !win(hwndParent)) return FALSE;
    // Unlike isDescendant, this counts a window as a child of itself.
    return hwnd == hwndParent || isDescendant(hwnd, hwndParent) ? TRUE : FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    Window* w = win(hwnd);
    if (!w) return FALSE;
    bool wasEnabled = !(w->style & WS_DISABLED);
    // Comparing with FALSE treats every non-zero fEnable alike. When the state does not change,
    // neither the host nor the window hears of it.
    if (wasEnabled == (fEnable != FALSE)) return TRUE;
    if (fEnable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    notifyHost(hwnd, pm::WindowChange::Style);
    send(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), MPVOID);
    return TRUE;
}

// Looks at the window's own style only; a disabled parent makes no difference.
BOOL WinIsWindowEnabled(HWND hwnd) {
    Window* w = win(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WinIsWindowVisible(HWND hwnd) {
    Window* w = win(hwnd);
    if (!w) return FALSE;
    // The window and each ancestor up to the desktop must have WS_VISIBLE, so hiding a frame hides
    // its controls without touching their styles. Being covered by other windows does not count.
    for (; w; w = win(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (w->hwnd == HWND_DESKTOP) return TRUE;
    }
    return FALSE;  // under the object window, or detached
}

void pm::internal::setLastError(ERRORID error) { st().lastError = error; }

// Reading clears the code, so a second call with no failure in between gives 0.
ERRORID WinGetLastError(HAB) {
    ERRORID e = st().lastError;
    st().lastError = 0;
    return e;
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    State& s = st();
    Window* w = win(hwnd);
    if (!w) return 0;
    s.defProcDepth++;
    // Lowers the depth again on every way out, including the early returns in the cases below.
    struct Pop {
        State& s;
        ~Pop() { s.defProcDepth--; }
    } pop{s};
    switch (msg) {
    case WM_SETWINDOWPARAMS: {
        auto* wp = static_cast<WNDPARAMS*>(mp1);
        if (!wp) return 0;
        if (wp->fsStatus & WPM_TEXT) {
            // At most cchText bytes are read, so the text need not end in a zero: "Hello" with
            // cchText 3 is stored as "Hel".
            std::string text = wp->pszText ? std::string(wp->pszText, strnlen(wp->pszText, wp->cchText)) : "";
            if (text != w->text) {
                w->text = std::move(text);
                // What shows the text (a control, a title bar) is painted again.
                invalidate(hwnd, nullptr, false);
            }
            notifyHost(hwnd, pm::WindowChange::Text);
        }
        return (MRESULT)1;
    }
    case WM_QUERYWINDOWPARAMS: {
        auto* wp = static_cast<WNDPARAMS*>(mp1);
        if (!wp) return 0;
        // A request with a buffer comes first: cchText is then the result of the copy, even if
        // WPM_CCHTEXT was asked for too. The full length is given only when no text could be
        // copied.
        if (wp->fsStatus & WPM_TEXT && wp->pszText && wp->cchText > 0) {
            // A text longer than the buffer is cut at a character boundary.
            size_t n = pm::draw::copyUtf8Cut(wp->pszText, wp->cchText, w->text);
            wp->cchText = (ULONG)n;
        } else if (wp->fsStatus & WPM_CCHTEXT) {
            wp->cchText = (ULONG)w->text.size();
        }
        if (wp->fsStatus & WPM_CBPRESPARAMS) wp->cbPresParams = 0;
        if (wp->fsStatus & WPM_CBCTLDATA) wp->cbCtlData = 0;
        return (MRESULT)1;
    }
    case WM_CLOSE: {
        // The client of a frame (or a frame of its own) ends the program's loop: WM_QUIT is posted.
        Window* p = win(w->parent);
        // Other windows, such as a button in a dialog, ignore the message. Nothing is destroyed
        // here; the program does that after its loop has ended.
        if ((p && isFrame(*p) && w->id == FID_CLIENT) || isFrame(*w)) WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
        return 0;
    }
    case WM_SYSCOMMAND:
        if (SHORT1FROMMP(mp1) == SC_CLOSE) {
            Window* p = win(w->parent);
            // A frame passes the request to its client, so the program's own procedure can ask
            // before closing. A control in a frame, such as the title bar, passes it to the frame;
            // any other window gets it itself. WM_CLOSE is posted, so it is handled after this
            // message has returned.
            HWND target = isFrame(*w) ? WinWindowFromID(hwnd, FID_CLIENT) : NULLHANDLE;
            if (!target) target = (p && isFrame(*p)) ? w->parent : hwnd;
            WinPostMsg(target, WM_CLOSE, MPVOID, MPVOID);
        }
        return 0;
    // An owner that also uses the default handling passes the message on in turn, so it climbs
    // until a procedure handles it or a window has no owner.
    case WM_CHAR:
    case WM_HELP:
    case WM_VSCROLL:
    case WM_HSCROLL:
        // Keys and scroll notifications no one handled go up to the owner.
        if (w->owner && win(w->owner)) return send(w->owner, msg, mp1, mp2);
        return 0;
    // Beginning and ending a paint marks the area as drawn; without it the window would be asked
    // to paint again and again.
    case WM_PAINT: {
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        WinEndPaint(hps);
        return 0;
    }
    // A window drawn in presentation parameters, system colours or an enabled or disabled
    // look shows the change at once: it is painted again (the children hear of it themselves,
    // or, for system colours, with it).
    case WM_PRESPARAMCHANGED:
    case WM_ENABLE: invalidate(hwnd, nullptr, false); return 0;
    case WM_SYSCOLORCHANGE: invalidate(hwnd, nullptr, true); return 0;
    // Returning the pointer handle received in mp2 leaves the proposed mouse pointer unchanged.
    case WM_CONTROLPOINTER: return mp2;
    // A window that takes no drops says so for good, so the pointer shows it at once.
    case DM_DRAGOVER: return MRFROM2SHORT(DOR_NEVERDROP, 0);
    default: return 0;
    }
}
