// headless_host.h: the host with no display: a virtual clock, recorded drawing and sound, a font
// table, the other programs of an in-memory desktop, and a hook that is called whenever the
// program waits with nothing to do.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pm/draw.h"
#include "pm/host.h"

typedef struct _cairo_surface cairo_surface_t;

namespace pm::draw {
class FontLibrary;
}

namespace pm {

// A picture of the headless desktop: a cairo image surface (24-bit RGB) owned by the caller.
struct PictureDeleter {
    void operator()(cairo_surface_t* s) const;
};
using Picture = std::unique_ptr<cairo_surface_t, PictureDeleter>;

// Thrown by the headless host when the program ends its process (DosExit, a fatal
// start-up error). The port and tests catch it; it unwinds the program's loops.
struct ProcessExit {
    int status;
};

// Thrown when the program waits for input and nobody will ever give it any: a test that
// would otherwise hang fails instead.
struct IdleWithoutDriver {};

// Another program's top-level window with its switch-list entry, as the port's `app` makes it.
struct AppWindow {
    std::string title;
    LONG x = 0, y = 0, cx = 100, cy = 100;
    PID pid = 0;            // 0: a fresh id
    std::string className;  // empty: a frame
    bool visible = true;
    std::string state = "normal";  // "normal", "minimized", "maximized", "hidden"
    bool jumpable = true;
    bool listed = true;
    bool container = false;  // gives it a child of class "#37"
    bool bottom = false;     // at the bottom of the z-order
    bool ignoresClose = false;
};

// One drawing call as the recording context saw it, clipped to what it may draw.
struct DrawOp {
    enum class Kind { Fill, Line, Text, Element } kind = Kind::Fill;
    HWND hwnd = 0;
    RECTL rect{0, 0, 0, 0};  // window coordinates, after clipping (for a line: its end points)
    ULONG rgb = 0;
    std::string text;
    std::string font;        // Text: the font it was drawn in
    RECTL full{0, 0, 0, 0};  // before clipping (for a text: from its font's descender to its ascender)
    LookElement element = LookElement::RaisedBevel;  // Element
    LookState state;                                  // Element
    bool clipped = false;    // nothing of it was inside the clip
};

class HeadlessHost : public Host {
public:
    HeadlessHost();

    // The process: the program is process 100; other programs are the ones `openApp` made.
    PID processId() override { return 100; }
    [[noreturn]] void exitProcess(int status) override;
    bool killProcess(PID pid) override;

    int64_t nowMs() override { return now_; }
    void setNowMs(int64_t ms);
    void sleepMs(uint32_t ms) override;
    void idle(int64_t nextTimerDueMs) override;
    void dispatched() override;

    // Every context records what is drawn (drawLog, drawOps) and, for a window of the program
    // on the screen, draws it on its top-level window's picture.
    std::unique_ptr<DrawContext> openDrawContext(const PaintTarget& target) override;
    // Fonts set in `fonts` (the port's `font`) measure as set there, every character the
    // average width wide; every other font is the real one, from the pinned font files at the
    // screen's resolution (World::dpi).
    bool fontMetrics(const std::string& font, FontMetricsEntry& out) override;
    LONG textWidth(const std::string& font, std::string_view text) override;
    void windowChanged(HWND hwnd, WindowChange change) override;
    void invalidated(HWND hwnd, const RECTL* rect, bool includeChildren) override;
    void updateLocked(HWND hwnd) override;
    void alarm(ULONG type) override;

    // The other programs obey at once and exactly: a move lands where asked, minimized windows
    // shrink to icon size where they stand, a close ends the window unless it ignores closes.
    void foreignRequests(const std::vector<ForeignRequest>& batch) override;

    // ---- Driving it ------------------------------------------------------------------------
    // Called when the program waits; it should act (give input, move the clock) or the host
    // throws IdleWithoutDriver. The argument is the next timer due time or -1.
    std::function<void(int64_t nextTimerDueMs)> onIdle;
    // Called after every dispatched message (the port counts them to notice a busy queue).
    std::function<void()> onDispatched;
    // A driver that waits for outside input itself (the port on standard input) turns off the
    // guard that fails a program idling a million times in a row without any message.
    bool guardFruitlessIdles = true;

    // Called each time the virtual clock has moved (a sleep, setNowMs): what happens on its
    // own after a while (a started program's window appearing) happens then.
    void addClockListener(std::function<void(int64_t nowMs)> listener);

    // ---- The other programs ----------------------------------------------------------------
    HWND openApp(const AppWindow& app);
    // A program ends by itself: its windows and entries go. False when there was none.
    bool endProgram(PID pid);
    // The user (or that program) moves or sizes one of its windows, as `move` does.
    bool moveApp(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
    // That program brings one of its top-level windows to the front and activates it.
    bool activateApp(HWND hwnd);
    // The requests the program made of other programs' windows, one entry per batch.
    const std::vector<std::vector<ForeignRequest>>& requestLog() const { return requests_; }

    // ---- Pictures ------------------------------------------------------------------------
    // One window as it was last painted, with its children (any window of the program over it
    // is a window of its own and not in the picture); another program's window as a plain
    // frame with its title. Nothing (and why in *error) for a window not shown.
    Picture windowPicture(HWND hwnd, std::string* error = nullptr);
    // The whole screen: the desktop's colour (SYSCLR_BACKGROUND) and background bitmap, and
    // every visible top-level window over it, the bottom one first.
    Picture desktopPicture();
    // Writes a picture as a PNG file (a host path).
    static bool writePicture(cairo_surface_t* picture, const std::string& hostPath, std::string* error = nullptr);

    // ---- What it recorded ------------------------------------------------------------------
    std::map<std::string, FontMetricsEntry> fonts;  // by "8.Helv"
    uint64_t dispatchedCount() const { return dispatched_; }
    const std::vector<std::string>& drawLog() const { return draws_; }
    void clearDrawLog() {
        draws_.clear();
        ops_.clear();
    }
    const std::vector<DrawOp>& drawOps() const { return ops_; }
    // The logs keep the latest calls only (kLogLimit of each), so that a long session under the
    // port, which never reads them, does not grow without end; tests clear them long before.
    static constexpr size_t kLogLimit = 200000;
    void record(const std::string& line) {
        if (draws_.size() >= kLogLimit) draws_.erase(draws_.begin(), draws_.begin() + kLogLimit / 2);
        draws_.push_back(line);
    }
    DrawOp& recordOp(const DrawOp& op) {
        if (ops_.size() >= kLogLimit) ops_.erase(ops_.begin(), ops_.begin() + kLogLimit / 2);
        ops_.push_back(op);
        return ops_.back();
    }

    // Back to a fresh host for the next test in the same process: clock, logs, fonts, programs,
    // clock listeners, pictures.
    void reset();

private:
    struct App {
        HWND hwnd = 0;
        PID pid = 0;
        bool ignoresClose = false;
        LONG rx = 0, ry = 0, rcx = 0, rcy = 0;  // where it goes back to from minimized or maximized
    };
    App* appOf(HWND hwnd);
    void position(App& app, const SWP& swp);
    void forgetApp(HWND hwnd);
    void clockMoved();

    int64_t now_ = 0;
    uint64_t dispatched_ = 0;
    int fruitlessIdles_ = 0;
    std::vector<std::string> draws_;
    std::vector<DrawOp> ops_;
    std::map<uint64_t, App> apps_;  // by native id
    uint64_t nextNative_ = 0x1000;
    PID nextPid_ = 1000;
    std::vector<std::vector<ForeignRequest>> requests_;
    std::vector<std::function<void(int64_t)>> clockListeners_;
    std::map<HWND, Picture> surfaces_;  // each top-level window of the program as painted
};

// The fonts the headless host measures and draws with: Debian's DejaVu and Liberation files
// only (FontLibrary::pinned), so that sizes and pictures are the same on every machine. Made
// on first use and kept for the process.
pm::draw::FontLibrary& headlessFonts();

// The process-wide headless host (what `main` and the tests choose).
HeadlessHost& headlessHost();

// Chooses the headless host and its companions, the headless session, spooler and desktop
// hosts (headless_sessions.h, headless_spooler.h, headless_desktop.h), as the layer's hosts.
void chooseHeadlessHosts();
// Brings the headless host and its companions back to fresh ones (the clock at 0, no logs, no
// other programs, nobody driving) and chooses them. For tests that run many programs in one
// process, together with the layer's own reset (pm::testing::resetLayer).
void resetHeadlessHosts();

}  // namespace pm
