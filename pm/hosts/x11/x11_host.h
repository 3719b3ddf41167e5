// x11_host.h: the host on a real X display: real time, the program's top-level windows as X
// windows, input from the server through the layer's input entry (with the hooks' hot keys and
// the pointer over the desktop from anywhere, systeminput.h), drawing with cairo into a pixmap
// per window, the desktop's background on the root (background.h), and a loop that waits on
// the connection, the next timer and whatever else joins it (watchDescriptor), never polling.
// Only programs' mains and tests include this.
#pragma once

#include <cstdint>
#include <functional>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pm/draw.h"
#include "pm/host.h"

namespace pm::draw {
class FontLibrary;
}

namespace pm::x11 {

class Clipboard;
class Display;
class Keyboard;
class RootBackground;
class SystemInput;
class Others;
class TopLevels;
struct DesktopPointer;

struct Options {
    std::string display;                 // the display's name; empty: $DISPLAY
    std::vector<std::string> fontFiles;  // only these fonts (tests); empty: the machine's fonts
};

class X11Host : public Host {
public:
    // Connects and reads the screen (its size and resolution become the layer's World). Nothing,
    // and why in `error`, when the display cannot be used.
    static std::unique_ptr<X11Host> open(const Options& options, std::string& error);
    ~X11Host() override;
    X11Host(const X11Host&) = delete;
    X11Host& operator=(const X11Host&) = delete;

    // ---- The host contract -------------------------------------------------------------------
    PID processId() override;
    [[noreturn]] void exitProcess(int status) override;
    bool killProcess(PID pid) override;
    int64_t nowMs() override;
    void sleepMs(uint32_t ms) override;
    void idle(int64_t nextTimerDueMs) override;
    void dispatched() override;
    bool watchDescriptor(int fd, std::function<void()> ready) override;
    void unwatchDescriptor(int fd) override;
    void windowChanged(HWND hwnd, WindowChange change) override;
    void pointerHeld(HWND hwnd, bool keyboardToo) override;
    void panelChanged(HWND hwnd, const panel::Panel& panel) override;
    // Grabbed on the root, so that they come from any program's window (systeminput.h).
    void hotKeysChanged(const std::vector<input::HotKey>& keys) override;
    std::unique_ptr<DrawContext> openDrawContext(const PaintTarget& target) override;
    bool fontMetrics(const std::string& font, FontMetricsEntry& out) override;
    LONG textWidth(const std::string& font, std::string_view text) override;
    void alarm(ULONG type) override;
    void clipboardChanged(const std::string& text) override;
    std::optional<std::string> clipboardText() override;
    // Other programs' windows (others.h): carried out as one batch, flushed once.
    void foreignRequests(const std::vector<ForeignRequest>& batch) override;

    // ---- For a driver (the test port, tests) --------------------------------------------------
    // Called whenever the program waits with nothing to do, after the host has taken in all the
    // display sent up to then, before it blocks: true when it gave the program something to do
    // (the host then returns at once).
    std::function<bool()> onSettled;
    // Called after every dispatched message.
    std::function<void()> onDispatched;
    // exitProcess calls it first: a driver that runs the program may unwind it instead.
    std::function<void(int status)> onExit;
    // The programs this process started, by the process id their windows name (_NET_WM_PID on
    // this machine): true for one of them, with the state its start asked of its first window
    // (SWP_HIDE, SWP_MINIMIZE, SWP_MAXIMIZE, SWP_ACTIVATE). main answers it from the session
    // host; the adoption of other programs' windows asks it when a window of a new process
    // appears. Null: no program was started here.
    std::function<bool(PID pid, ULONG& initialState)> startedProgram;

    const std::string& displayName() const;
    // The connection to the display failed: the program was asked to end.
    bool connectionLost() const { return lost_; }
    // The server has taken every request and the layer every event sent before now.
    void sync();
    // Everything the layer asked for is on the screen: windows shown, drawing copied, grabs held.
    bool presented() const;
    // The X window of one of the program's top-level windows (0: none).
    uint32_t nativeWindowOf(HWND hwnd) const;
    // A PNG at `file` of the screen as the server shows it (HWND_DESKTOP: every program's
    // windows and the window manager's frames), or of one of the program's windows with its
    // children as the program drew it; its size in `cx` and `cy`. False, and why in `error`.
    bool writePicture(HWND hwnd, const std::string& file, LONG& cx, LONG& cy, std::string& error);
    Display& display() { return *display_; }
    draw::FontLibrary& fonts() { return *fonts_; }

private:
    X11Host();
    bool takeEvents();
    void* nextEvent();
    void handle(const void* event);
    void pushOut();
    void applyGrab();
    void applyFocus();
    void screenChanged(int32_t width, int32_t height);
    bool noticeLost();
    void waitLost();
    ULONG hostTime(uint32_t serverTime);
    void flushPointer();
    void wait(int64_t nextTimerDueMs);
    void feedDesktopPointer(const DesktopPointer& d);

    std::unique_ptr<Display> display_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<TopLevels> windows_;
    std::unique_ptr<Others> others_;  // after windows_: it looks at them
    std::unique_ptr<draw::FontLibrary> fonts_;
    std::unique_ptr<SystemInput> systemInput_;
    std::unique_ptr<RootBackground> background_;
    std::unique_ptr<Clipboard> clipboard_;
    // Events that arrived while a paste waited for the clipboard's owner, taken first.
    std::deque<void*> kept_;

    struct Watch {
        int fd;
        std::function<void()> ready;
    };
    std::vector<Watch> watches_;

    // The pointer and keyboard grab a menu (or the capture) wants, and what is held.
    enum class Grab { None, Pointer, PointerAndKeyboard };
    Grab grabWanted_ = Grab::None;
    Grab grabHeld_ = Grab::None;
    int grabTries_ = 0;
    int64_t grabRetryAt_ = -1;

    HWND lastActive_ = 0;      // the layer's active window as last seen
    std::vector<HWND> focusAsked_;  // focus requests not yet answered, oldest first
    HWND focusOnX_ = 0;        // our window that has X's focus (0: another program's)
    bool focusChanged_ = false;
    HWND focusNow_ = 0;        // what this batch of events made of it

    bool motionPending_ = false;  // the last motion of a run, fed once the run ends
    POINTL motionAt_{0, 0};
    USHORT motionModifiers_ = 0;
    ULONG motionTime_ = 0;

    bool timeKnown_ = false;
    uint32_t timeOffset_ = 0;  // host time minus server time

    bool lost_ = false;
    int lostWaits_ = 0;
    bool gaveInput_ = false;
};

}  // namespace pm::x11
