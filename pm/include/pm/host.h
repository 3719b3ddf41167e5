// host.h: the driver table below the window layer. Queues, timers, windows, menus, dialogs,
// input routing and painting are written once above it; a host supplies the process, the
// clock, the wait for input, drawing surfaces, fonts, and the other programs' windows. The
// headless host records and plays the other programs itself; a display host mirrors a real
// desktop. Application code never includes this.
//
// The other host-side headers: input.h (what a host feeds in), draw.h (drawing contexts and
// fonts), foreign.h (what a host reports of other programs' windows). docs/architecture.md
// describes the whole contract.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pm/pmtypes.h"

namespace pm {

class DrawContext;
struct PaintTarget;
struct FontMetricsEntry;
namespace panel {
struct Panel;
}
namespace input {
struct HotKey;
}

// What changed on one of the program's own windows, for hosts that mirror them. Other
// programs' windows are never reported back to the host: their state comes from it.
enum class WindowChange { Created, Destroyed, Position, Text, Style, PresParam, ZOrder };

// A request about another program's window. The host carries it out as far as that program
// and the window manager allow and reports what became of it through foreign.h; the layer
// changes nothing of its own record until then.
struct ForeignRequest {
    enum class Kind {
        Position,  // `swp` as WinSetWindowPos gives it: SWP_MOVE, SWP_SIZE (desktop coordinates,
                   // bottom-left origin), SWP_ZORDER (hwndInsertBehind: HWND_TOP, HWND_BOTTOM
                   // or a sibling's handle), SWP_SHOW, SWP_HIDE, SWP_MINIMIZE, SWP_MAXIMIZE,
                   // SWP_RESTORE, SWP_ACTIVATE, SWP_DEACTIVATE
        Activate,  // make it the active window (a click on it, WinSetFocus into it)
        Close,     // ask it to close (WM_CLOSE or SC_CLOSE sent to it); the program may refuse
    };
    Kind kind = Kind::Position;
    HWND hwnd = 0;        // the layer's handle
    uint64_t native = 0;  // the host's id of the window, as it gave it to pm::foreign::adopt
    SWP swp{};            // Position only
};

class Host {
public:
    virtual ~Host() = default;

    // ---- The process ----------------------------------------------------------------------
    // The program's own process id (windows of other programs carry other ids).
    virtual PID processId() = 0;
    // The process ends with this status; never returns.
    [[noreturn]] virtual void exitProcess(int status) = 0;
    // DosKillProcess of another program: end it. True when there was such a process; its
    // windows leave the layer when the host reports them gone (pm::foreign::processEnded).
    virtual bool killProcess(PID pid) = 0;

    // ---- Time and waiting ------------------------------------------------------------------
    // Milliseconds since 1970-01-01 00:00 of local time (the clock has no zone of its own).
    virtual int64_t nowMs() = 0;
    // The program sleeps: a virtual clock moves by ms, a real one waits.
    virtual void sleepMs(uint32_t ms) = 0;
    // Nothing is queued, no input is pending, no window needs painting and no timer is due:
    // wait until something may have arrived (input through input.h, an exposure, a due timer).
    // `nextTimerDueMs` is the earliest timer due time, or -1 when none runs. The caller checks
    // its queue again afterwards, so returning early is always safe. A display host flushes
    // what it drew before it waits.
    virtual void idle(int64_t nextTimerDueMs) = 0;
    // One message was dispatched (hosts count them to notice a queue that never settles).
    virtual void dispatched() {}
    // A descriptor joins the wait of idle(): whenever it can be read (or has hung up), `ready`
    // runs on the program's thread from within idle(), which then returns. For what else the
    // process waits on beside the display (a child-reaping descriptor, a driver's input). False
    // when the host never waits on the system (the headless host's clock is virtual) or `fd` is
    // watched already.
    virtual bool watchDescriptor(int /*fd*/, std::function<void()> /*ready*/) { return false; }
    virtual void unwatchDescriptor(int /*fd*/) {}

    // ---- The program's own windows -------------------------------------------------------
    virtual void windowChanged(HWND, WindowChange) {}
    // The pointer (and, for a menu, the keyboard) is held by `hwnd` (WinSetCapture, an open
    // menu); 0 when released. A display host grabs the pointer while a menu holds it, so that
    // a click outside the program's windows still reaches the menu and closes it.
    virtual void pointerHeld(HWND /*hwnd*/, bool /*keyboardToo*/) {}
    // One of the program's top-level windows was given a place of its own on the desktop, or
    // lost it (panel.h: the bar along an edge, a palette floating with it).
    virtual void panelChanged(HWND /*hwnd*/, const panel::Panel& /*panel*/) {}
    // The hooks' system-wide hot keys changed (input.h, setHotKeys): a display host makes them
    // reach the input entry from wherever they are typed.
    virtual void hotKeysChanged(const std::vector<input::HotKey>& /*keys*/) {}

    // ---- Painting and fonts (draw.h) -----------------------------------------------------
    // A presentation space is opened on `target` (WinGetPS, WinBeginPaint): the context its
    // drawing calls go to, until WinReleasePS or WinEndPaint. A host draws on the surface of
    // target.topLevel; nullptr draws nothing.
    virtual std::unique_ptr<DrawContext> openDrawContext(const PaintTarget& target) = 0;
    // The metrics of a font as the platform names it ("8.Helv"); false when unknown.
    virtual bool fontMetrics(const std::string& font, FontMetricsEntry& out) = 0;
    // The width in pixels of `text` drawn in `font` (no mnemonic marks: the layer removes them).
    virtual LONG textWidth(const std::string& font, std::string_view text) = 0;
    // The program invalidated part of a window (`rect` in its coordinates, null: all of it).
    // The layer keeps the update regions of its own windows and sends WM_PAINT itself; for
    // another program's window a display host asks that program to repaint.
    virtual void invalidated(HWND /*hwnd*/, const RECTL* /*rect*/, bool /*includeChildren*/) {}
    // WinLockWindowUpdate: drawing into `hwnd` and its children is held back; 0 releases it.
    virtual void updateLocked(HWND /*hwnd*/) {}

    // ---- Sound -----------------------------------------------------------------------------
    virtual void alarm(ULONG /*type*/) {}

    // ---- The clipboard ---------------------------------------------------------------------
    // An entry field cut or copied `text` (UTF-8) to the clipboard: a display host offers it to
    // the desktop's other programs.
    virtual void clipboardChanged(const std::string& /*text*/) {}
    // What a paste takes: the desktop's clipboard text (UTF-8), or nothing, and the layer pastes
    // its own (the headless host's clipboard is the layer's).
    virtual std::optional<std::string> clipboardText() { return std::nullopt; }

    // ---- Other programs' windows (foreign.h) ---------------------------------------------
    // One call per WinSetWindowPos or WinSetMultWindowPos (all of a batch's foreign windows,
    // in batch order, so that a display host flushes once), and one per close or activation.
    virtual void foreignRequests(const std::vector<ForeignRequest>& batch) = 0;
};

// The host in use. `main` chooses it before the program runs; there is no default, and the
// layer stops with a clear message when it is used before a host was chosen.
Host& host();
void setHost(Host* h);
bool hasHost();

}  // namespace pm
