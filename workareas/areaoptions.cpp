// areaoptions.cpp: dialog 3, Work Areas options. The options that depend on work areas follow
// "Enable virtual work areas" at once; every way out of the dialog stores it.
#include "workareas/areaoptions.h"

#include "common/dialogs.h"
#include "menus/settings.h"
#include "resources/ids.h"

namespace {


// Everything but the enabling box itself, the two second-line labels and the arrangement's frame included.
constexpr ULONG DEPENDENT_IDS[] = {ID_AREAS_LAUNCHPAD_ALL, ID_AREAS_SHOW_SELECTOR, ID_AREAS_RESTORE_ON_EXIT,
                                   ID_AREAS_RESTORE_LABEL, ID_AREAS_SELECTOR_ON_TOP, ID_AREAS_ON_TOP_LABEL,
                                   ID_AREAS_EDGE_SWITCH,   ID_AREAS_ARRANGEMENT,     ID_AREAS_GRID,
                                   ID_AREAS_ROW,           ID_AREAS_COLUMN};

BYTE Checked(HWND hwnd, ULONG id) { return WinQueryButtonCheckstate(hwnd, id) ? 1 : 0; }

void Check(HWND hwnd, ULONG id, bool on) { WinCheckButton(hwnd, id, on ? 1 : 0); }

void EnableDependents(HWND hwnd, bool enable) {
    for (ULONG id : DEPENDENT_IDS) WinEnableControl(hwnd, id, enable ? TRUE : FALSE);
}

void Init(HWND hwnd) {
    CentreDialog(hwnd);
    const BarSettings& s = barSettings;
    Check(hwnd, ID_AREAS_ENABLED, s.workAreasEnabled);
    Check(hwnd, ID_AREAS_LAUNCHPAD_ALL, s.launchPadAllAreas);
    Check(hwnd, ID_AREAS_SHOW_SELECTOR, s.showSelector);
    Check(hwnd, ID_AREAS_RESTORE_ON_EXIT, s.restoreAreaOnExit);
    Check(hwnd, ID_AREAS_SELECTOR_ON_TOP, s.selectorOnTop);
    Check(hwnd, ID_AREAS_EDGE_SWITCH, s.edgeSwitch);
    // Another stored arrangement checks none of the three.
    if (s.selectorArrangement == 0) Check(hwnd, ID_AREAS_GRID, true);
    if (s.selectorArrangement == 1) Check(hwnd, ID_AREAS_ROW, true);
    if (s.selectorArrangement == 2) Check(hwnd, ID_AREAS_COLUMN, true);
    EnableDependents(hwnd, s.workAreasEnabled != 0);
}

void Store(HWND hwnd) {
    BarSettings& s = barSettings;
    s.workAreasEnabled = Checked(hwnd, ID_AREAS_ENABLED);
    s.launchPadAllAreas = Checked(hwnd, ID_AREAS_LAUNCHPAD_ALL);
    s.showSelector = Checked(hwnd, ID_AREAS_SHOW_SELECTOR);
    s.restoreAreaOnExit = Checked(hwnd, ID_AREAS_RESTORE_ON_EXIT);
    s.selectorOnTop = Checked(hwnd, ID_AREAS_SELECTOR_ON_TOP);
    s.edgeSwitch = Checked(hwnd, ID_AREAS_EDGE_SWITCH);
    if (Checked(hwnd, ID_AREAS_GRID)) {
        s.selectorArrangement = 0;
    } else if (Checked(hwnd, ID_AREAS_ROW)) {
        s.selectorArrangement = 1;
    } else {
        s.selectorArrangement = 2;
    }
}

}  // namespace

MRESULT WorkAreasDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        Init(hwnd);
        return 0;
    case WM_CONTROL:
        EnableDependents(hwnd, Checked(hwnd, ID_AREAS_ENABLED) != 0);
        break;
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
