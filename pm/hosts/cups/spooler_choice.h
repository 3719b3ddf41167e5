// spooler_choice.h: which print spooler a program's host puts under the layer's spooler calls:
// the in-memory one of the headless host, or CUPS. PELORUS_SPOOLER chooses ("cups" or
// "headless"); unset or empty, each host has its default (the headless host its own
// spooler, a display host CUPS).
#pragma once

#include <optional>
#include <string>

namespace pm::cups {

enum class SpoolerKind { Headless, Cups };

// The spooler a PELORUS_SPOOLER value names (null or empty: the host's default, case not
// minded); nothing for any other value.
std::optional<SpoolerKind> spoolerFromSetting(const char* value, SpoolerKind hostDefault);

// Puts that spooler under the spooler calls, in place of the one chosen with the host.
void installSpooler(SpoolerKind kind);

// Reads PELORUS_SPOOLER from the process's environment and installs the spooler it names.
// For a value naming none, installs nothing, sets `error` and returns false.
bool chooseSpooler(SpoolerKind hostDefault, std::string* error);

}  // namespace pm::cups
