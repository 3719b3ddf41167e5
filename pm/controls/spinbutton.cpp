// spinbutton.cpp: the spin button class "#32": a numeric range or an array of texts, turned by
// its arrows or typed into.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls/ctlcommon.h"
#include "internal/paintkit.h"
#include "pmdraw/encoding.h"

namespace pm::controls {
namespace {

// Turns a number or a text index within a range and shows it as the window's text. The state sits
// in a table by window handle, and messages change the value, which clampValue or spinBy keeps in
// range before show writes the text and tells the owner. Typing edits just the window text, so
// text and value can differ until parseShown reads the text back, on a spin or on SPBM_QUERYVALUE.
// WM_CREATE must make the state before show can work, and WM_DESTROY drops it.
struct SpinState {
    // Until SPBM_SETLIMITS the range is every LONG value (the layer's choice: a field with
    // no limits refuses nothing).
    LONG lower = INT32_MIN;
    LONG upper = INT32_MAX;
    LONG value = 0;  // the number, or the index into `array`
    std::vector<std::string> array;
    bool arrayMode = false;
    // Counted in characters of the shown text; 11 is just enough for "-2147483648".
    LONG textLimit = 11;
    HWND master = NULLHANDLE;
};

StateTable<SpinState>& spins() {
    static StateTable<SpinState> t;
    return t;
}

bool numericOnly(HWND hwnd) { return (windowStyle(hwnd) & SPBS_NUMERICONLY) != 0; }

// Builds the text for the stored value without touching the window. An index outside the array,
// such as 0 in an empty one, gives an empty text.
std::string format(HWND hwnd, const SpinState& st) {
    if (st.arrayMode) {
        if (st.value >= 0 && st.value < static_cast<LONG>(st.array.size())) return st.array[static_cast<size_t>(st.value)];
        return std::string();
    }
    std::string s = std::to_string(st.value);
    if ((windowStyle(hwnd) & SPBS_PADWITHZEROS) && st.value >= 0) {
        size_t width = static_cast<size_t>(st.textLimit > 0 ? st.textLimit : 0);
        // Limit 4 turns 37 into "0037". Negative numbers stay unpadded, and a limit above 11
        // switches padding off altogether.
        if (s.size() < width && width <= 11) s.insert(0, width - s.size(), '0');
    }
    return s;
}

// Shows the current value and tells the owner when the shown value changed.
void show(HWND hwnd, bool notify) {
    SpinState* st = spins().find(hwnd);
    if (st == nullptr) return;
    std::string text = format(hwnd, *st);
    // The comparison is with the window's text, not the former value, so a typed "007" is
    // rewritten as "7" although the number is the same, and setting what is already shown tells
    // the owner nothing.
    bool changed = text != windowText(hwnd);
    if (changed) WinSetWindowText(hwnd, text.c_str());
    if (changed && notify) notifyOwner(hwnd, SPBN_CHANGE);
}

// The value the shown text stands for, when it is a valid one.
bool parseShown(HWND hwnd, const SpinState& st, LONG& out) {
    std::string text = windowText(hwnd);
    if (st.arrayMode) {
        // The text must match an entry exactly; among equal entries the first index wins.
        for (size_t i = 0; i < st.array.size(); ++i)
            if (st.array[i] == text) {
                out = static_cast<LONG>(i);
                return true;
            }
        return false;
    }
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // Spaces may stand before and after the number but not between sign and digits. The start is
    // kept so that strtoll gets the sign as well.
    size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    while (i < text.size() && text[i] == ' ') ++i;
    // Refusing more than ten digits keeps strtoll from overflowing. Ten digits can still exceed a
    // LONG, as 3000000000 does, so the range check below runs on the wide value before it is
    // narrowed. On failure `out` is left as it was.
    if (digits == 0 || i != text.size() || digits > 10) return false;
    long long v = std::strtoll(text.c_str() + start, nullptr, 10);
    if (v < st.lower || v > st.upper) return false;
    out = static_cast<LONG>(v);
    return true;
}

// Pulls a value to the nearest end instead of wrapping it as spinBy does. With three texts, 7
// becomes index 2 and -1 becomes 0; an empty array gives 0.
LONG clampValue(const SpinState& st, long long v) {
    if (st.arrayMode) {
        LONG n = static_cast<LONG>(st.array.size());
        if (n == 0) return 0;
        return static_cast<LONG>(v < 0 ? 0 : (v >= n ? n - 1 : v));
    }
    if (v < st.lower) return st.lower;
    if (v > st.upper) return st.upper;
    return static_cast<LONG>(v);
}

// The arrows wrap round at the ends of the range, as the platform's spin buttons do.
void spinBy(HWND hwnd, long long steps) {
    SpinState& st = spins().get(hwnd);
    LONG shown;
    if (parseShown(hwnd, st, shown)) st.value = shown;  // a typed value counts as current
    long long lo = st.arrayMode ? 0 : st.lower;
    long long hi = st.arrayMode ? static_cast<long long>(st.array.size()) - 1 : st.upper;
    // An empty array makes hi -1, and leaving here also avoids a remainder by a span of zero.
    if (hi < lo) return;
    // The full LONG range holds 2^32 values, more than a LONG can count, hence the wider type here
    // and for the sum below.
    long long span = hi - lo + 1;
    long long v = st.value + steps;
    // The remainder of a negative number is negative in C++, so span is added before the second
    // remainder. In the range 1 to 10, one step up from 10 gives 11, then 1 + 0 = 1; one step down
    // from 1 gives 0, then 1 + 9 = 10.
    if (v > hi || v < lo) v = lo + (((v - lo) % span) + span) % span;
    st.value = static_cast<LONG>(v);
    show(hwnd, true);
}

// The arrows at the right-hand end, the field beside them.
LONG arrowsWidth(const RECTL& all) {
    // Narrow buttons give the arrows a third of their width so that some field remains. Painting
    // and the mouse test both use this result, which keeps the drawn arrows and the place that
    // reacts to a press the same.
    return std::min<LONG>(internal::scaled(15), (all.xRight - all.xLeft) / 3);
}

// The value in a sunken field, the two arrows at the right, the caret at the end of the text
// while it has the focus.
void paint(HWND hwnd) {
    internal::Painter p(hwnd);
    if (p.idle()) return;
    const ULONG style = windowStyle(hwnd);
    const RECTL all = p.bounds();
    const LONG t = internal::scaled(1);
    const LONG arrows = arrowsWidth(all);
    const bool enabled = WinIsWindowEnabled(hwnd) != FALSE;
    const bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
    LookColors look = internal::controlColors(hwnd);
    // The field takes the entry field colour when no background colour is set for the window,
    // replacing what controlColors chose.
    look.field = internal::presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_ENTRYFIELD);
    const RECTL field{all.xLeft, all.yBottom, all.xRight - arrows, all.yTop};
    RECTL inner = field;
    if (style & SPBS_NOBORDER) {
        p.fill(field, look.field);
    } else {
        p.element(LookElement::EntryFrame, field, LookState{}, look);
        // The inset keeps the text and the caret off the frame drawn just before.
        inner = RECTL{field.xLeft + 2 * t, field.yBottom + 2 * t, field.xRight - 2 * t, field.yTop - 2 * t};
    }
    const RECTL box{inner.xLeft + internal::scaled(2), inner.yBottom, inner.xRight - internal::scaled(2), inner.yTop};
    // SPBS_JUSTCENTER covers both justification bits and so serves as the mask. The masked value
    // must be compared whole, since testing for the right bit alone would also match centred text.
    const ULONG just = style & SPBS_JUSTCENTER;
    const ULONG align = just == SPBS_JUSTCENTER ? DT_CENTER : just == SPBS_JUSTRIGHT ? DT_RIGHT : DT_LEFT;
    const ULONG fore = enabled ? internal::presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT)
                               : internal::presColor(hwnd, PP_DISABLEDFOREGROUNDCOLOR, SYSCLR_MENUDISABLEDTEXT);
    const RECTL drawn = p.textIn(box, windowText(hwnd), fore, align | DT_VCENTER);
    if (focused && enabled && !(style & SPBS_READONLY)) {
        // Text wider than the box would push the caret out, so it is held one caret width inside
        // the right edge. When nothing was drawn it stands at the left of the box.
        const LONG x = std::min(box.xRight - t, drawn.xRight > drawn.xLeft ? drawn.xRight : box.xLeft);
        p.fill(RECTL{x, inner.yBottom + t, x + t, inner.yTop - t}, fore);
    }
    LookState state;
    state.disabled = !enabled;
    p.element(LookElement::SpinArrows, RECTL{all.xRight - arrows, all.yBottom, all.xRight, all.yTop}, state, look);
}

}  // namespace

MRESULT spinButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE: {
            spins().fresh(hwnd);
            MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
            // Runs after the default processing, so the fresh value 0 replaces any other text the
            // window has by then. The owner is not told, as nothing has changed from its point of
            // view.
            show(hwnd, false);
            return r;
        }
        case WM_DESTROY:
            // Leaves the switch rather than returning, so the default processing still sees the
            // message.
            spins().drop(hwnd);
            break;
        case SPBM_SETLIMITS:
        case SPBM_OVERRIDESETLIMITS: {
            SpinState& st = spins().get(hwnd);
            // Setting limits turns a button over texts back into a numeric one. The old index is
            // then taken as a number: index 2 under limits 5 to 10 becomes 5.
            st.arrayMode = false;
            st.array.clear();
            st.upper = static_cast<LONG>(LONGFROMMP(mp1));
            st.lower = static_cast<LONG>(LONGFROMMP(mp2));
            // Limits given the wrong way round are accepted, so upper 1 with lower 10 means 1 to
            // 10. clampValue and spinBy rely on lower not exceeding upper.
            if (st.lower > st.upper) std::swap(st.lower, st.upper);
            st.value = clampValue(st, st.value);
            show(hwnd, true);
            return MRFROMLONG(TRUE);
        }
        case SPBM_QUERYLIMITS: {
            SpinState& st = spins().get(hwnd);
            // Either pointer may be null when the caller wants just one limit. Over texts the
            // limits are indexes: five texts give 0 and 4, an empty array gives an upper limit of
            // -1.
            if (auto* p = static_cast<LONG*>(PVOIDFROMMP(mp1))) *p = st.arrayMode ? static_cast<LONG>(st.array.size()) - 1 : st.upper;
            if (auto* p = static_cast<LONG*>(PVOIDFROMMP(mp2))) *p = st.arrayMode ? 0 : st.lower;
            return MRFROMLONG(TRUE);
        }
        case SPBM_SETARRAY: {
            SpinState& st = spins().get(hwnd);
            st.array.clear();
            auto** arr = static_cast<PSZ*>(PVOIDFROMMP(mp1));
            ULONG n = LONGFROMMP(mp2);
            // A null entry becomes an empty text so that later entries keep their indexes. A null
            // array gives an empty one, and entries past 32767 are left out. The texts are copied,
            // so the caller's array need not outlive the call.
            for (ULONG i = 0; arr && i < n && i < 32767; ++i) st.array.emplace_back(arr[i] ? arr[i] : "");
            st.arrayMode = true;
            st.value = 0;
            show(hwnd, true);
            return MRFROMLONG(TRUE);
        }
        case SPBM_SETCURRENTVALUE: {
            SpinState& st = spins().get(hwnd);
            // A value out of range is moved to the nearest end and the message still answers TRUE.
            st.value = clampValue(st, static_cast<LONG>(LONGFROMMP(mp1)));
            show(hwnd, true);
            return MRFROMLONG(TRUE);
        }
        case SPBM_QUERYVALUE: {
            // mp1: where the value goes (a LONG, or a text buffer of SHORT1FROMMP(mp2) bytes
            // for a spin button over texts); SHORT2FROMMP(mp2): SPBQ_*.
            SpinState& st = spins().get(hwnd);
            USHORT how = SHORT2FROMMP(mp2);
            LONG v = st.value;
            bool valid = parseShown(hwnd, st, v);
            if (!valid) v = st.value;
            // SPBQ_DONOTUPDATE leaves both value and text alone. Otherwise a valid typed text
            // becomes the value and is shown in its normal form, "+5" as "5". An invalid one stays
            // on screen unless SPBQ_ALWAYSUPDATE puts the last stored value back.
            if (how != SPBQ_DONOTUPDATE) {
                if (valid) {
                    st.value = v;
                    show(hwnd, true);
                } else if (how == SPBQ_ALWAYSUPDATE) {
                    show(hwnd, true);
                }
            }
            void* out = PVOIDFROMMP(mp1);
            if (out != nullptr) {
                USHORT cch = SHORT1FROMMP(mp2);
                // Over texts, a length of zero asks for the index as a LONG instead of the text,
                // so the buffer must then hold a LONG.
                if (st.arrayMode && cch > 0) {
                    std::string t = (v >= 0 && v < static_cast<LONG>(st.array.size())) ? st.array[static_cast<size_t>(v)] : "";
                    pm::draw::copyUtf8Cut(static_cast<char*>(out), cch, t);
                } else {
                    *static_cast<LONG*>(out) = v;
                }
            }
            // FALSE means the shown text was not valid; the output has still been filled, from the
            // stored value.
            return MRFROMLONG(valid ? TRUE : FALSE);
        }
        case SPBM_SPINUP:
            // A count of zero means one step.
            spinBy(hwnd, static_cast<long long>(LONGFROMMP(mp1) ? LONGFROMMP(mp1) : 1));
            return MRFROMLONG(TRUE);
        case SPBM_SPINDOWN:
            spinBy(hwnd, -static_cast<long long>(LONGFROMMP(mp1) ? LONGFROMMP(mp1) : 1));
            return MRFROMLONG(TRUE);
        case SPBM_SETTEXTLIMIT: {
            SHORT limit = static_cast<SHORT>(SHORT1FROMMP(mp1));
            // A negative limit counts as 0, which refuses all typing. Text already shown is not
            // cut.
            spins().get(hwnd).textLimit = limit < 0 ? 0 : limit;
            return MRFROMLONG(TRUE);
        }
        case SPBM_SETMASTER:
            // Every spin button here is its own master (SPBS_MASTER); a servant link is kept
            // but does not join the buttons.
            spins().get(hwnd).master = HWNDFROMMP(mp1);
            return MRFROMLONG(TRUE);
        case WM_CHAR: {
            KeyPress k = decodeChar(mp1, mp2);
            // Keys act on the press, so the release is taken here and does not reach the owner.
            if (k.up) return MRFROMLONG(TRUE);
            if (k.vk == VK_UP || k.vk == VK_DOWN) {
                // The owner hears of the arrow before the value turns, then of the change if the
                // text differs, then of the end of the spin. The arrows turn a read-only button
                // too, since that style is tested just for typing.
                notifyOwner(hwnd, k.vk == VK_UP ? SPBN_UPARROW : SPBN_DOWNARROW);
                spinBy(hwnd, k.vk == VK_UP ? 1 : -1);
                notifyOwner(hwnd, SPBN_ENDSPIN);
                return MRFROMLONG(TRUE);
            }
            bool readOnly = (windowStyle(hwnd) & SPBS_READONLY) != 0;
            SpinState& st = spins().get(hwnd);
            // The upper bound on the character also keeps it in the range std::isdigit accepts. A
            // refused character is still swallowed, while combinations with Alt or Ctrl go on to
            // the owner.
            if (!k.alt && !k.ctrl && k.vk != VK_BACKSPACE && k.ch >= 0x20 && k.ch <= 0xff) {
                bool ok = !readOnly && !st.arrayMode;
                // Numeric-only fields take digits and a leading minus sign; others refuse nothing.
                if (ok && numericOnly(hwnd)) ok = std::isdigit(k.ch) || k.ch == '-';
                std::string text = windowText(hwnd);
                if (ok && static_cast<LONG>(text.size()) < st.textLimit) {
                    // The range is not tested here: with limits 1 to 10, a typed "99" stays until
                    // a spin or a query finds it invalid.
                    text += static_cast<char>(k.ch);
                    WinSetWindowText(hwnd, text.c_str());
                    notifyOwner(hwnd, SPBN_CHANGE);
                }
                return MRFROMLONG(TRUE);
            }
            if (k.vk == VK_BACKSPACE || (k.vk == 0 && k.ch == '\b')) {
                std::string text = windowText(hwnd);
                if (!readOnly && !st.arrayMode && !text.empty()) {
                    text.pop_back();
                    WinSetWindowText(hwnd, text.c_str());
                    notifyOwner(hwnd, SPBN_CHANGE);
                }
                return MRFROMLONG(TRUE);
            }
            return passKeyToOwner(hwnd, msg, mp1, mp2);
        }
        case WM_BUTTON1DOWN: {
            if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
            if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
            // A press on the arrows turns the value as the arrow keys do.
            RECTL all{};
            WinQueryWindowRect(hwnd, &all);
            // The casts to SHORT keep the sign, so a point left of or below the window does not
            // turn into a large positive one.
            const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
            // The state is looked up again after each call that can run the owner's code, because
            // the owner may destroy the window while handling it.
            if (spins().find(hwnd) && x >= all.xRight - arrowsWidth(all)) {
                // Window coordinates grow upwards, so in a button 20 high y from 10 on is the up
                // arrow.
                const bool up = y >= (all.yTop + all.yBottom) / 2;
                notifyOwner(hwnd, up ? SPBN_UPARROW : SPBN_DOWNARROW);
                if (spins().find(hwnd)) spinBy(hwnd, up ? 1 : -1);
                if (spins().find(hwnd)) notifyOwner(hwnd, SPBN_ENDSPIN);
            }
            return MRFROMLONG(TRUE);
        }
        case WM_PAINT:
            paint(hwnd);
            return 0;
        case WM_BUTTON1UP:
        case WM_BUTTON1CLICK:
        case WM_BUTTON1DBLCLK:
            return MRFROMLONG(TRUE);
        case WM_SETFOCUS: {
            MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
            // The caret is drawn just while the window has the focus, so gaining or losing it
            // needs a new painting.
            internal::repaint(hwnd);
            notifyOwner(hwnd, SHORT1FROMMP(mp2) ? SPBN_SETFOCUS : SPBN_KILLFOCUS);
            return r;
        }
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls
