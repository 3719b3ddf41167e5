// sysmodules.h: the system's own modules that the layer provides on first use.
#pragma once

#include <string>

#include "pm/pmtypes.h"
#include "pm/world.h"

namespace pm::dos {
// Registers the exports of the system module with this upper-case name, if the layer
// provides it and nobody registered it already.
void provideSystemModule(const std::string& key);

// The entries of each module the layer provides.
ModuleExports pmsplExports();   // PMSPL: the spooler's queue-manager start-up
ModuleExports pmvdmpExports();  // PMVDMP: entry 11, the DOS settings editor
}  // namespace pm::dos
