// ctlcommon.cpp: small helpers the dialog manager and the built-in controls share.
#include "controls/ctlcommon.h"

#include <cctype>
#include <cmath>

#include "pm/draw.h"
#include "pm/world.h"

namespace pm::controls {

// Wraps the window queries, key decoding, unit scaling and mnemonic lookup that controls and
// dialog code have in common. Notifications and unused keys take the same route, through
// notifyTarget. Key tests work on the KeyPress that decodeChar fills. Nothing is cached here: the
// conversions read the current fonts from world() on each call.
std::string windowText(HWND hwnd) {
    LONG len = WinQueryWindowTextLength(hwnd);
    if (len <= 0) return std::string();
    // The extra byte holds the terminating null, which the resize below cuts off again.
    std::string s(static_cast<size_t>(len) + 1, '\0');
    LONG got = WinQueryWindowText(hwnd, len + 1, s.data());
    s.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return s;
}

std::string className(HWND hwnd) {
    char buf[64] = {0};
    LONG n = WinQueryClassName(hwnd, sizeof buf, buf);
    return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

ULONG windowStyle(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

USHORT windowId(HWND hwnd) { return WinQueryWindowUShort(hwnd, QWS_ID); }

HWND notifyTarget(HWND hwnd) {
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (owner != NULLHANDLE) return owner;
    return WinQueryWindow(hwnd, QW_PARENT);
}

MRESULT notifyOwner(HWND hwnd, USHORT code) {
    HWND target = notifyTarget(hwnd);
    // An ownerless top-level window has the desktop as parent, so the notification ends here with
    // 0.
    if (target == NULLHANDLE || target == HWND_DESKTOP) return 0;
    return WinSendMsg(target, WM_CONTROL, MPFROM2SHORT(windowId(hwnd), code), MPFROMHWND(hwnd));
}

std::vector<HWND> childWindows(HWND parent) {
    std::vector<HWND> out;
    HENUM e = WinBeginEnumWindows(parent);
    if (e == NULLHANDLE) return out;
    // Handles are gathered first and the enumeration closed, so callers can send messages or move
    // focus while walking the list; a handle may go stale meanwhile.
    for (HWND h = WinGetNextWindow(e); h != NULLHANDLE; h = WinGetNextWindow(e)) out.push_back(h);
    WinEndEnumWindows(e);
    return out;
}

KeyPress decodeChar(MPARAM mp1, MPARAM mp2) {
    KeyPress k;
    USHORT fs = SHORT1FROMMP(mp1);
    k.up = (fs & KC_KEYUP) != 0;
    k.shift = (fs & KC_SHIFT) != 0;
    k.ctrl = (fs & KC_CTRL) != 0;
    k.alt = (fs & KC_ALT) != 0;
    // Without its flag a field stays 0, and the tests below rely on vk == 0 to mean that only the
    // character counts.
    if (fs & KC_VIRTUALKEY) k.vk = SHORT2FROMMP(mp2);
    if (fs & KC_CHAR) k.ch = SHORT1FROMMP(mp2);
    // A sender that gives neither flag still means the character it carries.
    if (!(fs & (KC_VIRTUALKEY | KC_CHAR))) {
        k.ch = SHORT1FROMMP(mp2);
        k.vk = SHORT2FROMMP(mp2);
    }
    return k;
}

bool isEnter(const KeyPress& k) { return k.vk == VK_ENTER || k.vk == VK_NEWLINE || (k.vk == 0 && k.ch == '\r'); }
bool isEscape(const KeyPress& k) { return k.vk == VK_ESC || (k.vk == 0 && k.ch == 0x1b); }
bool isTab(const KeyPress& k) { return (k.vk == VK_TAB && !k.shift) || (k.vk == 0 && k.ch == '\t' && !k.shift); }
// Shift separates this from isTab, so no key press satisfies both.
bool isBackTab(const KeyPress& k) { return k.vk == VK_BACKTAB || ((k.vk == VK_TAB || k.ch == '\t') && k.shift); }

MRESULT passKeyToOwner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND target = notifyTarget(hwnd);
    if (target == NULLHANDLE || target == HWND_DESKTOP) return 0;
    return WinSendMsg(target, msg, mp1, mp2);
}

// Dialog units: a horizontal unit is a quarter of the system font's average character width, a
// vertical unit an eighth of its height (ascender plus descender). With 10.System Proportional
// at 96 dpi (7 wide, 13 + 4 high) that is 1.75 x 2.125 pixels per unit. Values are rounded to
// the nearest pixel.
static FontMetricsEntry dialogUnitMetrics() { return layoutMetrics(world().systemFont); }
static FontMetricsEntry defaultMetrics() { return layoutMetrics(world().defaultFont); }

static LONG scaleRound(LONG v, LONG num, LONG den) {
    // Guards the pixel-to-unit direction, where a font metric is the divisor and could be zero.
    if (den <= 0) return v;
    // The product is formed in double, so it cannot overflow LONG. With width 7, 10 units give 70
    // / 4 = 17.5, rounded to 18 pixels; back again, 72 / 7 gives 10.
    return static_cast<LONG>(std::lround(static_cast<double>(v) * num / den));
}

LONG dluToPixelsX(LONG v) { return scaleRound(v, dialogUnitMetrics().aveCharWidth, 4); }
LONG dluToPixelsY(LONG v) {
    const auto m = dialogUnitMetrics();
    return scaleRound(v, m.maxAscender + m.maxDescender, 8);
}
LONG pixelsToDluX(LONG v) { return scaleRound(v, 4, dialogUnitMetrics().aveCharWidth); }
LONG pixelsToDluY(LONG v) {
    const auto m = dialogUnitMetrics();
    return scaleRound(v, 8, m.maxAscender + m.maxDescender);
}
LONG lineHeight() {
    const auto m = defaultMetrics();
    LONG h = m.maxAscender + m.maxDescender;
    // Keeps a row at least one pixel high.
    return h > 0 ? h : 1;
}

char mnemonicOf(const std::string& text) {
    // Writing i + 1 < size() handles empty text without unsigned wraparound and ignores a lone
    // tilde at the end.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '~') continue;
        if (text[i + 1] == '~') {  // "~~" is a literal tilde
            // Skips the second tilde too, so "~~A~b" yields 'B'.
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

}  // namespace pm::controls
