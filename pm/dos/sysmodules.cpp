// sysmodules.cpp: the system modules the layer provides (PMSPL, PMVDMP), registered on first use.
#include "dos/sysmodules.h"

#include "internal/dossettings.h"

namespace pm::dos {

ModuleExports pmvdmpExports() {
    ModuleExports e;
    // Called through the program's own pointer type, which has exactly this signature.
    e.byOrdinal[11] = reinterpret_cast<void (*)()>(&pm::controls::dosSettingsEditor);
    return e;
}

void provideSystemModule(const std::string& key) {
    World& w = world();
    if (w.moduleExports.count(key)) return;
    if (key == "PMSPL") w.moduleExports[key] = pmsplExports();
    else if (key == "PMVDMP") w.moduleExports[key] = pmvdmpExports();
}

}  // namespace pm::dos
