// config_reader_fuzz.cpp: feeds arbitrary bytes to the configuration reader as a file on C: (any
// line ends: the seeds hold CR LF, LF, CR and mixtures), writes the result and reads it back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/globals.h"
#include "hosts/headless/headless_host.h"
#include "menus/config.h"
#include "menus/menuclas.h"
#include "menus/settings.h"
#include "pm/inspect.h"
#include "pm/os2.h"
#include "pm/world.h"
#include "support/bar_standins.h"

namespace {

std::string fileOnHost;
int boxesShown = 0;

// Stands in for key derivation (hundreds of milliseconds a password): every clear value
// becomes a record-shaped text, through the same store the real conversion uses.
void CheapConversion(const std::vector<char**>& fields) {
    for (char** field : fields) {
        if (!*field || !**field || **field == '*') continue;
        std::string record = "*" + std::string(96, 'f');
        SetString(field, record.c_str());
    }
}

// Once per process: a bar with its menu, a selector, drive C: in a temporary directory, and
// every message box answered with OK (Yes for the Yes/No kind).
void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    // As a program's main does, the fuzz target chooses the host first.
    pm::chooseHeadlessHosts();
    // In memory when the machine has it: every run writes the file back and flushes it.
    char pattern[] = "/dev/shm/pelorus-fuzz-XXXXXX";
    char fallback[] = "/tmp/pelorus-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) dir = mkdtemp(fallback);
    if (!dir) std::abort();
    pm::world().drives['C'] = dir;
    static std::string temporary = dir;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(temporary, ignored);
    });
    fileOnHost = std::string(dir) + "/FUZZ.INI";
    testbar::CreateBarStandIns();
    SetString(&configFileName, "C:\\FUZZ.INI");
    convertReadPasswords = &CheapConversion;
    pm::headlessHost().onIdle = [](int64_t) {
        auto stack = pm::inspect::modalStack();
        if (stack.empty() || stack.back().kind != "msgbox") std::abort();  // the reader waits for nothing else
        ++boxesShown;
        ULONG answer = (stack.back().style & 0x000F) == MB_YESNO ? MBID_YES : MBID_OK;
        WinPostMsg(stack.back().hwnd, WM_COMMAND, MPFROMSHORT(answer), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    FILE* f = std::fopen(fileOnHost.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    ReadConfiguration();
    // Whatever was read must write out again (and the model must be whole to do so), and a
    // file the program wrote reads back without a word: no line error, nothing it cannot keep.
    if (WriteConfiguration()) {
        boxesShown = 0;
        ReadConfiguration();
        if (boxesShown != 0) std::abort();
    }
    DestroyUserMenus();
    // The host logs drawing calls (measuring the bar's font is one); a log that grows every
    // run would look like a leak to the fuzzer.
    pm::headlessHost().clearDrawLog();
    return 0;
}
