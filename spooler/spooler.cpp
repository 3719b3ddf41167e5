// spooler.cpp: the spooler start-up probe, the Print Spooler item's state and dialog 16, which
// lists the queues with their jobs, refreshes every 15 seconds, and holds, releases and deletes.
#include "spooler/spooler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/dialogs.h"
#include "common/globals.h"
#include "common/reset.h"
#include "menus/settings.h"
#include "resources/ids.h"

bool spoolerAvailable = false;
HMODULE hmodSpooler = 0;
ULONG spoolerTimerId = 0;

namespace {

constexpr ULONG SPOOLER_REFRESH_MS = 15000;
constexpr char LIST_FONT[] = "9.Courier";

void PostRefresh(HWND hwnd) { WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(ID_SPOOLER_REFRESH), MPFROM2SHORT(CMDSRC_OTHER, FALSE)); }

const char* Text(PCSZ text) { return text ? text : ""; }

void AppendLine(HWND hwndList, const char* line) {
    WinSendMsg(hwndList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
}

// Lines of every queue returned, each followed by its jobs' lines. The walk stays inside the
// `size` bytes of the buffer whatever the counts say.
void FillList(HWND hwndList, const char* buffer, ULONG size, ULONG queues) {
    CHAR line[SPOOLER_LINE_SIZE];
    size_t at = 0;
    for (ULONG i = 0; i < queues && at + sizeof(PRQINFO3) <= size; ++i) {
        PRQINFO3 queue;
        std::memcpy(&queue, buffer + at, sizeof queue);
        at += sizeof queue;
        std::snprintf(line, sizeof line, "%-12s - %2d job(s) - %s", Text(queue.pszName), static_cast<int>(queue.cJobs),
                      QueueStatusText(queue.fsStatus));
        AppendLine(hwndList, line);
        for (USHORT j = 0; j < queue.cJobs && at + sizeof(PRJINFO2) <= size; ++j) {
            PRJINFO2 job;
            std::memcpy(&job, buffer + at, sizeof job);
            at += sizeof job;
            std::snprintf(line, sizeof line, " * %3d [%8s] %-10s %-10s", static_cast<int>(job.uJobId),
                          JobStatusText(job.fsStatus), Text(job.pszDocument), Text(job.pszComment));
            AppendLine(hwndList, line);
        }
    }
}

void RefreshList(HWND hwnd) {
    HWND list = WinWindowFromID(hwnd, ID_SPOOLER_LIST);
    SHORT selected = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
    ULONG returned = 0, total = 0, needed = 0;
    SplEnumQueue(nullptr, 4, nullptr, 0, &returned, &total, &needed, nullptr);
    // No queues (or no spooler): the list keeps what it shows.
    if (total == 0 || needed == 0) return;
    const ULONG size = needed;
    char* buffer = static_cast<char*>(std::malloc(size));
    if (buffer == nullptr) return;
    SPLERR rc = SplEnumQueue(nullptr, 4, buffer, size, &returned, &total, &needed, nullptr);
    // The spooler may have changed between the two calls: the queues that fitted are listed.
    if (rc == NO_ERROR || rc == ERROR_MORE_DATA) {
        WinEnableWindowUpdate(list, FALSE);
        WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
        FillList(list, buffer, size, returned);
        if (selected != LIT_NONE) WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(selected), MPFROMSHORT(TRUE));
        WinEnableWindowUpdate(list, TRUE);
    }
    std::free(buffer);
}

void ReportDeleteError(SPLERR rc) {
    CHAR text[96];
    if (rc == NERR_SpoolerNotLoaded) {
        std::snprintf(text, sizeof text, "error code = %d", static_cast<int>(rc));
    } else {
        std::snprintf(text, sizeof text, "%s",
                      "Pelorus Spooler Error!\n\nIf you are running with the WPS, try the WPS spooler instead.");
    }
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, nullptr, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

void Act(HWND hwnd, ULONG command) {
    SpoolerSelection sel;
    if (DecodeSpoolerSelection(WinWindowFromID(hwnd, ID_SPOOLER_LIST), &sel)) {
        // Hold and release failures are not reported: the refresh shows the real state.
        if (command == ID_SPOOLER_PAUSE) {
            if (sel.job) {
                SplHoldJob(nullptr, sel.queue, sel.jobId);
            } else {
                SplHoldQueue(nullptr, sel.queue);
            }
        } else if (command == ID_SPOOLER_RELEASE) {
            if (sel.job) {
                SplReleaseJob(nullptr, sel.queue, sel.jobId);
            } else {
                SplReleaseQueue(nullptr, sel.queue);
            }
        } else if (sel.job) {
            SPLERR rc = SplDeleteJob(nullptr, sel.queue, sel.jobId);
            if (rc != NO_ERROR) ReportDeleteError(rc);
        }
    }
    PostRefresh(hwnd);
}

}  // namespace

namespace {
[[maybe_unused]] const bool spoolerForgets = OnProgramReset([] {
    spoolerAvailable = false;
    hmodSpooler = 0;
    spoolerTimerId = 0;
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
    // The entry takes a pointer to a result word. A queue manager that reports it could not
    // start (no print server answers) leaves nothing to offer: the probe then fails as it
    // does when the entry is missing, and start-up reports it.
    ULONG result = 0;
    reinterpret_cast<APIRET (*)(PULONG)>(reinterpret_cast<void (*)()>(entry))(&result);
    if (result != NO_ERROR) {
        spoolerAvailable = false;
        FreeSpoolerModule();
        return false;
    }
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

const char* QueueStatusText(USHORT status) {
    switch (status & PRQ_STATUS_MASK) {
    case PRQ_ACTIVE: return "Active";
    case PRQ_PAUSED: return "Paused";
    default: return "Error!";
    }
}

const char* JobStatusText(USHORT status) {
    switch (status & PRJ_QSTATUS) {
    case PRJ_QS_QUEUED: return "Queued";
    case PRJ_QS_PAUSED: return "Paused";
    case PRJ_QS_SPOOLING: return "Spooling";
    default: return "Printing";
    }
}

bool DecodeSpoolerSelection(HWND hwndList, SpoolerSelection* selection) {
    SHORT index = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)));
    if (index < 0) return false;
    CHAR line[SPOOLER_LINE_SIZE] = {0};
    WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof line), MPFROMP(line));
    selection->job = line[0] == ' ';
    selection->jobId = 0;
    if (selection->job) {
        // The id begins at the third character: " * %3d [...".
        size_t length = std::strlen(line);
        long id = std::strtol(length > 2 ? line + 2 : line + length, nullptr, 10);
        selection->jobId = id > 0 && id <= 0xFFFF ? static_cast<ULONG>(id) : 0;
        // The job's queue is the nearest queue line above it.
        line[0] = ' ';
        while (line[0] == ' ' && --index >= 0) {
            line[0] = '\0';
            WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof line), MPFROMP(line));
        }
        if (index < 0) return false;
    }
    size_t n = std::strcspn(line, " ");
    std::memcpy(selection->queue, line, n);
    selection->queue[n] = '\0';
    return true;
}

MRESULT SpoolerDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        CentreDialog(hwnd);
        WinSetPresParam(WinWindowFromID(hwnd, ID_SPOOLER_LIST), PP_FONTNAMESIZE, sizeof LIST_FONT,
                        const_cast<char*>(LIST_FONT));
        PostRefresh(hwnd);
        spoolerTimerId = WinStartTimer(hab, hwnd, SPOOLER_TIMER_ID, SPOOLER_REFRESH_MS);
        return MRFROMLONG(FALSE);
    case WM_TIMER:
        PostRefresh(hwnd);
        return 0;
    case WM_DESTROY:
        // Escape ends the dialog without Dismiss: the timer goes with the window.
        spoolerTimerId = 0;
        break;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            WinStopTimer(hab, hwnd, spoolerTimerId);
            spoolerTimerId = 0;
            break;
        case ID_SPOOLER_REFRESH:
            RefreshList(hwnd);
            return 0;
        case ID_SPOOLER_PAUSE:
        case ID_SPOOLER_RELEASE:
        case ID_SPOOLER_DELETE:
            Act(hwnd, SHORT1FROMMP(mp1));
            return 0;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
