// dossettings_fuzz.cpp: feeds arbitrary bytes to the DOS settings reader as a file on C: and
// checks the block it makes: never past 4096 bytes, always ended, only NAME=value entries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "hosts/headless/headless_host.h"
#include "launch/dossettings.h"
#include "pm/world.h"

namespace {

std::string fileOnHost;

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    // As a program's main does, the fuzz target chooses the host first.
    pm::chooseHeadlessHosts();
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
    fileOnHost = std::string(dir) + "/FUZZ.SET";
}

// A value of the block's form: printable bytes only, line feeds between the values of one
// setting, none longer than a line of the file can be.
void CheckEntry(const char* entry, size_t length) {
    const char* eq = static_cast<const char*>(std::memchr(entry, '=', length));
    if (!eq) std::abort();  // every entry holds "=" (a file's "=x" gives one with no name)
    size_t piece = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(entry[i]);
        if (c == '\n') {
            if (i < static_cast<size_t>(eq - entry)) std::abort();  // a line feed only between values
            piece = 0;
            continue;
        }
        if (c < 0x20 || c >= 0x80) std::abort();
        if (++piece > SETTINGS_LINE_SIZE - 1) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    FILE* f = std::fopen(fileOnHost.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    // Guard bytes on both sides show a write outside the block even without the sanitizer.
    static char area[SETTINGS_BLOCK_SIZE + 64];
    std::memset(area, 0xA5, sizeof area);
    char* block = area + 32;
    if (!ReadDosSettings("C:\\FUZZ.SET", block)) std::abort();
    for (size_t i = 0; i < 32; ++i)
        if (static_cast<unsigned char>(area[i]) != 0xA5 ||
            static_cast<unsigned char>(area[32 + SETTINGS_BLOCK_SIZE + i]) != 0xA5)
            std::abort();
    size_t pos = 0;
    while (pos < SETTINGS_BLOCK_SIZE && block[pos] != '\0') {
        const void* nul = std::memchr(block + pos, '\0', SETTINGS_BLOCK_SIZE - pos);
        if (!nul) std::abort();  // an entry without its end
        size_t length = static_cast<size_t>(static_cast<const char*>(nul) - (block + pos));
        CheckEntry(block + pos, length);
        pos += length + 1;
    }
    if (pos >= SETTINGS_BLOCK_SIZE) std::abort();  // no room left for the final empty string
    for (size_t i = pos; i < SETTINGS_BLOCK_SIZE; ++i)
        if (block[i] != '\0') std::abort();  // nothing after the end
    return 0;
}
