// general.cpp: dialog 2, General Options: bar position, menus, task list, start-up, spooler,
// the Ctrl+Space hot key, the Windows command and the WPS object names. Every way out of the
// dialog stores it.
#include "options/general.h"

#include "menus/menuclas.h"
#include "menus/settings.h"
#include "shell/dialogs.h"

namespace {

constexpr ULONG ID_TOP = 500;
constexpr ULONG ID_BOTTOM = 501;
constexpr ULONG ID_ABBREVIATED = 502;
constexpr ULONG ID_CONFIRM_CLOSE = 503;
constexpr ULONG ID_FLOAT_ON_TOP = 504;
constexpr ULONG ID_LOCK_ON_STARTUP = 505;
constexpr ULONG ID_RESIZE_DESKTOP = 506;
constexpr ULONG ID_REMOVE_FROM_TASKLIST = 687;
constexpr ULONG ID_SPOOLER_ALWAYS = 981;
constexpr ULONG ID_CTRL_SPACE = 1005;
constexpr ULONG ID_REDRAW_MAXIMIZED = 1081;
constexpr ULONG ID_WINDOWS_COMMAND = 591;
constexpr ULONG ID_DESKTOP_NAME = 3333;
constexpr ULONG ID_LAUNCHPAD_NAME = 3334;

constexpr USHORT PATH_LIMIT = 260;
constexpr USHORT NAME_LIMIT = 31;

BYTE Checked(HWND hwnd, ULONG id) { return WinQueryButtonCheckstate(hwnd, id) ? 1 : 0; }

void Check(HWND hwnd, ULONG id, bool on) { WinCheckButton(hwnd, id, on ? 1 : 0); }

void InitField(HWND hwnd, ULONG id, USHORT limit, const char* text) {
    WinSendDlgItemMsg(hwnd, id, EM_SETTEXTLIMIT, MPFROMSHORT(limit), MPVOID);
    WinSetDlgItemText(hwnd, id, SettingText(text));
}

void StoreField(HWND hwnd, ULONG id, char** setting) {
    CHAR text[PATH_LIMIT + 1] = {0};
    WinQueryDlgItemText(hwnd, id, sizeof text, text);
    SetString(setting, text);
}

void Init(HWND hwnd) {
    CentreDialog(hwnd);
    const BarSettings& s = barSettings;
    Check(hwnd, s.barAtTop ? ID_TOP : ID_BOTTOM, true);
    Check(hwnd, ID_CONFIRM_CLOSE, s.confirmClose);
    Check(hwnd, ID_ABBREVIATED, s.abbreviatedMenus);
    Check(hwnd, ID_RESIZE_DESKTOP, s.resizeDesktop);
    Check(hwnd, ID_LOCK_ON_STARTUP, s.lockOnStartup);
    Check(hwnd, ID_FLOAT_ON_TOP, s.floatOnTop);
    Check(hwnd, ID_REMOVE_FROM_TASKLIST, s.keepInTaskList == 0);
    Check(hwnd, ID_SPOOLER_ALWAYS, s.spoolerAlways);
    Check(hwnd, ID_CTRL_SPACE, s.ctrlSpaceHotkey);
    Check(hwnd, ID_REDRAW_MAXIMIZED, s.redrawMaximized);
    InitField(hwnd, ID_WINDOWS_COMMAND, PATH_LIMIT, windowsCommand);
    InitField(hwnd, ID_DESKTOP_NAME, NAME_LIMIT, wpsDesktopName);
    InitField(hwnd, ID_LAUNCHPAD_NAME, NAME_LIMIT, wpsLaunchPadName);
}

void Store(HWND hwnd) {
    BarSettings& s = barSettings;
    s.spoolerAlways = Checked(hwnd, ID_SPOOLER_ALWAYS);
    s.barAtTop = Checked(hwnd, ID_TOP);
    s.confirmClose = Checked(hwnd, ID_CONFIRM_CLOSE);
    s.lockOnStartup = Checked(hwnd, ID_LOCK_ON_STARTUP);
    s.abbreviatedMenus = Checked(hwnd, ID_ABBREVIATED);
    s.resizeDesktop = Checked(hwnd, ID_RESIZE_DESKTOP);
    s.floatOnTop = Checked(hwnd, ID_FLOAT_ON_TOP);
    s.redrawMaximized = Checked(hwnd, ID_REDRAW_MAXIMIZED);
    s.keepInTaskList = Checked(hwnd, ID_REMOVE_FROM_TASKLIST) ? 0 : 1;
    s.ctrlSpaceHotkey = Checked(hwnd, ID_CTRL_SPACE);
    StoreField(hwnd, ID_WINDOWS_COMMAND, &windowsCommand);
    StoreField(hwnd, ID_DESKTOP_NAME, &wpsDesktopName);
    StoreField(hwnd, ID_LAUNCHPAD_NAME, &wpsLaunchPadName);
}

}  // namespace

MRESULT GeneralDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        Init(hwnd);
        return 0;
    case WM_COMMAND:
        // OK and Escape alike: the dialog always stores what it shows.
        Store(hwnd);
        WinDismissDlg(hwnd, 1);
        return 0;
    default:
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
