// lockup.cpp: the lock-up: every window hidden, a black desktop and a system-modal password
// box that wanders over the screen until the administrator password is typed.
#include <openssl/crypto.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/dialogs.h"
#include "common/globals.h"
#include "common/reset.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "options/passwords.h"
#include "resources/ids.h"
#include "shell/placement.h"

namespace {

// Set by the lock dialog once the right password was typed.
bool unlocked = false;
// From hiding the windows until they are shown again.
bool lockedUp = false;

[[maybe_unused]] const bool lockForgets = OnProgramReset([] {
    unlocked = false;
    lockedUp = false;
});

void MoveLockDialog(HWND hwnd) {
    SWP swp;
    if (!WinQueryWindowPos(hwnd, &swp)) return;
    LONG roomX = cxScreen - swp.cx;
    LONG roomY = cyScreen - swp.cy;
    int r1 = std::rand();
    int r2 = std::rand();
    // A box as large as the screen has no room to move in that direction.
    LONG x = roomX > 0 ? r1 % roomX : 0;
    LONG y = roomY > 0 ? r2 % roomY : 0;
    WinSetWindowPos(hwnd, NULLHANDLE, x, y, 0, 0, SWP_MOVE);
}

void CheckLockPassword(HWND hwnd) {
    CHAR typed[PASSWORD_LIMIT + 1];
    WinQueryDlgItemText(hwnd, ID_LOCK_ENTRY, sizeof typed, typed);
    typed[PASSWORD_LIMIT] = '\0';
    // Commas are dropped from every typed password, as the prompts do.
    char* clean = nullptr;
    SetString(&clean, typed);
    OPENSSL_cleanse(typed, sizeof typed);
    bool match = clean && VerifyPassword(clean, adminPassword);
    if (clean) OPENSSL_cleanse(clean, std::strlen(clean));
    std::free(clean);
    WinSetDlgItemText(hwnd, ID_LOCK_ENTRY, "");
    if (match) {
        WinStopTimer(hab, hwnd, LOCK_TIMER_ID);
        unlocked = true;
        WinDismissDlg(hwnd, 1);
    } else {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, ID_LOCK_ENTRY));
    }
}

// Every top-level window that is not hidden, as SWP records with SWP_HIDE added.
std::vector<SWP> HideBatch() {
    HWND desktop = hwndDesktop ? hwndDesktop : WinQueryDesktopWindow(hab, NULLHANDLE);
    ULONG count = 0;
    HENUM henum = WinBeginEnumWindows(HWND_DESKTOP);
    while (WinGetNextWindow(henum)) ++count;
    WinEndEnumWindows(henum);

    std::vector<SWP> batch;
    batch.reserve(count);
    henum = WinBeginEnumWindows(HWND_DESKTOP);
    for (HWND hwnd = WinGetNextWindow(henum); hwnd && batch.size() < count; hwnd = WinGetNextWindow(henum)) {
        if (WinQueryWindow(hwnd, QW_PARENT) != desktop) continue;
        SWP swp;
        if (!WinQueryWindowPos(hwnd, &swp) || (swp.fl & SWP_HIDE)) continue;
        swp.fl |= SWP_HIDE;
        batch.push_back(swp);
    }
    WinEndEnumWindows(henum);
    return batch;
}

// Runs the lock dialog until the password was typed. Only the password ends the lock: a
// WM_QUIT that reaches the dialog's loop is held back and handed on once the screen is
// unlocked, and a loop that ends any other way runs the box again.
void RunLockDialog() {
    unlocked = false;
    HWND hwndLock = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, LockDlgProc, NULLHANDLE, IDD_LOCKED, nullptr);
    // Without its template the box cannot exist; the windows come back rather than stay
    // hidden behind a lock nobody could open.
    if (hwndLock == NULLHANDLE) return;
    bool quitHeld = false;
    QMSG quit{};
    for (bool again = false; !unlocked && WinIsWindow(hab, hwndLock); again = true) {
        // A box that comes back takes the typing again.
        if (again) WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwndLock, ID_LOCK_ENTRY));
        WinProcessDlg(hwndLock);
        if (unlocked) break;
        QMSG q;
        if (WinPeekMsg(hab, &q, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE) && q.msg == WM_QUIT) {
            quit = q;
            quitHeld = true;
        }
    }
    if (WinIsWindow(hab, hwndLock)) WinDestroyWindow(hwndLock);
    if (quitHeld) WinPostMsg(quit.hwnd, WM_QUIT, quit.mp1, quit.mp2);
}

}  // namespace

MRESULT LockDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            CentreDialog(hwnd);
            WinSendDlgItemMsg(hwnd, ID_LOCK_ENTRY, EM_SETTEXTLIMIT, MPFROMSHORT(PASSWORD_LIMIT), MPVOID);
            WinStartTimer(hab, hwnd, LOCK_TIMER_ID, LOCK_MOVE_INTERVAL);
            return 0;
        case WM_TIMER:
            MoveLockDialog(hwnd);
            break;
        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) == DID_OK) CheckLockPassword(hwnd);
            return 0;  // Escape and anything else: the screen stays locked
        case WM_CLOSE:
        case WM_QUIT:
            return 0;  // the box cannot be closed from outside
        default:
            break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

bool LockUpActive() { return lockedUp; }

void LockUp() {
    // A second lock-up from inside the first (a command arriving while locked) has nothing to add.
    if (lockedUp) return;
    lockedUp = true;
    BYTE showSelector = barSettings.showSelector;
    barSettings.showSelector = 0;
    UpdateSelectorVisibility();

    std::vector<SWP> batch = HideBatch();
    WinSetMultWindowPos(hab, batch.data(), static_cast<ULONG>(batch.size()));

    LONG background = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0);
    LONG black = 0;
    WinSetSysColors(HWND_DESKTOP, 0, LCOLF_CONSECRGB, SYSCLR_BACKGROUND, 1, &black);

    RunLockDialog();

    // A program may have ended meanwhile; its records would spoil the batch.
    std::erase_if(batch, [](const SWP& swp) { return !WinIsWindow(hab, swp.hwnd); });
    for (SWP& swp : batch) swp.fl = (swp.fl & ~SWP_HIDE) | SWP_SHOW;
    WinSetMultWindowPos(hab, batch.data(), static_cast<ULONG>(batch.size()));
    batch.clear();

    WinSetSysColors(HWND_DESKTOP, 0, LCOLF_CONSECRGB, SYSCLR_BACKGROUND, 1, &background);
    PlaceBar();
    barSettings.showSelector = showSelector;
    UpdateSelectorVisibility();
    launchMode = true;
    WinPostMsg(hwndBarClient, WM_COMMAND, MPFROMLONG(CMD_REFRESH), MPVOID);
    // Switching to a task shows its window: a bar the user keeps hidden is left hidden.
    if (!barSettings.hidePrimaryMenu) WinSwitchToProgram(WinQuerySwitchHandle(hwndBarFrame, 0));
    lockedUp = false;
}
