// combobox.cpp: the combo box class "#2": a list (the LM_* messages) with an entry part
// that shows the selected entry.
#include <algorithm>
#include <cctype>

#include "controls/listmodel.h"
#include "internal/paintkit.h"

namespace pm::controls {
namespace {

// Combines a selectable list and a text line in one window, without child windows: the list model
// and the drop state sit in a table per window, while the shown text is the window text itself.
// Mouse and keyboard choices go through selectByUser, and programmatic ones through listMessage;
// both reach selectionChanged, which copies the entry's text and notifies the owner. showList
// opens and closes the list inside the window's own rectangle, and paint draws whatever is
// showing. Since a notification may destroy the window, code that goes on after one looks its
// state up again with find.
struct ComboState {
    ListModel model;
    bool listShowing = false;
    bool hilite = false;
    LONG limit = 32;  // the entry part's text limit (CBS_SIMPLE, CBS_DROPDOWN)
};

StateTable<ComboState>& combos() {
    static StateTable<ComboState> t;
    return t;
}

// Separates the list-only kind, where typed characters search the entries, from the kinds whose
// text can be edited.
bool isDropDownList(HWND hwnd) { return (windowStyle(hwnd) & CBS_DROPDOWNLIST) != 0; }

// The entry part follows the selection; the owner hears CBN_LBSELECT, then CBN_EFCHANGE
// when the shown text changed with it, as the platform's inner entry field reports it.
void selectionChanged(HWND hwnd) {
    ComboState* st = combos().find(hwnd);
    if (st == nullptr) return;
    LONG sel = st->model.nextSelected(-1);
    // The text is copied out of the model because the calls below may change the list. With
    // nothing selected it is empty.
    std::string text = sel >= 0 ? st->model.items[static_cast<size_t>(sel)].text : std::string();
    bool textChanged = text != windowText(hwnd);
    // The text is set before the notifications, so an owner that reads it in its handler gets the
    // new one.
    if (textChanged) WinSetWindowText(hwnd, text.c_str());
    notifyOwner(hwnd, CBN_LBSELECT);
    if (textChanged) notifyOwner(hwnd, CBN_EFCHANGE);
}

void selectByUser(HWND hwnd, LONG index) {
    ComboState& st = combos().get(hwnd);
    // An index outside the list is ignored, and neither selection nor cursor changes.
    if (!st.model.valid(index)) return;
    if (st.model.select(index, true)) selectionChanged(hwnd);
    // The cursor moves even when the entry was selected already and nobody was notified.
    if (ComboState* after = combos().find(hwnd)) after->model.cursor = index;
}

// The entry part is the top line of the window; the list drops below it inside the window.
LONG entryHeight(HWND hwnd, const RECTL& all) {
    const FontMetricsEntry f = layoutMetrics(fontOfWindow(hwnd));
    // Room for one line of text plus frame and padding: an ascender of 12 and a descender of 4 at
    // scale 1 give 16 + 4 + 4 = 24. The result is capped at the window height, so the list part
    // can be empty but never negative.
    const LONG h = f.maxAscender + f.maxDescender + 4 * internal::scaled(1) + 2 * internal::scaled(2);
    return std::min(h, all.yTop - all.yBottom);
}

RECTL boundsOf(HWND hwnd) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    return r;
}

RECTL listPart(HWND hwnd) {
    RECTL all = boundsOf(hwnd);
    // The y axis points up, so lowering the top edge leaves the area below the entry: a window 100
    // high with an entry of 24 has its list from 0 to 76.
    all.yTop -= entryHeight(hwnd, all);
    return all;
}

// The list drops or goes away; what it covered in the dialog is painted again.
void showList(HWND hwnd, bool show) {
    ComboState& st = combos().get(hwnd);
    // Repeated requests end here, so the owner gets one CBN_SHOWLIST for each opening.
    if (st.listShowing == show) return;
    st.listShowing = show;
    if (show) {
        LONG sel = st.model.nextSelected(-1);
        // The list opens with the cursor on the selected entry and that entry scrolled into view;
        // both are set before the owner is notified.
        st.model.cursor = sel;
        scrollIntoView(st.model, listGeometry(hwnd, listPart(hwnd), st.model), sel);
        notifyOwner(hwnd, CBN_SHOWLIST);
    }
    internal::repaint(hwnd);
    if (!show) {
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        const RECTL part = listPart(hwnd);
        // Converts the list area to the parent's coordinates: with swp.y = 50 and a list top of
        // 76, the parent repaints from 50 to 126. The entry part above it is left out.
        const RECTL under{swp.x, swp.y, swp.x + swp.cx, swp.y + part.yTop};
        internal::repaint(WinQueryWindow(hwnd, QW_PARENT), &under, true);
    }
}

// The entry part in a sunken frame with the drop button beside it; while the list is down, the
// list below them.
void paint(HWND hwnd) {
    internal::Painter p(hwnd);
    if (p.idle()) return;
    ComboState& st = combos().get(hwnd);
    const RECTL all = p.bounds();
    const LONG entryH = entryHeight(hwnd, all);
    // The button is as wide as a scroll bar but takes at most half the window, so a narrow box
    // still shows some text: of a width of 20 it gets no more than 10.
    const LONG button = std::min(WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), (all.xRight - all.xLeft) / 2);
    const LONG t = internal::scaled(1);
    const bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
    const bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
    LookColors look = internal::controlColors(hwnd);
    look.field = internal::presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_ENTRYFIELD);
    const RECTL entry{all.xLeft, all.yTop - entryH, all.xRight - button, all.yTop};
    p.element(LookElement::EntryFrame, entry, LookState{}, look);
    const RECTL inner{entry.xLeft + 2 * t, entry.yBottom + 2 * t, entry.xRight - 2 * t, entry.yTop - 2 * t};
    ULONG fore = enabled ? internal::presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT)
                         : internal::presColor(hwnd, PP_DISABLEDFOREGROUNDCOLOR, SYSCLR_MENUDISABLEDTEXT);
    // Only the list-only kind marks its focused entry with the highlight colours; editable kinds
    // keep their normal ones.
    if (focused && isDropDownList(hwnd)) {
        p.fill(RECTL{inner.xLeft + t, inner.yBottom + t, inner.xRight - t, inner.yTop - t},
               internal::presColor(hwnd, PP_HILITEBACKGROUNDCOLOR, SYSCLR_HILITEBACKGROUND));
        fore = internal::presColor(hwnd, PP_HILITEFOREGROUNDCOLOR, SYSCLR_HILITEFOREGROUND);
    }
    p.textIn(RECTL{inner.xLeft + internal::scaled(2), inner.yBottom, inner.xRight, inner.yTop}, windowText(hwnd), fore,
             DT_LEFT | DT_VCENTER);
    LookState arrow;
    arrow.direction = 1;
    // The drop button looks pressed for as long as the list is down.
    arrow.pressed = st.listShowing ? 1 : 0;
    arrow.disabled = !enabled;
    p.element(LookElement::ScrollArrow, RECTL{entry.xRight, entry.yBottom, all.xRight, all.yTop}, arrow, look);
    // A window no higher than its entry part has no room for a list, so none is drawn.
    if (st.listShowing && entry.yBottom > all.yBottom)
        paintList(p, RECTL{all.xLeft, all.yBottom, all.xRight, entry.yBottom}, st.model, focused);
}

}  // namespace

MRESULT comboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            combos().fresh(hwnd);
            break;
        case WM_DESTROY:
            combos().drop(hwnd);
            break;
        case WM_BUTTON1DOWN:
        {
            if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
            if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
            // Fetched after the focus change, which can run code of other windows.
            ComboState& st = combos().get(hwnd);
            const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
            const RECTL part = listPart(hwnd);
            if (st.listShowing && y < part.yTop) {
                // In the dropped list: the scroll bar scrolls it, an item is chosen and it closes.
                const ListGeometry g = listGeometry(hwnd, part, st.model);
                // A press on the scroll bar leaves the list open.
                if (scrollBarPress(st.model, g, x, y)) {
                    internal::repaint(hwnd);
                    return MRFROMLONG(TRUE);
                }
                const LONG index = listItemAt(g, st.model, x, y);
                // A press that hits no item closes the list and keeps the selection. The lookup
                // that follows is needed because the owner may have destroyed the window while
                // being notified.
                if (index != LIT_NONE) selectByUser(hwnd, index);
                if (combos().find(hwnd)) showList(hwnd, false);
                return MRFROMLONG(TRUE);
            }
            // A press on the entry part toggles the list; while the list is closed, a press
            // anywhere in the window opens it.
            showList(hwnd, !st.listShowing);
            return MRFROMLONG(TRUE);
        }
        case WM_BUTTON1UP:
        case WM_BUTTON1CLICK:
        case WM_BUTTON1DBLCLK:
            return MRFROMLONG(TRUE);
        case WM_CHAR: {
            KeyPress k = decodeChar(mp1, mp2);
            if (k.up) return MRFROMLONG(TRUE);
            ComboState& st = combos().get(hwnd);
            ListModel& m = st.model;
            if (isEnter(k)) {
                // Enter closes the list if it is down and reports CBN_ENTER either way.
                showList(hwnd, false);
                notifyOwner(hwnd, CBN_ENTER);
                return MRFROMLONG(TRUE);
            }
            LONG n = m.count();
            // Negative when nothing is selected.
            LONG at = m.nextSelected(-1);
            if (n > 0 && (k.vk == VK_UP || k.vk == VK_DOWN || k.vk == VK_HOME || k.vk == VK_END)) {
                // The ends do not wrap: Down on the last entry stays there. With nothing selected,
                // at is -1 and both Up and Down go to entry 0. Selection follows at once, whether
                // or not the list is down.
                LONG to = k.vk == VK_UP ? std::max<LONG>(at - 1, 0)
                        : k.vk == VK_DOWN ? std::min<LONG>(at + 1, n - 1)
                        : k.vk == VK_HOME ? 0 : n - 1;
                selectByUser(hwnd, to);
                return MRFROMLONG(TRUE);
            }
            // Escape is consumed only while the list is down; otherwise it falls through to the
            // owner, which can then close its dialog. Choices already made with the arrow keys are
            // not undone.
            if (isEscape(k) && st.listShowing) {
                showList(hwnd, false);
                return MRFROMLONG(TRUE);
            }
            if (!k.alt && !k.ctrl && k.vk != VK_BACKSPACE && k.ch >= 0x20 && k.ch <= 0xff) {
                if (isDropDownList(hwnd)) {
                    // A letter goes to the next entry starting with it.
                    char want = static_cast<char>(std::toupper(k.ch));
                    for (LONG s = 1; s <= n; ++s) {
                        // The search starts after the current entry, wraps, and tries the current
                        // one last: with n = 5 and at = 3 the order is 4, 0, 1, 2, 3. Repeating a
                        // letter thus steps through its entries. With nothing selected it starts
                        // at 0.
                        LONG i = ((at < 0 ? -1 : at) + s) % n;
                        const std::string& t = m.items[static_cast<size_t>(i)].text;
                        if (!t.empty() && std::toupper(static_cast<unsigned char>(t[0])) == want) {
                            selectByUser(hwnd, i);
                            break;
                        }
                    }
                } else {
                    std::string text = windowText(hwnd);
                    // Characters are appended at the end until the limit is reached; further ones
                    // are swallowed without a notification. The selection in the list is not
                    // changed by typing.
                    if (static_cast<LONG>(text.size()) < st.limit) {
                        text += static_cast<char>(k.ch);
                        WinSetWindowText(hwnd, text.c_str());
                        notifyOwner(hwnd, CBN_EFCHANGE);
                    }
                }
                return MRFROMLONG(TRUE);
            }
            // Backspace in a list-only box is left to the owner. In an editable one it is consumed
            // even when the text is empty, but then nothing is reported.
            if ((k.vk == VK_BACKSPACE || (k.vk == 0 && k.ch == '\b')) && !isDropDownList(hwnd)) {
                std::string text = windowText(hwnd);
                if (!text.empty()) {
                    text.pop_back();
                    WinSetWindowText(hwnd, text.c_str());
                    notifyOwner(hwnd, CBN_EFCHANGE);
                }
                return MRFROMLONG(TRUE);
            }
            return passKeyToOwner(hwnd, msg, mp1, mp2);
        }
        case CBM_SHOWLIST:
            showList(hwnd, SHORT1FROMMP(mp1) != 0);
            return MRFROMLONG(TRUE);
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case WM_SETFOCUS:
            internal::repaint(hwnd);
            // Losing the focus closes a dropped list.
            if (!SHORT1FROMMP(mp2) && combos().get(hwnd).listShowing) showList(hwnd, false);
            break;
        case CBM_ISLISTSHOWING:
            return MRFROMLONG(combos().get(hwnd).listShowing ? TRUE : FALSE);
        case CBM_HILITE: {
            ComboState& st = combos().get(hwnd);
            bool old = st.hilite;
            st.hilite = SHORT1FROMMP(mp1) != 0;
            if (old != st.hilite) internal::repaint(hwnd);
            return MRFROMLONG(old ? TRUE : FALSE);
        }
        case EM_SETTEXTLIMIT: {
            SHORT limit = static_cast<SHORT>(SHORT1FROMMP(mp1));
            // A negative limit becomes 0, which blocks typing. Text already in the entry part is
            // not shortened.
            combos().get(hwnd).limit = limit < 0 ? 0 : limit;
            return MRFROMLONG(TRUE);
        }
        case EM_QUERYTEXTLIMIT:
            return MRFROMLONG(combos().get(hwnd).limit);
        case WM_QUERYDLGCODE:
            return MRFROMLONG(0);
        default: {
            ComboState& st = combos().get(hwnd);
            // Messages not handled above are offered to the list model; an empty result means it
            // does not know them, and they go on to default processing. The callback lets a
            // selection made by message update the text and notify the owner as a user's choice
            // does.
            auto r = listMessage(st.model, msg, mp1, mp2, [hwnd] { selectionChanged(hwnd); });
            if (r) {
                if (changesList(msg) && combos().find(hwnd)) internal::repaint(hwnd);
                // Deleting the selected entry (or all of them) empties a list-only entry part.
                if ((msg == LM_DELETEITEM || msg == LM_DELETEALL) && isDropDownList(hwnd)) {
                    ComboState* after = combos().find(hwnd);
                    // The text is kept while some entry is still selected. In editable kinds it
                    // may be the user's own typing, so deletions leave it alone.
                    if (after && after->model.nextSelected(-1) == LIT_NONE && !windowText(hwnd).empty())
                        WinSetWindowText(hwnd, "");
                }
                if (msg == LM_SETITEMTEXT) {
                    ComboState* after = combos().find(hwnd);
                    LONG sel = after ? after->model.nextSelected(-1) : LIT_NONE;
                    // Only a change to the selected entry reaches the entry part. It is copied
                    // directly, without CBN_EFCHANGE.
                    if (sel >= 0 && sel == static_cast<SHORT>(SHORT1FROMMP(mp1)))
                        WinSetWindowText(hwnd, after->model.items[static_cast<size_t>(sel)].text.c_str());
                }
                return *r;
            }
            break;
        }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls
