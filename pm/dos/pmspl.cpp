// pmspl.cpp: the system's print-spooler module PMSPL, as far as programs use it so far:
// its queue-manager start-up entry, so that a program's spooler probe finds a spooler.
#include "dos/sysmodules.h"

namespace {

// Starts the queue manager for the caller; the result word says how (0: it runs).
APIRET Spl32QmInitialize(PULONG result) {
    if (result) *result = 0;
    return 0;
}

}  // namespace

namespace pm::dos {

ModuleExports pmsplExports() {
    ModuleExports e;
    e.byName["SPL32QMINITIALIZE"] = reinterpret_cast<void (*)()>(&Spl32QmInitialize);
    return e;
}

}  // namespace pm::dos
