// world.h: the machine the program runs on, as the layer keeps it: screen, system values
// and colours, fonts, environment, drives, user profile, loadable modules, pointer, and
// logs of what the program asked of the system. Hosts and the test port set it up; the
// application sees it only through the platform calls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pm/pmtypes.h"

namespace pm {

struct FontMetricsEntry {
    LONG maxAscender = 12;
    LONG maxDescender = 3;
    LONG lowerCaseAscent = 9;
    LONG lowerCaseDescent = 3;
    LONG aveCharWidth = 6;
};

// Functions of a module the layer can load, by ordinal and by name.
struct ModuleExports {
    std::map<ULONG, void (*)()> byOrdinal;
    std::map<std::string, void (*)()> byName;
};

struct World {
    LONG cxScreen = 1024;
    LONG cyScreen = 768;
    std::map<LONG, LONG> sysValues;              // SV_* overrides and defaults
    std::array<LONG, 41> sysColors{};            // SYSCLR_SHADOWHILITEBGND (-50) .. SYSCLR_HELPHILITE (-10)
    std::map<std::string, FontMetricsEntry> fonts;  // by "8.Helv"; unknown fonts use the default entry
    std::string defaultFont = "8.Helv";
    ULONG osMajor = 20;
    ULONG osMinor = 45;
    std::vector<std::pair<std::string, std::string>> env;  // the program's environment, in order
    std::map<char, std::string> drives;          // 'C' -> host directory
    ULONG currentDisk = 3;                       // 1 = A:
    std::map<char, std::string> currentDirs;     // per drive, platform form without drive ("\\PELORUS")
    std::map<std::string, std::map<std::string, std::string>> profile;  // OS2.INI: app -> key -> value
    std::map<std::string, ModuleExports> moduleExports;  // by upper-case name, registered by providers
    std::map<std::string, bool> modulePresent;   // by upper-case name; absent entry: present if exported
    POINTL pointer{0, 0};
    std::vector<ULONG> alarms;                   // WA_* of every WinAlarm, in order
    HPOINTER pointerShape = 0;
};

World& world();

// Environment helpers over World::env (names compared as the platform does: exactly).
const std::string* envValue(const std::string& name);
void setEnv(const std::string& name, const std::string* value);

// A provider of a loadable module (PMVDMP, PMSPL, PELORUS) registers its exports here.
void registerModule(const std::string& name, ModuleExports exports);

}  // namespace pm
