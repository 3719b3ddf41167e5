// general.cpp: dialog 2, General Options: bar position, menus, task list, start-up, spooler,
// the Ctrl+Space hot key, the Windows command and the WPS object names. Every way out of the
// dialog stores it.
#include "options/general.h"

#include "common/dialogs.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "resources/ids.h"

namespace {


// Moves the general options between the settings globals and the dialog's controls. WM_INITDLG
// runs Init, which fills the controls; a WM_COMMAND runs Store, which reads them back before the
// dialog is dismissed. Store overwrites each setting from its control whether or not the user
// touched it, so a control that Init leaves unfilled would lose its setting.
constexpr USHORT PATH_LIMIT = 260;
constexpr USHORT NAME_LIMIT = 31;

BYTE Checked(HWND hwnd, ULONG id) { return WinQueryButtonCheckstate(hwnd, id) ? 1 : 0; }

void Check(HWND hwnd, ULONG id, bool on) { WinCheckButton(hwnd, id, on ? 1 : 0); }

void InitField(HWND hwnd, ULONG id, USHORT limit, const char* text) {
    WinSendDlgItemMsg(hwnd, id, EM_SETTEXTLIMIT, MPFROMSHORT(limit), MPVOID);
    WinSetDlgItemText(hwnd, id, SettingText(text));
}

void StoreField(HWND hwnd, ULONG id, char** setting) {
    // The extra byte holds the terminator after 260 characters, and the zero fill leaves an empty
    // text if the query writes nothing. SetString drops commas, so "A,B" is stored as "AB".
    CHAR text[PATH_LIMIT + 1] = {0};
    WinQueryDlgItemText(hwnd, id, sizeof text, text);
    SetString(setting, text);
}

void Init(HWND hwnd) {
    CentreDialog(hwnd);
    const BarSettings& s = barSettings;
    // Store reads only the top button, so a clear top button means the bar goes to the bottom.
    Check(hwnd, s.barAtTop ? ID_GENERAL_TOP : ID_GENERAL_BOTTOM, true);
    Check(hwnd, ID_GENERAL_CONFIRM_CLOSE, s.confirmClose);
    Check(hwnd, ID_GENERAL_ABBREVIATED, s.abbreviatedMenus);
    Check(hwnd, ID_GENERAL_RESIZE_DESKTOP, s.resizeDesktop);
    Check(hwnd, ID_GENERAL_LOCK_ON_STARTUP, s.lockOnStartup);
    Check(hwnd, ID_GENERAL_FLOAT_ON_TOP, s.floatOnTop);
    // The box states the opposite of the setting: keepInTaskList 0 checks it, 1 leaves it clear,
    // and Store inverts it back.
    Check(hwnd, ID_GENERAL_REMOVE_FROM_TASKLIST, s.keepInTaskList == 0);
    Check(hwnd, ID_GENERAL_SPOOLER_ALWAYS, s.spoolerAlways);
    Check(hwnd, ID_GENERAL_CTRL_SPACE, s.ctrlSpaceHotkey);
    Check(hwnd, ID_GENERAL_REDRAW_MAXIMIZED, s.redrawMaximized);
    InitField(hwnd, ID_GENERAL_WINDOWS_COMMAND, PATH_LIMIT, windowsCommand);
    InitField(hwnd, ID_GENERAL_DESKTOP_NAME, NAME_LIMIT, wpsDesktopName);
    InitField(hwnd, ID_GENERAL_LAUNCHPAD_NAME, NAME_LIMIT, wpsLaunchPadName);
}

void Store(HWND hwnd) {
    BarSettings& s = barSettings;
    s.spoolerAlways = Checked(hwnd, ID_GENERAL_SPOOLER_ALWAYS);
    s.barAtTop = Checked(hwnd, ID_GENERAL_TOP);
    s.confirmClose = Checked(hwnd, ID_GENERAL_CONFIRM_CLOSE);
    s.lockOnStartup = Checked(hwnd, ID_GENERAL_LOCK_ON_STARTUP);
    s.abbreviatedMenus = Checked(hwnd, ID_GENERAL_ABBREVIATED);
    s.resizeDesktop = Checked(hwnd, ID_GENERAL_RESIZE_DESKTOP);
    s.floatOnTop = Checked(hwnd, ID_GENERAL_FLOAT_ON_TOP);
    s.redrawMaximized = Checked(hwnd, ID_GENERAL_REDRAW_MAXIMIZED);
    s.keepInTaskList = Checked(hwnd, ID_GENERAL_REMOVE_FROM_TASKLIST) ? 0 : 1;
    s.ctrlSpaceHotkey = Checked(hwnd, ID_GENERAL_CTRL_SPACE);
    StoreField(hwnd, ID_GENERAL_WINDOWS_COMMAND, &windowsCommand);
    StoreField(hwnd, ID_GENERAL_DESKTOP_NAME, &wpsDesktopName);
    StoreField(hwnd, ID_GENERAL_LAUNCHPAD_NAME, &wpsLaunchPadName);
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
        // The result is 1 for every command, so the caller cannot tell Escape from OK.
        WinDismissDlg(hwnd, 1);
        return 0;
    default:
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
