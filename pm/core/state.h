// state.h: the window core's in-memory records (windows, classes, queue, timers, switch list), inside the layer only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
void dropDrawStateOf(HWND hwnd);

// The first handle given to a real window; 1 and 2 are the desktop and object window, 3 and 4 are
// HWND_TOP and HWND_BOTTOM.
constexpr HWND firstWindowHandle = 0x10;

}  // namespace pm::core
