// tasklist.cpp: the Tasks menu and the task commands.
#include "shell/tasklist.h"

#include "common/globals.h"
#include "common/reset.h"
#include "common/switchlist.h"
#include "menus/settings.h"
#include "resources/ids.h"
#include "shell/menubar.h"
#include "workareas/engine.h"

namespace {

// One entry per switch-list position up to the last task id; later positions are not listed.
constexpr int MAX_TASKS = ITEM_TASK_LAST - ITEM_TASK_FIRST + 1;
constexpr USHORT STYLE_CASCADE = MIS_MULTMENU | MIS_SINGLE;  // 0x2020: an item with a cascading submenu

// The window and process of the entry with id ITEM_TASK_FIRST + p, at index p.
HWND taskWindows[MAX_TASKS];
PID taskProcesses[MAX_TASKS];

[[maybe_unused]] const bool tasksForget = OnProgramReset([] {
    for (int p = 0; p < MAX_TASKS; ++p) {
        taskWindows[p] = NULLHANDLE;
        taskProcesses[p] = 0;
    }
});

bool ConfirmClose() {
    if (!barSettings.confirmClose) return true;
    ULONG answer = WinMessageBox(HWND_DESKTOP, hwndBarClient,
                                 "Closing may result in the destruction of unsaved data.  "
                                 "Are you sure you want to close this task?",
                                 "Close Task", 0, MB_YESNO | MB_QUERY | MB_MOVEABLE);
    return answer == MBID_YES;
}

// Only the process itself ends, not its descendants; a task that has left the switch list
// has gone already and is not killed again.
void KillTask(HWND hwnd, PID pid) {
    PSWBLOCK list = QuerySwitchList();
    if (list == nullptr) return;
    for (ULONG i = 0; i < list->cswentry; ++i) {
        if (list->aswentry[i].swctl.hwnd == hwnd) {
            DosKillProcess(DKP_PROCESS, pid);
            break;
        }
    }
    ReleaseSwitchList(list);
}

void SwitchToTask(HWND hwnd, PID pid) {
    HSWITCH hswitch = WinQuerySwitchHandle(hwnd, pid);
    SWP swp{};
    BOOL queried = WinQueryWindowPos(hwnd, &swp);
    if (hswitch == NULLHANDLE || WinSwitchToProgram(hswitch) != 0) {
        WinMessageBox(HWND_DESKTOP, hwndBarClient,
                      "Could not locate the task!  This task may have already terminated.",
                      "Pelorus - Shutdown System", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
        return;
    }
    // A minimized or hidden window shows in every area, so the area stays as it is.
    if (!barSettings.workAreasEnabled || !queried || (swp.fl & (SWP_MINIMIZE | SWP_HIDE))) return;
    int area = AreaIndexOf(AreaOfWindow(hwnd, /*edgeIsOnScreen=*/true));
    if (area < 0) return;
    SwitchToArea(area);
    WinSwitchToProgram(hswitch);
}

}  // namespace

void FillTaskMenu(HWND hwndMenu) {
    // Removes the placeholder, or the last filling's entries with their action submenus.
    for (USHORT id = ITEM_TASK_FIRST; id < ITEM_TASK_FIRST + MAX_TASKS; ++id)
        WinSendMsg(hwndMenu, MM_DELETEITEM, MPFROM2SHORT(id, TRUE), MPVOID);
    // Slots of entries not listed this time must not keep the handles of an older filling.
    for (int p = 0; p < MAX_TASKS; ++p) {
        taskWindows[p] = NULLHANDLE;
        taskProcesses[p] = 0;
    }

    PSWBLOCK list = QuerySwitchList();
    if (list == nullptr) return;
    for (ULONG p = 0; p < list->cswentry && p < MAX_TASKS; ++p) {
        const SWCNTRL& entry = list->aswentry[p].swctl;
        USHORT id = static_cast<USHORT>(ITEM_TASK_FIRST + p);
        if (entry.uchVisibility == SWL_INVISIBLE || entry.uchVisibility == SWL_GRAYED) continue;
        if (entry.hwnd == hwndBarFrame) continue;

        HWND actions = WinLoadMenu(hwndBarMenu, NULLHANDLE, IDM_TASK_ACTIONS);
        if (actions == NULLHANDLE) continue;

        char title[sizeof entry.szSwtitle];
        for (size_t c = 0; c < sizeof title; ++c) title[c] = entry.szSwtitle[c] == '\n' ? '-' : entry.szSwtitle[c];
        title[sizeof title - 1] = 0;

        // Each entry goes to the top, so the menu lists the tasks in reverse switch-list order.
        MENUITEM mi{};
        mi.iPosition = 0;
        mi.afStyle = STYLE_CASCADE;
        mi.afAttribute = 0;
        mi.id = id;
        mi.hwndSubMenu = actions;
        mi.hItem = 0;
        WinSendMsg(hwndMenu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(title));

        taskProcesses[p] = entry.idProcess;
        taskWindows[p] = entry.hwnd;

        // Clicking the entry itself chooses its default, "~Switch To"; the cascade button
        // opens the other actions.
        WinSetWindowBits(actions, QWL_STYLE, MS_CONDITIONALCASCADE, MS_CONDITIONALCASCADE);
        WinSendMsg(actions, MM_SETDEFAULTITEMID, MPFROMSHORT(CMD_SWITCH_TO), MPVOID);
        if (!barSettings.workAreasEnabled)
            WinSendMsg(actions, MM_DELETEITEM, MPFROM2SHORT(ITEM_MOVETO, TRUE), MPVOID);
    }
    ReleaseSwitchList(list);
}

void TaskCommand(ULONG id) {
    // Only a highlighted task entry names a task; before any there is nothing to act on.
    if (currentTaskId < ITEM_TASK_FIRST || currentTaskId >= ITEM_TASK_FIRST + MAX_TASKS) return;
    int i = currentTaskId - ITEM_TASK_FIRST;
    HWND hwnd = taskWindows[i];
    PID pid = taskProcesses[i];

    if (id >= CMD_MOVETO_FIRST && id <= CMD_MOVETO_LAST) {
        MoveWindowToArea(hwnd, static_cast<int>(id - CMD_MOVETO_FIRST));
        return;
    }
    switch (id) {
    case CMD_CLOSE:
        if (ConfirmClose()) WinSendMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
        break;
    case CMD_KILL:
        if (ConfirmClose()) KillTask(hwnd, pid);
        break;
    case CMD_SWITCH_TO: SwitchToTask(hwnd, pid); break;
    case CMD_MAXIMIZE:
        WinShowWindow(hwnd, TRUE);
        WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_MAXIMIZE | SWP_ACTIVATE);
        if (barSettings.redrawMaximized) WinInvalidateRect(hwnd, nullptr, TRUE);
        break;
    case CMD_MINIMIZE:
        WinShowWindow(hwnd, TRUE);
        WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE | SWP_ACTIVATE);
        WinInvalidateRect(hwnd, nullptr, TRUE);
        break;
    case CMD_HIDE: WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE); break;
    case CMD_SHOW: WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW); break;
    default: break;
    }
}
