// spinbutton.cpp: the spin button class "#32": a numeric range or an array of texts, turned by
// its arrows or typed into.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls/ctlcommon.h"

namespace pm::controls {
namespace {

struct SpinState {
    // Until SPBM_SETLIMITS the range is every LONG value (the layer's choice: a field with
    // no limits refuses nothing).
    LONG lower = INT32_MIN;
    LONG upper = INT32_MAX;
    LONG value = 0;  // the number, or the index into `array`
    std::vector<std::string> array;
    bool arrayMode = false;
    LONG textLimit = 11;
    HWND master = NULLHANDLE;
};

StateTable<SpinState>& spins() {
    static StateTable<SpinState> t;
    return t;
}

bool numericOnly(HWND hwnd) { return (windowStyle(hwnd) & SPBS_NUMERICONLY) != 0; }

std::string format(HWND hwnd, const SpinState& st) {
    if (st.arrayMode) {
        if (st.value >= 0 && st.value < static_cast<LONG>(st.array.size())) return st.array[static_cast<size_t>(st.value)];
        return std::string();
    }
    std::string s = std::to_string(st.value);
    if ((windowStyle(hwnd) & SPBS_PADWITHZEROS) && st.value >= 0) {
        size_t width = static_cast<size_t>(st.textLimit > 0 ? st.textLimit : 0);
        if (s.size() < width && width <= 11) s.insert(0, width - s.size(), '0');
    }
    return s;
}

// Shows the current value and tells the owner when the shown value changed.
void show(HWND hwnd, bool notify) {
    SpinState* st = spins().find(hwnd);
    if (st == nullptr) return;
    std::string text = format(hwnd, *st);
    bool changed = text != windowText(hwnd);
    if (changed) WinSetWindowText(hwnd, text.c_str());
    if (changed && notify) notifyOwner(hwnd, SPBN_CHANGE);
}

// The value the shown text stands for, when it is a valid one.
bool parseShown(HWND hwnd, const SpinState& st, LONG& out) {
    std::string text = windowText(hwnd);
    if (st.arrayMode) {
        for (size_t i = 0; i < st.array.size(); ++i)
            if (st.array[i] == text) {
                out = static_cast<LONG>(i);
                return true;
            }
        return false;
    }
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    while (i < text.size() && text[i] == ' ') ++i;
    if (digits == 0 || i != text.size() || digits > 10) return false;
    long long v = std::strtoll(text.c_str() + start, nullptr, 10);
    if (v < st.lower || v > st.upper) return false;
    out = static_cast<LONG>(v);
    return true;
}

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
    if (hi < lo) return;
    long long span = hi - lo + 1;
    long long v = st.value + steps;
    if (v > hi || v < lo) v = lo + (((v - lo) % span) + span) % span;
    st.value = static_cast<LONG>(v);
    show(hwnd, true);
}

}  // namespace

MRESULT spinButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE: {
            spins().fresh(hwnd);
            MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
            show(hwnd, false);
            return r;
        }
        case WM_DESTROY:
            spins().drop(hwnd);
            break;
        case SPBM_SETLIMITS:
        case SPBM_OVERRIDESETLIMITS: {
            SpinState& st = spins().get(hwnd);
            st.arrayMode = false;
            st.array.clear();
            st.upper = static_cast<LONG>(LONGFROMMP(mp1));
            st.lower = static_cast<LONG>(LONGFROMMP(mp2));
            if (st.lower > st.upper) std::swap(st.lower, st.upper);
            st.value = clampValue(st, st.value);
            show(hwnd, true);
            return MRFROMLONG(TRUE);
        }
        case SPBM_QUERYLIMITS: {
            SpinState& st = spins().get(hwnd);
            if (auto* p = static_cast<LONG*>(PVOIDFROMMP(mp1))) *p = st.arrayMode ? static_cast<LONG>(st.array.size()) - 1 : st.upper;
            if (auto* p = static_cast<LONG*>(PVOIDFROMMP(mp2))) *p = st.arrayMode ? 0 : st.lower;
            return MRFROMLONG(TRUE);
        }
        case SPBM_SETARRAY: {
            SpinState& st = spins().get(hwnd);
            st.array.clear();
            auto** arr = static_cast<PSZ*>(PVOIDFROMMP(mp1));
            ULONG n = LONGFROMMP(mp2);
            for (ULONG i = 0; arr && i < n && i < 32767; ++i) st.array.emplace_back(arr[i] ? arr[i] : "");
            st.arrayMode = true;
            st.value = 0;
            show(hwnd, true);
            return MRFROMLONG(TRUE);
        }
        case SPBM_SETCURRENTVALUE: {
            SpinState& st = spins().get(hwnd);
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
                if (st.arrayMode && cch > 0) {
                    std::string t = (v >= 0 && v < static_cast<LONG>(st.array.size())) ? st.array[static_cast<size_t>(v)] : "";
                    size_t n = std::min<size_t>(t.size(), cch - 1u);
                    std::memcpy(out, t.data(), n);
                    static_cast<char*>(out)[n] = '\0';
                } else {
                    *static_cast<LONG*>(out) = v;
                }
            }
            return MRFROMLONG(valid ? TRUE : FALSE);
        }
        case SPBM_SPINUP:
            spinBy(hwnd, static_cast<long long>(LONGFROMMP(mp1) ? LONGFROMMP(mp1) : 1));
            return MRFROMLONG(TRUE);
        case SPBM_SPINDOWN:
            spinBy(hwnd, -static_cast<long long>(LONGFROMMP(mp1) ? LONGFROMMP(mp1) : 1));
            return MRFROMLONG(TRUE);
        case SPBM_SETTEXTLIMIT: {
            SHORT limit = static_cast<SHORT>(SHORT1FROMMP(mp1));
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
            if (k.up) return MRFROMLONG(TRUE);
            if (k.vk == VK_UP || k.vk == VK_DOWN) {
                notifyOwner(hwnd, k.vk == VK_UP ? SPBN_UPARROW : SPBN_DOWNARROW);
                spinBy(hwnd, k.vk == VK_UP ? 1 : -1);
                notifyOwner(hwnd, SPBN_ENDSPIN);
                return MRFROMLONG(TRUE);
            }
            bool readOnly = (windowStyle(hwnd) & SPBS_READONLY) != 0;
            SpinState& st = spins().get(hwnd);
            if (!k.alt && !k.ctrl && k.vk != VK_BACKSPACE && k.ch >= 0x20 && k.ch <= 0xff) {
                bool ok = !readOnly && !st.arrayMode;
                // Numeric-only fields take digits and a leading minus sign; others refuse nothing.
                if (ok && numericOnly(hwnd)) ok = std::isdigit(k.ch) || k.ch == '-';
                std::string text = windowText(hwnd);
                if (ok && static_cast<LONG>(text.size()) < st.textLimit) {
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
        case WM_BUTTON1DOWN:
            if (WinIsWindowEnabled(hwnd) && WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
            return MRFROMLONG(TRUE);
        case WM_BUTTON1UP:
        case WM_BUTTON1CLICK:
        case WM_BUTTON1DBLCLK:
            return MRFROMLONG(TRUE);
        case WM_SETFOCUS: {
            MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
            notifyOwner(hwnd, SHORT1FROMMP(mp2) ? SPBN_SETFOCUS : SPBN_KILLFOCUS);
            return r;
        }
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls
