// listbox.cpp: the list box class "#7" and the LM_* messages it shares with the combo box.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "controls/listmodel.h"
#include "internal/paintkit.h"
#include "pmdraw/encoding.h"

namespace pm::controls {

// `after` itself is excluded, and a negative value starts at item 0. With items 1 and 4 selected,
// -1 gives 1, 1 gives 4, and 4 gives LIT_NONE. A value past the end also gives LIT_NONE.
LONG ListModel::nextSelected(LONG after) const {
    for (LONG i = after < 0 ? 0 : after + 1; i < count(); ++i)
        if (items[static_cast<size_t>(i)].selected) return i;
    return LIT_NONE;
}

// Returns whether a selection flag really changed, which is what callers use to decide on a
// notification. LIT_NONE clears the whole selection whatever `on` says, and leaves the cursor
// where it is.
bool ListModel::select(LONG index, bool on) {
    bool changed = false;
    if (index == LIT_NONE) {
        for (auto& it : items) {
            changed = changed || it.selected;
            it.selected = false;
        }
        return changed;
    }
    if (!valid(index)) return false;
    // Switching an item on in a single-selection list first clears the others, which keeps at most
    // one selected. Switching one off needs no such pass.
    if (on && !multiple) {
        for (LONG i = 0; i < count(); ++i) {
            auto& it = items[static_cast<size_t>(i)];
            if (i != index && it.selected) {
                it.selected = false;
                changed = true;
            }
        }
    }
    auto& it = items[static_cast<size_t>(index)];
    if (it.selected != on) changed = true;
    it.selected = on;
    // The cursor follows even when the item was already selected and the result is false.
    // Deselecting does not move it.
    if (on) cursor = index;
    return changed;
}

namespace {

// Gives -1, 0 or 1. When one text is the beginning of the other, the shorter sorts first: "ab"
// comes before "ABC".
int compareNoCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int ca = std::toupper(static_cast<unsigned char>(a[i]));
        int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool matches(const std::string& item, const std::string& want, USHORT cmd) {
    std::string a = (cmd & LSS_CASESENSITIVE) ? item : upper(item);
    std::string b = (cmd & LSS_CASESENSITIVE) ? want : upper(want);
    // Substring is tested first, so it wins if both bits are set. With neither bit the whole text
    // must be equal.
    if (cmd & LSS_SUBSTRING) return a.find(b) != std::string::npos;
    // An item shorter than the wanted prefix does not match: "AB" is not found by "ABC".
    if (cmd & LSS_PREFIX) return a.compare(0, b.size(), b) == 0;
    return a == b;
}

}  // namespace

std::optional<MRESULT> listMessage(ListModel& m, ULONG msg, MPARAM mp1, MPARAM mp2,
                                   const std::function<void()>& selectionChanged) {
    // Window procedures share this switch. An empty optional means the message is not a list
    // message, and the caller goes on with its own handling. Negative answers are packed into 16
    // bits, so receivers must read them back as SHORT.
    switch (msg) {
        case LM_QUERYITEMCOUNT:
            return MRFROMSHORT(static_cast<USHORT>(m.count()));
        case LM_INSERTITEM: {
            // The special positions such as LIT_END are negative, and the cast restores the sign
            // lost in the 16-bit parameter.
            SHORT where = static_cast<SHORT>(SHORT1FROMMP(mp1));
            ListItem item;
            item.text = mp2 ? static_cast<const char*>(PVOIDFROMMP(mp2)) : "";
            LONG index;
            if (where == LIT_END) {
                index = m.count();
            } else if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
                // After the items that sort before it or equal to it: equal texts keep their order.
                index = 0;
                // Expects the list to be in the same order already. Inserting "b" ascending into
                // "a", "C" passes "a" and stops at "C", giving index 1. The scan is linear, so
                // filling a long list this way grows with the square of its length.
                while (index < m.count()) {
                    int c = compareNoCase(m.items[static_cast<size_t>(index)].text, item.text);
                    if (where == LIT_SORTASCENDING ? c > 0 : c < 0) break;
                    ++index;
                }
            } else if (where >= 0) {
                index = std::min<LONG>(where, m.count());  // past the end: appended
            } else {
                return MRFROMSHORT(static_cast<USHORT>(LIT_ERROR));
            }
            // Indexes and counts travel as signed 16-bit values. With at most 32767 items the last
            // index is 32766 and the count still reads as positive.
            if (m.count() >= 32767) return MRFROMSHORT(static_cast<USHORT>(LIT_MEMERROR));
            m.items.insert(m.items.begin() + index, std::move(item));
            // Keeps the cursor on the same item rather than the same number: with the cursor on 2,
            // inserting at 2 moves it to 3. An absent cursor is -1, below any index, and stays so.
            if (m.cursor >= index) ++m.cursor;
            return MRFROMSHORT(static_cast<USHORT>(index));
        }
        case LM_DELETEITEM: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            // An index outside the list deletes nothing, and the answer is still the number of
            // items.
            if (m.valid(index)) {
                m.items.erase(m.items.begin() + index);
                // A deleted cursor item leaves no cursor; one further down moves up with its item.
                if (m.cursor == index)
                    m.cursor = -1;
                else if (m.cursor > index)
                    --m.cursor;
                // Deleting at the end may leave the top row pointing past the list; it is drawn
                // back to the last item, or to 0 when the list is empty.
                if (m.top >= m.count()) m.top = m.count() > 0 ? m.count() - 1 : 0;
            }
            return MRFROMSHORT(static_cast<USHORT>(m.count()));
        }
        case LM_DELETEALL:
            // The selection goes with the items, and selectionChanged is not called for it.
            m.items.clear();
            m.top = 0;
            m.cursor = -1;
            return MRFROMLONG(TRUE);
        case LM_SELECTITEM: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            bool on = SHORT1FROMMP(mp2) != 0;
            // LIT_NONE is let past the range test because select takes it as the request to clear
            // the selection.
            if (index != LIT_NONE && !m.valid(index)) return MRFROMLONG(FALSE);
            // Selecting an item that is already selected answers TRUE but does not notify, so an
            // owner that repeats the selection from its own handler does not loop.
            if (m.select(index, on) && selectionChanged) selectionChanged();
            return MRFROMLONG(TRUE);
        }
        case LM_QUERYSELECTION: {
            // Always the first selected item after the start, so that the usual loop
            // (start at LIT_FIRST, continue from the last answer) ends on every list.
            LONG start = static_cast<SHORT>(SHORT1FROMMP(mp1));
            return MRFROMSHORT(static_cast<USHORT>(m.nextSelected(start < 0 ? -1 : start)));
        }
        case LM_QUERYITEMTEXTLENGTH: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (!m.valid(index)) return MRFROMSHORT(static_cast<USHORT>(LIT_ERROR));
            return MRFROMSHORT(static_cast<USHORT>(m.items[static_cast<size_t>(index)].text.size()));
        }
        case LM_QUERYITEMTEXT: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            LONG cch = SHORT2FROMMP(mp1);
            char* buf = static_cast<char*>(PVOIDFROMMP(mp2));
            if (buf == nullptr || cch <= 0) return MRFROMSHORT(0);
            // The buffer gets an empty string even for a bad index, so a caller that ignores the
            // returned length does not read old contents.
            if (!m.valid(index)) {
                buf[0] = '\0';
                return MRFROMSHORT(0);
            }
            // A text longer than the buffer is cut at a character boundary.
            const std::string& t = m.items[static_cast<size_t>(index)].text;
            return MRFROMSHORT(static_cast<USHORT>(pm::draw::copyUtf8Cut(buf, static_cast<size_t>(cch), t)));
        }
        case LM_SETITEMTEXT: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (!m.valid(index)) return MRFROMLONG(FALSE);
            m.items[static_cast<size_t>(index)].text = mp2 ? static_cast<const char*>(PVOIDFROMMP(mp2)) : "";
            return MRFROMLONG(TRUE);
        }
        case LM_SETITEMHANDLE: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (!m.valid(index)) return MRFROMLONG(FALSE);
            // The value is stored for the application and handed back by LM_QUERYITEMHANDLE;
            // nothing in the list interprets it.
            m.items[static_cast<size_t>(index)].handle = LONGFROMMP(mp2);
            return MRFROMLONG(TRUE);
        }
        case LM_QUERYITEMHANDLE: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (!m.valid(index)) return MRFROMLONG(0);
            return MRFROMLONG(m.items[static_cast<size_t>(index)].handle);
        }
        case LM_SEARCHSTRING: {
            USHORT cmd = SHORT1FROMMP(mp1);
            LONG start = static_cast<SHORT>(SHORT2FROMMP(mp1));
            const char* want = static_cast<const char*>(PVOIDFROMMP(mp2));
            if (want == nullptr) return MRFROMSHORT(static_cast<USHORT>(LIT_ERROR));
            LONG n = m.count();
            // LIT_FIRST is the one start value allowed without a matching item. On an empty list
            // it passes this test and the search answers LIT_NONE, while another start answers
            // LIT_ERROR.
            if (start != LIT_FIRST && !m.valid(start)) return MRFROMSHORT(static_cast<USHORT>(LIT_ERROR));
            // From the start item on (after it when one is given), wrapping round once.
            for (LONG k = 0; k < n; ++k) {
                // With four items and start 2 the order is 3, 0, 1, 2, so the start item is tried
                // last. Repeating a search from its own answer therefore steps through the
                // matches.
                LONG i = start == LIT_FIRST ? k : (start + 1 + k) % n;
                if (matches(m.items[static_cast<size_t>(i)].text, want, cmd)) return MRFROMSHORT(static_cast<USHORT>(i));
            }
            return MRFROMSHORT(static_cast<USHORT>(LIT_NONE));
        }
        case LM_SETTOPINDEX: {
            LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (!m.valid(index)) return MRFROMLONG(FALSE);
            // Taken as given, even when fewer rows than fit would then show. The next
            // scrollIntoView draws it back.
            m.top = index;
            return MRFROMLONG(TRUE);
        }
        case LM_QUERYTOPINDEX:
            return MRFROMSHORT(static_cast<USHORT>(m.count() ? m.top : LIT_NONE));
        case LM_SETITEMHEIGHT:
            // Zero or a negative height makes listGeometry return to the height of the font.
            m.itemHeight = static_cast<LONG>(LONGFROMMP(mp1));
            return MRFROMLONG(TRUE);
        default:
            return std::nullopt;
    }
}

ListGeometry listGeometry(HWND hwnd, const RECTL& box, const ListModel& m) {
    ListGeometry g;
    const LONG t = internal::scaled(1);
    const RECTL inner{box.xLeft + 2 * t, box.yBottom + 2 * t, box.xRight - 2 * t, box.yTop - 2 * t};
    const FontMetricsEntry f = layoutMetrics(fontOfWindow(hwnd));
    // At least 1, because the row height is a divisor here and in listItemAt.
    g.row = m.itemHeight > 0 ? m.itemHeight : std::max<LONG>(1, f.maxAscender + f.maxDescender);
    // Counts whole rows: an inner height of 100 with rows of 16 gives 6. The minimum of 1 keeps
    // paging and scrolling moving in a box lower than one row.
    g.visible = std::max<LONG>(1, (inner.yTop - inner.yBottom) / g.row);
    g.items = inner;
    // The bar takes its width from the rows just when the items do not fit. Otherwise g.bar is
    // left alone, and scrollBarPress and paintList recognise a missing bar by its lack of width.
    if (m.count() > g.visible) {
        // Limited to half the inner width, so a narrow list keeps room for its texts.
        const LONG bar = std::min(WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), (inner.xRight - inner.xLeft) / 2);
        g.bar = RECTL{inner.xRight - bar, inner.yBottom, inner.xRight, inner.yTop};
        g.items.xRight = g.bar.xLeft;
    }
    return g;
}

LONG listItemAt(const ListGeometry& g, const ListModel& m, LONG x, LONG y) {
    if (x < g.items.xLeft || x >= g.items.xRight || y < g.items.yBottom || y >= g.items.yTop) return LIT_NONE;
    // y grows upwards while rows count downwards, hence the distance from the top pixel. With yTop
    // 100, rows of 16 and top 5, y 99 to 84 give item 5 and y 83 gives item 6.
    const LONG index = m.top + (g.items.yTop - 1 - y) / g.row;
    // The cut-off row that paintList may draw below the last whole one does not react to the
    // mouse.
    return m.valid(index) && index < m.top + g.visible ? index : LIT_NONE;
}

void scrollIntoView(ListModel& m, const ListGeometry& g, LONG index) {
    // The highest top that still fills the view: 10 items with 6 visible give 4.
    const LONG last = std::max<LONG>(0, m.count() - g.visible);
    if (m.valid(index)) {
        if (index < m.top) m.top = index;
        else if (index >= m.top + g.visible) m.top = index - g.visible + 1;
    }
    // Runs for an invalid index too, and scrollBarPress relies on that to bring its step back into
    // range.
    m.top = std::clamp<LONG>(m.top, 0, last);
}

bool scrollBarPress(ListModel& m, const ListGeometry& g, LONG x, LONG y) {
    const RECTL& b = g.bar;
    if (b.xRight <= b.xLeft || x < b.xLeft || x >= b.xRight || y < b.yBottom || y >= b.yTop) return false;
    // The arrows are taken as squares, as high as the bar is wide.
    const LONG arrow = b.xRight - b.xLeft;
    LONG step = 0;
    // An arrow moves one row. Elsewhere a press moves a full view, up or down depending on the
    // half of the bar it falls in, not on where the thumb stands.
    if (y >= b.yTop - arrow) step = -1;
    else if (y < b.yBottom + arrow) step = 1;
    else step = y > (b.yTop + b.yBottom) / 2 ? -g.visible : g.visible;
    m.top += step;
    scrollIntoView(m, g, LIT_NONE);
    // True even at the end of the range where nothing moved, so that the press is not taken for a
    // click on an item.
    return true;
}

// The messages after which listBoxProc repaints. LM_SETITEMHANDLE is absent because handles are
// not drawn. A new message that alters what is shown must be added here as well as to listMessage.
bool changesList(ULONG msg) {
    switch (msg) {
    case LM_INSERTITEM:
    case LM_DELETEITEM:
    case LM_DELETEALL:
    case LM_SELECTITEM:
    case LM_SETITEMTEXT:
    case LM_SETTOPINDEX:
    case LM_SETITEMHEIGHT: return true;
    default: return false;
    }
}

void paintList(internal::Painter& p, const RECTL& box, const ListModel& m, bool focused) {
    const HWND hwnd = p.hwnd();
    // The same geometry serves the mouse handling, so a row is hit where it is drawn.
    const ListGeometry g = listGeometry(hwnd, box, m);
    const LONG t = internal::scaled(1);
    LookColors look = internal::controlColors(hwnd);
    look.field = internal::presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_ENTRYFIELD);
    p.element(LookElement::EntryFrame, box, LookState{}, look);
    const bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
    const ULONG fore = enabled ? internal::presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT)
                               : internal::presColor(hwnd, PP_DISABLEDFOREGROUNDCOLOR, SYSCLR_MENUDISABLEDTEXT);
    const ULONG hiliteBack = internal::presColor(hwnd, PP_HILITEBACKGROUNDCOLOR, SYSCLR_HILITEBACKGROUND);
    const ULONG hiliteFore = internal::presColor(hwnd, PP_HILITEFOREGROUNDCOLOR, SYSCLR_HILITEFOREGROUND);
    // Needed because the loop may draw one row more than fits whole; without the clip it would run
    // over the frame.
    p.clip(&g.items);
    for (LONG i = 0; i < g.visible + 1 && m.valid(m.top + i); ++i) {
        const LONG index = m.top + i;
        const ListItem& it = m.items[static_cast<size_t>(index)];
        const RECTL row{g.items.xLeft, g.items.yTop - (i + 1) * g.row, g.items.xRight, g.items.yTop - i * g.row};
        // When the height is an exact multiple of the row, the extra row lies wholly below: 6 rows
        // of 16 fill 96, and row 6 would start at the lower edge.
        if (row.yTop <= g.items.yBottom) break;
        if (it.selected) p.fill(row, hiliteBack);
        const RECTL text{row.xLeft + internal::scaled(2), row.yBottom, row.xRight, row.yTop};
        p.textIn(text, it.text, it.selected ? hiliteFore : fore, DT_LEFT | DT_VCENTER);
        if (focused && index == m.cursor) {
            LookColors dots = look;
            // The focus mark takes the colour of the row's text, so it stands out on the highlight
            // too.
            dots.mark = it.selected ? hiliteFore : fore;
            p.element(LookElement::FocusRect, row, LookState{}, dots);
        }
    }
    // Lifted before the bar is drawn, since the bar lies outside g.items and would be cut away.
    p.clip(nullptr);
    if (g.bar.xRight <= g.bar.xLeft) return;
    // The scroll bar: an arrow button at each end, the thumb between them on the track.
    const RECTL& b = g.bar;
    // Capped at half the height, so that the two buttons of a very low bar do not overlap.
    const LONG arrow = std::min(b.xRight - b.xLeft, (b.yTop - b.yBottom) / 2);
    const RECTL up{b.xLeft, b.yTop - arrow, b.xRight, b.yTop}, down{b.xLeft, b.yBottom, b.xRight, b.yBottom + arrow};
    const RECTL track{b.xLeft, down.yTop, b.xRight, up.yBottom};
    p.fill(track, internal::sysRgb(SYSCLR_SCROLLBAR));
    LookState arrowState;
    arrowState.disabled = !enabled;
    arrowState.direction = 0;
    p.element(LookElement::ScrollArrow, up, arrowState, look);
    arrowState.direction = 1;
    p.element(LookElement::ScrollArrow, down, arrowState, look);
    const LONG span = track.yTop - track.yBottom;
    if (span <= 2 * t || m.count() <= 0) return;
    // The thumb's share of the track is the visible share of the items: span 100 with 5 of 20
    // visible gives 25. The minimum keeps it recognisable in long lists.
    const LONG thumb = std::max<LONG>(internal::scaled(8), span * g.visible / m.count());
    const LONG range = std::max<LONG>(1, m.count() - g.visible);
    // In that example range is 15, so top 15 gives offset 75 and the thumb ends exactly at the
    // bottom of the track.
    const LONG offset = (span - thumb) * std::clamp<LONG>(m.top, 0, range) / range;
    const RECTL knob{track.xLeft, track.yTop - offset - thumb, track.xRight, track.yTop - offset};
    LookColors face = look;
    face.face = internal::sysRgb(SYSCLR_BUTTONMIDDLE);
    p.fill(knob, face.face);
    p.element(LookElement::Outline, knob, LookState{}, face);
    p.element(LookElement::RaisedBevel, RECTL{knob.xLeft + t, knob.yBottom + t, knob.xRight - t, knob.yTop - t}, LookState{}, face);
}

namespace {

struct ListBoxState {
    ListModel model;
};

StateTable<ListBoxState>& lists() {
    static StateTable<ListBoxState> t;
    return t;
}

ListBoxState& listState(HWND hwnd) {
    ListBoxState& st = lists().get(hwnd);
    // Read from the window style on each access, so the model cannot disagree with a style changed
    // after creation.
    st.model.multiple = (windowStyle(hwnd) & (LS_MULTIPLESEL | LS_EXTENDEDSEL)) != 0;
    return st;
}

void selectByUser(HWND hwnd, LONG index) {
    ListModel& m = listState(hwnd).model;
    if (!m.valid(index)) return;
    // In a multiple-selection list a click toggles the item. Otherwise it selects, and a second
    // click on the same item changes nothing and sends no notification.
    bool on = m.multiple ? !m.items[static_cast<size_t>(index)].selected : true;
    // Set here as well as in select, which leaves the cursor alone when the click switches an item
    // off.
    m.cursor = index;
    if (m.select(index, on)) notifyOwner(hwnd, LN_SELECT);
}

RECTL boundsOf(HWND hwnd) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    return r;
}

LONG itemAt(HWND hwnd, MPARAM mp1) {
    ListModel& m = listState(hwnd).model;
    const ListGeometry g = listGeometry(hwnd, boundsOf(hwnd), m);
    // The casts keep the sign of coordinates left of or below the window; read unsigned they would
    // become large positive numbers.
    return listItemAt(g, m, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
}

void showCursor(HWND hwnd) {
    ListModel& m = listState(hwnd).model;
    // Without a cursor the index is -1, and the call does no more than bring the top row back into
    // range.
    scrollIntoView(m, listGeometry(hwnd, boundsOf(hwnd), m), m.cursor);
}

void paint(HWND hwnd) {
    internal::Painter p(hwnd);
    if (p.idle()) return;
    ListModel& m = listState(hwnd).model;
    paintList(p, p.bounds(), m, WinQueryFocus(HWND_DESKTOP) == hwnd);
}

}  // namespace

MRESULT listBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            lists().fresh(hwnd);
            break;
        case WM_DESTROY:
            lists().drop(hwnd);
            break;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK: {
            if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
            // The focus moves before the model is read, as the change sends messages of its own,
            // among them the LN_SETFOCUS notification to the owner.
            if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
            {
                ListModel& m = listState(hwnd).model;
                // The bar is tried before the items, and a press on it does not alter the
                // selection.
                if (scrollBarPress(m, listGeometry(hwnd, boundsOf(hwnd), m), static_cast<SHORT>(SHORT1FROMMP(mp1)),
                                   static_cast<SHORT>(SHORT2FROMMP(mp1)))) {
                    internal::repaint(hwnd);
                    return MRFROMLONG(TRUE);
                }
            }
            LONG index = itemAt(hwnd, mp1);
            if (index == LIT_NONE) return MRFROMLONG(TRUE);
            // Requested ahead of the notifications below, after which the owner's code may already
            // have destroyed the window.
            internal::repaint(hwnd);
            if (msg == WM_BUTTON1DOWN) {
                selectByUser(hwnd, index);
            } else {
                ListModel& m = listState(hwnd).model;
                // The first press of the pair has already been handled as a click, which in a
                // multiple-selection list may have switched the item off. Selecting it again here
                // lets LN_ENTER find it selected, without toggling one that is on.
                if (!m.items[static_cast<size_t>(index)].selected) selectByUser(hwnd, index);
                notifyOwner(hwnd, LN_ENTER);
            }
            return MRFROMLONG(TRUE);
        }
        case WM_BUTTON1UP:
        case WM_BUTTON1CLICK:
            return MRFROMLONG(TRUE);
        case WM_CHAR: {
            KeyPress k = decodeChar(mp1, mp2);
            if (k.up) return MRFROMLONG(TRUE);
            // Whatever the key did, the row under the keyboard stays in sight.
            struct Shown {
                HWND h;
                ~Shown() {
                    // The destructor runs on each return below, so no branch has to remember the
                    // scrolling. The lookup is needed because a notification may have led the
                    // owner to destroy the window, and its state with it.
                    if (lists().find(h)) {
                        showCursor(h);
                        internal::repaint(h);
                    }
                }
            } shownAfter{hwnd};
            ListModel& m = listState(hwnd).model;
            if (isEnter(k)) {
                // Enter belongs to the list: the dialog's default button does not see it.
                notifyOwner(hwnd, LN_ENTER);
                return MRFROMLONG(TRUE);
            }
            LONG n = m.count();
            // Without a cursor the keys start from the first selected item. If there is none
            // either, `at` is negative and the arrow and page keys go to item 0.
            LONG at = m.cursor >= 0 ? m.cursor : m.nextSelected(-1);
            LONG to = LIT_NONE;
            switch (k.vk) {
                case VK_UP: to = at < 0 ? 0 : std::max<LONG>(at - 1, 0); break;
                case VK_DOWN: to = at < 0 ? 0 : std::min<LONG>(at + 1, n - 1); break;
                case VK_HOME: to = 0; break;
                case VK_END: to = n - 1; break;
                // A page is a fixed step of 8 items, whatever the window shows: from item 3 it
                // goes to 0, from item 20 to 12.
                case VK_PAGEUP: to = at < 0 ? 0 : std::max<LONG>(at - 8, 0); break;
                case VK_PAGEDOWN: to = at < 0 ? 0 : std::min<LONG>(at + 8, n - 1); break;
                default: break;
            }
            if (to != LIT_NONE) {
                if (n > 0) {
                    // With multiple selection the keys move just the cursor, and the space bar
                    // below does the toggling. A single selection moves along with the cursor.
                    if (m.multiple)
                        m.cursor = to;
                    else
                        selectByUser(hwnd, to);
                }
                return MRFROMLONG(TRUE);
            }
            // The space bar may arrive as a virtual key or as a plain character, so both forms are
            // accepted.
            if (m.multiple && (k.vk == VK_SPACE || (k.vk == 0 && k.ch == ' '))) {
                if (m.valid(at)) selectByUser(hwnd, at);
                return MRFROMLONG(TRUE);
            }
            if (!k.alt && !k.ctrl && k.vk == 0 && k.ch > ' ' && k.ch <= 0xff && n > 0) {
                // A letter goes to the next item starting with it.
                char want = static_cast<char>(std::toupper(k.ch));
                // Starts after the current item and ends on it: with 5 items and `at` 3 the order
                // is 4, 0, 1, 2, 3. Typing the same letter again therefore walks through its items
                // and wraps round. Without a current item the first one tried is 0.
                for (LONG s = 1; s <= n; ++s) {
                    LONG i = ((at < 0 ? -1 : at) + s) % n;
                    const std::string& t = m.items[static_cast<size_t>(i)].text;
                    if (!t.empty() && std::toupper(static_cast<unsigned char>(t[0])) == want) {
                        if (!m.multiple) selectByUser(hwnd, i);
                        m.cursor = i;
                        return MRFROMLONG(TRUE);
                    }
                }
                return MRFROMLONG(TRUE);
            }
            // Keys the list has no use for, such as letters with Alt or Ctrl, go on to the owner.
            return passKeyToOwner(hwnd, msg, mp1, mp2);
        }
        case WM_SETFOCUS: {
            MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
            internal::repaint(hwnd);
            // The low word of mp2 tells gaining from losing the focus. The repaint above is needed
            // in both cases, as the focus mark appears or goes.
            notifyOwner(hwnd, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS);
            return r;
        }
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case WM_QUERYDLGCODE:
            return MRFROMLONG(0);
        default: {
            auto r = listMessage(listState(hwnd).model, msg, mp1, mp2, [hwnd] { notifyOwner(hwnd, LN_SELECT); });
            if (r) {
                // selectionChanged may have let the owner destroy this window, hence the lookup
                // before repainting. The answer is already held in `r` and does not depend on the
                // state any more.
                if (changesList(msg) && lists().find(hwnd)) internal::repaint(hwnd);
                return *r;
            }
            break;
        }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls
