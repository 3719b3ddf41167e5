// paint.cpp: update regions and WM_PAINT, presentation spaces on the host's drawing contexts,
// colours, the drawing calls, regions, and the layer's font measuring through the host.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "core/state.h"
#include "internal/paintkit.h"
#include "internal/reset.h"
#include "pm/draw.h"
#include "pm/pmdlg.h"
#include "pm/pmgpi.h"
#include "pm/world.h"
#include "pmdraw/encoding.h"

namespace pm::core {

namespace {

// For a host that gives no context: the calls go nowhere.
class NullContext : public DrawContext {
public:
    void fillRect(const RECTL&, ULONG) override {}
    void line(POINTL, POINTL, ULONG) override {}
    void text(POINTL, const std::string&, std::string_view, ULONG) override {}
};

struct PresSpace {
    HWND hwnd = 0;
    HPAL palette = 0;
    PaintTarget target;
    std::unique_ptr<DrawContext> ctx;
    bool fromBeginPaint = false;  // made by WinBeginPaint, released by WinEndPaint
    // A space the program had before WinBeginPaint took it: restored by WinEndPaint.
    std::unique_ptr<DrawContext> savedCtx;
    PaintTarget savedTarget;
    bool inPaint = false;
    // Colours: the logical colour table (index -> RGB) or RGB mode, and the current colour.
    bool rgbMode = false;
    std::map<LONG, LONG> table;
    LONG color = CLR_DEFAULT;
    POINTL pos{0, 0};
};

std::map<HPS, PresSpace>& spaces() {
    static std::map<HPS, PresSpace> m;
    return m;
}
HPS nextHps = 0x100;

std::map<HRGN, Region>& regions() {
    static std::map<HRGN, Region> m;
    return m;
}
HRGN nextRegion = 0x200;

// Presentation spaces and regions; update regions are the windows' (the core's state).
[[maybe_unused]] const bool drawingForgets = pm::internal::onReset([] {
    spaces().clear();
    nextHps = 0x100;
    regions().clear();
    nextRegion = 0x200;
});

PresSpace* psOf(HPS hps) {
    auto it = spaces().find(hps);
    return it == spaces().end() ? nullptr : &it->second;
}

std::string rectText(const RECTL* r) {
    if (!r) return "null";
    char b[64];
    std::snprintf(b, sizeof b, "%d,%d,%d,%d", (int)r->xLeft, (int)r->yBottom, (int)r->xRight, (int)r->yTop);
    return b;
}

std::string fmt(const char* f, long a = 0, long b = 0, long c = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

// Drawing into the window shows nothing now: its update is locked (WinLockWindowUpdate) or
// turned off (WinEnableWindowUpdate), or an ancestor's is.
bool inLockedTree(HWND hwnd) {
    HWND locked = st().locked;
    if (locked && (hwnd == locked || isDescendant(hwnd, locked))) return true;
    for (Window* w = win(hwnd); w && w->hwnd != HWND_DESKTOP; w = win(w->parent))
        if (w->updateOff) return true;
    return false;
}

RECTL windowRect(const Window& w) {
    if (w.hwnd == HWND_DESKTOP) return RECTL{0, 0, sysValue(SV_CXSCREEN), sysValue(SV_CYSCREEN)};
    return RECTL{0, 0, w.cx, w.cy};
}

// Where a presentation space on `hwnd` draws now.
PaintTarget targetOf(HWND hwnd, HPS hps, bool paint) {
    PaintTarget t;
    t.hps = hps;
    t.hwnd = hwnd;
    t.paint = paint;
    Window* w = win(hwnd);
    if (!w) return t;
    RECTL all = windowRect(*w);
    t.cx = all.xRight;
    t.cy = all.yTop;
    t.dpi = pm::world().dpi;
    if (hwnd == HWND_DESKTOP) {
        t.topLevel = HWND_DESKTOP;
        t.clip = all;
        t.topCx = t.cx;
        t.topCy = t.cy;
        return t;
    }
    HWND top = topLevelOf(hwnd);
    Window* tw = win(top);
    // Other programs' windows and windows on no screen have no surface of this program.
    if (!tw || tw->parent != HWND_DESKTOP || w->foreign) return t;
    t.topLevel = top;
    t.topCx = tw->cx;
    t.topCy = tw->cy;
    for (Window* c = w; c && c->hwnd != top; c = win(c->parent)) {
        t.origin.x += c->x;
        t.origin.y += c->y;
    }
    t.clip = visibleRect(hwnd);
    if (inLockedTree(hwnd)) {
        // Drawing into a locked window shows nothing; it is painted again once unlocked.
        st().drawnWhileLocked.insert(hwnd);
        t.clip = RECTL{0, 0, 0, 0};
    }
    return t;
}

std::unique_ptr<DrawContext> openContext(const PaintTarget& t) {
    std::unique_ptr<DrawContext> ctx = host().openDrawContext(t);
    if (!ctx) ctx = std::make_unique<NullContext>();
    return ctx;
}

// A new space on `hwnd`; WinBeginPaint opens its context itself, with the update clip.
HPS newPs(HWND hwnd, bool open) {
    HPS h = nextHps++;
    PresSpace& ps = spaces()[h];
    ps.hwnd = hwnd;
    if (open) {
        ps.target = targetOf(hwnd, h, false);
        ps.ctx = openContext(ps.target);
    }
    return h;
}

void trace(PresSpace& ps, const char* call, const std::string& args) { ps.ctx->trace(call, args); }

ULONG resolve(const PresSpace& ps, LONG color) {
    if (color == CLR_DEFAULT) return (ULONG)WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0) & 0xFFFFFF;
    if (color < 0) return (ULONG)rgbOfIndex(color) & 0xFFFFFF;
    if (ps.rgbMode) return (ULONG)color & 0xFFFFFF;
    auto it = ps.table.find(color);
    if (it != ps.table.end()) return (ULONG)it->second & 0xFFFFFF;
    return (ULONG)rgbOfIndex(color) & 0xFFFFFF;
}

void invalidateTree(HWND hwnd, RECTL r, bool includeChildren) {
    Window* w = win(hwnd);
    if (!w || w->foreign || w->destroying) return;
    r = intersect(r, windowRect(*w));
    if (emptyRect(r)) return;
    w->update.add(r);
    w->invalidations++;
    w->paintTaken = false;
    st().dirty.insert(hwnd);
    // Children are included when asked, or when the window does not clip them away anyway.
    if (!includeChildren && (w->style & WS_CLIPCHILDREN)) return;
    for (HWND c : children(hwnd)) {
        Window* cw = win(c);
        if (!cw) continue;
        RECTL cr{r.xLeft - cw->x, r.yBottom - cw->y, r.xRight - cw->x, r.yTop - cw->y};
        invalidateTree(c, cr, includeChildren);
    }
}

void validateTree(HWND hwnd, const RECTL* rect, bool includeChildren) {
    Window* w = win(hwnd);
    if (!w) return;
    RECTL r = rect ? *rect : windowRect(*w);
    if (rect) w->update.subtract(r);
    else w->update.clear();
    if (w->update.empty()) st().dirty.erase(hwnd);
    if (!includeChildren) return;
    for (HWND c : children(hwnd)) {
        Window* cw = win(c);
        if (!cw) continue;
        RECTL cr{r.xLeft - cw->x, r.yBottom - cw->y, r.xRight - cw->x, r.yTop - cw->y};
        validateTree(c, &cr, true);
    }
}

// A window that can be painted now: shown, a procedure of its own, not locked, not waiting
// for the dispatch of a WM_PAINT already taken.
bool paintable(const Window& w) {
    return !w.update.empty() && !w.foreign && w.proc && !w.paintTaken && !w.destroying &&
           WinIsWindowVisible(w.hwnd) && !inLockedTree(w.hwnd);
}

}  // namespace

LONG rgbOfIndex(LONG index) {
    static const LONG table[16] = {0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
                                   0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC};
    if (index >= SYSCLR_SHADOWHILITEBGND && index <= SYSCLR_HELPHILITE) return WinQuerySysColor(HWND_DESKTOP, index, 0);
    if (index == CLR_WHITE) return 0xFFFFFF;
    if (index == CLR_BLACK) return 0x000000;
    if (index >= 0 && index < 16) return table[index];
    return index;
}

RECTL visibleRect(HWND hwnd) {
    Window* w = win(hwnd);
    if (!w) return RECTL{0, 0, 0, 0};
    if (hwnd == HWND_DESKTOP) return windowRect(*w);
    if (!WinIsWindowVisible(hwnd)) return RECTL{0, 0, 0, 0};
    RECTL r = windowRect(*w);
    LONG ox = 0, oy = 0;  // the window's origin in the coordinates of the ancestor reached so far
    for (Window* c = w; c->parent && c->parent != HWND_DESKTOP;) {
        Window* p = win(c->parent);
        if (!p) return RECTL{0, 0, 0, 0};
        ox += c->x;
        oy += c->y;
        r = intersect(r, RECTL{-ox, -oy, p->cx - ox, p->cy - oy});
        if (emptyRect(r)) return RECTL{0, 0, 0, 0};
        c = p;
    }
    return r;
}

void invalidate(HWND hwnd, const RECTL* rect, bool includeChildren) {
    Window* w = win(hwnd);
    if (!w) return;
    if (hwnd == HWND_DESKTOP) {
        // The desktop itself is no window of this program; its children may be.
        if (!includeChildren) return;
        for (HWND c : children(HWND_DESKTOP)) {
            Window* cw = win(c);
            if (!cw) continue;
            RECTL all = windowRect(*w);
            RECTL r = rect ? *rect : all;
            invalidateTree(c, RECTL{r.xLeft - cw->x, r.yBottom - cw->y, r.xRight - cw->x, r.yTop - cw->y}, true);
        }
        return;
    }
    invalidateTree(hwnd, rect ? *rect : windowRect(*w), includeChildren);
}

void validate(HWND hwnd, const RECTL* rect, bool includeChildren) { validateTree(hwnd, rect, includeChildren); }

bool nextPaint(QMSG& out, HWND hwndFilter, bool remove) {
    State& s = st();
    for (auto it = s.dirty.begin(); it != s.dirty.end();) {
        Window* w = win(*it);
        if (!w || w->update.empty()) {
            it = s.dirty.erase(it);
            continue;
        }
        HWND h = *it++;
        if (!paintable(*w)) continue;
        if (hwndFilter && h != hwndFilter && !isDescendant(h, hwndFilter)) continue;
        // Parents paint before their children, which draw over them.
        bool ancestorFirst = false;
        for (Window* a = win(w->parent); a && !ancestorFirst; a = win(a->parent))
            ancestorFirst = s.dirty.count(a->hwnd) && paintable(*a);
        if (ancestorFirst) continue;
        out = QMSG{};
        out.hwnd = h;
        out.msg = WM_PAINT;
        out.reserved = paintMark;
        if (remove) w->paintTaken = true;
        return true;
    }
    return false;
}

void paintDispatched(HWND hwnd, uint64_t invalidationsBefore, bool beganPaint) {
    Window* w = win(hwnd);
    if (!w || beganPaint || w->invalidations != invalidationsBefore) return;
    // The procedure neither painted nor invalidated anew: what it was asked to paint counts as
    // done, as the default procedure would have done it.
    w->update.clear();
    st().dirty.erase(hwnd);
}

void offerTakenPaints() {
    for (HWND h : st().dirty)
        if (Window* w = win(h)) w->paintTaken = false;
}

void dropDrawStateOf(HWND hwnd) {
    for (auto& [h, ps] : spaces())
        if (ps.hwnd == hwnd) ps.hwnd = 0;
    State& s = st();
    s.dirty.erase(hwnd);
    s.drawnWhileLocked.erase(hwnd);
    if (s.locked == hwnd) s.locked = 0;
}

HWND windowOfPs(HPS hps) {
    PresSpace* ps = psOf(hps);
    return ps ? ps->hwnd : NULLHANDLE;
}

bool isPs(HPS hps) { return spaces().count(hps) != 0; }

}  // namespace pm::core

namespace pm::internal {

void repaint(HWND hwnd, const RECTL* rect, bool includeChildren) {
    core::Window* w = core::win(hwnd);
    if (!w || w->foreign || hwnd == HWND_DESKTOP) return;
    core::invalidate(hwnd, rect, includeChildren);
}

DrawContext* drawContextOf(HPS hps, PaintTarget* target) {
    core::PresSpace* ps = core::psOf(hps);
    if (!ps || !ps->ctx) return nullptr;
    if (target) *target = ps->target;
    return ps->ctx.get();
}

}  // namespace pm::internal

namespace pm {

bool fontMetrics(const std::string& font, FontMetricsEntry& out) { return host().fontMetrics(font, out); }

FontMetricsEntry layoutMetrics(const std::string& font) {
    FontMetricsEntry e;
    if (fontMetrics(font, e)) return e;
    if (fontMetrics(world().defaultFont, e)) return e;
    return FontMetricsEntry{};
}

LONG textWidth(const std::string& font, std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (char c : text)
        if (c != '~') shown.push_back(c);
    return host().textWidth(font, shown);
}

std::string fontOfWindow(HWND hwnd) {
    char buf[FACESIZE + 16] = {};
    if (hwnd && WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof buf - 1, buf, 0) > 0) return buf;
    return world().defaultFont;
}

void exposed(HWND hwnd, const RECTL& rect) { core::invalidate(hwnd, &rect, true); }

}  // namespace pm

using namespace pm::core;

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    Window* w = win(hwnd);
    if (hwnd != HWND_DESKTOP && !w) return FALSE;
    pm::host().invalidated(hwnd, prcl, fIncludeChildren != FALSE);
    // Another program paints its own windows; the host has been told.
    if (w && !w->foreign) invalidate(hwnd, prcl, fIncludeChildren != FALSE);
    return TRUE;
}

BOOL WinInvalidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren) {
    Window* w = win(hwnd);
    if (hwnd != HWND_DESKTOP && !w) return FALSE;
    if (hrgn == NULLHANDLE) return WinInvalidateRect(hwnd, nullptr, fIncludeChildren);
    auto it = regions().find(hrgn);
    if (it == regions().end()) return FALSE;
    RECTL bounds = it->second.bounds();
    pm::host().invalidated(hwnd, &bounds, fIncludeChildren != FALSE);
    if (w && !w->foreign)
        for (const RECTL& r : it->second.rects()) invalidate(hwnd, &r, fIncludeChildren != FALSE);
    return TRUE;
}

BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    if (!win(hwnd)) return FALSE;
    validate(hwnd, prcl, fIncludeChildren != FALSE);
    return TRUE;
}

BOOL WinValidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren) {
    if (!win(hwnd)) return FALSE;
    if (hrgn == NULLHANDLE) return WinValidateRect(hwnd, nullptr, fIncludeChildren);
    auto it = regions().find(hrgn);
    if (it == regions().end()) return FALSE;
    for (const RECTL& r : it->second.rects()) validate(hwnd, &r, fIncludeChildren != FALSE);
    return TRUE;
}

BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
    Window* w = win(hwnd);
    if (!w) return FALSE;
    RECTL b = w->update.bounds();
    if (prcl) *prcl = b;
    return w->update.empty() ? FALSE : TRUE;
}

BOOL WinUpdateWindow(HWND hwnd) {
    if (!win(hwnd)) return FALSE;
    // Parents first, as the queue would paint them; each window at most once.
    std::vector<HWND> order{hwnd};
    for (size_t i = 0; i < order.size(); ++i)
        for (HWND c : children(order[i])) order.push_back(c);
    for (HWND h : order) {
        Window* w = win(h);
        if (!w || w->update.empty() || w->foreign || !w->proc || !WinIsWindowVisible(h) || inLockedTree(h)) continue;
        uint64_t before = w->invalidations;
        w->begunPaint = false;
        send(h, WM_PAINT, MPVOID, MPVOID);
        Window* after = win(h);
        if (after) paintDispatched(h, before, after->begunPaint);
    }
    return TRUE;
}

BOOL WinLockWindowUpdate(HWND, HWND hwndLockUpdate) {
    State& s = st();
    pm::host().updateLocked(hwndLockUpdate);
    if (hwndLockUpdate != NULLHANDLE && hwndLockUpdate != HWND_DESKTOP && !win(hwndLockUpdate)) return FALSE;
    if (hwndLockUpdate == NULLHANDLE || hwndLockUpdate == HWND_DESKTOP) {
        s.locked = 0;
        // What was drawn while locked was never shown: it is painted now.
        std::set<HWND> drawn;
        drawn.swap(s.drawnWhileLocked);
        for (HWND h : drawn) invalidate(h, nullptr, false);
        return TRUE;
    }
    s.locked = hwndLockUpdate;
    return TRUE;
}

// Turned off, the window keeps its place and visibility but nothing drawn into it shows; turned
// on again, it is painted anew with its children.
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable) {
    Window* w = win(hwnd);
    if (!w || hwnd == HWND_DESKTOP) return FALSE;
    if (!fEnable) {
        w->updateOff = true;
        return TRUE;
    }
    if (w->updateOff) {
        w->updateOff = false;
        if (!w->foreign) invalidate(hwnd, nullptr, true);
    }
    return TRUE;
}

HPS WinGetPS(HWND hwnd) {
    if (hwnd != HWND_DESKTOP && !win(hwnd)) return NULLHANDLE;
    HPS h = newPs(hwnd, true);
    trace(*psOf(h), "WinGetPS", fmt("hwnd=%ld hps=%ld", (long)hwnd, (long)h));
    return h;
}

BOOL WinReleasePS(HPS hps) {
    PresSpace* ps = psOf(hps);
    if (!ps) return FALSE;
    trace(*ps, "WinReleasePS", fmt("hps=%ld", (long)hps));
    spaces().erase(hps);
    return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
    Window* w = win(hwnd);
    if (!w) return NULLHANDLE;
    // What needs painting, and then it counts as painted: the platform validates here.
    RECTL update = w->update.bounds();
    validate(hwnd, nullptr, false);
    // The space clips to the update region's bounding rectangle, not to the region, and does not
    // clip children away unless the window asks for it: whatever of a child lies in that
    // rectangle may be drawn over, so it paints again after (a frame whose border strips change
    // colour would otherwise cover its client on a display, which keeps what was drawn).
    if (!emptyRect(update) && !(w->style & WS_CLIPCHILDREN)) {
        for (HWND c : children(hwnd)) {
            Window* cw = win(c);
            if (!cw || !(cw->style & WS_VISIBLE)) continue;
            invalidateTree(c, RECTL{update.xLeft - cw->x, update.yBottom - cw->y, update.xRight - cw->x, update.yTop - cw->y},
                           true);
        }
    }
    w->begunPaint = true;
    HPS h = hps;
    PresSpace* ps = psOf(hps);
    if (ps && !ps->inPaint) {
        ps->savedCtx = std::move(ps->ctx);
        ps->savedTarget = ps->target;
        ps->inPaint = true;
    } else {
        h = newPs(hwnd, false);
        ps = psOf(h);
        ps->fromBeginPaint = true;
    }
    ps->target = targetOf(hwnd, h, true);
    ps->target.clip = emptyRect(update) ? RECTL{0, 0, 0, 0} : intersect(ps->target.clip, update);
    ps->ctx = openContext(ps->target);
    if (prclPaint) *prclPaint = update;
    trace(*ps, "WinBeginPaint", fmt("hwnd=%ld hps=%ld", (long)hwnd, (long)h));
    return h;
}

BOOL WinEndPaint(HPS hps) {
    PresSpace* ps = psOf(hps);
    if (!ps) return FALSE;
    trace(*ps, "WinEndPaint", fmt("hps=%ld", (long)hps));
    if (ps->fromBeginPaint) {
        spaces().erase(hps);
    } else if (ps->inPaint) {
        ps->ctx = std::move(ps->savedCtx);
        ps->target = ps->savedTarget;
        ps->inPaint = false;
    }
    return TRUE;
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
    PresSpace* ps = psOf(hps);
    if (!ps || !prcl) return FALSE;
    // A colour index the presentation space's logical colour table holds is traced with its RGB.
    std::string rgb;
    if (!ps->rgbMode)
        if (auto it = ps->table.find(lColor); it != ps->table.end()) rgb = fmt(" rgb=0x%06lx", (long)(it->second & 0xFFFFFF));
    trace(*ps, "WinFillRect",
          fmt("hps=%ld ", (long)hps) + "rect=" + rectText(prcl) + fmt(" color=%ld", (long)lColor) + rgb);
    ps->ctx->fillRect(*prcl, resolve(*ps, lColor));
    return TRUE;
}

LONG WinRealizePalette(HWND hwnd, HPS hps, PULONG pcclr) {
    if (pcclr) *pcclr = 0;
    if (PresSpace* ps = psOf(hps)) trace(*ps, "WinRealizePalette", fmt("hwnd=%ld hps=%ld", (long)hwnd, (long)hps));
    return 0;
}

HPAL GpiSelectPalette(HPS hps, HPAL hpal) {
    PresSpace* ps = psOf(hps);
    if (!ps) return (HPAL)-1;
    trace(*ps, "GpiSelectPalette", fmt("hps=%ld hpal=%ld", (long)hps, (long)hpal));
    HPAL old = ps->palette;
    ps->palette = hpal;
    return old;
}

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, const LONG* alTable) {
    PresSpace* ps = psOf(hps);
    if (!ps || lCount < 0 || (lCount > 0 && !alTable)) return FALSE;
    if (lFormat != LCOLF_CONSECRGB && lFormat != LCOLF_INDRGB && lFormat != LCOLF_RGB && lFormat != LCOLF_DEFAULT)
        return FALSE;
    if (flOptions & LCOL_RESET) {
        ps->table.clear();
        ps->rgbMode = false;
    }
    std::string entries;
    auto set = [&](LONG index, LONG rgb) {
        ps->table[index] = rgb & 0xFFFFFF;
        entries += fmt(" %ld=0x%06lx", (long)index, (long)(rgb & 0xFFFFFF));
    };
    switch (lFormat) {
    case LCOLF_RGB: ps->rgbMode = true; break;
    case LCOLF_CONSECRGB:
        ps->rgbMode = false;
        for (LONG i = 0; i < lCount; ++i) set(lStart + i, alTable[i]);
        break;
    case LCOLF_INDRGB:
        ps->rgbMode = false;
        for (LONG i = 0; i + 1 < lCount; i += 2) set(alTable[i], alTable[i + 1]);
        break;
    default:  // LCOLF_DEFAULT: back to the default table (entries given with it are ignored)
        ps->table.clear();
        ps->rgbMode = false;
        break;
    }
    trace(*ps, "GpiCreateLogColorTable",
          fmt("hps=%ld options=%ld format=%ld", (long)hps, (long)flOptions, (long)lFormat) +
              fmt(" start=%ld count=%ld", (long)lStart, (long)lCount) + entries);
    return TRUE;
}

// The metrics of the font the window shows: its PP_FONTNAMESIZE (own or inherited) or the
// system default font; a font the host does not know measures as the default font.
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
    PresSpace* ps = psOf(hps);
    if (!ps || !pfmMetrics || lMetricsLength <= 0) return FALSE;
    std::string font = pm::fontOfWindow(ps->hwnd);
    pm::FontMetricsEntry e = pm::layoutMetrics(font);
    FONTMETRICS fm{};
    std::string face = font.substr(font.find('.') == std::string::npos ? 0 : font.find('.') + 1);
    // The face without its attributes ("10.Helv.Bold": "Helv").
    if (size_t dot = face.find('.'); dot != std::string::npos) face.resize(dot);
    pm::draw::copyUtf8Cut(fm.szFacename, FACESIZE, face);
    pm::draw::copyUtf8Cut(fm.szFamilyname, FACESIZE, e.familyName.empty() ? face : e.familyName);
    fm.usCodePage = (USHORT)pm::draw::kCodePageUtf8;
    fm.lMaxAscender = e.maxAscender;
    fm.lMaxDescender = e.maxDescender;
    fm.lLowerCaseAscent = e.lowerCaseAscent;
    fm.lLowerCaseDescent = e.lowerCaseDescent;
    fm.lAveCharWidth = e.aveCharWidth;
    fm.lMaxCharInc = e.maxCharInc ? e.maxCharInc : e.aveCharWidth * 2;
    fm.lMaxBaselineExt = e.maxAscender + e.maxDescender;
    fm.lEmHeight = e.emHeight ? e.emHeight : fm.lMaxBaselineExt;
    fm.lXHeight = e.xHeight ? e.xHeight : e.lowerCaseAscent;
    fm.lInternalLeading = fm.lMaxBaselineExt - fm.lEmHeight;
    fm.lExternalLeading = e.externalLeading;
    fm.lEmInc = e.fixedPitch && e.maxCharInc ? e.maxCharInc : fm.lEmHeight;
    fm.usWeightClass = e.weightClass ? e.weightClass : (font.find("Bold") != std::string::npos ? 7 : 5);
    fm.usWidthClass = 5;
    fm.sXDeviceRes = fm.sYDeviceRes = (SHORT)std::lround(pm::world().dpi);
    fm.sNominalPointSize = (SHORT)(std::atoi(font.c_str()) * 10);
    fm.fsType = e.fixedPitch ? 0x0001 : 0;
    fm.fsDefn = 0x0001;  // an outline font
    fm.lUnderscoreSize = e.underscoreSize ? e.underscoreSize : 1;
    fm.lUnderscorePosition = e.underscorePosition ? e.underscorePosition : 1;
    fm.lStrikeoutSize = e.strikeoutSize ? e.strikeoutSize : 1;
    fm.lStrikeoutPosition = e.strikeoutPosition ? e.strikeoutPosition : e.lowerCaseAscent / 2;
    std::memcpy(pfmMetrics, &fm, std::min<size_t>((size_t)lMetricsLength, sizeof fm));
    trace(*ps, "GpiQueryFontMetrics", fmt("hps=%ld ", (long)hps) + "font=" + font);
    return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG lColor) {
    PresSpace* ps = psOf(hps);
    if (!ps) return FALSE;
    trace(*ps, "GpiSetColor", fmt("hps=%ld color=%ld", (long)hps, (long)lColor));
    ps->color = lColor;
    return TRUE;
}

LONG GpiQueryColor(HPS hps) {
    PresSpace* ps = psOf(hps);
    return ps ? ps->color : CLR_ERROR;
}

BOOL GpiMove(HPS hps, const POINTL* pptlPoint) {
    PresSpace* ps = psOf(hps);
    if (!ps || !pptlPoint) return FALSE;
    trace(*ps, "GpiMove", fmt("hps=%ld to=%ld,%ld", (long)hps, (long)pptlPoint->x, (long)pptlPoint->y));
    ps->pos = *pptlPoint;
    return TRUE;
}

LONG GpiLine(HPS hps, const POINTL* pptlEndPoint) {
    PresSpace* ps = psOf(hps);
    if (!ps || !pptlEndPoint) return GPI_ERROR;
    trace(*ps, "GpiLine", fmt("hps=%ld to=%ld,%ld", (long)hps, (long)pptlEndPoint->x, (long)pptlEndPoint->y));
    ps->ctx->line(ps->pos, *pptlEndPoint, resolve(*ps, ps->color));
    ps->pos = *pptlEndPoint;
    return GPI_OK;
}

LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG, LONG) {
    PresSpace* ps = psOf(hps);
    if (!ps || !pptlPoint) return GPI_ERROR;
    trace(*ps, "GpiBox",
          fmt("hps=%ld control=%ld ", (long)hps, (long)lControl) +
              fmt("to=%ld,%ld", (long)pptlPoint->x, (long)pptlPoint->y));
    // Both corners belong to the box.
    LONG x0 = std::min(ps->pos.x, pptlPoint->x), x1 = std::max(ps->pos.x, pptlPoint->x);
    LONG y0 = std::min(ps->pos.y, pptlPoint->y), y1 = std::max(ps->pos.y, pptlPoint->y);
    ULONG rgb = resolve(*ps, ps->color);
    if (lControl & DRO_FILL) ps->ctx->fillRect(RECTL{x0, y0, x1 + 1, y1 + 1}, rgb);
    if (lControl & DRO_OUTLINE) {
        ps->ctx->line(POINTL{x0, y0}, POINTL{x1, y0}, rgb);
        ps->ctx->line(POINTL{x1, y0}, POINTL{x1, y1}, rgb);
        ps->ctx->line(POINTL{x1, y1}, POINTL{x0, y1}, rgb);
        ps->ctx->line(POINTL{x0, y1}, POINTL{x0, y0}, rgb);
    }
    return GPI_OK;
}

LONG GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, PCSZ pchString) {
    PresSpace* ps = psOf(hps);
    if (!ps || !pptlPoint || lCount < 0 || (lCount > 0 && !pchString)) return GPI_ERROR;
    trace(*ps, "GpiCharStringAt",
          fmt("hps=%ld at=%ld,%ld", (long)hps, (long)pptlPoint->x, (long)pptlPoint->y) + fmt(" count=%ld", (long)lCount));
    std::string font = pm::fontOfWindow(ps->hwnd);
    std::string_view text(pchString ? pchString : "", (size_t)lCount);
    ps->ctx->text(*pptlPoint, font, text, resolve(*ps, ps->color));
    // The current position moves to the end of the string.
    ps->pos = POINTL{pptlPoint->x + pm::host().textWidth(font, text), pptlPoint->y};
    return GPI_OK;
}

// One line of text, aligned in the rectangle; DT_WORDBREAK ends the line at the last word that
// fits. Returns how many characters of the text the line took, so that a caller can go on
// with the rest on the next line, as the platform's callers do.
LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd) {
    PresSpace* ps = psOf(hps);
    if (!ps || !prcl || (!lpchText && cchText != 0)) return 0;
    size_t n = cchText < 0 ? std::strlen(lpchText) : (size_t)cchText;
    std::string_view all(lpchText ? lpchText : "", n);
    trace(*ps, "WinDrawText",
          fmt("hps=%ld ", (long)hps) + "rect=" + rectText(prcl) + fmt(" flags=0x%lx count=%ld", (long)flCmd, (long)n));
    const std::string font = pm::fontOfWindow(ps->hwnd);
    const pm::FontMetricsEntry m = pm::layoutMetrics(font);
    const bool mnemonic = (flCmd & DT_MNEMONIC) != 0;
    // The line: up to a line end; the characters as shown, with the mnemonic's position.
    size_t end = all.find_first_of("\r\n");
    if (end == std::string_view::npos) end = all.size();
    auto shownOf = [&](size_t upTo, long& mark) {
        std::string out;
        mark = -1;
        for (size_t i = 0; i < upTo; ++i) {
            if (mnemonic && all[i] == '~' && i + 1 < upTo) {
                if (all[i + 1] != '~' && mark < 0) mark = (long)out.size();
                ++i;
            }
            out.push_back(all[i]);
        }
        return out;
    };
    long mark = -1;
    std::string shown = shownOf(end, mark);
    LONG width = pm::host().textWidth(font, shown);
    const LONG room = prcl->xRight - prcl->xLeft;
    if ((flCmd & DT_WORDBREAK) && width > room) {
        // The line ends at the last blank that lets it fit; a first word too long stays whole.
        size_t cut = 0;
        for (size_t blank = all.find(' ', 1); blank != std::string_view::npos && blank < end; blank = all.find(' ', blank + 1)) {
            long ignored;
            if (pm::host().textWidth(font, shownOf(blank, ignored)) > room) break;
            cut = blank;
        }
        if (cut > 0) {
            end = cut;
            shown = shownOf(end, mark);
            width = pm::host().textWidth(font, shown);
        }
    }
    size_t used = end;
    while (used < all.size() && (all[used] == ' ' || all[used] == '\r' || all[used] == '\n')) {
        bool lineEnd = all[used] != ' ';
        ++used;
        if (lineEnd) {
            if (all[used - 1] == '\r' && used < all.size() && all[used] == '\n') ++used;
            break;
        }
    }
    LONG x = prcl->xLeft;
    if (flCmd & DT_CENTER) x = prcl->xLeft + (room - width) / 2;
    else if (flCmd & DT_RIGHT) x = prcl->xRight - width;
    const LONG height = m.maxAscender + m.maxDescender;
    LONG baseline = prcl->yTop - m.maxAscender;
    if (flCmd & DT_VCENTER) baseline = prcl->yBottom + (prcl->yTop - prcl->yBottom - height) / 2 + m.maxDescender;
    else if (flCmd & DT_BOTTOM) baseline = prcl->yBottom + m.maxDescender;
    if (flCmd & DT_QUERYEXTENT) {
        *prcl = RECTL{x, baseline - m.maxDescender, x + width, baseline + m.maxAscender};
        return (LONG)used;
    }
    LONG fore = clrFore, back = clrBack;
    if (flCmd & DT_TEXTATTRS) {
        fore = ps->color;
        back = CLR_BACKGROUND;
    }
    ULONG rgb = resolve(*ps, fore);
    if (flCmd & DT_ERASERECT) ps->ctx->fillRect(*prcl, resolve(*ps, back));
    if (flCmd & DT_HALFTONE) {
        // Halftoned text: halfway between the text colour and the background.
        ULONG b = resolve(*ps, back);
        rgb = (((rgb >> 16 & 0xFF) + (b >> 16 & 0xFF)) / 2) << 16 | (((rgb >> 8 & 0xFF) + (b >> 8 & 0xFF)) / 2) << 8 |
              (((rgb & 0xFF) + (b & 0xFF)) / 2);
    }
    ps->ctx->text(POINTL{x, baseline}, font, shown, rgb);
    if (mark >= 0 && (size_t)mark < shown.size()) {
        LONG x0 = x + pm::host().textWidth(font, std::string_view(shown).substr(0, (size_t)mark));
        LONG x1 = x0 + pm::host().textWidth(font, std::string_view(shown).substr((size_t)mark, 1)) - 1;
        ps->ctx->line(POINTL{x0, baseline - 1}, POINTL{std::max(x0, x1), baseline - 1}, rgb);
    }
    if (flCmd & DT_UNDERSCORE) ps->ctx->line(POINTL{x, baseline - 1}, POINTL{x + width - 1, baseline - 1}, rgb);
    if (flCmd & DT_STRIKEOUT) {
        LONG y = baseline + m.lowerCaseAscent / 2;
        ps->ctx->line(POINTL{x, y}, POINTL{x + width - 1, y}, rgb);
    }
    return (LONG)used;
}

HRGN GpiCreateRegion(HPS, LONG lCount, const RECTL* arclRectangles) {
    if (lCount < 0 || (lCount > 0 && !arclRectangles)) return NULLHANDLE;
    HRGN h = nextRegion++;
    Region& r = regions()[h];
    for (LONG i = 0; i < lCount; ++i) r.add(arclRectangles[i]);
    return h;
}

BOOL GpiDestroyRegion(HPS, HRGN hrgn) { return regions().erase(hrgn) ? TRUE : FALSE; }
