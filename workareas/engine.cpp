// engine.cpp: the work-area engine (switching, WPS windows, gathering, screen edges).
#include "workareas/engine.h"

#include <cstdlib>
#include <cstring>

#include "common/globals.h"
#include "common/reset.h"
#include "common/switchlist.h"
#include "menus/settings.h"
#include "resources/ids.h"

int currentArea = 10;
HWND areaFocus[9] = {0};
BYTE edgeState = 0;
HWND hwndWpsDesktop = 0;
HWND hwndLaunchPad = 0;

namespace {

constexpr int NO_AREA = 10;

[[maybe_unused]] const bool areasForget = OnProgramReset([] {
    currentArea = NO_AREA;
    for (HWND& focus : areaFocus) focus = 0;
    edgeState = 0;
    hwndWpsDesktop = hwndLaunchPad = 0;
});
// Pointer distance from a screen edge that counts as near it, and the narrower band that
// picks the edge to switch across.
constexpr LONG EDGE_BAND = 4;
constexpr LONG EDGE_HIT = 2;

LONG ColumnOf(int area) { return area % 3; }
LONG RowOf(int area) { return area / 3; }

// Whole screen sizes that bring `centre` onto the screen: negative when it lies below 0,
// positive when it lies at or beyond `size` (beyond only, when `edgeInside`). Computed rather
// than stepped so a window far away, or a zero screen size, cannot stall the program.
long long ScreenSteps(long long centre, long long size, bool edgeInside) {
    if (size <= 0) return 0;
    if (centre < 0) return -((-centre + size - 1) / size);
    if (edgeInside) return centre > size ? (centre - 1) / size : 0;
    return centre / size;
}

// A window that an area switch or gathering leaves where it is, whatever its state.
bool IsExemptFrame(HWND hwnd) {
    if (hwnd == hwndBarFrame || hwnd == hwndSelector || hwnd == hwndWpsDesktop) return true;
    return barSettings.launchPadAllAreas && hwnd == hwndLaunchPad;
}

// The selector button's colours and the bar menu's check mark of one area.
void MarkArea(int area, bool current) {
    LONG background = current ? currentButtonBackground : buttonBackground;
    LONG foreground = current ? currentButtonForeground : buttonForeground;
    WinSetPresParam(selectorButtons[area], PP_BACKGROUNDCOLOR, sizeof background, &background);
    WinSetPresParam(selectorButtons[area], PP_FOREGROUNDCOLOR, sizeof foreground, &foreground);
    WinSendMsg(hwndBarMenu, MM_SETITEMATTR, MPFROM2SHORT(CMD_AREA_FIRST + area, TRUE),
               MPFROM2SHORT(MIA_CHECKED, current ? MIA_CHECKED : 0));
}

// Room for `count` position records; `count` 0 still gets a block so the caller's checks stay simple.
PSWP AllocateBatch(ULONG count) { return static_cast<PSWP>(std::calloc(count ? count : 1, sizeof(SWP))); }

}  // namespace

ULONG CountTopLevelWindows() {
    ULONG count = 0;
    HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
    while (WinGetNextWindow(henum) != 0) ++count;
    WinEndEnumWindows(henum);
    return count;
}

void SwitchToArea(int area) {
    // Only indexes 0-8 name an area; anything else would index past the buttons.
    if (area < 0 || area > 8) return;
    // Re-applied even for the current area, so a settings change can restore the marks.
    MarkArea(area, true);
    if (area == currentArea) return;
    if (currentArea == NO_AREA) {
        // The windows already open all belong to the first area made current.
        currentArea = area;
        return;
    }
    MarkArea(currentArea, false);

    areaFocus[currentArea] = WinQueryFocus(HWND_DESKTOP);
    const long long dx = static_cast<long long>(ColumnOf(area) - ColumnOf(currentArea)) * cxScreen;
    const long long dy = static_cast<long long>(RowOf(area) - RowOf(currentArea)) * cyScreen;
    currentArea = area;

    // Twice the count leaves room for windows that appear between the count and the enumeration.
    const ULONG room = 2 * CountTopLevelWindows();
    PSWP batch = AllocateBatch(room);
    ULONG used = 0;
    HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
    for (HWND hwnd = WinGetNextWindow(henum); hwnd != 0; hwnd = WinGetNextWindow(henum)) {
        if (IsExemptFrame(hwnd)) continue;
        CHAR className[16] = {0};
        WinQueryClassName(hwnd, sizeof className, className);
        if (std::strcmp(className, WC_SYSTEMWINDOW) == 0) continue;
        SWP swp;
        if (!WinQueryWindowPos(hwnd, &swp)) continue;
        // Hidden windows reappear in whatever area is current; icons show in every area.
        if (swp.fl & (SWP_MINIMIZE | SWP_HIDE)) continue;
        if (batch == nullptr || used >= room) continue;
        swp.x = static_cast<LONG>(swp.x - dx);
        swp.y = static_cast<LONG>(swp.y + dy);
        swp.fl = SWP_MOVE | SWP_NOADJUST;
        swp.hwnd = hwnd;
        batch[used++] = swp;
    }
    WinEndEnumWindows(henum);
    // One batch, so the screen changes in one step.
    if (batch != nullptr) WinSetMultWindowPos(hab, batch, used);
    std::free(batch);

    // A window that has closed since simply does not take the focus.
    if (areaFocus[area] != 0) WinSetFocus(HWND_DESKTOP, areaFocus[area]);
}

AreaCell AreaOfWindow(HWND hwnd, bool edgeIsOnScreen) {
    SWP swp;
    std::memset(&swp, 0, sizeof swp);
    WinQueryWindowPos(hwnd, &swp);
    const long long centreX = static_cast<long long>(swp.cx / 2) + swp.x;
    const long long centreY = static_cast<long long>(swp.cy / 2) + swp.y;
    // Before the first switch the windows on the screen are taken as the first area's.
    const int from = currentArea >= 0 && currentArea <= 8 ? currentArea : 0;
    AreaCell cell;
    cell.column = static_cast<LONG>(ColumnOf(from) + ScreenSteps(centreX, cxScreen, edgeIsOnScreen));
    // Rows count downwards while y grows upwards.
    cell.row = static_cast<LONG>(RowOf(from) - ScreenSteps(centreY, cyScreen, edgeIsOnScreen));
    return cell;
}

void MoveWindowToArea(HWND hwnd, int area) {
    if (area < 0 || area > 8) return;
    SWP swp;
    if (!WinQueryWindowPos(hwnd, &swp)) return;
    const AreaCell cell = AreaOfWindow(hwnd);
    const long long dc = ColumnOf(area) - cell.column;
    const long long dr = RowOf(area) - cell.row;
    const LONG x = static_cast<LONG>(swp.x + dc * cxScreen);
    const LONG y = static_cast<LONG>(swp.y - dr * cyScreen);
    WinSetWindowPos(hwnd, HWND_TOP, x, y, 0, 0, SWP_MOVE | SWP_ZORDER | SWP_NOADJUST);
    const int from = AreaIndexOf(cell);
    if (from >= 0 && areaFocus[from] == hwnd) areaFocus[from] = 0;
    areaFocus[area] = hwnd;
}

void CheckScreenEdge() {
    if (!barSettings.edgeSwitch || !barSettings.workAreasEnabled) return;
    POINTL ptl = {0, 0};
    WinQueryPointerPos(HWND_DESKTOP, &ptl);
    const LONG x = ptl.x;
    const LONG y = ptl.y;
    const bool nearEdge =
        x < EDGE_BAND || y < EDGE_BAND || x > cxScreen - EDGE_BAND || y > cyScreen - EDGE_BAND;
    if (!nearEdge) {
        edgeState = 1;
        return;
    }
    // Only the first check after the pointer reached the band can switch.
    if (edgeState != 1) return;
    edgeState = 2;

    const BYTE arrangement = barSettings.selectorArrangement;
    const bool row = arrangement == 1;
    const bool column = arrangement == 2;
    int target = currentArea;
    if (x < EDGE_HIT && !column) {
        target -= 1;
    } else if (y < EDGE_HIT && !row) {
        target += column ? 1 : 3;
    } else if (x > cxScreen - EDGE_HIT && !column) {
        target += 1;
    } else if (y > cyScreen - EDGE_HIT && !row) {
        target -= column ? 1 : 3;
    }
    // Nothing wraps around past the first or the last area.
    if (target >= 0 && target <= 8) SwitchToArea(target);
}

void GatherWindows() {
    // Two spare records for windows that appear between the count and the enumeration.
    const ULONG room = CountTopLevelWindows() + 2;
    PSWP batch = AllocateBatch(room);
    if (batch == nullptr) return;
    ULONG used = 0;
    HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
    for (HWND hwnd = WinGetNextWindow(henum); hwnd != 0; hwnd = WinGetNextWindow(henum)) {
        if (WinQueryWindow(hwnd, QW_PARENT) != hwndDesktop) continue;
        if (IsExemptFrame(hwnd)) continue;
        SWP swp;
        if (!WinQueryWindowPos(hwnd, &swp)) continue;
        if (swp.fl & SWP_HIDE) continue;
        if (used >= room) continue;
        const long long centreX = static_cast<long long>(swp.cx / 2) + swp.x;
        const long long centreY = static_cast<long long>(swp.cy / 2) + swp.y;
        swp.x = static_cast<LONG>(swp.x - ScreenSteps(centreX, cxScreen, true) * cxScreen);
        swp.y = static_cast<LONG>(swp.y - ScreenSteps(centreY, cyScreen, true) * cyScreen);
        // The queried state flags go along, so an icon stays an icon.
        swp.fl |= SWP_MOVE | SWP_NOADJUST;
        swp.hwnd = hwnd;
        batch[used++] = swp;
    }
    WinEndEnumWindows(henum);
    WinSetMultWindowPos(hab, batch, used);
    std::free(batch);
}

void FindWpsWindows() {
    hwndLaunchPad = 0;
    hwndWpsDesktop = 0;
    PSWBLOCK list = QuerySwitchList();
    if (list == nullptr) return;
    const char* launchPadName = SettingText(wpsLaunchPadName);
    const char* desktopName = SettingText(wpsDesktopName);
    const size_t launchPadLength = std::strlen(launchPadName);
    for (ULONG k = 0; k < list->cswentry; ++k) {
        const SWCNTRL& entry = list->aswentry[k].swctl;
        // The title field always has room for its terminator; a full one is cut there.
        CHAR title[sizeof entry.szSwtitle + 1] = {0};
        std::memcpy(title, entry.szSwtitle, sizeof entry.szSwtitle);
        if (std::strncmp(title, launchPadName, launchPadLength) == 0) {
            hwndLaunchPad = entry.hwnd;
        } else if (std::strcmp(title, desktopName) == 0) {
            hwndWpsDesktop = entry.hwnd;
            if (!isShell && barSettings.resizeDesktop) {
                const LONG height = barSettings.barAtTop && !barSettings.hidePrimaryMenu
                                        ? cyScreen
                                        : cyScreen + barHeight + 1;
                WinSetWindowPos(entry.hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
                WinSetWindowPos(entry.hwnd, 0, 0, 0, cxScreen, height, SWP_MOVE | SWP_SIZE);
            }
        }
    }
    ReleaseSwitchList(list);
}
