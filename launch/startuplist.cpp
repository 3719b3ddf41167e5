// startuplist.cpp: the startup list: its highest position, launching it, and dialog 18.
#include "launch/startuplist.h"

#include "common/dialogs.h"
#include "common/globals.h"
#include "launch/launcher.h"
#include "launch/startup.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "resources/ids.h"

namespace {


// Fills dialog 18 from the options and the items' positions, with `row` selected.
void FillStartupDialog(HWND hwnd, LONG row) {
    WinCheckButton(hwnd, ID_STARTUP_ONLY_IF_SHELL, barSettings.startupOnlyIfShell ? 1 : 0);
    WinCheckButton(hwnd, ID_STARTUP_ON_BOOT, barSettings.startupListOnBoot ? 1 : 0);
    HWND list = WinWindowFromID(hwnd, ID_STARTUP_LIST);
    WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
    // Rows are added in position order, so row r shows position r + 1 as long as the positions
    // have no gap. The remove and move commands rely on this.
    int highest = HighestStartupOrder();
    for (int k = 1; k <= highest; ++k) {
        MenuItem* item = FindStartupItem(k);
        if (item == nullptr) continue;
        // A nameless item still gets a row; leaving it out would shift the later rows against
        // their positions.
        const char* text = item->name ? item->name : "??";
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
    }
    // A row past the end selects nothing.
    if (highest != 0) WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(row), MPFROMSHORT(TRUE));
}

// With nothing selected the list box answers LIT_NONE, whose low 16 bits are 0xFFFF. The cast to
// SHORT turns that into -1, so callers can test for s < 0.
LONG SelectedRow(HWND hwnd) {
    return static_cast<SHORT>(
        SHORT1FROMMR(WinSendDlgItemMsg(hwnd, ID_STARTUP_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
}

// Takes the item in row s, at position s + 1, off the list and closes the gap. Removing row 0 from
// positions 1, 2, 3 clears the first item and turns 2 into 1 and 3 into 2.
void RemoveFromList(HWND hwnd, LONG s) {
    if (s < 0) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return;
    }
    int highest = HighestStartupOrder();
    MenuItem* item = FindStartupItem(static_cast<int>(s) + 1);
    if (item != nullptr) item->startupOrder = 0;
    // Upwards, so each item moves into a place just vacated. Downwards, two items would briefly
    // share a position and the lookup could return the wrong one.
    for (int k = static_cast<int>(s) + 2; k <= highest; ++k) {
        MenuItem* later = FindStartupItem(k);
        if (later != nullptr) later->startupOrder = static_cast<signed char>(k - 1);
    }
    FillStartupDialog(hwnd, s + 1);
}

// Exchanges the positions a and a + 1 and selects `row`; a missing item is an integrity failure.
void Exchange(HWND hwnd, int a, LONG row) {
    // Both items are found before either changes; once item1 held a + 1, the second lookup could
    // return item1 again.
    MenuItem* item1 = FindStartupItem(a);
    MenuItem* item2 = FindStartupItem(a + 1);
    bool ok1 = IntegrityCheck(item1 != nullptr, "item1!=0", "PELORUS");
    bool ok2 = IntegrityCheck(item2 != nullptr, "item2!=0", "PELORUS");
    if (!ok1 || !ok2) return;
    item1->startupOrder = static_cast<signed char>(a + 1);
    item2->startupOrder = static_cast<signed char>(a);
    FillStartupDialog(hwnd, row);
}

}  // namespace

void LaunchStartupList() {
    if (!isShell && barSettings.startupOnlyIfShell) return;
    if (!barSettings.startupListOnBoot) return;
    int highest = HighestStartupOrder();
    // Each item is looked up afresh: a launch runs prompts and messages, during which the
    // menus may be read again.
    for (int k = 1; k <= highest; ++k) {
        MenuItem* item = FindStartupItem(k);
        if (item != nullptr && item->name != nullptr) LaunchItem(item, 0);
    }
}

// Moves and removals change the items at once and stay even if the dialog is closed without Done;
// only the two check boxes wait for it.
MRESULT StartupOrderDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            CentreDialog(hwnd);
            FillStartupDialog(hwnd, 0);
            return MRFROMLONG(FALSE);
        case WM_CONTROL:
            // The shell option matters only when the list runs at all, so it is greyed while the
            // start option is unchecked.
            WinEnableWindow(WinWindowFromID(hwnd, ID_STARTUP_ONLY_IF_SHELL),
                            WinQueryButtonCheckstate(hwnd, ID_STARTUP_ON_BOOT) ? TRUE : FALSE);
            return 0;
        case WM_COMMAND: {
            LONG s = SelectedRow(hwnd);
            switch (SHORT1FROMMP(mp1)) {
                case ID_STARTUP_REMOVE: RemoveFromList(hwnd, s); return 0;
                case ID_STARTUP_EARLIER:
                    // Covers both no selection (-1) and the top row (0).
                    if (s < 1) {
                        WinAlarm(HWND_DESKTOP, WA_WARNING);
                        return 0;
                    }
                    // Row 2 is position 3: positions 2 and 3 are exchanged and the selection
                    // follows the item to row 1.
                    Exchange(hwnd, static_cast<int>(s), s - 1);
                    return 0;
                case ID_STARTUP_LATER:
                    // The last row has nothing after it: with 3 items only rows 0 and 1 can move
                    // later.
                    if (s < 0 || s >= CountStartupItems() - 1) {
                        WinAlarm(HWND_DESKTOP, WA_WARNING);
                        return 0;
                    }
                    Exchange(hwnd, static_cast<int>(s) + 1, s + 1);
                    return 0;
                case DID_OK:
                    barSettings.startupOnlyIfShell = WinQueryButtonCheckstate(hwnd, ID_STARTUP_ONLY_IF_SHELL) ? 1 : 0;
                    barSettings.startupListOnBoot = WinQueryButtonCheckstate(hwnd, ID_STARTUP_ON_BOOT) ? 1 : 0;
                    WinDismissDlg(hwnd, TRUE);
                    return 0;
                default: break;  // Escape and the like close without storing the options
            }
            break;
        }
        default: break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
