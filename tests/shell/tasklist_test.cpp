// tasklist_test.cpp: the Tasks menu built from the switch list, and the task commands on the
// entry last highlighted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/globals.h"
#include "common/switchlist.h"
#include "menus/settings.h"
#include "pm/foreign.h"
#include "pm/inspect.h"
#include "pm/menudriver.h"
#include "pm/os2.h"
#include "resources/ids.h"
#include "shell/menubar.h"
#include "shell/tasklist.h"
#include "shell_fixture.h"
#include "workareas/engine.h"

namespace {

using pm::menus::ChoiceBy;

// Ids, texts and submenu handles in these tests come from this snapshot, so a menu that is
// refilled afterwards has to be read again.
std::vector<pm::menus::ItemInfo> itemsOf(HWND menu) {
    std::vector<pm::menus::ItemInfo> v;
    pm::menus::menuItems(menu, v);
    return v;
}

std::vector<USHORT> idsOf(HWND menu) {
    std::vector<USHORT> ids;
    for (auto& it : itemsOf(menu)) ids.push_back(it.id);
    return ids;
}

// Used in failure messages only, so that a wrong id list also shows the texts that came with it.
std::string describe(HWND menu) {
    std::string s;
    for (auto& it : itemsOf(menu)) s += std::to_string(it.id) + " \"" + it.text + "\"; ";
    return s;
}

pm::inspect::WindowInfo infoOf(HWND hwnd) {
    pm::inspect::WindowInfo info;
    pm::inspect::windowInfo(hwnd, info);
    return info;
}

// The process id is passed as 0 and the window handle alone picks the entry, which keeps windows
// of one process apart.
HSWITCH switchOf(HWND hwnd) { return WinQuerySwitchHandle(hwnd, 0); }

// The entry is read whole before one field is changed, because WinChangeSwitchEntry writes the
// complete SWCNTRL back; starting from an empty one would wipe the title and handles. A failing
// ASSERT here leaves this helper only, not the calling test.
void setVisibility(HWND hwnd, BYTE visibility) {
    SWCNTRL c{};
    ASSERT_EQ(WinQuerySwitchEntry(switchOf(hwnd), &c), 0u);
    c.uchVisibility = visibility;
    ASSERT_EQ(WinChangeSwitchEntry(switchOf(hwnd), &c), 0u);
}

// Messages a foreign window received, in order.
std::vector<ULONG> received;
// There is room for one subclassed window at a time: the close and kill test stores the procedure
// WinSubclassWindow returned here in each round, and the recorder forwards through it.
PFNWP recordedOldProc = nullptr;
MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Only WM_CLOSE is kept, so other messages reaching the window cannot disturb an exact
    // comparison with {WM_CLOSE}. Every message is still passed on, which lets the window act on
    // the close.
    if (msg == WM_CLOSE) received.push_back(msg);
    return recordedOldProc(hwnd, msg, mp1, mp2);
}

constexpr const char* CLOSE_TEXT =
    "Closing may result in the destruction of unsaved data.  Are you sure you want to close this task?";
constexpr const char* GONE_TEXT = "Could not locate the task!  This task may have already terminated.";

// Each test gets a started shell, opens foreign windows with App, works out their menu ids with
// EntryIdOf and acts on them through Choose. Ids follow switch-list positions, so take one right
// before using it: adding or removing entries can move the others.
class TaskListTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // shell that did not start.
        ASSERT_TRUE(Start());
        Pump();
    }

    // Every window starts at the same place and size, 300 by 200 at (100, 100), so its centre is
    // (250, 200). The tests that move windows give their expected positions as offsets from that x
    // and y of 100.
    HWND App(const std::string& title, PID pid = 0, const std::string& state = "normal", bool bottom = false) {
        pm::AppWindow app;
        app.title = title;
        app.x = 100;
        app.y = 100;
        app.cx = 300;
        app.cy = 200;
        app.pid = pid;
        app.state = state;
        app.bottom = bottom;
        return pm::headlessHost().openApp(app);
    }

    // Takes the bar's own entry out of the switch list; `ReAddBar` appends it again.
    void RemoveBar() {
        // The entry is copied into barEntry before it is removed, since it can no longer be
        // queried afterwards and ReAddBar needs the copy.
        ASSERT_EQ(WinQuerySwitchEntry(switchOf(hwndBarFrame), &barEntry), 0u);
        ASSERT_EQ(WinRemoveSwitchEntry(switchOf(hwndBarFrame)), 0u);
    }
    // Needs a RemoveBar before it, which fills barEntry. The new switch handle is only checked and
    // not kept, because later lookups go by window handle.
    void ReAddBar() { ASSERT_NE(WinAddSwitchEntry(&barEntry), NULLHANDLE); }

    // Opens the Tasks menu of the bar as the user would, which fills it.
    HWND OpenTasks() {
        std::string error;
        HWND tasks = pm::menus::openSubmenu(hwndBarMenu, MENU_TASKS, error);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; callers
        // therefore get a null handle back and have to check it themselves.
        EXPECT_NE(tasks, NULLHANDLE) << error;
        return tasks;
    }

    // A null result has two causes: no entry with that id, which is reported here, or an entry
    // without a submenu, which is not. Callers check the handle for the second.
    HWND ActionsOf(HWND tasks, USHORT entryId) {
        for (auto& it : itemsOf(tasks))
            if (it.id == entryId) return it.hwndSubMenu;
        ADD_FAILURE() << "no entry " << entryId << " in " << describe(tasks);
        return NULLHANDLE;
    }

    // Chooses action `command` of task entry `entryId` through the menus, then runs what follows.
    void Choose(USHORT entryId, USHORT command) {
        // Tasks is opened anew for each choice because an opening replaces the action submenus, so
        // a handle from an earlier opening may no longer be a window.
        HWND actions = ActionsOf(OpenTasks(), entryId);
        ASSERT_NE(actions, NULLHANDLE);
        bool chosen = false;
        std::string error;
        ASSERT_TRUE(pm::menus::select(actions, command, ChoiceBy::Button1, chosen, error)) << error;
        // Checked apart from the result of select, so a call that succeeds without choosing
        // anything still fails the test.
        ASSERT_TRUE(chosen);
        Pump();
    }

    // The id of the entry for `hwnd` after a filling: the first task id + its switch-list position.
    static USHORT EntryIdOf(HWND hwnd) {
        // Repeats the menu's numbering: positions count every entry of the switch list, including
        // those the menu leaves out. With A, a hidden B, the bar and C in that order, C is at
        // position 3 and gets ITEM_TASK_FIRST + 3. A window that is not in the list, or a null
        // list, gives 0.
        PSWBLOCK list = QuerySwitchList();
        USHORT id = 0;
        for (ULONG p = 0; list && p < list->cswentry; ++p)
            if (list->aswentry[p].swctl.hwnd == hwnd) id = (USHORT)(ITEM_TASK_FIRST + p);
        ReleaseSwitchList(list);
        return id;
    }

    // Filled by RemoveBar and handed back to the switch list by ReAddBar.
    SWCNTRL barEntry{};
};

// The switch list holds A, B, the bar, C and D at positions 0 to 4. Invisible B, the bar itself
// and grayed D get no entry but still use up their positions, which leaves a gap in the ids
// between A and C.
TEST_F(TaskListTest, ListsVisibleTasksNewestFirstAboveShutdown) {
    RemoveBar();
    HWND a = App("A");
    HWND b = App("B");
    setVisibility(b, SWL_INVISIBLE);
    ReAddBar();
    HWND c = App("C");
    HWND d = App("D");
    setVisibility(d, SWL_GRAYED);
    // Confirms the positions the expected ids rest on, so a different switch-list order fails here
    // and not as a puzzling menu.
    ASSERT_EQ(EntryIdOf(a), ITEM_TASK_FIRST);
    ASSERT_EQ(EntryIdOf(c), ITEM_TASK_FIRST + 3);

    // C and A (newest first), then the template's separator and Shutdown.
    const std::vector<USHORT> entriesCAndA = {ITEM_TASK_FIRST + 3, ITEM_TASK_FIRST, ITEM_ANY_SEPARATOR, CMD_SHUTDOWN};
    HWND tasks = OpenTasks();
    auto items = itemsOf(tasks);
    ASSERT_EQ(idsOf(tasks), entriesCAndA) << describe(tasks);
    EXPECT_EQ(items[0].text, "C");
    EXPECT_EQ(items[1].text, "A");
    EXPECT_EQ(items[3].text, "~Shutdown System");
    // Only the two task entries are checked; the separator and Shutdown after them come from the
    // template and have no action submenu to look at.
    for (int k : {0, 1}) {
        SCOPED_TRACE(items[k].text);
        EXPECT_EQ(items[k].style, 0x2020);
        EXPECT_EQ(items[k].attr, 0);
        HWND actions = items[k].hwndSubMenu;
        ASSERT_NE(actions, NULLHANDLE);
        // With a conditional cascade, a click on the entry itself chooses the submenu's default
        // item and only the arrow opens the submenu. Together with the default of CMD_SWITCH_TO,
        // this makes a plain click switch to the task.
        EXPECT_TRUE(WinQueryWindowULong(actions, QWL_STYLE) & MS_CONDITIONALCASCADE);
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(actions, MM_QUERYDEFAULTITEMID, MPVOID, MPVOID)), CMD_SWITCH_TO);
        EXPECT_EQ(idsOf(actions),
                  (std::vector<USHORT>{CMD_SWITCH_TO, ITEM_ANY_SEPARATOR, CMD_CLOSE, CMD_KILL, ITEM_ANY_SEPARATOR,
                                       CMD_MINIMIZE, CMD_MAXIMIZE, ITEM_ANY_SEPARATOR, ITEM_MOVETO, CMD_HIDE,
                                       CMD_SHOW}))
            << describe(actions);
    }
    // Kept so that the second opening can show that the old submenu window was destroyed.
    HWND oldActions = items[0].hwndSubMenu;
    pm::menus::dismiss();

    // The next opening replaces the entries and their action submenus.
    tasks = OpenTasks();
    EXPECT_EQ(idsOf(tasks), entriesCAndA) << describe(tasks);
    // Equal ids alone would not show this: a filling that dropped the items but kept their submenu
    // windows would leave more windows behind with each opening.
    EXPECT_FALSE(WinIsWindow(hab, oldActions));
    pm::menus::dismiss();
}

TEST_F(TaskListTest, ALineFeedInATitleShowsAsADash) {
    // Opened after the bar, so it is the newest task and stands at index 0.
    App("Editor\nfile.txt");
    HWND tasks = OpenTasks();
    auto items = itemsOf(tasks);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].text, "Editor-file.txt") << describe(tasks);
    pm::menus::dismiss();
}

TEST_F(TaskListTest, MoveToIsOfferedOnlyWithWorkAreas) {
    HWND app = App("A");
    // On comes first, then off, so the second round also shows that a menu which offered Move To
    // before loses it again.
    for (BYTE enabled : {1, 0}) {
        SCOPED_TRACE(enabled);
        barSettings.workAreasEnabled = enabled;
        HWND actions = ActionsOf(OpenTasks(), EntryIdOf(app));
        ASSERT_NE(actions, NULLHANDLE);
        MENUITEM mi{};
        // FALSE keeps the search to this menu and out of its submenus. The item's data is filled
        // in only when it is found, so mi starts zeroed.
        bool present = WinSendMsg(actions, MM_QUERYITEM, MPFROM2SHORT(ITEM_MOVETO, FALSE), MPFROMP(&mi)) != 0;
        EXPECT_EQ(present, enabled != 0) << describe(actions);
        if (enabled) {
            std::vector<USHORT> areas = idsOf(mi.hwndSubMenu);
            // Areas are numbered row by row, three to a row, while the items run down the columns:
            // 0, 3, 6 is the first column, then 1, 4, 7, then 2, 5, 8.
            EXPECT_EQ(areas, (std::vector<USHORT>{CMD_MOVETO_FIRST, CMD_MOVETO_FIRST + 3, CMD_MOVETO_FIRST + 6,
                                                 CMD_MOVETO_FIRST + 1, CMD_MOVETO_FIRST + 4, CMD_MOVETO_FIRST + 7,
                                                 CMD_MOVETO_FIRST + 2, CMD_MOVETO_FIRST + 5, CMD_MOVETO_FIRST + 8}));
        }
        pm::menus::dismiss();
    }
}

// Without the bar, T0 is at position 0 and T29 at position 29. The limit applies to positions, so
// T30 to T34, the newest tasks, are the ones left out, and T29 heads the menu.
TEST_F(TaskListTest, OnlyTheFirstThirtyPositionsAreListed) {
    RemoveBar();
    for (int k = 0; k < 35; ++k) App("T" + std::to_string(k));
    HWND tasks = OpenTasks();
    std::vector<USHORT> expected;
    // Counting down in an unsigned type ends only because ITEM_TASK_FIRST is above 0; with 0 the
    // id would wrap round and never fall below it.
    for (USHORT id = ITEM_TASK_LAST; id >= ITEM_TASK_FIRST; --id) expected.push_back(id);
    expected.push_back(ITEM_ANY_SEPARATOR);
    expected.push_back(CMD_SHUTDOWN);
    EXPECT_EQ(idsOf(tasks), expected) << describe(tasks);
    pm::menus::dismiss();
}

// In the bar's Tasks menu and in the pop-up's alike.
TEST_F(TaskListTest, ChoosingTheEntryItselfSwitchesToTheTask) {
    for (bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "pop-up" : "bar");
        // Reset in each round, so the later check proves that this choice set it and not the one
        // before.
        currentTaskId = 0;
        // A is opened at the bottom and B after it, so A is not active beforehand; the ASSERT
        // below makes sure of that, or the switch would prove nothing.
        HWND a = App("A", 0, "normal", /*bottom=*/true);
        App("B");
        ASSERT_NE(WinQueryActiveWindow(HWND_DESKTOP), a);
        HWND menu = hwndBarMenu;
        if (popup) {
            ShowPopupMenu(0);
            menu = hwndPopupMenu;
            ASSERT_NE(menu, NULLHANDLE);
        }
        bool chosen = false;
        std::string error;
        // The search starts at the bar's menu or the pop-up, not at an opened Tasks menu, so the
        // entries have to be filled in on the way to the task.
        ASSERT_TRUE(pm::menus::select(menu, EntryIdOf(a), ChoiceBy::Button1, chosen, error)) << error;
        EXPECT_TRUE(chosen);
        Pump();
        EXPECT_EQ(currentTaskId, EntryIdOf(a));
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
        EXPECT_EQ(infoOf(a).z, 0);
        EXPECT_TRUE(MessageBoxes().empty());
    }
}

// Switch To brings the area of the task's window onto the screen, unless the window is
// minimized (icons show in every area) or work areas are off. A centre exactly on the right
// screen edge still counts as on the screen.
TEST_F(TaskListTest, SwitchToChangesToTheAreaOfTheTask) {
    struct Case {
        const char* name;
        LONG x;  // the window is 300 wide, at y 100
        const char* state;
        BYTE workAreas;
        int area;  // the current area afterwards
        LONG xAfter;
    };
    const LONG W = cxScreen;
    // A window at W + 100 has its centre at W + 250, one screen to the right; changing to that
    // area moves it left by W, back to 100. At W - 150 the centre is W - 150 + 150 = W, exactly on
    // the edge, and nothing moves.
    const Case cases[] = {
        {"on the screen", 100, "normal", 1, 0, 100},
        {"in area 2", W + 100, "normal", 1, 1, 100},
        {"centre on the right edge", W - 150, "normal", 1, 0, W - 150},
        {"minimized in area 2", W + 100, "minimized", 1, 0, W + 100},
        {"work areas off", W + 100, "normal", 0, 0, W + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes back to the first area before the window is placed, since an earlier round may have
        // left another one current and x is counted from the first.
        SwitchToArea(0);
        barSettings.workAreasEnabled = c.workAreas;
        HWND a = App(c.name);
        // SWP_NOADJUST keeps the window from correcting the position on its way off the screen.
        // The zero size is ignored because SWP_SIZE is not given.
        ASSERT_TRUE(WinSetWindowPos(a, NULLHANDLE, c.x, 100, 0, 0, SWP_MOVE | SWP_NOADJUST));
        // Minimized where it lies, so restoring brings it back to the same place.
        if (std::string(c.state) == "minimized") {
            ASSERT_TRUE(WinSetWindowPos(a, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
        }
        // Takes the front, so that the window under test has to be activated by the command.
        App("in front");
        Choose(EntryIdOf(a), CMD_SWITCH_TO);
        auto info = infoOf(a);
        EXPECT_EQ(currentArea, c.area);
        // Holds for the minimized case too: Switch To restores the window, though it leaves the
        // area alone.
        EXPECT_EQ(info.state, "normal");
        EXPECT_EQ(info.x, c.xAfter);
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
        EXPECT_TRUE(MessageBoxes().empty());
    }
}

// Move To shifts the window by whole screens into the chosen area; the current area stays.
TEST_F(TaskListTest, MoveToSendsTheWindowToAnArea) {
    struct Case {
        USHORT command;
        LONG x, y;
    };
    // The cases run one after another on the same window, so each starts where the last one ended.
    // For n = command - CMD_MOVETO_FIRST, x is 100 + (n % 3) * cxScreen and y is 100 - (n / 3) *
    // cyScreen; n = 4 gives one screen right and one down. y shrinks downwards because
    // Presentation Manager counts from the bottom.
    const Case cases[] = {
        {CMD_MOVETO_FIRST + 4, 100 + cxScreen, 100 - cyScreen},  // "~5": one right, one down
        {CMD_MOVETO_FIRST + 2, 100 + 2 * cxScreen, 100},         // "~3": two right
        {CMD_MOVETO_FIRST, 100, 100},                            // "~1": back onto the screen
        {CMD_MOVETO_FIRST + 8, 100 + 2 * cxScreen, 100 - 2 * cyScreen},
    };
    HWND a = App("A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Choose(EntryIdOf(a), c.command);
        auto info = infoOf(a);
        EXPECT_EQ(info.x, c.x);
        EXPECT_EQ(info.y, c.y);
        // The window comes to the front even when its new place is off the screen.
        EXPECT_EQ(info.z, 0);
        EXPECT_EQ(currentArea, 0);
    }
}

TEST_F(TaskListTest, SwitchToATaskThatCannotBeReachedSaysSo) {
    struct Case {
        const char* name;
        void (*breakIt)(HWND hwnd, PID pid);
    };
    // Three ways to lose a task after it was highlighted: its process ends, its entry refuses
    // jumps, or its entry disappears while the window lives on. All three must end in the same
    // message.
    const Case cases[] = {
        {"ended", [](HWND, PID pid) { pm::headlessHost().endProgram(pid); }},
        {"not jumpable",
         [](HWND hwnd, PID) {
             SWCNTRL c{};
             WinQuerySwitchEntry(switchOf(hwnd), &c);
             c.fbJump = SWL_NOTJUMPABLE;
             WinChangeSwitchEntry(switchOf(hwnd), &c);
         }},
        {"left the switch list", [](HWND hwnd, PID) { WinRemoveSwitchEntry(switchOf(hwnd)); }},
    };
    PID pid = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modals.clear();
        // A process id of its own per round keeps endProgram from reaching windows of another
        // round.
        HWND app = App(c.name, ++pid);
        // Taken before the task is broken, because EntryIdOf gives 0 once the entry has left the
        // list.
        USHORT id = EntryIdOf(app);
        OpenTasks();
        // Sent by hand with FALSE for the post-command flag, this only highlights the entry:
        // currentTaskId is set, but no command follows.
        WinSendMsg(hwndBarMenu, WM_MENUSELECT, MPFROM2SHORT(id, FALSE), MPFROMHWND(hwndBarMenu));
        pm::menus::dismiss();
        ASSERT_EQ(currentTaskId, id);
        c.breakIt(app, pid);
        // The command is given directly, not through Choose, which would open and refill the menu
        // after the task was broken.
        Command(CMD_SWITCH_TO);
        Pump();
        auto boxes = MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, GONE_TEXT);
        EXPECT_EQ(boxes[0].title, "Pelorus - Shutdown System");
        EXPECT_EQ(boxes[0].style, (ULONG)(MB_OK | MB_ERROR | MB_MOVEABLE));
        // The ended task took its window with it; the other two cases leave one behind that has to
        // be cleared away.
        if (WinIsWindow(hab, app)) pm::foreign::forget(app);
    }
}

// Close and Kill, with and without the question. A second, unlisted window of the same
// process tells killing the process from closing the task's window.
TEST_F(TaskListTest, CloseAndKillAskWhenConfiguredAndActOnTheAnswer) {
    struct Case {
        const char* name;
        USHORT command;
        BYTE confirmClose;
        ULONG answer;  // 0: no question expected
        bool listed;   // the task is still in the switch list when the command comes
        bool windowGone, processGone;
        std::vector<ULONG> windowGot;
    };
    // Close sends WM_CLOSE, so only the task's window goes and its sibling stays. Kill ends the
    // process, so both go and no WM_CLOSE arrives. A No leaves both, and a kill without a
    // switch-list entry does nothing and says nothing.
    const Case cases[] = {
        {"close, no question", CMD_CLOSE, 0, 0, true, true, false, {WM_CLOSE}},
        {"close, yes", CMD_CLOSE, 1, MBID_YES, true, true, false, {WM_CLOSE}},
        {"close, no", CMD_CLOSE, 1, MBID_NO, true, false, false, {}},
        {"kill, no question", CMD_KILL, 0, 0, true, true, true, {}},
        {"kill, yes", CMD_KILL, 1, MBID_YES, true, true, true, {}},
        {"kill, no", CMD_KILL, 1, MBID_NO, true, false, false, {}},
        {"kill, task gone from the list", CMD_KILL, 0, 0, false, false, false, {}},
    };
    PID pid = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        barSettings.confirmClose = c.confirmClose;
        modals.clear();
        answers.clear();
        // The answer must be waiting before the command runs, because the question comes up while
        // it is being handled.
        if (c.answer) answers.push_back(c.answer);
        HWND task = App(c.name, ++pid);
        pm::AppWindow other;
        other.title = "helper window";
        other.pid = pid;
        // Unlisted, the sibling gets no task entry, so the menu can reach the process only through
        // the task's own window.
        other.listed = false;
        HWND sibling = pm::headlessHost().openApp(other);
        received.clear();
        recordedOldProc = WinSubclassWindow(task, RecordingProc);
        USHORT id = EntryIdOf(task);
        if (c.listed) {
            Choose(id, c.command);
        } else {
            OpenTasks();
            WinSendMsg(hwndBarMenu, WM_MENUSELECT, MPFROM2SHORT(id, FALSE), MPFROMHWND(hwndBarMenu));
            pm::menus::dismiss();
            // Removed after the highlight, so the command finds a remembered task id whose window
            // is no longer in the list.
            WinRemoveSwitchEntry(switchOf(task));
            Command(c.command);
            Pump();
        }

        auto boxes = MessageBoxes();
        if (c.answer) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, CLOSE_TEXT);
            EXPECT_EQ(boxes[0].title, "Close Task");
            EXPECT_EQ(boxes[0].style, (ULONG)(MB_YESNO | MB_QUERY | MB_MOVEABLE));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(received, c.windowGot);
        EXPECT_EQ(!WinIsWindow(hab, task), c.windowGone);
        EXPECT_EQ(!WinIsWindow(hab, sibling), c.processGone);
        // Ends whatever the round left running, also after a No. A surviving subclassed window
        // would otherwise forward its messages through the next round's recordedOldProc.
        pm::headlessHost().endProgram(pid);
    }
}

TEST_F(TaskListTest, WindowStateCommands) {
    struct Case {
        USHORT command;
        const char* from;
        const char* to;
        bool visible;
    };
    // Maximize and Minimize also make a hidden window visible, and hiding a maximized window
    // reports it as hidden, not maximized.
    const Case cases[] = {
        {CMD_MAXIMIZE, "normal", "maximized", true}, {CMD_MAXIMIZE, "hidden", "maximized", true},
        {CMD_MINIMIZE, "normal", "minimized", true}, {CMD_MINIMIZE, "hidden", "minimized", true},
        {CMD_HIDE, "normal", "hidden", false},       {CMD_SHOW, "hidden", "normal", true},
        {CMD_HIDE, "maximized", "hidden", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " from " + c.from);
        HWND app = App(std::string("W ") + c.from, 0, c.from);
        // Checks the starting state first, so a command that does nothing cannot pass because the
        // window was already in the wanted state.
        ASSERT_EQ(infoOf(app).state, c.from);
        Choose(EntryIdOf(app), c.command);
        auto info = infoOf(app);
        EXPECT_EQ(info.state, c.to);
        EXPECT_EQ(info.visible, c.visible);
        // The entry goes before the window is forgotten, since switchOf finds it by the window's
        // handle.
        WinRemoveSwitchEntry(switchOf(app));
        pm::foreign::forget(app);
    }
}

TEST_F(TaskListTest, CommandsBeforeAnyHighlightDoNothing) {
    HWND app = App("A");
    // 0 stands for no highlighted entry. App A is open all the same, so a command that fell back
    // on some listed task would have one to hit and would show up below.
    currentTaskId = 0;
    for (ULONG command : {CMD_KILL, CMD_SWITCH_TO, CMD_CLOSE, CMD_MAXIMIZE, CMD_MINIMIZE, CMD_HIDE, CMD_SHOW, CMD_MOVETO_FIRST})
        Command(command);
    Pump();
    EXPECT_TRUE(WinIsWindow(hab, app));
    EXPECT_EQ(infoOf(app).state, "normal");
    EXPECT_TRUE(MessageBoxes().empty());
}

}  // namespace
