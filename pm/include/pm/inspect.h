// inspect.h: the layer's own view of its state, for hosts and the test port only.
// The application never includes this: it sees the system through the platform calls.
#pragma once

#include <cstdint>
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

// The program's own process id (the host's); windows of other programs carry other ids.
PID ownPid();

// True when a window class of that name is registered (by the program or another).
bool classRegistered(const std::string& name);

// Drag information (DrgAllocDraginfo): the holds left on a block, its source's and every
// target's DrgAccessDraginfo not yet freed (0 once it is gone); and the string handles alive.
int draginfoHolds(const void* pdinfo);
size_t stringHandleCount();

}  // namespace pm::inspect
