// sysmodules.h: the system's own modules that the layer provides on first use.
#pragma once

#include <string>

#include "pm/pmtypes.h"

namespace pm::dos {
// Registers the exports of the system module with this upper-case name, if the layer
// provides it and nobody registered it already.
void provideSystemModule(const std::string& key);
}  // namespace pm::dos
