// lasterror.h: the error WinGetLastError reports next, for calls of the layer's parts outside the
// window core (program starts in base services). The core keeps it. Shared by the layer's parts only.
#pragma once

#include "pm/pmtypes.h"

namespace pm::internal {

void setLastError(ERRORID error);

}  // namespace pm::internal
