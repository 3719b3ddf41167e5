// menu.cpp: the menu control (class "#4"): items and the MM_* messages, menus built from
// templates, menu mode with its nested loop, and pop-up menus.
#include "pm/menudriver.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "internal/builtins.h"
#include "internal/paintkit.h"
#include "internal/reset.h"
#include "pm/draw.h"
#include "pm/host.h"
#include "pm/input.h"
#include "pm/inspect.h"
#include "pm/pmres.h"
#include "pm/world.h"
#include "pmdraw/encoding.h"

namespace {

// Posted to the top menu when menu mode starts: its procedure runs the mode's nested loop,
// so the call that opened the menu (a click on the bar, WinPopupMenu) returns first, as on
// the platform, and the loop then keeps the program inside the menu until a choice.
constexpr ULONG MM_RUNMENUMODE = 0x01fe;

struct Item {
    USHORT id = 0;
    USHORT style = 0;
    USHORT attr = 0;
    HWND sub = NULLHANDLE;
    ULONG hItem = 0;
    std::string text;
};

struct Menu {
    std::vector<Item> items;
    USHORT defaultId = (USHORT)MIT_NONE;
    int hilite = -1;                  // position of the highlighted item
    HWND closedParent = NULLHANDLE;   // the parent a shown submenu returns to when it closes
};

// Node-based, so a pointer to one menu survives the creation of others; it does not survive
// that menu's destruction, so every pointer is fetched again after a message is sent.
std::map<HWND, Menu> g_menus;

struct Mode {
    bool active = false;
    HWND top = NULLHANDLE;
    bool popup = false;
    ULONG puFlags = 0;
    std::vector<HWND> open;  // open[0] is the top; each next one was opened from the one before
    unsigned generation = 0;
    bool loopRunning = false;
    // Buttons pressed since the mode began: only their release chooses, so that the release of
    // a press that opened a pop-up (a chord on the desktop) chooses nothing.
    unsigned pressed = 0;
};
Mode g_mode;
unsigned g_choices = 0;  // commands issued, so the port can tell a choice from none

[[maybe_unused]] const bool menusForget = pm::internal::onReset([] {
    g_menus.clear();
    g_mode = Mode{};
    g_choices = 0;
});

Menu* data(HWND h) {
    auto it = g_menus.find(h);
    return it == g_menus.end() ? nullptr : &it->second;
}

bool isFrame(HWND h);

HWND objectWindow() {
    HWND obj = WinQueryObjectWindow(HWND_DESKTOP);
    return obj ? obj : HWND_OBJECT;
}

// An owner that notifications can go to: not none, not the desktop or the object window.
bool isRealOwner(HWND o) {
    return o != NULLHANDLE && o != HWND_DESKTOP && o != HWND_OBJECT && o != WinQueryObjectWindow(HWND_DESKTOP) &&
           WinIsWindow(NULLHANDLE, o);
}

HWND ownerOf(HWND h) { return WinQueryWindow(h, QW_OWNER); }

MRESULT notifyOwner(HWND menu, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND o = ownerOf(menu);
    if (!isRealOwner(o)) return (MRESULT)0;
    return WinSendMsg(o, msg, mp1, mp2);
}

int positionOfSub(HWND holder, HWND sub) {
    Menu* m = data(holder);
    if (!m || !sub) return -1;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].sub == sub) return (int)i;
    return -1;
}

// The menu holding `sub` as an item's submenu: its owner, as inserting made it.
HWND holderOf(HWND sub) {
    HWND o = ownerOf(sub);
    if (data(o) && positionOfSub(o, sub) >= 0) return o;
    for (auto& [h, m] : g_menus)
        for (auto& it : m.items)
            if (it.sub == sub) return h;
    return NULLHANDLE;
}

int positionOfId(HWND menu, USHORT id) {
    Menu* m = data(menu);
    if (!m) return -1;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].id == id) return (int)i;
    return -1;
}

// Item `id` in `menu`, its own items first, then (when `deep`) its submenus in order.
// `path` gets the cascading items on the way, outermost first, ending with the item.
bool findPath(HWND menu, USHORT id, bool deep, std::vector<std::pair<HWND, int>>& path, int depth = 0) {
    Menu* m = data(menu);
    if (!m || depth > 32) return false;
    int pos = positionOfId(menu, id);
    if (pos >= 0) {
        path.emplace_back(menu, pos);
        return true;
    }
    if (!deep) return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        HWND sub = m->items[i].sub;
        if (!sub || sub == menu) continue;
        path.emplace_back(menu, (int)i);
        if (findPath(sub, id, true, path, depth + 1)) return true;
        path.pop_back();
        m = data(menu);
        if (!m) return false;
    }
    return false;
}

bool findItem(HWND menu, USHORT id, bool deep, HWND& holder, int& pos) {
    std::vector<std::pair<HWND, int>> path;
    if (!findPath(menu, id, deep, path)) return false;
    holder = path.back().first;
    pos = path.back().second;
    return true;
}

Item* itemAt(HWND menu, int pos) {
    Menu* m = data(menu);
    if (!m || pos < 0 || (size_t)pos >= m->items.size()) return nullptr;
    return &m->items[pos];
}

// Separators (without text), static and disabled items cannot be chosen.
bool selectable(const Item& it) {
    if (it.attr & MIA_DISABLED) return false;
    if (it.style & MIS_STATIC) return false;
    if ((it.style & MIS_SEPARATOR) && !(it.style & (MIS_TEXT | MIS_BITMAP | MIS_OWNERDRAW))) return false;
    return true;
}

// ---- Layout ---------------------------------------------------------------------------

std::string fontNameOf(HWND menu) { return pm::fontOfWindow(menu); }

bool isActionBar(HWND menu) { return (WinQueryWindowULong(menu, QWL_STYLE) & MS_ACTIONBAR) != 0; }

// A separator line only: a separator without text (or bitmap, or owner drawing).
bool isBareSeparator(const Item& it) {
    return (it.style & MIS_SEPARATOR) && !(it.style & (MIS_BITMAP | MIS_OWNERDRAW)) && it.text.empty();
}

// The sizes a menu lays its items out with, from its font (the real one, as the host measures
// it) and the display's resolution.
struct MenuMetrics {
    std::string font;
    pm::FontMetricsEntry m;
    LONG lineHeight = 0;  // ascender and descender
    LONG padX = 0;        // room left and right of an item's text
    LONG rowHeight = 0;   // a pull-down's text item
    LONG sepHeight = 0;   // a pull-down's separator
    LONG border = 0;      // a pull-down's outline and bevel
    LONG checkColumn = 0;  // left of the text: the check mark
    LONG arrowColumn = 0;  // right of the text: the submenu mark
    LONG tabGap = 0;       // between a text and its accelerator (after a tab)
};

MenuMetrics metricsOf(HWND menu) {
    MenuMetrics mm;
    mm.font = fontNameOf(menu);
    mm.m = pm::layoutMetrics(mm.font);
    mm.lineHeight = std::max<LONG>(1, mm.m.maxAscender + mm.m.maxDescender);
    const LONG ave = std::max<LONG>(1, mm.m.aveCharWidth);
    mm.padX = std::max<LONG>(pm::internal::scaled(4), ave);
    mm.rowHeight = mm.lineHeight + 2 * pm::internal::scaled(2);
    mm.sepHeight = std::max<LONG>(pm::internal::scaled(6), mm.lineHeight / 2);
    mm.border = 2 * pm::internal::scaled(1);
    mm.checkColumn = std::max<LONG>(pm::internal::scaled(16), mm.lineHeight + pm::internal::scaled(2));
    mm.arrowColumn = pm::internal::scaled(16);
    mm.tabGap = 2 * ave;
    return mm;
}

// The text of an item as shown, split at its first tab into the text and its accelerator.
struct ItemText {
    pm::internal::ShownText label;
    pm::internal::ShownText accel;
};

ItemText itemTextOf(const Item& it) {
    std::string_view all(it.text);
    size_t tab = all.find('\t');
    ItemText t;
    t.label = pm::internal::shownText(all.substr(0, tab), true);
    if (tab != std::string_view::npos) t.accel = pm::internal::shownText(all.substr(tab + 1), false);
    return t;
}

LONG widthIn(const MenuMetrics& mm, const std::string& shown) {
    return shown.empty() ? 0 : pm::host().textWidth(mm.font, shown);
}

// Item rectangles in the menu's own coordinates and the size the menu wants. A menu bar lays its
// items out from the left, button-separated items from the right-hand end (an item with no text
// takes no room); a pull-down stacks them inside its border, each break item starting a new
// column, with a column for check marks at the left and, where an item cascades, one for the
// submenu mark at the right.
void layout(HWND menu, std::vector<RECTL>& rects, LONG& cx, LONG& cy) {
    rects.clear();
    cx = cy = 0;
    Menu* m = data(menu);
    if (!m) return;
    const MenuMetrics mm = metricsOf(menu);
    const size_t n = m->items.size();
    rects.assign(n, RECTL{0, 0, 0, 0});
    if (isActionBar(menu)) {
        SWP swp{};
        WinQueryWindowPos(menu, &swp);
        cy = swp.cy > 0 ? swp.cy : std::max(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU), mm.rowHeight);
        auto widthOf = [&](const Item& it) {
            const LONG w = widthIn(mm, itemTextOf(it).label.text);
            return w > 0 ? w + 2 * mm.padX : 0;
        };
        // The button-separated items first, from the right-hand end; then the others from the
        // left, on the rows below the first when they would reach the right-hand ones, as the
        // platform's menu bar wraps (a bar of one row shows the first row only).
        LONG right = swp.cx;
        for (size_t i = n; i-- > 0;) {
            if (!(m->items[i].style & MIS_BUTTONSEPARATOR)) continue;
            const LONG w = widthOf(m->items[i]);
            rects[i] = RECTL{std::max<LONG>(0, right - w), 0, right, cy};
            right = std::max<LONG>(0, right - w);
        }
        const LONG rowHeight = std::max(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU), mm.rowHeight);
        LONG x = 0, row = 0, limit = right;
        for (size_t i = 0; i < n; ++i) {
            if (m->items[i].style & MIS_BUTTONSEPARATOR) continue;
            const LONG w = widthOf(m->items[i]);
            if (x > 0 && w > 0 && x + w > limit) {
                ++row;
                x = 0;
                limit = swp.cx;
            }
            const LONG top = row == 0 ? cy : cy - row * rowHeight;
            rects[i] = RECTL{x, row == 0 ? 0 : top - rowHeight, x + w, top};
            x += w;
        }
        cx = swp.cx;
        return;
    }
    // Columns first, then the rectangles from the top down.
    std::vector<size_t> colStart{0};
    for (size_t i = 1; i < n; ++i)
        if (m->items[i].style & (MIS_BREAK | MIS_BREAKSEPARATOR)) colStart.push_back(i);
    std::vector<LONG> heights(n);
    LONG x = mm.border;
    LONG contentHeight = 0;
    for (size_t c = 0; c < colStart.size(); ++c) {
        size_t from = colStart[c], to = c + 1 < colStart.size() ? colStart[c + 1] : n;
        LONG label = 0, accel = 0, h = 0;
        bool cascades = false;
        for (size_t i = from; i < to; ++i) {
            const Item& it = m->items[i];
            heights[i] = isBareSeparator(it) ? mm.sepHeight : mm.rowHeight;
            h += heights[i];
            const ItemText t = itemTextOf(it);
            label = std::max(label, widthIn(mm, t.label.text));
            accel = std::max(accel, widthIn(mm, t.accel.text));
            cascades = cascades || it.sub;
        }
        // A break with a separator leaves room for the line between the columns.
        if (c > 0 && (m->items[from].style & MIS_BREAKSEPARATOR)) x += pm::internal::scaled(4);
        LONG w = mm.checkColumn + label + (accel ? mm.tabGap + accel : 0) + mm.padX + (cascades ? mm.arrowColumn : 0);
        w = std::max(w, mm.checkColumn + 2 * mm.padX);
        contentHeight = std::max(contentHeight, h);
        for (size_t i = from; i < to; ++i) rects[i].xLeft = x, rects[i].xRight = x + w;
        x += w;
    }
    cx = x + mm.border;
    cy = contentHeight + 2 * mm.border;
    for (size_t c = 0; c < colStart.size(); ++c) {
        size_t from = colStart[c], to = c + 1 < colStart.size() ? colStart[c + 1] : n;
        LONG top = cy - mm.border;
        for (size_t i = from; i < to; ++i) {
            rects[i].yTop = top;
            rects[i].yBottom = top - heights[i];
            top -= heights[i];
        }
    }
}

bool itemRect(HWND menu, int pos, RECTL& r) {
    std::vector<RECTL> rects;
    LONG cx, cy;
    layout(menu, rects, cx, cy);
    if (pos < 0 || (size_t)pos >= rects.size()) return false;
    r = rects[pos];
    return true;
}

// The item under a point of the menu's own coordinates, or -1.
int itemAtPoint(HWND menu, LONG x, LONG y) {
    std::vector<RECTL> rects;
    LONG cx, cy;
    layout(menu, rects, cx, cy);
    for (size_t i = 0; i < rects.size(); ++i)
        if (x >= rects[i].xLeft && x < rects[i].xRight && y >= rects[i].yBottom && y < rects[i].yTop) return (int)i;
    return -1;
}

// ---- Painting ----------------------------------------------------------------------------

struct MenuColors {
    ULONG background, text, hiliteBackground, hiliteText, disabled;
};

// A menu's colours: its presentation parameters (the menu kinds first), else the system's.
MenuColors colorsOf(HWND menu) {
    using pm::internal::presColor;
    return MenuColors{presColor(menu, PP_MENUBACKGROUNDCOLOR, PP_BACKGROUNDCOLOR, SYSCLR_MENU),
                      presColor(menu, PP_MENUFOREGROUNDCOLOR, PP_FOREGROUNDCOLOR, SYSCLR_MENUTEXT),
                      presColor(menu, PP_MENUHILITEBGNDCOLOR, SYSCLR_MENUHILITEBGND),
                      presColor(menu, PP_MENUHILITEFGNDCOLOR, SYSCLR_MENUHILITE),
                      presColor(menu, PP_MENUDISABLEDFGNDCOLOR, SYSCLR_MENUDISABLEDTEXT)};
}

void paintMenu(HWND hwnd) {
    pm::internal::Painter p(hwnd);
    if (p.idle() || !data(hwnd)) return;
    std::vector<RECTL> rects;
    LONG cx, cy;
    layout(hwnd, rects, cx, cy);
    Menu* m = data(hwnd);
    if (!m) return;
    const MenuMetrics mm = metricsOf(hwnd);
    const MenuColors c = colorsOf(hwnd);
    pm::LookColors look = pm::internal::controlColors(NULLHANDLE);
    look.face = c.background;
    const LONG t = pm::internal::scaled(1);
    const RECTL all = p.bounds();
    const bool bar = isActionBar(hwnd);
    p.fill(all, c.background);
    if (!bar) {
        // A pull-down stands out from what lies below it: an outline and a raised edge.
        pm::LookState one;
        p.element(pm::LookElement::Outline, all, one, look);
        p.element(pm::LookElement::RaisedBevel, RECTL{all.xLeft + t, all.yBottom + t, all.xRight - t, all.yTop - t}, one,
                  look);
    }
    for (size_t i = 0; i < m->items.size() && i < rects.size(); ++i) {
        const Item& it = m->items[i];
        const RECTL& r = rects[i];
        if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) continue;
        if (!bar && i > 0 && (it.style & MIS_BREAKSEPARATOR)) {
            const LONG x = r.xLeft - pm::internal::scaled(3);
            p.element(pm::LookElement::EtchedLine, RECTL{x, mm.border, x + 2 * t, all.yTop - mm.border}, {}, look);
        }
        if (isBareSeparator(it)) {
            const LONG mid = (r.yBottom + r.yTop) / 2;
            p.element(pm::LookElement::EtchedLine, RECTL{r.xLeft + t, mid - t, r.xRight - t, mid + t}, {}, look);
            continue;
        }
        const bool hilited = (it.attr & MIA_HILITED) != 0;
        const bool disabled = (it.attr & MIA_DISABLED) != 0;
        if (hilited) p.fill(r, c.hiliteBackground);
        const ULONG fore = disabled ? c.disabled : hilited ? c.hiliteText : c.text;
        if (it.attr & MIA_FRAMED) {
            pm::LookColors framed = look;
            framed.frame = fore;
            p.element(pm::LookElement::Outline, r, {}, framed);
        }
        const ItemText text = itemTextOf(it);
        const LONG baseline = r.yBottom + (r.yTop - r.yBottom - mm.lineHeight) / 2 + mm.m.maxDescender;
        if (bar) {
            p.text(POINTL{r.xLeft + mm.padX, baseline}, text.label, fore);
            continue;
        }
        pm::LookColors marks = look;
        marks.mark = fore;
        pm::LookState markState;
        if (it.attr & MIA_CHECKED) {
            const LONG side = std::min<LONG>(mm.checkColumn, r.yTop - r.yBottom) - 2 * pm::internal::scaled(3);
            const LONG x0 = r.xLeft + (mm.checkColumn - side) / 2, y0 = r.yBottom + (r.yTop - r.yBottom - side) / 2;
            p.element(pm::LookElement::CheckMark, RECTL{x0, y0, x0 + side, y0 + side}, markState, marks);
        }
        p.text(POINTL{r.xLeft + mm.checkColumn, baseline}, text.label, fore);
        const LONG right = r.xRight - (it.sub ? mm.arrowColumn : mm.padX);
        if (!text.accel.text.empty())
            p.text(POINTL{right - widthIn(mm, text.accel.text), baseline}, text.accel, fore);
        if (it.sub) {
            const RECTL column{r.xRight - mm.arrowColumn, r.yBottom, r.xRight - t, r.yTop};
            const bool conditional = (WinQueryWindowULong(it.sub, QWL_STYLE) & MS_CONDITIONALCASCADE) != 0;
            p.element(conditional ? pm::LookElement::CascadeButton : pm::LookElement::SubmenuArrow, column, markState,
                      conditional ? look : marks);
        }
    }
}

LONG clampTo(LONG v, LONG lo, LONG hi) { return hi < lo ? lo : std::clamp(v, lo, hi); }

// Shows `sub` beside its item: below an item of a menu bar, to the right of a pull-down's item.
void placeSubmenu(HWND holder, int pos, HWND sub) {
    RECTL r{};
    itemRect(holder, pos, r);
    POINTL p[2] = {{r.xLeft, r.yBottom}, {r.xRight, r.yTop}};
    WinMapWindowPoints(holder, HWND_DESKTOP, p, 2);
    std::vector<RECTL> rects;
    LONG cx, cy;
    layout(sub, rects, cx, cy);
    LONG scx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), scy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    LONG x, y;
    if (isActionBar(holder)) {
        x = p[0].x;
        y = p[0].y - cy;
        if (y < 0) y = p[1].y;  // a bar at the bottom of the screen opens its menus upwards
    } else {
        // Beside the pull-down, at its right edge (its left edge when there is no room).
        SWP hs{};
        WinQueryWindowPos(holder, &hs);
        POINTL h{0, 0};
        WinMapWindowPoints(holder, HWND_DESKTOP, &h, 1);
        x = h.x + hs.cx;
        y = p[1].y - cy;
        if (x + cx > scx) x = h.x - cx;
    }
    x = clampTo(x, 0, scx - cx);
    y = clampTo(y, 0, scy - cy);
    if (Menu* sm = data(sub)) {
        HWND parent = WinQueryWindow(sub, QW_PARENT);
        sm->closedParent = parent == HWND_DESKTOP ? NULLHANDLE : parent;
    }
    // While it shows, a submenu is a window of the desktop, as the platform's are.
    WinSetParent(sub, HWND_DESKTOP, FALSE);
    WinSetWindowPos(sub, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
}

void hideSubmenu(HWND sub) {
    WinShowWindow(sub, FALSE);
    Menu* sm = data(sub);
    if (sm && sm->closedParent && WinIsWindow(NULLHANDLE, sm->closedParent)) {
        HWND back = sm->closedParent;
        sm->closedParent = NULLHANDLE;
        WinSetParent(sub, back, FALSE);
    }
}

// A menu on the screen whose items changed is painted again; a hidden one is when it shows.
void touch(HWND menu) {
    if (menu && WinIsWindowVisible(menu)) pm::internal::repaint(menu);
}

void setHilite(HWND menu, int pos) {
    Menu* m = data(menu);
    if (!m) return;
    const int before = m->hilite;
    if (before != pos && !(pos < 0 && before < 0)) touch(menu);
    if (m->hilite >= 0 && (size_t)m->hilite < m->items.size()) m->items[m->hilite].attr &= ~MIA_HILITED;
    m->hilite = -1;
    if (pos >= 0 && (size_t)pos < m->items.size()) {
        m->items[pos].attr |= MIA_HILITED;
        m->hilite = pos;
    }
}

USHORT windowId(HWND h) { return WinQueryWindowUShort(h, QWS_ID); }

int openIndex(HWND menu) {
    if (!g_mode.active) return -1;
    for (size_t i = 0; i < g_mode.open.size(); ++i)
        if (g_mode.open[i] == menu) return (int)i;
    return -1;
}

// Closes the open submenus after level `keep`; the holder of each tells its owner.
void closeLevelsAbove(size_t keep, bool notify) {
    while (g_mode.active && g_mode.open.size() > keep + 1) {
        HWND sub = g_mode.open.back();
        g_mode.open.pop_back();
        HWND holder = g_mode.open.back();
        setHilite(sub, -1);
        hideSubmenu(sub);
        if (notify && WinIsWindow(NULLHANDLE, holder))
            notifyOwner(holder, WM_MENUEND, MPFROMSHORT(windowId(sub)), MPFROMHWND(sub));
    }
}

void beginMode(HWND top, bool popup, ULONG flags) {
    g_mode.active = true;
    g_mode.top = top;
    g_mode.popup = popup;
    g_mode.puFlags = flags;
    g_mode.open.assign(1, top);
    g_mode.generation++;
    g_mode.loopRunning = false;
    g_mode.pressed = 0;
    // The open menu holds the pointer and the keyboard until the mode ends.
    pm::input::holdForMenu(top);
    pm::inspect::ModalEntry e;
    e.hwnd = top;
    e.kind = "menu";
    e.style = WinQueryWindowULong(top, QWL_STYLE);
    pm::inspect::pushModal(e);
    WinPostMsg(top, MM_RUNMENUMODE, MPFROMLONG(g_mode.generation), MPVOID);
}

void endMode(bool notify) {
    if (!g_mode.active) return;
    closeLevelsAbove(0, notify);
    HWND top = g_mode.top;
    bool popup = g_mode.popup, wake = g_mode.loopRunning;
    g_mode.active = false;
    g_mode.open.clear();
    g_mode.top = NULLHANDLE;
    if (pm::input::menuHolder() == top) pm::input::holdForMenu(NULLHANDLE);
    pm::inspect::popModal(top);
    if (wake) WinPostMsg(NULLHANDLE, WM_NULL, MPVOID, MPVOID);  // the nested loop wakes and ends
    if (!WinIsWindow(NULLHANDLE, top)) return;
    setHilite(top, -1);
    if (popup) WinShowWindow(top, FALSE);
    if (notify) notifyOwner(top, WM_MENUEND, MPFROMSHORT(windowId(top)), MPFROMHWND(top));
}

// Highlights item `pos` of an open menu, closing what was open beyond it.
bool highlight(HWND menu, int pos) {
    int idx = openIndex(menu);
    Item* it = itemAt(menu, pos);
    if (idx < 0 || !it) return false;
    closeLevelsAbove((size_t)idx, true);
    setHilite(menu, pos);
    it = itemAt(menu, pos);
    if (!it) return false;
    notifyOwner(menu, WM_MENUSELECT, MPFROM2SHORT(it->id, FALSE), MPFROMHWND(menu));
    return true;
}

// Opens the submenu of the highlighted item `pos` of the innermost open menu: WM_INITMENU
// along the owner chain first, then the submenu shows beside its item.
HWND openItem(HWND holder, int pos) {
    Item* it = itemAt(holder, pos);
    if (!it || !it->sub || !selectable(*it) || openIndex(holder) < 0) return NULLHANDLE;
    HWND sub = it->sub;
    if (!data(sub)) return NULLHANDLE;
    closeLevelsAbove((size_t)openIndex(holder), true);
    notifyOwner(holder, WM_INITMENU, MPFROMSHORT(windowId(sub)), MPFROMHWND(sub));
    // The owner may have changed the menus while filling them.
    int idx = openIndex(holder);
    int now = positionOfSub(holder, sub);
    if (idx < 0 || now < 0 || !data(sub)) return NULLHANDLE;
    closeLevelsAbove((size_t)idx, true);
    placeSubmenu(holder, now, sub);
    g_mode.open.push_back(sub);
    return sub;
}

// The submenu of item `pos` of `holder`, opened unless it already is.
HWND ensureOpen(HWND holder, int pos) {
    int idx = openIndex(holder);
    Item* it = itemAt(holder, pos);
    Menu* m = data(holder);
    if (idx < 0 || !it || !m) return NULLHANDLE;
    if (m->hilite == pos && g_mode.open.size() > (size_t)idx + 1 && g_mode.open[idx + 1] == it->sub) return it->sub;
    if (!highlight(holder, pos)) return NULLHANDLE;
    return openItem(holder, pos);
}

// Issues the command of item `pos` of `holder`: WM_MENUSELECT with the post-command flag,
// the menu mode ends, and the command is posted to the holder's owner.
void issueCommand(HWND holder, int pos, bool pointer) {
    Item* it = itemAt(holder, pos);
    if (!it) return;
    USHORT id = it->id, style = it->style, attr = it->attr;
    ULONG msg = (style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : (style & MIS_HELP) ? WM_HELP : WM_COMMAND;
    // The owner's answer is not consulted: windows that leave the message to the default
    // procedure still get their commands.
    notifyOwner(holder, WM_MENUSELECT, MPFROM2SHORT(id, TRUE), MPFROMHWND(holder));
    HWND target = WinIsWindow(NULLHANDLE, holder) ? ownerOf(holder) : NULLHANDLE;
    if (!(attr & MIA_NODISMISS)) endMode(true);
    ++g_choices;
    if (isRealOwner(target)) WinPostMsg(target, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, pointer ? TRUE : FALSE));
}

// The user chose item `pos` of `holder`. A cascading item opens its submenu, unless the
// submenu is a conditional cascade: then its default item is chosen.
bool chooseItem(HWND holder, int pos, bool pointer) {
    Item* it = itemAt(holder, pos);
    if (!it || !selectable(*it)) return false;
    if (it->sub) {
        HWND sub = it->sub;
        if (WinQueryWindowULong(sub, QWL_STYLE) & MS_CONDITIONALCASCADE) {
            // Until a default is set, the cascade's first item is its default.
            Menu* sm = data(sub);
            int def = !sm ? -1 : sm->defaultId != (USHORT)MIT_NONE ? positionOfId(sub, sm->defaultId) : 0;
            Item* d = itemAt(sub, def);
            if (d && selectable(*d) && !d->sub) {
                issueCommand(sub, def, pointer);
                return true;
            }
        }
        ensureOpen(holder, pos);
        return false;
    }
    issueCommand(holder, pos, pointer);
    return true;
}

void chooseHighlighted(bool pointer) {
    if (!g_mode.active || g_mode.open.empty()) return;
    HWND inner = g_mode.open.back();
    Menu* m = data(inner);
    if (!m || m->hilite < 0) return;
    chooseItem(inner, m->hilite, pointer);
}

// Which buttons choose: in pull-downs buttons 1 and 2; in a pop-up those its flags name
// (button 1 when they name none).
bool buttonChooses(int button) {
    if (!g_mode.popup) return button == 1 || button == 2;
    ULONG named = g_mode.puFlags & (PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_MOUSEBUTTON3);
    if (!named) return button == 1;
    ULONG bit = button == 1 ? PU_MOUSEBUTTON1 : button == 2 ? PU_MOUSEBUTTON2 : PU_MOUSEBUTTON3;
    return (named & bit) != 0;
}

bool keyChooses() { return !g_mode.popup || (g_mode.puFlags & PU_KEYBOARD); }

void moveHilite(int step) {
    HWND inner = g_mode.open.back();
    Menu* m = data(inner);
    if (!m || m->items.empty()) return;
    int n = (int)m->items.size();
    int pos = m->hilite;
    for (int k = 0; k < n; ++k) {
        pos = ((pos < 0 ? (step > 0 ? -1 : 0) : pos) + step + n) % n;
        if (selectable(m->items[pos])) {
            highlight(inner, pos);
            return;
        }
    }
}

void handleKey(MPARAM mp1, MPARAM mp2) {
    USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_KEYUP) return;
    USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    USHORT ch = (fs & KC_CHAR) ? SHORT1FROMMP(mp2) : 0;
    if (vk == VK_NEWLINE || vk == VK_ENTER || ch == '\r') {
        if (keyChooses()) chooseHighlighted(false);
    } else if (vk == VK_ESC) {
        if (g_mode.open.size() > 1) closeLevelsAbove(g_mode.open.size() - 2, true);
        else endMode(true);
    } else if (vk == VK_DOWN) {
        moveHilite(1);
    } else if (vk == VK_UP) {
        moveHilite(-1);
    } else if (vk == VK_RIGHT) {
        Menu* m = data(g_mode.open.back());
        if (m && m->hilite >= 0) ensureOpen(g_mode.open.back(), m->hilite);
    } else if (vk == VK_LEFT) {
        if (g_mode.open.size() > 1) closeLevelsAbove(g_mode.open.size() - 2, true);
    }
}

// Which open menu lies under a point of the top menu's coordinates, innermost first, and the
// item there (-1 for none).
struct Spot {
    HWND menu = NULLHANDLE;
    int pos = -1;
};

Spot spotAt(HWND top, MPARAM mp1) {
    POINTL p{(SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1)};
    WinMapWindowPoints(top, HWND_DESKTOP, &p, 1);
    for (auto it = g_mode.open.rbegin(); it != g_mode.open.rend(); ++it) {
        HWND m = *it;
        if (!WinIsWindowVisible(m)) continue;
        POINTL local = p;
        WinMapWindowPoints(HWND_DESKTOP, m, &local, 1);
        SWP swp{};
        WinQueryWindowPos(m, &swp);
        if (local.x < 0 || local.y < 0 || local.x >= swp.cx || local.y >= swp.cy) continue;
        return Spot{m, itemAtPoint(m, local.x, local.y)};
    }
    return Spot{};
}

// The pointer rests on an item of an open menu: it is highlighted, and a cascading item opens its
// submenu (on a menu bar only while one of its pull-downs is open, as moving along the bar does).
void pointAt(const Spot& spot) {
    Menu* m = data(spot.menu);
    Item* it = itemAt(spot.menu, spot.pos);
    if (!m || !it || !selectable(*it) || m->hilite == spot.pos) return;
    int idx = openIndex(spot.menu);
    bool pullDownOpen = idx >= 0 && g_mode.open.size() > (size_t)idx + 1;
    if (it->sub && (!isActionBar(spot.menu) || pullDownOpen)) ensureOpen(spot.menu, spot.pos);
    else highlight(spot.menu, spot.pos);
}

unsigned buttonBit(ULONG msg) {
    switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP: return 1;
    case WM_BUTTON2DOWN:
    case WM_BUTTON2DBLCLK:
    case WM_BUTTON2UP: return 2;
    default: return 4;
    }
}

// Pointer input while the menu mode holds the pointer: it arrives at the top menu in its
// coordinates. Moving highlights, a press outside every open menu ends the mode, a release of a
// choosing button on an item chooses it.
void trackPointer(HWND top, ULONG msg, MPARAM mp1) {
    Spot spot = spotAt(top, mp1);
    switch (msg) {
    case WM_MOUSEMOVE:
        if (spot.menu && spot.pos >= 0) pointAt(spot);
        return;
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
    case WM_BUTTON3DBLCLK:
        g_mode.pressed |= buttonBit(msg);
        if (!spot.menu) {
            endMode(true);
            return;
        }
        if (spot.pos >= 0) pointAt(spot);
        return;
    case WM_BUTTON1UP:
    case WM_BUTTON2UP:
    case WM_BUTTON3UP: {
        unsigned bit = buttonBit(msg);
        if (!(g_mode.pressed & bit)) return;
        g_mode.pressed &= ~bit;
        int button = bit == 1 ? 1 : bit == 2 ? 2 : 3;
        if (buttonChooses(button) && spot.menu && spot.pos >= 0) chooseItem(spot.menu, spot.pos, true);
        return;
    }
    default: return;
    }
}

// The menu mode's nested loop: messages keep being dispatched (timers, posted commands of
// other windows) until the mode ends.
void runModeLoop(HWND top, unsigned gen) {
    if (!g_mode.active || g_mode.top != top || g_mode.generation != gen || g_mode.loopRunning) return;
    g_mode.loopRunning = true;
    QMSG q{};
    while (g_mode.active && g_mode.generation == gen) {
        if (!WinGetMsg(NULLHANDLE, &q, NULLHANDLE, 0, 0)) {
            // WM_QUIT ends the menu; the outer loop must still see it.
            endMode(true);
            WinPostMsg(NULLHANDLE, WM_QUIT, q.mp1, q.mp2);
            break;
        }
        WinDispatchMsg(NULLHANDLE, &q);
    }
    if (g_mode.generation == gen) g_mode.loopRunning = false;
}

// A submenu, the items removed with it, or a menu being destroyed leaves the open chain.
void closeIfOpen(HWND sub, bool notify) {
    int idx = openIndex(sub);
    if (idx < 0) return;
    if (idx == 0) endMode(notify);
    else closeLevelsAbove((size_t)idx - 1, notify);
}

void eraseItem(HWND holder, int pos) {
    Menu* m = data(holder);
    if (!m || pos < 0 || (size_t)pos >= m->items.size()) return;
    m->items.erase(m->items.begin() + pos);
    if (m->hilite == pos) m->hilite = -1;
    else if (m->hilite > pos) m->hilite--;
    touch(holder);
}

// ---- Building from templates -----------------------------------------------------------------

HWND createMenuWindow(HWND parent, HWND owner, ULONG style, ULONG id) {
    return WinCreateWindow(parent, WC_MENU, "", style, 0, 0, 0, 0, owner, HWND_TOP, id, nullptr, nullptr);
}

// Items of one level, from template index `i` on, until an item of a higher level.
size_t buildLevel(HWND menu, HWND top, const std::vector<pm::MenuTemplateItem>& items, size_t i, int level) {
    while (i < items.size() && items[i].level >= level) {
        const pm::MenuTemplateItem& t = items[i];
        if (t.level > level) {  // deeper items without a submenu item above them: skipped
            ++i;
            continue;
        }
        Item it;
        it.id = t.id;
        it.style = t.style;
        it.attr = t.attr;
        it.text = t.text ? t.text : "";
        ++i;
        if (t.style & MIS_SUBMENU) {
            HWND sub = createMenuWindow(objectWindow(), menu, 0, t.id);
            if (!sub) sub = createMenuWindow(top, menu, 0, t.id);
            it.sub = sub;
            if (sub) i = buildLevel(sub, top, items, i, level + 1);
        }
        if (Menu* m = data(menu)) m->items.push_back(it);
    }
    return i;
}

HWND menuFromTemplate(const pm::MenuTemplate& t, HWND parent, HWND owner, ULONG id, ULONG extraStyle) {
    HWND menu = createMenuWindow(parent, owner, t.style | extraStyle, id);
    if (!menu) return NULLHANDLE;
    buildLevel(menu, menu, t.items, 0, 0);
    return menu;
}

bool isFrame(HWND h) {
    char cls[16] = {0};
    return h && WinQueryClassName(h, sizeof cls, cls) > 0 && std::strcmp(cls, WC_FRAME) == 0;
}

MRESULT handleMenuMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool& handled) {
    handled = true;
    switch (msg) {
    case MM_INSERTITEM: {
        auto* mi = (PMENUITEM)PVOIDFROMMP(mp1);
        Menu* m = data(hwnd);
        if (!m || !mi) return MRFROMSHORT((SHORT)MIT_ERROR);
        Item it;
        it.id = mi->id;
        it.style = mi->afStyle;
        it.attr = mi->afAttribute;
        it.sub = mi->hwndSubMenu;
        it.hItem = mi->hItem;
        if (mp2) it.text = (const char*)PVOIDFROMMP(mp2);
        int pos = mi->iPosition;
        if (pos < 0 || (size_t)pos > m->items.size()) pos = (int)m->items.size();
        m->items.insert(m->items.begin() + pos, it);
        if (m->hilite >= pos) m->hilite++;
        touch(hwnd);
        if (it.sub) WinSetOwner(it.sub, hwnd);  // a submenu is owned by the menu holding it
        return MRFROMSHORT(pos);
    }
    case MM_DELETEITEM:
    case MM_REMOVEITEM: {
        HWND holder;
        int pos;
        if (!findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, holder, pos))
            return MRFROMSHORT(data(hwnd) ? data(hwnd)->items.size() : 0);
        HWND sub = itemAt(holder, pos)->sub;
        if (sub) closeIfOpen(sub, true);
        if (!findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, holder, pos)) return MRFROMSHORT(0);
        eraseItem(holder, pos);
        SHORT left = data(holder) ? (SHORT)data(holder)->items.size() : 0;
        // Deleting takes the submenu with the item; removing leaves it to the caller.
        if (msg == MM_DELETEITEM && sub && sub != hwnd && WinIsWindow(NULLHANDLE, sub)) WinDestroyWindow(sub);
        return MRFROMSHORT(left);
    }
    case MM_QUERYITEM: {
        auto* mi = (PMENUITEM)PVOIDFROMMP(mp2);
        HWND holder;
        int pos;
        if (!mi || !findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, holder, pos)) return MRFROMLONG(FALSE);
        const Item& it = *itemAt(holder, pos);
        mi->iPosition = (SHORT)pos;
        mi->afStyle = it.style;
        mi->afAttribute = it.attr;
        mi->id = it.id;
        mi->hwndSubMenu = it.sub;
        mi->hItem = it.hItem;
        return MRFROMLONG(TRUE);
    }
    case MM_SETITEM: {
        // The item named by the record's id takes the record's style, attribute, submenu and
        // handle; its text stays.
        auto* mi = (PMENUITEM)PVOIDFROMMP(mp2);
        HWND holder;
        int pos;
        if (!mi || !findItem(hwnd, mi->id, SHORT2FROMMP(mp1) != 0, holder, pos)) return MRFROMLONG(FALSE);
        HWND old = itemAt(holder, pos)->sub;
        if (old && old != mi->hwndSubMenu) {
            closeIfOpen(old, true);
            if (!findItem(hwnd, mi->id, SHORT2FROMMP(mp1) != 0, holder, pos)) return MRFROMLONG(FALSE);
        }
        Item& it = *itemAt(holder, pos);
        it.style = mi->afStyle;
        it.attr = (USHORT)((mi->afAttribute & ~MIA_HILITED) | (it.attr & MIA_HILITED));
        it.sub = mi->hwndSubMenu;
        it.hItem = mi->hItem;
        if (it.sub && it.sub != old) WinSetOwner(it.sub, holder);
        touch(holder);
        return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMCOUNT: {
        Menu* m = data(hwnd);
        return MRFROMSHORT(m ? m->items.size() : 0);
    }
    case MM_QUERYITEMTEXT: {
        HWND holder;
        int pos;
        USHORT cch = SHORT2FROMMP(mp1);
        char* buf = (char*)PVOIDFROMMP(mp2);
        if (!findItem(hwnd, SHORT1FROMMP(mp1), TRUE, holder, pos)) {
            if (buf && cch) buf[0] = 0;
            return MRFROMSHORT(0);
        }
        const std::string& t = itemAt(holder, pos)->text;
        if (!buf || cch == 0) return MRFROMSHORT(0);
        // A text longer than the buffer is cut at a character boundary.
        return MRFROMSHORT(pm::draw::copyUtf8Cut(buf, cch, t));
    }
    case MM_QUERYITEMTEXTLENGTH: {
        HWND holder;
        int pos;
        if (!findItem(hwnd, SHORT1FROMMP(mp1), TRUE, holder, pos)) return MRFROMSHORT(0);
        return MRFROMSHORT(itemAt(holder, pos)->text.size());
    }
    case MM_SETITEMTEXT: {
        HWND holder;
        int pos;
        if (!findItem(hwnd, SHORT1FROMMP(mp1), TRUE, holder, pos)) return MRFROMLONG(FALSE);
        const char* t = (const char*)PVOIDFROMMP(mp2);
        std::string text = t ? t : "";
        if (itemAt(holder, pos)->text != text) {
            itemAt(holder, pos)->text = std::move(text);
            touch(holder);
        }
        return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMATTR: {
        HWND holder;
        int pos;
        if (!findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, holder, pos)) return MRFROMSHORT(0);
        return MRFROMSHORT(itemAt(holder, pos)->attr & SHORT1FROMMP(mp2));
    }
    case MM_SETITEMATTR: {
        HWND holder;
        int pos;
        if (!findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, holder, pos)) return MRFROMLONG(FALSE);
        USHORT mask = SHORT1FROMMP(mp2), value = SHORT2FROMMP(mp2);
        Item& it = *itemAt(holder, pos);
        const USHORT attr = (USHORT)((it.attr & ~mask) | (value & mask));
        if (attr != it.attr) {
            it.attr = attr;
            touch(holder);
        }
        return MRFROMLONG(TRUE);
    }
    case MM_ITEMIDFROMPOSITION: {
        Menu* m = data(hwnd);
        SHORT pos = (SHORT)SHORT1FROMMP(mp1);
        if (!m || pos < 0 || (size_t)pos >= m->items.size()) return MRFROMSHORT((SHORT)MIT_ERROR);
        return MRFROMSHORT(m->items[pos].id);
    }
    case MM_ITEMPOSITIONFROMID: {
        HWND holder;
        int pos;
        if (!findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, holder, pos))
            return MRFROMSHORT((SHORT)MIT_NONE);
        return MRFROMSHORT(pos);
    }
    case MM_SETDEFAULTITEMID: {
        Menu* m = data(hwnd);
        USHORT id = SHORT1FROMMP(mp1);
        if (!m || positionOfId(hwnd, id) < 0) return MRFROMLONG(FALSE);
        m->defaultId = id;
        return MRFROMLONG(TRUE);
    }
    case MM_QUERYDEFAULTITEMID: {
        Menu* m = data(hwnd);
        if (!m || positionOfId(hwnd, m->defaultId) < 0) return MRFROMSHORT((SHORT)MIT_NONE);
        return MRFROMSHORT(m->defaultId);
    }
    case MM_ISITEMVALID: {
        // Valid: the item exists and can be chosen, and so can every cascading item above it.
        std::vector<std::pair<HWND, int>> path;
        if (!findPath(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, path)) return MRFROMLONG(FALSE);
        for (auto& [h, p] : path) {
            Item* it = itemAt(h, p);
            if (!it || !selectable(*it)) return MRFROMLONG(FALSE);
        }
        return MRFROMLONG(TRUE);
    }
    case MM_SELECTITEM: {
        USHORT id = SHORT1FROMMP(mp1);
        if ((SHORT)id == MIT_NONE) {
            setHilite(hwnd, -1);
            return MRFROMLONG(TRUE);
        }
        HWND holder;
        int pos;
        if (!findItem(hwnd, id, SHORT2FROMMP(mp1) != 0, holder, pos)) return MRFROMLONG(FALSE);
        if (openIndex(holder) >= 0) highlight(holder, pos);
        else setHilite(holder, pos);
        return MRFROMLONG(TRUE);
    }
    case MM_QUERYSELITEMID: {
        Menu* m = data(hwnd);
        if (!m || m->hilite < 0) return MRFROMSHORT((SHORT)MIT_NONE);
        Item& it = m->items[m->hilite];
        if (SHORT2FROMMP(mp1) && it.sub) {
            Menu* sm = data(it.sub);
            if (sm && sm->hilite >= 0) return MRFROMSHORT(sm->items[sm->hilite].id);
        }
        return MRFROMSHORT(it.id);
    }
    case MM_SETITEMHANDLE: {
        HWND holder;
        int pos;
        if (!findItem(hwnd, SHORT1FROMMP(mp1), TRUE, holder, pos)) return MRFROMLONG(FALSE);
        itemAt(holder, pos)->hItem = LONGFROMMP(mp2);
        return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMRECT: {
        auto* r = (PRECTL)PVOIDFROMMP(mp2);
        HWND holder;
        int pos;
        if (!r || !findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, holder, pos)) return MRFROMLONG(FALSE);
        return MRFROMLONG(itemRect(holder, pos, *r) ? TRUE : FALSE);
    }
    case MM_STARTMENUMODE:
        if (g_mode.active && g_mode.top != hwnd) endMode(true);
        if (!g_mode.active) beginMode(hwnd, false, 0);
        return MRFROMLONG(TRUE);
    case MM_ENDMENUMODE:
        if (g_mode.active && openIndex(hwnd) >= 0) endMode(true);
        return MRFROMLONG(TRUE);
    case MM_RUNMENUMODE:
        runModeLoop(hwnd, (unsigned)LONGFROMMP(mp1));
        return (MRESULT)0;
    default:
        handled = false;
        return (MRESULT)0;
    }
}

MRESULT MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

MRESULT MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_DESTROY) g_menus.try_emplace(hwnd);
    bool handled = false;
    MRESULT r = handleMenuMessage(hwnd, msg, mp1, mp2, handled);
    if (handled) return r;
    const bool inMode = g_mode.active && g_mode.top == hwnd;
    switch (msg) {
    // Notifications of submenus travel up the owner chain to the menu's owner.
    case WM_INITMENU:
    case WM_MENUSELECT:
    case WM_MENUEND:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_HELP:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        return notifyOwner(hwnd, msg, mp1, mp2);
    // In menu mode the top menu has the pointer and the keyboard: a button's release or
    // Enter chooses the highlighted item.
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
        // Pressing a button on an item of a shown menu bar starts the menu mode there.
        if (!inMode && !g_mode.active && isActionBar(hwnd) && WinIsWindowVisible(hwnd)) {
            int pos = itemAtPoint(hwnd, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1));
            Item* it = itemAt(hwnd, pos);
            if (it && selectable(*it)) {
                beginMode(hwnd, false, 0);
                g_mode.pressed |= buttonBit(msg);
                highlight(hwnd, pos);
                if (itemAt(hwnd, pos) && itemAt(hwnd, pos)->sub) ensureOpen(hwnd, pos);
                return MRFROMLONG(TRUE);
            }
        }
        if (inMode) {
            trackPointer(hwnd, msg, mp1);
            return MRFROMLONG(TRUE);
        }
        break;
    case WM_MOUSEMOVE:
    case WM_BUTTON3DOWN:
    case WM_BUTTON3DBLCLK:
    case WM_BUTTON1UP:
    case WM_BUTTON2UP:
    case WM_BUTTON3UP:
        if (inMode) {
            trackPointer(hwnd, msg, mp1);
            return MRFROMLONG(TRUE);
        }
        break;
    case WM_BUTTON1CLICK:
    case WM_BUTTON2CLICK:
    case WM_BUTTON3CLICK:
    case WM_CHORD:
        if (inMode) return MRFROMLONG(TRUE);
        break;
    case WM_CHAR:
        if (inMode) {
            handleKey(mp1, mp2);
            return MRFROMLONG(TRUE);
        }
        break;
    case WM_PAINT:
        paintMenu(hwnd);
        return 0;
    case WM_PRESPARAMCHANGED:
    case WM_SYSCOLORCHANGE: {
        // A font or colour dropped on a menu bar shows at once, and so does the frame around
        // it where the menu does not reach.
        HWND parent = WinQueryWindow(hwnd, QW_PARENT);
        if (isFrame(parent)) pm::internal::repaint(parent, nullptr, true);
        else pm::internal::repaint(hwnd);
        if (msg == WM_PRESPARAMCHANGED && LONGFROMMP(mp1) == PP_FONTNAMESIZE && isFrame(parent))
            WinSendMsg(parent, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), MPVOID);
        return 0;
    }
    case WM_DESTROY: {
        if (openIndex(hwnd) >= 0) closeIfOpen(hwnd, false);
        auto it = g_menus.find(hwnd);
        std::vector<HWND> subs;
        if (it != g_menus.end()) {
            for (auto& item : it->second.items)
                if (item.sub && item.sub != hwnd) subs.push_back(item.sub);
            g_menus.erase(it);
        }
        // A menu takes its submenus with it.
        for (HWND s : subs)
            if (data(s) && WinIsWindow(NULLHANDLE, s)) WinDestroyWindow(s);
        break;
    }
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

namespace pm::controls {
void registerMenuClass() { WinRegisterClass(NULLHANDLE, WC_MENU, MenuWndProc, 0, 0); }

LONG menuBarHeight(HWND menu) {
    const MenuMetrics mm = metricsOf(menu);
    return std::max(WinQuerySysValue(HWND_DESKTOP, SV_CYMENU), mm.rowHeight);
}
}  // namespace pm::controls

namespace pm::menus {

bool isMenu(HWND hwnd) { return hwnd && data(hwnd) != nullptr && WinIsWindow(NULLHANDLE, hwnd); }

bool menuItems(HWND hwnd, std::vector<ItemInfo>& out) {
    out.clear();
    Menu* m = isMenu(hwnd) ? data(hwnd) : nullptr;
    if (!m) return false;
    for (const Item& it : m->items) out.push_back(ItemInfo{it.id, it.style, it.attr, it.sub, it.hItem, it.text});
    return true;
}

HWND topMenuOf(HWND menu) {
    for (int guard = 0; guard < 64; ++guard) {
        HWND h = holderOf(menu);
        if (!h || h == menu) break;
        menu = h;
    }
    return menu;
}

namespace {

// From `cur` on, the menu holding `id`: first through the submenus that hold it as the
// menus stand, then by opening each cascading item in turn (its WM_INITMENU may fill it).
HWND reach(HWND cur, USHORT id, int depth) {
    if (depth > 16 || !data(cur)) return NULLHANDLE;
    if (positionOfId(cur, id) >= 0) return cur;
    for (int pass = 0; pass < 2; ++pass) {
        for (int pos = 0;; ++pos) {
            Item* it = itemAt(cur, pos);
            if (!it) break;
            if (!it->sub || !selectable(*it)) continue;
            if (pass == 0) {
                std::vector<std::pair<HWND, int>> path;
                if (!findPath(it->sub, id, true, path)) continue;
            }
            HWND sub = ensureOpen(cur, pos);
            if (!sub) continue;
            if (HWND found = reach(sub, id, depth + 1)) return found;
            int idx = openIndex(cur);
            if (idx >= 0) closeLevelsAbove((size_t)idx, true);
        }
    }
    return NULLHANDLE;
}

HWND openToImpl(HWND menu, USHORT id, std::string& error) {
    if (!isMenu(menu)) {
        error = "window " + std::to_string(menu) + " is no menu";
        return NULLHANDLE;
    }
    std::vector<HWND> chain{menu};
    for (int guard = 0; guard < 64; ++guard) {
        HWND h = holderOf(chain.front());
        if (!h || std::find(chain.begin(), chain.end(), h) != chain.end()) break;
        chain.insert(chain.begin(), h);
    }
    HWND top = chain.front();
    if (!(g_mode.active && g_mode.top == top) && !WinIsWindowVisible(top)) {
        error = "menu " + std::to_string(top) + " is not shown";
        return NULLHANDLE;
    }
    // A menu bar in a disabled frame (one whose modal dialog is running) takes no input.
    for (HWND h = top; h != NULLHANDLE && h != HWND_DESKTOP; h = WinQueryWindow(h, QW_PARENT)) {
        if (!WinIsWindowEnabled(h)) {
            error = "menu " + std::to_string(top) + " lies in a disabled window (" + std::to_string(h) + ")";
            return NULLHANDLE;
        }
    }
    if (g_mode.active && g_mode.top != top) endMode(true);
    if (!g_mode.active) beginMode(top, false, 0);
    for (size_t i = 1; i < chain.size(); ++i) {
        if (i < g_mode.open.size() && g_mode.open[i] == chain[i]) continue;
        int pos = positionOfSub(chain[i - 1], chain[i]);
        Item* it = itemAt(chain[i - 1], pos);
        if (!it || !selectable(*it)) {
            error = "the item holding menu " + std::to_string(chain[i]) + " cannot be opened";
            return NULLHANDLE;
        }
        if (!ensureOpen(chain[i - 1], pos)) {
            error = "menu " + std::to_string(chain[i]) + " could not be opened";
            return NULLHANDLE;
        }
    }
    HWND found = reach(menu, id, 0);
    if (!found) error = "no item " + std::to_string(id) + " can be reached in menu " + std::to_string(menu);
    return found;
}

// A request that fails leaves no menu open that it opened itself.
struct OpenGuard {
    bool started = !g_mode.active;
    unsigned generation = g_mode.generation;
    bool ok = false;
    ~OpenGuard() {
        if (!ok && g_mode.active && (started || g_mode.generation != generation)) endMode(true);
    }
};

}  // namespace

HWND openTo(HWND menu, USHORT id, std::string& error) {
    OpenGuard guard;
    HWND found = openToImpl(menu, id, error);
    guard.ok = found != NULLHANDLE;
    return found;
}

HWND openSubmenu(HWND menu, USHORT id, std::string& error) {
    OpenGuard guard;
    HWND holder = openToImpl(menu, id, error);
    if (!holder) return NULLHANDLE;
    int pos = positionOfId(holder, id);
    Item* it = itemAt(holder, pos);
    if (!it || !it->sub) {
        error = "item " + std::to_string(id) + " has no submenu";
        return NULLHANDLE;
    }
    if (!selectable(*it)) {
        error = "item " + std::to_string(id) + " cannot be opened (disabled or static)";
        return NULLHANDLE;
    }
    HWND sub = ensureOpen(holder, pos);
    if (!sub) error = "the submenu of item " + std::to_string(id) + " could not be opened";
    guard.ok = sub != NULLHANDLE;
    return sub;
}

bool select(HWND menu, USHORT id, ChoiceBy by, bool& chosen, std::string& error) {
    chosen = false;
    OpenGuard guard;
    HWND holder = openToImpl(menu, id, error);
    if (!holder) return false;
    int pos = positionOfId(holder, id);
    if (!highlight(holder, pos)) {
        error = "item " + std::to_string(id) + " cannot be highlighted";
        return false;
    }
    guard.ok = true;
    HWND top = g_mode.top;
    unsigned before = g_choices;
    if (by == ChoiceBy::Key) {
        WinSendMsg(top, WM_CHAR, MPFROMSH2CH(KC_CHAR | KC_VIRTUALKEY | KC_SCANCODE, 1, 0x1c),
                   MPFROM2SHORT('\r', VK_NEWLINE));
        if (WinIsWindow(NULLHANDLE, top))
            WinSendMsg(top, WM_CHAR, MPFROMSH2CH(KC_CHAR | KC_VIRTUALKEY | KC_SCANCODE | KC_KEYUP | KC_PREVDOWN, 1, 0x1c),
                       MPFROM2SHORT('\r', VK_NEWLINE));
    } else {
        // The pointer rests on the item; the top menu holds the pointer in menu mode.
        RECTL r{};
        itemRect(holder, pos, r);
        POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
        WinMapWindowPoints(holder, top, &p, 1);
        MPARAM at = MPFROM2SHORT((SHORT)p.x, (SHORT)p.y), hit = MPFROM2SHORT(0, KC_NONE);
        ULONG down = by == ChoiceBy::Button1 ? WM_BUTTON1DOWN : by == ChoiceBy::Button2 ? WM_BUTTON2DOWN : WM_BUTTON3DOWN;
        ULONG up = by == ChoiceBy::Button1 ? WM_BUTTON1UP : by == ChoiceBy::Button2 ? WM_BUTTON2UP : WM_BUTTON3UP;
        ULONG click =
            by == ChoiceBy::Button1 ? WM_BUTTON1CLICK : by == ChoiceBy::Button2 ? WM_BUTTON2CLICK : WM_BUTTON3CLICK;
        for (ULONG m : {down, up, click}) {
            if (!WinIsWindow(NULLHANDLE, top)) break;
            WinSendMsg(top, m, at, hit);
        }
    }
    chosen = g_choices != before;
    return true;
}

bool dismiss() {
    if (!g_mode.active) return false;
    endMode(true);
    return true;
}

HWND activeMenu() { return g_mode.active ? g_mode.top : NULLHANDLE; }

std::vector<HWND> openMenus() { return g_mode.active ? g_mode.open : std::vector<HWND>{}; }

}  // namespace pm::menus

HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
    const pm::MenuTemplate* t = pm::findMenuTemplate(hmod, idMenu);
    if (!t) return NULLHANDLE;
    HWND parent = hwndFrame ? hwndFrame : HWND_DESKTOP;
    // A frame's menu is its visible menu bar, child and owned by it; any other window
    // given here is the new menu's parent and owner.
    bool frame = isFrame(hwndFrame);
    return menuFromTemplate(*t, parent, hwndFrame, frame ? FID_MENU : idMenu, frame ? WS_VISIBLE : 0);
}

HWND WinCreateMenu(HWND hwndParent, PVOID lpmt) {
    const auto* t = (const pm::MenuTemplate*)lpmt;
    if (!t) return NULLHANDLE;
    HWND parent = hwndParent ? hwndParent : HWND_DESKTOP;
    bool frame = isFrame(hwndParent);
    return menuFromTemplate(*t, parent, hwndParent, frame ? FID_MENU : t->id, frame ? WS_VISIBLE : 0);
}

BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem, ULONG fs) {
    if (!pm::menus::isMenu(hwndMenu)) return FALSE;
    if (g_mode.active) endMode(true);  // one menu is open at a time
    if (!hwndParent) hwndParent = HWND_DESKTOP;
    WinSetParent(hwndMenu, hwndParent, FALSE);
    WinSetOwner(hwndMenu, hwndOwner);
    // A pop-up is a vertical menu whatever its template says.
    WinSetWindowBits(hwndMenu, QWL_STYLE, 0, MS_ACTIONBAR);
    POINTL at{x, y};
    if (hwndParent != HWND_DESKTOP) WinMapWindowPoints(hwndParent, HWND_DESKTOP, &at, 1);
    std::vector<RECTL> rects;
    LONG cx, cy;
    layout(hwndMenu, rects, cx, cy);
    // The point is the pop-up's lower-left corner, unless the named item is to lie under it.
    LONG px = at.x, py = at.y;
    int itemPos = idItem >= 0 ? positionOfId(hwndMenu, (USHORT)idItem) : -1;
    if ((fs & PU_POSITIONONITEM) && itemPos >= 0) {
        const RECTL& r = rects[itemPos];
        px = at.x - (r.xLeft + r.xRight) / 2;
        py = at.y - (r.yBottom + r.yTop) / 2;
    }
    LONG scx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), scy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    if (fs & PU_HCONSTRAIN) px = clampTo(px, 0, scx - cx);
    if (fs & PU_VCONSTRAIN) py = clampTo(py, 0, scy - cy);
    if (hwndParent != HWND_DESKTOP) {
        POINTL back{px, py};
        WinMapWindowPoints(HWND_DESKTOP, hwndParent, &back, 1);
        px = back.x, py = back.y;
    }
    // The owner fills the pop-up before it shows.
    if (isRealOwner(hwndOwner))
        WinSendMsg(hwndOwner, WM_INITMENU, MPFROMSHORT(windowId(hwndMenu)), MPFROMHWND(hwndMenu));
    if (!pm::menus::isMenu(hwndMenu)) return FALSE;
    WinSetWindowPos(hwndMenu, HWND_TOP, px, py, cx, cy, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
    beginMode(hwndMenu, true, fs);
    if ((fs & (PU_POSITIONONITEM | PU_SELECTITEM)) && idItem >= 0) {
        int pos = positionOfId(hwndMenu, (USHORT)idItem);
        if (pos >= 0) {
            highlight(hwndMenu, pos);
            Item* it = itemAt(hwndMenu, pos);
            if ((fs & PU_SELECTITEM) && it && it->sub) ensureOpen(hwndMenu, pos);
        }
    }
    return TRUE;
}
