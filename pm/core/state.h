// state.h: the window core's in-memory records (windows, classes, queue, timers, switch list), inside the layer only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/region.h"
#include "pm/host.h"
#include "pm/inspect.h"
#include "pm/pmwin.h"

namespace pm::core {

struct WindowClass {
    std::string name;
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG cbWindowData = 0;
};

struct Window {
    HWND hwnd = 0;
    const WindowClass* cls = nullptr;
    std::string className;
    PFNWP proc = nullptr;
    HWND parent = 0;
    HWND owner = 0;
    // Siblings form a doubly linked list, top first, so z-order changes are O(1).
    HWND firstChild = 0;  // top
    HWND lastChild = 0;   // bottom
    HWND above = 0;       // previous sibling (nearer the top)
    HWND below = 0;       // next sibling
    ULONG id = 0;
    ULONG style = 0;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0;
    // Position to go back to from minimized or maximized.
    LONG rx = 0, ry = 0, rcx = 0, rcy = 0;
    std::vector<BYTE> words;
    std::map<LONG, void*> ptrWords;  // full pointers stored with WinSetWindowPtr (the platform's are 4 bytes)
    std::vector<std::pair<ULONG, std::string>> presParams;
    PID pid = 0;
    uint64_t seq = 0;   // creation order
    int ownedCount = 0;  // windows this one owns (saves a scan on destroy)
    bool destroying = false;
    HWND focusSave = 0;  // frames: the window inside that had the focus when it was deactivated
    // Another program's window, as the host reported it (foreign.h): its procedure is the layer's
    // stand-in, which turns what the program asks of it into requests to the host.
    bool foreign = false;
    uint64_t native = 0;
    // Painting: what needs drawing again, in the window's coordinates.
    Region update;
    uint64_t invalidations = 0;  // counts changes of the update region
    bool paintTaken = false;     // a WM_PAINT for it was taken from the queue and not yet dispatched
    bool begunPaint = false;     // WinBeginPaint was called for it during its WM_PAINT
    bool updateOff = false;      // WinEnableWindowUpdate(FALSE): drawing into it shows nothing
};

struct Timer {
    HWND hwnd;
    ULONG id;
    ULONG period;
    int64_t due;
    uint64_t seq;
};

struct SwitchEntry {
    HSWITCH handle;
    SWCNTRL ctl;
};

struct State {
    std::vector<std::unique_ptr<Window>> windows;  // indexed by handle
    std::unordered_map<std::string, std::unique_ptr<WindowClass>> classes;
    uint64_t nextSeq = 1;

    bool initialized = false;
    bool classesRegistered = false;
    HMQ hmq = 0;
    size_t queueSize = 0;
    std::deque<QMSG> queue;

    std::vector<Timer> timers;
    uint64_t timerSeq = 0;

    std::vector<SwitchEntry> switchList;
    HSWITCH nextSwitch = 1;

    HWND focus = 0;
    HWND active = 0;

    std::map<HENUM, std::pair<std::vector<HWND>, size_t>> enums;
    HENUM nextEnum = 1;

    std::vector<inspect::ModalEntry> modal;
    uint64_t dispatchCount = 0;
    ERRORID lastError = 0;

    // Who is handling the current message: true for a posted one (WinDispatchMsg).
    std::vector<bool> delivery;
    int defProcDepth = 0;

    // Painting: windows whose update region is not empty; the window whose update is locked.
    std::set<HWND> dirty;
    HWND locked = 0;
    std::set<HWND> drawnWhileLocked;

    // Input: translated input messages waiting for the program (after posted messages), the
    // capture and the menu holding the pointer and keyboard.
    std::deque<QMSG> inputQueue;
    // Posted messages and input events are numbered as they arrive (in QMSG.reserved while
    // they wait), so that they are taken in that order.
    ULONG arrivals = 0;
    HWND capture = 0;
    HWND menuHold = 0;
};

State& st();
// The window record of a handle, or nullptr (also for a window being torn down past WM_DESTROY).
Window* win(HWND hwnd);
// Sends a message to a window without checks beyond existence.
MRESULT send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void notifyHost(HWND hwnd, WindowChange change);

// Sibling list operations.
void unlink(Window& w);
void linkAt(Window& w, Window& parent, HWND insertBehind);  // HWND_TOP, HWND_BOTTOM or a sibling
int zIndex(const Window& w);
std::vector<HWND> children(HWND parent);  // top first

bool isFrame(const Window& w);
bool isDescendant(HWND hwnd, HWND ancestor);  // strict
HWND topLevelOf(HWND hwnd);                    // the ancestor whose parent is the desktop
LONG sysValue(LONG sv);
LONG defaultSysColor(LONG clr);
void ensureBaseClasses();
MRESULT frameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void formatFrame(HWND hwnd);
void removeTimersOf(HWND hwnd);
void removeSwitchEntriesOf(HWND hwnd);
void dropQueuedFor(HWND hwnd);
void focusLost(HWND hwnd);  // a window is hidden or destroyed: move focus and activation off it
bool activate(HWND frame, bool focus);
void deactivate();  // the active frame loses activation, the focus goes to the desktop
void dropDrawStateOf(HWND hwnd);

// Painting (paint.cpp).
// Adds to the update region of `hwnd` (`rect` in its coordinates, null: all of it), and of the
// children when asked.
void invalidate(HWND hwnd, const RECTL* rect, bool includeChildren);
void validate(HWND hwnd, const RECTL* rect, bool includeChildren);
// A WM_PAINT for the first window that needs painting and passes the filter, or false.
bool nextPaint(QMSG& out, HWND hwndFilter, bool remove);
// After a generated WM_PAINT was dispatched: a window that did not validate is validated, so
// that painting never keeps the queue busy.
void paintDispatched(HWND hwnd, uint64_t invalidationsBefore, bool beganPaint);
// The program is about to wait: a WM_PAINT taken from the queue and dropped (a peek loop that
// did not dispatch it) is offered again.
void offerTakenPaints();
// The visible rectangle of a window in its own coordinates (inside every ancestor), and the
// window's origin on its top-level window's surface.
RECTL visibleRect(HWND hwnd);
// RGB of a colour index of the default colour table, a system colour, or an RGB value already.
LONG rgbOfIndex(LONG index);
constexpr ULONG paintMark = 0x5041494e;  // QMSG.reserved of a generated WM_PAINT

// WinGetMsg's filter: a window (with its descendants) and a message range.
bool filterMatches(const QMSG& m, HWND hwndFilter, ULONG first, ULONG last);

// Input (input.cpp): the first translated input message passing the filter (its arrival number
// in QMSG.reserved); the arrival number of the next raw event (false when none waits); that
// event turned into messages; all input forgotten (the queue is destroyed).
std::deque<QMSG>::iterator firstInput(HWND hwndFilter, ULONG first, ULONG last);
bool nextRawArrival(ULONG& arrival);
bool translateInput();
void clearInput();
void dropInputFor(HWND hwnd);
void captureLost(HWND hwnd);  // a window is hidden or destroyed: the capture and a menu's hold end
bool anyButtonDown();

// Other programs' windows (foreign.cpp): requests to the host, one call per batch.
void requestForeign(std::vector<ForeignRequest> batch);
// WinSetFocus without asking the host (position.cpp): the host reported it, or the window is
// the program's own. False when the window went meanwhile.
bool setFocusInternal(HWND hwnd);

// The first handle given to a real window; 1 and 2 are the desktop and object window, 3 and 4 are
// HWND_TOP and HWND_BOTTOM.
constexpr HWND firstWindowHandle = 0x10;

}  // namespace pm::core
