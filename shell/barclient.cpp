// barclient.cpp: the bar client's procedure: the command table, the user-item decode, Open,
// Save and Save As, Refresh, hiding a new window, the window list at the pointer, the clock
// timer and the filling of menus before they open.
#include "shell/barclient.h"

#include <cstdio>
#include <cstring>

#include "common/dialogs.h"
#include "common/globals.h"
#include "common/switchlist.h"
#include "launch/launcher.h"
#include "launch/startuplist.h"
#include "menus/config.h"
#include "menus/edititems.h"
#include "menus/editmenus.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "options/background.h"
#include "options/functionkeys.h"
#include "options/general.h"
#include "options/passwords.h"
#include "options/popupoptions.h"
#include "resources/ids.h"
#include "shell/about.h"
#include "shell/applysettings.h"
#include "shell/clock.h"
#include "shell/desktop.h"
#include "shell/menubar.h"
#include "shell/placement.h"
#include "shell/tasklist.h"
#include "spooler/spooler.h"
#include "workareas/areaoptions.h"
#include "workareas/engine.h"
#include "workareas/selector.h"

namespace {

// Turns the messages that reach the bar client into actions: commands, clock ticks, and the
// filling of menus just before they open. BarClientProc hands WM_COMMAND to BarCommand, which
// tries its table of fixed ids first, then the ranges for task actions, work areas and user-menu
// entries. What neither it nor InitMenu handles goes to WinDefWindowProc. Ids from user menus are
// decoded back to a menu entry, which is then launched or edited according to launchMode. Open and
// Save As share the global fileDialog, so a cancelled dialog must put its name field back.
// Commands that show prompts run modal loops, so state read before a prompt may have changed after
// it.
CHAR openTitle[] = "Open Configuration File";
// Both titles are writable arrays of static lifetime, since the global fileDialog keeps a plain
// pointer to them after the function that set it has returned.
CHAR saveTitle[] = "Save Configuration";
constexpr const char* DEFAULT_CONFIG_NAME = "PELORUS2.INI";

// A null pointer and an empty string both count as no file chosen; callers then fall back to
// DEFAULT_CONFIG_NAME.
bool ConfigFileNameSet() { return configFileName != nullptr && configFileName[0] != '\0'; }

// Bounded copy into the file dialog's name field.
void SetFileDialogName(const char* text) {
    size_t n = std::strlen(text);
    // A text that does not fit is cut to leave one byte for the terminator written below.
    if (n >= sizeof fileDialog.szFullFile) n = sizeof fileDialog.szFullFile - 1;
    std::memcpy(fileDialog.szFullFile, text, n);
    fileDialog.szFullFile[n] = '\0';
}

void ShowSavedMessage() {
    CHAR text[CCHMAXPATH + 256];
    std::snprintf(text, sizeof text,
                  "The current user menu configuration has been successfully saved!\n\nAll future saves will also "
                  "be saved to this current file (%s) unless otherwise changed via Save As...",
                  ConfigFileNameSet() ? configFileName : DEFAULT_CONFIG_NAME);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "Save Configuration", 0, MB_OK | MB_NOICON | MB_MOVEABLE);
}

bool FileDialogChoseOk() {
    // Two tests are needed: the handle tells whether the dialog ran at all, and lReturn which
    // button closed it. A cancelled dialog still gives a nonzero handle.
    HWND result = WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fileDialog);
    return result != 0 && fileDialog.lReturn == DID_OK;
}

// The menu editors hold the menus' entries while they are open, and the pop-up menu still
// reaches the bar meanwhile: what would replace the menus or open a second editor waits.
bool RefusedWhileEditing() {
    if (!MenuEditorOpen()) return false;
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return true;
}

// The checks come before fileDialog is touched, so a refusal leaves it as it was. The name is
// committed to configFileName only after OK, and ApplySettings must follow the read, since it
// brings the bar and desktop in line with the new values.
void OpenConfiguration() {
    if (RefusedWhileEditing()) return;
    if (!AdminCheck()) return;
    TrimFileDialogPath();
    CHAR saved[CCHMAXPATH];
    // The *.INI pattern set below overwrites the whole name field, so the trimmed path is kept
    // here for the cancel branch.
    std::memcpy(saved, fileDialog.szFullFile, sizeof saved);
    fileDialog.fl = FDS_OPEN_DIALOG | FDS_CENTER;
    fileDialog.pszTitle = openTitle;
    SetFileDialogName("*.INI");
    if (!FileDialogChoseOk()) {
        std::memcpy(fileDialog.szFullFile, saved, sizeof saved);
        return;
    }
    ULONG answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP,
                                 "Do you wish to save the current configuration before loading a new one?",
                                 "Save Configuration", 0, MB_YESNO | MB_QUERY | MB_MOVEABLE);
    // Saving has to come before the new name is stored and read; afterwards the old name and the
    // old settings are gone.
    if (answer == MBID_YES) WriteConfiguration();
    SetString(&configFileName, fileDialog.szFullFile);
    ReadConfiguration();
    ApplySettings();
}

// Unlike Open, this is allowed while a menu editor is open, because it replaces no menus. The
// saved message appears only when WriteConfiguration reports success.
void SaveConfigurationAs() {
    if (!AdminCheck()) return;
    TrimFileDialogPath();
    CHAR saved[CCHMAXPATH];
    std::memcpy(saved, fileDialog.szFullFile, sizeof saved);
    fileDialog.fl = FDS_SAVEAS_DIALOG | FDS_CENTER;
    fileDialog.pszTitle = saveTitle;
    if (ConfigFileNameSet()) {
        SetFileDialogName(configFileName);
    } else {
        CHAR name[CCHMAXPATH + 16];
        // The trimmed path is put directly in front of the default name, with no separator added.
        // The 16 spare bytes hold the 12 characters of the name and the terminator.
        std::snprintf(name, sizeof name, "%s%s", saved, DEFAULT_CONFIG_NAME);
        SetFileDialogName(name);
    }
    if (!FileDialogChoseOk()) {
        std::memcpy(fileDialog.szFullFile, saved, sizeof saved);
        return;
    }
    SetString(&configFileName, fileDialog.szFullFile);
    if (WriteConfiguration()) ShowSavedMessage();
}

void SaveConfiguration() {
    if (!AdminCheck()) return;
    if (WriteConfiguration()) ShowSavedMessage();
}

// Selects the default palette for the focus window and realizes it, then has every window in the
// switch list repainted. Without a switch list only the palette part happens.
void Refresh() {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    HPS hps = WinGetPS(focus);
    GpiSelectPalette(hps, NULLHANDLE);
    for (int i = 0; i < 3; ++i) {
        ULONG changed = 0;
        WinRealizePalette(focus, hps, &changed);
    }
    WinReleasePS(hps);
    PSWBLOCK list = QuerySwitchList();
    if (list == nullptr) return;
    // A null rectangle means the whole window, and TRUE includes its child windows.
    for (ULONG i = 0; i < list->cswentry; ++i) WinInvalidateRect(list->aswentry[i].swctl.hwnd, nullptr, TRUE);
    ReleaseSwitchList(list);
}

// A window the launcher started hidden: hidden as soon as it has a size. A window destroyed
// before it ever got a size ends the retries, instead of re-posting for ever.
void HideNewWindow(HWND hwndNew) {
    if (!WinIsWindow(hab, hwndNew)) return;
    SWP swp;
    std::memset(&swp, 0, sizeof swp);
    WinQueryWindowPos(hwndNew, &swp);
    if (swp.cx != 0 || swp.cy != 0) {
        WinSetWindowPos(hwndNew, 0, 0, 0, 0, 0, SWP_HIDE);
        return;
    }
    // Re-posting instead of looping here lets the bar handle its other messages between two tries;
    // the short sleep keeps the retries from using the processor without pause.
    DosSleep(1);
    WinPostMsg(hwndBarClient, WM_COMMAND, MPFROMLONG(CMD_HIDE_NEW_WINDOW), MPFROMHWND(hwndNew));
}

bool IsDesktopWindow(HWND hwnd) {
    // The zero test matters while either global is still zero: a null handle would otherwise
    // compare equal and pass as the desktop.
    return hwnd != 0 && (hwnd == hwndDesktop || hwnd == hwndWpsContainer);
}

void WindowListAtPointer(HWND hwndUnder) {
    if (!isShell || !IsDesktopWindow(hwndUnder)) return;
    PSWBLOCK list = QuerySwitchList();
    if (list == nullptr) return;
    if (PSWENTRY first = FirstEntryOtherThanBar(list)) {
        POINTL ptl = {0, 0};
        WinQueryPointerPos(HWND_DESKTOP, &ptl);
        HWND hwnd = first->swctl.hwnd;
        SWP swp;
        std::memset(&swp, 0, sizeof swp);
        WinQueryWindowPos(hwnd, &swp);
        // Centres the window on the pointer: with the pointer at x 400 and a window 300 wide, the
        // left edge goes to 250. SWP_MOVE alone leaves the size unchanged and the HWND_TOP
        // argument unused; the switch below brings the window forward.
        WinSetWindowPos(hwnd, HWND_TOP, ptl.x - swp.cx / 2, ptl.y - swp.cy / 2, 0, 0, SWP_MOVE);
        WinSwitchToProgram(first->hswitch);
    }
    // Released only here, after the last use of the entry found in the list.
    ReleaseSwitchList(list);
}

}  // namespace

// Reverses the id rule of ids.h. For 3103, v is 2103, so k is 1, r is 103, s is 2 and j is 2: the
// third entry in the submenu of menu 1's second submenu link. With s 0 the entry is in the menu
// itself. Returns null for an id that names no entry; the result still belongs to its menu.
MenuItem* UserItemFromCommand(ULONG id) {
    ULONG v = id - USER_MENU_FIRST_ID;
    ULONG k = v / USER_MENU_ID_STEP;
    ULONG r = v % USER_MENU_ID_STEP;
    ULONG s = r / USER_SUBMENU_ID_STEP;
    // Signed, because a remainder of 0 gives -1, which marks a title and not an entry. The largest
    // j is 48, so the ids can address 49 entries per menu level.
    LONG j = static_cast<LONG>(r % USER_SUBMENU_ID_STEP) - 1;
    if (k >= static_cast<ULONG>(MAX_USER_MENUS) || j < 0) return nullptr;
    UserMenu* menu = userMenus[k];
    if (menu == nullptr) return nullptr;
    if (s > 0) {
        ULONG links = 0;
        UserMenu* sub = nullptr;
        for (int i = 0; i < menu->numItems && sub == nullptr; ++i) {
            MenuItem* entry = menu->menuItems[i];
            // Links are counted from 1 and only entries with a submenu count, so s is the position
            // among links and not among all entries.
            if (entry != nullptr && entry->subMenu != nullptr && ++links == s) sub = entry->subMenu;
        }
        if (sub == nullptr) return nullptr;
        menu = sub;
    }
    if (j >= menu->numItems) return nullptr;
    return menu->menuItems[j];
}

namespace {

// In launch mode the entry is started, after its password if it asks for one; otherwise the entry
// opens for editing.
void UserItemCommand(ULONG id) {
    MenuItem* item = UserItemFromCommand(id);
    // Separators and submenu links carry no action of their own.
    if (item == nullptr || !IsLaunchable(item)) return;
    // The prompts below run modal loops in which other commands (Open, the menu editors)
    // may destroy the entry; it is used afterwards only if no entry was destroyed meanwhile.
    const unsigned long destroyedBefore = menuItemsDestroyed;
    if (launchMode) {
        if (item->passwordStart && item->password != nullptr && item->password[0] != '\0' &&
            !CheckPassword(item->password, PasswordKind::Item)) {
            return;
        }
        // The counter covers all entries, so the destruction of a different one also cancels the
        // command.
        if (menuItemsDestroyed != destroyedBefore) return;
        LaunchItem(item, 0);
    } else {
        if (RefusedWhileEditing()) return;
        if (!AdminCheck()) return;
        if (menuItemsDestroyed != destroyedBefore) return;
        EditItem(item);
    }
}

void SelectorToTop() {
    if (barSettings.selectorOnTop && barSettings.workAreasEnabled && barSettings.showSelector) {
        // SWP_ZORDER alone makes the zero position and size ignored.
        WinSetWindowPos(hwndSelector, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    }
}

void AfterWorkAreasDialog() {
    UpdateSelectorVisibility();
    if (barSettings.workAreasEnabled && barSettings.showSelector) {
        SWP swp;
        std::memset(&swp, 0, sizeof swp);
        WinQueryWindowPos(hwndSelectorClient, &swp);
        LayoutSelectorButtons(static_cast<SHORT>(swp.cx), static_cast<SHORT>(swp.cy));
    }
}

// A failed administrator check leaves the program running. WM_QUIT is posted, so the current
// command finishes before the message loop sees it.
void Exit() {
    if (!AdminCheck()) return;
    WriteConfiguration();
    WinPostMsg(hwndBarClient, WM_QUIT, MPVOID, MPVOID);
}

}  // namespace

// Returns true when the id was dealt with, even if a lock or a failed check meant nothing
// happened; false passes it on to default processing. The calls after an OptionsGate run whether
// or not the dialog changed anything.
bool BarCommand(HWND hwnd, ULONG id, MPARAM mp2) {
    switch (id) {
    case CMD_EXIT: Exit(); return true;
    case CMD_GENERAL:
        OptionsGate(GeneralDlgProc, hwnd, IDD_GENERAL);
        PlaceBar();
        SetMenuTitles();
        FindWpsWindows();
        SetSpoolerItemState();
        SetBarHookFromSettings();
        return true;
    case CMD_WORKAREAS:
        OptionsGate(WorkAreasDlgProc, hwnd, IDD_WORKAREAS);
        AfterWorkAreasDialog();
        return true;
    case CMD_ABOUT: OptionsGate(AboutDlgProc, hwnd, IDD_ABOUT); return true;
    case CMD_EDITMENUS:
        if (!RefusedWhileEditing()) OptionsGate(EditMenusDlgProc, hwnd, IDD_EDITMENUS);
        return true;
    case CMD_LOCKUP: LockUp(); return true;
    case CMD_SYSADMIN: OptionsGate(SysAdminDlgProc, hwnd, IDD_SYSADMIN); return true;
    case CMD_POPUP:
        // While the screen is locked the hook's gestures open nothing: a menu over the lock
        // screen would launch items and commands past the password.
        if (LockUpActive()) return true;
        if (barSettings.popupOverAnyWindow || IsDesktopWindow(HWNDFROMMP(mp2))) ShowPopupMenu(0);
        return true;
    case CMD_STARTUPLIST: OptionsGate(StartupOrderDlgProc, hwnd, IDD_STARTUPLIST); return true;
    case CMD_TIMEDATE: OptionsGate(TimeDateDlgProc, hwnd, IDD_TIMEDATE); return true;
    case CMD_POPUPOPTIONS:
        OptionsGate(PopupOptionsDlgProc, hwnd, IDD_POPUPOPTIONS);
        PlaceBar();
        SetBarHookFromSettings();
        return true;
    case CMD_BACKGROUND:
        OptionsGate(BackgroundDlgProc, hwnd, IDD_BACKGROUND);
        ApplyDesktopBackground();
        return true;
    case CMD_SAVE: SaveConfiguration(); return true;
    case CMD_OPEN: OpenConfiguration(); return true;
    case CMD_SAVEAS: SaveConfigurationAs(); return true;
    case CMD_SPOOLER: OptionsGate(SpoolerDlgProc, hwnd, IDD_SPOOLER); return true;
    case CMD_REFRESH: Refresh(); return true;
    case CMD_SELECTOR_TOP: SelectorToTop(); return true;
    case CMD_POINTER:
        if (!LockUpActive()) CheckScreenEdge();
        return true;
    case CMD_TASKS_POPUP:
        if (!LockUpActive()) ShowPopupMenu(MENU_TASKS);
        return true;
    case CMD_HIDE_NEW_WINDOW: HideNewWindow(HWNDFROMMP(mp2)); return true;
    case CMD_FUNCTIONKEYS: OptionsGate(FunctionKeysDlgProc, hwnd, IDD_FUNCTIONKEYS); return true;
    case CMD_SHUTDOWN: ShutdownSystem(); return true;
    case CMD_WINDOWLIST:
        if (!LockUpActive()) WindowListAtPointer(HWNDFROMMP(mp2));
        return true;
    default: break;
    }
    // Covers 271 to 279 and 293 to 299. CMD_SHUTDOWN, 300, lies just past the second range and is
    // handled in the table above.
    if ((id >= CMD_MOVETO_FIRST && id <= CMD_MOVETO_LAST) || (id >= CMD_TASK_FIRST && id <= CMD_TASK_LAST)) {
        TaskCommand(id);
        return true;
    }
    if (id >= CMD_AREA_FIRST && id <= CMD_AREA_LAST) {
        if (!barSettings.workAreasEnabled) return false;
        // Behind the lock screen an area switch would hand the focus to a hidden window.
        if (!LockUpActive()) SwitchToArea(static_cast<int>(id - CMD_AREA_FIRST));
        return true;
    }
    // Eight menus of 2000 ids each starting at 1000 end at 16999, just below USER_MENU_END_ID.
    if (id >= USER_MENU_FIRST_ID && id < USER_MENU_END_ID) {
        // Menu and submenu titles (multiples of 100) do nothing.
        if (id % 100 != 0) UserItemCommand(id);
        return true;
    }
    return false;
}

namespace {

void ClockTimer() {
    // The first, minute-aligned tick turns the clock timer into a steady one-minute timer.
    if (!timerRearmed) {
        // The one-minute timer reuses the slot, so the aligned one is stopped first. The flag
        // keeps later ticks from restarting it; a newly aligned timer needs it false again.
        WinStopTimer(hab, hwndBarClient, clockTimerId);
        clockTimerId = WinStartTimer(hab, hwndBarClient, CLOCK_TIMER_ID, 60000);
        timerRearmed = true;
    }
    ClockTick();
}

bool InitMenu(USHORT menuId, HWND hwndMenu) {
    if (menuId == MENU_PROGRAM) {
        // The second parameter is a mask and a value: only the disabled bit changes, and 0 enables
        // the item. TRUE lets the search go into submenus.
        WinSendMsg(hwndMenu, MM_SETITEMATTR, MPFROM2SHORT(ITEM_WORKAREAS, TRUE),
                   MPFROM2SHORT(MIA_DISABLED, barSettings.workAreasEnabled ? 0 : MIA_DISABLED));
        return true;
    }
    if (menuId == MENU_TASKS) {
        // Filled at each opening, so the entries follow the tasks running at that moment.
        FillTaskMenu(hwndMenu);
        return true;
    }
    if (menuId >= USER_MENU_FIRST_ID && menuId < USER_MENU_INIT_END_ID) {
        FillUserMenu(hwndMenu, menuId);
        return true;
    }
    return false;
}

}  // namespace

MRESULT BarClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_COMMAND:
        // The id is read as a whole long, the form in which HideNewWindow posts it, and mp2 goes
        // along because some commands carry a window handle there.
        if (BarCommand(hwnd, LONGFROMMP(mp1), mp2)) return 0;
        break;
    case WM_TIMER:
        ClockTimer();
        return 0;
    case WM_INITMENU:
        if (InitMenu(SHORT1FROMMP(mp1), HWNDFROMMP(mp2))) return 0;
        break;
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
