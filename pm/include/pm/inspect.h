// inspect.h: the layer's own view of its state, for hosts and the test port only.
// The application never includes this: it sees the system through the platform calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pm/pmtypes.h"

namespace pm::inspect {

struct WindowInfo {
    HWND hwnd = 0;
    HWND parent = 0;
    HWND owner = 0;
    std::string className;  // registered name, or "#n" for a built-in class
    ULONG id = 0;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0;
    bool visible = false;
    bool enabled = true;
    std::string state;  // "normal", "minimized", "maximized", "hidden"
    int z = 0;          // 0 = top among its siblings
    ULONG style = 0;
    PID pid = 0;
};

// Every window under `root` (not `root` itself): parents before children, siblings top first.
std::vector<HWND> windows(HWND root);
bool windowInfo(HWND hwnd, WindowInfo& out);
// Presentation parameters set on the window itself: id -> raw bytes.
std::vector<std::pair<ULONG, std::string>> presParams(HWND hwnd);

struct TimerInfo {
    HWND hwnd;
    ULONG id;
    ULONG periodMs;
    int64_t nextDueMs;
};
std::vector<TimerInfo> timers();
// Earliest due time of any timer, or -1.
int64_t nextTimerDueMs();

// Modal loops: a message box, dialog, file dialog or menu registers itself while its loop runs.
struct ModalEntry {
    HWND hwnd = 0;
    std::string kind;      // "dialog", "msgbox", "filedlg", "menu"
    LONG templateId = -1;  // dialog template id, or -1
    std::string title;
    std::string text;      // message box text
    ULONG style = 0;
};
std::vector<ModalEntry> modalStack();
void pushModal(const ModalEntry& entry);
void popModal(HWND hwnd);

// Messages dispatched since the counter was last reset (the port's busy detection).
uint64_t dispatchCount();

// The program's own process id; windows of other programs carry other ids.
PID ownPid();

// Another program's top-level window with its switch-list entry, as the port's `app` makes.
struct ForeignApp {
    std::string title;
    LONG x = 0, y = 0, cx = 100, cy = 100;
    PID pid = 0;  // 0: a fresh id
    std::string className;  // empty: a frame
    bool visible = true;
    std::string state = "normal";
    bool jumpable = true;
    bool listed = true;
    bool container = false;  // gives it a child of class "#37"
    bool bottom = false;     // at the bottom of the z-order
    bool ignoresClose = false;
};
HWND createForeignApp(const ForeignApp& app);
// A program ends: all its windows and switch entries go.
bool endProcess(PID pid);

// System-wide input, as a hook library sees it before any window does.
struct InputEvent {
    enum Kind { Mouse, HotKey, PointerMove } kind;
    ULONG msg = 0;        // Mouse: WM_CHORD, WM_BUTTON1CLICK ...
    POINTL ptl{0, 0};     // pointer position
    bool ctrl = false;    // HotKey
    char ch = 0;          // HotKey character
    HWND hwndUnder = 0;   // window under the pointer
};
using InputListener = std::function<void(const InputEvent&)>;
int addInputListener(InputListener listener);
void removeInputListener(int token);
void systemInput(InputEvent event);
// Topmost visible window containing the point (desktop coordinates), or the desktop.
HWND windowFromPoint(POINTL ptl);

// Mouse tracking (WinTrackRect): the drag the user makes next, set by whoever presses the mouse
// button (the port's `drag`) before pressing it. WinTrackRect takes it once: the rectangle follows
// the pointer from where it is now (World::pointer) to `to`. With nothing planned, or `cancel`, the
// tracking is cancelled (Escape).
struct TrackPlan {
    bool cancel = false;
    POINTL to{0, 0};
};
void planTrack(const TrackPlan& plan);

// Drag information (DrgAllocDraginfo): the holds left on a block, its source's and every
// target's DrgAccessDraginfo not yet freed (0 once it is gone); and the string handles alive.
int draginfoHolds(const void* pdinfo);
size_t stringHandleCount();

}  // namespace pm::inspect
