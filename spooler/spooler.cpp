// spooler.cpp: the spooler start-up probe, the Print Spooler item's state and dialog 16.
#include "spooler/spooler.h"

#include "common/dialogs.h"
#include "common/globals.h"
#include "common/reset.h"
#include "menus/settings.h"
#include "resources/ids.h"

bool spoolerAvailable = false;
HMODULE hmodSpooler = 0;

namespace {
[[maybe_unused]] const bool spoolerForgets = OnProgramReset([] {
    spoolerAvailable = false;
    hmodSpooler = 0;
});
}  // namespace

bool SpoolerStartupProbe() {
    spoolerAvailable = false;
    CHAR failName[80] = {0};
    HMODULE hmod = 0;
    if (DosLoadModule(failName, sizeof failName, "PMSPL", &hmod) != NO_ERROR) return false;
    PFN entry = nullptr;
    if (DosQueryProcAddr(hmod, 0, "SPL32QMINITIALIZE", &entry) != NO_ERROR || entry == nullptr) {
        DosFreeModule(hmod);
        return false;
    }
    hmodSpooler = hmod;
    spoolerAvailable = true;
    // The entry takes a pointer to a result word; the word is not looked at.
    ULONG result = 0;
    reinterpret_cast<APIRET (*)(PULONG)>(reinterpret_cast<void (*)()>(entry))(&result);
    return true;
}

void SetSpoolerItemState() {
    bool on = barSettings.spoolerAlways || spoolerAvailable;
    WinSendMsg(hwndBarMenu, MM_SETITEMATTR, MPFROM2SHORT(CMD_SPOOLER, TRUE),
               MPFROM2SHORT(MIA_DISABLED, on ? 0 : MIA_DISABLED));
}

void FreeSpoolerModule() {
    if (hmodSpooler != 0) DosFreeModule(hmodSpooler);
    hmodSpooler = 0;
}

// Not built yet: the queue and job list and its hold, release and delete buttons; the
// dialog only centres itself.
MRESULT SpoolerDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) CentreDialog(hwnd);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
