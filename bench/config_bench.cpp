// config_bench.cpp: reading and writing a full configuration (eight menus of 38 entries with
// submenus and long paths).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/globals.h"
#include "hosts/headless/headless_host.h"
#include "menus/config.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "support/bar_standins.h"

namespace {

// A bar, a selector and drive C: in a temporary directory.
void SetUpOnce() {
    // The library may call a benchmark function several times to settle its iteration count, and
    // both benchmarks call this, so the flag keeps it to one directory and one bar per process.
    static bool done = false;
    if (done) return;
    done = true;
    // mkdtemp writes the chosen name over the X's, so this must be a writable array; afterwards it
    // holds the real path.
    char pattern[] = "/tmp/pelorus-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    pm::world().drives['C'] = pattern;
    // Static because an exit handler can have no captures, and constructed before the atexit call
    // so that it is still alive when the handler runs.
    static std::string temporary = pattern;
    std::atexit([] {
        // With an error code, a failed deletion does not throw out of the exit handler, which
        // would terminate the process.
        std::error_code ignored;
        std::filesystem::remove_all(temporary, ignored);
    });
    testbar::CreateBarStandIns();
    WinSetPresParam(hwndBarMenu, PP_FONTNAMESIZE, 7, const_cast<char*>("8.Helv"));
    SetString(&configFileName, "C:\\BENCH.INI");
    SetString(&windowsCommand, "WIN.COM");
    SetString(&chimeFile, ("C:\\" + std::string(250, 'C') + "\\CHIME.WAV").c_str());
    SetString(&backgroundBitmap, ("C:\\" + std::string(250, 'B') + "\\BG.BMP").c_str());
    SetString(&wpsDesktopName, "Desktop");
    SetString(&wpsLaunchPadName, "LaunchPad");
    SetString(&adminPassword, ("*" + std::string(96, 'a')).c_str());
    pm::headlessHost().onIdle = [](int64_t) { std::abort(); };  // nothing may ask the user
}

// Eight menus of 38 entries (items, separators and, with `submenus`, three submenu links
// per menu whose submenus hold 38 items each), every path 260 characters; then written once.
void FillMenus(bool submenus) {
    // The loop below adds to numUserMenus instead of setting it, so the menus of an earlier call
    // must be gone first.
    DestroyUserMenus();
    std::string path = "C:\\" + std::string(246, 'D') + "\\PROGRAM.EXE";  // 260 characters
    std::string hashed = "*" + std::string(32, '1') + std::string(64, 'e');
    int order = 0;
    for (int k = 0; k < MAX_USER_MENUS; ++k) {
        UserMenu* menu = CreateUserMenu(("~Menu " + std::to_string(k)).c_str());
        for (int i = 0; i < MAX_MENU_ITEMS; ++i) {
            // Of 38 entries this picks 9, 19 and 29, and the next branch picks 4, 14, 24 and 34;
            // without submenus the first three become ordinary items.
            if (submenus && i % 10 == 9) {
                UserMenu* sub = CreateUserMenu("~Submenu");
                for (int j = 0; j < MAX_MENU_ITEMS; ++j)
                    sub->addMenuItem(999, "Submenu item", path.c_str(), path.c_str(), "[Arguments:] -x -y",
                                     path.c_str(), j % 2 ? hashed.c_str() : "", 0, 0x10, 0, 0, 3);
                menu->addSubmenu(999, sub);
            } else if (i % 10 == 4) {
                menu->addSeparator(999);
            } else {
                // Only a menu's first item takes a number from order, so the eight menus get 1 to
                // 8 there and 0 elsewhere.
                menu->addMenuItem(999, "~Program item", path.c_str(), path.c_str(), "[Arguments:] -x -y",
                                  path.c_str(), i % 2 ? hashed.c_str() : "", i % 2, 0x20,
                                  static_cast<signed char>(i == 0 ? ++order : 0), 1, 0x82);
            }
        }
        userMenus[k] = menu;
        ++numUserMenus;
    }
    // BM_ReadConfiguration reads this file back, so a failed write ends the run before anything is
    // timed.
    if (!WriteConfiguration()) std::abort();
}

void BM_ReadConfiguration(benchmark::State& state) {
    SetUpOnce();
    FillMenus(state.range(0) != 0);
    for (auto _ : state) {
        if (!ReadConfiguration()) state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_ReadConfiguration)->ArgName("submenus")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WriteConfiguration(benchmark::State& state) {
    SetUpOnce();
    FillMenus(state.range(0) != 0);
    for (auto _ : state) {
        if (!WriteConfiguration()) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteConfiguration)->ArgName("submenus")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
