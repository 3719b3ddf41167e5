// dialogs_spooler.cpp: dialog template 16, the print spooler's queues and jobs.
#include "resources/templates.h"

namespace resources {

namespace {

pm::DlgTemplate Spooler() {
    // The list is wide enough for a job line in the list's fixed-pitch font.
    return {IDD_SPOOLER, "Spooler", kDlgFrameFlags, kDlgFrameStyle, 20, 30, 330, 170,
            {
                DefPush(DID_OK, "~Dismiss", 139, 4, 51, 14),
                List(ID_SPOOLER_LIST, 8, 24, 240, 122),
                Text(102, "Current queues and jobs:", 8, 148, 150, 8),
                Push(ID_SPOOLER_REFRESH, "~Refresh", 254, 130, 68, 14),
                Push(ID_SPOOLER_PAUSE, "~Pause", 254, 112, 68, 14),
                Push(ID_SPOOLER_RELEASE, "~Release", 254, 94, 68, 14),
                Push(ID_SPOOLER_DELETE, "D~elete", 254, 76, 68, 14),
            }};
}

}  // namespace

void RegisterSpoolerDialogs() { pm::registerDlgTemplate(Spooler()); }

}  // namespace resources
