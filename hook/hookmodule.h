// hookmodule.h: the hook library seen from the system side: making the module loadable, and
// what the test port and tests read and set of it. The program itself never includes this.
#pragma once

#include <string>
#include <vector>

#include "hook/pelorushook.h"

namespace pelorushook {

// Makes the module loadable: registers its exports under the name "PELORUS".
void registerModule();

// One call the program made into the library, with its arguments in order.
struct HookCall {
    std::string name;
    std::vector<LONG> args;
};
// Every call since the process started (or the log was cleared), oldest first.
const std::vector<HookCall>& callLog();
void clearCallLog();

// Forces the result of the next HookInit calls (0: install normally).
void setForcedInitResult(ULONG result);
ULONG forcedInitResult();

// Whether the input hook is installed (between a successful HookInit and HookTerm).
bool installed();

// Forgets everything the library holds, as a freshly loaded library would: the bar it was told
// about, the keys, the call log, the forced result and the input listener (which the layer's own
// reset drops). Tests call it between runs of the program in one process.
void resetLibrary();

}  // namespace pelorushook
