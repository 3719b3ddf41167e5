// world.h: the machine the program runs on, as the layer keeps it: screen, system values
// and colours, the default font, environment, drives, user profile, loadable modules, pointer, and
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

// Functions of a module the layer can load, by ordinal and by name.
struct ModuleExports {
    std::map<ULONG, void (*)()> byOrdinal;
    std::map<std::string, void (*)()> byName;
};

// The desktop background as WinSetDesktopBkgnd last left it.
struct DesktopBackground {
    bool everSet = false;    // nothing has been set since start: the desktop shows its colour
    bool bitmapHeld = false;  // a bitmap is shown and held until SDT_DESTROY
    HBITMAP hbm = 0;
    LONG x = 0;
    LONG y = 0;
    ULONG fl = 0;             // SDT_* as last passed
    LONG tileCount = 0;
    std::string file;         // platform path of the bitmap file
    // The program set the desktop's colour (SYSCLR_BACKGROUND) since start: a display host
    // then shows the colour on its desktop, which is otherwise left as the user's session has it.
    bool colorSet = false;
};

struct World {
    LONG cxScreen = 1024;
    LONG cyScreen = 768;
    // The display's resolution as the host reports it; 96 is the platform's own scale. Fonts
    // are sized in points at it, and the system values of sizes and the look's lines scale with it.
    double dpi = 96;
    std::map<LONG, LONG> sysValues;              // SV_* overrides and defaults
    std::array<LONG, 41> sysColors{};            // SYSCLR_SHADOWHILITEBGND (-50) .. SYSCLR_HELPHILITE (-10)
    std::string defaultFont = "8.Helv";          // the system's default font (metrics come from the host)
    // The system font dialog units are measured in, as the platform measures them: a quarter of
    // its average character width across, an eighth of its height up. Dialogs show their text in
    // the default font, so it has room in the units the templates were laid out in.
    std::string systemFont = "10.System Proportional";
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
    DesktopBackground desktopBackground;
};

World& world();

// Environment helpers over World::env (names compared as the platform does: exactly).
const std::string* envValue(const std::string& name);
void setEnv(const std::string& name, const std::string* value);

// A provider of a loadable module (PMVDMP, PMSPL, PELORUS) registers its exports here.
void registerModule(const std::string& name, ModuleExports exports);

}  // namespace pm
