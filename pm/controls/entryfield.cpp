// entryfield.cpp: the entry field class "#6": one line of text with a limit, typing and selection.
#include <algorithm>
#include <cstring>

#include "controls/ctlcommon.h"
#include "internal/paintkit.h"
#include "pm/host.h"
#include "pmdraw/encoding.h"

namespace pm::controls {
namespace {

// The platform's limit for a field nobody has set one for.
constexpr LONG kDefaultLimit = 32;

struct EntryState {
    LONG limit = kDefaultLimit;
    size_t cursor = 0;  // insertion point
    size_t anchor = 0;  // other end of the selection (== cursor: none)
    bool changed = false;
    bool readOnly = false;
    bool insertMode = true;
    LONG firstChar = 0;
    bool storing = false;  // our own edit is on its way through WM_SETWINDOWPARAMS
    bool notify = true;    // EN_CHANGE for the text change under way
    // ES_UNREADABLE: the real text lives here; the core holds only as many asterisks, so
    // nothing that shows the window (a host, the test port) ever sees what was typed.
    std::string secret;
};

StateTable<EntryState>& fields() {
    static StateTable<EntryState> t;
    return t;
}

std::string& clipboard() {
    static std::string c;
    return c;
}

[[maybe_unused]] const bool clipboardForgets = pm::internal::onReset([] { clipboard().clear(); });

// Our own edit: the text goes the way every text goes (WM_SETWINDOWPARAMS), which cuts it
// to the limit and tells the owner.
void storeText(HWND hwnd, const std::string& text, bool notify) {
    EntryState& st = fields().get(hwnd);
    st.storing = true;
    st.notify = notify;
    size_t cursor = st.cursor, anchor = st.anchor;
    WinSetWindowText(hwnd, text.c_str());
    if (EntryState* after = fields().find(hwnd)) {
        after->storing = false;
        after->notify = true;
        size_t len = windowText(hwnd).size();
        after->cursor = std::min(cursor, len);
        after->anchor = std::min(anchor, len);
    }
}

// Character boundaries of a UTF-8 text: the one before and after a byte offset.
size_t prevBoundary(const std::string& text, size_t at) {
    if (at == 0) return 0;
    size_t i = std::min(at, text.size()) - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
}
size_t nextBoundary(const std::string& text, size_t at) {
    if (at >= text.size()) return text.size();
    size_t n = pm::draw::utf8SequenceLength(text, at);
    return at + (n ? n : 1);
}

// Typing one byte of a UTF-8 character: a lead byte only when its whole character fits the
// room left, a continuation byte only where a character is under way; so a limit never cuts a
// character in two.
bool byteFits(const std::string& before, unsigned char byte, LONG room) {
    if (byte < 0x80) return room >= 1;
    if ((byte & 0xC0) == 0x80) {
        size_t lead = before.size();
        while (lead > 0 && before.size() - lead < 4 && (static_cast<unsigned char>(before[lead - 1]) & 0xC0) == 0x80) --lead;
        if (lead == 0) return false;
        const unsigned char l = static_cast<unsigned char>(before[lead - 1]);
        const size_t want = l >= 0xF0 ? 4 : l >= 0xE0 ? 3 : l >= 0xC0 ? 2 : 1;
        return room >= 1 && before.size() - (lead - 1) < want;
    }
    const LONG want = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    return room >= want;
}

void selection(const EntryState& st, size_t& lo, size_t& hi) {
    lo = std::min(st.cursor, st.anchor);
    hi = std::max(st.cursor, st.anchor);
}

// Replaces the selection with `s` when the result fits the limit; false when it does not.
bool replaceSelection(HWND hwnd, const std::string& s) {
    EntryState& st = fields().get(hwnd);
    std::string text = windowText(hwnd);
    size_t lo, hi;
    selection(st, lo, hi);
    lo = std::min(lo, text.size());
    hi = std::min(hi, text.size());
    std::string next = text.substr(0, lo) + s;
    size_t rest = hi;
    if (!st.insertMode && s.size() == 1 && lo == hi && hi < text.size()) rest = hi + 1;  // overtype
    next += text.substr(rest);
    if (static_cast<LONG>(next.size()) > st.limit) return false;
    st.cursor = st.anchor = lo + s.size();
    storeText(hwnd, next, true);
    return true;
}

void deleteRange(HWND hwnd, size_t lo, size_t hi) {
    std::string text = windowText(hwnd);
    lo = std::min(lo, text.size());
    hi = std::min(hi, text.size());
    if (lo >= hi) return;
    EntryState& st = fields().get(hwnd);
    st.cursor = st.anchor = lo;
    storeText(hwnd, text.substr(0, lo) + text.substr(hi), true);
}

MRESULT onChar(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    KeyPress k = decodeChar(mp1, mp2);
    if (k.up) return MRFROMLONG(TRUE);
    EntryState& st = fields().get(hwnd);
    size_t len = windowText(hwnd).size();
    size_t lo, hi;
    selection(st, lo, hi);
    bool editable = !st.readOnly && !(windowStyle(hwnd) & ES_READONLY);

    if (isEnter(k) || isEscape(k) || isTab(k) || isBackTab(k) || k.vk == VK_UP || k.vk == VK_DOWN || k.alt)
        return passKeyToOwner(hwnd, msg, mp1, mp2);
    // The platform's clipboard keys: Shift+Delete cuts, Ctrl+Insert copies, Shift+Insert pastes.
    ULONG clip = 0;
    if (k.vk == VK_DELETE && k.shift && !k.ctrl) clip = EM_CUT;
    if (k.vk == VK_INSERT && k.ctrl && !k.shift) clip = EM_COPY;
    if (k.vk == VK_INSERT && k.shift && !k.ctrl) clip = EM_PASTE;
    if (clip) {
        WinSendMsg(hwnd, clip, MPVOID, MPVOID);
        return MRFROMLONG(TRUE);
    }
    switch (k.vk) {
        case VK_BACKSPACE:
            if (editable) {
                if (lo != hi)
                    deleteRange(hwnd, lo, hi);
                else if (st.cursor > 0)
                    deleteRange(hwnd, prevBoundary(windowText(hwnd), st.cursor), st.cursor);
            }
            return MRFROMLONG(TRUE);
        case VK_DELETE:
            if (editable) {
                if (lo != hi)
                    deleteRange(hwnd, lo, hi);
                else
                    deleteRange(hwnd, st.cursor, nextBoundary(windowText(hwnd), st.cursor));
            }
            return MRFROMLONG(TRUE);
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END: {
            size_t c = st.cursor;
            if (k.vk == VK_LEFT && c > 0) c = prevBoundary(windowText(hwnd), c);
            if (k.vk == VK_RIGHT && c < len) c = nextBoundary(windowText(hwnd), c);
            if (k.vk == VK_HOME) c = 0;
            if (k.vk == VK_END) c = len;
            st.cursor = c;
            if (!k.shift) st.anchor = c;
            return MRFROMLONG(TRUE);
        }
        case VK_INSERT:
            st.insertMode = !st.insertMode;
            notifyOwner(hwnd, EN_INSERTMODETOGGLE);
            return MRFROMLONG(TRUE);
        default:
            break;
    }
    if (k.ch == '\b' && k.vk == 0) {
        if (editable) {
            if (lo != hi)
                deleteRange(hwnd, lo, hi);
            else if (st.cursor > 0)
                deleteRange(hwnd, prevBoundary(windowText(hwnd), st.cursor), st.cursor);
        }
        return MRFROMLONG(TRUE);
    }
    if (k.ch >= 0x20 && k.ch <= 0xff && !k.ctrl) {
        // Typing past the limit is refused: the character is dropped, the text stays.
        if (editable) {
            std::string text = windowText(hwnd);
            LONG room = st.limit - static_cast<LONG>(text.size()) + static_cast<LONG>(std::min(hi, text.size()) - std::min(lo, text.size()));
            if (byteFits(text.substr(0, std::min(lo, text.size())), static_cast<unsigned char>(k.ch), room))
                replaceSelection(hwnd, std::string(1, static_cast<char>(k.ch)));
        }
        return MRFROMLONG(TRUE);
    }
    if (k.vk != 0 && k.ch == 0) return passKeyToOwner(hwnd, msg, mp1, mp2);
    return MRFROMLONG(TRUE);
}

// The field's text as drawn: an unreadable field shows one asterisk per character and never its
// characters; `toShown` turns a byte offset of the text into one of the shown text.
struct Shown {
    std::string text;
    bool unreadable = false;
    std::string real;
    size_t toShown(size_t at) const {
        if (!unreadable) return std::min(at, text.size());
        size_t chars = 0;
        for (size_t i = 0; i < std::min(at, real.size());) {
            pm::draw::decodeUtf8(real, i);
            ++chars;
        }
        return chars;
    }
};

Shown shownOf(HWND hwnd) {
    Shown s;
    s.real = windowText(hwnd);
    s.unreadable = (windowStyle(hwnd) & ES_UNREADABLE) != 0;
    s.text = s.unreadable ? std::string(s.toShown(s.real.size()), '*') : s.real;
    return s;
}

// A sunken frame (ES_MARGIN) around the text, the selection in the highlight colours and the
// caret while the field has the focus, scrolled so that the caret stays in sight. The caret does
// not blink: nothing is drawn on a timer.
void paint(HWND hwnd) {
    internal::Painter p(hwnd);
    if (p.idle()) return;
    EntryState& st = fields().get(hwnd);
    const ULONG style = windowStyle(hwnd);
    const RECTL all = p.bounds();
    const LONG t = internal::scaled(1);
    LookColors look = internal::controlColors(hwnd);
    look.field = internal::presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_ENTRYFIELD);
    RECTL inner = all;
    if (style & ES_MARGIN) {
        p.element(LookElement::EntryFrame, all, LookState{}, look);
        inner = RECTL{all.xLeft + 2 * t, all.yBottom + 2 * t, all.xRight - 2 * t, all.yTop - 2 * t};
    } else {
        p.fill(all, look.field);
    }
    const RECTL box{inner.xLeft + internal::scaled(2), inner.yBottom, inner.xRight - internal::scaled(2), inner.yTop};
    if (box.xRight <= box.xLeft || box.yTop <= box.yBottom) return;
    const Shown shown = shownOf(hwnd);
    const bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
    const bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
    const size_t cursor = shown.toShown(st.cursor), anchor = shown.toShown(st.anchor);
    // Scrolled so the caret is inside the box (whole characters off to the left).
    size_t first = std::min(static_cast<size_t>(std::max<LONG>(0, st.firstChar)), shown.text.size());
    if (!shown.unreadable) first = pm::draw::utf8CutLength(shown.text, first);
    if (cursor < first) first = cursor;
    const LONG room = box.xRight - box.xLeft;
    while (first < cursor && p.width(std::string_view(shown.text).substr(first, cursor - first)) > room - t)
        first = nextBoundary(shown.text, first);
    st.firstChar = static_cast<LONG>(first);
    const std::string_view visible = std::string_view(shown.text).substr(first);
    const internal::ShownText plain{std::string(visible), -1, 0};
    LONG x = box.xLeft;
    const LONG w = p.width(visible);
    if (first == 0 && w < room) {
        if (style & ES_CENTER) x = box.xLeft + (room - w) / 2;
        else if (style & ES_RIGHT) x = box.xRight - w;
    }
    const LONG baseline = inner.yBottom + (inner.yTop - inner.yBottom - p.lineHeight()) / 2 + p.metrics().maxDescender;
    const ULONG fore = enabled ? internal::presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT)
                               : internal::presColor(hwnd, PP_DISABLEDFOREGROUNDCOLOR, SYSCLR_MENUDISABLEDTEXT);
    auto xAt = [&](size_t at) {
        at = std::max(at, first);
        return x + p.width(std::string_view(shown.text).substr(first, at - first));
    };
    p.clip(&box);
    p.text(POINTL{x, baseline}, plain, fore);
    const size_t lo = std::min(cursor, anchor), hi = std::max(cursor, anchor);
    if (focused && lo != hi) {
        const RECTL sel{std::max(box.xLeft, xAt(lo)), inner.yBottom + t, std::min(box.xRight, xAt(hi)), inner.yTop - t};
        p.fill(sel, internal::presColor(hwnd, PP_HILITEBACKGROUNDCOLOR, SYSCLR_HILITEBACKGROUND));
        p.clip(&sel);
        p.text(POINTL{x, baseline}, plain, internal::presColor(hwnd, PP_HILITEFOREGROUNDCOLOR, SYSCLR_HILITEFOREGROUND));
        p.clip(&box);
    }
    if (focused && enabled) {
        const LONG cx = xAt(cursor);
        // Insert mode: a thin bar; overtype: a wider one.
        const LONG caretWidth = st.insertMode ? t : 2 * t;
        p.fill(RECTL{cx, inner.yBottom + t, cx + caretWidth, inner.yTop - t}, fore);
    }
    p.clip(nullptr);
}

}  // namespace

LONG entryFieldLimit(HWND hwnd) {
    EntryState* st = fields().find(hwnd);
    return st ? st->limit : kDefaultLimit;
}

MRESULT entryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE: {
            fields().fresh(hwnd);
            MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
            EntryState& st = fields().get(hwnd);
            st.readOnly = (windowStyle(hwnd) & ES_READONLY) != 0;
            // The creation text is cut to the default limit like any other text, and an
            // unreadable field takes it into its keeping.
            auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
            std::string text = cs && cs->pszText ? cs->pszText : "";
            if (!text.empty()) storeText(hwnd, text, false);
            st.changed = false;
            return r;
        }
        case WM_SETWINDOWPARAMS: {
            auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
            if (wp == nullptr || !(wp->fsStatus & WPM_TEXT)) break;
            EntryState& st = fields().get(hwnd);
            std::string old = windowText(hwnd);
            std::string text = wp->pszText ? std::string(wp->pszText, strnlen(wp->pszText, wp->cchText)) : "";
            // Text beyond the limit is cut, whoever sets it (typing, WinSetWindowText, a lower
            // EM_SETTEXTLIMIT): the platform's field never holds more than its limit, so a
            // program reading it back never gets more than it allowed for. Programs that show
            // long texts raise the limit first, as the platform requires.
            if (static_cast<LONG>(text.size()) > st.limit)
                text.resize(pm::draw::utf8CutLength(text, static_cast<size_t>(st.limit)));
            bool unreadable = (windowStyle(hwnd) & ES_UNREADABLE) != 0;
            std::string shown = unreadable ? std::string(text.size(), '*') : text;
            if (unreadable) {
                // The old secret's bytes are cleared before the buffer is reused or freed.
                std::fill(st.secret.begin(), st.secret.end(), '\0');
                st.secret.assign(text);
            }
            WNDPARAMS mine = *wp;
            mine.pszText = shown.data();
            mine.cchText = static_cast<ULONG>(shown.size());
            MRESULT r = WinDefWindowProc(hwnd, msg, MPFROMP(&mine), mp2);
            EntryState* after = fields().find(hwnd);
            if (after == nullptr) return r;
            if (!after->storing) after->cursor = after->anchor = 0;  // set from outside: back to the start
            bool differs = text != old;
            if (unreadable) std::fill(text.begin(), text.end(), '\0');
            if (differs) {
                after->changed = true;
                if (after->notify) notifyOwner(hwnd, EN_CHANGE);
            }
            return r;
        }
        case WM_QUERYWINDOWPARAMS: {
            auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
            EntryState* st = fields().find(hwnd);
            if (wp == nullptr || st == nullptr || !(windowStyle(hwnd) & ES_UNREADABLE)) break;
            if ((wp->fsStatus & WPM_TEXT) && wp->pszText && wp->cchText > 0) {
                wp->cchText = static_cast<ULONG>(pm::draw::copyUtf8Cut(wp->pszText, wp->cchText, st->secret));
            } else if (wp->fsStatus & WPM_CCHTEXT) {
                wp->cchText = static_cast<ULONG>(st->secret.size());
            }
            if (wp->fsStatus & WPM_CBPRESPARAMS) wp->cbPresParams = 0;
            if (wp->fsStatus & WPM_CBCTLDATA) wp->cbCtlData = 0;
            return MRFROMLONG(TRUE);
        }
        case WM_DESTROY:
            // A typed password does not linger in freed memory.
            if (EntryState* st = fields().find(hwnd)) std::fill(st->secret.begin(), st->secret.end(), '\0');
            fields().drop(hwnd);
            break;
        case WM_CHAR: {
            MRESULT r = onChar(hwnd, msg, mp1, mp2);
            if (fields().find(hwnd)) internal::repaint(hwnd);
            return r;
        }
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
            if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
            if (msg == WM_BUTTON1DBLCLK) {
                EntryState& st = fields().get(hwnd);
                st.anchor = 0;
                st.cursor = windowText(hwnd).size();
            }
            internal::repaint(hwnd);
            return MRFROMLONG(TRUE);
        case WM_BUTTON1UP:
        case WM_BUTTON1CLICK:
            return MRFROMLONG(TRUE);
        case WM_SETFOCUS: {
            MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
            internal::repaint(hwnd);
            notifyOwner(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS);
            return r;
        }
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_ENTRYFIELD);
        case EM_SETTEXTLIMIT: {
            EntryState& st = fields().get(hwnd);
            SHORT limit = static_cast<SHORT>(SHORT1FROMMP(mp1));
            st.limit = limit < 0 ? 0 : limit;
            std::string text = windowText(hwnd);
            if (static_cast<LONG>(text.size()) > st.limit) storeText(hwnd, text, true);
            return MRFROMLONG(TRUE);
        }
        case EM_QUERYTEXTLIMIT:
            return MRFROMLONG(entryFieldLimit(hwnd));
        case EM_QUERYCHANGED: {
            EntryState& st = fields().get(hwnd);
            bool c = st.changed;
            st.changed = false;
            return MRFROMLONG(c ? TRUE : FALSE);
        }
        case EM_QUERYSEL: {
            EntryState& st = fields().get(hwnd);
            size_t lo, hi;
            selection(st, lo, hi);
            return MRFROM2SHORT(lo, hi);
        }
        case EM_SETSEL: {
            EntryState& st = fields().get(hwnd);
            size_t len = windowText(hwnd).size();
            st.anchor = std::min<size_t>(SHORT1FROMMP(mp1), len);
            st.cursor = std::min<size_t>(SHORT2FROMMP(mp1), len);
            internal::repaint(hwnd);
            return MRFROMLONG(TRUE);
        }
        case EM_CLEAR:
        case EM_CUT:
        case EM_COPY: {
            EntryState& st = fields().get(hwnd);
            size_t lo, hi;
            selection(st, lo, hi);
            std::string text = windowText(hwnd);
            lo = std::min(lo, text.size());
            hi = std::min(hi, text.size());
            if (lo == hi) return MRFROMLONG(FALSE);
            if (msg != EM_CLEAR && !(windowStyle(hwnd) & ES_UNREADABLE)) {
                clipboard() = text.substr(lo, hi - lo);
                pm::host().clipboardChanged(clipboard());
            }
            if (msg != EM_COPY && !st.readOnly) deleteRange(hwnd, lo, hi);
            return MRFROMLONG(TRUE);
        }
        case EM_PASTE: {
            EntryState& st = fields().get(hwnd);
            if (st.readOnly) return MRFROMLONG(FALSE);
            std::string s = pm::host().clipboardText().value_or(clipboard());
            // One line of it (the field has one), as much as the limit leaves room for.
            s = s.substr(0, s.find_first_of("\r\n"));
            std::string text = windowText(hwnd);
            size_t lo, hi;
            selection(st, lo, hi);
            LONG room = st.limit - static_cast<LONG>(text.size()) + static_cast<LONG>(std::min(hi, text.size()) - std::min(lo, text.size()));
            if (room < 0) room = 0;
            if (static_cast<LONG>(s.size()) > room) s.resize(pm::draw::utf8CutLength(s, static_cast<size_t>(room)));
            return MRFROMLONG(replaceSelection(hwnd, s) ? TRUE : FALSE);
        }
        case EM_QUERYREADONLY:
            return MRFROMLONG(fields().get(hwnd).readOnly ? TRUE : FALSE);
        case EM_SETREADONLY: {
            EntryState& st = fields().get(hwnd);
            bool old = st.readOnly;
            st.readOnly = SHORT1FROMMP(mp1) != 0;
            WinSetWindowBits(hwnd, QWL_STYLE, st.readOnly ? ES_READONLY : 0, ES_READONLY);
            internal::repaint(hwnd);
            return MRFROMLONG(old ? TRUE : FALSE);
        }
        case EM_SETINSERTMODE: {
            EntryState& st = fields().get(hwnd);
            bool old = st.insertMode;
            st.insertMode = SHORT1FROMMP(mp1) != 0;
            internal::repaint(hwnd);
            return MRFROMLONG(old ? TRUE : FALSE);
        }
        case EM_QUERYFIRSTCHAR:
            return MRFROMLONG(fields().get(hwnd).firstChar);
        case EM_SETFIRSTCHAR:
            fields().get(hwnd).firstChar = static_cast<SHORT>(SHORT1FROMMP(mp1));
            internal::repaint(hwnd);
            return MRFROMLONG(TRUE);
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls
