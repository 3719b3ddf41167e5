// spooler_choice.cpp: PELORUS_SPOOLER read and the chosen spooler installed.
#include "hosts/cups/spooler_choice.h"

#include <strings.h>

#include <cstdlib>

#include "hosts/cups/cups_spooler.h"
#include "hosts/headless/headless_spooler.h"

namespace pm::cups {

// An unknown name gives nothing rather than the default, so chooseSpooler can tell a mistyped
// value from an unset one: "CUPS" is Cups, "lp" is nothing.
std::optional<SpoolerKind> spoolerFromSetting(const char* value, SpoolerKind hostDefault) {
    if (value == nullptr || value[0] == '\0') return hostDefault;
    if (strcasecmp(value, "cups") == 0) return SpoolerKind::Cups;
    if (strcasecmp(value, "headless") == 0) return SpoolerKind::Headless;
    return std::nullopt;
}

void installSpooler(SpoolerKind kind) {
    // The cast gives both arms one pointer type. Only the chosen arm runs, so choosing headless
    // does not create the CUPS spooler.
    setSpoolerHost(kind == SpoolerKind::Cups ? static_cast<SpoolerHost*>(&cupsSpooler()) : &headlessSpooler());
}

bool chooseSpooler(SpoolerKind hostDefault, std::string* error) {
    const char* value = std::getenv("PELORUS_SPOOLER");
    std::optional<SpoolerKind> kind = spoolerFromSetting(value, hostDefault);
    if (!kind) {
        // value cannot be null here, since a null setting has already become the host's default.
        if (error != nullptr)
            *error = std::string("PELORUS_SPOOLER is \"") + value + "\"; it must be \"cups\" or \"headless\"";
        return false;
    }
    installSpooler(*kind);
    return true;
}

}  // namespace pm::cups
