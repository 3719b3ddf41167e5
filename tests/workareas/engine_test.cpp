// engine_test.cpp: work-area switches, the windows that never move, Move To, the area of a
// window, edge switching, gathering at shut-down, the WPS windows and the area marks.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/switchlist.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "pm/foreign.h"
#include "resources/ids.h"
#include "shell/shell_fixture.h"
#include "support/program_test.h"
#include "testing/testing.h"
#include "workareas/engine.h"

namespace shelltest {
namespace {

// The query's result is not checked, so the structure is cleared first: a call that fills nothing
// in then reads as zeros instead of stack leftovers.
SWP PosOf(HWND hwnd) {
    SWP swp;
    std::memset(&swp, 0, sizeof swp);
    WinQueryWindowPos(hwnd, &swp);
    return swp;
}

pm::inspect::WindowInfo InfoOf(HWND hwnd) {
    pm::inspect::WindowInfo info;
    pm::inspect::windowInfo(hwnd, info);
    return info;
}

// Opens a foreign program's window on the headless host. Coordinates are screen pixels with y
// growing upwards, so a window in an area below the current one has a negative y. The defaults
// give a plain, visible 100 by 80 window.
HWND App(const char* title, LONG x, LONG y, LONG cx = 100, LONG cy = 80, const char* state = "normal",
         const char* className = "") {
    pm::AppWindow app;
    app.title = title;
    app.x = x;
    app.y = y;
    app.cx = cx;
    app.cy = cy;
    app.state = state;
    app.className = className;
    return pm::headlessHost().openApp(app);
}

// A presentation-parameter colour set on the button itself, or -1 when none is.
LONG ButtonColour(int area, ULONG id) {
    LONG got = 0;
    // QPF_NOINHERIT keeps a colour that the button would take from its owner out of the answer,
    // and comparing the returned length separates "nothing set" from a colour whose value is 0.
    if (WinQueryPresParam(selectorButtons[area], id, 0, nullptr, sizeof got, &got, QPF_NOINHERIT) != sizeof got)
        return -1;
    return got;
}

bool AreaItemChecked(int area) {
    // TRUE makes the menu look through its submenus too, so the area items are found wherever they
    // hang below the bar's menu.
    MRESULT r =
        WinSendMsg(hwndBarMenu, MM_QUERYITEMATTR, MPFROM2SHORT(CMD_AREA_FIRST + area, TRUE), MPFROMSHORT(MIA_CHECKED));
    return (SHORT1FROMMR(r) & MIA_CHECKED) != 0;
}

// Fixture for a running bar with area 1 current. The button colours are changed only after Start
// has marked area 1, so button 0 takes on these values once a switch marks it again. Tests that
// need the state before Start use the aliases below instead.
class EngineTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(Start());
        W = cxScreen;
        H = cyScreen;
        // Distinct colours, so every mark is told apart from the others.
        currentButtonBackground = 0x00AA0001;
        currentButtonForeground = 0x00AA0002;
        buttonBackground = 0x00BB0001;
        buttonForeground = 0x00BB0002;
    }

    // Exactly one area is marked, in colours and check mark; areas in `left` show the colours
    // of an area that was left and all others have none of their own.
    void ExpectMarks(int current, std::vector<int> left) {
        for (int a = 0; a < 9; ++a) {
            SCOPED_TRACE("area index " + std::to_string(a));
            bool wasLeft = std::find(left.begin(), left.end(), a) != left.end();
            // The current area is tested first, so callers may leave it in `left`. With current 4
            // and left {0, 4}, button 4 must show the current colours, button 0 the left ones and
            // the other seven -1.
            LONG bg = a == current ? currentButtonBackground : wasLeft ? buttonBackground : -1;
            LONG fg = a == current ? currentButtonForeground : wasLeft ? buttonForeground : -1;
            EXPECT_EQ(ButtonColour(a, PP_BACKGROUNDCOLOR), bg);
            EXPECT_EQ(ButtonColour(a, PP_FOREGROUNDCOLOR), fg);
            EXPECT_EQ(AreaItemChecked(a), a == current);
        }
    }

    // Screen size in pixels, which is also the size of one area. The nine areas form a 3 by 3 grid
    // with index = row * 3 + column, rows counted downwards: index 5 is column 2, row 1, so seen
    // from area 1 it lies at x from 2W and y from -H.
    LONG W = 0, H = 0;
};

using EngineStartTest = apptest::ProgramTest;

TEST_F(EngineStartTest, CountsTheDesktopsChildren) {
    pm::testing::Session session;
    ULONG before = CountTopLevelWindows();
    ULONG children = 0;
    // Counts the direct children independently of the function under test; the parent check drops
    // whatever else the listing may hold. The later check is relative to `before`, so the number
    // of windows the session itself brings does not matter.
    for (HWND h : pm::inspect::windows(HWND_DESKTOP))
        if (InfoOf(h).parent == HWND_DESKTOP) ++children;
    EXPECT_EQ(before, children);
    App("One", 0, 0);
    App("Two", 0, 0);
    EXPECT_EQ(CountTopLevelWindows(), before + 2);
}

using EngineStartUpTest = ShellTest;

TEST_F(EngineStartUpTest, FirstSwitchAtStartUpMovesNothingAndMarksAreaOne) {
    // Not in the switch list, so start-up does not centre it.
    pm::AppWindow app;
    app.title = "Open before";
    app.x = 1500;
    app.y = -900;
    app.listed = false;
    HWND before = pm::headlessHost().openApp(app);
    // 10 lies outside the indexes 0 to 8 and means that no area has been entered yet. Taken as a
    // real area it would be column 1, row 3, and the switch to area 1 would shift the window by W
    // to the right and 3H down; the unchanged position below rules that out.
    EXPECT_EQ(currentArea, 10);
    ASSERT_TRUE(Start());
    EXPECT_EQ(currentArea, 0);
    EXPECT_EQ(PosOf(before).x, 1500);
    EXPECT_EQ(PosOf(before).y, -900);
    EXPECT_EQ(ButtonColour(0, PP_BACKGROUNDCOLOR), currentButtonBackground);
    EXPECT_EQ(ButtonColour(0, PP_FOREGROUNDCOLOR), currentButtonForeground);
    EXPECT_TRUE(AreaItemChecked(0));
    // No area was left by this first switch, so the other buttons must have no colour of their
    // own, not even that of an area once visited.
    for (int a = 1; a < 9; ++a) {
        EXPECT_EQ(ButtonColour(a, PP_BACKGROUNDCOLOR), -1) << a;
        EXPECT_FALSE(AreaItemChecked(a)) << a;
    }
}

TEST_F(EngineTest, SwitchToTheCurrentAreaOnlyReMarksIt) {
    HWND app = App("Editor", 10, 20);
    LONG stale = 0x123456;
    // The mark is spoilt by hand, colour here and check mark below, so only a real re-marking can
    // satisfy ExpectMarks. The window's position shows at the same time that no shift was applied.
    WinSetPresParam(selectorButtons[0], PP_BACKGROUNDCOLOR, sizeof stale, &stale);
    WinSendMsg(hwndBarMenu, MM_SETITEMATTR, MPFROM2SHORT(CMD_AREA_FIRST, TRUE), MPFROM2SHORT(MIA_CHECKED, 0));
    SwitchToArea(0);
    EXPECT_EQ(currentArea, 0);
    EXPECT_EQ(PosOf(app).x, 10);
    EXPECT_EQ(PosOf(app).y, 20);
    ExpectMarks(0, {});
}

// Windows move against the direction of the switch: columns = from's column - to's column, rows =
// to's row - from's row. For 2 -> 3 that is column 2 to 0 and row 0 to 1, giving 2 and 1.
struct SwitchCase {
    int from, to;
    int columns, rows;  // the expected shift in screen widths (right) and heights (up)
};

TEST_F(EngineTest, SwitchShiftsMovableWindowsByWholeScreens) {
    const SwitchCase cases[] = {
        {0, 4, -1, 1},  // 1 -> 5: left W, up H
        {4, 0, 1, -1},  // and back
        {2, 3, 2, 1},   // 3 -> 4: right 2W, up H
        {8, 0, 2, -2},
        {1, 7, 0, 2},
    };
    // Left colours stay on a button once its area has been current, so the list grows over all the
    // cases. It starts with 0 because Start made area 1 current.
    std::vector<int> everCurrent = {0};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from + 1) + " -> " + std::to_string(c.to + 1));
        // The switch comes before the windows are opened, so their coordinates are relative to the
        // area being left and only the second switch moves them.
        SwitchToArea(c.from);
        HWND plain = App("Plain", 100, 200, 300, 150);
        HWND maximized = App("Big", 0, 0, 10, 10, "maximized");
        // This one lies outside all nine areas. The shift is a plain offset that does not depend
        // on where a window is, so it has to move like the others and keep its distance to them.
        HWND far = App("Far", -5000, 4000);
        std::map<HWND, SWP> was;
        std::map<HWND, int> z;
        for (HWND h : {plain, maximized, far}) {
            was[h] = PosOf(h);
            z[h] = InfoOf(h).z;
        }
        SwitchToArea(c.to);
        EXPECT_EQ(currentArea, c.to);
        for (HWND h : {plain, maximized, far}) {
            SWP now = PosOf(h);
            EXPECT_EQ(now.x, was[h].x + c.columns * W) << InfoOf(h).text;
            EXPECT_EQ(now.y, was[h].y + c.rows * H) << InfoOf(h).text;
            EXPECT_EQ(now.cx, was[h].cx);
            EXPECT_EQ(now.cy, was[h].cy);
            EXPECT_EQ(now.fl, was[h].fl) << "state unchanged";
            EXPECT_EQ(InfoOf(h).z, z[h]) << "z-order unchanged";
        }
        EXPECT_EQ(InfoOf(maximized).state, "maximized");
        everCurrent.push_back(c.from);
        everCurrent.push_back(c.to);
        ExpectMarks(c.to, everCurrent);
        // Without this the windows of one case would still be in the desktop's list during the
        // next one.
        for (HWND h : {plain, maximized, far}) pm::foreign::forget(h);  // their programs end
    }
}

TEST_F(EngineTest, ExemptWindowsNeverMove) {
    HWND minimized = App("Icon", 300, 300, 100, 80, "minimized");
    HWND hidden = App("Hidden", 300, 300, 100, 80, "hidden");
    HWND system = App("System", 300, 300, 100, 80, "normal", WC_SYSTEMWINDOW);
    HWND desktop = App("Desktop", 0, 0, 1024, 768);
    HWND launchPad = App("LaunchPad", 400, 0, 200, 50);
    // Resizing must be off before FindWpsWindows runs, since that call would otherwise maximize
    // the desktop window and change the position recorded below.
    barSettings.resizeDesktop = 0;
    barSettings.launchPadAllAreas = 1;
    FindWpsWindows();
    ASSERT_EQ(hwndWpsDesktop, desktop);
    ASSERT_EQ(hwndLaunchPad, launchPad);
    const std::vector<HWND> exempt = {minimized, hidden, system, desktop, launchPad, hwndBarFrame, hwndSelector};
    std::map<HWND, SWP> was;
    for (HWND h : exempt) was[h] = PosOf(h);
    // Positions are compared after each switch and not just at the end: the route returns to area
    // 1, where the shifts of a wrongly moved window would add up to zero.
    for (int area : {4, 8, 2, 0}) {
        SwitchToArea(area);
        for (HWND h : exempt) {
            EXPECT_EQ(PosOf(h).x, was[h].x) << InfoOf(h).text << " in area " << area + 1;
            EXPECT_EQ(PosOf(h).y, was[h].y) << InfoOf(h).text << " in area " << area + 1;
        }
    }
    // Without launchPadAllAreas the launch pad belongs to one area like any window.
    barSettings.launchPadAllAreas = 0;
    // The setting takes effect at the switch itself, with no new search for the WPS windows. Going
    // from area 1 to 2 shifts by one screen to the left, 400 - 1024 = -624, while the desktop
    // still stays.
    SwitchToArea(1);
    EXPECT_EQ(PosOf(launchPad).x, 400 - W);
    EXPECT_EQ(PosOf(desktop).x, 0);
}

// One batch: the host is handed every window the switch moves in one request (a display host
// then flushes once), and each lands where the area puts it.
TEST_F(EngineTest, SwitchMovesAllWindowsInOneStep) {
    const LONG startX = 50;
    std::vector<HWND> apps;
    for (const char* title : {"A", "B", "C"}) apps.push_back(App(title, startX, 60));
    // The log already holds requests from start-up and from opening the windows; remembering its
    // length limits the check to what the switch sends.
    const size_t before = pm::headlessHost().requestLog().size();
    SwitchToArea(1);
    for (HWND h : apps) EXPECT_EQ(PosOf(h).x, startX - W);
    const auto& log = pm::headlessHost().requestLog();
    int batchesWithThem = 0;
    for (size_t i = before; i < log.size(); ++i) {
        std::set<HWND> moved;
        for (const pm::ForeignRequest& r : log[i])
            if (r.kind == pm::ForeignRequest::Kind::Position && (r.swp.fl & SWP_MOVE)) moved.insert(r.hwnd);
        // Batches that touch none of the three are other work and are not counted. A batch with
        // only some of them gets past this line and fails the check for the missing windows.
        if (!moved.count(apps[0]) && !moved.count(apps[1]) && !moved.count(apps[2])) continue;
        ++batchesWithThem;
        for (HWND h : apps) EXPECT_TRUE(moved.count(h)) << InfoOf(h).text << " is in the same batch";
    }
    EXPECT_EQ(batchesWithThem, 1);
}

TEST_F(EngineTest, FocusIsSavedAndRestoredPerArea) {
    HWND first = App("First", 10, 10);
    WinSetFocus(HWND_DESKTOP, first);
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), first);
    SwitchToArea(4);
    // A switch stores the focus window under the area being left and then focuses the one stored
    // for the area being entered, so each area returns with its own window active.
    EXPECT_EQ(areaFocus[0], first);
    HWND second = App("Second", 10, 10);
    WinSetFocus(HWND_DESKTOP, second);
    SwitchToArea(0);
    EXPECT_EQ(areaFocus[4], second);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), first);
    SwitchToArea(4);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), second);
    // A window that closed meanwhile is simply not focused.
    WinSetFocus(HWND_DESKTOP, second);
    SwitchToArea(0);
    WinSetFocus(HWND_DESKTOP, first);
    // The window goes away after the switch has stored it for area 5, so the next switch there
    // meets a handle whose window no longer exists.
    pm::foreign::forget(second);  // its program closed it
    SwitchToArea(4);
    EXPECT_EQ(areaFocus[0], first);
    EXPECT_NE(WinQueryFocus(HWND_DESKTOP), second);
}

TEST_F(EngineTest, MoveToShiftsOneWindowIntoTheChosenArea) {
    // Area 1 current; the window lies in area 3.
    HWND app = App("Mover", 2 * W + 100, 200);
    HWND other = App("Other", 0, 0);
    // From area 3 (column 2, row 0) to area 4 (column 0, row 1): x = 2W + 100 - 2W = 100 and y =
    // 200 - H. The offset within the area is kept, and the window becomes the one to focus when
    // area 4 is entered.
    MoveWindowToArea(app, 3);
    EXPECT_EQ(PosOf(app).x, 100);
    EXPECT_EQ(PosOf(app).y, 200 - H);
    EXPECT_EQ(AreaIndexOf(AreaOfWindow(app)), 3);
    EXPECT_EQ(areaFocus[3], app);
    EXPECT_EQ(currentArea, 0) << "moving a window does not switch";
    EXPECT_EQ(PosOf(other).x, 0);
    // Into the current area: on the screen at the same place within it, and on top.
    WinSetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    MoveWindowToArea(app, 0);
    EXPECT_EQ(PosOf(app).x, 100);
    EXPECT_EQ(PosOf(app).y, 200);
    EXPECT_EQ(InfoOf(app).z, 0);
    EXPECT_EQ(areaFocus[3], 0u) << "it left area 4";
    EXPECT_EQ(areaFocus[0], app);
}

// `moveTo` is the cell AreaOfWindow gives by default, `switchTo` the one with its second argument
// true. They differ just where the centre lies exactly on the right or top edge: by default x = W
// belongs to the next column, with the argument it still belongs to the screen.
struct CellCase {
    const char* name;
    LONG centreX, centreY;
    int current;
    AreaCell moveTo, switchTo;
};

TEST_F(EngineTest, AreaOfWindowFromItsCentre) {
    const LONG w = 1024, h = 768;
    // Cells are absolute, the current area's cell plus whole screens of offset, rounded down and
    // not clamped. In the last case x = -5 * 1024 + 1 = -5119 gives column -5, where truncating
    // towards zero would give -4.
    const CellCase cases[] = {
        {"on the screen", 500, 300, 0, {0, 0}, {0, 0}},
        {"centre on x = W", w, 300, 0, {1, 0}, {0, 0}},
        {"centre on y = H", 500, h, 4, {1, 0}, {1, 1}},
        {"just left of the screen", -1, 300, 4, {0, 1}, {0, 1}},
        {"on x = 0", 0, 300, 4, {1, 1}, {1, 1}},
        {"just below the screen", 500, -1, 0, {0, 1}, {0, 1}},
        {"two screens right and down", 2 * w + 5, -h - 5, 0, {2, 2}, {2, 2}},
        {"beyond the layout", -5 * w + 1, 3 * h + 1, 0, {-5, -3}, {-5, -3}},
    };
    ASSERT_EQ(W, w);
    ASSERT_EQ(H, h);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SwitchToArea(c.current);
        // Odd sizes: the centre is the truncated half of the size added to the corner.
        HWND app = App("Probe", c.centreX - 50, c.centreY - 40, 101, 81);
        AreaCell m = AreaOfWindow(app);
        AreaCell s = AreaOfWindow(app, true);
        EXPECT_EQ(m.column, c.moveTo.column);
        EXPECT_EQ(m.row, c.moveTo.row);
        EXPECT_EQ(s.column, c.switchTo.column);
        EXPECT_EQ(s.row, c.switchTo.row);
        pm::foreign::forget(app);
    }
    // A cell outside the 3 by 3 layout has no index. Callers have to test for -1 before using the
    // result as a subscript.
    EXPECT_EQ(AreaIndexOf({-5, -3}), -1);
    EXPECT_EQ(AreaIndexOf({2, 1}), 5);
}

// `arrangement` is 0 for the grid, 1 for a single row and 2 for a single column. Where `expected`
// equals `from`, the pointer must not cause a switch.
struct EdgeCase {
    const char* name;
    BYTE arrangement;
    int from;
    LONG x, y;
    int expected;
};

TEST_F(EngineTest, EdgeSwitchFollowsTheArrangement) {
    const LONG r = 1023, t = 767;  // right and top pixel
    // Left and right step through the index by one, even across grid rows (3 to 2), while top and
    // bottom step by three. There is no wrapping: 1 - 3 and 7 + 3 fall outside 0 to 8, so the area
    // stays. Pixel 1 still counts as the left or bottom edge, whereas pixel 3 is only in the band.
    const EdgeCase cases[] = {
        {"grid left", 0, 4, 0, 384, 3},
        {"grid right", 0, 4, r, 384, 5},
        {"grid bottom", 0, 4, 512, 1, 7},
        {"grid top", 0, 4, 512, t, 1},
        {"grid left of area 4 leads to 3", 0, 3, 1, 384, 2},
        {"grid right of area 3 leads to 4", 0, 2, r, 384, 3},
        {"grid corner takes the left edge", 0, 4, 0, 0, 3},
        {"grid left of area 1", 0, 0, 0, 384, 0},
        {"grid right of area 9", 0, 8, r, 384, 8},
        {"grid bottom of area 8", 0, 7, 512, 0, 7},
        {"grid top of area 2", 0, 1, 512, t, 1},
        {"row ignores the top", 1, 4, 512, t, 4},
        {"row ignores the bottom", 1, 4, 512, 0, 4},
        {"row left", 1, 4, 0, 384, 3},
        {"row right", 1, 4, r, 384, 5},
        {"column ignores the left", 2, 4, 0, 384, 4},
        {"column ignores the right", 2, 4, r, 384, 4},
        {"column bottom is the next area", 2, 4, 512, 0, 5},
        {"column top is the previous area", 2, 4, 512, t, 3},
        {"column bottom of area 9", 2, 8, 512, 0, 8},
        {"column corner takes the bottom", 2, 4, 0, 0, 5},
        {"inside the band", 0, 4, 3, 384, 4},
        {"inside the band at the top", 0, 4, 512, t - 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        barSettings.selectorArrangement = c.arrangement;
        SwitchToArea(c.from);
        // The previous case ended with edgeState 2, in which the edge does nothing. A check with
        // the pointer in the middle of the screen arms it again.
        pm::world().pointer = POINTL{512, 384};
        CheckScreenEdge();
        EXPECT_EQ(edgeState, 1);
        pm::world().pointer = POINTL{c.x, c.y};
        CheckScreenEdge();
        EXPECT_EQ(currentArea, c.expected);
        // The state becomes 2 for each pointer position in the table, also when no switch follows,
        // so a visit to the band is used up either way.
        EXPECT_EQ(edgeState, 2);
        EXPECT_TRUE(AreaItemChecked(c.expected));
    }
}

TEST_F(EngineTest, EdgeSwitchFiresOncePerVisitToTheBand) {
    SwitchToArea(4);
    barSettings.selectorArrangement = 0;
    // 0 is the state before the pointer has been seen away from the edges, 1 is armed and 2 is
    // fired. Only 1 allows a switch.
    edgeState = 0;
    pm::world().pointer = POINTL{0, 384};
    CheckScreenEdge();
    EXPECT_EQ(currentArea, 4) << "not armed at start";
    // Creeping into the band fires without switching; the edge itself then cannot switch.
    pm::world().pointer = POINTL{600, 384};
    CheckScreenEdge();
    pm::world().pointer = POINTL{3, 384};
    CheckScreenEdge();
    EXPECT_EQ(edgeState, 2);
    pm::world().pointer = POINTL{0, 384};
    CheckScreenEdge();
    EXPECT_EQ(currentArea, 4);
    // Out of the band and back: one switch, and staying at the edge switches no further.
    pm::world().pointer = POINTL{4, 384};
    CheckScreenEdge();
    EXPECT_EQ(edgeState, 1);
    pm::world().pointer = POINTL{0, 384};
    CheckScreenEdge();
    // If the second check fired as well, the area would be index 2 and not 3.
    CheckScreenEdge();
    EXPECT_EQ(currentArea, 3);
}

TEST_F(EngineTest, EdgeSwitchNeedsBothSettings) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "edgeSwitch clear" : "workAreasEnabled clear");
        barSettings.edgeSwitch = which != 0;
        barSettings.workAreasEnabled = which == 0;
        // Armed and on the right edge, the pointer would lead from area 1 to area 2 if both
        // settings were on. edgeState staying 1 shows that the check ends before it touches the
        // state.
        edgeState = 1;
        pm::world().pointer = POINTL{cxScreen - 1, 300};
        CheckScreenEdge();
        EXPECT_EQ(currentArea, 0);
        EXPECT_EQ(edgeState, 1);
    }
}

TEST_F(EngineTest, ShutDownGathersEveryAreaOntoTheScreen) {
    barSettings.restoreAreaOnExit = 1;
    SwitchToArea(4);
    // Area 5 current: area 9 lies one screen right and one down, area 1 one left and up.
    HWND inNine = App("Nine", W + 100, -H + 50, 200, 100);
    HWND icon = App("Icon", W + 300, -H + 60, 100, 80, "minimized");
    HWND hidden = App("Hidden", W + 100, -H + 50, 200, 100, "hidden");
    HWND onEdge = App("Edge", 2 * W - 100, 10, 200, 100);  // centre on x = 2W
    HWND inOne = App("One", -W + 10, H + 20);
    ASSERT_EQ(AreaIndexOf(AreaOfWindow(inNine)), 8);
    ASSERT_EQ(AreaIndexOf(AreaOfWindow(inOne)), 0);
    EXPECT_EQ(Quit(), 0);
    // Shut-down first brings area 1 back, then gathers the rest.
    EXPECT_EQ(PosOf(inNine).x, 100);
    EXPECT_EQ(PosOf(inNine).y, 50);
    // An icon does not move with the switch back to area 1 but is gathered from area 9.
    EXPECT_EQ(PosOf(icon).x, 300);
    EXPECT_EQ(PosOf(icon).y, 60);
    EXPECT_EQ(InfoOf(icon).state, "minimized");
    EXPECT_EQ(PosOf(hidden).x, W + 100) << "hidden windows are left alone";
    EXPECT_EQ(PosOf(hidden).y, -H + 50);
    // After the switch back the centre is at x = 3W, which counts as the right edge of the third
    // column, so two screens are taken off. Counted as the next column it would lose three and end
    // at x = -100.
    EXPECT_EQ(PosOf(onEdge).x, W - 100) << "a centre on the right edge stays there";
    EXPECT_EQ(PosOf(inOne).x, 10);
    EXPECT_EQ(PosOf(inOne).y, 20);
}

TEST_F(EngineTest, GatheringBringsIconsFromOtherAreas) {
    // Gathering is called directly here, with area 1 current and no switch before it, so the whole
    // shift is its own: 2W + 300 - 2W = 300 and -2H + 60 + 2H = 60. Switches pass minimized
    // windows over, but gathering must include them.
    HWND icon = App("Icon", 2 * W + 300, -2 * H + 60, 100, 80, "minimized");
    HWND inFive = App("Five", W + 7, -H + 9);
    GatherWindows();
    EXPECT_EQ(PosOf(icon).x, 300);
    EXPECT_EQ(PosOf(icon).y, 60);
    EXPECT_EQ(InfoOf(icon).state, "minimized");
    EXPECT_EQ(PosOf(inFive).x, 7);
    EXPECT_EQ(PosOf(inFive).y, 9);
}

TEST_F(EngineTest, WithoutRestoreOtherAreasStayOffTheScreen) {
    barSettings.restoreAreaOnExit = 0;
    HWND inNine = App("Nine", 2 * W + 100, -2 * H + 50);
    EXPECT_EQ(Quit(), 0);
    EXPECT_EQ(PosOf(inNine).x, 2 * W + 100);
    EXPECT_EQ(PosOf(inNine).y, -2 * H + 50);
}

// The desktop is matched by its whole title, with case, and the launch pad by the start of its
// title. The three decoys each break one of these rules.
TEST_F(EngineTest, WpsWindowsAreFoundByTheirSwitchTitles) {
    barSettings.resizeDesktop = 0;
    HWND pad = App("LaunchPad - Tools", 0, 0);
    App("desktop", 0, 0);      // the case differs
    App("Desktop 2", 0, 0);    // more than the whole title
    App("Launch", 0, 0);       // shorter than the prefix
    HWND desktop = App("Desktop", 0, 0);
    FindWpsWindows();
    EXPECT_EQ(hwndLaunchPad, pad);
    EXPECT_EQ(hwndWpsDesktop, desktop);
    // The last match wins.
    HWND pad2 = App("LaunchPad", 0, 0);
    HWND desktop2 = App("Desktop", 0, 0);
    FindWpsWindows();
    EXPECT_EQ(hwndLaunchPad, pad2);
    EXPECT_EQ(hwndWpsDesktop, desktop2);
    // Gone from the switch list: both are cleared.
    SetString(&wpsDesktopName, "Nothing");
    SetString(&wpsLaunchPadName, "Nothing either");
    FindWpsWindows();
    // The matching windows are still open and only the names have changed, so a search must drop
    // handles from an earlier one when nothing matches.
    EXPECT_EQ(hwndLaunchPad, 0u);
    EXPECT_EQ(hwndWpsDesktop, 0u);
}

TEST_F(EngineTest, EmptyLaunchPadNameMatchesEveryEntry) {
    App("Desktop", 0, 0);
    HWND last = App("Anything", 0, 0);
    SetString(&wpsLaunchPadName, "");
    FindWpsWindows();
    EXPECT_EQ(hwndWpsDesktop, 0u);
    PSWBLOCK list = QuerySwitchList();
    ASSERT_NE(list, nullptr);
    // The count is unsigned, so with an empty list the index cswentry - 1 below would wrap round
    // to a huge value.
    ASSERT_GT(list->cswentry, 0u);
    EXPECT_EQ(hwndLaunchPad, list->aswentry[list->cswentry - 1].swctl.hwnd);
    EXPECT_EQ(hwndLaunchPad, last);
    ReleaseSwitchList(list);
}

// `extraHeight` is 1 where the desktop must be taller than the screen by the bar's height plus one
// pixel. With a bar 20 high on a 768 high screen, that makes 768 + 21 = 789.
struct ResizeCase {
    const char* name;
    bool shell;
    BYTE resize, barAtTop, hidePrimary;
    bool resized;
    LONG extraHeight;  // beyond the screen height, in bar heights plus one
};

TEST_F(EngineTest, DesktopIsResizedAroundTheBar) {
    const ResizeCase cases[] = {
        {"bar at the top", false, 1, 1, 0, true, 0},
        {"bar at the bottom", false, 1, 0, 0, true, 1},
        {"primary menu hidden", false, 1, 1, 1, true, 1},
        {"resizing off", false, 0, 1, 0, false, 0},
        {"the program is the shell", true, 1, 1, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting place and size differ from any resized result, so an untouched window
        // cannot pass for a resized one.
        HWND desktop = App("Desktop", 30, 40, 500, 400);
        isShell = c.shell;
        barSettings.resizeDesktop = c.resize;
        barSettings.barAtTop = c.barAtTop;
        barSettings.hidePrimaryMenu = c.hidePrimary;
        FindWpsWindows();
        // The desktop is recognised in all cases, including those that leave its size alone.
        EXPECT_EQ(hwndWpsDesktop, desktop);
        SWP p = PosOf(desktop);
        if (c.resized) {
            EXPECT_EQ(InfoOf(desktop).state, "maximized");
            EXPECT_EQ(p.x, 0);
            EXPECT_EQ(p.y, 0);
            EXPECT_EQ(p.cx, W);
            EXPECT_EQ(p.cy, H + c.extraHeight * (barHeight + 1));
        } else {
            EXPECT_EQ(InfoOf(desktop).state, "normal");
            EXPECT_EQ(p.x, 30);
            EXPECT_EQ(p.cy, 400);
        }
        // Each case opens a new window titled Desktop; removing it leaves the next search only one
        // candidate.
        pm::foreign::forget(desktop);
    }
}

}  // namespace
}  // namespace shelltest
