// headless_host.cpp: the host with no display: virtual clock, a recording drawing context, a font
// table, an idle hook that drives tests, and the other programs, which obey every request at once.
#include "hosts/headless/headless_host.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "hosts/headless/headless_desktop.h"
#include "hosts/headless/headless_sessions.h"
#include "hosts/headless/headless_spooler.h"
#include "pm/desktophost.h"
#include "pm/drives.h"
#include "pm/foreign.h"
#include "pm/input.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "pmdraw/context.h"
#include "pmdraw/encoding.h"
#include "pmdraw/look.h"
#include "pmdraw/picture.h"
#include "pmdraw/text.h"

namespace pm {

namespace {

// Idle calls in a row after which the queue was still empty and no timer due: a driver that
// never gives the program anything would otherwise spin the waiting loop forever.
constexpr int fruitlessIdleLimit = 1000000;

// The order is left, bottom, right, top. Four ints of at most 11 characters and three commas come
// to 47, so the buffer cannot cut them short.
std::string rectText(const RECTL* r) {
    if (!r) return "null";
    char b[64];
    std::snprintf(b, sizeof b, "%d,%d,%d,%d", (int)r->xLeft, (int)r->yBottom, (int)r->xRight, (int)r->yTop);
    return b;
}

// The part both rectangles share. {0,0,10,10} against {5,5,20,20} gives {5,5,10,10}. Rectangles
// that only touch share nothing, and every such result becomes all zeros, so an empty one has a
// single form in the log.
RECTL clipTo(const RECTL& r, const RECTL& clip) {
    RECTL c{std::max(r.xLeft, clip.xLeft), std::max(r.yBottom, clip.yBottom), std::min(r.xRight, clip.xRight),
            std::min(r.yTop, clip.yTop)};
    if (c.xRight <= c.xLeft || c.yTop <= c.yBottom) return RECTL{0, 0, 0, 0};
    return c;
}

bool emptyRect(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

// The recording drawing context: every call is a line of the draw log, as tests read it, and
// every drawing an operation clipped to what the window may show; then the drawing goes on to
// the picture of the window's top-level window, when it has one.
class RecordingContext : public DrawContext {
public:
    RecordingContext(HeadlessHost& host, const PaintTarget& target, std::unique_ptr<DrawContext> picture)
        : host_(host), target_(target), clip_(target.clip), picture_(std::move(picture)) {}
    // A trace goes to the log alone: it adds no drawing operation and does not reach the picture.
    void trace(const char* call, const std::string& args) override { host_.record(std::string(call) + "(" + args + ")"); }
    void fillRect(const RECTL& r, ULONG rgb) override {
        add(DrawOp::Kind::Fill, r, rgb);
        if (picture_) picture_->fillRect(r, rgb);
    }
    void line(POINTL a, POINTL b, ULONG rgb) override {
        // Right and top edges are exclusive, hence the 1 added. A level line from (2,5) to (8,5)
        // gets the box {2,5,9,6}; without it the box would have no height and the line would count
        // as clipped away.
        RECTL box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
        add(DrawOp::Kind::Line, box, rgb);
        if (picture_) picture_->line(a, b, rgb);
    }
    void text(POINTL at, const std::string& font, std::string_view text, ULONG rgb) override {
        FontMetricsEntry m;
        // An unknown font is measured as the default font, and failing that with an empty entry,
        // so the operation is recorded in any case.
        if (!host_.fontMetrics(font, m) && !host_.fontMetrics(world().defaultFont, m)) m = FontMetricsEntry{};
        // The y of `at` is the baseline: the box reaches down by the descender and up by the
        // ascender.
        RECTL box{at.x, at.y - m.maxDescender, at.x + host_.textWidth(font, text), at.y + m.maxAscender};
        DrawOp& op = add(DrawOp::Kind::Text, box, rgb);
        op.text = std::string(text);
        op.font = font;
        if (picture_) picture_->text(at, font, text, rgb);
    }
    void element(LookElement kind, const RECTL& rect, const LookState& state, const LookColors& colors) override {
        // Of the colours only the face goes into the record; the picture gets them all.
        DrawOp& op = add(DrawOp::Kind::Element, rect, colors.face);
        op.element = kind;
        op.state = state;
        if (picture_) picture_->element(kind, rect, state, colors);
    }
    void setClip(const RECTL* rect) override {
        // The new clip is cut to the target's own clip, not to the previous one, so a later call
        // can widen it again but not past what the window may show. Null goes back to the target's
        // clip.
        clip_ = rect ? clipTo(*rect, target_.clip) : target_.clip;
        if (picture_) picture_->setClip(rect);
    }

private:
    // Keeps both the rectangle asked for and the part that shows. A drawing wholly outside the
    // clip is still recorded, with `clipped` set. The caller fills in what belongs to its kind
    // through the returned reference.
    DrawOp& add(DrawOp::Kind kind, const RECTL& r, ULONG rgb) {
        DrawOp op;
        op.kind = kind;
        op.hwnd = target_.hwnd;
        op.full = r;
        op.rect = clipTo(r, clip_);
        op.clipped = emptyRect(op.rect);
        op.rgb = rgb;
        return host_.recordOp(op);
    }
    HeadlessHost& host_;
    PaintTarget target_;
    RECTL clip_;
    std::unique_ptr<DrawContext> picture_;
};

// The mask keeps the three colour bytes and drops whatever the query has in the top one.
draw::Rgb sysColor(LONG index) { return static_cast<draw::Rgb>(WinQuerySysColor(HWND_DESKTOP, index, 0)) & 0xFFFFFF; }

// Built anew for each drawing, so a change of system colours or resolution shows in the next
// picture without any notice to this host.
draw::Look lookNow() {
    draw::Look look;
    look.scale = draw::Scale::fromDpi(world().dpi);
    look.colors.light = sysColor(SYSCLR_BUTTONLIGHT);
    look.colors.face = sysColor(SYSCLR_BUTTONMIDDLE);
    look.colors.dark = sysColor(SYSCLR_BUTTONDARK);
    look.colors.frame = sysColor(SYSCLR_WINDOWFRAME);
    look.colors.defaultBorder = sysColor(SYSCLR_BUTTONDEFAULT);
    look.colors.field = sysColor(SYSCLR_WINDOW);
    look.colors.mark = sysColor(SYSCLR_WINDOWTEXT);
    look.colors.disabledMark = sysColor(SYSCLR_MENUDISABLEDTEXT);
    return look;
}

// Another program's window as the headless desktop shows it: a frame with a sizing border, a
// title bar in the active or inactive colours and an empty client; minimized, an icon-sized
// box with its title below.
void drawOtherProgramsWindow(cairo_t* cr, const draw::Rect& r, HWND hwnd) {
    char title[256] = {};
    WinQueryWindowText(hwnd, sizeof title, title);
    const bool active = WinQueryActiveWindow(HWND_DESKTOP) == hwnd;
    const draw::Look look = lookNow();
    const draw::Font& font = headlessFonts().font(world().defaultFont, world().dpi);
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    if (swp.fl & SWP_MINIMIZE) {
        draw::fillRect(cr, r, look.colors.face);
        draw::drawBevel(cr, r, look, draw::Bevel::Raised, 2);
        return;
    }
    // Held to half the window's width and height, so that the inset below cannot turn negative: a
    // window 10 wide with a border of 8 gets 5, which leaves nothing inside.
    const int border = std::min<int>({WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER), r.cx / 2, r.cy / 2});
    // The width is divided by the look's scale factor, with 1 as the least: a border of 8 at
    // factor 2 is passed as 4.
    draw::drawSizingBorder(cr, r, look, std::max(1, static_cast<int>(border / look.scale.factor)),
                           sysColor(active ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER));
    draw::Rect inside = r.inset(border);
    if (inside.empty()) return;
    // In a low window the title bar takes all the height there is, and the client below it gets a
    // height of 0.
    const int titleHeight = std::min<int>(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), inside.cy);
    draw::TitleColors colors{sysColor(active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE),
                             sysColor(active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT),
                             sysColor(SYSCLR_TITLEBOTTOM)};
    draw::drawTitleBar(cr, draw::Rect{inside.x, inside.y, inside.cx, titleHeight}, look.scale, font, title, colors);
    draw::fillRect(cr, draw::Rect{inside.x, inside.y + titleHeight, inside.cx, inside.cy - titleHeight},
                   sysColor(SYSCLR_WINDOW));
}

// Climbs the parents to the window directly under the desktop. The desktop itself, a null handle
// or a chain that does not reach the desktop gives NULLHANDLE; the limit of 256 steps ends the
// climb even if the parents form a ring.
HWND topLevelOf(HWND hwnd) {
    for (int guard = 0; guard < 256 && hwnd && hwnd != HWND_DESKTOP; ++guard) {
        HWND parent = WinQueryWindow(hwnd, QW_PARENT);
        if (parent == HWND_DESKTOP) return hwnd;
        hwnd = parent;
    }
    return NULLHANDLE;
}

// The desktop's background bitmap over its colour, as WinSetDesktopBkgnd left it.
void drawBackgroundBitmap(cairo_t* cr, int cx, int cy) {
    const DesktopBackground& b = world().desktopBackground;
    // Each return here leaves the plain background colour that desktopPicture has already painted.
    if (!b.bitmapHeld || b.file.empty()) return;
    std::optional<std::string> path = dos::hostPathFor(b.file, false);
    if (!path) return;
    draw::SurfacePtr bitmap = draw::readPictureFile(*path);
    if (!bitmap) return;
    // When several flags are set, scaling wins over tiling and tiling over centring; with none of
    // them the bitmap goes at its own x and y.
    const draw::Placement how = (b.fl & SDT_SCALE)    ? draw::Placement::Scaled
                                : (b.fl & SDT_TILE)   ? draw::Placement::Tiled
                                : (b.fl & SDT_CENTER) ? draw::Placement::Centred
                                                      : draw::Placement::At;
    draw::paintPlaced(cr, bitmap.get(), cx, cy, how, b.x, b.y, b.tileCount);
}

}  // namespace

// Drops the one reference a Picture owns. Surfaces move into a Picture by release(), which hands
// that reference over without adding another.
void PictureDeleter::operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }

// Loaded at the first call and kept for the life of the process; resetting the hosts does not load
// them again.
draw::FontLibrary& headlessFonts() {
    static std::unique_ptr<draw::FontLibrary> fonts = [] {
        std::string error;
        std::unique_ptr<draw::FontLibrary> f = draw::FontLibrary::pinned(draw::FontLibrary::debianFontFiles(), &error);
        if (!f) {
            // Measures then depend on the machine; scripts/deps.sh installs the pinned files.
            std::fprintf(stderr, "pelorus: %s; using the machine's fonts\n", error.c_str());
            f = draw::FontLibrary::system();
        }
        return f;
    }();
    return *fonts;
}

HeadlessHost::HeadlessHost() = default;

// One turn of a program waiting for messages: the driver in onIdle may post input or move the
// clock, and the queue is then looked at to see whether that gave the program anything.
void HeadlessHost::idle(int64_t nextTimerDueMs) {
    // Nobody drives the program: rather than wait forever, the test or port fails loudly.
    if (!onIdle) throw IdleWithoutDriver{};
    onIdle(nextTimerDueMs);
    // With the guard off, the driver itself has to end a wait that brings nothing.
    if (!guardFruitlessIdles) return;
    QMSG q;
    // PM_NOREMOVE leaves the message for the program's own loop. Finding one starts the count
    // over, so only an unbroken run of empty turns reaches the limit.
    if (WinPeekMsg(1, &q, NULLHANDLE, 0, 0, PM_NOREMOVE)) {
        fruitlessIdles_ = 0;
    } else if (++fruitlessIdles_ >= fruitlessIdleLimit) {
        // Cleared before the throw, so that whoever catches it and goes on gets the full count
        // again.
        fruitlessIdles_ = 0;
        throw IdleWithoutDriver{};
    }
}

// Sets the clock outright, backwards too, and the listeners are told even when the time is the
// same.
void HeadlessHost::setNowMs(int64_t ms) {
    now_ = ms;
    clockMoved();
}

// Nothing really waits: the virtual clock jumps ahead by the whole time and the call returns once
// the listeners have run.
void HeadlessHost::sleepMs(uint32_t ms) {
    now_ += ms;
    clockMoved();
}

void HeadlessHost::addClockListener(std::function<void(int64_t)> listener) {
    clockListeners_.push_back(std::move(listener));
}

void HeadlessHost::clockMoved() {
    // A copy: a listener may add another.
    auto listeners = clockListeners_;
    // A listener added during the round first hears of the next move. now_ is read for each call,
    // so if one listener moves the clock itself, those after it get the newer time.
    for (auto& l : listeners) l(now_);
}

void HeadlessHost::dispatched() {
    // Counted before the hook runs, so the hook sees a count that includes the message just
    // dispatched.
    ++dispatched_;
    if (onDispatched) onDispatched();
}

// Thrown, not exited: the stack unwinds to whoever runs the program, and the process that holds
// the host goes on.
void HeadlessHost::exitProcess(int status) { throw ProcessExit{status}; }

std::unique_ptr<DrawContext> HeadlessHost::openDrawContext(const PaintTarget& target) {
    std::unique_ptr<DrawContext> picture;
    // The program's windows on the screen draw on their top-level window's picture; the desktop
    // itself is drawn from its colour and background when a picture of it is taken.
    if (target.topLevel && target.topLevel != HWND_DESKTOP && target.topCx > 0 && target.topCy > 0) {
        // One picture is kept for each top-level window, and its children draw on the same one.
        // The lookup makes an empty entry for a new window, which is why readers of surfaces_ also
        // test the pointer.
        Picture& surface = surfaces_[target.topLevel];
        // A change of size starts a fresh picture in the window colour; the old contents are not
        // carried over, so the window has to paint itself again.
        if (!surface || cairo_image_surface_get_width(surface.get()) != target.topCx ||
            cairo_image_surface_get_height(surface.get()) != target.topCy) {
            draw::SurfacePtr fresh = draw::newImage(target.topCx, target.topCy, sysColor(SYSCLR_WINDOW));
            surface.reset(fresh.release());
        }
        // If no image could be made, the drawing is still recorded, just without a picture.
        if (surface) picture = draw::makeCairoDrawContext(surface.get(), target, headlessFonts());
    }
    return std::make_unique<RecordingContext>(*this, target, std::move(picture));
}

bool HeadlessHost::fontMetrics(const std::string& font, FontMetricsEntry& out) {
    auto it = fonts.find(font);
    // An entry in `fonts` comes before the real font of that name, here and in textWidth, so a
    // test's metrics and widths agree.
    if (it != fonts.end()) {
        out = it->second;
        return true;
    }
    return draw::fontMetricsOf(headlessFonts(), font, world().dpi, out);
}

LONG HeadlessHost::textWidth(const std::string& font, std::string_view text) {
    auto it = fonts.find(font);
    if (it != fonts.end()) {
        // A font set for a test: every character (not byte) is its average width wide.
        LONG characters = 0;
        for (std::size_t i = 0; i < text.size();) {
            // The decoder moves i past one whole character, so a letter of two bytes counts once.
            draw::decodeUtf8(text, i);
            ++characters;
        }
        // An average width of 0 counts as 1, so text still takes up room: "abc" is 3 wide then,
        // and 24 with a width of 8.
        return characters * std::max<LONG>(1, it->second.aveCharWidth);
    }
    return draw::widthOf(headlessFonts(), font, world().dpi, text);
}

void HeadlessHost::windowChanged(HWND hwnd, WindowChange change) {
    // Pictures are keyed by top-level window, so for a child this finds nothing. Without it, a
    // later window given the same handle would start with the old one's picture.
    if (change == WindowChange::Destroyed) surfaces_.erase(hwnd);
}

// Copies a window out of its top-level window's picture, or draws it afresh when it belongs to
// another program. On failure the result is empty and `error`, if given, says why.
Picture HeadlessHost::windowPicture(HWND hwnd, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return Picture();
    };
    if (hwnd == HWND_DESKTOP) return desktopPicture();
    if (!WinIsWindow(NULLHANDLE, hwnd)) return fail("no window " + std::to_string(hwnd));
    if (!WinIsWindowVisible(hwnd)) return fail("window " + std::to_string(hwnd) + " is not shown");
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    if (swp.cx <= 0 || swp.cy <= 0) return fail("window " + std::to_string(hwnd) + " has no size");
    draw::SurfacePtr out = draw::newImage(swp.cx, swp.cy, sysColor(SYSCLR_WINDOW));
    if (!out) return fail("window " + std::to_string(hwnd) + " is too large for a picture");
    draw::CairoPtr cr(cairo_create(out.get()));
    HWND top = topLevelOf(hwnd);
    // Other programs never draw through this host, so their top-level window is painted now,
    // shifted so that the part asked for falls on the picture.
    if (foreign::isForeign(top)) {
        SWP topPos{};
        WinQueryWindowPos(top, &topPos);
        POINTL at{0, 0};
        WinMapWindowPoints(hwnd, top, &at, 1);
        // Window coordinates count up from the bottom, cairo's down from the top. A child at y 10
        // and 20 high in a window 100 high begins 100 - 10 - 20 = 70 rows down, so the drawing is
        // moved up by 70.
        cairo_translate(cr.get(), -at.x, -(topPos.cy - at.y - swp.cy));
        drawOtherProgramsWindow(cr.get(), draw::Rect{0, 0, topPos.cx, topPos.cy}, top);
    } else if (auto it = surfaces_.find(top); it != surfaces_.end() && it->second) {
        // The same shift, measured with the height of the kept picture. A window that has not
        // drawn yet has none and comes out in the plain window colour.
        POINTL at{0, 0};
        WinMapWindowPoints(hwnd, top, &at, 1);
        const int topCy = cairo_image_surface_get_height(it->second.get());
        cairo_surface_flush(it->second.get());
        cairo_set_source_surface(cr.get(), it->second.get(), -at.x, -(topCy - at.y - swp.cy));
        cairo_paint(cr.get());
    }
    // The context is let go first, so that nothing is still drawing on the surface when it is
    // flushed and handed over.
    cr.reset();
    cairo_surface_flush(out.get());
    return Picture(out.release());
}

Picture HeadlessHost::desktopPicture() {
    const int cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    draw::SurfacePtr out = draw::newImage(cx, cy, sysColor(SYSCLR_BACKGROUND));
    if (!out) return Picture();
    draw::CairoPtr cr(cairo_create(out.get()));
    drawBackgroundBitmap(cr.get(), cx, cy);
    // Bottom first, so each window covers what lies below it.
    std::vector<HWND> tops;
    // The handles are gathered first because the enumeration runs from the top window down, while
    // painting needs the reverse.
    HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
    for (HWND h = WinGetNextWindow(e); h; h = WinGetNextWindow(e)) tops.push_back(h);
    WinEndEnumWindows(e);
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        HWND h = *it;
        if (!WinIsWindowVisible(h)) continue;
        SWP swp{};
        WinQueryWindowPos(h, &swp);
        if (swp.cx <= 0 || swp.cy <= 0) continue;
        // Turned from bottom-up to top-down: on a screen 768 high, a window at y 100 and 200 high
        // starts at row 468.
        const draw::Rect r{swp.x, cy - swp.y - swp.cy, swp.cx, swp.cy};
        if (foreign::isForeign(h)) {
            drawOtherProgramsWindow(cr.get(), r, h);
            continue;
        }
        auto s = surfaces_.find(h);
        // A window of the program that has not drawn yet is left out, and what lies below it
        // shows.
        if (s == surfaces_.end() || !s->second) continue;
        cairo_surface_flush(s->second.get());
        cairo_set_source_surface(cr.get(), s->second.get(), r.x, r.y);
        // The fill stops at the window's present size, even if its kept picture is still of an
        // earlier, larger one.
        cairo_rectangle(cr.get(), r.x, r.y, r.cx, r.cy);
        cairo_fill(cr.get());
    }
    cr.reset();
    cairo_surface_flush(out.get());
    return Picture(out.release());
}

bool HeadlessHost::writePicture(cairo_surface_t* picture, const std::string& hostPath, std::string* error) {
    return draw::writePng(picture, hostPath, error);
}

// Invalidations of any kind are logged as the rectangle call.
void HeadlessHost::invalidated(HWND hwnd, const RECTL* rect, bool includeChildren) {
    char head[32];
    std::snprintf(head, sizeof head, "hwnd=%ld ", (long)hwnd);
    // A whole window invalidated without its children reads "WinInvalidateRect(hwnd=5 rect=null
    // children=0)".
    record(std::string("WinInvalidateRect(") + head + "rect=" + rectText(rect) +
           (includeChildren ? " children=1" : " children=0") + ")");
}

void HeadlessHost::updateLocked(HWND hwnd) {
    char line[64];
    std::snprintf(line, sizeof line, "WinLockWindowUpdate(hwnd=%ld)", (long)hwnd);
    record(line);
}

// No sound is made and nothing is logged.
void HeadlessHost::alarm(ULONG) {}

// ---- The other programs ----------------------------------------------------------------------

HeadlessHost::App* HeadlessHost::appOf(HWND hwnd) {
    // The handle is compared as well as the native id. A container child has a native id of its
    // own that is not in apps_, so it yields null and its position and close requests do nothing.
    auto it = apps_.find(foreign::nativeOf(hwnd));
    return it == apps_.end() || it->second.hwnd != hwnd ? nullptr : &it->second;
}

HWND HeadlessHost::openApp(const AppWindow& app) {
    PID pid = app.pid ? app.pid : nextPid_++;
    // A pid given by the caller pushes the counter past it, so a later automatic one cannot repeat
    // it: after 1500 the next is 1501. Windows opened with the same pid belong to one program and
    // end together.
    if (pid >= nextPid_) nextPid_ = pid + 1;
    foreign::Window w;
    w.native = nextNative_++;
    w.pid = pid;
    w.className = app.className.empty() ? std::string(WC_FRAME) : app.className;
    w.title = app.title;
    w.x = app.x, w.y = app.y, w.cx = app.cx, w.cy = app.cy;
    // Either sign of hiding is enough: `visible` false or the state "hidden".
    w.visible = app.visible && app.state != "hidden";
    w.listed = app.listed;
    w.jumpable = app.jumpable;
    // A minimized window keeps its place at icon size; a maximized one fills the screen.
    if (app.state == "minimized") {
        w.state = foreign::State::Minimized;
        w.cx = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
        w.cy = WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
    } else if (app.state == "maximized") {
        w.state = foreign::State::Maximized;
        w.x = w.y = 0;
        w.cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        w.cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    }
    HWND h = foreign::adopt(w, HWND_DESKTOP, app.bottom ? HWND_BOTTOM : HWND_TOP);
    if (!h) return NULLHANDLE;
    App a;
    a.hwnd = h;
    a.pid = pid;
    a.ignoresClose = app.ignoresClose;
    // The restore place is the one asked for, not the icon-sized or full-screen one set above, so
    // a window opened minimized or maximized comes back to it.
    a.rx = app.x, a.ry = app.y, a.rcx = app.cx, a.rcy = app.cy;
    apps_[w.native] = a;
    if (app.container) {
        foreign::Window c;
        c.native = nextNative_++;
        c.pid = pid;
        c.className = WC_CONTAINER;
        c.cx = app.cx, c.cy = app.cy;
        // The container covers the full size asked for, even when its frame opens minimized.
        foreign::adopt(c, h, HWND_TOP);
    }
    return h;
}

void HeadlessHost::forgetApp(HWND hwnd) {
    // Read while the handle still stands for the window, since the entry in apps_ is found by it
    // after the window is forgotten.
    uint64_t native = foreign::nativeOf(hwnd);
    foreign::forget(hwnd);
    apps_.erase(native);
}

bool HeadlessHost::endProgram(PID pid) {
    // Removes all the windows of the process, moving on by the iterator that erase returns because
    // the erased one is no longer valid. The result is the foreign layer's answer, not whether an
    // entry was found here.
    for (auto it = apps_.begin(); it != apps_.end();) it = it->second.pid == pid ? apps_.erase(it) : std::next(it);
    return foreign::processEnded(pid);
}

bool HeadlessHost::killProcess(PID pid) { return endProgram(pid); }

bool HeadlessHost::moveApp(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    App* app = appOf(hwnd);
    if (!app) return false;
    // SWP lists its members as flags, cy, cx, y, x, the reverse of this method's parameters.
    SWP swp{fl, cy, cx, y, x, NULLHANDLE, hwnd, 0, 0};
    position(*app, swp);
    return true;
}

bool HeadlessHost::activateApp(HWND hwnd) {
    if (!appOf(hwnd)) return false;
    // A window that is already active keeps its place in the stack; the activation is reported
    // either way.
    if (WinQueryActiveWindow(HWND_DESKTOP) != hwnd) foreign::restack(hwnd, HWND_TOP);
    input::windowActivated(hwnd);
    return true;
}

// What a simple program's window does with a position request, in the platform's rules.
void HeadlessHost::position(App& app, const SWP& swp) {
    SWP now{};
    WinQueryWindowPos(app.hwnd, &now);
    const ULONG fl = swp.fl;
    bool minimized = (now.fl & SWP_MINIMIZE) != 0, maximized = (now.fl & SWP_MAXIMIZE) != 0;
    foreign::Window w;
    w.x = now.x, w.y = now.y, w.cx = now.cx, w.cy = now.cy;
    bool minMaxNow = false, stateChanged = false;
    // At most one of minimize, maximize and restore takes effect, in that order. Asking for a
    // state the window already has changes nothing by itself and lets the next flag be tried.
    if ((fl & SWP_MINIMIZE) && !minimized) {
        // The restore place is saved only when leaving the normal state. A window that is
        // maximized, then minimized, then restored so returns to its normal place and not to the
        // full screen.
        if (!maximized) app.rx = w.x, app.ry = w.y, app.rcx = w.cx, app.rcy = w.cy;
        minimized = true, maximized = false;
        w.cx = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
        w.cy = WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
        minMaxNow = stateChanged = true;
    } else if ((fl & SWP_MAXIMIZE) && !maximized) {
        if (!minimized) app.rx = w.x, app.ry = w.y, app.rcx = w.cx, app.rcy = w.cy;
        maximized = true, minimized = false;
        w.x = w.y = 0;
        w.cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        w.cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        minMaxNow = stateChanged = true;
    } else if ((fl & SWP_RESTORE) && (minimized || maximized)) {
        minimized = maximized = false;
        // stateChanged is set but minMaxNow is not, so a move or size in the same request is
        // applied on top of the restored place.
        w.x = app.rx, w.y = app.ry, w.cx = app.rcx, w.cy = app.rcy;
        stateChanged = true;
    }
    // A request that has just minimized or maximized the window has its own position and size
    // ignored, since the state decides them.
    if (!minMaxNow) {
        if (fl & SWP_MOVE) {
            // A maximized window taken elsewhere (another work area) takes its restore place along.
            if (maximized && !stateChanged) {
                // Shifted by the same distance as the window: moving it from 0 to 1024 turns a
                // restore x of 100 into 1124.
                app.rx += swp.x - w.x;
                app.ry += swp.y - w.y;
            }
            w.x = swp.x;
            w.y = swp.y;
        }
        if (fl & SWP_SIZE) {
            w.cx = std::max<LONG>(0, swp.cx);
            w.cy = std::max<LONG>(0, swp.cy);
        }
    }
    w.state = minimized ? foreign::State::Minimized : maximized ? foreign::State::Maximized : foreign::State::Normal;
    if (fl & SWP_ZORDER) foreign::restack(app.hwnd, swp.hwndInsertBehind);
    // The mask limits the update to place and state, so the members of w not filled in here, such
    // as the title and visibility, are not taken over.
    foreign::update(app.hwnd, w, foreign::Geometry | foreign::WindowState);
}

void HeadlessHost::foreignRequests(const std::vector<ForeignRequest>& batch) {
    // The batch is recorded before it is obeyed, so requests that are ignored or name a window
    // already gone are kept too.
    requests_.push_back(batch);
    // As one batch: every window takes its place first, then the windows shown or hidden and
    // activated hear of it, in order, as the platform's own batch does.
    for (const ForeignRequest& r : batch)
        if (r.kind == ForeignRequest::Kind::Position)
            if (App* app = appOf(r.hwnd)) position(*app, r.swp);
    for (const ForeignRequest& r : batch) {
        // Looked up again for each request, because a close earlier in the batch may have removed
        // the window.
        App* app = appOf(r.hwnd);
        switch (r.kind) {
        case ForeignRequest::Kind::Position: {
            if (!app) break;
            const ULONG fl = r.swp.fl;
            if (fl & (SWP_SHOW | SWP_HIDE)) {
                foreign::Window w;
                // Hiding wins when a request asks for both.
                w.visible = !(fl & SWP_HIDE);
                foreign::update(r.hwnd, w, foreign::Visibility);
            }
            // Asked again by handle after the visibility update; the app pointer from before it is
            // not used from here on.
            if (!foreign::isForeign(r.hwnd)) break;
            if (fl & SWP_ACTIVATE) {
                if (WinQueryActiveWindow(HWND_DESKTOP) != r.hwnd) foreign::restack(r.hwnd, HWND_TOP);
                input::windowActivated(r.hwnd);
            }
            // Window 0 means that none is active now. A window that was not active is left alone,
            // so the real active one keeps its state.
            if ((fl & SWP_DEACTIVATE) && WinQueryActiveWindow(HWND_DESKTOP) == r.hwnd) input::windowActivated(0);
            break;
        }
        case ForeignRequest::Kind::Activate: {
            HWND top = r.hwnd;
            while (WinQueryWindow(top, QW_PARENT) != HWND_DESKTOP && WinQueryWindow(top, QW_PARENT)) top = WinQueryWindow(top, QW_PARENT);
            if (!foreign::isForeign(top)) break;
            if (WinQueryActiveWindow(HWND_DESKTOP) != top) foreign::restack(top, HWND_TOP);
            // The whole top-level window is raised, but the activation names the window of the
            // request, which may be a child of it.
            input::windowActivated(r.hwnd);
            break;
        }
        case ForeignRequest::Kind::Close:
            // Only a program's top-level window closes; a program may ignore the request.
            if (app && !app->ignoresClose) forgetApp(r.hwnd);
            break;
        }
    }
}

void HeadlessHost::reset() {
    now_ = 0;
    dispatched_ = 0;
    fruitlessIdles_ = 0;
    draws_.clear();
    ops_.clear();
    fonts.clear();
    apps_.clear();
    requests_.clear();
    clockListeners_.clear();
    surfaces_.clear();
    // The ids start over, so each test sees the same native ids and pids whatever ran before it.
    nextNative_ = 0x1000;
    nextPid_ = 1000;
    onIdle = nullptr;
    onDispatched = nullptr;
    guardFruitlessIdles = true;
}

HeadlessHost& headlessHost() {
    // Never deleted, so the host stays usable while other static objects are destroyed at exit.
    static HeadlessHost* h = new HeadlessHost();
    return *h;
}

void resetHeadlessHosts() {
    headlessHost().reset();
    headlessSessionHost().reset();
    headlessSpooler().reset();
    headlessDesktop().reset();
    // Chosen again after the resets, so that a host put in place meanwhile, such as the CUPS
    // spooler, gives way to the headless one.
    chooseHeadlessHosts();
}

// Only installs the four hosts; what they have recorded so far stays.
void chooseHeadlessHosts() {
    setHost(&headlessHost());
    setSessionHost(&headlessSessionHost());
    setSpoolerHost(&headlessSpooler());
    setDesktopHost(&headlessDesktop());
}

}  // namespace pm
