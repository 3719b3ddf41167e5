// draw.cpp: the drawing entry points and the graphics calls: presentation spaces, recorded through the host.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "core/state.h"
#include "internal/reset.h"
#include "pm/pmgpi.h"
#include "pm/world.h"

namespace pm::core {

namespace {

// Keeps presentation spaces as table entries with a window and a palette, and draws no pixels
// itself. The calls pass their name and their arguments, written as text, to the host. A space
// begins with WinGetPS or WinBeginPaint and ends with WinReleasePS or WinEndPaint, after which its
// handle is refused. A space can outlive its window, in which case its window becomes 0.
struct PresSpace {
    HWND hwnd;
    HPAL palette;
};

std::map<HPS, PresSpace>& spaces() {
    static std::map<HPS, PresSpace> m;
    return m;
}
HPS nextHps = 0x100;

// Handles start again from the same number after a reset, so the same program records the same
// handle values each time.
[[maybe_unused]] const bool drawingForgets = pm::internal::onReset([] {
    spaces().clear();
    nextHps = 0x100;
});

// The order is left, bottom, right, top. Four ints of up to 11 characters and three commas need 48
// bytes with the terminator, so 64 suffice.
std::string rectText(const RECTL* r) {
    if (!r) return "null";
    char b[64];
    std::snprintf(b, sizeof b, "%d,%d,%d,%d", (int)r->xLeft, (int)r->yBottom, (int)r->xRight, (int)r->yTop);
    return b;
}

void record(const char* name, const std::string& args) { host().drawCall(name, args); }

// Formats may use fewer than three values, as printf ignores the surplus, but each must be a long.
// Calls with more to say join several pieces.
std::string fmt(const char* f, long a = 0, long b = 0, long c = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

HPS newPs(HWND hwnd) {
    HPS h = nextHps++;
    spaces()[h] = PresSpace{hwnd, 0};
    return h;
}

}  // namespace

// The entries stay so that their holder can still release them; font queries on such a space use
// the default font.
void dropDrawStateOf(HWND hwnd) {
    for (auto& [h, ps] : spaces())
        if (ps.hwnd == hwnd) ps.hwnd = 0;
}

// NULLHANDLE can mean an unknown space or one whose window is gone; isPs tells the two apart.
HWND windowOfPs(HPS hps) {
    auto it = spaces().find(hps);
    return it == spaces().end() ? NULLHANDLE : it->second.hwnd;
}

bool isPs(HPS hps) { return spaces().count(hps) != 0; }

// Returns the palette selected before: 0 the first time, then the previous one, or -1 for an
// unknown space.
HPAL selectPalette(HPS hps, HPAL pal) {
    auto it = spaces().find(hps);
    if (it == spaces().end()) return (HPAL)-1;
    HPAL old = it->second.palette;
    it->second.palette = pal;
    return old;
}

}  // namespace pm::core

using namespace pm::core;

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    // The desktop is let through by its handle, without a window lookup.
    if (hwnd != HWND_DESKTOP && !win(hwnd)) return FALSE;
    record("WinInvalidateRect", fmt("hwnd=%ld ", (long)hwnd) + "rect=" + rectText(prcl) +
                                    (fIncludeChildren ? " children=1" : " children=0"));
    return TRUE;
}

BOOL WinLockWindowUpdate(HWND, HWND hwndLockUpdate) {
    record("WinLockWindowUpdate", fmt("hwnd=%ld", (long)hwndLockUpdate));
    return TRUE;
}

HPS WinGetPS(HWND hwnd) {
    if (hwnd != HWND_DESKTOP && !win(hwnd)) return NULLHANDLE;
    HPS h = newPs(hwnd);
    record("WinGetPS", fmt("hwnd=%ld hps=%ld", (long)hwnd, (long)h));
    return h;
}

BOOL WinReleasePS(HPS hps) {
    // Erasing doubles as the check, so a second release fails and is not recorded.
    if (!spaces().erase(hps)) return FALSE;
    record("WinReleasePS", fmt("hps=%ld", (long)hps));
    return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
    if (!win(hwnd)) return NULLHANDLE;
    // A space from the caller is used if it is still known; a null or stale handle gets a new
    // space instead.
    HPS h = hps && isPs(hps) ? hps : newPs(hwnd);
    // The whole window is reported as the area to paint, as no smaller update region is kept here.
    if (prclPaint) WinQueryWindowRect(hwnd, prclPaint);
    record("WinBeginPaint", fmt("hwnd=%ld hps=%ld", (long)hwnd, (long)h));
    return h;
}

BOOL WinEndPaint(HPS hps) {
    if (!isPs(hps)) return FALSE;
    record("WinEndPaint", fmt("hps=%ld", (long)hps));
    spaces().erase(hps);
    return TRUE;
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
    if (!isPs(hps) || !prcl) return FALSE;
    record("WinFillRect", fmt("hps=%ld ", (long)hps) + "rect=" + rectText(prcl) + fmt(" color=%ld", (long)lColor));
    return TRUE;
}

LONG WinRealizePalette(HWND hwnd, HPS hps, PULONG pcclr) {
    // Reports that no colours changed.
    if (pcclr) *pcclr = 0;
    record("WinRealizePalette", fmt("hwnd=%ld hps=%ld", (long)hwnd, (long)hps));
    return 0;
}

HPAL GpiSelectPalette(HPS hps, HPAL hpal) {
    HPAL old = selectPalette(hps, hpal);
    record("GpiSelectPalette", fmt("hps=%ld hpal=%ld", (long)hps, (long)hpal));
    return old;
}

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, const LONG* alTable) {
    // A null table is accepted when the count is not positive. The record holds the count but not
    // the colours.
    if (!isPs(hps) || (lCount > 0 && !alTable)) return FALSE;
    record("GpiCreateLogColorTable",
           fmt("hps=%ld options=%ld format=%ld", (long)hps, (long)flOptions, (long)lFormat) +
               fmt(" start=%ld count=%ld", (long)lStart, (long)lCount));
    return TRUE;
}

// The metrics of the font the window shows: its PP_FONTNAMESIZE (own or inherited) or the
// system default font; a font the world does not know measures as the default entry.
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
    if (!isPs(hps) || !pfmMetrics || lMetricsLength <= 0) return FALSE;
    HWND hwnd = windowOfPs(hps);
    std::string font = pm::world().defaultFont;
    char buf[FACESIZE + 16] = {};
    // Passing one byte less than the zeroed buffer holds keeps the text terminated. The default
    // font stands when the window has none set.
    if (hwnd && WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof buf - 1, buf, 0) > 0) font = buf;
    const auto& fonts = pm::world().fonts;
    pm::FontMetricsEntry e;
    if (auto it = fonts.find(font); it != fonts.end()) e = it->second;
    else if (auto d = fonts.find(pm::world().defaultFont); d != fonts.end()) e = d->second;
    FONTMETRICS fm{};
    // A font is named by size and face: "10.Helv" gives the face "Helv", and a name without a dot
    // is taken whole. The requested face is reported even when the default entry supplied the
    // measurements.
    std::string face = font.substr(font.find('.') == std::string::npos ? 0 : font.find('.') + 1);
    std::strncpy(fm.szFacename, face.c_str(), FACESIZE - 1);
    std::strncpy(fm.szFamilyname, face.c_str(), FACESIZE - 1);
    fm.lMaxAscender = e.maxAscender;
    fm.lMaxDescender = e.maxDescender;
    fm.lLowerCaseAscent = e.lowerCaseAscent;
    fm.lLowerCaseDescent = e.lowerCaseDescent;
    fm.lAveCharWidth = e.aveCharWidth;
    // The widest advance is an estimate of twice the average: 6 gives 12.
    fm.lMaxCharInc = e.aveCharWidth * 2;
    fm.lEmHeight = e.maxAscender + e.maxDescender;
    fm.lXHeight = e.lowerCaseAscent;
    fm.lMaxBaselineExt = e.maxAscender + e.maxDescender;
    fm.lEmInc = e.aveCharWidth;
    // atoi stops at the dot, so "10.Helv" gives 10, stored as 100 because the field counts tenths
    // of a point.
    fm.sNominalPointSize = (SHORT)(std::atoi(font.c_str()) * 10);
    // The caller's length limits the copy, so a caller may ask for just the leading fields.
    std::memcpy(pfmMetrics, &fm, std::min<size_t>((size_t)lMetricsLength, sizeof fm));
    record("GpiQueryFontMetrics", fmt("hps=%ld ", (long)hps) + "font=" + font);
    return TRUE;
}
